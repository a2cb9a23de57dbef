#include "database/windows/DbUpgrade.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/StatusLine.h"
#include "database/Schema.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TDbUpgrade_frm::TDbUpgrade_frm(QWidget *owner, bool waitForClose)
    : QDialog(owner)
    , m_databaseVersion(new QLabel(this))
    , m_status(new QLabel(this))
    , m_close(new QPushButton(GetText(Txt::Close), this))
    , m_waitForClose(waitForClose)
{
    setObjectName(QStringLiteral("TDbUpgrade_frm"));
    setWindowTitle(QStringLiteral("Reelnest ") + GetText(Txt::UpgradeCaption));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    auto *title = new QLabel(GetText(Txt::UpgradeTitle) + QStringLiteral("..."), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    ApplyStatusLineStyle(title);
    auto *subtitle = new QLabel(GetText(Txt::UpgradeSubtitle), this);
    subtitle->setWordWrap(true);
    m_status->setObjectName(QStringLiteral("lStatus"));
    m_status->setWordWrap(true);
    ApplyStatusLineStyle(m_status);
    m_databaseVersion->setObjectName(QStringLiteral("lDatabaseVersion"));
    auto *help = new QLabel(GetText(Txt::UpgradeHelp), this);
    help->setWordWrap(true);
    m_close->setObjectName(QStringLiteral("bClose"));
    m_close->setEnabled(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *versions = new QFormLayout;
    versions->addRow(GetText(Txt::DatabaseVersion) + QLatin1Char(':'), m_databaseVersion);
    versions->addRow(GetText(Txt::LatestVersion) + QLatin1Char(':'),
                     new QLabel(FormatDbVersion(CurrentSchemaVersion), this));
    versions->addRow(GetText(Txt::Progress) + QLatin1Char(':'), m_status);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(8);
    layout->addLayout(versions);
    layout->addStretch(1);
    layout->addWidget(help);
    layout->addLayout(buttons);
    resize(480, 260);
}

void TDbUpgrade_frm::installFor(QWidget *owner, bool waitForClose)
{
    const QPointer<QWidget> window(owner);
    SetUpgradeProgressFactory([window, waitForClose]() -> std::unique_ptr<UpgradeProgressView> {
        auto form = std::make_unique<TDbUpgrade_frm>(window.data(), waitForClose);
        form->show();
        return form;
    });
}

void TDbUpgrade_frm::setDatabaseVersion(int version)
{
    m_databaseVersion->setText(FormatDbVersion(version));
}

void TDbUpgrade_frm::setStatus(const QString &text)
{
    m_status->setText(text);
    userInterface().processEvents();
}

void TDbUpgrade_frm::finish(const QString &text)
{
    m_finished = true;
    m_status->setText(text);
    m_close->setEnabled(true);
    m_close->setFocus();
    if (m_waitForClose)
        exec();
    hide();
}

QString TDbUpgrade_frm::chooseFolder(const QString &title)
{
    return QFileDialog::getExistingDirectory(this, title);
}

QString TDbUpgrade_frm::databaseVersionText() const
{
    return m_databaseVersion->text();
}

QString TDbUpgrade_frm::statusText() const
{
    return m_status->text();
}

void TDbUpgrade_frm::reject()
{
    // Esc and the close box do nothing while the chain runs: a half-upgraded database must not be
    // left by closing a window.
    if (m_finished)
        QDialog::reject();
}

#include "ui/windows/Homepage.h"

#include "core/GlobalFunctions.h"
#include "database/Backup.h"
#include "database/DM1_u.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

THomepage_frm::THomepage_frm(QWidget *parent)
    : TContentPlaceholder_frm(GetText(1558), parent)
    , m_alwaysStart(new QCheckBox(GetText(1589), this))
    , m_lastBackup(new QLabel(this))
{
    setObjectName(QStringLiteral("THomepage_frm"));
    m_alwaysStart->setObjectName(QStringLiteral("cbAlwaysStartWithHomepage"));
    contentLayout()->insertWidget(1, m_alwaysStart);
    m_alwaysStart->setChecked(ReadSettingBool(QStringLiteral("HomepageStartup"), QString(), true));

    m_lastBackup->setObjectName(QStringLiteral("lLastBackup"));
    auto *backupRow = new QHBoxLayout;
    backupRow->addWidget(new QLabel(GetText(241) + QLatin1Char(':'), this));
    backupRow->addWidget(m_lastBackup);
    for (const auto &[name, text, restorePage] :
         {std::tuple{"lPerformBackup", 242, false}, std::tuple{"lPerformRestore", 1841, true}}) {
        auto *link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(GetText(text).toHtmlEscaped()), this);
        link->setObjectName(QLatin1String(name));
        // Queued: the dialog may replace the collection, and with it this page.
        connect(
            link, &QLabel::linkActivated, this,
            [this, restorePage = restorePage] { emit backupRequested(restorePage); }, Qt::QueuedConnection);
        backupRow->addSpacing(16);
        backupRow->addWidget(link);
    }
    backupRow->addStretch(1);
    contentLayout()->insertLayout(2, backupRow);
    refreshLastBackup();
}

void THomepage_frm::refreshLastBackup()
{
    const LastBackupStatus status =
        DescribeLastBackup(LastBackupSetting(GetCurrentDatabaseFileName()), QDateTime::currentDateTime());
    m_lastBackup->setText(status.text);
    QPalette palette = m_lastBackup->palette();
    palette.setColor(QPalette::WindowText,
                     status.stale ? QColor(128, 0, 0) : this->palette().color(QPalette::WindowText));
    m_lastBackup->setPalette(palette);
}

void THomepage_frm::closeEvent(QCloseEvent *event)
{
    WriteSettingBool(QStringLiteral("HomepageStartup"), QString(), m_alwaysStart->isChecked());
    TContentPlaceholder_frm::closeEvent(event);
}

#include "database/windows/Backup.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/Backup.h"
#include "database/DM1_u.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TBackup_frm::TBackup_frm(QWidget *parent, Page page)
    : QDialog(parent)
    , m_stack(new QStackedWidget(this))
    , m_pages(new QTabWidget(this))
    , m_backupFolder(new QLineEdit(this))
    , m_restoreFolder(new QLineEdit(this))
    , m_backup(new QPushButton(GetText(Txt::BackupButton), this))
    , m_restore(new QPushButton(GetText(Txt::RestoreButton), this))
    , m_output(new QPlainTextEdit(this))
    , m_cancel(new QPushButton(GetText(Txt::Cancel), this))
{
    setObjectName(QStringLiteral("TBackup_frm"));
    setWindowTitle(GetText(Txt::BackupCaption));

    chooseRestoreFile = [this](const QString &startFolder, const QString &proposedName) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Backup to Restore"),
                                            QDir(startFolder).filePath(proposedName),
                                            QStringLiteral("Backup File (*.BAK *.bak)"));
    };
    chooseFolder = [this](const QString &startFolder) {
        return QFileDialog::getExistingDirectory(this, GetText(Txt::SelectAFolder),
                                                 QFileInfo(startFolder).isDir() ? startFolder : QString());
    };

    m_backupFolder->setText(BackupFolderSetting(GetCurrentDatabaseFileName()));
    m_restoreFolder->setText(m_backupFolder->text());
    m_backupFolder->setObjectName(QStringLiteral("eBackupFolder"));
    m_restoreFolder->setObjectName(QStringLiteral("eRestoreFolder"));
    m_backup->setObjectName(QStringLiteral("bBackup"));
    m_restore->setObjectName(QStringLiteral("bRestore"));
    m_pages->addTab(makePage(GetText(Txt::BackupTitle), GetText(Txt::BackupExplanation), m_backupFolder, m_backup),
                    GetText(Txt::BackupPage));
    m_pages->addTab(makePage(GetText(Txt::RestoreTitle), GetText(Txt::RestoreExplanation), m_restoreFolder, m_restore),
                    GetText(Txt::RestoreButton).remove(QLatin1Char('&')));
    m_pages->setCurrentIndex(page == RestorePage ? 1 : 0);

    // The service's lines are only shown; typing into them does nothing.
    m_output->setObjectName(QStringLiteral("mOutput"));
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_stack->addWidget(m_pages);
    m_stack->addWidget(m_output);

    connect(m_backup, &QPushButton::clicked, this, &TBackup_frm::BackupClick);
    connect(m_restore, &QPushButton::clicked, this, &TBackup_frm::RestoreClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_stack, 1);
    layout->addLayout(buttons);
    resize(560, 360);
}

QWidget *TBackup_frm::makePage(const QString &title, const QString &explanation, QLineEdit *field, QPushButton *action)
{
    auto *page = new QWidget(m_pages);
    auto *heading = new QLabel(title, page);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);
    auto *text = new QLabel(explanation, page);
    text->setWordWrap(true);
    auto *browse = new QToolButton(page);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this, field] { browseFolder(field); });
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(field, 1);
    folderRow->addWidget(browse);
    auto *actionRow = new QHBoxLayout;
    actionRow->addStretch(1);
    actionRow->addWidget(action);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(GetText(Txt::Folder) + QLatin1Char(':'), page));
    layout->addLayout(folderRow);
    layout->addStretch(1);
    layout->addLayout(actionRow);
    return page;
}

void TBackup_frm::browseFolder(QLineEdit *field)
{
    const QString chosen = chooseFolder(field->text());
    if (!chosen.isEmpty())
        field->setText(NormalizedDatabaseString(QDir::toNativeSeparators(chosen)));
}

bool TBackup_frm::showsOutput() const
{
    return m_stack->currentWidget() == m_output;
}

void TBackup_frm::showOutput()
{
    m_stack->setCurrentWidget(m_output);
    m_pages->setEnabled(false);
}

void TBackup_frm::appendLine(const QString &line)
{
    m_output->appendPlainText(line);
    userInterface().processEvents();
}

void TBackup_frm::BackupClick()
{
    UserInterface &ui = userInterface();
    const QString folder = m_backupFolder->text().trimmed();
    if (!QFileInfo(folder).isDir()) {
        if (ui.showMessage(MessageKind::Confirmation, GetText(Txt::CreateBackupFolderQuestion),
                           MessageButtons::YesNo) != MessageAnswer::Yes) {
            ui.showMessage(MessageKind::Error, GetText(Txt::BackupFolderRefused), MessageButtons::Ok);
            return;
        }
        if (!QDir().mkpath(folder)) {
            ui.showMessage(MessageKind::Error, GetTextWithArg(Txt::BackupFolderNotCreated, folder), MessageButtons::Ok);
            return;
        }
    }
    BusyCursor busy;
    showOutput();
    appendLine(QStringLiteral("Performing Data Check. Please Wait..."));
    m_output->clear();
    const QString databaseFileName = GetCurrentDatabaseFileName();
    try {
        BackupCollection(DM1(), BackupFileName(folder, databaseFileName), BackupCountSetting(databaseFileName, 0),
                         [this](const QString &line) { appendLine(line); });
    } catch (const BackupError &e) {
        ShowErrorBox(e.problem(), e.solution(), e.detail());
        return;
    }
    m_statusBarText = GetText(Txt::BackupMade);
    accept();
}

void TBackup_frm::RestoreClick()
{
    UserInterface &ui = userInterface();
    const QString proposed = QFileInfo(BackupFileName(QString(), GetCurrentDatabaseFileName())).fileName();
    const QString file = chooseRestoreFile(m_restoreFolder->text().trimmed(), proposed);
    if (file.isEmpty())
        return;
    if (!QFileInfo(file).isFile()) {
        ui.showMessage(MessageKind::Error, GetText(Txt::RestoreFileMissing), MessageButtons::Ok);
        return;
    }
    if (ui.showMessage(MessageKind::Confirmation, GetText(Txt::RestoreQuestion), MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    BusyCursor busy;
    showOutput();
    QString safetyCopy;
    try {
        safetyCopy = RestoreCollection(DM1(), file, [this](const QString &line) { appendLine(line); });
    } catch (const BackupError &e) {
        ShowErrorBox(e.problem(), e.solution(), e.detail());
        return;
    }
    m_restored = true;
    if (!safetyCopy.isEmpty())
        m_statusBarText = GetTextWithArg(Txt::RestoredWithSafetyCopy, safetyCopy);
    accept();
}

void TBackup_frm::done(int result)
{
    WriteOptionString(Option::BackupFolder, m_backupFolder->text().trimmed(), GetCurrentDatabaseFileName());
    QDialog::done(result);
}

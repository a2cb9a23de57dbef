/*
 * Dialog that backs up or restores the current collection. Two tab pages each hold a folder field
 * and an action button. A click runs the service synchronously. First the stack switches to an
 * output page that lists the service's lines and moves a progress bar as ServiceProgress counts
 * steps. m_running keeps the dialog open while a service runs, finish records the outcome, and
 * done() turns any later close after success into Accepted and saves the backup folder for the
 * current database. The file and folder choosers are function members set in the constructor,
 * which the click and browse handlers call.
 */
#include "database/windows/Backup.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/Backup.h"
#include "database/DM1_u.h"
#include "database/ServiceProgress.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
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
    , m_outputPage(new QWidget(this))
    , m_outputTitle(new QLabel(m_outputPage))
    , m_resultLine(new QLabel(m_outputPage))
    , m_progress(new QProgressBar(m_outputPage))
    , m_details(new QPushButton(GetText(Txt::DetailsButton), m_outputPage))
    , m_output(new QPlainTextEdit(m_outputPage))
    , m_cancel(new QPushButton(GetText(Txt::Cancel), this))
{
    setObjectName(QStringLiteral("TBackup_frm"));
    setWindowTitle(GetText(Txt::BackupCaption));

    // The proposed name is joined to the start folder so the dialog opens on it; the filter lists
    // both cases of the extension.
    chooseRestoreFile = [this](const QString &startFolder, const QString &proposedName) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Backup to Restore"),
                                            QDir(startFolder).filePath(proposedName),
                                            QStringLiteral("Backup File (*.BAK *.bak)"));
    };
    chooseFolder = [this](const QString &startFolder) {
        // A start folder that is not an existing directory is passed as empty, so the dialog picks
        // its own start.
        return QFileDialog::getExistingDirectory(this, GetText(Txt::SelectAFolder),
                                                 QFileInfo(startFolder).isDir() ? startFolder : QString());
    };

    m_backupFolder->setText(BackupFolderSetting(GetCurrentDatabaseFileName()));
    // The restore page starts from the same folder as the backup page.
    m_restoreFolder->setText(m_backupFolder->text());
    m_backupFolder->setObjectName(QStringLiteral("eBackupFolder"));
    m_restoreFolder->setObjectName(QStringLiteral("eRestoreFolder"));
    m_backup->setObjectName(QStringLiteral("bBackup"));
    m_restore->setObjectName(QStringLiteral("bRestore"));
    m_pages->addTab(makePage(GetText(Txt::BackupTitle), GetText(Txt::BackupExplanation), m_backupFolder, m_backup),
                    GetText(Txt::BackupPage));
    m_pages->addTab(makePage(GetText(Txt::RestoreTitle), GetText(Txt::RestoreExplanation), m_restoreFolder, m_restore),
                    GetText(Txt::RestoreButton).remove(QLatin1Char('&')));
    // Index 1 is the restore tab because it was added second.
    m_pages->setCurrentIndex(page == RestorePage ? 1 : 0);

    // The tab pages are added first, so the stack shows them at start; the output page comes
    // second.
    m_stack->addWidget(m_pages);
    m_stack->addWidget(makeOutputPage());

    connect(m_backup, &QPushButton::clicked, this, &TBackup_frm::BackupClick);
    connect(m_restore, &QPushButton::clicked, this, &TBackup_frm::RestoreClick);
    // reject goes through done(), which ignores it while a service runs.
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
    // The lambda captures the page's own field, so one browse helper serves both pages.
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

QWidget *TBackup_frm::makeOutputPage()
{
    QFont headingFont = m_outputTitle->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    m_outputTitle->setFont(headingFont);
    m_resultLine->setObjectName(QStringLiteral("lResult"));
    m_resultLine->setWordWrap(true);
    m_resultLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress->setObjectName(QStringLiteral("pbService"));
    m_progress->setTextVisible(false);
    m_details->setObjectName(QStringLiteral("bDetails"));
    m_details->setCheckable(true);
    m_details->setAutoDefault(false);
    // The service's lines are only shown; typing into them does nothing.
    m_output->setObjectName(QStringLiteral("mOutput"));
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_output->hide();
    // The output starts hidden and the checkable Details button shows or hides it.
    connect(m_details, &QPushButton::toggled, m_output, &QWidget::setVisible);
    auto *detailsRow = new QHBoxLayout;
    detailsRow->addWidget(m_details);
    detailsRow->addStretch(1);
    auto *layout = new QVBoxLayout(m_outputPage);
    layout->addWidget(m_outputTitle);
    layout->addWidget(m_resultLine);
    layout->addWidget(m_progress);
    layout->addLayout(detailsRow);
    layout->addWidget(m_output, 1);
    layout->addStretch(0);
    return m_outputPage;
}

void TBackup_frm::browseFolder(QLineEdit *field)
{
    const QString chosen = chooseFolder(field->text());
    // An empty answer means the chooser was cancelled; the field keeps its text.
    if (!chosen.isEmpty())
        field->setText(NormalizedDatabaseString(QDir::toNativeSeparators(chosen)));
}

bool TBackup_frm::showsOutput() const
{
    return m_stack->currentWidget() == m_outputPage;
}

void TBackup_frm::showOutput(const QString &title, const QString &doing, int steps)
{
    // m_running is set first so done() refuses to close. Cancel and the tabs are disabled so no
    // second service can start, and processEvents paints the switch before the blocking service
    // begins.
    m_running = true;
    m_outputTitle->setText(title);
    m_cancel->setEnabled(false);
    m_stack->setCurrentWidget(m_outputPage);
    m_pages->setEnabled(false);
    m_resultLine->setText(doing);
    m_output->clear();
    m_progress->setRange(0, steps);
    m_progress->setValue(0);
    userInterface().processEvents();
}

void TBackup_frm::serviceLine(ServiceProgress &progress, const QString &line)
{
    m_output->appendPlainText(line);
    // take returns true when the line counts as a step, and the bar then shows the count done so
    // far; processEvents keeps the window drawn during the synchronous run.
    if (progress.take(line))
        m_progress->setValue(progress.done());
    userInterface().processEvents();
}

void TBackup_frm::finish(bool done, const QString &result)
{
    m_running = false;
    m_done = done;
    // On failure the bar stays where the service stopped.
    if (done)
        m_progress->setValue(m_progress->maximum());
    m_resultLine->setText(result);
    m_cancel->setText(GetText(Txt::Close));
    m_cancel->setEnabled(true);
    m_cancel->setDefault(true);
    m_cancel->setFocus();
    // setResult records the outcome without closing; the user closes through the button now
    // labelled Close.
    setResult(done ? Accepted : Rejected);
}

void TBackup_frm::BackupClick()
{
    UserInterface &ui = userInterface();
    const QString folder = m_backupFolder->text().trimmed();
    if (!QFileInfo(folder).isDir()) {
        // The folder the dialog offers by itself is made without a question; one the user named is
        // made only when the user agrees.
        const bool offered = QDir::cleanPath(folder) == DefaultBackupFolder();
        if (!offered && ui.showMessage(MessageKind::Confirmation, GetText(Txt::CreateBackupFolderQuestion),
                                       MessageButtons::YesNo) != MessageAnswer::Yes) {
            ui.showMessage(MessageKind::Error, GetText(Txt::BackupFolderRefused), MessageButtons::Ok);
            return;
        }
        // mkpath also creates any missing parent folders.
        if (!QDir().mkpath(folder)) {
            ui.showMessage(MessageKind::Error, GetTextWithArg(Txt::BackupFolderNotCreated, folder), MessageButtons::Ok);
            return;
        }
    }
    const QString databaseFileName = GetCurrentDatabaseFileName();
    const QString file = BackupFileName(folder, databaseFileName);
    {
        // The busy cursor lasts until the service returns; on failure finish runs while it is
        // still shown.
        BusyCursor busy;
        ServiceProgress progress(ServiceProgress::Service::Backup);
        showOutput(GetText(Txt::BackupTitle), GetText(Txt::MakingBackup), progress.total());
        try {
            BackupCollection(DM1(), file, BackupCountSetting(databaseFileName, 0),
                             [this, &progress](const QString &line) { serviceLine(progress, line); });
        } catch (const BackupError &e) {
            finish(false, e.problem());
            ShowErrorBox(e.problem(), e.solution(), e.detail());
            return;
        }
    }
    // The status bar text is set only after a backup succeeded.
    m_statusBarText = GetText(Txt::BackupMade);
    finish(true, GetTextWithArg(Txt::BackupWrittenTo, QDir::toNativeSeparators(file)));
}

void TBackup_frm::RestoreClick()
{
    UserInterface &ui = userInterface();
    // BackupFileName is given an empty folder and only its file name part is kept, as the name the
    // chooser proposes.
    const QString proposed = QFileInfo(BackupFileName(QString(), GetCurrentDatabaseFileName())).fileName();
    const QString file = chooseRestoreFile(m_restoreFolder->text().trimmed(), proposed);
    // An empty name means the chooser was cancelled.
    if (file.isEmpty())
        return;
    if (!QFileInfo(file).isFile()) {
        ui.showMessage(MessageKind::Error, GetText(Txt::RestoreFileMissing), MessageButtons::Ok);
        return;
    }
    if (ui.showMessage(MessageKind::Confirmation, GetText(Txt::RestoreQuestion), MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    QString safetyCopy;
    {
        BusyCursor busy;
        ServiceProgress progress(ServiceProgress::Service::Restore);
        showOutput(GetText(Txt::RestoreTitle), GetText(Txt::RestoringBackup), progress.total());
        try {
            safetyCopy =
                RestoreCollection(DM1(), file, [this, &progress](const QString &line) { serviceLine(progress, line); });
        } catch (const BackupError &e) {
            finish(false, e.problem());
            ShowErrorBox(e.problem(), e.solution(), e.detail());
            return;
        }
    }
    m_restored = true;
    // With a safety copy, its path goes into the status bar text and the same text becomes the
    // result line; without one, the status bar text is left as it was.
    if (!safetyCopy.isEmpty())
        m_statusBarText = GetTextWithArg(Txt::RestoredWithSafetyCopy, QDir::toNativeSeparators(safetyCopy));
    finish(true, safetyCopy.isEmpty() ? GetText(Txt::BackupRestored) : m_statusBarText);
}

void TBackup_frm::done(int result)
{
    // The collection is closed while a service runs: the dialog stays until it has finished.
    if (m_running)
        return;
    // Closed in any way once the work was done, the dialog says it was done.
    if (m_done)
        result = Accepted;
    // Written on every close that gets past the running check, after a failure or cancel too,
    // under the current database's file name.
    WriteOptionString(Option::BackupFolder, m_backupFolder->text().trimmed(), GetCurrentDatabaseFileName());
    QDialog::done(result);
}

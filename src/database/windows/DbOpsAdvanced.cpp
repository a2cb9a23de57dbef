/*
 * Runs the advanced maintenance dialog, a set of repairs on the open collection through the main
 * connection. It replaces one folder path with another in stored file paths, runs a person and a
 * movie clean-up, and fills technical file data through a media-info reader. Each handler runs its
 * operation synchronously, under a busy cursor or a wait window, and reports the outcome in a
 * message; only the path replacement closes the dialog on success. When the reader is unavailable
 * at construction, the update button is disabled and a note shows the reader's load error, and the
 * handler checks again before running.
 */
#include "database/windows/DbOpsAdvanced.h"

#include "core/GlobalFunctions.h"
#include "core/MediaInfo.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/Maintenance.h"
#include "database/RecordHelpers.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Unlike the helper in the operations dialog, the explanation is always shown; callers add their
// controls to the box's vertical layout.
QGroupBox *group(QWidget *parent, int caption, int explanation)
{
    auto *box = new QGroupBox(GetText(caption), parent);
    auto *layout = new QVBoxLayout(box);
    auto *label = new QLabel(GetText(explanation), box);
    label->setWordWrap(true);
    layout->addWidget(label);
    return box;
}

// The typed folder as it is compared: trimmed, and lower case where paths ignore case.
void tidyPathField(QLineEdit *field)
{
    // Rewriting the field itself means the text checked and passed on in ReplaceAllClick is
    // exactly what the user sees.
    field->setText(NormalizedDatabaseString(field->text().trimmed()));
}

} // namespace

TDbOpsAdvanced_frm::TDbOpsAdvanced_frm(QWidget *parent)
    : QDialog(parent)
    , m_find(new QLineEdit(this))
    , m_replace(new QLineEdit(this))
    , m_replaceAll(new QPushButton(GetText(Txt::ReplaceAll), this))
    , m_personCleanUp(new QPushButton(GetText(Txt::PersonCleanUp), this))
    , m_movieCleanUp(new QPushButton(GetText(Txt::MovieCleanUp), this))
    , m_updateFiles(new QPushButton(GetText(Txt::UpdateFiles), this))
    , m_mediaInfoNote(new QLabel(this))
{
    setObjectName(QStringLiteral("TDbOpsAdvanced_frm"));
    setWindowTitle(GetText(Txt::DbOpsCaption) + QStringLiteral(" - ") + GetText(Txt::AdvancedCaption));
    m_find->setObjectName(QStringLiteral("eFindWhat"));
    m_replace->setObjectName(QStringLiteral("eReplaceWith"));

    auto *warning = new QLabel(GetText(Txt::MaintenanceWarning), this);
    warning->setWordWrap(true);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);

    auto *pathBox = group(this, Txt::ChangeFilePath, Txt::ChangePathExplanation);
    auto *form = new QFormLayout;
    form->addRow(GetText(Txt::FindWhat), m_find);
    // The example labels are fixed text with Windows-style paths and are not translated.
    form->addRow(QString(), new QLabel(QStringLiteral("Example: c:\\my movies\\"), pathBox));
    form->addRow(GetText(Txt::ReplaceWith), m_replace);
    form->addRow(QString(), new QLabel(QStringLiteral("Example: d:\\movies\\new\\"), pathBox));
    // The cast holds because group() gives every box a QVBoxLayout.
    auto *pathLayout = static_cast<QVBoxLayout *>(pathBox->layout());
    pathLayout->addLayout(form);
    pathLayout->addWidget(m_replaceAll, 0, Qt::AlignRight);

    auto *personBox = group(this, Txt::PersonCleanUp, Txt::PersonCleanUpExplanation);
    personBox->layout()->addWidget(m_personCleanUp);
    auto *movieBox = group(this, Txt::MovieCleanUp, Txt::MovieCleanUpExplanation);
    movieBox->layout()->addWidget(m_movieCleanUp);
    auto *fileBox = group(this, Txt::FileDataCompletion, Txt::FileDataExplanation);
    fileBox->layout()->addWidget(m_updateFiles);
    m_mediaInfoNote->setWordWrap(true);
    fileBox->layout()->addWidget(m_mediaInfoNote);
    {
        // The reader only probes availability here and is destroyed at the end of the block; when
        // it is available, the note stays empty and hidden.
        const MediaInfoReader reader;
        m_updateFiles->setEnabled(reader.isAvailable());
        m_mediaInfoNote->setText(reader.isAvailable() ? QString()
                                                      : GetTextWithArg(Txt::MediaInfoMissing, reader.loadError()));
        m_mediaInfoNote->setVisible(!reader.isAvailable());
    }

    auto *close = new QPushButton(GetText(Txt::Close), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(pathBox);
    auto *cleanUps = new QHBoxLayout;
    cleanUps->addWidget(personBox);
    cleanUps->addWidget(movieBox);
    layout->addLayout(cleanUps);
    layout->addWidget(fileBox);
    layout->addWidget(close, 0, Qt::AlignRight);
    setMinimumWidth(520);

    connect(m_find, &QLineEdit::editingFinished, this, [this] { tidyPathField(m_find); });
    connect(m_replace, &QLineEdit::editingFinished, this, [this] { tidyPathField(m_replace); });
    connect(m_replaceAll, &QPushButton::clicked, this, &TDbOpsAdvanced_frm::ReplaceAllClick);
    connect(m_personCleanUp, &QPushButton::clicked, this, &TDbOpsAdvanced_frm::PersonCleanUpClick);
    connect(m_movieCleanUp, &QPushButton::clicked, this, &TDbOpsAdvanced_frm::MovieCleanUpClick);
    connect(m_updateFiles, &QPushButton::clicked, this, &TDbOpsAdvanced_frm::UpdateFilesClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TDbOpsAdvanced_frm::ReplaceAllClick()
{
    // Tidied again, so text set without an editing-finished signal is normalized as well.
    tidyPathField(m_find);
    tidyPathField(m_replace);
    UserInterface &ui = userInterface();
    // Both texts must pass IsFolderPathText; otherwise the user is told and nothing changes.
    if (!IsFolderPathText(m_find->text()) || !IsFolderPathText(m_replace->text())) {
        ui.showMessage(MessageKind::Information, GetText(Txt::FolderPathsRequired), MessageButtons::Ok);
        return;
    }
    QString error;
    bool replaced = false;
    int changed = 0;
    {
        BusyCursor busy;
        // On success, changed holds the number of changed paths, shown in the message; on failure,
        // error is shown instead.
        replaced = ReplaceFilePaths(DM1().MainConnection, m_find->text(), m_replace->text(), &changed, &error);
    }
    if (!replaced) {
        ui.showApplicationError(error);
        return;
    }
    ui.showMessage(MessageKind::Information,
                   GetText(Txt::FilePathsChanged) + QLatin1Char('\n') +
                       GetTextWithArg(Txt::PathsChangedCount, QString::number(changed)),
                   MessageButtons::Ok);
    // Only this repair closes the dialog; the others leave it open.
    accept();
}

void TDbOpsAdvanced_frm::PersonCleanUpClick()
{
    // The wait window shows while ClearTrashPosts runs; no message follows.
    BusyCursor busy;
    ShowWait(GetText(Txt::PersonCleanUp));
    ClearTrashPosts(DM1().MainConnection, true);
    HideWait();
}

void TDbOpsAdvanced_frm::MovieCleanUpClick()
{
    FbConnection &db = DM1().MainConnection;
    UserInterface &ui = userInterface();
    // The wait window's total is the number of MOVIE rows, and the callback moves it to the count
    // examined and processes events so the window repaints during the scan; e.g. with 200 rows, 50
    // examined shows a quarter.
    ShowWait(GetText(Txt::ScanningVideoFiles), CountRows(db, QStringLiteral("select MOVIE_ID from MOVIE")));
    const QList<double> media = MediaWithMissingFiles(db, [](int examined) {
        SetWaitProgress(examined);
        userInterface().processEvents();
    });
    HideWait();
    // With no missing files the user is told and nothing is deleted; otherwise the count must be
    // confirmed with Yes first.
    if (media.isEmpty()) {
        ui.showMessage(MessageKind::Information, GetText(Txt::NoMissingVideoFiles), MessageButtons::Ok);
        return;
    }
    if (ui.showMessage(MessageKind::Confirmation,
                       GetTextWithArg(Txt::DeleteEntriesWithoutFiles, QString::number(media.size())),
                       MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    QString error;
    bool deleted = false;
    {
        BusyCursor busy;
        // The ids collected in the scan are passed on unchanged.
        deleted = DeleteMediaWithoutFiles(db, media, &error);
    }
    if (!deleted) {
        ui.showApplicationError(error);
        return;
    }
    ui.showMessage(MessageKind::Information, GetText(Txt::Finished), MessageButtons::Ok);
}

void TDbOpsAdvanced_frm::UpdateFilesClick()
{
    UserInterface &ui = userInterface();
    MediaInfoReader reader;
    // A fresh reader is checked here, so a missing library is reported with its load error even if
    // the button was enabled.
    if (!reader.isAvailable()) {
        ui.showMessage(MessageKind::Warning, GetTextWithArg(Txt::MediaInfoMissing, reader.loadError()),
                       MessageButtons::Ok);
        return;
    }
    QString error;
    int updated = 0;
    bool ok = false;
    {
        BusyCursor busy;
        // On success, updated holds the number of records filled, shown in the message.
        ok = FillTechnicalFileData(DM1().MainConnection, reader, &error, &updated);
    }
    if (!ok) {
        ui.showApplicationError(error);
        return;
    }
    ui.showMessage(MessageKind::Information, GetTextWithArg(Txt::FileDataUpdated, QString::number(updated)),
                   MessageButtons::Ok);
}

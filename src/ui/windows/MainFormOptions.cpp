#include "ui/windows/MainForm.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "editing/windows/EditorDialogs.h"
#include "reports/VideoFiles.h"
#include "reports/windows/FileAssociation.h"
#include "reports/windows/RenameVideoFiles.h"
#include "reports/windows/ReportDesigner.h"
#include "ui/windows/CommandMenus.h"
#include "ui/windows/Homepage.h"
#include "ui/windows/Options.h"
#include "views/CalculatedFields.h"
#include "views/ViewDatasets.h"
#include "views/windows/ViewManager.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>

void TMainFormRNZ_frm::connectVideoAndOptionCommands()
{
    m_commands->connectCommand(Command::Options, [this] { optionsCommand(); });
    connectViewCommand(Command::PlayMovie, [this](EmbeddedViewManager &vm) { playMovieFromView(vm.movieInFocus()); });
    m_commands->connectCommand(Command::RenameVideoFiles, [this] {
        if (!HasDM1())
            return;
        // The paths it changes are announced at its commit: the views refresh from that.
        TRenameVideoFiles_frm dialog(this, DM1().MainConnection);
        dialog.exec();
    });
    // "New > Report": the designer on a new report; the report manager lists it when it is shown.
    m_commands->connectCommand(Command::NewReport, [this] {
        TReportDesigner_frm designer(this, QString());
        designer.exec();
        if (m_content == ContentKind::Reports)
            reembedShownNode();
    });
    SetEditorDialog(EditorDialog::MovieFiles, [](EditorDialogRequest &request) {
        TFileAssociation_frm dialog(request.parent, DM1().MainConnection, request.movieId);
        return dialog.exec() == QDialog::Accepted;
    });
}

void TMainFormRNZ_frm::playMovieFromView(double movieId)
{
    if (movieId < 0 || !HasDM1())
        return;
    const auto open = [](const QUrl &file) { return QDesktopServices::openUrl(file); };
    // The watched mark, where the option sets one, is announced at its commit.
    PlayMovie(DM1().MainConnection, true, movieId, open);
}

void TMainFormRNZ_frm::homepageEmbedded(THomepage_frm *homepage)
{
    // Each task may replace the page; the page shown afterwards is refreshed.
    const auto refreshed = [this](auto task) {
        return [this, task] {
            task();
            if (auto *page = qobject_cast<THomepage_frm *>(EmbeddedForm.data()))
                page->RefreshInfo();
        };
    };
    connect(homepage, &THomepage_frm::backupRequested, this, [this, refreshed](bool restorePage) {
        refreshed([this, restorePage] { BackupRestoreCommand(restorePage); })();
    });
    connect(homepage, &THomepage_frm::addByTitleRequested, this,
            refreshed([this] { commandAction(Command::AddByTitle)->trigger(); }));
    connect(homepage, &THomepage_frm::addByScanningRequested, this,
            refreshed([this] { commandAction(Command::AddByScanning)->trigger(); }));
    connect(homepage, &THomepage_frm::addWantedItemRequested, this, [this] {
        ChangeViewIndex(WantListNode);
        commandAction(Command::AddByTitle)->trigger();
    });
    connect(homepage, &THomepage_frm::nodeRequested, this, &TMainFormRNZ_frm::ChangeViewIndex);
    connect(homepage, &THomepage_frm::editMediaRequested, this, [this, refreshed](double mediaId) {
        refreshed([this, mediaId] { EditMedia(this, mediaId, editorOptions()); })();
    });
    connect(homepage, &THomepage_frm::personMoviesRequested, this, [this](double personId) {
        ChangeViewIndex(MoviesNode);
        if (TViewManager_frm *views = viewManagerForm())
            views->FindMoviesWithPerson(personId);
    });
    connect(homepage, &THomepage_frm::personsBornRequested, this, [this](const QString &birthYear) {
        ChangeViewIndex(PersonsNode);
        if (TViewManager_frm *views = viewManagerForm())
            views->FindPersonsBornIn(birthYear);
    });
}

void TMainFormRNZ_frm::optionsCommand()
{
    if (!HasDM1())
        return;
    FbConnection &db = DM1().MainConnection;
    MainWindowOptions options{UseAutoFormat, UseAutoCounter, UseAutoBackup, MinimumAutoCounter()};
    TOptions_frm dialog(this, db, options);
    if (dialog.exec() != QDialog::Accepted)
        return;
    BusyCursor busy;
    UseAutoFormat = options.useAutoFormat;
    UseAutoCounter = options.useAutoCounter;
    UseAutoBackup = options.useAutoBackup;
    SetMinimumAutoCounter(options.minAutoCounter);

    if (m_content == ContentKind::ViewManager && m_viewManager)
        m_viewManager->saveCurrentView();
    ViewDatasetsOf(DM1()).CloseViewDatasets();
    if (dialog.chosenThumbnailHeight() != UsableThumbnailSize(ReadThumbnailSize(db)))
        StoreThumbnailSize(db, dialog.chosenThumbnailHeight());
    if (dialog.languageChanged())
        translate();
    ActivateScheme();
    commandAction(Command::ColumnLines)->setChecked(ReadOptionBool(Option::ColumnLines));
    if (dialog.sortWordsChanged()) {
        SortWords.reload(db);
        ShowWait(GetText(276) + QStringLiteral("..."));
        ReSortAllTitleFields(db);
        HideWait();
    }
    reembedShownNode();
}

void TMainFormRNZ_frm::reembedShownNode()
{
    const int node = selectedViewIndex();
    if (node < 0)
        return;
    leaveNode(node);
    closeEmbeddedForm(true);
    enterNode(node);
}

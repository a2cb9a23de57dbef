#include "ui/windows/ScreenshotMode.h"

#include "ui/Navigation.h"
#include "views/Statistics.h"
#include "views/windows/Statistics.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/windows/ConnectionQuestions.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/UnitOfWork.h"
#include "database/windows/Backup.h"
#include "database/windows/DbOps.h"
#include "database/windows/DbOpsAdvanced.h"
#include "editing/windows/EditLookup.h"
#include "editing/windows/GroupEdit.h"
#include "editing/windows/MediaTypes.h"
#include "editing/windows/NewMovie.h"
#include "editing/windows/NewPerson.h"
#include "import/windows/CsvPage.h"
#include "import/windows/ImportWizard.h"
#include "loans/windows/WantList.h"
#include "loans/windows/lend.h"
#include "online/IMDBConstantsUnit.h"
#include "online/windows/AutoUpdateMovieInfo.h"
#include "online/windows/CoverSelect.h"
#include "online/windows/IMDBSearchMovieForm.h"
#include "reports/ReportFiles.h"
#include "reports/windows/ReportDesigner.h"
#include "reports/windows/ReportManager.h"
#include "reports/windows/ReportViewer.h"
#include "ui/CommandTable.h"
#include "ui/windows/BatchCommands.h"
#include "ui/windows/MainForm.h"
#include "ui/windows/Options.h"
#include "ui/windows/UserViewCommands.h"
#include "views/FilterRows.h"
#include "views/windows/AdvancedFind.h"
#include "views/windows/InfoPane.h"
#include "views/windows/NewView.h"
#include "views/windows/SortDialog.h"
#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

ScreenshotRequest ScreenshotRequestFromEnvironment()
{
    ScreenshotRequest request;
    request.output = qEnvironmentVariable("REELNEST_SCREENSHOT");
    request.database = qEnvironmentVariable("REELNEST_DATABASE");
    bool ok = false;
    const int node = qEnvironmentVariable("REELNEST_SELECT_NODE").toInt(&ok);
    if (ok)
        request.node = node;
    const int layout = qEnvironmentVariable("REELNEST_LAYOUT").toInt(&ok);
    if (ok && layout >= 1 && layout <= 3)
        request.layout = layout;
    const QStringList size = qEnvironmentVariable("REELNEST_WINDOW_SIZE").split(QLatin1Char('x'));
    if (size.size() == 2)
        request.size = QSize(size.at(0).toInt(), size.at(1).toInt());
    request.backstage = qEnvironmentVariable("REELNEST_BACKSTAGE") == QLatin1String("1");
    const int editorTab = qEnvironmentVariable("REELNEST_EDITOR").toInt(&ok);
    if (ok && editorTab >= 1 && editorTab <= 8)
        request.editorTab = editorTab;
    request.editorDialog = qEnvironmentVariable("REELNEST_EDITOR_DIALOG");
    const QStringList person = qEnvironmentVariable("REELNEST_PERSON").split(QLatin1Char(','));
    const double personId = person.value(0).toDouble(&ok);
    if (ok && personId >= 0) {
        request.personId = personId;
        request.personTab = std::clamp(person.value(1, QStringLiteral("1")).toInt(), 1, 4);
    }
    const QStringList focus = qEnvironmentVariable("REELNEST_FOCUS").split(QLatin1Char(','));
    const double focusKey = focus.value(0).toDouble(&ok);
    if (ok && focusKey >= 0) {
        request.focusKey = focusKey;
        request.paneTab = std::clamp(focus.value(1, QStringLiteral("0")).toInt(), 0, 6);
    }
    request.movieQuery = qEnvironmentVariable("REELNEST_MOVIE_QUERY");
    request.definitions = qEnvironmentVariable("REELNEST_DEFINITIONS");
    request.backupDialog = qEnvironmentVariable("REELNEST_BACKUP_DIALOG");
    request.sortDialog = qEnvironmentVariable("REELNEST_SORT_DIALOG") == QLatin1String("1");
    request.dbOpsDialog = qEnvironmentVariable("REELNEST_DBOPS_DIALOG");
    request.advancedFind = qEnvironmentVariable("REELNEST_ADVANCED_FIND") == QLatin1String("1");
    request.viewDialog = qEnvironmentVariable("REELNEST_VIEW_DIALOG");
    request.instantSearch = qEnvironmentVariable("REELNEST_INSTANT_SEARCH");
    const int batchField = qEnvironmentVariable("REELNEST_BATCH_EDITOR").toInt(&ok);
    if (ok && batchField >= 1)
        request.batchEditorField = batchField;
    request.coverSelect = qEnvironmentVariable("REELNEST_COVER_SELECT") == QLatin1String("1");
    request.autoUpdateOptions = qEnvironmentVariable("REELNEST_AUTO_UPDATE_OPTIONS") == QLatin1String("1");
    request.printPreview = qEnvironmentVariable("REELNEST_PRINT_PREVIEW") == QLatin1String("1");
    request.optionsPage = std::clamp(qEnvironmentVariable("REELNEST_OPTIONS_PAGE").toInt(), 0, 6);
    request.lookupEditor = qEnvironmentVariable("REELNEST_LOOKUP_EDITOR");
    request.importWizard = qEnvironmentVariable("REELNEST_IMPORT_WIZARD");
    const QStringList statistic = qEnvironmentVariable("REELNEST_STATISTIC").split(QLatin1Char(','));
    request.statistic = statistic.value(0);
    request.diagramType = statistic.value(1, QStringLiteral("-1")).toInt();
    request.report = qEnvironmentVariable("REELNEST_REPORT");
    request.reportDesigner = qEnvironmentVariable("REELNEST_REPORT_DESIGNER");
    request.commandDialog = qEnvironmentVariable("REELNEST_COMMAND_DIALOG");
    request.connectionQuestion = qEnvironmentVariable("REELNEST_CONNECTION_QUESTION");
    request.afterChange = qEnvironmentVariable("REELNEST_AFTER_CHANGE") == QLatin1String("1");
    request.tmdb = qEnvironmentVariable("REELNEST_TMDB") == QLatin1String("1");
    request.personDownload = qEnvironmentVariable("REELNEST_PERSON_DOWNLOAD") == QLatin1String("1");
    return request;
}

namespace {

bool savePicture(QWidget *widget, const QString &output)
{
    const bool saved = widget->grab().save(output, "PNG");
    if (!saved)
        std::fprintf(stderr, "Could not write %s\n", qPrintable(output));
    return saved;
}

// The medium of the first movie; -1 when the collection has none.
double firstMovieMedium()
{
    try {
        const QVariant id = FbQuery::scalar(DM1().MainConnection,
                                            QStringLiteral("select first 1 MEDIA_ID from MOVIE order by MOVIE_ID"));
        return id.isNull() ? -1 : id.toDouble();
    } catch (const FbError &) {
        return -1;
    }
}

// Runs open, which shows a modal window of type Modal; a timer inside its loop shows the window's
// tab (by its tab widget's name), takes the picture, and closes it with close.
template <typename Modal>
void screenshotModal(TMainFormRNZ_frm *window, const ScreenshotRequest &request, const QString &tabsName, int tab,
                     const std::function<void(Modal *)> &close, const std::function<void()> &open,
                     const std::function<void(Modal *)> &before = {})
{
    bool saved = false;
    QTimer::singleShot(500, window, [&saved, request, tabsName, tab, close, before] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *modal = qobject_cast<Modal *>(widget);
            if (!modal || !modal->isVisible())
                continue;
            if (before)
                before(modal);
            if (auto *tabs = modal->template findChild<QTabWidget *>(tabsName))
                tabs->setCurrentIndex(tab - 1);
            // The page shown lays itself out first, as it would before the user sees it.
            QCoreApplication::processEvents();
            saved = savePicture(modal, request.output);
            close(modal);
        }
    });
    open();
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

void screenshotEditor(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    screenshotModal<TNewMovie_frm>(
        window, request, QStringLiteral("EditorTabs"), request.editorTab,
        [](TNewMovie_frm *editor) {
            editor->ChangesMadeToCurrentEntry = false;
            editor->close();
        },
        [window] { EditMedia(window, firstMovieMedium(), StoredMovieEditorOptions()); });
}

// The editor's button or menu command named by its object name, or the first that opens the
// editor dialog of that number; empty when there is none.
std::function<void()> editorTrigger(TNewMovie_frm *editor, const QString &name)
{
    bool isNumber = false;
    const int dialog = name.toInt(&isNumber);
    const auto opens = [&](const QObject *object) {
        const QVariant opened = object->property("editorDialog");
        return isNumber ? opened.isValid() && opened.toInt() == dialog : object->objectName() == name;
    };
    for (QPushButton *button : editor->findChildren<QPushButton *>())
        if (opens(button))
            return [button] { button->click(); };
    for (QAction *action : editor->findChildren<QAction *>())
        if (opens(action))
            return [action] { action->trigger(); };
    return {};
}

// The editor at its tab; a click on one of its buttons opens a dialog, which is pictured and
// cancelled, and the editor closes without saving.
void screenshotEditorDialog(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    bool saved = false;
    QTimer::singleShot(500, window, [&saved, request] {
        auto *editor = qobject_cast<TNewMovie_frm *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        if (auto *tabs = editor->findChild<QTabWidget *>(QStringLiteral("EditorTabs")))
            tabs->setCurrentIndex(request.editorTab - 1);
        QTimer::singleShot(500, editor, [&saved, request, editor] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog == editor)
                return;
            saved = savePicture(dialog, request.output);
            dialog->reject();
        });
        if (const std::function<void()> open = editorTrigger(editor, request.editorDialog))
            open();
        else
            std::fprintf(stderr, "The editor has no button or command %s.\n", qPrintable(request.editorDialog));
        editor->ChangesMadeToCurrentEntry = false;
        editor->close();
    });
    EditMedia(window, firstMovieMedium(), StoredMovieEditorOptions());
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

void screenshotPerson(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    const auto download = [](TNewPerson_frm *person) {
        if (auto *button = person->findChild<QPushButton *>(QStringLiteral("btnDownload")))
            button->click();
    };
    screenshotModal<TNewPerson_frm>(
        window, request, QStringLiteral("PersonTabs"), request.personTab,
        [](TNewPerson_frm *person) { person->reject(); }, [window, request] { EditPerson(window, request.personId); },
        request.personDownload ? std::function<void(TNewPerson_frm *)>(download)
                               : std::function<void(TNewPerson_frm *)>());
}

// Searches in the "Movie Query" window and takes its picture once the results are listed.
void screenshotMovieQuery(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    QString error;
    if (!request.definitions.isEmpty() && !LoadDefinitionsFile(request.definitions, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    QWidget *form = OpenSearchMovieDialogOn(window, request.movieQuery);
    QTimer::singleShot(500, window, [window, form, request] {
        const bool saved = savePicture(form, request.output);
        delete form;
        window->close();
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

// The backup dialog on one of its pages; "output" makes a backup first, so its lines are shown.
void screenshotBackupDialog(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    TBackup_frm dialog(window, request.backupDialog == QLatin1String("restore") ? TBackup_frm::RestorePage
                                                                                : TBackup_frm::BackupPage);
    dialog.show();
    if (request.backupDialog == QLatin1String("output")) {
        dialog.backupFolderField()->setText(GetTempFolder() + QStringLiteral("Backups"));
        dialog.BackupClick();
    }
    QCoreApplication::processEvents();
    const bool saved = savePicture(&dialog, request.output);
    dialog.hide();
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// The database operations dialog, or its advanced dialog.
void screenshotDbOpsDialog(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    std::unique_ptr<QDialog> dialog;
    if (request.dbOpsDialog == QLatin1String("advanced"))
        dialog = std::make_unique<TDbOpsAdvanced_frm>(window);
    else
        dialog = std::make_unique<TDbOps_frm>(window);
    dialog->show();
    QCoreApplication::processEvents();
    const bool saved = savePicture(dialog.get(), request.output);
    dialog->hide();
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// Runs the "Sort" command; a timer inside the dialog's loop takes its picture and closes it.
void screenshotSortDialog(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    bool saved = false;
    QTimer::singleShot(500, window, [&saved, request] {
        if (auto *dialog = qobject_cast<TSort_frm *>(QApplication::activeModalWidget())) {
            saved = savePicture(dialog, request.output);
            dialog->reject();
        }
    });
    QAction *sort = window->commandAction(Command::Sort);
    if (sort->isEnabled())
        sort->trigger();
    else
        std::fprintf(stderr, "The Sort command is not available here: select a view.\n");
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// Runs "Advanced Find" on a movie search of two rows; its dialog is pictured and cancelled.
void screenshotAdvancedFind(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    FilterRowSet &movies = FilterRowSetOf(ViewKind::Movies);
    movies.rows[0] = {GetText(220), QStringLiteral("="), QStringLiteral("Drama")};
    movies.rows[1] = {GetText(1403), QStringLiteral(">"), QStringLiteral("1990")};
    movies.condition = QStringLiteral("and");
    movies.sqlLimit = 100;
    bool saved = false;
    QTimer::singleShot(500, window, [&saved, request] {
        if (auto *dialog = qobject_cast<TAdvancedFind_frm *>(QApplication::activeModalWidget())) {
            saved = savePicture(dialog, request.output);
            dialog->reject();
        }
    });
    QAction *find = window->commandAction(Command::AdvancedFind);
    if (find->isEnabled())
        find->trigger();
    else
        std::fprintf(stderr, "The Advanced Find command is not available here: select a view.\n");
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// Runs the view command; its dialog is pictured once shown and closed without storing anything.
void screenshotViewDialog(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    bool saved = false;
    UserViewCommands *commands = window->findChild<UserViewCommands *>();
    commands->runViewDialog = [&saved, request](TNewView_frm &dialog) {
        dialog.show();
        QCoreApplication::processEvents();
        saved = savePicture(&dialog, request.output);
        return false;
    };
    const bool edit = request.viewDialog == QLatin1String("edit");
    if (QAction *command = window->commandAction(edit ? Command::EditView : Command::CreateView);
        command && command->isEnabled())
        command->trigger();
    else
        std::fprintf(stderr, "The view dialog cannot be opened on this node.\n");
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// Selects every record of the view and runs "Edit All Selected"; the batch editor is pictured on
// the requested field and closed without a run.
void screenshotBatchEditor(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    bool saved = false;
    if (auto *views = qobject_cast<TViewManager_frm *>(window->EmbeddedForm.data()))
        views->selectAll();
    else if (auto *wishList = qobject_cast<TWantList_frm *>(window->EmbeddedForm.data()))
        wishList->grids()->currentView()->selectAll();
    BatchCommands *commands = window->findChild<BatchCommands *>();
    commands->runBatchEditor = [&saved, request](TGroupEdit_frm &dialog) {
        dialog.fieldList()->setCurrentIndex(qMin(request.batchEditorField, dialog.fieldList()->count()) - 1);
        dialog.show();
        QCoreApplication::processEvents();
        saved = savePicture(&dialog, request.output);
        return false;
    };
    if (QAction *command = window->commandAction(Command::EditAllSelected); command && command->isEnabled())
        command->trigger();
    else
        std::fprintf(stderr, "Edit All Selected is not available here: select the movies, media or wish list.\n");
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// Runs a view command whose dialog of type Modal opens once its pages came in: the dialog is
// pictured as soon as it shows and then cancelled.
template <typename Modal>
void screenshotCommandDialog(TMainFormRNZ_frm *window, const ScreenshotRequest &request, Command command,
                             const char *unavailable)
{
    QString error;
    if (!request.definitions.isEmpty() && !LoadDefinitionsFile(request.definitions, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    bool saved = false;
    QTimer poll;
    poll.setInterval(200);
    QObject::connect(&poll, &QTimer::timeout, window, [&saved, &poll, request] {
        if (auto *dialog = qobject_cast<Modal *>(QApplication::activeModalWidget())) {
            poll.stop();
            QCoreApplication::processEvents();
            saved = savePicture(dialog, request.output);
            dialog->reject();
        }
    });
    poll.start();
    QAction *action = window->commandAction(command);
    if (action->isEnabled())
        action->trigger();
    else
        std::fprintf(stderr, "%s\n", unavailable);
    poll.stop();
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// The action that runs a command as a click would: a drop-down button without a command of its own
// stands for its first item of the same command ("Export Data" for its first format).
QAction *commandOrFirstItem(TMainFormRNZ_frm *window, Command command)
{
    if (!IsSplitButton(command)) {
        for (const DropDownItem &item : DropDownItems(command)) {
            if (item.item.command == command)
                return window->commandAction(command, item.item.argument);
        }
    }
    return window->commandAction(command);
}

// A command named as the ribbon names it: the first dialog it opens is pictured and cancelled, and
// any after it too; a command that opens none (the duplicates search) pictures the window after it.
void screenshotCommand(TMainFormRNZ_frm *window, const ScreenshotRequest &request, Command command)
{
    QAction *action = commandOrFirstItem(window, command);
    if (!action || !action->isEnabled()) {
        std::fprintf(stderr, "The command is not available here.\n");
        window->close();
        QCoreApplication::exit(1);
        return;
    }
    bool dialogShown = false;
    bool saved = false;
    QTimer poll;
    poll.setInterval(200);
    QObject::connect(&poll, &QTimer::timeout, window, [&dialogShown, &saved, request] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!dialogShown) {
            dialogShown = true;
            QCoreApplication::processEvents();
            saved = savePicture(dialog, request.output);
        }
        dialog->reject();
    });
    poll.start();
    action->trigger();
    poll.stop();
    if (!dialogShown) {
        // As for the plain window: the pause lets the info pane settle on the new result.
        QTimer::singleShot(500, window, [window, request] {
            const bool windowSaved = savePicture(window, request.output);
            window->close();
            QCoreApplication::exit(windowSaved ? 0 : 1);
        });
        return;
    }
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// The question of a lost connection or of a refused login, as the user meets it over the window.
void screenshotConnectionQuestion(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    bool saved = false;
    QTimer poll;
    poll.setInterval(200);
    QObject::connect(&poll, &QTimer::timeout, window, [&saved, request] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!saved)
            saved = savePicture(dialog, request.output);
        dialog->reject();
    });
    poll.start();
    const QString database = DM1().MainConnection.databaseName();
    if (request.connectionQuestion == QLatin1String("login")) {
        QString user = QStringLiteral("SYSDBA");
        QString password;
        AskServerLogin(window, GetTextWithArg(Txt::LoginRefused, database), &user, &password);
    } else {
        AskReconnect(window, DM1().ConnectionLostText());
    }
    poll.stop();
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// The import wizard at a page; the review page after a scan of a few invented video files.
void screenshotImportWizard(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    TImportWizard_frm wizard(window);
    const QString page = request.importWizard;
    if (page == QLatin1String("text")) {
        wizard.showPage(TImportWizard_frm::TextPage);
    } else if (page == QLatin1String("folder") || page == QLatin1String("review")) {
        wizard.showPage(TImportWizard_frm::FolderPage);
        if (page == QLatin1String("review")) {
            const QString folder = GetTempFolder() + QStringLiteral("/Movies");
            for (const char *file : {"Alien/cd1.avi", "Alien/cd2.avi", "The Matrix/the_matrix-1999.[dvdrip].avi",
                                     "Heat/heat.mkv", "Ronin/ronin_1998-XviD.mp4", "Notes/readme.txt"}) {
                const QString path = folder + QLatin1Char('/') + QLatin1String(file);
                QDir().mkpath(QFileInfo(path).absolutePath());
                QFile(path).open(QIODevice::WriteOnly);
            }
            // Two of the movies come described by a media centre.
            for (const auto &[file, title] :
                 {std::pair{"Heat/heat.nfo", "Heat"}, std::pair{"The Matrix/movie.nfo", "The Matrix"}}) {
                QFile nfo(folder + QLatin1Char('/') + QLatin1String(file));
                if (nfo.open(QIODevice::WriteOnly))
                    nfo.write(QByteArray("<movie><title>") + title + "</title></movie>");
            }
            wizard.groupedBox()->setChecked(true);
            wizard.folderField()->setText(folder + QLatin1Char('/'));
            wizard.nextButton()->click();
        }
    } else if (page == QLatin1String("csv")) {
        // A ratings site's list: two rows by number, one by title, one the collection has already.
        const QString path = GetTempFolder() + QStringLiteral("ratings.csv");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("Const,Your Rating,Date Rated,Title,Original Title,URL,Title Type,IMDb Rating,Runtime (mins),"
                       "Year,Genres,Num Votes,Release Date,Directors\n"
                       "tt0133093,9,2024-03-01,The Matrix,The Matrix,https://www.imdb.com/title/tt0133093/,movie,"
                       "8.7,136,1999,\"Action, Sci-Fi\",2100000,1999-03-31,Lana Wachowski\n"
                       "tt0078748,8,2023-11-12,Alien,Alien,https://www.imdb.com/title/tt0078748/,movie,8.5,117,1979,"
                       "\"Horror, Sci-Fi\",950000,1979-05-25,Ridley Scott\n"
                       ",7,2024-02-17,Midnight Ferry,Midnight Ferry,,movie,7.4,124,2019,Drama,1200,2019-09-01,\n"
                       ",6,2024-04-02,Harbour Lights,Harbour Lights,,movie,6.9,98,2021,Drama,800,2021-05-14,\n");
        file.close();
        wizard.showPage(TImportWizard_frm::CsvFilePage);
        wizard.csvPage()->fileField()->setText(path);
        wizard.csvPage()->loadFile(path);
    }
    wizard.show();
    QCoreApplication::processEvents();
    const bool saved = savePicture(&wizard, request.output);
    wizard.reject();
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// A lookup list's editor, or the media types editor; pictured once shown and cancelled.
void screenshotLookupEditor(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    bool saved = false;
    QTimer::singleShot(500, window, [&saved, request] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            saved = savePicture(dialog, request.output);
            dialog->reject();
        }
    });
    if (request.lookupEditor == QLatin1String("MEDIATYPE"))
        EditMediaTypes(window);
    else if (!EditLookupTable(window, request.lookupEditor) && !saved)
        std::fprintf(stderr, "There is no lookup list %s.\n", qPrintable(request.lookupEditor));
    // The picture was taken; the dialog, cancelled, leaves nothing in the collection.
    EndDialogChange(DM1().MainConnection, false);
    window->close();
    QCoreApplication::exit(saved ? 0 : 1);
}

// The statistics on the statistic of a key word, at the chart.
void showStatistic(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    if (!qobject_cast<TStatistics_frm *>(window->EmbeddedForm.data()))
        window->ChangeViewIndex(StatisticsNode);
    auto *statistics = qobject_cast<TStatistics_frm *>(window->EmbeddedForm.data());
    if (!statistics)
        return;
    for (const StatisticFacts &facts : AllStatistics()) {
        if (request.statistic.compare(QLatin1String(facts.keyWord), Qt::CaseInsensitive) == 0)
            statistics->chooseStatistic(StatisticCaption(facts));
    }
    if (request.diagramType >= 0 && request.diagramType <= int(DiagramType::Pie))
        statistics->setDiagramType(DiagramType(request.diagramType));
    statistics->showDiagram();
}

// The designer on a report of the reports folder, with its first detail item selected.
void screenshotReportDesigner(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    auto *designer = new TReportDesigner_frm(window, ReportFileOfName(GetReportsFolder(), request.reportDesigner));
    designer->show();
    for (int band = 0; band < designer->report().bands.size(); ++band)
        if (designer->report().bands.at(band).kind == BandKind::Detail &&
            !designer->report().bands.at(band).items.isEmpty())
            designer->selectItem(band, 0);
    QTimer::singleShot(400, window, [window, designer, request] {
        const bool saved = savePicture(designer, request.output);
        designer->close();
        window->close();
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

} // namespace

void PrepareScreenshotStart(const ScreenshotRequest &request)
{
    if (!request.database.isEmpty())
        WriteSettingString(QStringLiteral("DB Location"), QString(), request.database);
}

void ScheduleScreenshot(TMainFormRNZ_frm *window, const ScreenshotRequest &request)
{
    QTimer::singleShot(0, window, [window, request] {
        if (request.tmdb) {
            // A key of the fixture server's kind, and the movie database as the source chosen.
            WriteOptionString(Option::TmdbApiKey, QStringLiteral("0123456789abcdef0123456789abcdef"));
            WriteOptionString(Option::DownloadSource, QStringLiteral("tmdb"));
            QString error;
            if (!request.definitions.isEmpty() && !LoadDefinitionsFile(request.definitions, &error))
                std::fprintf(stderr, "%s\n", qPrintable(error));
        }
        if (request.size.isValid() && !request.size.isEmpty())
            window->resize(request.size);
        if (request.node >= 0)
            window->ChangeViewIndex(request.node);
        if (QAction *layout = window->layoutAction(request.layout); layout && layout->isEnabled())
            layout->trigger();
        // The loan manager and the wish list choose their layouts with their own buttons.
        if (auto *loans = qobject_cast<TLend_frm *>(window->EmbeddedForm.data()); loans && request.layout > 0)
            loans->setViewType(request.layout);
        if (auto *wishList = qobject_cast<TWantList_frm *>(window->EmbeddedForm.data()); wishList && request.layout > 0)
            wishList->setViewType(request.layout);
        if (auto *views = qobject_cast<TViewManager_frm *>(window->EmbeddedForm.data()); views) {
            if (!request.instantSearch.isEmpty()) {
                views->instantSearchBox()->setText(request.instantSearch);
                views->InstantSearch();
            }
            if (request.focusKey >= 0 && !views->locateRecord(request.focusKey))
                std::fprintf(stderr, "The view has no record with the key %g.\n", request.focusKey);
            if (request.paneTab > 0)
                views->infoPane()->setCurrentTab(MoviePaneTab(request.paneTab - 1));
        }
        if (!request.statistic.isEmpty())
            showStatistic(window, request);
        if (auto *reports = qobject_cast<TReportManager_frm *>(window->EmbeddedForm.data());
            reports && !request.report.isEmpty()) {
            reports->selectReport(request.report);
            if (!reports->hasReport() || !reports->viewer()->isComplete())
                std::fprintf(stderr, "The report \"%s\" cannot be shown.\n", qPrintable(request.report));
        }
        if (!request.reportDesigner.isEmpty()) {
            screenshotReportDesigner(window, request);
            return;
        }
        if (request.backstage)
            window->ShowBackstage(true);
        if (request.editorTab > 0 && !request.editorDialog.isEmpty()) {
            screenshotEditorDialog(window, request);
            return;
        }
        if (request.editorTab > 0) {
            screenshotEditor(window, request);
            return;
        }
        if (!request.lookupEditor.isEmpty()) {
            screenshotLookupEditor(window, request);
            return;
        }
        if (!request.importWizard.isEmpty()) {
            screenshotImportWizard(window, request);
            return;
        }
        if (request.personId >= 0) {
            screenshotPerson(window, request);
            return;
        }
        if (!request.movieQuery.isEmpty()) {
            screenshotMovieQuery(window, request);
            return;
        }
        if (!request.backupDialog.isEmpty()) {
            screenshotBackupDialog(window, request);
            return;
        }
        if (request.coverSelect) {
            screenshotCommandDialog<TCoverSelect_frm>(window, request, Command::DownloadCoverArt,
                                                      "Download Cover Art is not available here: select a view.");
            return;
        }
        if (request.autoUpdateOptions) {
            screenshotCommandDialog<TAutoUpdateMovieInfo_frm>(window, request, Command::AutoUpdateMovieInfo,
                                                              "Auto-Update Movie Info needs the movie view.");
            return;
        }
        if (request.optionsPage > 0) {
            screenshotModal<TOptions_frm>(
                window, request, QStringLiteral("pcOptions"), request.optionsPage,
                [](TOptions_frm *options) { options->reject(); },
                [window] { window->commandAction(Command::Options)->trigger(); });
            return;
        }
        if (request.printPreview) {
            screenshotCommandDialog<QPrintPreviewDialog>(window, request, Command::Print,
                                                         "Print is not available here: show a view, the loans, the "
                                                         "wish list or the statistics.");
            return;
        }
        if (!request.dbOpsDialog.isEmpty()) {
            screenshotDbOpsDialog(window, request);
            return;
        }
        if (request.sortDialog) {
            screenshotSortDialog(window, request);
            return;
        }
        if (!request.connectionQuestion.isEmpty()) {
            QTimer::singleShot(300, window, [window, request] { screenshotConnectionQuestion(window, request); });
            return;
        }
        if (!request.commandDialog.isEmpty()) {
            const std::optional<Command> command = CommandByName(request.commandDialog);
            if (!command) {
                std::fprintf(stderr, "There is no command \"%s\".\n", qPrintable(request.commandDialog));
                window->close();
                QCoreApplication::exit(1);
                return;
            }
            // After the view has settled, as the user would run the command.
            QTimer::singleShot(300, window,
                               [window, request, command] { screenshotCommand(window, request, *command); });
            return;
        }
        if (request.advancedFind) {
            screenshotAdvancedFind(window, request);
            return;
        }
        if (request.batchEditorField > 0) {
            QTimer::singleShot(300, window, [window, request] { screenshotBatchEditor(window, request); });
            return;
        }
        if (!request.viewDialog.isEmpty()) {
            // After the view has settled, as the user would open the dialog.
            QTimer::singleShot(300, window, [window, request] { screenshotViewDialog(window, request); });
            return;
        }
        const auto taken = std::make_shared<bool>(false);
        const auto takePicture = [window, request, taken] {
            if (std::exchange(*taken, true))
                return;
            const bool saved = savePicture(window, request.output);
            window->close();
            QCoreApplication::exit(saved ? 0 : 1);
        };
        if (request.afterChange) {
            // Ready for the other client; the windows refresh from the notice before the picture.
            std::fprintf(stderr, "waiting for a change\n");
            QObject::connect(&DM1().notifier, &ChangeNotifier::changed, window,
                             [window, takePicture] { QTimer::singleShot(500, window, takePicture); });
            QTimer::singleShot(60000, window, takePicture);
            return;
        }
        // Views load on this thread; the pause only lets the last paint and cover loads through.
        QTimer::singleShot(500, window, takePicture);
    });
}

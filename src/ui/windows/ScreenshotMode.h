#pragma once

#include <QSize>
#include <QString>

class TMainFormRNZ_frm;

// Developer options for looking at the window without a desktop (tools/screenshot): read from the
// environment, they make the program open a given collection, select a tree node and a layout,
// save a picture of the main window and end.
//   REELNEST_SCREENSHOT   the PNG file to write; nothing of this happens without it
//   REELNEST_DATABASE     the collection to open
//   REELNEST_SELECT_NODE  the absolute index of the tree node to select
//   REELNEST_LAYOUT       1 list, 2 thumbnails, 3 cards
//   REELNEST_WINDOW_SIZE  e.g. "1280x800"
//   REELNEST_BACKSTAGE    "1" shows the "File" page
//   REELNEST_EDITOR       1 to 8 opens the movie editor on the medium of the first movie at that tab
//                         and saves a picture of the editor instead
//   REELNEST_EDITOR_DIALOG with REELNEST_EDITOR: clicks a button or runs a menu command of the
//                         editor (its object name, or the number of an editor dialog, see
//                         EditorDialog) and saves a picture of the dialog it opens instead
//   REELNEST_PERSON       "ID" or "ID,TAB": the person window on that person (at its tab TAB, 1 to 4)
//                         instead
//   REELNEST_FOCUS        "KEY" or "KEY,TAB": focuses that record of the view shown, with the info
//                         pane at its tab TAB (1 to 6)
//   REELNEST_MOVIE_QUERY  a search text: shows the "Movie Query" window with its results instead
//   REELNEST_SORT_DIALOG  "1" runs the "Sort" command and saves a picture of its dialog instead
//   REELNEST_ADVANCED_FIND "1" runs the "Advanced Find" command on a search of two rows and saves a
//                         picture of its dialog instead
//   REELNEST_DEFINITIONS  the enciphered definitions file the search reads (the fixture server's)
//   REELNEST_BACKUP_DIALOG "backup" or "restore": the backup dialog on that page instead; "output":
//                         its output page after a backup into the temporary folder
//   REELNEST_INSTANT_SEARCH  a text typed into the view's instant-search box before the picture
//   REELNEST_VIEW_DIALOG  "new" or "edit": shows the view dialog of "Create a View" or "Edit View"
//                         (on the selected user view) instead
//   REELNEST_BATCH_EDITOR a field's place (from 1): selects every record of the view and shows the
//                         batch editor of "Edit All Selected" on that field instead
//   REELNEST_COVER_SELECT  1: runs "Download Cover Art" on the focused record and shows the cover
//                         selection window (the shop answered by REELNEST_DEFINITIONS) instead
//   REELNEST_AUTO_UPDATE_OPTIONS  1: shows the options dialog of "Auto-Update Movie Info" instead
//   REELNEST_PRINT_PREVIEW 1: shows the print preview of the table shown ("Print") instead
//   REELNEST_DBOPS_DIALOG "main" or "advanced": the database operations dialog or its advanced
//                         dialog instead
//   REELNEST_LOOKUP_EDITOR a lookup table (GENRELIST, ROLE_ ...) or MEDIATYPE: shows its editor
//                         instead, closed without keeping anything
//   REELNEST_IMPORT_WIZARD "first", "text", "folder", "review" or "csv": the import wizard at that page
//                         instead; "review" after a scan of a small invented folder of video files
//   REELNEST_REPORT       a report's name: selects it in the report manager and shows its preview
//   REELNEST_REPORT_DESIGNER  a report's name: the report designer on that report instead
//   REELNEST_CONNECTION_QUESTION "lost" or "login": the question of a lost connection (Reconnect,
//                         Close) or of a login the server refused, over the window, instead
//   REELNEST_COMMAND_DIALOG  a command's name ("New Loan", "Wanted Item", "Export Data" ...): runs
//                         it and saves a picture of the first dialog it opens instead
struct ScreenshotRequest
{
    QString output;
    QString database;
    int node = -1;
    int layout = 0;
    QSize size;
    bool backstage = false;
    int editorTab = 0;    // 0: no editor
    QString editorDialog; // a button of the editor whose dialog is pictured
    double personId = -1; // -1: no person window
    int personTab = 1;
    double focusKey = -1; // -1: the view's first record
    int paneTab = 0;      // 0: the pane's tab as it is
    QString movieQuery;
    QString definitions;
    QString backupDialog;
    bool sortDialog = false;
    bool advancedFind = false;
    QString viewDialog;
    QString dbOpsDialog;
    QString instantSearch;
    int batchEditorField = 0; // 0: no batch editor
    bool coverSelect = false;
    bool autoUpdateOptions = false;
    bool printPreview = false;
    // The options dialog at this page, 1 to 6; 0 for none.
    int optionsPage = 0;
    QString lookupEditor;
    QString importWizard;
    // The statistic to show by its key word, with its chart type (-1: as stored).
    QString statistic;
    int diagramType = -1;
    QString report;
    QString reportDesigner;
    QString commandDialog;
    QString connectionQuestion;
    // The movie database chosen as the source, with a key (answered by the fixture web server).
    bool tmdb = false;
    // The person window pictured after its "Download Info" ran.
    bool personDownload = false;
    // The window pictured once a change was told (another client's commit on a server collection),
    // or after a minute without one.
    bool afterChange = false;

    bool active() const { return !output.isEmpty(); }
};

ScreenshotRequest ScreenshotRequestFromEnvironment();
// Before the data module starts: makes it open the requested collection.
void PrepareScreenshotStart(const ScreenshotRequest &request);
// Once the window is shown: selects, lets the view settle, saves the picture and ends the program
// (exit code 1 when the picture could not be written).
void ScheduleScreenshot(TMainFormRNZ_frm *window, const ScreenshotRequest &request);

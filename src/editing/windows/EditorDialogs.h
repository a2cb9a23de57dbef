#pragma once

#include <QStringList>

#include <functional>

class QWidget;

// The dialogs the movie editor opens from its buttons. Each is provided by the feature that owns
// it; until then its button stays disabled.
enum class EditorDialog {
    MediaTypes,      // the media types editor
    LookupEditor,    // the lookup editor of table
    PickList,        // the pick list of table over items (genres, formats, subtitles, keywords)
    AudioFormat,     // adds "language: audio format" items
    SoundtrackTrack, // adds soundtrack items
    ListText,        // adds a special feature or filming location (table FEATURES or FILMINGLOCATION)
    Awards,
    TechnicalData,
    VideoFileData, // technical data read from the movie file
    Episodes,
    MovieFiles, // the file association dialog
    MovieGroup,
    ImdbPage,        // "Visit IMDB Page"
    RottenPage,      // "Visit Rotten Tomatoes page"
    CopyToClipboard, // hands the content to the copy clipboard
};

struct EditorDialogRequest
{
    QWidget *parent = nullptr;
    double mediaId = -1;
    double movieId = -1;
    QString table;
    QStringList *items = nullptr; // the list the dialog edits, where it edits one
    // The row "Properties" opens: an award's or technical data's AUTOINDEX, an episode's
    // TVSERIES_ID; -1 for a new row.
    int index = -1;
    int imdbId = 0; // the content's IMDb number, for the page links
};
// Returns true when the dialog changed something. Dialogs write through the main connection and
// never commit: the editor's save commits their rows, closing without saving undoes them.
using EditorDialogHandler = std::function<bool(EditorDialogRequest &request)>;
// Connects a dialog to the editor's buttons; an empty handler disconnects it.
void SetEditorDialog(EditorDialog dialog, EditorDialogHandler handler);
bool HasEditorDialog(EditorDialog dialog);
// The handler connected to a dialog; empty when there is none.
EditorDialogHandler EditorDialogHandlerOf(EditorDialog dialog);

#pragma once

#include "editing/GroupEdit.h"

#include <QObject>

#include <functional>

class TGroupEdit_frm;
class TMainFormRNZ_frm;
class TMoveMovie_frm;

// The batch commands of the main window: "Edit All Selected" (the batch editor over the selection
// of the movies or media view, or of the wish list) and "Move Movie" (the focused movie to another
// medium). Each reads the open view again after a run.
class BatchCommands : public QObject
{
    Q_OBJECT
public:
    // Connects the commands of the window; owned by it.
    explicit BatchCommands(TMainFormRNZ_frm &window);

    void editAllSelected();
    void moveMovie();

    // Run the dialogs and tell whether they closed with OK; modal unless replaced.
    std::function<bool(TGroupEdit_frm &)> runBatchEditor;
    std::function<bool(TMoveMovie_frm &)> runMoveDialog;

private:
    TMainFormRNZ_frm &m_window;
};

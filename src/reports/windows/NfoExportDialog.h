#pragma once

#include "reports/NfoExport.h"

#include <QDialog>
#include <QList>

class FbConnection;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Export to Media Centre": which movies (the view's selection or the whole collection), then the
// export with its questions and progress, and what it did, shown in the window.
class TNfoExport_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "exports.html#media-centre")

public:
    TNfoExport_frm(FbConnection &connection, const QList<double> &selectedMediaIds, QWidget *parent = nullptr);

    QRadioButton *selectedChoice() const { return FSelected; }
    QRadioButton *everythingChoice() const { return FEverything; }
    QPushButton *exportButton() const { return FExport; }
    QPlainTextEdit *summary() const { return FSummary; }
    const NfoExportResult &exportResult() const { return FResult; }

    // The question for a file in the way; a test puts its own answer here.
    OverwriteQuestion askOverwrite = AskOverwrite;

public slots:
    void ExportClick();

private:
    void showResult();

    FbConnection &FConnection;
    QList<NfoExportItem> FSelectedItems;
    QList<NfoExportItem> FAllItems;
    QRadioButton *FSelected;
    QRadioButton *FEverything;
    QPushButton *FExport;
    QPlainTextEdit *FSummary;
    NfoExportResult FResult;
};

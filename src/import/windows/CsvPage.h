#pragma once

#include "import/CsvImport.h"
#include "import/CsvMapping.h"
#include "import/CsvReader.h"

#include <QWidget>

class FbConnection;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

// The import wizard's page for a CSV or TSV file: the file, a preview of its first rows with a box
// above each column that says what the column holds, the scale of the own ratings, the media type,
// the rows already in the collection (skipped unless the user says otherwise) and whether the new
// entries are completed online afterwards.
class TCsvPage : public QWidget
{
    Q_OBJECT

public:
    explicit TCsvPage(FbConnection &db, QWidget *parent = nullptr);

    // Fills the media types; called each time the page is shown.
    void enter();
    // Reads the file into the preview with the mapping offered for its header; false (after telling
    // the user why) when it gives no table.
    bool loadFile(const QString &path);

    // The mapping as the boxes show it.
    CsvMapping mapping() const;
    const CsvTable &table() const { return FTable; }
    // The rows to import as the page stands: mapped, without the rows already there when they are
    // to be skipped.
    QList<CsvEntry> entriesToImport() const;
    // A file is read and some column identifies the movies.
    bool isReady() const;
    QString mediaTypeName() const;
    bool completeNewEntries() const;
    // Keeps the media type and the mapping of this header line for the next file like it.
    void rememberChoices() const;

    QLineEdit *fileField() const { return FFile; }
    QTableWidget *preview() const { return FPreview; }
    // The box above a column of the preview.
    QComboBox *columnBox(int column) const;
    QCheckBox *starsBox() const { return FStars; }
    QCheckBox *skipExistingBox() const { return FSkipExisting; }
    QListWidget *existingList() const { return FExisting; }
    QLabel *summaryLabel() const { return FSummary; }

signals:
    // The page became ready or stopped being so.
    void readyChanged(bool ready);

public slots:
    void BrowseClick();
    void FileChange();

private:
    void fillPreview(const CsvMapping &mapping);
    // Counts the rows, finds those already in the collection and lists them.
    void refreshSummary();

    FbConnection &FDb;
    QLineEdit *FFile;
    QTableWidget *FPreview;
    QCheckBox *FStars;
    QComboBox *FMediaType;
    QLabel *FSummary;
    QLabel *FExistingLabel;
    QListWidget *FExisting;
    QCheckBox *FSkipExisting;
    QCheckBox *FComplete;

    CsvTable FTable;
    QString FLoadedPath;
    QList<CsvEntry> FEntries;
    QList<CsvExistingRow> FExistingRows;
};

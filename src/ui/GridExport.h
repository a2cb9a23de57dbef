#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;

// The "Export Data" formats, in the order of the command's items.
enum class GridExportFormat { Html, Xml, Xlsx, Xls, Txt, Csv };

// The format of an "Export Data" item; HTML for an item out of range.
GridExportFormat GridExportFormatOfItem(int item);
// The format of its extension word ("html", "xml", "txt", "csv", "xls", "xlsx"); false for another.
bool GridExportFormatOfWord(const QString &word, GridExportFormat *format);
// The default extension with its dot (".htm") and the save dialog's filter ("HTML Files (*.htm)").
QString GridExportExtension(GridExportFormat format);
QString GridExportFilter(GridExportFormat format);

// The records an export writes, one at a time, so that no copy of the whole grid is made.
class ExportRows
{
public:
    virtual ~ExportRows() = default;
    // The column captions in column order.
    virtual QStringList captions() const = 0;
    // The next record's cell texts in column order; false after the last record.
    virtual bool next(QStringList &cells) = 0;
    // The positions of the columns that hold a yes/no mark (watched, 3D, on loan...); their cells
    // are "1" or "0", written as numbers to XLSX and as the words Yes and No elsewhere.
    virtual QList<int> flagColumns() const { return {}; }
};

// The records of a grid's model as the grid shows them: the given columns, rows read as they come
// (a model that fetches in pages is asked for more), group header rows left out. The rows of a
// collapsed group are written only with includeCollapsed. The columns of fields the grid shows as
// marks are flag columns.
class ModelExportRows : public ExportRows
{
public:
    struct Column
    {
        int column;
        QString caption;
    };
    ModelExportRows(QAbstractItemModel *model, const QList<Column> &columns, bool includeCollapsed);

    QStringList captions() const override;
    bool next(QStringList &cells) override;
    QList<int> flagColumns() const override { return m_flagColumns; }

private:
    QStringList cellsOf(const QAbstractItemModel *model, int row) const;

    QAbstractItemModel *m_model;
    QList<Column> m_columns;
    // The columns whose fields the grid draws as a mark: a blank text there means yes.
    QList<int> m_flagColumns;
    bool m_includeCollapsed;
    int m_row = 0;
    // The source rows of a collapsed group still to write.
    QList<int> m_pendingGroupRows;
};

// True when a grouped grid's model has a collapsed group, whose records an export may leave out.
bool HasCollapsedGroups(const QAbstractItemModel *model);

// Text as every export format can hold it: control characters other than tab and line breaks
// (which no XML document may contain) are dropped, as are unpaired surrogates.
QString ExportableText(const QString &text);

// A file written under a temporary name beside its final name and renamed into place once it is
// complete, so that a failed or stopped export never leaves a partial file under the final name.
class StagedFile
{
public:
    explicit StagedFile(const QString &finalName);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Reserves the temporary file; false (with the reason) when the folder cannot be written or
    // the final name is a collection's database.
    bool reserve(QString *error);
    QString stagingName() const { return m_stagingName; }
    // Puts the finished file in place of the final name.
    bool commit(QString *error);

private:
    QString m_finalName;
    QString m_stagingName;
    bool m_committed = false;
};

// Called every few records with the number written; false stops the export.
using ExportProgress = std::function<bool(int rowsWritten)>;

enum class ExportResult { Written, Failed, Stopped };

// Writes the records to fileName in the format: HTML and XML documents, text with ";" between the
// fields, CSV with ";" (values quoted where needed), XLS as an XML spreadsheet (the format that
// Excel 2003 introduced and current spreadsheet programs open) and XLSX. The first line or row
// holds the captions. On failure *error names the file and the reason; nothing is left under the
// final name then.
ExportResult ExportGrid(ExportRows &rows, GridExportFormat format, const QString &fileName, QString *error,
                        const ExportProgress &progress = {});

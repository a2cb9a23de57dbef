/*
 * Exercises the grid export end to end. A QStandardItemModel, or a grouping proxy over one, feeds
 * ModelExportRows, and ExportGrid writes a file in each format. A reader specific to that format
 * then turns the file back into a table of strings. readBack picks the reader, and compareTable
 * checks its result against expectedTable; the spreadsheet readers also collect each cell's type,
 * so tests can check that numbers stay numbers. Further tests cover flag columns, collapsed
 * groups, failed or stopped exports and the format lookup helpers, with every file written into
 * one QTemporaryDir owned by the test object.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "ui/GridExport.h"
#include "views/ViewProxyModels.h"

#include <QStandardItemModel>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// The grid exports read back by readers that share nothing with the writers: a CSV parser of our
// own, an XML reader, Qt's HTML reader and the XLSX sheet unzipped. Each table is the captions row
// followed by the records.
namespace {

using Table = QList<QStringList>;

// Titles aimed at each format's escaping: separators and markup characters, quotes, an embedded
// newline, accented text with an emoji outside the BMP, right-to-left text, surrounding spaces,
// and a null string that must come back as an empty cell.
const QStringList Hostile = {
    QStringLiteral("Tom & Jerry <Special>; Vol. 1"),
    QStringLiteral("He said \"no\"; then left"),
    QStringLiteral("Line one\nLine two"),
    QStringLiteral("Café 🎬 film"),
    QStringLiteral("שלום עולם"),
    QStringLiteral(" padded "),
    QString(),
};

// A model of two columns: a title and a year (shown first, so the column order is the caller's).
std::unique_ptr<QStandardItemModel> fixtureModel(const QStringList &titles)
{
    // The middle column holds "x" in every row and is absent from YearThenTitle, so if it showed
    // up in any export the comparison would fail.
    auto model = std::make_unique<QStandardItemModel>(0, 3);
    model->setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("Hidden"), QStringLiteral("Year")});
    // Years count up from 1990 in row order, the same sequence expectedTable rebuilds.
    int year = 1990;
    for (const QString &title : titles)
        model->appendRow({new QStandardItem(title), new QStandardItem(QStringLiteral("x")),
                          new QStandardItem(QString::number(year++))});
    return model;
}

// Column 2 is exported before column 0, and the second caption differs from the model header, so
// the written captions must come from this list; its ampersand also tests caption escaping.
const QList<ModelExportRows::Column> YearThenTitle = {{2, QStringLiteral("Year")}, {0, QStringLiteral("Title & Name")}};

QString readText(const QString &fileName)
{
    QFile file(fileName);
    // A missing file gives an empty string, so the comparison against the expected captions row
    // fails.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    // A leading UTF-8 byte order mark is dropped so it does not end up in the first caption.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

// RFC 4180 with ";" between the fields.
Table parseCsv(const QString &text)
{
    // Parse state: quoted is true between an opening quote and its closing quote, where ';' and
    // line breaks are field text.
    Table rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote, e.g. "a""b" reads as a"b; the
            // extra ++i skips the second quote.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Keeps a last record that lacks a closing CRLF; an empty text gives no rows at all.
    if (!row.isEmpty() || !field.isEmpty())
        rows << (row << field);
    return rows;
}

// The text format is for reading, not for reading back: a value may hold the ";" itself. Each
// record is one whole line.
Table parseTxt(const QString &text)
{
    Table rows;
    // SkipEmptyParts drops the empty piece after the final CRLF; an empty view still yields its
    // captions line.
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows << QStringList{line};
    return rows;
}

// Our XML: <Records><Columns><Column>caption</Column>...</Columns><Record><Field Name="caption">
// value</Field>...; every field must name its column.
Table parseXml(const QString &text, QString *error)
{
    // Row 0 collects the captions from Column elements; each Record appends a new row that the
    // following Field elements fill.
    Table rows{{}};
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Column"))
            rows.first() << xml.readElementText();
        if (xml.isStartElement() && xml.name() == QLatin1String("Record"))
            rows << QStringList();
        if (xml.isStartElement() && xml.name() == QLatin1String("Field")) {
            // The nth field of a record must carry the nth caption as its Name. With captions Year
            // and Title & Name, the second field (row size 1) is compared against "Title & Name";
            // a field past the last caption compares with an empty string.
            if (xml.attributes().value(QStringLiteral("Name")) != rows.first().value(rows.last().size()))
                *error = QStringLiteral("a field without its column's name");
            rows.last() << xml.readElementText();
        }
    }
    // Errors from the reader itself, such as unescaped markup, replace any field message.
    if (xml.hasError())
        *error = xml.errorString();
    return rows;
}

// The XML spreadsheet: Row elements of Cell/Data.
Table parseSpreadsheetXml(const QString &text, QString *error, QStringList *types)
{
    Table rows;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Row"))
            rows << QStringList();
        // The Type attribute is matched by namespace URI, so any prefix bound to it works; types
        // gets one entry per cell in document order, captions first.
        if (xml.isStartElement() && xml.name() == QLatin1String("Data")) {
            *types << xml.attributes()
                          .value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"), QStringLiteral("Type"))
                          .toString();
            rows.last() << xml.readElementText();
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return rows;
}

Table parseHtml(const QString &text)
{
    QTextDocument document;
    document.setHtml(text);
    Table rows;
    // Only top-level tables are read, and their rows are appended in order.
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList row;
            for (int c = 0; c < table->columns(); ++c) {
                // Selecting from the cell's first to its last cursor position captures the whole
                // cell text, including paragraph breaks between lines.
                QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
                cursor.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
                // selectedText reports paragraph and line breaks as U+2029 and U+2028; both become
                // '\n' to match the newline in the expected title.
                row << cursor.selectedText()
                           .replace(QChar(0x2029), QLatin1Char('\n'))
                           .replace(QChar(0x2028), QLatin1Char('\n'));
            }
            rows << row;
        }
    }
    return rows;
}

QByteArray zipEntry(const QString &zipName, const QString &entry)
{
    QuaZip zip(zipName);
    // A missing archive or entry gives an empty array.
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(entry))
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The first sheet: shared strings, inline strings and numbers, by cell reference.
Table parseXlsx(const QString &fileName, QString *error, QStringList *types)
{
    QStringList shared;
    // Each si element is one shared string, and its t children are concatenated into it, so index
    // n in shared matches the value n that a cell of type s refers to.
    QXmlStreamReader strings(zipEntry(fileName, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == QLatin1String("si"))
            shared << QString();
        if (strings.isStartElement() && strings.name() == QLatin1String("t"))
            shared.last() += strings.readElementText();
    }
    const QByteArray sheet = zipEntry(fileName, QStringLiteral("xl/worksheets/sheet1.xml"));
    // A missing first sheet is reported before any parsing.
    if (sheet.isEmpty()) {
        *error = QStringLiteral("no sheet");
        return {};
    }
    Table rows;
    QXmlStreamReader xml(sheet);
    QString type;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            // Rows are placed by their 1-based r attribute: a row with r="3" after row 1 first
            // appends an empty row 2, so skipped rows still count.
            const int r = xml.attributes().value(QStringLiteral("r")).toInt();
            while (rows.size() < r)
                rows << QStringList();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            // type applies to the cell's following v or t element; an absent t attribute is
            // treated as a number.
            type = xml.attributes().value(QStringLiteral("t")).toString();
            // The column index comes from the first letter of the cell reference, e.g. "B3" gives
            // 1.
            column = xml.attributes().value(QStringLiteral("r")).at(0).unicode() - 'A';
        } else if (xml.isStartElement() && (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t"))) {
            const QString value = xml.readElementText();
            QStringList &row = rows.last();
            // Padding lets cells arrive with gaps; omitted empty cells become empty strings.
            while (row.size() <= column)
                row << QString();
            // A shared-string cell stores an index, so value "4" is looked up as shared[4]; any
            // other type keeps the text as it is.
            row[column] = type == QLatin1String("s") ? shared.value(value.toInt()) : value;
            *types << (type.isEmpty() || type == QLatin1String("n") ? QStringLiteral("n") : QStringLiteral("s"));
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return rows;
}

// What any format read back must hold: the captions and the cells of every record, with empty cells
// at the end of a row allowed to be missing (spreadsheets keep no empty cells).
void compareTable(Table read, const Table &expected)
{
    // Row counts must match exactly; only trailing cells within a row may be missing.
    QCOMPARE(read.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        // read is taken by value, so padding it with empty strings leaves the caller's table
        // untouched.
        while (read[r].size() < expected[r].size())
            read[r] << QString();
        QCOMPARE(read[r], expected[r]);
    }
}

Table expectedTable(const QStringList &titles, bool flattenLineBreaks)
{
    // The captions are those of YearThenTitle, not of the model header.
    Table table{{QStringLiteral("Year"), QStringLiteral("Title & Name")}};
    int year = 1990;
    for (QString title : titles) {
        // Values are expected to lose the U+0001 control character, so "bell\x01here" must come
        // back as "bellhere".
        title.remove(QChar(1));
        // Text exports put each record on one line, so line breaks inside a value are expected as
        // spaces there.
        if (flattenLineBreaks)
            title.replace(QLatin1Char('\n'), QLatin1Char(' '));
        table << QStringList{QString::number(year++), title};
    }
    return table;
}

} // namespace

class TestGridExport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // All files share one temporary folder that lives as long as the test object.
    QString path(const QString &name) const { return dir.filePath(name); }

    Table readBack(GridExportFormat format, const QString &fileName, QString *error, QStringList *types)
    {
        // The file is also read as text for XLSX, though parseXlsx opens the archive itself from
        // fileName.
        const QString text = readText(fileName);
        switch (format) {
        case GridExportFormat::Csv:
            return parseCsv(text);
        case GridExportFormat::Txt:
            return parseTxt(text);
        case GridExportFormat::Xml:
            return parseXml(text, error);
        case GridExportFormat::Xls:
            return parseSpreadsheetXml(text, error, types);
        case GridExportFormat::Html:
            return parseHtml(text);
        case GridExportFormat::Xlsx:
            return parseXlsx(fileName, error, types);
        }
        // Reached only for a format value outside the enumeration, giving an empty table.
        return {};
    }

private slots:
    void initTestCase()
    {
        // Translated texts must load before any export runs.
        QCOMPARE(LoadLanguageTexts(), TranslationLoad::Loaded);
        QVERIFY(dir.isValid());
    }

    void hostileValuesSurviveEveryFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("titles");
        // The control character is added only here, so each format's hostile case checks that it
        // is removed.
        const QStringList withControl = Hostile + QStringList{QStringLiteral("bell\x01here")};
        for (const auto &[format, extension] : {std::pair{GridExportFormat::Csv, "csv"},
                                                {GridExportFormat::Txt, "txt"},
                                                {GridExportFormat::Xml, "xml"},
                                                {GridExportFormat::Xls, "xls"},
                                                {GridExportFormat::Html, "htm"},
                                                {GridExportFormat::Xlsx, "xlsx"}}) {
            // Each format gets a case with every hostile title plus the control one, and a case
            // with no records that must still write the captions.
            QTest::addRow("%s hostile", extension) << int(format) << QString::fromLatin1(extension) << withControl;
            QTest::addRow("%s empty view", extension) << int(format) << QString::fromLatin1(extension) << QStringList();
        }
    }

    void hostileValuesSurviveEveryFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, extension);
        QFETCH(QStringList, titles);
        const auto model = fixtureModel(titles);
        ModelExportRows rows(model.get(), YearThenTitle, true);
        // The name carries the data tag and the record count, so each case writes its own file in
        // the shared folder.
        const QString fileName =
            path(QStringLiteral("%1-%2.%3").arg(QTest::currentDataTag()).arg(titles.size()).arg(extension));
        QString error;
        QCOMPARE(ExportGrid(rows, GridExportFormat(format), fileName, &error), ExportResult::Written);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QString readError;
        QStringList types;
        const Table read = readBack(GridExportFormat(format), fileName, &readError, &types);
        QVERIFY2(readError.isEmpty(), qPrintable(readError));
        // For TXT the expected table is flattened twice: line breaks become spaces, then each row
        // is joined with ';' into the single string parseTxt reads back.
        Table expected = expectedTable(titles, GridExportFormat(format) == GridExportFormat::Txt);
        if (GridExportFormat(format) == GridExportFormat::Txt) {
            for (QStringList &row : expected)
                row = QStringList{row.join(QLatin1Char(';'))};
        }
        compareTable(read, expected);
        // Spreadsheets get numbers as numbers, texts as texts (the captions included).
        if (!types.isEmpty() && !titles.isEmpty()) {
            // types.at(0) is the first caption, Year, and must be text; types.at(2) comes after
            // both captions and is the first record's year, 1990, which must be a number.
            QCOMPARE(types.at(0), GridExportFormat(format) == GridExportFormat::Xlsx ? QStringLiteral("s")
                                                                                     : QStringLiteral("String"));
            QCOMPARE(types.at(2), GridExportFormat(format) == GridExportFormat::Xlsx ? QStringLiteral("n")
                                                                                     : QStringLiteral("Number"));
        }
    }

    // Bar codes and padded numbers keep their leading zeros in a spreadsheet.
    void leadingZerosStayText()
    {
        // The value looks numeric but starts with a zero, so writing it as a number would lose
        // that zero.
        QStandardItemModel model(0, 1);
        model.setHorizontalHeaderLabels({QStringLiteral("UPC")});
        model.appendRow(new QStandardItem(QStringLiteral("0123456789012")));
        ModelExportRows rows(&model, {{0, QStringLiteral("UPC")}}, true);
        QString error;
        QCOMPARE(ExportGrid(rows, GridExportFormat::Xlsx, path(QStringLiteral("upc.xlsx")), &error),
                 ExportResult::Written);
        QStringList types;
        const Table read = parseXlsx(path(QStringLiteral("upc.xlsx")), &error, &types);
        QCOMPARE(read.value(1).value(0), QStringLiteral("0123456789012"));
        // Index 0 in types is the caption, index 1 the only record cell.
        QCOMPARE(types.value(1), QStringLiteral("s"));
    }

    // The mark columns (watched, 3D, on loan) hold a blank for yes: an export writes their values,
    // as words in text formats and as numbers in XLSX.
    void flagColumnsWriteTheirValues_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("yesNo");
        QTest::newRow("csv") << int(GridExportFormat::Csv) << "csv" << QStringList{"Yes", "No"};
        QTest::newRow("html") << int(GridExportFormat::Html) << "htm" << QStringList{"Yes", "No"};
        QTest::newRow("xlsx") << int(GridExportFormat::Xlsx) << "xlsx" << QStringList{"1", "0"};
    }

    void flagColumnsWriteTheirValues()
    {
        QFETCH(int, format);
        QFETCH(QString, extension);
        QFETCH(QStringList, yesNo);
        // Per data row: words for yes and no in text formats, 1 and 0 in XLSX.
        const QString yes = yesNo.at(0);
        const QString no = yesNo.at(1);
        QStandardItemModel model(0, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("Watched"), QStringLiteral("3D")});
        const int fieldNameRole = Qt::UserRole + 1; // as the grids' models name their fields
        model.setHeaderData(0, Qt::Horizontal, QStringLiteral("TITLE"), fieldNameRole);
        model.setHeaderData(1, Qt::Horizontal, QStringLiteral("WATCHED_ALERT"), fieldNameRole);
        model.setHeaderData(2, Qt::Horizontal, QStringLiteral("THREED_ALERT"), fieldNameRole);
        // A single space marks yes and an empty value no: "Seen" is watched and not in 3D, "In 3D"
        // the reverse.
        model.appendRow({new QStandardItem(QStringLiteral("Seen")), new QStandardItem(QStringLiteral(" ")),
                         new QStandardItem(QString())});
        model.appendRow({new QStandardItem(QStringLiteral("In 3D")), new QStandardItem(QString()),
                         new QStandardItem(QStringLiteral(" "))});
        ModelExportRows rows(&model, {{0, "Title"}, {1, "Watched"}, {2, "3D"}}, true);
        // With these field names, flagColumns is expected to list the two mark columns and not the
        // title.
        QCOMPARE(rows.flagColumns(), (QList<int>{1, 2}));
        const QString fileName = path(QStringLiteral("flags.") + extension);
        QString error;
        QCOMPARE(ExportGrid(rows, GridExportFormat(format), fileName, &error), ExportResult::Written);
        QStringList types;
        const Table read = readBack(GridExportFormat(format), fileName, &error, &types);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        compareTable(read, {{"Title", "Watched", "3D"}, {"Seen", yes, no}, {"In 3D", no, yes}});
        // mid(3) skips the three caption types; each record then has a text title and two numeric
        // flags.
        if (GridExportFormat(format) == GridExportFormat::Xlsx)
            QCOMPARE(types.mid(3), (QStringList{"s", "n", "n", "s", "n", "n"}));
    }

    // A grouped list: header rows are never records; a collapsed group's records only on request.
    void collapsedGroups_data()
    {
        QTest::addColumn<bool>("includeCollapsed");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("collapsed rows too") << true << QStringList{"A1", "A2", "B1"};
        QTest::newRow("shown rows only") << false << QStringList{"B1"};
    }

    void collapsedGroups()
    {
        QFETCH(bool, includeCollapsed);
        QFETCH(QStringList, titles);
        QStandardItemModel source(0, 2);
        source.setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("Shelf")});
        // The source interleaves shelves A, B, A; the expected titles show that the proxy gathers
        // A1 and A2 under one header.
        for (const auto &[title, shelf] : {std::pair{"A1", "A"}, {"B1", "B"}, {"A2", "A"}})
            source.appendRow(
                {new QStandardItem(QString::fromLatin1(title)), new QStandardItem(QString::fromLatin1(shelf))});
        GroupProxyModel groups;
        groups.setSourceModel(&source);
        groups.setGroupColumn(1);
        // Row 0 of the proxy is a group header, not a record.
        QVERIFY(groups.isGroupHeader(0));
        // Only a collapsed group is worth the question whether to export its records.
        QVERIFY(!HasCollapsedGroups(&source));
        QVERIFY(!HasCollapsedGroups(&groups));
        // Collapsing the header at row 0 hides A1 and A2, which is why the shown-rows case exports
        // only B1.
        groups.toggleCollapsed(0);
        QVERIFY(HasCollapsedGroups(&groups));
        ModelExportRows rows(&groups, {{0, QStringLiteral("Title")}}, includeCollapsed);
        QStringList exported;
        QStringList cells;
        // next fills cells with the current record's values and returns false after the last one;
        // header rows never come out as records.
        while (rows.next(cells))
            exported << cells.value(0);
        QCOMPARE(exported, titles);
    }

    // A failed export names the file, leaves nothing under its name and no staging file beside it;
    // a file that was there stays as it was.
    void failedOrStoppedExportsLeaveNoPartialFile()
    {
        // A thousand records give the stop callback room to stop partway.
        const auto model = fixtureModel(QStringList(1000, QStringLiteral("title")));
        QString error;
        {
            ModelExportRows rows(model.get(), YearThenTitle, true);
            const QString missing = path(QStringLiteral("no such folder/out.csv"));
            // A folder that doesn't exist makes the export fail, and the error must name the file.
            QCOMPARE(ExportGrid(rows, GridExportFormat::Csv, missing, &error), ExportResult::Failed);
            QVERIFY2(error.contains(QStringLiteral("out.csv")), qPrintable(error));
            QVERIFY(!QFile::exists(missing));
        }
        {
            ModelExportRows rows(model.get(), YearThenTitle, true);
            error.clear();
            // The target is the temporary folder's own path, so writing the XLSX fails, and the
            // error shows that path with native separators.
            QCOMPARE(ExportGrid(rows, GridExportFormat::Xlsx, dir.path(), &error), ExportResult::Failed);
            QVERIFY2(error.contains(QDir::toNativeSeparators(dir.path())), qPrintable(error));
        }
        QTemporaryDir folder;
        const QString kept = folder.filePath(QStringLiteral("kept.xlsx"));
        {
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old content");
        }
        for (GridExportFormat format : {GridExportFormat::Xlsx, GridExportFormat::Csv}) {
            ModelExportRows rows(model.get(), YearThenTitle, true);
            // The callback gets the count of records written and answers false from 400 on, so
            // each export stops partway through.
            QCOMPARE(ExportGrid(rows, format, kept, &error, [](int written) { return written < 400; }),
                     ExportResult::Stopped);
            QCOMPARE(readText(kept), QStringLiteral("old content"));
            // Listing hidden files too shows that no staging file remains next to kept.xlsx after
            // either format stops.
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("kept.xlsx")});
        }
    }

    void formatsOfItemsAndWords()
    {
        // Item index 2 maps to XLSX and 5 to CSV.
        QCOMPARE(GridExportFormatOfItem(2), GridExportFormat::Xlsx);
        QCOMPARE(GridExportFormatOfItem(5), GridExportFormat::Csv);
        QCOMPARE(GridExportExtension(GridExportFormat::Html), QStringLiteral(".htm"));
        QVERIFY(GridExportFilter(GridExportFormat::Xls).endsWith(QStringLiteral("(*.xls)")));
        GridExportFormat format = GridExportFormat::Html;
        // The upper-case word "XLSX" is accepted and written to format; an unknown word like "pdf"
        // returns false.
        QVERIFY(GridExportFormatOfWord(QStringLiteral("XLSX"), &format));
        QCOMPARE(format, GridExportFormat::Xlsx);
        QVERIFY(!GridExportFormatOfWord(QStringLiteral("pdf"), &format));
    }
};

RN_TEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"

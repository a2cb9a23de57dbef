/*
 * Tests the report engine from templates to finished files. Layout tests feed rows from MemoryData
 * and the template of smallPageReport into GenerateReport, then read the pages back as text split
 * at form feeds. Collection tests use CollectionReportData over the ViewsFixture movies, plus the
 * cast and wish-list rows that initTestCase commits. Exports are checked by the bytes their files
 * start with, by picture sizes and, where pdftotext is installed, by the text it extracts. Tests
 * that add rows without committing roll them back at their end, so every test sees the fixture as
 * initTestCase left it.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "online/IMDBConstantsUnit.h"
#include "reports/GridPrint.h"
#include "reports/ReportError.h"
#include "reports/ReportExport.h"
#include "reports/ReportFiles.h"
#include "reports/ReportPipelines.h"
#include "reports/ReportTemplate.h"
#include "views/ReportData.h"
#include "views/ViewsFixture.h"

#include <QDir>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>

namespace {

// Rows held in memory: the layout tests need no collection.
class MemoryData : public ReportDataSource
{
public:
    // Rows for each pipeline name; a pipeline missing here makes read throw.
    QHash<QString, ReportRows> pipelines;
    // The link field for each detail pipeline; a missing entry gives an empty string, which
    // groupsAndDetails shows the engine refuses.
    QHash<QString, QString> links;

    // Returns the whole pipeline and ignores the field list, so every column is present whatever
    // the template asks for.
    ReportRows read(const QString &pipeline, const QStringList &) override
    {
        // An unknown pipeline is reported as a ReportError naming it.
        if (!pipelines.contains(pipeline))
            throw ReportError{QStringLiteral("no pipeline %1").arg(pipeline)};
        return pipelines.value(pipeline);
    }
    QString linkField(const QString &pipeline) override { return links.value(pipeline); }
};

ReportItem textItem(ItemKind kind, const QString &fieldOrText, double x = 0, double width = 80)
{
    // Every item is 5 mm tall at the top of its band; x and width place it across the page.
    ReportItem item;
    item.kind = kind;
    item.rect = QRectF(x, 0, width, 5);
    // Field items print the named column; every other kind prints the given text.
    if (kind == ItemKind::Field)
        item.field = fieldOrText;
    else
        item.text = fieldOrText;
    return item;
}

ReportBand band(BandKind kind, double height, QList<ReportItem> items, const QString &fieldOrPipeline = QString())
{
    ReportBand result;
    result.kind = kind;
    result.height = height;
    result.items = items;
    // Sub-detail bands name the pipeline they print; every other kind takes a field, which for
    // group bands is the value whose change starts a new group.
    if (kind == BandKind::SubDetail)
        result.pipeline = fieldOrPipeline;
    else
        result.field = fieldOrPipeline;
    return result;
}

// A page of 100 mm height with 10 mm margins and a 10 mm header and footer: 60 mm for rows.
ReportTemplate smallPageReport()
{
    ReportTemplate report;
    report.pipeline = QStringLiteral("Main");
    report.paperSize = QSizeF(100, 100);
    report.marginLeft = report.marginTop = report.marginRight = report.marginBottom = 10;
    report.columns = 1;
    ReportItem pageOf;
    pageOf.kind = ItemKind::System;
    pageOf.system = SystemValue::PageOfPages;
    // %1 takes the page number and %2 the total, which is known only once every row is laid out;
    // previewLayoutGrowsAsRowsArrive shows the placeholder used until then.
    pageOf.text = QStringLiteral("Page %1 of %2");
    pageOf.rect = QRectF(0, 0, 80, 5);
    report.bands = {band(BandKind::PageHeader, 10, {textItem(ItemKind::Text, QStringLiteral("HEADER"))}),
                    band(BandKind::Detail, 10, {textItem(ItemKind::Field, QStringLiteral("TITLE"))}),
                    band(BandKind::PageFooter, 10, {pageOf})};
    return report;
}

ReportRows titles(int count, const QString &group = QString())
{
    ReportRows rows;
    // Always three columns; GROUPNAME stays null unless a group prefix is given.
    rows.columns = {QStringLiteral("ID"), QStringLiteral("TITLE"), QStringLiteral("GROUPNAME")};
    for (int i = 1; i <= count; ++i)
        rows.rows.append({i, QStringLiteral("Title %1").arg(i, 2, 10, QLatin1Char('0')),
                          group.isEmpty() ? QVariant() : QVariant(group + QString::number((i - 1) / 4))});
    return rows;
}

QStringList pagesOf(const ReportDocument &document)
{
    // The text export separates pages with form feeds, so each piece is one page.
    return ReportAsText(document).split(QLatin1Char('\f'));
}

// The texts of each page of a PDF as an independent reader sees them.
QStringList pdfPages(const QString &path)
{
    QProcess process;
    // -layout keeps columns in place, and - sends the text to standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits at most 30 seconds; a timeout or a failing run gives an empty list, which fails any
    // page count compared with it.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    // A form feed after the last page leaves a blank last piece, which is dropped.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

class TestReportEngine : public CollectionTest
{
    Q_OBJECT

    ReportDocument generate(const ReportTemplate &report, ReportQueries queries = ReportQueries())
    {
        // The group order is applied to the queries before the data reads any row, so the SQL
        // sorts by the group field.
        queries.applyGroupOrder(report);
        CollectionReportData data(db(), queries);
        return GenerateReport(report, data);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("reports")));
        // The statements below add cast and wish-list rows on top of the fixture.
        ViewsFixture::fill(*dm);
        // Alpha has two cast members, the second a lead role; Gamma and Delta have none.
        for (const char *sql :
             {"insert into PERSON (PERSON_ID, NAME) values (201, 'Cara Cast')",
              "insert into PERSON (PERSON_ID, NAME) values (202, 'Lee Lead')",
              "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, LEADROLE) values (11, 201, 0, 1, 0)",
              "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, LEADROLE) values (11, 202, 0, 2, 1)",
              "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, LEADROLE) values (12, 201, 0, 1, 0)",
              "insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE, BUYPRICE) values (1, 2, 'Wanted One', "
              "'2024-02-03', 9.5)",
              "insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE) values (2, 1, 'Another Wish', "
              "'1899-12-30')"})
            FbQuery::execute(db(), QString::fromLatin1(sql));
        // Committed, so the rollbacks that later tests use to drop their own rows keep these. The
        // wish dated 1899-12-30 is checked in shippedReportsOnTheFixture to print no year.
        db().commitRetaining();
    }

    void cleanupTestCase() { closeCollection(); }

    // --- the template format ---

    void templateRoundTrip()
    {
        // Every setting is changed from its default, so a field lost on saving or loading makes
        // the two templates differ.
        ReportTemplate report = smallPageReport();
        // A title with <, & and quotes checks escaping in the XML.
        report.title = QStringLiteral("Everything <&> \"quoted\"");
        report.columns = 3;
        report.twoPass = false;
        ReportItem picture;
        picture.kind = ItemKind::Picture;
        picture.field = QStringLiteral("FRONTCOVER_BLOB");
        picture.pipeline = QStringLiteral("Movies");
        picture.rect = QRectF(1.5, 2.25, 30, 40);
        ReportItem styled = textItem(ItemKind::Field, QStringLiteral("BUYPRICE"));
        styled.format = QStringLiteral("0.00");
        styled.fontFamily = QStringLiteral("DejaVu Serif");
        styled.fontSize = 7.5;
        styled.bold = styled.italic = styled.wordWrap = true;
        styled.alignment = 2;
        styled.text = QStringLiteral("Price: ");
        ReportItem line;
        line.kind = ItemKind::Line;
        line.lineWidth = 0.5;
        ReportBand group = band(BandKind::GroupHeader, 7, {picture, styled, line}, QStringLiteral("LOCATION"));
        group.newPage = true;
        ReportBand detail = band(BandKind::Detail, 4, {}, QString());
        detail.onlyWhenSet = QStringLiteral("LENDTO");
        report.bands << group << detail << band(BandKind::SubDetail, 3, {}, QStringLiteral("MoviesCast"));

        const QString path = QDir(TestHome()).filePath(QStringLiteral("round trip.rtm"));
        QString error;
        QVERIFY2(SaveReportTemplate(report, path, &error), qPrintable(error));
        // Equality covers every band, item and page setting made above.
        QCOMPARE(LoadReportTemplate(path), report);

        // Every shipped report reads, binds to the pipelines and survives a save unchanged.
        const QStringList shipped = QDir(ShippedReportsFolder()).entryList({QStringLiteral("*.rtm")});
        // At least six shipped reports, the same lower bound InstallShippedReports is checked
        // against.
        QVERIFY(shipped.size() >= 6);
        for (const QString &file : shipped) {
            const ReportTemplate loaded = LoadReportTemplate(QDir(ShippedReportsFolder()).filePath(file));
            QVERIFY2(ReportBindingProblem(loaded).isEmpty(), qPrintable(file));
            // Converted to XML and back without touching the disk, each must stay equal to what
            // was loaded.
            QCOMPARE(ReportTemplateFromXml(ReportTemplateToXml(loaded)), loaded);
        }
    }

    void badTemplates_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("message");
        // Each faulty case is made from a valid template, so only the one changed part is wrong.
        const QByteArray good = ReportTemplateToXml(smallPageReport());
        QTest::newRow("not ours") << QByteArray("<?xml version=\"1.0\"?><report><band/></report>")
                                  << "not a Reelnest report template";
        // Ten bytes with zero bytes inside: not XML at all, yet reported like XML of the wrong
        // kind.
        QTest::newRow("not XML") << QByteArray("\x00\x01PK binary", 10) << "not a Reelnest report template";
        // The first two thirds of a valid template, cut off inside the XML.
        QTest::newRow("truncated") << good.left(good.size() * 2 / 3) << "damaged";
        // The valid template carries version="1"; version 7 is refused as a later version.
        QTest::newRow("later version") << QByteArray(good).replace("version=\"1\"", "version=\"7\"") << "later version";
        QTest::newRow("no version") << QByteArray(good).replace("version=\"1\"", "") << "no valid format version";
        // Replaces the kind of the Detail band, which smallPageReport has once.
        QTest::newRow("unknown band") << QByteArray(good).replace("kind=\"detail\"", "kind=\"sideways\"")
                                      << "unknown kind \"sideways\"";
        // All three bands of smallPageReport have height="10", and replace changes each of them.
        QTest::newRow("bad length") << QByteArray(good).replace("height=\"10\"", "height=\"tall\"")
                                    << "invalid height \"tall\"";
    }

    void badTemplates()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, message);
        try {
            ReportTemplateFromXml(xml);
            // Reached only if the bad XML was accepted.
            QFAIL("the template was read");
        } catch (const ReportError &e) {
            QVERIFY2(e.message.contains(message), qPrintable(e.message));
        }
    }

    void unknownPipelineOrField_data()
    {
        QTest::addColumn<QString>("pipeline");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // A misspelled pipeline name.
        QTest::newRow("pipeline") << "Moovies"
                                  << "TITLE"
                                  << "\"Moovies\", which does not exist";
        QTest::newRow("field") << "Movies"
                               << "TITEL"
                               << "field \"TITEL\", which the data pipeline \"Movies\"";
        // The field is checked against this pipeline's own fields, not against those of every
        // pipeline.
        QTest::newRow("field of another pipeline") << "WantedItems"
                                                   << "MOVIETIME"
                                                   << "field \"MOVIETIME\"";
    }

    void unknownPipelineOrField()
    {
        QFETCH(QString, pipeline);
        QFETCH(QString, field);
        QFETCH(QString, message);
        ReportTemplate report = smallPageReport();
        report.pipeline = pipeline;
        // bands[1] is the Detail band and items[0] its TITLE field.
        report.bands[1].items[0].field = field;
        // The problem is found from the template alone, before any data is read, and generating
        // reports the same text.
        QVERIFY(ReportBindingProblem(report).contains(message));
        try {
            generate(report);
            QFAIL("the report was generated");
        } catch (const ReportError &e) {
            QVERIFY2(e.message.contains(message), qPrintable(e.message));
        }
    }

    // --- the layout, through the text export ---

    void pageBreaksAndPageCount_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<int>>("rowsPerPage");
        // Six rows of 10 mm fit between header and footer.
        QTest::newRow("none") << 0 << 1 << QList<int>{0};
        QTest::newRow("one page full") << 6 << 1 << QList<int>{6};
        // Seven rows: six fill page 1 and the seventh opens page 2.
        QTest::newRow("one over") << 7 << 1 << QList<int>{6, 1};
        QTest::newRow("three pages") << 13 << 1 << QList<int>{6, 6, 1};
        // Two columns hold 12 rows a page, so 13 rows take 12 and 1.
        QTest::newRow("two columns") << 13 << 2 << QList<int>{12, 1};
    }

    void pageBreaksAndPageCount()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QList<int>, rowsPerPage);
        ReportTemplate report = smallPageReport();
        report.columns = columns;
        // Narrowed from 80 to 35 mm so that the field fits one of two columns across the 80 mm
        // between the margins.
        report.bands[1].items[0].rect.setWidth(35);
        MemoryData data;
        data.pipelines.insert(QStringLiteral("Main"), titles(rows));
        const QStringList pages = pagesOf(GenerateReport(report, data));
        QCOMPARE(pages.size(), rowsPerPage.size());
        int next = 1;
        for (int page = 0; page < pages.size(); ++page) {
            // Every page has its header and its "page X of Y", a report without rows too.
            QVERIFY(pages[page].trimmed().startsWith(QLatin1String("HEADER")));
            QVERIFY2(pages[page].contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())),
                     qPrintable(pages[page]));
            // Counting the titles on each page checks both that rows break at the right place and
            // that none is repeated.
            QCOMPARE(pages[page].count(QLatin1String("Title ")), rowsPerPage[page]);
            // next runs across pages, so the numbers continue where the previous page ended.
            for (int i = 0; i < rowsPerPage[page]; ++i, ++next)
                QVERIFY(pages[page].contains(QStringLiteral("Title %1").arg(next, 2, 10, QLatin1Char('0'))));
        }
    }

    void previewLayoutGrowsAsRowsArrive()
    {
        // Laid out a row at a time, a page is final once the next has begun; only its page count
        // waits for the last row, and the finished report equals the one laid out at once.
        const ReportTemplate report = smallPageReport();
        MemoryData data;
        data.pipelines.insert(QStringLiteral("Main"), titles(20));
        // Lays the report out in steps instead of all at once; document() holds the pages so far.
        ReportGenerator generator(report, data);
        QStringList seen; // each page's text when it was first finished
        bool pageBeforeLastRow = false;
        // Each step is given one row, and the loop ends once step reports nothing more to do.
        while (generator.step(1)) {
            const ReportDocument &document = generator.document();
            // Only pages finished since the last step are looked at; seen.size() is the count
            // already recorded.
            for (int page = int(seen.size()); page < generator.finishedPages(); ++page) {
                // A one-page document, so the text export renders that page alone.
                ReportDocument one{document.title, document.paperSize, {document.pages.at(page)}};
                seen << ReportAsText(one);
                QVERIFY2(seen.last().contains(
                             QStringLiteral("Page %1 of %2").arg(page + 1).arg(ReportPageCountPlaceholder())),
                         qPrintable(seen.last()));
                pageBeforeLastRow = true;
            }
        }
        QVERIFY(pageBeforeLastRow);
        QVERIFY(generator.finished());
        // Twenty rows at six a page make pages of 6, 6, 6 and 2, four in all.
        QCOMPARE(generator.finishedPages(), 4);
        const QStringList whole = pagesOf(generator.takeDocument());
        // The finished document must equal a report generated in one call.
        QCOMPARE(whole, pagesOf(GenerateReport(report, data)));
        for (int page = 0; page < seen.size(); ++page) {
            QString expected = seen.at(page);
            // With the placeholder replaced by the final count, each early page equals its
            // finished form.
            expected.replace(ReportPageCountPlaceholder(), QStringLiteral("4"));
            QCOMPARE(whole.at(page).trimmed(), expected.trimmed());
        }
    }

    void collectionRowsStreamAsTheyAreRead()
    {
        // Past the first few hundred rows the genre and person lists switch from the rows' own
        // movies to one read of every movie; the streamed rows equal those read at once either way.
        for (int i = 0; i < 520; ++i)
            ViewsFixture::addMediumWithMovie(
                db(), 1000 + i, QStringLiteral("Stream %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Shelf S"));
        // Only Alpha gets a number, so every other row must have an empty IMDB_URL.
        FbQuery::execute(db(), QStringLiteral("update MOVIE set IMDBID = '133093' where MOVIE_ID = 11"));
        // The address pattern comes from a definition line; %s is replaced by the padded number.
        ApplyDefinitionLines({QStringLiteral("IMDB_STD_MOVIE_URL=https://www.imdb.com/title/%s/")});
        const QStringList fields{QStringLiteral("TITLE"), QStringLiteral("GENRES"), QStringLiteral("DIRECTOR"),
                                 QStringLiteral("IMDB_URL")};
        ReportQueries queries;
        CollectionReportData data(db(), queries);
        // read returns every row at once and serves as the reference for the stream.
        const ReportRows whole = data.read(QStringLiteral("Movies"), fields);
        const std::unique_ptr<ReportRowStream> stream = data.open(QStringLiteral("Movies"), fields);
        QCOMPARE(stream->columns(), whole.columns);
        QVector<QVector<QVariant>> streamed;
        // Each fetch adds up to 37 rows: 14 full batches hold 518, the 15th the last 6, and a
        // fetch returning 0 ends the loop.
        while (stream->fetch(streamed, 37) > 0) {
        }
        QCOMPARE(streamed.size(), 524);
        QCOMPARE(streamed, whole.rows);
        const int title = whole.column(QStringLiteral("TITLE"));
        const int genres = whole.column(QStringLiteral("GENRES"));
        const int url = whole.column(QStringLiteral("IMDB_URL"));
        for (const QVector<QVariant> &row : streamed) {
            // Every added movie must still get its genres after the switch the comment above
            // describes.
            if (row.at(title).toString().startsWith(QLatin1String("Stream")))
                QVERIFY2(!row.at(genres).toString().isEmpty(), qPrintable(row.at(title).toString()));
            // The title page from the definitions and the padded number; nothing without a number.
            QCOMPARE(row.at(url).toString(), row.at(title).toString() == QLatin1String("Alpha")
                                                 ? QStringLiteral("https://www.imdb.com/title/tt0133093/")
                                                 : QString());
        }
        // Clears the definition and rolls back the 520 movies and Alpha's number, none of which
        // were committed.
        ClearDefinitions();
        db().rollbackRetaining();
    }

    // Detail rows are read with each batch of master rows for the first pages, then all at once;
    // the pages are those of reading the detail pipeline whole before the first page.
    void detailRowsReadWithTheirMastersPrintAsWhole()
    {
        for (int i = 0; i < 520; ++i) {
            ViewsFixture::addMediumWithMovie(db(), 1000 + i, QStringLiteral("Cast %1").arg(i, 3, 10, QLatin1Char('0')),
                                             QStringLiteral("Shelf S"));
            // Cast rows for i = 0, 50, …, 500 (eleven movies) use person 201. The row for i = 519
            // uses person 202, so the last master row has a detail row far beyond the first
            // batches.
            if (i % 50 == 0 || i == 519)
                FbQuery::execute(db(), QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, "
                                                      "LEADROLE) values (%1, %2, 0, 1, 0)")
                                           .arg(1100 + i)
                                           .arg(i == 519 ? 202 : 201));
        }
        // The collection's data with the reading by link refused.
        class WholeDetails : public CollectionReportData
        {
        public:
            using CollectionReportData::CollectionReportData;
            // Returning no rows refuses the reading by link, so the engine has to read the detail
            // pipeline whole.
            std::optional<ReportRows> readLinked(const QString &, const QStringList &, const QVariantList &) override
            {
                return std::nullopt;
            }
        };
        const ReportTemplate report =
            LoadReportTemplate(QDir(ShippedReportsFolder()).filePath(QStringLiteral("Movies With Cast.rtm")));
        ReportQueries queries;
        queries.applyGroupOrder(report);
        // Both data sources share the same queries, so only the way detail rows are read differs.
        CollectionReportData byLink(db(), queries);
        WholeDetails whole(db(), queries);
        const QString text = ReportAsText(GenerateReport(report, byLink));
        QCOMPARE(text, ReportAsText(GenerateReport(report, whole)));
        // Person 201's name appears twice from the fixture (movies 11 and 12) and eleven times
        // from the rows added above.
        QCOMPARE(text.count(QStringLiteral("Cara Cast")), 2 + 11);
        // Person 202's name must come after the last movie's title, so the detail row at the very
        // end was found.
        QVERIFY(text.indexOf(QStringLiteral("Lee Lead"), text.indexOf(QStringLiteral("Cast 519"))) > 0);
        // Drops the 520 movies and their cast rows, none of which were committed.
        db().rollbackRetaining();
    }

    void groupsAndDetails()
    {
        ReportTemplate report = smallPageReport();
        // 400 mm tall, so everything fits on one page and the lines can be compared in order.
        report.paperSize = QSizeF(100, 400);
        // Inserted at 1, 3 and 4, the bands become: page header, group header, detail, sub-detail,
        // group footer, page footer.
        report.bands.insert(1, band(BandKind::GroupHeader, 6, {textItem(ItemKind::Field, QStringLiteral("GROUPNAME"))},
                                    QStringLiteral("GROUPNAME")));
        // Indented 10 mm; trimming the lines below removes the indent before comparing.
        ReportItem name = textItem(ItemKind::Field, QStringLiteral("NAME"), 10);
        report.bands.insert(3, band(BandKind::SubDetail, 5, {name}, QStringLiteral("Cast")));
        ReportItem footer = textItem(ItemKind::Text, QStringLiteral("END OF GROUP"));
        report.bands.insert(4, band(BandKind::GroupFooter, 5, {footer}, QStringLiteral("GROUPNAME")));
        MemoryData data;
        data.pipelines.insert(QStringLiteral("Main"), titles(6, QStringLiteral("G")));
        ReportRows cast;
        cast.columns = {QStringLiteral("ID"), QStringLiteral("NAME")};
        // Linked by ID: two rows for row 2, one for row 5 and none for the rest; rows of one ID
        // keep their order.
        cast.rows = {{2, QStringLiteral("Second A")}, {5, QStringLiteral("Fifth A")}, {2, QStringLiteral("Second B")}};
        data.pipelines.insert(QStringLiteral("Cast"), cast);
        // Cast rows are matched to Main rows on ID.
        data.links.insert(QStringLiteral("Cast"), QStringLiteral("ID"));

        QStringList lines = ReportAsText(GenerateReport(report, data)).split(QLatin1Char('\n'));
        for (QString &line : lines)
            line = line.trimmed();
        const QStringList expected = {
            QStringLiteral("HEADER"),   QStringLiteral("G0"),           QStringLiteral("Title 01"),
            QStringLiteral("Title 02"), QStringLiteral("Second A"),     QStringLiteral("Second B"),
            QStringLiteral("Title 03"), QStringLiteral("Title 04"),     QStringLiteral("END OF GROUP"),
            QStringLiteral("G1"),       QStringLiteral("Title 05"),     QStringLiteral("Fifth A"),
            QStringLiteral("Title 06"), QStringLiteral("END OF GROUP"), QStringLiteral("Page 1 of 1"),
        };
        // Blank lines are dropped, so only the order of printed values is compared.
        lines.removeAll(QString());
        QCOMPARE(lines, expected);

        // A detail pipeline the engine cannot link is refused, not printed as if it were one.
        data.links.clear();
        // Without a link field the sub-detail band cannot be matched to its master rows, and
        // generating throws.
        QVERIFY_THROWS_EXCEPTION(ReportError, GenerateReport(report, data));
    }

    void pdfThroughIndependentReader()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        MemoryData data;
        data.pipelines.insert(QStringLiteral("Main"), titles(13));
        ReportTemplate report = smallPageReport();
        report.title = QStringLiteral("Thirteen");
        const QString path = QDir(TestHome()).filePath(QStringLiteral("thirteen.pdf"));
        // Both PDF kinds must give the same three pages of text.
        for (const ReportExportFormat format : {ReportExportFormat::Pdf, ReportExportFormat::PdfA}) {
            QString error;
            QVERIFY2(ExportReport(GenerateReport(report, data), format, path, &error), qPrintable(error));
            const QStringList pages = pdfPages(path);
            // Thirteen rows at six a page: 6, 6 and 1.
            QCOMPARE(pages.size(), 3);
            int next = 1;
            for (int page = 0; page < 3; ++page) {
                QVERIFY(pages[page].contains(QStringLiteral("Page %1 of 3").arg(page + 1)));
                // The titles in order, each on the page it belongs to.
                qsizetype at = -1;
                // Six titles on each of the first two pages and one on the third; each must come
                // after the one before it on the same page.
                for (int i = 0; i < (page < 2 ? 6 : 1); ++i, ++next) {
                    const qsizetype found =
                        pages[page].indexOf(QStringLiteral("Title %1").arg(next, 2, 10, QLatin1Char('0')));
                    QVERIFY(found > at);
                    at = found;
                }
            }
        }
    }

    void exportsWriteWholeFilesOrNone()
    {
        MemoryData data;
        data.pipelines.insert(QStringLiteral("Main"), titles(8));
        const ReportDocument document = GenerateReport(smallPageReport(), data);
        const QString folder = QDir(TestHome()).filePath(QStringLiteral("exports"));
        QDir().mkpath(folder);
        struct Case
        {
            const char *name;
            const char *magic;
            int files;
        };
        // Each case gives a file name, the bytes every written file must start with, and how many
        // files the format writes for this two-page document: one per page for pictures, one in
        // all otherwise.
        for (const Case &c :
             {Case{"r.png", "\x89PNG", 2}, Case{"r.jpg", "\xFF\xD8\xFF", 2}, Case{"r.bmp", "BM", 2},
              Case{"r.gif", "GIF89a", 2}, Case{"r.svg", "<?xml", 2}, Case{"r.html", "<!DOCTYPE html>", 1},
              Case{"r.rtf", "{\\rtf1", 1}, Case{"r.txt", "", 1}}) {
            const QString path = QDir(folder).filePath(QLatin1String(c.name));
            // The format is chosen from the file's extension.
            const std::optional<ReportExportFormat> format = ReportExportFormatOf(path);
            QVERIFY(format);
            QString error;
            QVERIFY2(ExportReport(document, *format, path, &error), qPrintable(error));
            // The names actually written; the picture of page 2 adds -2 to the base name, as
            // r-2.png below shows.
            const QStringList files = ReportExportFiles(document, *format, path);
            QCOMPARE(files.size(), c.files);
            // The text case has an empty prefix, so only that its file can be read is checked.
            for (const QString &file : files) {
                QFile written(file);
                QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(file));
                QVERIFY2(written.readAll().startsWith(c.magic), qPrintable(file));
            }
        }
        // The pictures read back as the page drawn (the GIF through Qt's own reader).
        for (const char *name : {"r-2.png", "r.gif", "r-2.gif"}) {
            const QImage read(QDir(folder).filePath(QLatin1String(name)));
            // Every exported page picture must have the size RenderReportPage gives for the same
            // 150.
            QCOMPARE(read.size(), RenderReportPage(document, 1, 150).size());
        }
        const QImage gif(QDir(folder).filePath(QStringLiteral("r.gif")));
        const QImage drawn = RenderReportPage(document, 0, 150);
        // The top-left corner is page background, which must be white in the GIF.
        QCOMPARE(gif.pixelColor(1, 1), QColor(Qt::white));
        int mismatches = 0;
        // Every seventh pixel in both directions is compared only as dark or light, split at grey
        // level 128, so small colour changes in the GIF do not count; fewer than 20 disagreeing
        // samples pass.
        for (int y = 0; y < drawn.height(); y += 7)
            for (int x = 0; x < drawn.width(); x += 7)
                mismatches += (qGray(drawn.pixel(x, y)) < 128) == (qGray(gif.pixel(x, y)) < 128) ? 0 : 1;
        QVERIFY2(mismatches < 20, qPrintable(QString::number(mismatches)));
        // An unknown extension gives no format.
        QVERIFY(!ReportExportFormatOf(QStringLiteral("report.xyz")));

        // A folder that cannot be written: the message, and no file under the final name. A
        // "folder" that is a file fails for every user; a read-only folder only for those whose
        // rights the file system checks.
        const QString notAFolder = QDir(TestHome()).filePath(QStringLiteral("plain file"));
        // A plain file where the folder should be makes every write inside it fail.
        QVERIFY(QFile(notAFolder).open(QIODevice::WriteOnly));
        const QString locked = QDir(TestHome()).filePath(QStringLiteral("locked"));
        QDir().mkpath(locked);
        // The owner may read and enter the folder but not write to it.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QStringList folders{notAFolder};
        // A probe write shows whether the rights hold for this user. Where the probe succeeds, the
        // locked folder is left out of the loop, and the probe file stays in it.
        if (!QFile(QDir(locked).filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly))
            folders << locked;
        for (const QString &folder : folders) {
            for (const char *name : {"report.pdf", "page.png"}) {
                const QString target = QDir(folder).filePath(QLatin1String(name));
                QString error;
                // Chosen by extension: one PDF and one picture export for each folder.
                QVERIFY(!ExportReport(document, *ReportExportFormatOf(target), target, &error));
                QVERIFY2(error.contains(target), qPrintable(error));
                // Nothing is left under the target name.
                QVERIFY(!QFileInfo::exists(target));
            }
        }
        // Holds when the locked folder was tested and got no file, or when it was left out because
        // the probe was written there.
        QVERIFY(QDir(locked).entryList(QDir::Files | QDir::Hidden).isEmpty() || folders.size() == 1);
    }

    // A disk that fills up while the report is written: every format fails with the file named,
    // and nothing is left under the final name or beside it.
    void exportsOnAFullDiskFail_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"full.png", "full.jpg", "full.bmp", "full.gif", "full.svg", "full.html", "full.rtf",
                                 "full.txt", "full.pdf"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void exportsOnAFullDiskFail()
    {
        QFETCH(QString, name);
        MemoryData data;
        // Forty rows make seven pages, so the files come out well above the limit.
        data.pipelines.insert(QStringLiteral("Main"), titles(40));
        const ReportDocument document = GenerateReport(smallPageReport(), data);
        const QString folder = QDir(TestHome()).filePath(QStringLiteral("full-disk-") + name);
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        const ReportExportFormat format = *ReportExportFormatOf(path);
        QString error;
        // A first export without a limit proves the format works here and, by its size, that 512
        // bytes will cut it short.
        QVERIFY2(ExportReport(document, format, path, &error), qPrintable(error));
        constexpr qint64 kRoom = 512;
        QVERIFY2(QFileInfo(path).size() > kRoom, qPrintable(QString::number(QFileInfo(path).size())));
        // Every file of the first export is removed, so any file found later comes from the
        // limited run.
        for (const QString &file : ReportExportFiles(document, format, path))
            QVERIFY(QFile::remove(file));

        bool written = false;
        {
            // The limit holds only inside this block, for the second export.
            FileSizeLimit nearlyFull(kRoom);
            written = ExportReport(document, format, path, &error);
        }
        QVERIFY(!written);
        QVERIFY2(error.contains(path), qPrintable(error));
        // Hidden entries are listed too, so no temporary file is left beside the missing one.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // --- the collection's pipelines ---

    void everyShippedReportGenerates()
    {
        const QString folder = ShippedReportsFolder();
        for (const QString &file : QDir(folder).entryList({QStringLiteral("*.rtm")})) {
            const ReportTemplate report = LoadReportTemplate(QDir(folder).filePath(file));
            try {
                // Runs on the fixture with default queries; a ReportError becomes a failure naming
                // the file.
                const ReportDocument document = generate(report);
                QVERIFY2(!document.pages.isEmpty(), qPrintable(file));
                // Each shipped report prints its own title somewhere.
                QVERIFY2(ReportAsText(document).contains(report.title), qPrintable(file));
            } catch (const ReportError &e) {
                QFAIL(qPrintable(file + QStringLiteral(": ") + e.message));
            }
        }
    }

    void shippedReportsOnTheFixture_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("inOrder");
        QTest::addColumn<QStringList>("absent");
        // Lead roles first; a movie without cast still prints under a cast sub-report.
        QTest::newRow("movies with cast")
            << "Movies With Cast"
            << QStringList{"Alpha", "Lee Lead", "Cara Cast", "Beta", "Cara Cast", "Delta", "Gamma"} << QStringList{};
        QTest::newRow("media by location")
            << "Media By Location"
            << QStringList{"Location: Shelf A", "Location: Shelf B", "Beta", "Location: Shelf C", "Delta"}
            << QStringList{};
        // Only lent media, with their borrowers; the zero date prints as nothing.
        QTest::newRow("loan list") << "Loan List" << QStringList{"Beta", "Ann Lender", "Gamma", "Zero Borrower"}
                                   << QStringList{"Alpha", "Delta"};
        // A price of 9.5 prints as 9.50, and the release date 1899-12-30 leaves no year behind.
        QTest::newRow("wish list") << "Wish List" << QStringList{"Another Wish", "Wanted One", "9.50"}
                                   << QStringList{"1899", "1900"};
    }

    void shippedReportsOnTheFixture()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, inOrder);
        QFETCH(QStringList, absent);
        const QString text =
            ReportAsText(generate(LoadReportTemplate(QDir(ShippedReportsFolder()).filePath(report + ".rtm"))));
        qsizetype at = -1;
        for (const QString &expected : inOrder) {
            // Each expected text is searched for from just after the previous one. This checks the
            // order, and a repeated text such as the second cast line must occur again further on.
            const qsizetype found = text.indexOf(expected, at + 1);
            QVERIFY2(found > at, qPrintable(expected + QStringLiteral(" in\n") + text));
            at = found;
        }
        for (const QString &unexpected : absent)
            QVERIFY2(!text.contains(unexpected), qPrintable(unexpected));
    }

    void groupOrderReplacesTheDefaultOrder()
    {
        // qRepMedia orders by title; a template grouped by SEQNUMBER prints in SEQNUMBER order.
        FbQuery::execute(db(), QStringLiteral("update MEDIA set SEQNUMBER = 5 - SEQNUMBER"));
        ReportTemplate report;
        report.pipeline = QStringLiteral("Media");
        report.columns = 1;
        report.bands = {band(BandKind::GroupHeader, 5, {textItem(ItemKind::Field, QStringLiteral("SEQNUMBER"))},
                             QStringLiteral("SEQNUMBER")),
                        band(BandKind::Detail, 5, {textItem(ItemKind::Field, QStringLiteral("TITLE"), 20)})};
        ReportQueries queries;
        queries.applyGroupOrder(report);
        // applyGroupOrder replaces the pipeline's default order line with one on the group field.
        QCOMPARE(queries.orderLine(QStringLiteral("Media")), QStringLiteral("order by SEQNUMBER"));
        // simplified squeezes the text export's spacing, so only the values remain.
        QStringList lines = ReportAsText(generate(report)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.simplified();
        QCOMPARE(lines, (QStringList{"1", "Delta", "2", "Gamma", "3", "Beta", "4", "Alpha"}));
        // Restores the numbers, since the update was not committed.
        db().rollbackRetaining();

        // Grouping by a calculated field leaves the SQL order alone rather than break it.
        report.bands[0].field = QStringLiteral("MEDIATYPE_TEXT");
        // A group field the SQL cannot sort by gives no order line, so the query keeps its own.
        QVERIFY(GroupOrderLine(report).isEmpty());
    }

    void filterLimitAndWishListRules()
    {
        // Sixty movies titled Many 00 to Many 59.
        for (int i = 0; i < 60; ++i)
            ViewsFixture::addMediumWithMovie(db(), 100 + i, QStringLiteral("Many %1").arg(i, 2, 10, QLatin1Char('0')),
                                             QStringLiteral("Shelf M"));
        ReportQueries queries;
        // The select lines replace the pipeline's query text: first 50 caps the rows, and the
        // where clause picks the added movies.
        queries.setSelectLines(QStringLiteral("Movies"), {QStringLiteral("select first 50 * from MOVIE_EXTENDED_VIEW"),
                                                          QStringLiteral("where TITLE like 'Many%'")});
        // The order line is kept apart from the select lines, so a custom filter keeps the default
        // sort.
        QCOMPARE(queries.orderLine(QStringLiteral("Movies")), QStringLiteral("order by TITLESORT"));
        const ReportTemplate report = LoadReportTemplate(QDir(ShippedReportsFolder()).filePath("Movie List.rtm"));
        const QString text = ReportAsText(generate(report, queries));
        QCOMPARE(text.count(QLatin1String("Many ")), 50);
        // Sorted by TITLESORT before the cap, the first 50 rows are Many 00 to Many 49.
        QVERIFY(text.contains(QLatin1String("Many 49")) && !text.contains(QLatin1String("Many 50")));
        // Drops the sixty uncommitted movies.
        db().rollbackRetaining();

        QVERIFY(ReportDataCanBeFiltered(QStringLiteral("Movies")));
        QVERIFY(ReportDataCanBeFiltered(QStringLiteral("Media")));
        // The wish-list pipeline takes no filter.
        QVERIFY(!ReportDataCanBeFiltered(QStringLiteral("WantedItems")));
    }

    void pictureThatIsNoImage()
    {
        // Gamma's cover is text: its place stays empty, the report and its exports still work.
        ReportTemplate report = smallPageReport();
        report.pipeline = QStringLiteral("Media");
        ReportItem cover;
        cover.kind = ItemKind::Picture;
        cover.field = QStringLiteral("FRONTCOVER_BLOB");
        cover.rect = QRectF(50, 0, 20, 10);
        report.bands[1].items << cover;
        const ReportDocument document = generate(report);
        int pictures = 0;
        // Counts picture elements over every page.
        for (const ReportPage &page : document.pages)
            for (const PageElement &element : page.elements)
                pictures += element.kind == PageElement::Picture ? 1 : 0;
        QCOMPARE(pictures, 2); // Gamma's text blob and Delta's JPEG; the others have none
        // Drawing the page must not fail on the text blob.
        const QImage page = RenderReportPage(document, 0, 72);
        QVERIFY(!page.isNull());
        QString error;
        // The HTML export also accepts a document whose picture is unreadable.
        QVERIFY(ExportReport(document, ReportExportFormat::Html,
                             QDir(TestHome()).filePath(QStringLiteral("covers.html")), &error));
    }

    void fieldCaptionsAndNames()
    {
        // TITLE and BUYPRICE take their captions from the translation texts, and BUYPRICE's
        // caption differs between Media and WantedItems.
        QCOMPARE(ReportFieldCaption(QStringLiteral("Movies"), QStringLiteral("IMDBID")), QStringLiteral("IMDb ID"));
        QCOMPARE(ReportFieldCaption(QStringLiteral("MoviesSub"), QStringLiteral("TITLE")), GetText(21));
        QCOMPARE(ReportFieldCaption(QStringLiteral("Media"), QStringLiteral("BUYPRICE")), GetText(184));
        QCOMPARE(ReportFieldCaption(QStringLiteral("WantedItems"), QStringLiteral("BUYPRICE")), GetText(185));
        // A field without a caption shows its own name.
        QCOMPARE(ReportFieldCaption(QStringLiteral("MoviesCast"), QStringLiteral("MOVIE_ID")),
                 QStringLiteral("MOVIE_ID"));

        const QString folder = QDir(TestHome()).filePath(QStringLiteral("names"));
        QDir().mkpath(folder);
        for (const char *name : {"my best movies.rtm", "loans-by-friend.rtm", "notes.txt"})
            QFile(QDir(folder).filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
        // Only .rtm files count, and each name is shown with its words capitalised, also after
        // hyphens.
        QStringList names = ReportNamesIn(folder);
        names.sort();
        QCOMPARE(names, (QStringList{"Loans-By-Friend", "My Best Movies"}));
        // The capitalised name still finds its file where case counts.
        QCOMPARE(QFileInfo(ReportFileOfName(folder, QStringLiteral("My Best Movies"))).fileName(),
                 QStringLiteral("my best movies.rtm"));
        QVERIFY(ReportFileOfName(folder, QStringLiteral("Gone")).isEmpty());

        // The shipped reports come on the first start only.
        const QString reports = QDir(TestHome()).filePath(QStringLiteral("first start reports"));
        // The first call into an empty folder installs the shipped reports and returns how many it
        // installed.
        QVERIFY(InstallShippedReports(reports) >= 6);
        QFile::remove(ReportFileOfName(reports, QStringLiteral("Loan List")));
        // Once they are installed, a later call installs nothing, even after a shipped report was
        // deleted.
        QCOMPARE(InstallShippedReports(reports), 0);
    }

    void gridPrinting()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // 150 rows need more than one page; column 1 holds text that must never print.
        QStandardItemModel model(150, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("Hidden"), QStringLiteral("Year")});
        for (int row = 0; row < 150; ++row) {
            model.setItem(row, 0, new QStandardItem(QStringLiteral("Movie %1").arg(row, 3, 10, QLatin1Char('0'))));
            model.setItem(row, 1, new QStandardItem(QStringLiteral("secret")));
            model.setItem(row, 2, new QStandardItem(QString::number(1900 + row)));
        }
        const GridPrintSettings defaults;
        QCOMPARE(defaults.paperSize, LetterPaperSize());
        QCOMPARE(defaults.title, QStringLiteral("Movies Report"));
        const QString path = QDir(TestHome()).filePath(QStringLiteral("grid.pdf"));
        QPdfWriter writer(path);
        writer.setResolution(300);
        // Columns 2 then 0: Year first, Title second and Hidden left out; the return value is the
        // page count.
        const int pages = PrintGrid(writer, model, {2, 0}, defaults);
        QVERIFY(pages > 1);
        const QStringList text = pdfPages(path);
        // pdftotext must find as many pages as PrintGrid reported.
        QCOMPARE(text.size(), pages);
        QVERIFY(text.first().contains(QLatin1String("Movies Report")));
        for (const QString &page : text) {
            // The captions on every page, the hidden column nowhere, the year before the title.
            QVERIFY(page.contains(QLatin1String("Year")) && page.contains(QLatin1String("Title")));
            QVERIFY(!page.contains(QLatin1String("secret")));
        }
        // On the first row the year 1900 comes before Movie 000, in the column order given.
        QVERIFY(text.first().indexOf(QLatin1String("1900")) < text.first().indexOf(QLatin1String("Movie 000")));
        // The last row lands on the last page.
        QVERIFY(text.last().contains(QLatin1String("Movie 149")));

        GridPrintSettings stored = defaults;
        stored.paperSize = A4PaperSize();
        // The settings written with the paper size changed from Letter to A4 must read back with
        // A4.
        WriteGridPrintSettings(stored);
        QCOMPARE(ReadGridPrintSettings().paperSize, A4PaperSize());
    }

    void printPreviewSettings_data()
    {
        QTest::addColumn<QString>("zoomMode");
        QTest::addColumn<QString>("zoomFactor");
        QTest::addColumn<QString>("viewMode");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("view");
        // The section is deleted and nothing is written, so every value comes from the defaults.
        QTest::newRow("nothing stored") << ""
                                        << ""
                                        << "" << int(PrintPreviewSettings::PageWidth) << 1.0
                                        << int(PrintPreviewSettings::SinglePage);
        QTest::newRow("a zoom of 150 %, facing pages")
            << "0"
            << "1.5"
            << "1" << int(PrintPreviewSettings::ZoomFactor) << 1.5 << int(PrintPreviewSettings::FacingPages);
        // Values no preview has: the defaults rather than a page too small to see.
        QTest::newRow("out of range") << "7"
                                      << "0"
                                      << "-1" << int(PrintPreviewSettings::PageWidth) << 1.0
                                      << int(PrintPreviewSettings::SinglePage);
        // Text that is no number is handled like a value out of range.
        QTest::newRow("not numbers") << "x"
                                     << "big"
                                     << "all" << int(PrintPreviewSettings::PageWidth) << 1.0
                                     << int(PrintPreviewSettings::SinglePage);
    }

    void printPreviewSettings()
    {
        QFETCH(QString, zoomMode);
        QFETCH(QString, zoomFactor);
        QFETCH(QString, viewMode);
        QFETCH(int, zoom);
        QFETCH(double, factor);
        QFETCH(int, view);
        const QString section = QStringLiteral("PrintPreviewSettings");
        // Each row starts from an empty section, so no earlier row's values are read.
        DeleteSettingSection(section);
        // An empty zoomMode means the row stores nothing at all.
        if (!zoomMode.isEmpty()) {
            WriteSettingString(QStringLiteral("ZoomMode"), section, zoomMode);
            WriteSettingString(QStringLiteral("ZoomFactor"), section, zoomFactor);
            WriteSettingString(QStringLiteral("ViewMode"), section, viewMode);
        }
        const PrintPreviewSettings read = ReadPrintPreviewSettings();
        QCOMPARE(read.zoom, zoom);
        QCOMPARE(read.zoomFactor, factor);
        QCOMPARE(read.view, view);
        // What is written reads back the same.
        WritePrintPreviewSettings(read);
        const PrintPreviewSettings again = ReadPrintPreviewSettings();
        QCOMPARE(again.zoom, read.zoom);
        QCOMPARE(again.zoomFactor, read.zoomFactor);
        QCOMPARE(again.view, read.view);
    }

    void cliReport()
    {
        const QString database = dm->MainConnection.databaseName();
        // The test's connection is closed for the command-line runs and opened again at the end.
        dm->MainConnection.disconnect();
        const QString out = QDir(TestHome()).filePath(QStringLiteral("cli.txt"));
        // The arguments are the command, the database file, the template path and the output file;
        // the .txt ending picks the text export.
        const CliRun run = RunCli({QStringLiteral("report"), database,
                                   QDir(ShippedReportsFolder()).filePath(QStringLiteral("Movie List.rtm")), out});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The Movies pipeline sorts by TITLESORT, so Alpha comes before Gamma.
        QVERIFY(text.indexOf(QLatin1String("Alpha")) < text.indexOf(QLatin1String("Gamma")));

        const CliRun wrongFormat =
            RunCli({QStringLiteral("report"), database, QStringLiteral("x.rtm"), QStringLiteral("out.doc")});
        // An output type the command line cannot write exits with 2 rather than the 1 of a missing
        // report, although x.rtm does not exist either.
        QCOMPARE(wrongFormat.exitCode, 2);
        const CliRun missing = RunCli({QStringLiteral("report"), database, QStringLiteral("no such report"), out});
        // A name that is neither a file nor a report exits with 1 and says so on standard error.
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains(QLatin1String("there is no report \"no such report\"")), qPrintable(missing.err));
        QString error;
        // Reconnects so that closeCollection in cleanupTestCase finds the collection connected.
        QVERIFY(dm->ConnectMainDatabase(&error));
    }
};

RN_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"

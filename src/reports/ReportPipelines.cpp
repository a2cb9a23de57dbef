/*
 * Describes each data pipeline a report can bind to: its SQL lines, its master pipeline, its
 * fields, its calculated fields and the text numbers of its captions. The definitions are built
 * once into a static list, and lookups return pointers into it. Binding checks, field captions and
 * group ordering all consult that list by pipeline name. ReportQueries keeps a per-pipeline copy
 * of the SQL lines that callers may change. It relies on each definition's last SQL line being its
 * order clause, and reset restores the defaults.
 */
#include "reports/ReportPipelines.h"

#include "core/GlobalFunctions.h"
#include "reports/ReportTemplate.h"

namespace {

// Splits on blanks and drops empty parts, so the joined literals below may meet with doubled or
// trailing blanks.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Maps each field to a text number for GetText; a later duplicate key replaces an earlier one.
QHash<QString, int> captionTable(std::initializer_list<std::pair<const char *, int>> entries)
{
    QHash<QString, int> table;
    for (const auto &[field, text] : entries)
        table.insert(QLatin1String(field), text);
    return table;
}

QList<ReportPipelineDefinition> makeDefinitions()
{
    // Shared by both movie pipelines. Fields of movieFields without an entry here, such as
    // MOVIE_ID, show under their field name; IMDBID is handled apart in ReportFieldCaption.
    const QHash<QString, int> movieCaptions = captionTable({
        {"LENDALERT", 1491},
        {"TITLE", 21},
        {"STUDIO", 50},
        {"MOVIETIME", 170},
        {"OFFICIALSITE", 178},
        {"PLOT", 191},
        {"COMMENTS", 162},
        {"TAGLINE", 53},
        {"USERRATING", 186},
        {"ORIGTITLE", 54},
        {"BUDGET", 173},
        {"SEQNUMBER", 169},
        {"ICON_BLOB", 1275},
        {"COUNTRY_TEXT", 177},
        {"DIRECTOR", 215},
        {"PRODUCER", 116},
        {"WRITER", 217},
        {"THEATERDATE_TEXT", 175},
        {"RELEASEDATE_TEXT", 174},
        {"GENRES", 180},
        {"SERIESNAME", 383},
        {"SEASON", 382},
        {"RELEASEYEAR", 395},
        {"THEATERYEAR", 396},
        {"LASTWATCHEDDATE_TEXT", 400},
        {"LENDDATE_TEXT", 218},
        {"LENDTO", 159},
        {"FRONTCOVER_BLOB", 214},
        {"MOVIETIME_HOURS", 444},
        {"CERTIFICATION_TEXT", 176},
        {"LOCATION", 51},
        {"MEDIATYPE_TEXT", 35},
        {"PRODUCTIONYEAR", 1403},
        {"PLOTOUTLINE", 1414},
        {"IMDBRATING", 1490},
        {"WATCHED", 1488},
        {"FILE_CODECNAME", 1607},
        {"FILE_FORMAT", 1608},
        {"FILE_VIDEOSIZE", 1609},
        {"FILE_BITRATE", 1610},
        {"FILE_FRAMERATE", 1611},
        {"FILE_STANDARD", 1612},
        {"FILE_RESOLUTION", 1613},
        {"DATE_ADDED", 1648},
        {"ORIGINAL_LANGUAGE_TEXT", 1647},
        {"TRIVIA", 1654},
    });
    const QStringList movieFields =
        words("LENDALERT TITLE STUDIO MOVIETIME OFFICIALSITE PLOT COMMENTS TAGLINE USERRATING IMDBID ORIGTITLE BUDGET "
              "SEQNUMBER ICON_BLOB COUNTRY_TEXT DIRECTOR PRODUCER WRITER THEATERDATE THEATERDATE_TEXT RELEASEDATE "
              "RELEASEDATE_TEXT GENRES SERIESNAME SEASON RELEASEYEAR THEATERYEAR LASTWATCHEDDATE LASTWATCHEDDATE_TEXT "
              "LEND_ID LENDDATE_TEXT LENDDATE LENDTO FRONTCOVER_BLOB MOVIETIME_HOURS CERTIFICATION_TEXT LOCATION "
              "CERTIFICATION_ID MOVIE_ID MEDIA_ID MEDIATYPE_ID MEDIATYPE_TEXT PRODUCTIONYEAR PLOTOUTLINE IMDBRATING "
              "WATCHED FILE_CODECNAME FILE_FORMAT FILE_VIDEOSIZE FILE_BITRATE FILE_FRAMERATE FILE_STANDARD "
              "FILE_RESOLUTION DATE_ADDED ORIGINAL_LANGUAGE_TEXT IMDB_URL TRIVIA");
    // Fields the reports compute rather than read as columns; GroupOrderLine leaves them out of
    // the order clause.
    const QStringList movieCalculated =
        words("LENDALERT DIRECTOR PRODUCER WRITER GENRES THEATERDATE_TEXT RELEASEDATE_TEXT RELEASEYEAR THEATERYEAR "
              "LASTWATCHEDDATE_TEXT LENDDATE_TEXT LENDTO MOVIETIME_HOURS IMDB_URL");
    // The two movie pipelines read the same view and differ only in their order line and their
    // master.
    const QStringList movieSelect{QStringLiteral("select * from MOVIE_EXTENDED_VIEW")};

    QList<ReportPipelineDefinition> list;
    // Each definition's last SQL line is its order clause, which ReportQueries::orderLine and
    // setOrderLine read and replace.
    list.append({QStringLiteral("Media"),
                 {QStringLiteral("select * from MEDIA"), QStringLiteral("order by TITLESORT")},
                 QString(),
                 QString(),
                 words("TITLE MEDIATIME MEDIATIME_TEXT MEDIATIME_HOURS LENDDATE LENDDATE_TEXT EDITION SEQNUMBER "
                       "REGIONCODE UPC LOCATION BUYDATE BUYDATE_TEXT STATUS BUYPRICE NOOFDISCS DECK SLOT "
                       "FRONTCOVER_BLOB BACKCOVER_BLOB MEDIATYPE_ID MEDIATYPE_TEXT LENDTO MEDIA_ID LEND_ID"),
                 words("MEDIATIME_TEXT MEDIATIME_HOURS LENDDATE_TEXT BUYDATE_TEXT MEDIATYPE_TEXT LENDTO"),
                 captionTable({{"TITLE", 21},
                               {"MEDIATIME_TEXT", 170},
                               {"MEDIATIME_HOURS", 444},
                               {"LENDDATE_TEXT", 218},
                               {"EDITION", 49},
                               {"SEQNUMBER", 169},
                               {"REGIONCODE", 172},
                               {"UPC", 171},
                               {"LOCATION", 51},
                               {"BUYDATE_TEXT", 185},
                               {"STATUS", 52},
                               {"BUYPRICE", 184},
                               {"NOOFDISCS", 340},
                               {"DECK", 448},
                               {"SLOT", 449},
                               {"FRONTCOVER_BLOB", 214},
                               {"BACKCOVER_BLOB", 435},
                               {"MEDIATYPE_TEXT", 35},
                               {"LENDTO", 159}})});
    // Ordered by MEDIA_ID so its rows follow the Media master, to which it is tied through
    // MEDIA_ID.
    list.append({QStringLiteral("MoviesSub"), movieSelect + QStringList{QStringLiteral("order by MEDIA_ID")},
                 QStringLiteral("Media"), QStringLiteral("MEDIA_ID"), movieFields, movieCalculated, movieCaptions});
    list.append({QStringLiteral("Movies"), movieSelect + QStringList{QStringLiteral("order by TITLESORT")}, QString(),
                 QString(), movieFields, movieCalculated, movieCaptions});
    list.append({QStringLiteral("WantedItems"),
                 {QStringLiteral("select * from WANTLIST"), QStringLiteral("order by TITLE")},
                 QString(),
                 QString(),
                 words("PRIORITY TITLE RELEASEDATE RELEASEDATE_TEXT WHEREHEARD COMMENT BUYPRICE"),
                 words("RELEASEDATE_TEXT"),
                 captionTable({{"PRIORITY", 323},
                               {"TITLE", 21},
                               {"RELEASEDATE_TEXT", 174},
                               {"WHEREHEARD", 322},
                               {"COMMENT", 162},
                               {"BUYPRICE", 185}})});
    // Reads only CASTCREW rows with ROLE_ID 0, ordered by movie and, within a movie, by LEADROLE
    // descending and then list position. It is tied to Movies through MOVIE_ID and has no
    // calculated fields.
    list.append({QStringLiteral("MoviesCast"),
                 {QStringLiteral("select PERSON.NAME as NAME, CASTCREW.MOVIE_ID, CASTCREW.LISTINDEX from CASTCREW, "
                                 "PERSON where CASTCREW.ROLE_ID = 0 and PERSON.PERSON_ID = CASTCREW.PERSON_ID"),
                  QStringLiteral("order by CASTCREW.MOVIE_ID, CASTCREW.LEADROLE desc, CASTCREW.LISTINDEX")},
                 QStringLiteral("Movies"),
                 QStringLiteral("MOVIE_ID"),
                 words("MOVIE_ID NAME"),
                 {},
                 captionTable({{"NAME", 117}})});
    return list;
}

} // namespace

const QList<ReportPipelineDefinition> &ReportPipelineDefinitions()
{
    // Built on first use and never changed afterwards, so pointers from FindReportPipeline stay
    // valid for the rest of the program.
    static const QList<ReportPipelineDefinition> definitions = makeDefinitions();
    return definitions;
}

// A linear search by exact, case-sensitive name; null when no pipeline has that name.
const ReportPipelineDefinition *FindReportPipeline(const QString &name)
{
    for (const ReportPipelineDefinition &definition : ReportPipelineDefinitions())
        if (definition.name == name)
            return &definition;
    return nullptr;
}

// Falls back to the field name when the pipeline is unknown or the field has no caption.
// QHash::value gives 0 for a missing field, and only positive numbers are passed to GetText.
QString ReportFieldCaption(const QString &pipeline, const QString &field)
{
    const ReportPipelineDefinition *definition = FindReportPipeline(pipeline);
    if (!definition)
        return field;
    if (field == QLatin1String("IMDBID") && definition->fields.contains(field))
        return QStringLiteral("IMDb ID");
    const int text = definition->captions.value(field);
    return text > 0 ? GetText(text) : field;
}

// Collects each distinct problem once and joins them with newlines; an empty string means no
// problem was found.
QString ReportBindingProblem(const ReportTemplate &report)
{
    QStringList problems;
    auto note = [&](const QString &problem) {
        if (!problems.contains(problem))
            problems << problem;
    };
    for (const auto &[pipeline, field] : report.usedFields()) {
        const ReportPipelineDefinition *definition = FindReportPipeline(pipeline);
        if (!definition)
            note(QStringLiteral("The report uses the data pipeline \"%1\", which does not exist.").arg(pipeline));
        else if (!definition->fields.contains(field))
            note(QStringLiteral("The report uses the field \"%1\", which the data pipeline \"%2\" does not have.")
                     .arg(field, pipeline));
    }
    if (!FindReportPipeline(report.pipeline))
        note(QStringLiteral("The report uses the data pipeline \"%1\", which does not exist.").arg(report.pipeline));
    // A sub-detail band's pipeline must name the report's pipeline as its master. The one
    // exception lets a detail of Movies, such as MoviesCast, hang under MoviesSub, which reads the
    // same view. A band whose pipeline is unknown gets no note from this loop.
    for (const ReportBand &band : report.bands) {
        if (band.kind != BandKind::SubDetail)
            continue;
        const ReportPipelineDefinition *detail = FindReportPipeline(band.pipeline);
        if (detail && detail->master != report.pipeline &&
            !(detail->master == QLatin1String("Movies") && report.pipeline == QLatin1String("MoviesSub")))
            note(
                QStringLiteral("The data pipeline \"%1\" is no detail of \"%2\".").arg(band.pipeline, report.pipeline));
    }
    return problems.join(QLatin1Char('\n'));
}

// Only these three pipelines take a changed order line through applyGroupOrder.
bool ReportDataCanBeFiltered(const QString &pipeline)
{
    return pipeline == QLatin1String("Media") || pipeline == QLatin1String("Movies") ||
           pipeline == QLatin1String("MoviesSub");
}

ReportQueries::ReportQueries()
{
    reset();
}

// An unknown pipeline gives an empty list.
QStringList ReportQueries::lines(const QString &pipeline) const
{
    return m_lines.value(pipeline);
}

QString ReportQueries::sql(const QString &pipeline) const
{
    return lines(pipeline).join(QLatin1Char('\n'));
}

// The last line is the order clause; the result is empty for an unknown pipeline or one without
// lines.
QString ReportQueries::orderLine(const QString &pipeline) const
{
    const QStringList &all = m_lines[pipeline];
    return all.isEmpty() ? QString() : all.last();
}

// Replaces only the order line. An unknown or empty pipeline is left alone, so no new entry is
// ever created here.
void ReportQueries::setOrderLine(const QString &pipeline, const QString &orderLine)
{
    auto found = m_lines.find(pipeline);
    if (found == m_lines.end() || found->isEmpty())
        return;
    found->last() = orderLine;
}

// Replaces every line but the order line: giving Media the lines {"select * from MEDIA where X"}
// yields that select followed by "order by TITLESORT".
void ReportQueries::setSelectLines(const QString &pipeline, const QStringList &lines)
{
    auto found = m_lines.find(pipeline);
    if (found == m_lines.end() || found->isEmpty())
        return;
    *found = lines + QStringList{found->last()};
}

// Drops all changes by copying each definition's lines again.
void ReportQueries::reset()
{
    m_lines.clear();
    for (const ReportPipelineDefinition &definition : ReportPipelineDefinitions())
        m_lines.insert(definition.name, definition.sqlLines);
}

// A Movies report grouped by TITLE gets "order by TITLE" in place of "order by TITLESORT"; a
// WantedItems report keeps its order because that pipeline cannot be filtered.
void ReportQueries::applyGroupOrder(const ReportTemplate &report)
{
    const QString order = GroupOrderLine(report);
    if (!order.isEmpty() && ReportDataCanBeFiltered(report.pipeline))
        setOrderLine(report.pipeline, order);
}

// Fields keep the order of groupFields, and with an unknown pipeline none is dropped. A Movies
// report grouped by DIRECTOR and then TITLE gives "order by TITLE", because DIRECTOR is
// calculated. When every field is dropped, the line is empty and applyGroupOrder leaves the order
// alone.
QString GroupOrderLine(const ReportTemplate &report)
{
    // A calculated field is no column the engine could order by.
    const ReportPipelineDefinition *definition = FindReportPipeline(report.pipeline);
    QStringList fields;
    for (const QString &field : report.groupFields())
        if (!definition || !definition->calculated.contains(field))
            fields << field;
    return fields.isEmpty() ? QString() : QStringLiteral("order by ") + fields.join(QStringLiteral(", "));
}

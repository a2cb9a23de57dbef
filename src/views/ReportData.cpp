#include "views/ReportData.h"

#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "reports/ReportError.h"
#include "views/AdvancedFind.h"
#include "views/BrowseSql.h"
#include "views/CalculatedFields.h"
#include "views/ViewFields.h"
#include "views/ViewKind.h"

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int KeyListLength = 200;

// The stored columns each calculated field is worked out from.
QStringList sourcesOf(const QString &field)
{
    static const QHash<QString, QStringList> sources = {
        {QStringLiteral("MEDIATIME_TEXT"), {QStringLiteral("MEDIATIME")}},
        {QStringLiteral("MEDIATIME_HOURS"), {QStringLiteral("MEDIATIME")}},
        {QStringLiteral("MOVIETIME_HOURS"), {QStringLiteral("MOVIETIME")}},
        {QStringLiteral("LENDDATE_TEXT"), {QStringLiteral("LEND_ID"), QStringLiteral("LENDDATE")}},
        {QStringLiteral("LENDTO"), {QStringLiteral("LEND_ID"), QStringLiteral("LENDDATE")}},
        {QStringLiteral("LENDALERT"), {QStringLiteral("LEND_ID"), QStringLiteral("LENDDATE")}},
        {QStringLiteral("BUYDATE_TEXT"), {QStringLiteral("BUYDATE")}},
        {QStringLiteral("MEDIATYPE_TEXT"), {QStringLiteral("MEDIATYPE_ID")}},
        {QStringLiteral("THEATERDATE_TEXT"), {QStringLiteral("THEATERDATE")}},
        {QStringLiteral("THEATERYEAR"), {QStringLiteral("THEATERDATE")}},
        {QStringLiteral("RELEASEDATE_TEXT"), {QStringLiteral("RELEASEDATE")}},
        {QStringLiteral("RELEASEYEAR"), {QStringLiteral("RELEASEDATE")}},
        {QStringLiteral("LASTWATCHEDDATE_TEXT"), {QStringLiteral("LASTWATCHEDDATE")}},
        {QStringLiteral("IMDB_URL"), {QStringLiteral("IMDBID")}},
        {QStringLiteral("DIRECTOR"), {QStringLiteral("MOVIE_ID")}},
        {QStringLiteral("PRODUCER"), {QStringLiteral("MOVIE_ID")}},
        {QStringLiteral("WRITER"), {QStringLiteral("MOVIE_ID")}},
        {QStringLiteral("GENRES"), {QStringLiteral("MOVIE_ID")}},
    };
    return sources.value(field);
}

// The first line with its "*" replaced by the columns.
QStringList withColumns(QStringList lines, const QStringList &columns)
{
    if (columns.isEmpty() || lines.isEmpty())
        return lines;
    static const QRegularExpression star(QStringLiteral("^(\\s*select\\s+(first\\s+\\d+\\s+)?)\\*(\\s+from\\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    lines.first().replace(star, QStringLiteral("\\1") + columns.join(QStringLiteral(", ")) + QStringLiteral("\\3"));
    return lines;
}

class Calculator
{
public:
    Calculator(FbConnection &connection, const ReportRows &rows)
        : m_connection(connection)
        , m_rows(rows)
    {}

    QVariant value(const QVector<QVariant> &row, const QString &field)
    {
        if (ListFields().contains(field))
            return m_lists[field].value(keyOf(row.value(m_rows.column(QStringLiteral("MOVIE_ID")))));
        const QVariant value = CalculatedFieldValue(
            field, [&](const char *column) { return row.value(m_rows.column(QLatin1String(column))); },
            [this](int lendId) { return lendPartner(lendId); },
            [this](const QVariant &mediaTypeId) { return mediaTypeName(mediaTypeId); });
        // A field without a rule (IMDB_URL) prints empty.
        return value.isNull() ? QVariant(QString()) : value;
    }

    // The person-list and genre fields of every movie: the movies' keys in one statement for a
    // short report; for a long one every movie's names in one statement, which the engine reads far
    // faster than many long key lists.
    void readLists(const QStringList &fields)
    {
        const int movieColumn = m_rows.column(QStringLiteral("MOVIE_ID"));
        if (movieColumn < 0)
            return;
        QStringList ids;
        for (const QVector<QVariant> &row : m_rows.rows)
            if (!row.value(movieColumn).isNull())
                ids << SqlKey(row.value(movieColumn).toDouble());
        if (ids.isEmpty())
            return;
        const QString movies =
            ids.size() <= KeyListLength ? ids.join(QLatin1Char(',')) : QStringLiteral("select MOVIE_ID from MOVIE");
        for (const QString &field : fields) {
            if (!ListFields().contains(field))
                continue;
            QHash<QString, QStringList> names;
            FbQuery query(m_connection);
            query.setSql(ListFieldSql(field, movies));
            query.open();
            while (query.next()) {
                const QString name = query.value(1).toString();
                if (!name.isEmpty())
                    names[keyOf(query.value(0))] << name;
            }
            QHash<QString, QString> &texts = m_lists[field];
            for (auto it = names.cbegin(); it != names.cend(); ++it)
                texts.insert(it.key(), it.value().join(QStringLiteral(", ")).left(ListFieldLength));
        }
    }

private:
    static QString keyOf(const QVariant &value) { return QString::number(value.toDouble(), 'f', 0); }

    QString lendPartner(int lendId)
    {
        const auto found = m_partners.constFind(lendId);
        if (found != m_partners.constEnd())
            return found.value();
        QString text;
        FbQuery query(m_connection);
        query.setSql(QStringLiteral("select NAME, PHONE from LENDLIST where LEND_ID = :ID"));
        query.setParam(QStringLiteral("ID"), lendId);
        query.open();
        if (query.next())
            text = LendPartnerText(query.value(0).toString(), query.value(1).toString());
        m_partners.insert(lendId, text);
        return text;
    }

    QString mediaTypeName(const QVariant &mediaTypeId)
    {
        if (mediaTypeId.isNull())
            return QString();
        const int id = mediaTypeId.toInt();
        const auto found = m_mediaTypes.constFind(id);
        if (found != m_mediaTypes.constEnd())
            return found.value();
        const QString name = LookupValue(m_connection, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"),
                                         QStringLiteral("NAME"), QString::number(id));
        m_mediaTypes.insert(id, name);
        return name;
    }

    FbConnection &m_connection;
    const ReportRows &m_rows;
    QHash<int, QString> m_partners;
    QHash<int, QString> m_mediaTypes;
    QHash<QString, QHash<QString, QString>> m_lists;
};

} // namespace

QStringList ReportStoredColumns(const ReportPipelineDefinition &pipeline, const QStringList &fields)
{
    if (fields.isEmpty() || pipeline.name == QLatin1String("MoviesCast"))
        return {};
    QStringList columns;
    auto add = [&](const QString &column) {
        if (!columns.contains(column))
            columns << column;
    };
    for (const QString &field : fields) {
        if (pipeline.calculated.contains(field)) {
            for (const QString &source : sourcesOf(field))
                add(source);
        } else {
            add(field);
        }
    }
    if (columns.isEmpty())
        add(pipeline.fields.first());
    return columns;
}

CollectionReportData::CollectionReportData(FbConnection &connection, const ReportQueries &queries)
    : m_connection(connection)
    , m_queries(queries)
{}

ReportRows CollectionReportData::read(const QString &pipeline, const QStringList &fields)
{
    const ReportPipelineDefinition *definition = FindReportPipeline(pipeline);
    if (!definition)
        throw ReportError{
            QStringLiteral("The report uses the data pipeline \"%1\", which does not exist.").arg(pipeline)};
    for (const QString &field : fields)
        if (!definition->fields.contains(field))
            throw ReportError{QStringLiteral("The report uses the field \"%1\", which the data pipeline \"%2\" does "
                                             "not have.")
                                  .arg(field, pipeline)};
    const QStringList wanted = fields.isEmpty() ? definition->fields : fields;
    ReportRows rows;
    try {
        FbQuery query(m_connection);
        query.setSql(
            withColumns(m_queries.lines(pipeline), ReportStoredColumns(*definition, fields)).join(QLatin1Char('\n')));
        query.open();
        rows.columns = query.columnNames();
        while (query.next()) {
            QVector<QVariant> row;
            row.reserve(rows.columns.size() + wanted.size());
            for (int i = 0; i < rows.columns.size(); ++i)
                row << query.value(i);
            rows.rows.append(std::move(row));
        }
        query.close();
        QStringList calculated;
        for (const QString &field : wanted)
            if (definition->calculated.contains(field) && rows.column(field) < 0)
                calculated << field;
        Calculator calculator(m_connection, rows);
        calculator.readLists(calculated);
        for (QVector<QVariant> &row : rows.rows)
            for (const QString &field : std::as_const(calculated))
                row << calculator.value(row, field);
        rows.columns << calculated;
    } catch (const FbError &e) {
        throw ReportError{QStringLiteral("The data of the report cannot be read.\n%1").arg(e.message())};
    }
    return rows;
}

QString CollectionReportData::linkField(const QString &pipeline)
{
    const ReportPipelineDefinition *definition = FindReportPipeline(pipeline);
    return definition ? definition->linkField : QString();
}

ViewKind ReportViewKind(const QString &pipeline)
{
    return pipeline == QLatin1String("Media") ? ViewKind::Media : ViewKind::Movies;
}

bool ApplyReportFilter(ReportQueries &queries, const QString &pipeline, const FilterRowSet &set, QString *refusal)
{
    BrowseSqlLines current;
    current.setLines(queries.lines(pipeline));
    const std::optional<QStringList> lines = AdvancedFindSql(ReportViewKind(pipeline), set, current, refusal);
    if (!lines || lines->isEmpty())
        return false;
    queries.setSelectLines(pipeline, lines->mid(0, lines->size() - 1));
    return true;
}

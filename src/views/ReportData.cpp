#include "views/ReportData.h"

#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"
#include "reports/ReportError.h"
#include "views/AdvancedFind.h"
#include "views/BrowseSql.h"
#include "views/CalculatedFields.h"
#include "views/ViewFields.h"
#include "views/ViewKind.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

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

// Up to this many rows the person-list and genre fields are read for the rows' own movies; after
// that, once for every movie in one statement, which the engine reads far faster than many key lists.
constexpr int RowsBeforeWholeLists = 500;

class Calculator
{
public:
    Calculator(FbConnection &connection, const QStringList &columns)
        : m_connection(connection)
        , m_columns(columns)
        , m_imdbAddress(Definition(DefKey::IMDB_STD_MOVIE_URL))
    {}

    QVariant value(const QVector<QVariant> &row, const QString &field)
    {
        if (ListFields().contains(field))
            return m_lists[field].value(keyOf(row.value(column("MOVIE_ID"))));
        if (field == QLatin1String("IMDB_URL"))
            return ImdbPageAddress(m_imdbAddress, QStringLiteral("tt"), row.value(column("IMDBID")));
        const QVariant value = CalculatedFieldValue(
            field, [&](const char *name) { return row.value(column(name)); },
            [this](int lendId) { return lendPartner(lendId); },
            [this](const QVariant &mediaTypeId) { return mediaTypeName(mediaTypeId); });
        return value.isNull() ? QVariant(QString()) : value;
    }

    // The person-list and genre fields of the movies of `rows`, which come after `readBefore` rows
    // of the same report.
    void readLists(const QStringList &fields, const QVector<QVector<QVariant>> &rows, int readBefore)
    {
        const int movieColumn = column("MOVIE_ID");
        if (movieColumn < 0 || m_wholeLists)
            return;
        QStringList ids;
        for (const QVector<QVariant> &row : rows)
            if (!row.value(movieColumn).isNull())
                ids << SqlKey(row.value(movieColumn).toDouble());
        if (ids.isEmpty())
            return;
        m_wholeLists = readBefore + rows.size() > RowsBeforeWholeLists;
        const QString movies = m_wholeLists ? QStringLiteral("select MOVIE_ID from MOVIE") : ids.join(QLatin1Char(','));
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

    int column(const char *name) const { return int(m_columns.indexOf(QLatin1String(name))); }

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
    const QStringList m_columns; // the stored columns, as the query returns them
    const QString m_imdbAddress;
    QHash<int, QString> m_partners;
    QHash<int, QString> m_mediaTypes;
    QHash<QString, QHash<QString, QString>> m_lists;
    bool m_wholeLists = false;
};

ReportError readError(const FbError &e)
{
    return ReportError{QStringLiteral("The data of the report cannot be read.\n%1").arg(e.message())};
}

// A pipeline's query, read a batch at a time while the report is laid out; the calculated fields
// are worked out per batch.
class CollectionRowStream : public ReportRowStream
{
public:
    CollectionRowStream(FbConnection &connection, const QString &sql, const ReportPipelineDefinition &definition,
                        const QStringList &wanted)
        : m_query(connection)
    {
        try {
            m_query.setSql(sql);
            m_query.open();
            m_stored = m_query.columnNames();
        } catch (const FbError &e) {
            throw readError(e);
        }
        for (const QString &field : wanted)
            if (definition.calculated.contains(field) && !m_stored.contains(field))
                m_calculated << field;
        m_calculator.emplace(connection, m_stored);
    }

    QStringList columns() const override { return m_stored + m_calculated; }

    int fetch(QVector<QVector<QVariant>> &into, int count) override
    {
        QVector<QVector<QVariant>> batch;
        try {
            while (batch.size() < count && m_query.isOpen() && m_query.next()) {
                QVector<QVariant> row;
                row.reserve(m_stored.size() + m_calculated.size());
                for (int i = 0; i < m_stored.size(); ++i)
                    row << m_query.value(i);
                batch.append(std::move(row));
            }
            if (batch.size() < count && m_query.isOpen())
                m_query.close();
            m_calculator->readLists(m_calculated, batch, m_read);
            for (QVector<QVariant> &row : batch)
                for (const QString &field : std::as_const(m_calculated))
                    row << m_calculator->value(row, field);
        } catch (const FbError &e) {
            throw readError(e);
        }
        const int fetched = int(batch.size());
        m_read += fetched;
        into.append(std::move(batch));
        return fetched;
    }

private:
    FbQuery m_query;
    QStringList m_stored;
    QStringList m_calculated;
    std::optional<Calculator> m_calculator;
    int m_read = 0;
};

ReportRows readAll(ReportRowStream &stream)
{
    ReportRows rows;
    rows.columns = stream.columns();
    while (stream.fetch(rows.rows, 1000) > 0) {
    }
    return rows;
}

// A pipeline's lines restricted to the rows whose link field holds one of the values; no value
// selects no row. The condition joins the select's own "where" when it has one (the detail
// pipelines' own conditions are all joined by "and"). Link fields are keys, so the values are
// numbers.
QStringList withLinkCondition(QStringList lines, const QString &linkField, const QVariantList &links)
{
    QStringList keys;
    for (const QVariant &link : links)
        keys << SqlKey(link.toDouble());
    const QString condition =
        keys.isEmpty() ? QStringLiteral("1 = 0")
                       : linkField + QStringLiteral(" in (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString order = lines.takeLast();
    lines << (lines.join(QLatin1Char(' ')).contains(where) ? QStringLiteral("and ") : QStringLiteral("where ")) +
                 condition;
    lines << order;
    return lines;
}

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

const ReportPipelineDefinition &CollectionReportData::checkedPipeline(const QString &pipeline,
                                                                      const QStringList &fields) const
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
    return *definition;
}

std::unique_ptr<ReportRowStream> CollectionReportData::openLines(const ReportPipelineDefinition &definition,
                                                                 const QStringList &lines, const QStringList &fields)
{
    const QString sql = withColumns(lines, ReportStoredColumns(definition, fields)).join(QLatin1Char('\n'));
    return std::make_unique<CollectionRowStream>(m_connection, sql, definition,
                                                 fields.isEmpty() ? definition.fields : fields);
}

std::unique_ptr<ReportRowStream> CollectionReportData::open(const QString &pipeline, const QStringList &fields)
{
    return openLines(checkedPipeline(pipeline, fields), m_queries.lines(pipeline), fields);
}

ReportRows CollectionReportData::read(const QString &pipeline, const QStringList &fields)
{
    return readAll(*open(pipeline, fields));
}

std::optional<ReportRows> CollectionReportData::readLinked(const QString &pipeline, const QStringList &fields,
                                                           const QVariantList &links)
{
    const ReportPipelineDefinition &definition = checkedPipeline(pipeline, fields);
    if (definition.linkField.isEmpty())
        return std::nullopt;
    // The engine takes a limited number of values in one "in" list; every link's rows stay in one
    // read, so the order within a link is the pipeline's.
    constexpr int LinksPerRead = 1000;
    ReportRows rows;
    int next = 0;
    do {
        const QVariantList some = links.mid(next, LinksPerRead);
        ReportRows read = readAll(
            *openLines(definition, withLinkCondition(m_queries.lines(pipeline), definition.linkField, some), fields));
        rows.columns = read.columns;
        rows.rows.append(std::move(read.rows));
        next += LinksPerRead;
    } while (next < links.size());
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

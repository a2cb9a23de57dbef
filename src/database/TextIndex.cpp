#include "database/TextIndex.h"

#include "core/GlobalFunctions.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"
#include "database/UnitOfWork.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>

namespace {

// The pieces found in more rows than a limit, per collection and source, with the largest such
// limit. The instant search asks again at each key typed and mostly for the same pieces; a common
// piece costs a read of a thousand rows scattered over the index's table, and it stays common.
// Only the choice to read the index rests on this, never an answer: a search without the index's
// narrowing finds the same rows.
class CommonPieces
{
public:
    bool knownAbove(const QString &key, int limit)
    {
        QMutexLocker lock(&m_mutex);
        return m_above.value(key, -1) >= limit;
    }

    void remember(const QString &key, int limit)
    {
        QMutexLocker lock(&m_mutex);
        if (m_above.size() > 10000)
            m_above.clear(); // a bound on what a long session keeps
        m_above.insert(key, std::max(limit, m_above.value(key, -1)));
    }

private:
    QMutex m_mutex;
    QHash<QString, int> m_above;
};

CommonPieces &commonPieces()
{
    static CommonPieces pieces;
    return pieces;
}

// A table whose texts the index holds: its rows are keyed by one column.
struct IndexedTable
{
    TextSource source;
    const char *table;
    const char *key;
    QStringList columns;
};

const QList<IndexedTable> &indexedTables()
{
    static const QList<IndexedTable> tables = {
        {TextSource::Movie, "MOVIE", "MOVIE_ID", {"TITLE", "ORIGTITLE", "TAGLINE"}},
        {TextSource::Medium, "MEDIA", "MEDIA_ID", {"TITLE"}},
        {TextSource::Person, "PERSON", "PERSON_ID", {"NAME"}},
        {TextSource::Keyword, "KEYWORDLIST", "KEYWORD_ID", {"NAME"}},
    };
    return tables;
}

// The pieces compare case- and accent-insensitively, so one index serves both kinds of search
// and the search's own condition (with or without accents) picks among the rows it finds. A piece
// that occurs twice in a row's texts is stored twice: looking for it first would cost every write
// an index probe, and the readers take each row once anyway. The row index leads with the key:
// led by the source, the engine would join every key of a source into each look-up of a piece.
const char *const kTable = R"SQL(
create table SEARCH_TEXT (
    SOURCE smallint not null,
    ROW_ID float not null,
    PIECE varchar(3) character set UTF8 not null collate UNICODE_CI_AI
);
)SQL";

// The piece index leads with the source: after a segment of a case- and accent-insensitive
// collation the engine bounds its walk by that segment alone, so led by the piece, a look-up of the
// persons' pieces would read every movie's and medium's row of the piece too.
const char *const kPieceIndex = R"SQL(
create index IDX_SEARCH_TEXT_PIECE on SEARCH_TEXT (SOURCE, PIECE, ROW_ID);
)SQL";

const char *const kIndexes = R"SQL(
create index IDX_SEARCH_TEXT_PIECE on SEARCH_TEXT (SOURCE, PIECE, ROW_ID);
create index IDX_SEARCH_TEXT_ROW on SEARCH_TEXT (ROW_ID, SOURCE);
)SQL";

// Cutting a text into pieces, in the procedure the triggers call and in the blocks that fill the
// index: %1 the source and %2 the key as the insert names them, %3 the variable of the text.
const char *const kCutLoop = R"SQL(
    i = 1;
    n = coalesce(char_length(%3), 0) - 2;
    while (i <= n) do
    begin
        p = substring(%3 from i for 3);
        insert into SEARCH_TEXT (SOURCE, ROW_ID, PIECE) values (%1, %2, :p);
        i = i + 1;
    end
)SQL";

const char *const kCutDeclarations = R"SQL(
declare i integer;
declare n integer;
declare p varchar(3) character set UTF8 collate UNICODE_CI_AI;
)SQL";

QString procedureStatement()
{
    return QStringLiteral("create procedure SEARCH_TEXT_ADD (P_SOURCE smallint, P_ROW_ID float, P_TEXT varchar(8191) "
                          "character set UTF8)\nas%1begin%2end^\n")
        .arg(QString::fromUtf8(kCutDeclarations),
             QString::fromUtf8(kCutLoop).arg(QStringLiteral(":P_SOURCE"), QStringLiteral(":P_ROW_ID"),
                                             QStringLiteral("P_TEXT")));
}

QString sourceNumber(TextSource source)
{
    return QString::number(int(source));
}

// The statements that add a row's texts, with prefix ("new." in a trigger, ":" in a block)
// before each column. A text equal to the first one (an original title that is the title) adds
// nothing new.
QString addStatements(const IndexedTable &table, const QString &prefix)
{
    QString statements;
    for (const QString &column : table.columns) {
        const QString add = QStringLiteral("execute procedure SEARCH_TEXT_ADD(%1, %2%3, %2%4);\n")
                                .arg(sourceNumber(table.source), prefix, QLatin1String(table.key), column);
        if (column == table.columns.constFirst())
            statements += QStringLiteral("        ") + add;
        else
            statements += QStringLiteral("        if (%1%2 is distinct from %1%3) then\n            ")
                              .arg(prefix, column, table.columns.constFirst()) +
                          add;
    }
    return statements;
}

QString triggerName(const IndexedTable &table)
{
    return QStringLiteral("SEARCH_TEXT_") + QLatin1String(table.table);
}

QString triggerStatement(const IndexedTable &table)
{
    QStringList unchanged{QStringLiteral("new.%1 is not distinct from old.%1").arg(QLatin1String(table.key))};
    for (const QString &column : table.columns)
        unchanged << QStringLiteral("new.%1 is not distinct from old.%1").arg(column);
    return QStringLiteral("create trigger %6 for %1 active after insert or update or delete position 0\n"
                          "as\n"
                          "begin\n"
                          "    if (updating and %2) then\n"
                          "        exit;\n"
                          "    if (not inserting) then\n"
                          "        delete from SEARCH_TEXT where SOURCE = %3 and ROW_ID = old.%4;\n"
                          "    if (not deleting) then\n"
                          "    begin\n"
                          "%5"
                          "    end\n"
                          "end^\n")
        .arg(QLatin1String(table.table), unchanged.join(QStringLiteral(" and ")), sourceNumber(table.source),
             QLatin1String(table.key), addStatements(table, QStringLiteral("new.")), triggerName(table));
}

// Blocks that fill the index from a table's rows, one per column, without the procedure: a
// procedure this attachment has run keeps the table in use, and its indexes could not be built
// after the fill.
QString fillStatements(const IndexedTable &table)
{
    QString blocks;
    for (const QString &column : table.columns) {
        const QString first = table.columns.constFirst();
        const QString where =
            column == first ? QString() : QStringLiteral(" where %1 is distinct from %2").arg(column, first);
        blocks += QStringLiteral("execute block as\ndeclare K float;\ndeclare T varchar(8191) character set UTF8;%1"
                                 "begin\n    for select %2, %3 from %4%5 into :K, :T do\n    begin%6    end\nend^\n")
                      .arg(QString::fromUtf8(kCutDeclarations), QLatin1String(table.key), column,
                           QLatin1String(table.table), where,
                           QString::fromUtf8(kCutLoop).arg(sourceNumber(table.source), QStringLiteral(":K"),
                                                           QStringLiteral("T")));
    }
    return blocks;
}

// The fill of every table, as a script.
QString fillScript()
{
    QString script = QStringLiteral("set term ^ ;\n");
    for (const IndexedTable &table : indexedTables())
        script += fillStatements(table);
    return script + QStringLiteral("set term ; ^\n");
}

// The procedure and the triggers, as a script.
QString writersScript()
{
    QString script = QStringLiteral("set term ^ ;\n") + procedureStatement();
    for (const IndexedTable &table : indexedTables())
        script += triggerStatement(table);
    return script + QStringLiteral("set term ; ^\n");
}

bool hasTextIndex(FbConnection &connection)
{
    return FbQuery::scalar(connection,
                           QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'SEARCH_TEXT'"))
               .toInt() > 0;
}

} // namespace

QString TextIndexSchemaScript()
{
    return QString::fromUtf8(kTable) + QString::fromUtf8(kIndexes) + writersScript();
}

namespace {

// Runs statements as they stand (":K" is a variable of a block, not a parameter); throws the first
// failure.
void runStatements(FbConnection &connection, const QString &script)
{
    const QList<FbScriptFailure> failures = RunScript(connection, script);
    if (!failures.isEmpty())
        throw FbError(failures.first().message);
}

} // namespace

void EnsureTextIndex(FbConnection &connection)
{
    if (hasTextIndex(connection))
        return;
    // Filled before its indexes exist, which are then built once by sorting rather than row by row.
    runStatements(connection, QString::fromUtf8(kTable) + fillScript() + QString::fromUtf8(kIndexes) + writersScript());
}

void LeadTextIndexBySource(FbConnection &connection)
{
    const QString leading =
        FbQuery::scalar(connection, QStringLiteral("select trim(RDB$FIELD_NAME) from "
                                                   "RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = "
                                                   "'IDX_SEARCH_TEXT_PIECE' and RDB$FIELD_POSITION = 0"))
            .toString();
    if (leading != QLatin1String("PIECE"))
        return;
    runStatements(connection, QStringLiteral("drop index IDX_SEARCH_TEXT_PIECE;\n") + QString::fromUtf8(kPieceIndex));
}

void RebuildTextIndex(FbConnection &connection)
{
    // As at its creation the indexes are switched off for the fill and built by sorting. Where they
    // cannot be switched off (the table in use by another client of a server, or by the triggers
    // this attachment has run) the rows go in with the indexes on. A failure leaves the rows as they
    // were and the indexes on.
    const QStringList indexes{QStringLiteral("IDX_SEARCH_TEXT_PIECE"), QStringLiteral("IDX_SEARCH_TEXT_ROW")};
    QStringList switchedOff;
    for (const QString &index : indexes) {
        if (RunScript(connection, QStringLiteral("alter index %1 inactive").arg(index)).isEmpty())
            switchedOff << index;
    }
    QString failure;
    RunInSavepoint(
        connection,
        [&connection] {
            const QList<FbScriptFailure> failures =
                RunScript(connection, QStringLiteral("delete from SEARCH_TEXT;\n") + fillScript());
            if (!failures.isEmpty())
                throw FbError(failures.first().message);
        },
        &failure);
    for (const QString &index : switchedOff)
        RunScript(connection, QStringLiteral("alter index %1 active").arg(index));
    if (!failure.isEmpty())
        throw FbError(failure);
}

void SetTextIndexTriggersActive(FbConnection &connection, bool active)
{
    for (const IndexedTable &table : indexedTables())
        FbQuery::execute(connection,
                         QStringLiteral("alter trigger %1 %2")
                             .arg(triggerName(table), active ? QStringLiteral("active") : QStringLiteral("inactive")));
}

QStringList TextIndexPieces(const QString &pattern, bool wildcards)
{
    QStringList pieces;
    QList<uint> run;
    const auto takeRun = [&] {
        for (qsizetype i = 0; i + 3 <= run.size(); ++i) {
            const QString piece = QString::fromUcs4(reinterpret_cast<const char32_t *>(run.constData() + i), 3);
            if (!pieces.contains(piece))
                pieces << piece;
        }
        run.clear();
    };
    for (const uint c : pattern.toLower().toUcs4()) {
        if (wildcards && (c == '*' || c == '?'))
            takeRun();
        else
            run << c;
    }
    takeRun();
    return pieces;
}

namespace {

// The keys a link reaches from the rows that hold every rare piece, at most limit + 1 of them
// (more tells the caller that there are too many). The engine reads the pieces' entries again and
// follows the link in the same statement: a list of some hundred keys in the statement took it
// longer, as it merges an index lookup per key. Grouped by "ROW_ID + 0", it sorts the few entries
// of these pieces instead of walking the whole index of the rows.
QSet<double> linkedKeys(FbConnection &connection, TextSource source, const QStringList &rare, const TextIndexLink &link,
                        int limit)
{
    const QString holding = QStringLiteral("select ROW_ID + 0 as SOURCE_ROW from SEARCH_TEXT where SOURCE = %1 and "
                                           "PIECE in (%2) group by 1 having count(distinct PIECE) = %3")
                                .arg(sourceNumber(source), rare.join(QLatin1Char(',')), QString::number(rare.size()));
    FbQuery query(connection);
    query.setSql(QStringLiteral("select first %1 distinct LINKED.%2 from (%3) HOLDING join %4 LINKED on LINKED.%5 = "
                                "HOLDING.SOURCE_ROW")
                     .arg(QString::number(limit + 1), link.toColumn, holding, link.table, link.fromColumn));
    query.open();
    QSet<double> reached;
    while (query.next())
        reached.insert(query.value(0).toDouble());
    return reached;
}

} // namespace

std::optional<QList<double>> TextIndexRows(FbConnection &connection, TextSource source, const QStringList &pieces,
                                           int limit, const std::optional<TextIndexLink> &link)
{
    if (pieces.isEmpty())
        return std::nullopt;
    // The pieces in few rows narrow; a piece in more rows than the limit narrows too little to be
    // read, and the search's own condition still tests it. Each piece's entries are read once, up
    // to one past the limit, and the rows holding every rare piece are what the lists share.
    const QString ofSource = sourceNumber(source);
    FbQuery entries(connection); // prepared once for every piece
    entries.setSql(QStringLiteral("select first %1 ROW_ID from SEARCH_TEXT where PIECE = :PIECE and SOURCE = %2")
                       .arg(QString::number(limit + 1), ofSource));
    QStringList rare;
    std::optional<QSet<double>> holding;
    for (const QString &piece : pieces) {
        const QString common = connection.databaseName() + QLatin1Char('|') + ofSource + QLatin1Char('|') + piece;
        if (commonPieces().knownAbove(common, limit))
            continue;
        entries.setParam(QStringLiteral("PIECE"), piece);
        entries.open();
        QList<double> rowsOfPiece; // a row holds a piece as often as its text repeats it
        while (entries.next())
            rowsOfPiece << entries.value(0).toDouble();
        entries.close();
        if (rowsOfPiece.size() > limit) {
            commonPieces().remember(common, limit);
            continue;
        }
        const QSet<double> rows(rowsOfPiece.cbegin(), rowsOfPiece.cend());
        holding = holding ? holding->intersect(rows) : rows;
        if (holding->isEmpty())
            return QList<double>(); // no row holds every piece
        rare << QuotedStr(piece);
    }
    if (!holding)
        return std::nullopt; // every piece is in more rows than the limit
    const QSet<double> answer = link ? linkedKeys(connection, source, rare, *link, limit) : *holding;
    if (answer.size() > limit)
        return std::nullopt; // the link reaches too many rows to narrow much
    QList<double> rows(answer.cbegin(), answer.cend());
    std::sort(rows.begin(), rows.end());
    return rows;
}

/*
 * Runs SQL on an FbConnection through the engine's object interface and hands results back as
 * QVariants. setSql turns each ":name" outside literals and comments into "?" and records the
 * names in order. prepareStatement prepares that text, or takes a kept statement of the same text
 * from the connection, and records where each output column lies in one buffer. run builds an
 * input message whose types follow the values given, writes blobs first, then executes or opens a
 * cursor; next fetches into the buffer and decodes the whole row at once. A COMMIT or ROLLBACK
 * text is turned into the connection's own calls instead of going to the engine.
 */
#include "database/FbQuery.h"

#include "database/FbConnection.h"

#include <firebird/Interface.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>

#include <cstring>
#include <memory>

using namespace Firebird;

namespace {

// Holds one status object for a scope: the throwing wrapper turns any failed engine call made with
// it into an FbException, which callers turn into FbError, and the destructor disposes of it on
// every path.
struct Status
{
    ThrowStatusWrapper w{FbApi::master()->getStatus()};
    ~Status() { w.dispose(); }
};

// Compared with the low byte of a column's character set; only these three are told apart, and
// every other set is decoded as UTF-8.
constexpr unsigned kCharSetNone = 0;
constexpr unsigned kCharSetOctets = 1;
constexpr unsigned kCharSetUtf8 = 4;
// A text parameter longer than this many UTF-8 bytes goes as a text blob (see run), which also
// keeps every VARCHAR length within the two-byte length field.
constexpr unsigned kMaxVarcharBytes = 32765;
// Blobs move in pieces of this size: 150000 bytes are written as 65535, 65535 and 18930.
constexpr unsigned kSegmentBytes = 65535; // the largest segment the engine takes

// Text blobs are written as UTF-8 text so the engine stores them with the column's sub-type.
const unsigned char kTextBlobParameters[] = {
    isc_bpb_version1, isc_bpb_source_type,   1, isc_blob_text, isc_bpb_target_type,   1,
    isc_blob_text,    isc_bpb_source_interp, 1, kCharSetUtf8,  isc_bpb_target_interp, 1,
    kCharSetUtf8};

// An EXECUTE BLOCK names its own variables with a colon; it takes no parameters by name.
bool isExecuteBlock(const QString &sql)
{
    // Compiled once per process; the \b keeps "execute blocks" from matching.
    static const QRegularExpression head(QStringLiteral("^\\s*execute\\s+block\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return head.match(sql).hasMatch();
}

// Only ASCII letters and '_' start a name, so in ":été" the colon is left as it is and nothing is
// bound.
bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           c == QLatin1Char('_');
}

// Digits and '$' may follow the first character, so ":a1$" is one parameter, named "A1$".
bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('$');
}

// For q'...' quoting: a bracket closes with its mirror, any other character with itself, so
// q'{it's}' ends at "}'" and q'!x!' at "!'".
QChar closingDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '(':
        return QLatin1Char(')');
    case '[':
        return QLatin1Char(']');
    case '{':
        return QLatin1Char('}');
    case '<':
        return QLatin1Char('>');
    default:
        return open;
    }
}

// Text of character set NONE holds whatever bytes a client once stored: UTF-8 when it is valid,
// otherwise taken as Latin-1 rather than turned into replacement characters.
QString decodeLooseText(const char *data, qsizetype size)
{
    // Stateless, so hasError reflects this buffer alone.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(data, size));
    // One invalid byte makes the whole value Latin-1; a lone byte 0xE9 becomes "é" instead of a
    // replacement character.
    if (decoder.hasError())
        return QString::fromLatin1(data, size);
    return text;
}

// Octets come back as raw bytes; other text loses trailing blanks only when fixed-length, counted
// in bytes, so a CHAR(5) holding "ab" arrives as "ab   " and gives "ab".
QVariant textValue(const char *data, qsizetype size, unsigned charSet, bool fixedLength)
{
    if (charSet == kCharSetOctets)
        return QByteArray(data, size);
    if (fixedLength) // CHAR columns come padded with blanks up to their byte length
        while (size > 0 && data[size - 1] == ' ')
            --size;
    return charSet == kCharSetNone ? decodeLooseText(data, size) : QString::fromUtf8(data, size);
}

// memcpy instead of a pointer cast, so no alignment or aliasing rule of T applies to the buffer;
// the caller must keep offset plus sizeof(T) inside it.
template <typename T> T readAt(const QByteArray &buffer, unsigned offset)
{
    T value;
    std::memcpy(&value, buffer.constData() + offset, sizeof(T));
    return value;
}

template <typename T> void writeAt(QByteArray &buffer, unsigned offset, const T &value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof(T));
}

// Appends segments until getSegment reports neither a whole nor a partial one, which marks the end
// of the blob; close releases the handle on success, and on any exception it is released before
// rethrowing.
QByteArray readBlob(IAttachment *attachment, ITransaction *transaction, ISC_QUAD id)
{
    Status st;
    IBlob *blob = attachment->openBlob(&st.w, transaction, &id, 0, nullptr);
    QByteArray data;
    try {
        // One buffer serves every segment; got tells how many of its bytes are filled.
        QByteArray segment(kSegmentBytes, Qt::Uninitialized);
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(&st.w, kSegmentBytes, segment.data(), &got);
            // RESULT_SEGMENT means the segment was larger than the buffer and the rest follows on
            // the next call, so it is appended like a whole one.
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                break;
            data.append(segment.constData(), got);
        }
        blob->close(&st.w);
    } catch (...) {
        blob->release();
        throw;
    }
    return data;
}

// Creates the blob in the caller's transaction and returns its id for the parameter message. Empty
// data writes no segment and still gives a valid, empty blob.
ISC_QUAD writeBlob(IAttachment *attachment, ITransaction *transaction, const QByteArray &data, bool text)
{
    Status st;
    ISC_QUAD id{};
    IBlob *blob = text
                      ? attachment->createBlob(&st.w, transaction, &id, sizeof kTextBlobParameters, kTextBlobParameters)
                      : attachment->createBlob(&st.w, transaction, &id, 0, nullptr);
    try {
        for (qsizetype pos = 0; pos < data.size(); pos += kSegmentBytes) {
            const unsigned length = unsigned(qMin<qsizetype>(kSegmentBytes, data.size() - pos));
            blob->putSegment(&st.w, length, data.constData() + pos);
        }
        blob->close(&st.w);
    } catch (...) {
        // cancel releases the handle when it succeeds, so release runs only when cancel itself
        // fails; either way the original exception is rethrown.
        try {
            blob->cancel(&st.w);
        } catch (...) {
            blob->release();
        }
        throw;
    }
    return id;
}

ISC_DATE encodeDate(const QDate &date)
{
    // QDate allows years the engine cannot store, so 10000-01-01 or a negative year throws here
    // before anything reaches the engine.
    if (date.year() < 1 || date.year() > 9999)
        throw FbError(
            QStringLiteral("The date %1 is outside the range the database can store.").arg(date.toString(Qt::ISODate)));
    return FbApi::util()->encodeDate(unsigned(date.year()), unsigned(date.month()), unsigned(date.day()));
}

ISC_TIME encodeTime(const QTime &time)
{
    // The engine counts tenths of a millisecond, so 12:30:05.250 is sent with fraction 2500;
    // decodeTime divides by 10 and drops that finer digit when reading.
    return FbApi::util()->encodeTime(unsigned(time.hour()), unsigned(time.minute()), unsigned(time.second()),
                                     unsigned(time.msec()) * 10);
}

QDate decodeDate(ISC_DATE value)
{
    unsigned year = 0, month = 0, day = 0;
    FbApi::util()->decodeDate(value, &year, &month, &day);
    return QDate(int(year), int(month), int(day));
}

QTime decodeTime(ISC_TIME value)
{
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    FbApi::util()->decodeTime(value, &hours, &minutes, &seconds, &fractions);
    return QTime(int(hours), int(minutes), int(seconds), int(fractions / 10));
}

// Matches a statement that is only COMMIT or ROLLBACK, with optional WORK, RETAIN or RETAINING and
// a closing ';'. "commit work retain;" matches; "commit; select 1" and "rollback to savepoint s"
// do not and go to the engine.
const QRegularExpression &transactionStatement()
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(COMMIT|ROLLBACK)(\\s+WORK)?(\\s+(RETAIN|RETAINING))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// What one parameter is sent as.
enum class Kind { Null, Integer, Double, Boolean, Text, Date, Time, Timestamp, Blob };

} // namespace

// Registers with the connection so it can reach this query; the connection must outlive the query
// unless forgetConnection cut it loose first.
FbQuery::FbQuery(FbConnection &connection)
    : m_connection(&connection)
{
    m_connection->addQuery(this);
}

FbQuery::~FbQuery()
{
    // A query cut loose by forgetConnection has already released its handles and has no connection
    // to leave.
    if (!m_connection)
        return;
    closeCursor();
    releaseStatement();
    if (m_outMeta)
        m_outMeta->release();
    m_connection->removeQuery(this);
}

// While reuse is on, the connection keeps the statement under the exact text it was prepared from,
// so a later query of that text skips the prepare; otherwise, and always for DDL, it is freed on
// the engine.
void FbQuery::releaseStatement()
{
    if (!m_statement)
        return;
    // Definitions change what a statement means, so only the others are kept.
    if (m_statementType == isc_info_sql_stmt_ddl || !m_connection->keepStatement(m_preparedText, m_statement))
        FbApi::freeStatement(m_statement);
    m_statement = nullptr;
}

void FbQuery::setSql(const QString &sql)
{
    // Text already translated is left alone and keeps its prepared statement. Other text drops
    // statement, metadata and columns, which describe the old text; set values stay, and a name
    // the new text shares keeps its value.
    if (sql == m_sql && !m_engineSql.isEmpty())
        return;
    close();
    // Without a connection, forgetConnection already released the statement and there is nothing
    // to hand back.
    if (m_connection)
        releaseStatement();
    m_statement = nullptr;
    if (m_outMeta)
        m_outMeta->release();
    m_outMeta = nullptr;
    m_columnInfo.clear();
    m_columns.clear();
    m_columnIndex.clear();

    m_sql = sql;
    m_positions.clear();
    // Translation runs only with paramCheck on and outside EXECUTE BLOCK, whose ":name" are its
    // own variables. Otherwise the text goes as is, m_positions stays empty and run binds nothing.
    // "a = :x or b = :x" becomes "a = ? or b = ?", positions X, X.
    m_engineSql = m_paramCheck && !isExecuteBlock(sql) ? translateParameters(sql, &m_positions) : sql;
    // Each name once, first seen first: positions X, Y, X give names X, Y.
    m_names.clear();
    for (const QString &name : std::as_const(m_positions))
        if (!m_names.contains(name))
            m_names.append(name);
}

QString FbQuery::sql() const
{
    return m_sql;
}

// Clearing both texts defeats setSql's early return, so the same text is translated again, or not,
// under the new setting.
void FbQuery::setParamCheck(bool on)
{
    if (on == m_paramCheck)
        return;
    m_paramCheck = on;
    const QString text = m_sql;
    m_sql.clear();
    m_engineSql.clear();
    setSql(text);
}

bool FbQuery::paramCheck() const
{
    return m_paramCheck;
}

QStringList FbQuery::paramNames() const
{
    return m_names;
}

void FbQuery::clearParams()
{
    m_params.clear();
}

QVariantMap FbQuery::paramValues() const
{
    QVariantMap values;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        values.insert(it.key(), it->value);
    return values;
}

// Names are compared upper-cased, as translateParameters stores them, so ":Name" and "NAME" meet;
// a name the text lacks throws instead of being ignored. How the value is sent is decided in run.
void FbQuery::setParam(const QString &name, const QVariant &value)
{
    const QString key = name.toUpper();
    if (!m_names.contains(key))
        throw FbError(QStringLiteral("The statement has no parameter \"%1\".").arg(name));
    m_params[key] = Param{value, false};
}

void FbQuery::setParams(const QVariantMap &params)
{
    // QVariantMap runs in key order; an unknown name throws there, with the names before it
    // already set.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        setParam(it.key(), it.value());
}

// Forces a text blob whatever type the engine describes for the parameter.
void FbQuery::setTextBlobParam(const QString &name, const QString &text)
{
    const QString key = name.toUpper();
    if (!m_names.contains(key))
        throw FbError(QStringLiteral("The statement has no parameter \"%1\".").arg(name));
    m_params[key] = Param{text, true};
}

void FbQuery::checkUsable() const
{
    // Checked in this order, so a query cut loose by forgetConnection reports that first, and a
    // lost attachment is refused with the engine's code for it.
    if (!m_connection)
        throw FbError(QStringLiteral("The database connection of this query no longer exists."));
    if (!m_connection->isConnected())
        throw FbError(QStringLiteral("The database connection is not open."));
    // Every statement on a lost attachment would wait for the network to fail again.
    if (m_connection->isLost())
        throw FbError(QStringLiteral("The connection to the database was lost."), FbError::connectionLostCode);
    if (!m_connection->inTransaction())
        throw FbError(QStringLiteral("No transaction is active on this database connection."));
}

void FbQuery::prepare()
{
    checkUsable();
    prepareStatement();
}

// Prepares if needed and asks for the plain, not detailed, plan; no plan gives an empty string.
QString FbQuery::plan()
{
    prepare();
    Status st;
    try {
        const char *text = m_statement->getPlan(&st.w, false);
        return text ? QString::fromUtf8(text).trimmed() : QString();
    } catch (const FbException &e) {
        throw FbApi::errorFromStatus(e.getStatus());
    }
}

bool FbQuery::isDdl() const
{
    // False until the statement is prepared.
    return m_statement && m_statementType == isc_info_sql_stmt_ddl;
}

void FbQuery::prepareStatement()
{
    // Already prepared: a run after close() or a second open() reuses the statement.
    if (m_statement)
        return;
    if (m_engineSql.trimmed().isEmpty())
        throw FbError(QStringLiteral("The statement is empty."));
    Status st;
    try {
        m_preparedText = m_engineSql.toUtf8();
        // A statement kept by a live WriteBatch under this exact UTF-8 text is taken instead of
        // preparing again.
        m_statement = m_connection->takeKeptStatement(m_preparedText);
        if (!m_statement)
            m_statement = m_connection->attachment()->prepare(
                &st.w, m_connection->transaction(), unsigned(m_preparedText.size()), m_preparedText.constData(),
                SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
        m_statementType = m_statement->getType(&st.w);
        m_outMeta = m_statement->getOutputMetadata(&st.w);
        const unsigned count = m_outMeta->getCount(&st.w);
        m_columnInfo.clear();
        m_columns.clear();
        m_columnIndex.clear();
        for (unsigned i = 0; i < count; ++i) {
            Column column;
            column.type = m_outMeta->getType(&st.w, i);
            column.subType = m_outMeta->getSubType(&st.w, i);
            column.scale = m_outMeta->getScale(&st.w, i);
            // Only the low byte names the character set; the high byte carries the collation.
            column.charSet = m_outMeta->getCharSet(&st.w, i) & 0xFF;
            column.length = m_outMeta->getLength(&st.w, i);
            column.offset = m_outMeta->getOffset(&st.w, i);
            column.nullOffset = m_outMeta->getNullOffset(&st.w, i);
            m_columnInfo.append(column);
            QString name = QString::fromUtf8(m_outMeta->getAlias(&st.w, i));
            if (name.isEmpty())
                name = QString::fromUtf8(m_outMeta->getField(&st.w, i));
            m_columns.append(name);
            const QString key = name.toUpper();
            // The first column of a name wins, so in "select a, a from t" value("a") reads column
            // 0 and only value(1) reaches the second.
            if (!m_columnIndex.contains(key))
                m_columnIndex.insert(key, int(i));
        }
        // One message for all columns; each fetch overwrites it, and decodeColumn reads from it.
        m_outBuffer = QByteArray(int(m_outMeta->getMessageLength(&st.w)), '\0');
    } catch (const FbException &e) {
        // The error is built first, which notes a lost attachment, then the handles go, so the
        // query is left unprepared and the next call prepares again.
        FbError error = m_connection->failure(e.getStatus());
        if (m_outMeta)
            m_outMeta->release();
        m_outMeta = nullptr;
        if (m_statement)
            m_statement->release();
        m_statement = nullptr;
        throw error;
    }
}

void FbQuery::exec()
{
    // Matched against the text as given, not the translated one.
    const QRegularExpressionMatch match = transactionStatement().match(m_sql);
    if (match.hasMatch()) {
        checkUsable();
        close();
        const bool commit = match.captured(1).compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0;
        // Group 3 is set for RETAIN or RETAINING: "rollback retain" calls rollbackRetaining.
        const bool retain = match.capturedLength(3) > 0;
        if (commit)
            retain ? m_connection->commitRetaining() : m_connection->commit();
        else
            retain ? m_connection->rollbackRetaining() : m_connection->rollback();
        m_rowsAffected = 0;
        return;
    }
    run(false);
}

void FbQuery::open()
{
    run(true);
}

void FbQuery::run(bool wantCursor)
{
    // Every run starts by dropping the previous result, with the prepared statement kept for
    // reuse.
    checkUsable();
    close();
    m_rowsAffected = 0;
    prepareStatement();
    // Counted before the engine runs it, so a statement that fails is counted too.
    ++m_connection->m_statementCount;
    // A plain select writes nothing; everything else may (a select with lock holds rows).
    if (m_statementType != isc_info_sql_stmt_select && m_statementType != isc_info_sql_stmt_savepoint)
        m_connection->m_pending = true;

    IAttachment *attachment = m_connection->attachment();
    ITransaction *transaction = m_connection->transaction();
    IMessageMetadata *described = nullptr;
    IMetadataBuilder *builder = nullptr;
    IMessageMetadata *inMeta = nullptr;
    QByteArray inBuffer;
    Status st;
    try {
        // Only text with named parameters builds a message. It starts from the engine's described
        // input and overrides each set parameter with a type chosen from its QVariant, so the
        // engine converts to the column's type: the int 5 for a NUMERIC(9,2) column goes as INT64
        // scale 0 and is stored as 5.00.
        if (!m_positions.isEmpty()) {
            described = m_statement->getInputMetadata(&st.w);
            builder = described->getBuilder(&st.w);

            struct Value
            {
                Kind kind = Kind::Null;
                QByteArray bytes; // text or blob content
                bool textBlob = false;
                QVariant variant;
            };
            // One entry per position, so a name used twice is bound twice from the same value.
            std::vector<Value> values(size_t(m_positions.size()));
            for (qsizetype i = 0; i < m_positions.size(); ++i) {
                const unsigned index = unsigned(i);
                Value &v = values[size_t(i)];
                const auto found = m_params.constFind(m_positions.at(i));
                // An unset, invalid or null value stays Kind::Null: the described type is left
                // alone and only the null flag is written.
                if (found == m_params.constEnd() || !found->value.isValid() || found->value.isNull())
                    continue;
                const QVariant &value = found->value;
                const unsigned describedType = described->getType(&st.w, index);
                v.variant = value;
                // A QString for a blob column, or a value set through setTextBlobParam, goes as a
                // UTF-8 text blob.
                if (found->textBlob || (describedType == SQL_BLOB && value.typeId() == QMetaType::QString)) {
                    v.kind = Kind::Blob;
                    v.textBlob = true;
                    v.bytes = value.toString().toUtf8();
                } else {
                    switch (value.typeId()) {
                    case QMetaType::Bool:
                        // A bool for a column that is not BOOLEAN goes as the integer 1 or 0.
                        v.kind = describedType == SQL_BOOLEAN ? Kind::Boolean : Kind::Integer;
                        break;
                    case QMetaType::Int:
                    case QMetaType::UInt:
                    case QMetaType::LongLong:
                    case QMetaType::ULongLong:
                    case QMetaType::Long:
                    case QMetaType::ULong:
                    case QMetaType::Short:
                    case QMetaType::UShort:
                    case QMetaType::Char:
                    case QMetaType::SChar:
                    case QMetaType::UChar:
                        v.kind = Kind::Integer;
                        break;
                    case QMetaType::Double:
                    case QMetaType::Float:
                        v.kind = Kind::Double;
                        break;
                    case QMetaType::QDate:
                        // An invalid date, time or timestamp is sent as NULL instead of failing.
                        v.kind = value.toDate().isValid() ? Kind::Date : Kind::Null;
                        break;
                    case QMetaType::QTime:
                        v.kind = value.toTime().isValid() ? Kind::Time : Kind::Null;
                        break;
                    case QMetaType::QDateTime:
                        v.kind = value.toDateTime().isValid() ? Kind::Timestamp : Kind::Null;
                        break;
                    case QMetaType::QByteArray:
                        v.kind = Kind::Blob;
                        v.bytes = value.toByteArray();
                        break;
                    default: // QString, and anything else as its text
                        v.bytes = value.toString().toUtf8();
                        v.kind = Kind::Text;
                        // Longer than any VARCHAR: sent as a text blob, which the engine converts.
                        if (v.bytes.size() > qsizetype(kMaxVarcharBytes)) {
                            v.kind = Kind::Blob;
                            v.textBlob = true;
                        }
                        break;
                    }
                }

                switch (v.kind) {
                case Kind::Null:
                    break;
                case Kind::Integer:
                    builder->setType(&st.w, index, SQL_INT64);
                    builder->setLength(&st.w, index, sizeof(ISC_INT64));
                    builder->setScale(&st.w, index, 0);
                    break;
                case Kind::Double:
                    builder->setType(&st.w, index, SQL_DOUBLE);
                    builder->setLength(&st.w, index, sizeof(double));
                    builder->setScale(&st.w, index, 0);
                    break;
                case Kind::Boolean:
                    builder->setType(&st.w, index, SQL_BOOLEAN);
                    builder->setLength(&st.w, index, sizeof(FB_BOOLEAN));
                    builder->setScale(&st.w, index, 0);
                    break;
                case Kind::Text:
                    builder->setType(&st.w, index, SQL_VARYING);
                    // Declared with exactly the value's byte length; at least 1, so an empty
                    // string still gives a valid type and is written with length 0.
                    builder->setLength(&st.w, index, unsigned(qMax<qsizetype>(1, v.bytes.size())));
                    builder->setCharSet(&st.w, index, kCharSetUtf8);
                    builder->setScale(&st.w, index, 0);
                    break;
                case Kind::Date:
                    builder->setType(&st.w, index, SQL_TYPE_DATE);
                    builder->setLength(&st.w, index, sizeof(ISC_DATE));
                    builder->setScale(&st.w, index, 0);
                    break;
                case Kind::Time:
                    builder->setType(&st.w, index, SQL_TYPE_TIME);
                    builder->setLength(&st.w, index, sizeof(ISC_TIME));
                    builder->setScale(&st.w, index, 0);
                    break;
                case Kind::Timestamp:
                    builder->setType(&st.w, index, SQL_TIMESTAMP);
                    builder->setLength(&st.w, index, sizeof(ISC_TIMESTAMP));
                    builder->setScale(&st.w, index, 0);
                    break;
                case Kind::Blob:
                    builder->setType(&st.w, index, SQL_BLOB);
                    builder->setLength(&st.w, index, sizeof(ISC_QUAD));
                    builder->setSubType(&st.w, index, v.textBlob ? isc_blob_text : isc_blob_untyped);
                    // A QByteArray goes as an untyped blob without character set, so its bytes are
                    // stored unchanged.
                    builder->setCharSet(&st.w, index, v.textBlob ? kCharSetUtf8 : kCharSetNone);
                    builder->setScale(&st.w, index, 0);
                    break;
                }
            }
            described->release();
            described = nullptr;
            // The built metadata fixes the offsets; the buffer below follows them, not the
            // described ones.
            inMeta = builder->getMetadata(&st.w);
            builder->release();
            builder = nullptr;

            inBuffer = QByteArray(int(inMeta->getMessageLength(&st.w)), '\0');
            for (qsizetype i = 0; i < m_positions.size(); ++i) {
                const unsigned index = unsigned(i);
                const Value &v = values[size_t(i)];
                const unsigned offset = inMeta->getOffset(&st.w, index);
                // Written for every position: -1 marks NULL, 0 a value.
                const ISC_SHORT nullFlag = v.kind == Kind::Null ? -1 : 0;
                writeAt(inBuffer, inMeta->getNullOffset(&st.w, index), nullFlag);
                switch (v.kind) {
                case Kind::Null:
                    break;
                case Kind::Integer: {
                    // Unsigned types are read as unsigned, the rest as signed, and both are stored
                    // in the 64-bit slot.
                    const ISC_INT64 number =
                        v.variant.typeId() == QMetaType::ULongLong || v.variant.typeId() == QMetaType::ULong
                            ? ISC_INT64(v.variant.toULongLong())
                            : ISC_INT64(v.variant.toLongLong());
                    writeAt(inBuffer, offset, number);
                    break;
                }
                case Kind::Double:
                    writeAt(inBuffer, offset, v.variant.toDouble());
                    break;
                case Kind::Boolean:
                    writeAt(inBuffer, offset, FB_BOOLEAN(v.variant.toBool() ? FB_TRUE : FB_FALSE));
                    break;
                case Kind::Text: {
                    const ISC_USHORT length = ISC_USHORT(v.bytes.size());
                    writeAt(inBuffer, offset, length);
                    // Two-byte length, then the bytes; the declared length above guarantees room,
                    // and text above kMaxVarcharBytes became a blob, so the length fits.
                    std::memcpy(inBuffer.data() + offset + sizeof(ISC_USHORT), v.bytes.constData(), length);
                    break;
                }
                case Kind::Date:
                    writeAt(inBuffer, offset, encodeDate(v.variant.toDate()));
                    break;
                case Kind::Time:
                    writeAt(inBuffer, offset, encodeTime(v.variant.toTime()));
                    break;
                case Kind::Timestamp: {
                    // The QDateTime's own date and time are stored with no time-zone conversion.
                    const QDateTime when = v.variant.toDateTime();
                    ISC_TIMESTAMP stamp;
                    stamp.timestamp_date = encodeDate(when.date());
                    stamp.timestamp_time = encodeTime(when.time());
                    writeAt(inBuffer, offset, stamp);
                    break;
                }
                case Kind::Blob:
                    // Each blob is written in the transaction before the statement runs; only its
                    // id goes into the message.
                    writeAt(inBuffer, offset, writeBlob(attachment, transaction, v.bytes, v.textBlob));
                    break;
                }
            }
        }

        // A statement with a cursor opens one and reads nothing yet. Any other statement runs
        // once, and if it returns a row (EXECUTE PROCEDURE, INSERT ... RETURNING) that row lands
        // in m_outBuffer.
        const bool hasCursor = (m_statement->getFlags(&st.w) & IStatement::FLAG_HAS_CURSOR) != 0;
        if (hasCursor) {
            m_atEnd = false;
            m_cursor = m_statement->openCursor(&st.w, transaction, inMeta,
                                               inBuffer.isEmpty() ? nullptr : inBuffer.data(), m_outMeta, 0);
        } else {
            const bool returnsRow = !m_columnInfo.isEmpty();
            m_statement->execute(&st.w, transaction, inMeta, inBuffer.isEmpty() ? nullptr : inBuffer.data(),
                                 returnsRow ? m_outMeta : nullptr, returnsRow ? m_outBuffer.data() : nullptr);
            // Only for statements run without a cursor; an opened cursor leaves it at 0.
            m_rowsAffected = int(m_statement->getAffectedRecords(&st.w));
            if (returnsRow) {
                m_row.resize(m_columnInfo.size());
                for (qsizetype i = 0; i < m_columnInfo.size(); ++i)
                    m_row[i] = decodeColumn(m_columnInfo.at(i));
                // open() on a one-row statement behaves like a one-row cursor: the first next()
                // returns the row and the second returns false. exec() makes the row readable at
                // once, without next().
                if (wantCursor) {
                    m_singleRowOpen = true;
                    m_singleRowPending = true;
                } else {
                    m_hasRow = true;
                }
            }
        }
    } catch (const FbException &e) {
        // Engine failures go through failure() so a lost attachment is noted; anything else, such
        // as a date out of range, is rethrown unchanged after the same cleanup.
        FbError error = m_connection->failure(e.getStatus());
        if (described)
            described->release();
        if (builder)
            builder->release();
        if (inMeta)
            inMeta->release();
        throw error;
    } catch (...) {
        if (described)
            described->release();
        if (builder)
            builder->release();
        if (inMeta)
            inMeta->release();
        throw;
    }
    if (inMeta)
        inMeta->release();
}

bool FbQuery::next()
{
    // The row was decoded in run; m_singleRowPending lets it out once.
    if (m_singleRowOpen) {
        m_hasRow = m_singleRowPending;
        m_singleRowPending = false;
        return m_hasRow;
    }
    if (!m_cursor || m_atEnd) {
        m_hasRow = false;
        return false;
    }
    Status st;
    try {
        // Any result but OK ends the rows; m_atEnd then answers later calls without asking the
        // engine.
        if (m_cursor->fetchNext(&st.w, m_outBuffer.data()) != IStatus::RESULT_OK) {
            m_hasRow = false;
            m_atEnd = true;
            return false;
        }
        // The whole row is decoded now, blobs read in full, so value() only copies from m_row.
        m_row.resize(m_columnInfo.size());
        for (qsizetype i = 0; i < m_columnInfo.size(); ++i)
            m_row[i] = decodeColumn(m_columnInfo.at(i));
    } catch (const FbException &e) {
        m_hasRow = false;
        throw m_connection->failure(e.getStatus());
    }
    m_hasRow = true;
    return true;
}

QVariant FbQuery::decodeColumn(const Column &column) const
{
    // A non-zero null flag gives an invalid QVariant, which isNull() tests for.
    if (readAt<ISC_SHORT>(m_outBuffer, column.nullOffset) != 0)
        return QVariant();
    const char *data = m_outBuffer.constData() + column.offset;
    // One division by an exact power of ten, so 1234 with scale -2 is the double nearest 12.34.
    auto scaled = [&column](ISC_INT64 number) -> QVariant {
        double divisor = 1.0;
        for (int i = 0; i < -column.scale; ++i)
            divisor *= 10.0;
        return double(number) / divisor;
    };
    switch (column.type) {
    case SQL_TEXT:
        return textValue(data, column.length, column.charSet, true);
    case SQL_VARYING: {
        // VARCHAR: a two-byte length, then that many bytes.
        const ISC_USHORT length = readAt<ISC_USHORT>(m_outBuffer, column.offset);
        return textValue(data + sizeof(ISC_USHORT), length, column.charSet, false);
    }
    case SQL_SHORT: {
        const ISC_SHORT number = readAt<ISC_SHORT>(m_outBuffer, column.offset);
        return column.scale < 0 ? scaled(number) : QVariant(int(number));
    }
    case SQL_LONG: {
        const ISC_LONG number = readAt<ISC_LONG>(m_outBuffer, column.offset);
        return column.scale < 0 ? scaled(number) : QVariant(int(number));
    }
    case SQL_INT64: {
        const ISC_INT64 number = readAt<ISC_INT64>(m_outBuffer, column.offset);
        return column.scale < 0 ? scaled(number) : QVariant(qint64(number));
    }
    case SQL_FLOAT:
        return double(readAt<float>(m_outBuffer, column.offset));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return readAt<double>(m_outBuffer, column.offset);
    case SQL_TYPE_DATE:
        return decodeDate(readAt<ISC_DATE>(m_outBuffer, column.offset));
    case SQL_TYPE_TIME:
        return decodeTime(readAt<ISC_TIME>(m_outBuffer, column.offset));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP stamp = readAt<ISC_TIMESTAMP>(m_outBuffer, column.offset);
        return QDateTime(decodeDate(stamp.timestamp_date), decodeTime(stamp.timestamp_time));
    }
    case SQL_BOOLEAN:
        // Any value but FB_FALSE reads as true.
        return readAt<FB_BOOLEAN>(m_outBuffer, column.offset) != FB_FALSE;
    case SQL_BLOB: {
        // Opened by id in the current transaction and read in full; a text sub-type is decoded
        // with the column's character set, any other comes back as bytes.
        const QByteArray bytes = readBlob(m_connection->attachment(), m_connection->transaction(),
                                          readAt<ISC_QUAD>(m_outBuffer, column.offset));
        if (column.subType == isc_blob_text)
            return textValue(bytes.constData(), bytes.size(), column.charSet, false);
        return bytes;
    }
    default:
        // A type not handled above comes back as an invalid QVariant, the same as NULL.
        return QVariant();
    }
}

bool FbQuery::isOpen() const
{
    return m_cursor != nullptr || m_singleRowOpen;
}

// Errors are swallowed: close releases the cursor on success, otherwise release alone frees it, so
// closing never throws.
void FbQuery::closeCursor()
{
    if (!m_cursor)
        return;
    try {
        Status st;
        m_cursor->close(&st.w); // releases the interface on success
    } catch (...) {
        m_cursor->release();
    }
    m_cursor = nullptr;
}

// The prepared statement stays, so the next run reuses it.
void FbQuery::close()
{
    closeCursor();
    m_singleRowOpen = false;
    m_singleRowPending = false;
    m_hasRow = false;
    m_row.clear();
}

// Release only, with no close or free sent to the engine and nothing handed to the connection's
// keeping; column names survive, but the next run prepares again.
void FbQuery::releaseHandles()
{
    if (m_cursor)
        m_cursor->release();
    m_cursor = nullptr;
    if (m_statement)
        m_statement->release();
    m_statement = nullptr;
    if (m_outMeta)
        m_outMeta->release();
    m_outMeta = nullptr;
    m_singleRowOpen = false;
    m_singleRowPending = false;
    m_hasRow = false;
    m_row.clear();
}

// Release only, like releaseHandles, but the statement stays; m_row is left, but with m_hasRow
// false value() returns nothing.
void FbQuery::dropCursor()
{
    if (m_cursor)
        m_cursor->release();
    m_cursor = nullptr;
    m_singleRowOpen = false;
    m_singleRowPending = false;
    m_hasRow = false;
}

// After this checkUsable throws on every run and the destructor does nothing.
void FbQuery::forgetConnection()
{
    releaseHandles();
    m_connection = nullptr;
}

QStringList FbQuery::columnNames() const
{
    return m_columns;
}

int FbQuery::columnCount() const
{
    return int(m_columns.size());
}

// An unknown name throws, while value(int) answers a missing row or bad index with an invalid
// QVariant.
QVariant FbQuery::value(const QString &column) const
{
    const auto found = m_columnIndex.constFind(column.toUpper());
    if (found == m_columnIndex.constEnd())
        throw FbError(QStringLiteral("The result has no column \"%1\".").arg(column));
    return value(*found);
}

QVariant FbQuery::value(int index) const
{
    // No current row, before next() or past the end, also gives an invalid QVariant.
    if (!m_hasRow || index < 0 || index >= m_row.size())
        return QVariant();
    return m_row.at(index);
}

// Also true when there is no current row; throws for an unknown column.
bool FbQuery::isNull(const QString &column) const
{
    return !value(column).isValid();
}

int FbQuery::rowsAffected() const
{
    return m_rowsAffected;
}

// First column of the first row, or an invalid QVariant when there is none; the statement is freed
// or kept as the query goes out of scope.
QVariant FbQuery::scalar(FbConnection &connection, const QString &sql, const QVariantMap &params)
{
    FbQuery query(connection);
    query.setSql(sql);
    query.setParams(params);
    query.open();
    return query.next() ? query.value(0) : QVariant();
}

QStringList FbQuery::names(FbConnection &connection, const QString &sql)
{
    QStringList names;
    FbQuery query(connection);
    query.setSql(sql);
    query.open();
    while (query.next()) {
        // Trimmed text of the first column; NULL and blank values are skipped.
        const QString name = query.value(0).toString().trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

void FbQuery::execute(FbConnection &connection, const QString &sql, const QVariantMap &params)
{
    FbQuery query(connection);
    query.setSql(sql);
    query.setParams(params);
    query.exec();
}

// Returns the index just past a literal or comment starting at pos, or pos itself when none starts
// there. An unclosed one runs to the end. "'it''s'" is one literal; a "--" comment stops before
// its newline, which the caller copies as plain text.
qsizetype FbQuery::skipLiteralOrComment(const QString &sql, qsizetype pos)
{
    const qsizetype n = sql.size();
    if (pos >= n)
        return pos;
    const QChar c = sql.at(pos);
    const QChar after = pos + 1 < n ? sql.at(pos + 1) : QChar();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype i = pos + 1;
        while (i < n) {
            if (sql.at(i) == c) {
                if (i + 1 < n && sql.at(i + 1) == c) { // a doubled quote stands for itself
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        return n;
    }
    if (c == QLatin1Char('-') && after == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), pos);
        return end < 0 ? n : end;
    }
    if (c == QLatin1Char('/') && after == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), pos + 2);
        return end < 0 ? n : end + 2;
    }
    // q'<delimiter>text<closing delimiter>' (alternative string quoting)
    if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && after == QLatin1Char('\'') && pos + 2 < n &&
        (pos == 0 || !isNameChar(sql.at(pos - 1)))) {
        const QChar closing = closingDelimiter(sql.at(pos + 2));
        // The closing delimiter counts only when a quote follows it: in q'[a]b]' the first ']' is
        // text and the literal ends after "b]'".
        for (qsizetype i = pos + 3; i + 1 < n; ++i)
            if (sql.at(i) == closing && sql.at(i + 1) == QLatin1Char('\''))
                return i + 2;
        return n;
    }
    return pos;
}

// One pass: literals and comments are copied unchanged, so ':x' inside quotes stays text, and each
// ":name" outside becomes "?" with its upper-cased name appended once per use. "where a = :id and
// b = 'x:y'" gives "where a = ? and b = 'x:y'" and names ["ID"]; a ':' before a digit stays as it
// is.
QString FbQuery::translateParameters(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipLiteralOrComment(sql, i);
        if (skipped != i) {
            out += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            if (names)
                names->append(sql.mid(i + 1, end - i - 1).toUpper());
            out += QLatin1Char('?');
            i = end;
            continue;
        }
        // Keep identifiers whole so a q'...' check never starts inside one.
        if (isNameChar(c)) {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

/*
 * Turns a view into an exported file without its window. PlanViewExport builds a ViewExportSource
 * (kind, SQL lines and fields) from a named user view or from the plain movie list, and
 * NarrowToSearch and ChooseFields can then adjust it. ExportView dispatches on the format word to
 * one of three routes: the mobile package, JSON written record by record through ScriptRecords, or
 * a grid format through a BrowseQuery and ModelExportRows. ScriptValue and ScriptObject turn each
 * row into JSON values typed by column. writeJsonRecords streams them into a staged file that
 * takes its final name only on commit.
 */
#include "ui/ViewExport.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "database/FbError.h"
#include "ui/MobileExport.h"
#include "views/BrowseQuery.h"
#include "views/BrowseSql.h"
#include "views/FilterRows.h"
#include "views/Search.h"
#include "views/UserViews.h"
#include "views/ViewFields.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// The columns of a layout text made fit for the kind's list; empty when the text names no layout.
QStringList layoutFields(const QString &layoutText, ViewKind kind)
{
    GridLayout layout;
    // A blank text, or one GridLayoutFromText cannot parse, yields an empty list, which callers
    // take as "no layout" and move on to their fallback.
    if (layoutText.trimmed().isEmpty() || !GridLayoutFromText(layoutText, &layout))
        return {};
    return FittedGridLayout(layout, GridViewName(kind, ViewType::List)).visibleFields();
}

// The list of the kind as the program last showed it, or its first-use columns.
QStringList storedListFields(ViewKind kind)
{
    const QString name = GridViewName(kind, ViewType::List);
    const QStringList stored = layoutFields(ReadSettingString(GridLayoutValueName(), GridLayoutSection(name)), kind);
    // The list's default layout is used when the stored setting is missing or does not parse.
    return stored.isEmpty() ? DefaultGridLayout(name).visibleFields() : stored;
}

// The field a script value is read from: a date shown as text (RELEASEDATE_TEXT) is written as the
// date it shows.
QString scriptSource(const QString &field)
{
    const QString companion = SortCompanion(field);
    // If SortCompanion gives a name ending in DATE, that field is read instead; any other field is
    // read under its own name.
    return companion.endsWith(QLatin1String("DATE")) ? companion : field;
}

// The refusal of a view name, with the names there are, so that the next try can be right.
QString noSuchView(FbConnection &db, const QString &name)
{
    QStringList names;
    for (const UserViewListEntry &view : UserViewsInOrder(db))
        names << QLatin1Char('"') + view.name + QLatin1Char('"');
    if (names.isEmpty())
        return QStringLiteral("There is no view named \"%1\"; the collection has no user views.").arg(name);
    return QStringLiteral("There is no view named \"%1\"; the views are: %2")
        .arg(name, names.join(QStringLiteral(", ")));
}

// "json": one array, a record an element; "jsonl": a record a line. Written under a staged name as
// the grid formats are.
ExportResult writeJsonRecords(FbConnection &db, const ViewExportSource &source, bool lines, const QString &fileName,
                              QString *error, const ExportProgress &progress)
{
    ScriptRecords records(db, source);
    // The records are opened before the staged name is reserved, so a bad query fails without
    // touching the target.
    if (!records.open(error))
        return ExportResult::Failed;
    StagedFile target(fileName);
    if (!target.reserve(error))
        return ExportResult::Failed;
    QFile file(target.stagingName());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return ExportResult::Failed;
    }
    if (!lines)
        file.write("[");
    QList<QJsonValue> values;
    int written = 0;
    while (records.next(&values)) {
        const QByteArray record = QJsonDocument(ScriptObject(records.fields(), values)).toJson(QJsonDocument::Compact);
        if (!lines)
            file.write(written == 0 ? "\n" : ",\n");
        file.write(record);
        if (lines)
            file.write("\n");
        // Progress is asked every 200 records (after 200, 400, ...). A false answer returns before
        // commit, so the final name is not written.
        if (++written % 200 == 0 && progress && !progress(written))
            return ExportResult::Stopped;
    }
    // A read that broke off is caught only after the loop, and it also returns before commit, so a
    // partial file never takes the final name.
    if (records.failed()) {
        *error = QStringLiteral("The records could not be read to their end; nothing was written.");
        return ExportResult::Failed;
    }
    if (!lines)
        file.write(written == 0 ? "]\n" : "\n]\n");
    file.close();
    // Checked after close so that errors raised while flushing buffered writes are caught too.
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return ExportResult::Failed;
    }
    return target.commit(error) ? ExportResult::Written : ExportResult::Failed;
}

} // namespace

void NarrowToSearch(ViewExportSource &source, const QString &text)
{
    source.sqlLines =
        NarrowedByInstantSearch(source.sqlLines, source.kind, text, ReadOptionBool(Option::AccentInsensitivity));
}

bool ChooseFields(ViewExportSource &source, const QStringList &names, QString *error)
{
    const QStringList offered = ViewFieldNames(source.kind);
    QStringList chosen;
    for (const QString &name : names) {
        // Names are matched trimmed and upper-cased, so " title " matches TITLE; the error still
        // shows the name as typed, trimmed.
        const QString field = name.trimmed().toUpper();
        // Image fields are refused like unknown names because the JSON and grid exports leave them
        // out, and the error lists only non-image fields.
        if (!offered.contains(field) || FieldDrawingOf(field) == FieldDrawing::Image) {
            QStringList usable;
            for (const QString &candidate : offered) {
                if (FieldDrawingOf(candidate) != FieldDrawing::Image)
                    usable << candidate;
            }
            *error = QStringLiteral("There is no field \"%1\" here; the fields are: %2")
                         .arg(name.trimmed(), usable.join(QStringLiteral(", ")));
            return false;
        }
        // Duplicates are not removed, so a name given twice is chosen twice.
        chosen << field;
    }
    // The source's fields are replaced only after every name has passed, so a refusal leaves them
    // as they were.
    source.fields = chosen;
    return true;
}

QJsonValue ScriptValue(const QString &field, const QVariant &value)
{
    // An alert column shows its icon for a flag above 0 or a text that is not empty.
    if (FieldDrawingOf(field) == FieldDrawing::Alert) {
        bool number = false;
        const double flag = value.toDouble(&number);
        return number ? flag > 0 : !value.toString().isEmpty();
    }
    if (value.isNull() || !value.isValid())
        return QJsonValue::Null;
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        // A plain date is widened to midnight, so the same zero-date checks apply to both types.
        const QDateTime stamp =
            value.typeId() == QMetaType::QDate ? QDateTime(value.toDate(), QTime(0, 0)) : value.toDateTime();
        // Both the zero stamp itself and any stamp on the zero date's day count as no date.
        if (!stamp.isValid() || IsZeroDate(stamp) || stamp.date() == ZeroDateTime().date())
            return QJsonValue::Null;
        return value.typeId() == QMetaType::QDate ? stamp.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                  : stamp.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        // Yes/no columns stored as numbers become booleans, with any value above 0 true.
        if (IsYesNoColumn(field))
            return value.toDouble() > 0;
        const double number = value.toDouble();
        // NaN and the infinities, which JSON cannot hold, become null.
        return std::isfinite(number) ? QJsonValue(number) : QJsonValue(QJsonValue::Null);
    }
    case QMetaType::QByteArray:
        return QJsonValue::Null;
    default:
        return value.toString();
    }
}

QJsonObject ScriptObject(const QStringList &fields, const QList<QJsonValue> &values)
{
    QJsonObject record;
    // values.value(i) gives a null QJsonValue for an index past the end, so a short list still
    // gives every field a key.
    for (qsizetype i = 0; i < fields.size(); ++i)
        record.insert(fields.at(i), values.value(i));
    return record;
}

QString ScriptCell(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: {
        QString text = value.toString();
        for (QChar &c : text) {
            if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                c = QLatin1Char(' ');
        }
        return text;
    }
    case QJsonValue::Double:
    case QJsonValue::Bool:
        // The value is serialised inside a one-element array and the brackets are cut off, so
        // [1.5] becomes "1.5" and [true] becomes "true", exactly as JSON writes them.
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    default:
        // Null, arrays and objects give an empty cell.
        return QString();
    }
}

struct ScriptRecords::Query
{
    Query(FbConnection &db, ViewKind kind)
        : browse(db, kind)
    {}
    BrowseQuery browse;
};

ScriptRecords::ScriptRecords(FbConnection &db, const ViewExportSource &source)
    : m_query(std::make_unique<Query>(db, source.kind))
{
    BrowseQuery &query = m_query->browse;
    // Every row is fetched in one statement, so next can walk the rows by index up to rowCount.
    query.setOnDemand(false);
    query.SQL.setLines(source.sqlLines);
    // Image fields are removed here, so neither fields() nor the values from next() ever include
    // pictures.
    for (const QString &field : source.fields) {
        if (FieldDrawingOf(field) != FieldDrawing::Image)
            m_fields << field;
    }
    query.setListFieldsShown(QSet<QString>(m_fields.cbegin(), m_fields.cend()));
}

ScriptRecords::~ScriptRecords() = default;

bool ScriptRecords::open(QString *error)
{
    try {
        m_query->browse.Open();
    } catch (const FbError &e) {
        *error = e.message();
        return false;
    }
    return true;
}

bool ScriptRecords::next(QList<QJsonValue> *values)
{
    BrowseQuery &query = m_query->browse;
    // m_row is this reader's own cursor over the fetched rows, and it only moves forward.
    if (m_row >= query.rowCount())
        return false;
    values->clear();
    for (const QString &field : std::as_const(m_fields)) {
        const QString source = scriptSource(field);
        QVariant value = query.fieldValue(m_row, source);
        // The field shows the day alone.
        if (source != field && value.typeId() == QMetaType::QDateTime)
            value = value.toDateTime().date();
        values->append(ScriptValue(field, value));
    }
    ++m_row;
    // The values are filled even when the query failed, but false stops the caller's loop, which
    // then finds failed() true.
    return !query.failed();
}

bool ScriptRecords::failed() const
{
    return m_query->browse.failed();
}

std::optional<ViewExportSource> PlanViewExport(FbConnection &db, const QString &userViewName, QString *error)
{
    ViewExportSource source;
    if (userViewName.isEmpty()) {
        source.sqlLines = {BaseSelectLine(ViewKind::Movies), BuiltInOrderLine(ViewKind::Movies)};
        source.fields = storedListFields(ViewKind::Movies);
        return source;
    }
    QString readError;
    const std::optional<UserViewRecord> view = ReadUserView(db, userViewName, &readError);
    if (!view) {
        *error = readError.isEmpty() ? noSuchView(db, userViewName) : readError;
        return std::nullopt;
    }
    const UserViewOpening opening = PlanUserViewOpening(*view, ViewKind::Movies, ViewType::List);
    if (!opening.refusal.isEmpty()) {
        *error = opening.refusal;
        return std::nullopt;
    }
    source.kind = opening.kind;
    source.sqlLines = opening.sqlLines;
    // The list layout is tried before the general layout. The first one that yields fields wins,
    // and the kind's stored list is the last resort.
    for (const QString *layout : {&view->listLayout, &view->layout}) {
        source.fields = layoutFields(*layout, source.kind);
        if (!source.fields.isEmpty())
            break;
    }
    if (source.fields.isEmpty())
        source.fields = storedListFields(source.kind);
    return source;
}

ExportResult ExportView(FbConnection &db, const ViewExportSource &source, const QString &formatWord,
                        const QString &fileName, const QString &titlePageTemplate, QString *error,
                        const ExportProgress &progress)
{
    // Format words are compared without regard to letter case, in the order mobile, json, jsonl,
    // then the grid formats.
    if (formatWord.compare(QLatin1String("mobile"), Qt::CaseInsensitive) == 0) {
        if (source.kind != ViewKind::Movies) {
            *error = QStringLiteral("The mobile package holds movies; the view shows other records.");
            return ExportResult::Failed;
        }
        // The SQL lines are joined into one statement with no parameters. The caller's
        // one-argument progress is adapted to MobileProgress by ignoring the total.
        return WriteMobilePackage(db, source.sqlLines.join(QLatin1Char('\n')), {}, titlePageTemplate, fileName, error,
                                  progress ? [&](int done, int) { return progress(done); } : MobileProgress());
    }
    // false tries "json" and true tries "jsonl", and the flag goes on as the lines argument of
    // writeJsonRecords.
    for (const bool lines : {false, true}) {
        if (formatWord.compare(lines ? QLatin1String("jsonl") : QLatin1String("json"), Qt::CaseInsensitive) == 0)
            return writeJsonRecords(db, source, lines, fileName, error, progress);
    }
    GridExportFormat format = GridExportFormat::Csv;
    if (!GridExportFormatOfWord(formatWord, &format)) {
        *error = QStringLiteral("Unknown export format \"%1\".").arg(formatWord);
        return ExportResult::Failed;
    }
    BrowseQuery query(db, source.kind);
    // Every record in one statement: reading in pages costs a statement per page and per block of
    // rows. The query holds the records once; the exporter writes them as it goes.
    query.setOnDemand(false);
    query.SQL.setLines(source.sqlLines);
    QList<ModelExportRows::Column> columns;
    QSet<QString> listFields;
    for (const QString &field : source.fields) {
        // A field the query has no column for, or an image field, gets no export column, yet every
        // field still goes into the shown set.
        const int column = query.fieldColumn(field);
        if (column >= 0 && FieldDrawingOf(field) != FieldDrawing::Image)
            columns.append({column, FieldCaption(field)});
        listFields.insert(field);
    }
    query.setListFieldsShown(listFields);
    try {
        query.Open();
    } catch (const FbError &e) {
        *error = e.message();
        return ExportResult::Failed;
    }
    ModelExportRows rows(&query, columns, true);
    return ExportGrid(rows, format, fileName, error, progress);
}

/*
 * Reads, stores, orders and deletes USERVIEW rows, and turns a stored view into what opening it
 * needs. Every statement finds its row through UserViewNameCondition, so a name matches in any
 * letter case. Insert and update run through saveUnit, which folds the work's outcome and any
 * engine failure into one UserViewSave. Delete renumbers LISTINDEX 1 to n in the same unit.
 * PlanUserViewOpening takes kind and layout type from the layout text and builds the browse SQL
 * from LimitSelectLine, ApplyFilterRows and UserViewOrderLine. The summary and caption functions
 * convert filter rows for the dialogs.
 */
#include "views/UserViews.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "views/BrowseSql.h"
#include "views/FieldCatalogue.h"
#include "views/ViewFields.h"

#include <QRegularExpression>

namespace {

// Gives a numbered column name: "DBFIELD" and 2 give "DBFIELD2". Read, insert and update all count
// from 1.
QString column(const char *stem, int number)
{
    return QString::fromLatin1(stem) + QString::number(number);
}

// The key of the view of that name; -1 when there is none.
double idOfName(FbConnection &db, const QString &name)
{
    // The name is trimmed before matching, so " Drama " finds the row stored as "drama". Callers
    // test the result with ">= 0".
    const QVariant id = FbQuery::scalar(db, QStringLiteral("select USERVIEW_ID from USERVIEW where ") +
                                                UserViewNameCondition(name.trimmed()));
    return id.isNull() ? -1 : id.toDouble();
}

// The column values of a view's rows, sort levels and limit, in the order of the insert.
QStringList filterAndSortValues(const UserViewRecord &view)
{
    // The order must match the insert's column list: every field, then every operator, then every
    // value, then the condition, then the sort levels. With DBFIELD1 to DBFIELD4 and SORT1 to
    // SORT5 that is 4+4+4+1+5 = 18 quoted values. UpdateUserView builds its column names in the
    // same order and pairs them with these values by index.
    QStringList values;
    for (int i = 0; i < FilterRowSet::RowCount; ++i)
        values << QuotedStr(view.filter.rows[i].field);
    for (int i = 0; i < FilterRowSet::RowCount; ++i)
        values << QuotedStr(view.filter.rows[i].op);
    for (int i = 0; i < FilterRowSet::RowCount; ++i)
        values << QuotedStr(view.filter.rows[i].value);
    values << QuotedStr(view.filter.condition);
    for (const QString &sort : view.sorts)
        values << QuotedStr(sort);
    return values;
}

// Numbers the views 1 to n in the order of the keys given.
void numberInOrder(FbConnection &db, const QList<double> &idsInOrder)
{
    // LISTINDEX starts at 1: keys [7, 3] give view 7 place 1 and view 3 place 2. Only the keys
    // given are written and announced, and each row is announced after its own update.
    for (int i = 0; i < idsInOrder.size(); ++i) {
        FbQuery::execute(db, QStringLiteral("update USERVIEW set LISTINDEX = %1 where USERVIEW_ID = %2")
                                 .arg(i + 1)
                                 .arg(SqlKey(idsInOrder.at(i))));
        AnnounceChange(db, ChangeKind::UserView, idsInOrder.at(i));
    }
}

} // namespace

QString UserViewNameCondition(const QString &name)
{
    // Both sides are lower-cased, so "Drama" and "DRAMA" address one row. The name is not trimmed
    // here; idOfName trims, but ReadUserView passes the name as given.
    return QStringLiteral("lower(NAME) = ") + QuotedStr(name.toLower());
}

std::optional<UserViewRecord> ReadUserView(FbConnection &db, const QString &name, QString *error)
{
    // No matching row gives none and leaves *error untouched. An FbError gives none with its
    // message, so a caller tells the two apart by the error text.
    try {
        FbQuery query(db);
        query.setSql(QStringLiteral("select * from USERVIEW where ") + UserViewNameCondition(name));
        query.open();
        if (!query.next())
            return std::nullopt;
        UserViewRecord view;
        view.id = query.value(QStringLiteral("USERVIEW_ID")).toDouble();
        view.listIndex = query.value(QStringLiteral("LISTINDEX")).toInt();
        view.name = query.value(QStringLiteral("NAME")).toString();
        for (int i = 0; i < FilterRowSet::RowCount; ++i) {
            FilterRow &row = view.filter.rows[i];
            // Fields and operators are trimmed; values are kept as stored, blanks included.
            row.field = query.value(column("DBFIELD", i + 1)).toString().trimmed();
            row.op = query.value(column("DBOPERATOR", i + 1)).toString().trimmed();
            row.value = query.value(column("DBVALUE", i + 1)).toString();
        }
        view.filter.condition = query.value(QStringLiteral("DBCONDITION")).toString().trimmed();
        view.filter.sqlLimit = query.value(QStringLiteral("SQLLIMIT")).toInt();
        // The limit and icon are read as integers, and each sort level is trimmed.
        for (int i = 0; i < UserViewSortLevels; ++i)
            view.sorts[i] = query.value(column("SORT", i + 1)).toString().trimmed();
        view.iconIndex = query.value(QStringLiteral("ICONINDEX")).toInt();
        // Four layout columns: the one in use and the last one kept for each of list, thumbnails
        // and cards.
        view.layout = query.value(QStringLiteral("INIFILE_BLOB")).toString();
        view.listLayout = query.value(QStringLiteral("INIFILE_BLOB_TABLE")).toString();
        view.thumbnailLayout = query.value(QStringLiteral("INIFILE_BLOB_CARD1")).toString();
        view.cardLayout = query.value(QStringLiteral("INIFILE_BLOB_CARD2")).toString();
        return view;
    } catch (const FbError &e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

QList<UserViewListEntry> UserViewsInOrder(FbConnection &db, QString *error)
{
    QList<UserViewListEntry> views;
    // On an FbError the rows read before the failure are still returned, with *error set.
    try {
        FbQuery query(db);
        query.setSql(QStringLiteral("select USERVIEW_ID, NAME, ICONINDEX from USERVIEW order by LISTINDEX"));
        query.open();
        while (query.next())
            views.append({query.value(0).toDouble(), query.value(1).toString(), query.value(2).toString()});
    } catch (const FbError &e) {
        if (error)
            *error = e.message();
    }
    return views;
}

namespace {

// Runs a change of the views as one unit: outcome says what became of it, and a unit that did
// not save left nothing behind.
UserViewSave saveUnit(FbConnection &db, QString *error, const std::function<UserViewSave(FbConnection &)> &work)
{
    // Starts as Failed, so work that throws before returning leaves Failed. Only Saved counts as
    // success for CommitOrUndo, so a NameInUse outcome ends the unit without a save.
    UserViewSave outcome = UserViewSave::Failed;
    QString failure;
    CommitOrUndo(db, &failure, [&](FbConnection &connection) {
        outcome = work(connection);
        return outcome == UserViewSave::Saved;
    });
    // A failure message overrides whatever work returned, e.g. a Saved whose commit was refused
    // becomes Failed.
    if (!failure.isEmpty()) {
        outcome = UserViewSave::Failed;
        if (error)
            *error = failure;
    }
    return outcome;
}

} // namespace

UserViewSave InsertUserView(FbConnection &db, const UserViewRecord &view, QString *error)
{
    // The stored name has no surrounding blanks, and the duplicate test uses the same trimmed
    // name.
    const QString name = view.name.trimmed();
    return saveUnit(db, error, [&](FbConnection &connection) {
        // The test runs in the same unit as the insert it guards.
        if (idOfName(connection, name) >= 0)
            return UserViewSave::NameInUse;
        const double id = NextKey(connection, QStringLiteral("USERVIEW"), QStringLiteral("USERVIEW_ID"));
        // A place at the end of the list, not a key: two views added at once by two clients only
        // share their place in the order.
        const int listIndex =
            FbQuery::scalar(connection, QStringLiteral("select coalesce(max(LISTINDEX), 0) + 1 from USERVIEW")).toInt();
        // A negative key or place is turned into an engine error, so saveUnit reports Failed and
        // the unit is not saved.
        if (id < 0 || listIndex < 0)
            throw FbError(QStringLiteral("The next key of USERVIEW could not be read."));
        // Key, place and name come first, then the 18 filter and sort values, the limit, the icon
        // and the blob parameter, matching the column list below.
        QStringList values = {SqlKey(id), QString::number(listIndex), QuotedStr(name)};
        values << filterAndSortValues(view) << QString::number(view.filter.sqlLimit) << QString::number(view.iconIndex)
               << QStringLiteral(":INIFILE_BLOB");
        FbQuery insert(connection);
        insert.setSql(
            QStringLiteral("insert into USERVIEW (USERVIEW_ID, LISTINDEX, NAME, DBFIELD1, DBFIELD2, DBFIELD3, "
                           "DBFIELD4, DBOPERATOR1, DBOPERATOR2, DBOPERATOR3, DBOPERATOR4, DBVALUE1, "
                           "DBVALUE2, DBVALUE3, DBVALUE4, DBCONDITION, SORT1, SORT2, SORT3, SORT4, SORT5, "
                           "SQLLIMIT, ICONINDEX, INIFILE_BLOB) values (") +
            values.join(QStringLiteral(", ")) + QLatin1Char(')'));
        // The layout goes in as a text blob parameter, not a quoted literal. Only INIFILE_BLOB is
        // set; the three per-type layout columns are not written.
        insert.setTextBlobParam(QStringLiteral("INIFILE_BLOB"), view.layout);
        insert.exec();
        AnnounceChange(connection, ChangeKind::UserView, id);
        return UserViewSave::Saved;
    });
}

UserViewSave UpdateUserView(FbConnection &db, const QString &originalName, const UserViewRecord &view, QString *error)
{
    const QString name = view.name.trimmed();
    return saveUnit(db, error, [&](FbConnection &connection) {
        // Keys by the old and the new name. A rename that only changes letter case finds the view
        // itself as holder, so it is allowed.
        const double own = idOfName(connection, originalName);
        const double holder = idOfName(connection, name);
        if (holder >= 0 && holder != own)
            return UserViewSave::NameInUse;
        // values and columns have the same order, so index i pairs each column with its value.
        const QStringList values = filterAndSortValues(view);
        QStringList columns;
        for (const char *stem : {"DBFIELD", "DBOPERATOR", "DBVALUE"}) {
            for (int i = 1; i <= FilterRowSet::RowCount; ++i)
                columns << column(stem, i);
        }
        columns << QStringLiteral("DBCONDITION");
        for (int i = 1; i <= UserViewSortLevels; ++i)
            columns << column("SORT", i);
        QStringList assignments = {QStringLiteral("NAME = ") + QuotedStr(name)};
        for (int i = 0; i < columns.size(); ++i)
            assignments << columns.at(i) + QStringLiteral(" = ") + values.at(i);
        assignments << QStringLiteral("SQLLIMIT = ") + QString::number(view.filter.sqlLimit)
                    << QStringLiteral("ICONINDEX = ") + QString::number(view.iconIndex);
        // The layout columns are not assigned, so every stored layout stays. The row is found by
        // its old name.
        FbQuery::execute(connection, QStringLiteral("update USERVIEW set ") + assignments.join(QStringLiteral(", ")) +
                                         QStringLiteral(" where ") + UserViewNameCondition(originalName));
        AnnounceChange(connection, ChangeKind::UserView, own);
        return UserViewSave::Saved;
    });
}

bool DeleteUserView(FbConnection &db, const QString &name, QString *error)
{
    return CommitOrUndo(db, error, [&](FbConnection &connection) {
        // The key is read before the delete, since afterwards the name finds no row.
        const double id = idOfName(connection, name);
        FbQuery::execute(connection, QStringLiteral("delete from USERVIEW where ") + UserViewNameCondition(name));
        AnnounceChange(connection, ChangeKind::UserView, id);
        QString readError;
        QList<double> ids;
        // The remaining views are reread on the same connection, so the deleted one is already
        // gone.
        for (const UserViewListEntry &view : UserViewsInOrder(connection, &readError))
            ids << view.id;
        // A read error is thrown, so the delete is not kept either. Places 1, 2, 4 left after
        // deleting place 3 become 1, 2, 3.
        if (!readError.isEmpty())
            throw FbError(readError);
        // The others are numbered 1 to n again, in the same unit as the delete.
        numberInOrder(connection, ids);
        return true;
    });
}

bool ArrangeUserViews(FbConnection &db, const QList<double> &idsInOrder, QString *error)
{
    return CommitOrUndo(db, error, [&](FbConnection &connection) {
        // Only the keys given are renumbered; a view whose key is missing keeps its LISTINDEX.
        numberInOrder(connection, idsInOrder);
        return true;
    });
}

QString UserViewLayoutColumn(int viewType)
{
    // Any other value, including 1 for the list, maps to the list column.
    switch (viewType) {
    case ViewType::Thumbnails:
        return QStringLiteral("INIFILE_BLOB_CARD1");
    case ViewType::Cards:
        return QStringLiteral("INIFILE_BLOB_CARD2");
    default:
        return QStringLiteral("INIFILE_BLOB_TABLE");
    }
}

int LayoutTypeOfLayoutText(const QString &layoutText)
{
    // Thumbnails are tested first, so a text naming both grid views counts as thumbnails; a text
    // naming neither counts as the list.
    if (layoutText.contains(QLatin1String("CardDBCardView1")))
        return ViewType::Thumbnails;
    if (layoutText.contains(QLatin1String("CardDBCardView2")))
        return ViewType::Cards;
    return ViewType::List;
}

// A layout is how a view was last shown, not what it shows: nothing is announced for it, and a
// failure leaves the one stored before.
void StoreUserViewLayout(FbConnection &db, const QString &name, const QString &layoutText)
{
    // The error is dropped (nullptr) and nothing is announced.
    CommitOrUndo(db, nullptr, [&](FbConnection &connection) {
        FbQuery update(connection);
        // The same text is written twice: as the layout in use and into the column of the type the
        // text names.
        update.setSql(QStringLiteral("update USERVIEW set INIFILE_BLOB = :INIFILE_BLOB, ") +
                      UserViewLayoutColumn(LayoutTypeOfLayoutText(layoutText)) +
                      QStringLiteral(" = :VIEWTYPE_BLOB where ") + UserViewNameCondition(name));
        update.setTextBlobParam(QStringLiteral("INIFILE_BLOB"), layoutText);
        update.setTextBlobParam(QStringLiteral("VIEWTYPE_BLOB"), layoutText);
        update.exec();
        return true;
    });
}

void SwitchUserViewLayout(FbConnection &db, const QString &name, int viewType)
{
    CommitOrUndo(db, nullptr, [&](FbConnection &connection) {
        // Copies one column into another inside the statement; a type never stored copies its null
        // or empty value.
        FbQuery::execute(connection, QStringLiteral("update USERVIEW set INIFILE_BLOB = ") +
                                         UserViewLayoutColumn(viewType) + QStringLiteral(" where ") +
                                         UserViewNameCondition(name));
        return true;
    });
}

bool KindAndLayoutOfLayoutText(const QString &layoutText, ViewKind *kind, int *viewType)
{
    // The kind whose grid view names occur first in the order movies, media, persons; within it the
    // thumbnails before the cards before the list.
    for (const ViewKind k : AllViewKinds) {
        for (const int type : {ViewType::Thumbnails, ViewType::Cards, ViewType::List}) {
            // The first match wins. On false, *kind and *viewType are left as they were, and
            // PlanUserViewOpening relies on that to keep the current kind and type.
            if (layoutText.contains(GridViewName(k, type))) {
                *kind = k;
                *viewType = type;
                return true;
            }
        }
    }
    return false;
}

QString UserViewOrderLine(ViewKind kind, const UserViewSorts &sorts)
{
    // One identifier, optionally followed by a single blank and ASC or DESC, in any letter case.
    // simplified() collapses the blanks first, so "YEAR   desc" matches as "YEAR desc".
    static const QRegularExpression level(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*( (ASC|DESC))?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList levels;
    for (const QString &sort : sorts) {
        const QString text = sort.simplified();
        // After the first level, bad or empty levels are skipped rather than ending the list:
        // ["YEAR DESC", "x;y", "TITLE"] gives "order by YEAR DESC, TITLE".
        if (!text.isEmpty() && level.match(text).hasMatch())
            levels << text;
        else if (levels.isEmpty())
            break; // without a first level the kind's own order applies
    }
    // ["", "YEAR"] stops at the empty first level and gives the kind's default.
    if (levels.isEmpty())
        return kind == ViewKind::Persons ? QStringLiteral("order by NAME ASC") : QStringLiteral("order by TITLESORT");
    return QStringLiteral("order by ") + levels.join(QStringLiteral(", "));
}

UserViewOpening PlanUserViewOpening(const UserViewRecord &view, ViewKind currentKind, int currentType)
{
    UserViewOpening opening;
    opening.kind = currentKind;
    opening.viewType = currentType;
    // The layout names a grid view, so the kind and type come from it and the current ones are
    // overwritten.
    if (KindAndLayoutOfLayoutText(view.layout, &opening.kind, &opening.viewType)) {
        // The database sorts a user view: its list keeps no sort of its own.
        GridLayout layout;
        opening.layoutText = view.layout;
        // The sort field is removed only when the text parses and holds one; otherwise the stored
        // text is used unchanged.
        if (GridLayoutFromText(view.layout, &layout) && !layout.sortField.isEmpty()) {
            layout.sortField.clear();
            opening.layoutText = GridLayoutToText(layout);
        }
    } else if (view.layout.trimmed().isEmpty()) {
        // Switched to a layout it never had: the kind is the one its other layouts show.
        int unused = 0;
        for (const QString *kept : {&view.listLayout, &view.thumbnailLayout, &view.cardLayout}) {
            if (KindAndLayoutOfLayoutText(*kept, &opening.kind, &unused))
                break;
        }
    } else {
        // A layout that names no grid view opens as the movie thumbnails, with an empty
        // layoutText.
        opening.kind = ViewKind::Movies;
        opening.viewType = ViewType::Thumbnails;
    }

    BrowseSqlLines sql;
    sql.reset(LimitSelectLine(opening.kind, view.filter.sqlLimit), QString());
    // A refused filter may have left partial lines, so the SQL is reset to the bare limit select
    // and opens unfiltered, with refusal set.
    if (!ApplyFilterRows(sql, opening.kind, view.filter, true, &opening.refusal))
        sql.reset(LimitSelectLine(opening.kind, view.filter.sqlLimit), QString());
    // The order line always comes last, whether or not the filter was used.
    sql.append(UserViewOrderLine(opening.kind, view.sorts));
    opening.sqlLines = sql.lines();
    return opening;
}

UserViewSummaries UserViewSummary(const UserViewRecord &view)
{
    UserViewSummaries summary;
    const FilterRowSet &filter = view.filter;
    // A blank connective reads as "and".
    const QString condition = filter.condition.trimmed().isEmpty() ? QStringLiteral("and") : filter.condition;
    QStringList parts;
    for (int i = 0; i < FilterRowSet::RowCount; ++i) {
        const FilterRow &row = filter.rows[i];
        // Contains is only a placeholder: when the operator cannot be parsed, emptyTest is false.
        FilterOperator op = FilterOperator::Contains;
        const bool emptyTest =
            ParseFilterOperator(row.op, &op) && (op == FilterOperator::IsEmpty || op == FilterOperator::IsNotEmpty);
        // A row is left out when it has no field, or no value unless its operator tests for
        // emptiness.
        if (row.field.trimmed().isEmpty() || (row.value.isEmpty() && !emptyTest))
            continue;
        // Each kept row other than row 1 is preceded by the connective's caption.
        if (i > 0)
            parts << ConditionCaption(condition);
        parts << FieldOfColumn(row.field) << OperatorCaption(row.op);
        // An emptiness test has no value, so it reads as the field and the operator alone.
        if (!row.value.isEmpty())
            parts << row.value;
    }
    summary.filter = parts.isEmpty() ? GetText(Txt::NoneEntry) : parts.join(QLatin1Char(' '));

    QStringList levels;
    // Unlike UserViewOrderLine, levels are not checked against a pattern. ["", "YEAR"] gives the
    // none entry; ["YEAR", "", "TITLE"] gives "YEAR, TITLE".
    for (const QString &sort : view.sorts) {
        if (sort.trimmed().isEmpty()) {
            if (levels.isEmpty())
                break;
            continue;
        }
        levels << sort.trimmed();
    }
    summary.sort = levels.isEmpty() ? GetText(Txt::NoneEntry) : levels.join(QStringLiteral(", "));
    // A limit of 0 or less leaves summary.limit empty.
    if (filter.sqlLimit > 0)
        summary.limit = GetTextWithArg(Txt::AtMostResults, QString::number(filter.sqlLimit));
    return summary;
}

FilterRowSet FilterRowsAsCaptions(const FilterRowSet &stored)
{
    FilterRowSet captions = stored;
    // Blank fields stay blank; every operator is converted, and the connective is left unchanged.
    for (FilterRow &row : captions.rows) {
        if (!row.field.trimmed().isEmpty())
            row.field = FieldOfColumn(row.field);
        row.op = OperatorCaption(row.op);
    }
    return captions;
}

FilterRowSet FilterRowsAsStored(const FilterRowSet &captions)
{
    FilterRowSet stored = captions;
    for (FilterRow &row : stored.rows) {
        // Blank fields stay blank. The false argument is passed to ColumnOfField as it stands.
        if (!row.field.trimmed().isEmpty())
            row.field = ColumnOfField(row.field, false);
        row.op = OperatorWord(row.op);
    }
    stored.condition = ConditionWord(captions.condition);
    // With no connective, the values of rows 2 onward are cleared, so only row 1 filters. Their
    // fields and operators stay.
    if (stored.condition.isEmpty()) {
        for (int i = 1; i < FilterRowSet::RowCount; ++i)
            stored.rows[i].value.clear();
    }
    return stored;
}

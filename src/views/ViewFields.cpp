/*
 * Ties the grids of the three view kinds to their field columns and turns their layouts to and
 * from text. A fixed table gives each grid name its view kind, view type and default visible
 * fields, and names are looked up case-insensitively. DefaultGridLayout builds a layout from that
 * table and the kind's field list. FittedGridLayout matches a stored layout to the fields the kind
 * offers now. GridLayoutToText and GridLayoutFromText write and read the bracketed-section text
 * kept under the settings section from GridLayoutSection, and the remaining functions are
 * per-field lookups the grids use for captions, drawing, alignment and sorting.
 */
#include "views/ViewFields.h"

#include "core/GlobalFunctions.h"
#include "views/BrowseSql.h"
#include "views/FieldCatalogue.h"

#include <QHash>

#include <algorithm>

namespace {

// Splits a space-separated Latin-1 list; runs of spaces give no empty names.
QStringList split(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One grid: its name, its view kind and view type, and the fields it shows by default,
// space-separated and in display order.
struct GridViewEntry
{
    const char *name;
    ViewKind kind;
    int viewType;
    const char *visible;
};

// Three entries per kind, one for each of List, Thumbnails and Cards; GridViewName and the
// fallback in GridLayoutFromText find a grid by that kind and type pair.
const GridViewEntry kGridViews[] = {
    {"grid_ViewEntryDBTableView1", ViewKind::Movies, ViewType::List,
     "ICON_BLOB LENDALERT HASTRAILER THREED_ALERT TITLE MOVIETIME PRODUCTIONYEAR PLOTOUTLINE USERRATING SEQNUMBER "
     "WATCHED_ALERT LASTWATCHEDDATE_TEXT DATE_ADDED"},
    {"grid_EntryCardDBCardView1", ViewKind::Movies, ViewType::Thumbnails, "FRONTCOVER_BLOB TITLE MOVIETIME_HOURS"},
    {"grid_EntryCardDBCardView2", ViewKind::Movies, ViewType::Cards,
     "FRONTCOVER_BLOB TITLE TAGLINE MOVIETIME THEATERYEAR LASTWATCHEDDATE_TEXT PRODUCTIONYEAR"},
    {"grid_ViewMediaDBTableView1", ViewKind::Media, ViewType::List,
     "LENDALERT TITLE MEDIATYPE_TEXT EDITION LOCATION SEQNUMBER MEDIATIME_TEXT LENDTO DATE_ADDED"},
    {"grid_ViewMediaDBCardView1", ViewKind::Media, ViewType::Thumbnails, "FRONTCOVER_BLOB TITLE LOCATION"},
    {"grid_ViewMediaDBCardView2", ViewKind::Media, ViewType::Cards,
     "FRONTCOVER_BLOB TITLE EDITION MEDIATYPE_TEXT SEQNUMBER LOCATION BUYDATE_TEXT"},
    {"grid_ViewPersonDBTableView2", ViewKind::Persons, ViewType::List, "PICTURE NAME BIRTHYEAR BIO"},
    {"grid_ViewPersonDBCardView1", ViewKind::Persons, ViewType::Thumbnails, "PICTURE NAME BIRTHYEAR"},
    {"grid_ViewPersonDBCardView2", ViewKind::Persons, ViewType::Cards, "PICTURE NAME BIRTHYEAR BIO"},
};

// Compares without case, so "GRID_VIEWMEDIADBTABLEVIEW1" finds the media list entry; null for a
// name not in the table.
const GridViewEntry *gridViewEntry(const QString &name)
{
    for (const GridViewEntry &entry : kGridViews) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

// The width a column gets when it has none of its own; fields not listed get 100, so "EDITION"
// gives 100 and "TITLE" gives 196.
int defaultWidth(const QString &field)
{
    static const QHash<QString, int> widths = {
        {QStringLiteral("ICON_BLOB"), 40},       {QStringLiteral("LENDALERT"), 26},
        {QStringLiteral("HASTRAILER"), 26},      {QStringLiteral("THREED_ALERT"), 26},
        {QStringLiteral("FOURK_ALERT"), 26},     {QStringLiteral("WATCHED_ALERT"), 26},
        {QStringLiteral("TITLE"), 196},          {QStringLiteral("PLOTOUTLINE"), 300},
        {QStringLiteral("USERRATING"), 90},      {QStringLiteral("MOVIETIME"), 90},
        {QStringLiteral("PRODUCTIONYEAR"), 100}, {QStringLiteral("SEQNUMBER"), 90},
        {QStringLiteral("NAME"), 220},           {QStringLiteral("BIO"), 400},
        {QStringLiteral("PICTURE"), 44},         {QStringLiteral("BIRTHYEAR"), 70},
        {QStringLiteral("TAGLINE"), 250},        {QStringLiteral("PLOT"), 300},
        {QStringLiteral("LENDTO"), 160},         {QStringLiteral("FRONTCOVER_BLOB"), 60},
    };
    return widths.value(field, 100);
}

// Any value other than Thumbnails or Cards is written as "List", which is also the word
// GridLayoutFromText matches against.
QString viewTypeWord(int viewType)
{
    switch (viewType) {
    case ViewType::Thumbnails:
        return QStringLiteral("Thumbnails");
    case ViewType::Cards:
        return QStringLiteral("Cards");
    default:
        return QStringLiteral("List");
    }
}

} // namespace

// The fields a kind offers come from its facts; FittedGridLayout drops any stored column not among
// them.
QStringList ViewFieldNames(ViewKind kind)
{
    return FactsOf(kind).fields;
}

QString FieldCaption(const QString &field)
{
    // Grid fields that show a catalogue column in another form take that column's caption.
    static const QHash<QString, QString> shownColumns = {
        {QStringLiteral("ICON_BLOB"), QStringLiteral("MEDIATYPE_ID")},
        {QStringLiteral("MEDIATYPE_TEXT"), QStringLiteral("MEDIATYPE_ID")},
        {QStringLiteral("ORIGTITLESORT"), QStringLiteral("ORIGTITLE")},
        {QStringLiteral("MEDIATIME_TEXT"), QStringLiteral("MEDIATIME")},
        {QStringLiteral("MEDIATIME_HOURS"), QStringLiteral("MEDIATIME")},
        {QStringLiteral("RELEASEDATE_TEXT"), QStringLiteral("RELEASEDATE")},
        {QStringLiteral("THEATERDATE_TEXT"), QStringLiteral("THEATERDATE")},
        {QStringLiteral("CERTIFICATION_TEXT"), QStringLiteral("CERTIFICATION_ID")},
        {QStringLiteral("COUNTRY_TEXT"), QStringLiteral("COUNTRY_ID")},
        {QStringLiteral("BUYDATE_TEXT"), QStringLiteral("BUYDATE")},
        {QStringLiteral("MOVIETIME_HOURS"), QStringLiteral("MOVIETIME")},
        {QStringLiteral("GENRES"), QStringLiteral("GENRE_ID")},
        {QStringLiteral("LASTWATCHEDDATE_TEXT"), QStringLiteral("LASTWATCHEDDATE")},
        {QStringLiteral("WATCHED_ALERT"), QStringLiteral("WATCHED")},
        {QStringLiteral("ORIGINAL_LANGUAGE_TEXT"), QStringLiteral("ORIGINAL_LANGUAGE_ID")},
        {QStringLiteral("GROUP_TEXT"), QStringLiteral("GROUP_ID")},
    };
    // The few fields the catalogue does not name have fixed captions.
    static const QHash<QString, QString> fixed = {
        {QStringLiteral("LENDALERT"), QStringLiteral("Loan Alert")},
        {QStringLiteral("HASTRAILER"), QStringLiteral("Trailer")},
        {QStringLiteral("THREED_ALERT"), QStringLiteral("3D")},
        {QStringLiteral("FOURK_ALERT"), QStringLiteral("4K")},
        {QStringLiteral("FRONTCOVER_BLOB"), QStringLiteral("Cover")},
        {QStringLiteral("PICTURE"), QStringLiteral("Picture")},
        {QStringLiteral("PLOTOUTLINE"), QStringLiteral("Plot Outline")},
        {QStringLiteral("PRODUCER"), QStringLiteral("Producer")},
        {QStringLiteral("WRITER"), QStringLiteral("Writer")},
        {QStringLiteral("RELEASEYEAR"), QStringLiteral("Release Year")},
        {QStringLiteral("THEATERYEAR"), QStringLiteral("Theatre Year")},
        {QStringLiteral("LENDDATE"), QStringLiteral("Loan Date")},
        {QStringLiteral("LENDDATE_TEXT"), QStringLiteral("Loan Date")},
        {QStringLiteral("LEND_ID"), QStringLiteral("Borrower ID")},
        {QStringLiteral("MEDIA_ID"), QStringLiteral("Media ID")},
        {QStringLiteral("PERSON_ID"), QStringLiteral("Person ID")},
        {QStringLiteral("DECK"), QStringLiteral("Deck")},
        {QStringLiteral("SLOT"), QStringLiteral("Slot")},
    };
    // A fixed caption wins; otherwise a field shown in another form is mapped to its column, e.g.
    // "BUYDATE_TEXT" to "BUYDATE", and any other field goes to FieldOfColumn as it is.
    const auto own = fixed.constFind(field);
    if (own != fixed.constEnd())
        return own.value();
    return FieldOfColumn(shownColumns.value(field, field));
}

// Image for the cover, icon and picture fields, Alert for the flag fields, Rating for USERRATING,
// and Text for every other field.
FieldDrawing FieldDrawingOf(const QString &field)
{
    if (field == QLatin1String("ICON_BLOB") || field == QLatin1String("FRONTCOVER_BLOB") ||
        field == QLatin1String("PICTURE"))
        return FieldDrawing::Image;
    if (field == QLatin1String("LENDALERT") || field == QLatin1String("WATCHED_ALERT") ||
        field == QLatin1String("THREED_ALERT") || field == QLatin1String("FOURK_ALERT") ||
        field == QLatin1String("HASTRAILER"))
        return FieldDrawing::Alert;
    if (field == QLatin1String("USERRATING"))
        return FieldDrawing::Rating;
    return FieldDrawing::Text;
}

bool FieldAlignsRight(const QString &field)
{
    // Number, year and count fields, including the text and hours forms of the times; built once,
    // since it is static.
    static const QStringList numbers = split(
        "MOVIETIME MOVIETIME_HOURS MEDIATIME MEDIATIME_TEXT MEDIATIME_HOURS PRODUCTIONYEAR RELEASEYEAR THEATERYEAR "
        "SEQNUMBER SEASON IMDBRATING ROTTEN_RATING BUDGET GROSSREVENUE BUYPRICE BIRTHYEAR REGIONCODE NOOFDISCS "
        "DECK SLOT");
    return numbers.contains(field);
}

// The fields that hold a list of values; the returned reference stays valid because the list is
// static.
const QStringList &ListFields()
{
    static const QStringList fields = split("DIRECTOR PRODUCER WRITER GENRES");
    return fields;
}

// The field a grid sorts on in place of the shown one: the sort title, or the underlying date or
// time behind a text form. Any other field sorts by itself, so "TITLE" gives "TITLESORT" and
// "NAME" gives "NAME".
QString SortCompanion(const QString &field)
{
    static const QHash<QString, QString> companions = {
        {QStringLiteral("TITLE"), QStringLiteral("TITLESORT")},
        {QStringLiteral("ORIGTITLE"), QStringLiteral("ORIGTITLESORT")},
        {QStringLiteral("LASTWATCHEDDATE_TEXT"), QStringLiteral("LASTWATCHEDDATE")},
        {QStringLiteral("RELEASEDATE_TEXT"), QStringLiteral("RELEASEDATE")},
        {QStringLiteral("THEATERDATE_TEXT"), QStringLiteral("THEATERDATE")},
        {QStringLiteral("BUYDATE_TEXT"), QStringLiteral("BUYDATE")},
        {QStringLiteral("LENDDATE_TEXT"), QStringLiteral("LENDDATE")},
        {QStringLiteral("MOVIETIME_HOURS"), QStringLiteral("MOVIETIME")},
        {QStringLiteral("MEDIATIME_HOURS"), QStringLiteral("MEDIATIME")},
        {QStringLiteral("MEDIATIME_TEXT"), QStringLiteral("MEDIATIME")},
    };
    return companions.value(field, field);
}

// The first entry with both the kind and the type; an empty string when no entry has that pair.
QString GridViewName(ViewKind kind, int viewType)
{
    for (const GridViewEntry &entry : kGridViews) {
        if (entry.kind == kind && entry.viewType == viewType)
            return QLatin1String(entry.name);
    }
    return QString();
}

// Either out pointer may be null; on an unknown name it returns false and leaves both outputs
// untouched.
bool GridViewOfName(const QString &name, ViewKind *kind, int *viewType)
{
    const GridViewEntry *entry = gridViewEntry(name);
    if (!entry)
        return false;
    if (kind)
        *kind = entry->kind;
    if (viewType)
        *viewType = entry->viewType;
    return true;
}

// In table order.
QStringList GridViewNames()
{
    QStringList names;
    for (const GridViewEntry &entry : kGridViews)
        names << QLatin1String(entry.name);
    return names;
}

// In column order, which is the grid's display order.
QStringList GridLayout::visibleFields() const
{
    QStringList fields;
    for (const GridColumn &column : columns) {
        if (column.visible)
            fields << column.field;
    }
    return fields;
}

// False for a field the layout does not have.
bool GridLayout::isVisible(const QString &field) const
{
    const int i = indexOf(field);
    return i >= 0 && columns.at(i).visible;
}

// The first column with that field, or -1.
int GridLayout::indexOf(const QString &field) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).field == field)
            return i;
    }
    return -1;
}

// The visible fields come first, in the table's order, followed by every other offered field
// hidden, in the kind's order. An unknown name gives an empty layout whose gridViewName is empty
// too.
GridLayout DefaultGridLayout(const QString &gridViewName)
{
    GridLayout layout;
    const GridViewEntry *entry = gridViewEntry(gridViewName);
    if (!entry)
        return layout;
    layout.gridViewName = QLatin1String(entry->name);
    const QStringList visible = split(entry->visible);
    for (const QString &field : visible)
        layout.columns.append({field, true, defaultWidth(field)});
    for (const QString &field : ViewFieldNames(entry->kind)) {
        if (!visible.contains(field))
            layout.columns.append({field, false, defaultWidth(field)});
    }
    return layout;
}

// Starting from the default means an unknown name returns that default as it is.
GridLayout FittedGridLayout(const GridLayout &stored, const QString &gridViewName)
{
    GridLayout layout = DefaultGridLayout(gridViewName);
    ViewKind kind = ViewKind::Movies;
    if (!GridViewOfName(gridViewName, &kind, nullptr))
        return layout;
    const QStringList offered = ViewFieldNames(kind);
    QList<GridColumn> columns;
    // Stored columns keep their order, visibility and width, but fields the kind does not offer
    // and repeats are dropped. For example, TITLE (visible, width 0), FOO, TITLE yields one
    // visible TITLE of width 196, and FOO is gone.
    for (const GridColumn &column : stored.columns) {
        if (!offered.contains(column.field) ||
            std::any_of(columns.cbegin(), columns.cend(), [&](const GridColumn &c) { return c.field == column.field; }))
            continue;
        GridColumn fitted = column;
        // A width of 0 or less, which GridLayoutFromText leaves for a column without a usable
        // Width line, falls back to the default.
        if (fitted.width <= 0)
            fitted.width = defaultWidth(fitted.field);
        columns.append(fitted);
    }
    // Offered fields the stored layout lacks are appended hidden, so every offered field has a
    // column.
    for (const QString &field : offered) {
        if (std::none_of(columns.cbegin(), columns.cend(), [&](const GridColumn &c) { return c.field == field; }))
            columns.append({field, false, defaultWidth(field)});
    }
    layout.columns = columns;
    // Group and sort fields the kind does not offer are cleared, while the sort direction is kept
    // as stored.
    layout.groupBy = offered.contains(stored.groupBy) ? stored.groupBy : QString();
    layout.sortField = offered.contains(stored.sortField) ? stored.sortField : QString();
    layout.sortDescending = stored.sortDescending;
    return layout;
}

QString GridLayoutToText(const GridLayout &layout)
{
    ViewKind kind = ViewKind::Movies;
    int viewType = ViewType::List;
    // For an unknown name the lookup fails and Movies and List stay, so the Table and Layout lines
    // then name the movies list.
    GridViewOfName(layout.gridViewName, &kind, &viewType);
    QStringList lines = {QStringLiteral("[Main]"),
                         QStringLiteral("Version=2"),
                         QStringLiteral("[View]"),
                         QStringLiteral("Name=") + layout.gridViewName,
                         QStringLiteral("Table=") + FactsOf(kind).word,
                         QStringLiteral("Layout=") + viewTypeWord(viewType)};
    if (!layout.groupBy.isEmpty())
        lines << QStringLiteral("GroupBy=") + layout.groupBy;
    if (!layout.sortField.isEmpty()) {
        lines << QStringLiteral("SortField=") + layout.sortField
              << QStringLiteral("SortOrder=") + QLatin1String(layout.sortDescending ? "DESC" : "ASC");
    }
    for (const GridColumn &column : layout.columns) {
        lines << QStringLiteral("[Column.") + column.field + QLatin1Char(']')
              << QStringLiteral("Visible=") + QLatin1Char(column.visible ? '1' : '0')
              << QStringLiteral("Width=") + QString::number(column.width);
    }
    // Lines are joined with '\n' and end with one more, as GridLayoutFromText splits on '\n' and
    // skips blank lines.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool GridLayoutFromText(const QString &text, GridLayout *layout)
{
    // The result is built apart so that *layout is written only on success; section and key names
    // are matched without case.
    GridLayout result;
    QString section;
    QString table;
    QString layoutWord;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            // A "[Column.x]" header opens a hidden column of width 0 that the following Visible
            // and Width lines fill in; "[Column.title]" gives the field TITLE.
            if (section.startsWith(QLatin1String("Column."), Qt::CaseInsensitive))
                result.columns.append({section.mid(7).trimmed().toUpper(), false, 0});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Keys in other sections, such as Version under [Main], are ignored.
        if (section.compare(QLatin1String("View"), Qt::CaseInsensitive) == 0) {
            if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
                result.gridViewName = value;
            else if (key.compare(QLatin1String("Table"), Qt::CaseInsensitive) == 0)
                table = value;
            else if (key.compare(QLatin1String("Layout"), Qt::CaseInsensitive) == 0)
                layoutWord = value;
            else if (key.compare(QLatin1String("GroupBy"), Qt::CaseInsensitive) == 0)
                result.groupBy = value.toUpper();
            else if (key.compare(QLatin1String("SortField"), Qt::CaseInsensitive) == 0)
                result.sortField = value.toUpper();
            else if (key.compare(QLatin1String("SortOrder"), Qt::CaseInsensitive) == 0)
                result.sortDescending = value.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        } else if (section.startsWith(QLatin1String("Column."), Qt::CaseInsensitive) && !result.columns.isEmpty()) {
            // Any value other than "0" counts as visible.
            if (key.compare(QLatin1String("Visible"), Qt::CaseInsensitive) == 0)
                result.columns.last().visible = value != QLatin1String("0");
            else if (key.compare(QLatin1String("Width"), Qt::CaseInsensitive) == 0)
                result.columns.last().width = value.toInt();
        }
    }
    // When Name is missing or unknown, the grid comes from the Table and Layout words. For
    // example, the media kind's word with "Cards" gives grid_ViewMediaDBCardView2, and words
    // matching no pair leave the name empty.
    if (result.gridViewName.isEmpty() || !GridViewOfName(result.gridViewName, nullptr, nullptr)) {
        result.gridViewName.clear();
        for (const ViewKind kind : AllViewKinds) {
            for (const int viewType : {ViewType::List, ViewType::Thumbnails, ViewType::Cards}) {
                if (table.compare(FactsOf(kind).word, Qt::CaseInsensitive) == 0 &&
                    layoutWord.compare(viewTypeWord(viewType), Qt::CaseInsensitive) == 0)
                    result.gridViewName = GridViewName(kind, viewType);
            }
        }
    } else {
        // The name is known here, so the table's own spelling replaces the stored one.
        result.gridViewName = QLatin1String(gridViewEntry(result.gridViewName)->name); // the usual spelling
    }
    // Neither the name nor the table and layout words found a grid, so nothing is read.
    if (result.gridViewName.isEmpty())
        return false;
    *layout = result;
    return true;
}

QString GridLayoutSection(const QString &gridViewName)
{
    // E.g. "VM\GridSettings\grid_ViewMediaDBCardView1\Config", which holds the layout text under
    // the value name from GridLayoutValueName.
    return QStringLiteral("VM\\GridSettings\\") + gridViewName + QStringLiteral("\\Config");
}

QString GridLayoutValueName()
{
    return QStringLiteral("Layout");
}

int StoredViewType(ViewKind kind)
{
    // The value name is the kind's number; a missing value gives Thumbnails.
    const int type = ReadSettingIntegerLenient(QString::number(int(kind)), QStringLiteral("VM\\GridSettings\\InitType"),
                                               ViewType::Thumbnails);
    // A stored number that is no view type also gives Thumbnails.
    return IsViewType(type) ? type : int(ViewType::Thumbnails);
}

void StoreViewType(ViewKind kind, int viewType)
{
    // Not checked here; StoredViewType checks the value when it reads it back.
    WriteSettingInteger(QString::number(int(kind)), QStringLiteral("VM\\GridSettings\\InitType"), viewType);
}

/*
 * Turns sort choices into SQL order lines for the list views. The field catalogue of each content
 * feeds SortFieldsOf. SortChoices sorts those fields by caption and keeps five levels of list
 * positions and directions; levels, sortTexts and orderLine read them back out, and ApplyOrderLine
 * hands the order line to a BrowseQuery. Header clicks take their own path: HeaderSortColumn maps
 * a grid field to its stored column, HeaderClickSortOrder builds or flips the line, and
 * HeaderSortedFields works back from a line to the fields that give it. GridSortField and
 * GridSortedFields do the same for the in-memory sort through each field's companion.
 */
#include "views/SortOrder.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "views/BrowseQuery.h"
#include "views/ViewFields.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// One catalogue entry: text is the number of the language text GetText turns into the caption, and
// column is the catalogue column, which orderColumn may respell.
struct CatalogueField
{
    int text;
    const char *column;
};

// The fields each content offers, as the field catalogue names them; the first is the default.
// The loan list has no catalogue columns for the date lent and the due date: its own columns
// stand in.
const QList<CatalogueField> &catalogueFields(SortContent content)
{
    static const QList<CatalogueField> movies = {
        {21, "TITLE"},
        {50, "STUDIO"},
        {174, "RELEASEDATE"},
        {175, "THEATERDATE"},
        {187, "MOVIETIME"},
        {53, "TAGLINE"},
        {186, "USERRATING"},
        {54, "ORIGTITLE"},
        {173, "BUDGET"},
        {339, "DISCNO"},
        {382, "SEASON"},
        {383, "SERIESNAME"},
        {169, "SEQNUMBER"},
        {1403, "PRODUCTIONYEAR"},
        {1490, "IMDBRATING"},
        {1488, "WATCHED"},
        {1607, "FILE_CODECNAME"},
        {1608, "FILE_FORMAT"},
        {1609, "FILE_VIDEOSIZE"},
        {1610, "FILE_BITRATE"},
        {1611, "FILE_FRAMERATE"},
        {1612, "FILE_STANDARD"},
        {1613, "FILE_RESOLUTION"},
        {1648, "DATE_ADDED"},
        {1649, "DATE_MODIFIED"},
        {1809, "ROTTEN_RATING"},
    };
    static const QList<CatalogueField> media = {
        {21, "TITLE"},        {171, "UPC"},         {49, "EDITION"},         {169, "SEQNUMBER"},
        {170, "MEDIATIME"},   {51, "LOCATION"},     {52, "STATUS"},          {185, "BUYDATE"},
        {1646, "MEDIAOWNER"}, {1648, "DATE_ADDED"}, {1649, "DATE_MODIFIED"},
    };
    static const QList<CatalogueField> persons = {{117, "NAME"}, {1429, "BIRTHYEAR"}, {1430, "BIO"}};
    static const QList<CatalogueField> loans = {
        {21, "TITLE"}, {158, "LENDDATE"}, {159, "LENDTO"}, {160, "LEND_RETURNDATE"}};
    static const QList<CatalogueField> wishList = {
        {21, "TITLE"},     {174, "RELEASEDATE"}, {322, "WHEREHEARD"},   {162, "COMMENTS"},
        {184, "BUYPRICE"}, {175, "THEATERDATE"}, {1274, "ORDEREDFROM"},
    };
    // The switch names every content; the return after it only serves a value outside the
    // enumeration.
    switch (content) {
    case SortContent::Movies:
        return movies;
    case SortContent::Media:
        return media;
    case SortContent::Persons:
        return persons;
    case SortContent::Loans:
        return loans;
    case SortContent::WishList:
        return wishList;
    }
    return movies;
}

// The column the order line names for a catalogue column: titles sort by their sort forms, the
// wish list's table spells two columns its own way. The wish list has no sort title: its titles
// sort lower-cased, so that letter case does not decide their order either.
QString orderColumn(SortContent content, const QString &column)
{
    // Example: the wish list's COMMENTS becomes COMMENT and its TITLE becomes lower(TITLE), while
    // TITLE of any other content becomes TITLESORT.
    if (content == SortContent::WishList) {
        if (column == QLatin1String("TITLE"))
            return QStringLiteral("lower(TITLE)");
        if (column == QLatin1String("THEATERDATE"))
            return QStringLiteral("THEATREDATE");
        if (column == QLatin1String("COMMENTS"))
            return QStringLiteral("COMMENT");
    } else if (column == QLatin1String("TITLE")) {
        return QStringLiteral("TITLESORT");
    }
    // Reached for every content, the wish list included, when no branch above has returned.
    if (column == QLatin1String("ORIGTITLE"))
        return QStringLiteral("ORIGTITLESORT");
    return column;
}

QString direction(bool descending)
{
    return descending ? QStringLiteral("DESC") : QStringLiteral("ASC");
}

// Two order lines match when they differ only in letter case or in runs of blanks, since
// simplified() trims both and collapses inner whitespace to single spaces.
bool sameLine(const QString &a, const QString &b)
{
    return a.simplified().compare(b.simplified(), Qt::CaseInsensitive) == 0;
}

// The column a header click on a field sorts by: the stored column behind a calculated or text field;
// empty for the person and genre lists.
QString HeaderSortColumn(ViewKind kind, const QString &field)
{
    static const QSet<QString> unsortable = {QStringLiteral("DIRECTOR"), QStringLiteral("PRODUCER"),
                                             QStringLiteral("WRITER"), QStringLiteral("GENRES")};
    // The stored column behind a calculated or text field. The years and date texts of the movies
    // view sort by their dates, the alerts by their flags and the borrower by its key.
    static const QHash<QString, QString> stored = {
        {QStringLiteral("TITLE"), QStringLiteral("TITLESORT")},
        {QStringLiteral("ORIGTITLE"), QStringLiteral("ORIGTITLESORT")},
        {QStringLiteral("ICON_BLOB"), QStringLiteral("MEDIATYPE_TEXT")},
        {QStringLiteral("BUYDATE_TEXT"), QStringLiteral("BUYDATE")},
        {QStringLiteral("LENDDATE_TEXT"), QStringLiteral("LENDDATE")},
        {QStringLiteral("LENDALERT"), QStringLiteral("LENDDATE")},
        {QStringLiteral("LASTWATCHEDDATE_TEXT"), QStringLiteral("LASTWATCHEDDATE")},
        {QStringLiteral("MOVIETIME_HOURS"), QStringLiteral("MOVIETIME")},
        {QStringLiteral("MOVIETIME_TEXT"), QStringLiteral("MOVIETIME")},
        {QStringLiteral("WATCHED_ALERT"), QStringLiteral("WATCHED")},
        {QStringLiteral("MEDIATIME_HOURS"), QStringLiteral("MEDIATIME")},
        {QStringLiteral("MEDIATIME_TEXT"), QStringLiteral("MEDIATIME")},
        {QStringLiteral("LENDTO"), QStringLiteral("LEND_ID")},
        {QStringLiteral("RELEASEDATE_TEXT"), QStringLiteral("RELEASEDATE")},
        {QStringLiteral("RELEASEYEAR"), QStringLiteral("RELEASEDATE")},
        {QStringLiteral("THEATERDATE_TEXT"), QStringLiteral("THEATERDATE")},
        {QStringLiteral("THEATERYEAR"), QStringLiteral("THEATERDATE")},
        {QStringLiteral("THREED_ALERT"), QStringLiteral("THREED_ENABLED")},
        {QStringLiteral("FOURK_ALERT"), QStringLiteral("FOURK_ENABLED")},
    };
    // The field is trimmed and upper-cased first, so " movietime_text" finds MOVIETIME_TEXT. An
    // empty field, or one of the person and genre lists, gives an empty column, which callers take
    // as unsortable.
    const QString upper = field.trimmed().toUpper();
    if (upper.isEmpty() || unsortable.contains(upper))
        return QString();
    // A field the table does not know sorts by itself. Example: ICON_BLOB gives MEDIATYPE_TEXT,
    // which the media view then swaps for MEDIATYPE_ID.
    QString column = stored.value(upper, upper);
    // The media table has the media type's key, not its name.
    if (kind == ViewKind::Media && column == QLatin1String("MEDIATYPE_TEXT"))
        column = QStringLiteral("MEDIATYPE_ID");
    return column;
}

} // namespace

SortFieldList SortFieldsOf(SortContent content)
{
    SortFieldList fields;
    // Captions come in catalogue order, so the content's first catalogue field stays first, and
    // SortChoices takes that field as its default.
    for (const CatalogueField &field : catalogueFields(content))
        fields.append({GetText(field.text), orderColumn(content, QLatin1String(field.column))});
    return fields;
}

// A value outside the three cases falls back to the movies. The loans and wish list contents never
// come from here.
SortContent SortContentOf(ViewKind kind)
{
    switch (kind) {
    case ViewKind::Movies:
        return SortContent::Movies;
    case ViewKind::Media:
        return SortContent::Media;
    case ViewKind::Persons:
        return SortContent::Persons;
    }
    return SortContent::Movies;
}

QString SortLevelText(const SortLevel &level)
{
    return level.column + QLatin1Char(' ') + direction(level.descending);
}

std::optional<SortLevel> SortLevelFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    SortLevel level;
    // Example: "lower(TITLE) DESC" gives the column lower(TITLE), descending; "TITLESORT" alone
    // gives TITLESORT, ascending. The text splits at its first blank, so a column holding a blank
    // would be cut short.
    level.column = trimmed.section(QLatin1Char(' '), 0, 0);
    level.descending = trimmed.contains(QLatin1String(" DESC"), Qt::CaseInsensitive);
    return level;
}

QString OrderLineOf(const QList<SortLevel> &levels)
{
    if (levels.isEmpty())
        return QString();
    QStringList items;
    for (const SortLevel &level : levels)
        items << SortLevelText(level);
    // Example: TITLESORT ascending and RELEASEDATE descending give "order by TITLESORT ASC,
    // RELEASEDATE DESC".
    return QStringLiteral("order by ") + items.join(QStringLiteral(", "));
}

void ApplyOrderLine(BrowseQuery &query, const QString &orderLine)
{
    query.SQL.replaceOrderLine(orderLine);
    // Opening reads the statement anew; the query need not close first.
    query.Open();
}

QString SortSettingsSection(const QString &dataSourceName)
{
    // A data source named X gives the section "Sort\X"; the backslash is part of the section name
    // handed to the settings functions.
    return QStringLiteral("Sort\\") + dataSourceName;
}

SortChoices::SortChoices(const SortFieldList &fields)
    : m_fields(fields)
{
    // A stable sort by caption, case ignored, keeps fields with equal captions in the caller's
    // order. Positions stored by writeSettings therefore name the same fields again as long as the
    // captions stay the same.
    std::stable_sort(m_fields.begin(), m_fields.end(), [](const SortField &a, const SortField &b) {
        return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
    });
    // The default is the caller's first field, looked up again by caption and column after
    // sorting. With no fields, m_defaultField stays 0 and level 1 then has no field at all.
    if (!fields.isEmpty()) {
        const SortField &first = fields.constFirst();
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields.at(i).caption == first.caption && m_fields.at(i).column == first.column) {
                m_defaultField = i;
                break;
            }
        }
    }
    // clearAll must come after m_defaultField is known, since it puts level 1 there.
    clearAll();
}

QStringList SortChoices::entries(int level) const
{
    QStringList entries;
    // Levels after the first put "(none)" at position 0, which shifts every caption one place:
    // position p of level 2 shows m_fields[p - 1].
    if (level > 0)
        entries << GetText(Txt::NoneEntry);
    for (const SortField &field : m_fields)
        entries << field.caption;
    return entries;
}

void SortChoices::setPosition(int level, int position)
{
    // The bound is the level's entry count, so for n fields level 1 accepts 0 to n - 1 and the
    // other levels accept 0 to n.
    if (level < 0 || level >= LevelCount || position < 0 || position >= entries(level).size())
        return;
    m_position[level] = position;
    cascade();
}

void SortChoices::setDescending(int level, bool descending)
{
    if (level < 0 || level >= LevelCount)
        return;
    // A level without a field cannot turn descending, which keeps directions in step with the
    // cascade.
    m_descending[level] = descending && field(level).has_value();
}

std::optional<SortField> SortChoices::field(int level) const
{
    if (level < 0 || level >= LevelCount)
        return std::nullopt;
    // Example: with fields A, B and C, level 1 at position 2 gives C, while level 3 at position 0
    // gives index -1, its "(none)", and so no field.
    const int index = level == 0 ? m_position.at(level) : m_position.at(level) - 1;
    if (index < 0 || index >= m_fields.size())
        return std::nullopt;
    return m_fields.at(index);
}

bool SortChoices::levelEnabled(int level) const
{
    // Level 1 is always open; any later level is open only while the level before it names a
    // field.
    return level == 0 || field(level - 1).has_value();
}

void SortChoices::cascade()
{
    // Going upward lets one closure carry on: when level 2 falls to "(none)", level 3 closes in
    // the same pass because it checks level 2 after the change, and so on to level 5.
    for (int level = 1; level < LevelCount; ++level) {
        if (!levelEnabled(level))
            m_position[level] = 0;
    }
    // Runs after the positions settle, so that every level left without a field is ascending
    // again.
    for (int level = 0; level < LevelCount; ++level) {
        if (!field(level))
            m_descending[level] = false;
    }
}

void SortChoices::clearAll()
{
    m_position.fill(0);
    m_descending.fill(false);
    // Level 1 has no "(none)" entry, so its position is the default field's index unchanged.
    m_position[0] = m_defaultField;
}

void SortChoices::readSettings(const QString &dataSourceName)
{
    const QString section = SortSettingsSection(dataSourceName);
    for (int level = 0; level < LevelCount; ++level) {
        const QString number = QString::number(level + 1);
        // The default of -1 marks a missing key. A missing key, or a number past the level's list,
        // keeps the position the object already has, while the direction is always replaced by the
        // stored one or by ascending.
        const int position = ReadSettingInteger(QStringLiteral("Sort") + number, section, -1);
        if (position >= 0 && position < entries(level).size())
            m_position[level] = position;
        m_descending[level] = ReadSettingBool(QStringLiteral("Type") + number, section, false);
    }
    // Stored positions are checked only one at a time, so the cascade closes levels that follow an
    // unused one and clears the direction of any level without a field.
    cascade();
}

void SortChoices::writeSettings(const QString &dataSourceName) const
{
    const QString section = SortSettingsSection(dataSourceName);
    for (int level = 0; level < LevelCount; ++level) {
        const QString number = QString::number(level + 1);
        // Positions are written as list positions, "(none)" offset included, so they name fields
        // through the caption order of m_fields.
        WriteSettingInteger(QStringLiteral("Sort") + number, section, m_position.at(level));
        WriteSettingBool(QStringLiteral("Type") + number, section, m_descending.at(level));
    }
}

void SortChoices::preselect(const QStringList &sortTexts)
{
    // Starting from clearAll means a missing or unknown text leaves level 1 at the default and
    // later levels at "(none)".
    clearAll();
    for (int level = 0; level < LevelCount; ++level) {
        // value() gives an empty string past the end of the list, so fewer than five texts are
        // fine; an empty text yields no level.
        const std::optional<SortLevel> wanted = SortLevelFromText(sortTexts.value(level));
        if (!wanted)
            continue;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields.at(i).column.compare(wanted->column, Qt::CaseInsensitive) == 0) {
                // Example: a column found at index 4 puts level 1 at position 4 and any later
                // level at 5, past its "(none)" entry. Columns are compared with case ignored.
                m_position[level] = level == 0 ? i : i + 1;
                m_descending[level] = wanted->descending;
                break;
            }
        }
    }
    cascade();
}

QList<SortLevel> SortChoices::levels() const
{
    QList<SortLevel> levels;
    for (int level = 0; level < LevelCount; ++level) {
        // Unused levels are skipped rather than ending the list; after the cascade, only trailing
        // levels can be unused.
        if (const std::optional<SortField> chosen = field(level))
            levels.append({chosen->column, m_descending.at(level)});
    }
    return levels;
}

QStringList SortChoices::sortTexts() const
{
    QStringList texts;
    for (int level = 0; level < LevelCount; ++level) {
        const std::optional<SortField> chosen = field(level);
        // Always five entries, so each lines up with SORT1 … SORT5; a level without a field gives
        // an empty text.
        texts << (chosen ? SortLevelText({chosen->column, m_descending.at(level)}) : QString());
    }
    return texts;
}

QString SortChoices::orderLine() const
{
    // Empty only when level 1 has no field, which takes an empty field list.
    return OrderLineOf(levels());
}

std::optional<QString> HeaderClickSortOrder(ViewKind kind, const QString &field, const QString &currentOrderLine)
{
    // Columns with many equal values: the titles order each run of them.
    static const QSet<QString> withTitle = {
        QStringLiteral("MOVIETIME"),      QStringLiteral("MEDIATYPE_TEXT"), QStringLiteral("WATCHED"),
        QStringLiteral("USERRATING"),     QStringLiteral("BUDGET"),         QStringLiteral("LENDDATE"),
        QStringLiteral("RELEASEDATE"),    QStringLiteral("THEATERDATE"),    QStringLiteral("RELEASEYEAR"),
        QStringLiteral("THEATERYEAR"),    QStringLiteral("PRODUCTIONYEAR"), QStringLiteral("STUDIO"),
        QStringLiteral("THREED_ENABLED"), QStringLiteral("FOURK_ENABLED"),
    };
    const QString column = HeaderSortColumn(kind, field);
    if (column.isEmpty())
        return std::nullopt;
    // Only the first key flips on a later click; the TITLESORT tie-breaker stays ascending either
    // way.
    const QString secondary = withTitle.contains(column) ? QStringLiteral(", TITLESORT") : QString();
    const QString ascending = QStringLiteral("order by ") + column + QStringLiteral(" ASC") + secondary;
    // Example: a click on MOVIETIME_TEXT gives "order by MOVIETIME ASC, TITLESORT". Clicked again
    // while that line is current, it gives "order by MOVIETIME DESC, TITLESORT". A third click,
    // with the DESC line current, matches no ascending line and goes back to ASC.
    if (sameLine(currentOrderLine, ascending))
        return QStringLiteral("order by ") + column + QStringLiteral(" DESC") + secondary;
    return ascending;
}

QStringList HeaderSortedFields(ViewKind kind, const QStringList &fields, const QString &orderLine, bool *descending)
{
    QStringList sorted;
    for (const QString &field : fields) {
        // Asking with an empty current line yields the ascending line, and asking again with that
        // line yields the descending one, so both lines a click on this field can give are known.
        const std::optional<QString> first = HeaderClickSortOrder(kind, field, QString());
        if (!first)
            continue;
        const std::optional<QString> second = HeaderClickSortOrder(kind, field, *first);
        // Every matching field is collected, since several fields can map to one stored column
        // (MOVIETIME_HOURS and MOVIETIME_TEXT both sort by MOVIETIME). *descending is written for
        // each match and left as it was when nothing matches.
        if (sameLine(orderLine, *first) || sameLine(orderLine, *second)) {
            sorted << field;
            if (descending)
                *descending = sameLine(orderLine, *second);
        }
    }
    return sorted;
}

QString GridSortField(ViewKind kind, const QString &field)
{
    const QString companion = SortCompanion(field);
    // The companion is used only when it differs from the field and the kind has such a field;
    // otherwise the field sorts by itself.
    return companion != field && ViewFieldNames(kind).contains(companion) ? companion : field;
}

QStringList GridSortedFields(ViewKind kind, const QString &sortField)
{
    // An empty sort field means no in-memory sort and no marked column.
    if (sortField.isEmpty())
        return {};
    QStringList fields = {sortField};
    for (const QString &field : ViewFieldNames(kind)) {
        // Reverses GridSortField: the sort field itself comes first, then each other field of the
        // kind whose clicks sort by it.
        if (field != sortField && GridSortField(kind, field) == sortField)
            fields << field;
    }
    return fields;
}

/*
 * Maps between the captions a user sees in search and sort lists and the database columns behind
 * them, and between the filter operator and connective captions and the words user views store.
 * One table, kCatalogue, pairs each caption (a language text number, or a fixed text when the
 * number is 0) with a column, a value type and the view kinds that offer it. The lookups scan that
 * table in order, and kUncaptionedColumns adds types for columns that have no caption. kOperators
 * does the same for the eight filter operators, and its order is the order OperatorCaptions lists
 * them in. Captions are read from the current language on each call, so no translated text is
 * cached here.
 */
#include "views/FieldCatalogue.h"

#include "core/GlobalFunctions.h"

#include <QCollator>

#include <algorithm>
#include <array>

namespace {

// Short names for the offer bits, so each catalogue row fits on one line; a row offered for movies
// and media carries M | D, that is 1 | 2 = 3.
constexpr unsigned M = OfferedForMovies;
constexpr unsigned D = OfferedForMedia;
constexpr unsigned P = OfferedForPersons;
constexpr unsigned None = OfferedNowhere;

// The five FieldType values under one- and two-letter names; the date type is Dt because D already
// names the media offer bit.
constexpr FieldType A = FieldType::Text;
constexpr FieldType I = FieldType::Integer;
constexpr FieldType F = FieldType::Decimal;
constexpr FieldType Dt = FieldType::Date;
constexpr FieldType X = FieldType::Relation;

// clang-format off
const QList<CatalogueField> kCatalogue = {
    {21, nullptr, "TITLE", A, M | D},
    {35, nullptr, "MEDIATYPE_ID", X, M | D},
    {49, nullptr, "EDITION", A, D},
    {50, nullptr, "STUDIO", A, M},
    {51, nullptr, "LOCATION", A, M | D},
    {52, nullptr, "STATUS", A, D},
    {53, nullptr, "TAGLINE", A, M},
    {54, nullptr, "ORIGTITLE", A, M},
    {115, nullptr, "CAST", X, M},
    {116, nullptr, "CREDIT", X, M},
    {117, nullptr, "NAME", A, P},
    {119, nullptr, "CHARACTERNAME", X, M},
    {159, nullptr, "LENDTO", X, M | D},
    {162, nullptr, "COMMENTS", A, M},
    {169, nullptr, "SEQNUMBER", I, M | D},
    {170, nullptr, "MEDIATIME", A, D},
    {171, nullptr, "UPC", A, D},
    {172, nullptr, "REGIONCODE", I, D},
    {173, nullptr, "BUDGET", F, M},
    {174, nullptr, "RELEASEDATE", Dt, M},
    {175, nullptr, "THEATERDATE", Dt, M},
    {176, nullptr, "CERTIFICATION_ID", X, M},
    {177, nullptr, "COUNTRY_ID", X, M},
    {183, nullptr, "SUBTITLES", X, M},
    {184, nullptr, "BUYPRICE", F, D},
    {185, nullptr, "BUYDATE", Dt, M | D},
    {186, nullptr, "USERRATING", I, M},
    {187, nullptr, "MOVIETIME", I, M},
    {191, nullptr, "PLOT", A, M},
    {220, nullptr, "GENRE_ID", X, M},
    {292, nullptr, "PERSON_ID", X, None},
    {293, nullptr, "LANGUAGE_ID", X, M},
    {322, nullptr, "WHEREHEARD", A, None},
    {323, nullptr, "PRIORITY", A, None},
    {339, nullptr, "DISCNO", A, None},
    {382, nullptr, "SEASON", I, M},
    {383, nullptr, "SERIESNAME", A, M},
    {400, nullptr, "LASTWATCHEDDATE", Dt, M},
    {1274, nullptr, "ORDEREDFROM", A, None},
    {1403, nullptr, "PRODUCTIONYEAR", A, M},
    {1429, nullptr, "BIRTHYEAR", A, P},
    {1430, nullptr, "BIO", A, P},
    {1488, nullptr, "WATCHED", X, M},
    {1490, nullptr, "IMDBRATING", I, M},
    {1573, nullptr, "DIRECTOR", X, M},
    {1607, nullptr, "FILE_CODECNAME", A, M},
    {1608, nullptr, "FILE_FORMAT", A, M},
    {1609, nullptr, "FILE_VIDEOSIZE", A, M},
    {1610, nullptr, "FILE_BITRATE", I, M},
    {1611, nullptr, "FILE_FRAMERATE", I, M},
    {1612, nullptr, "FILE_STANDARD", A, M},
    {1613, nullptr, "FILE_RESOLUTION", I, M},
    {1646, nullptr, "MEDIAOWNER", A, None},
    {1647, nullptr, "ORIGINAL_LANGUAGE_ID", X, M},
    {1648, nullptr, "DATE_ADDED", Dt, M | D},
    {1649, nullptr, "DATE_MODIFIED", Dt, M | D},
    {1654, nullptr, "TRIVIA", A, M},
    {1655, nullptr, "IMDBID", I, M},
    {1698, nullptr, "FILMINGLOCATION", X, M},
    {1713, nullptr, "AWARDNAME", X, M | P},
    {1722, nullptr, "RESULT", X, M | P},
    {1723, nullptr, "CATEGORY", X, M | P},
    {1724, nullptr, "AWARDYEAR", X, M | P},
    {1731, nullptr, "TECHNICALDATA", X, M},
    {1771, nullptr, "GROUP_ID", X, M},
    {1779, nullptr, "GROSSREVENUE", F, M},
    {1785, nullptr, "KEYWORD_ID", X, M},
    {1800, nullptr, "ACTION_ID", X, None},
    {1809, nullptr, "ROTTEN_RATING", I, M},
    {0, "3D", "THREED_ENABLED", X, M},
    {0, "4K", "FOURK_ENABLED", X, M},
};
// clang-format on

// Columns that have a type but no caption of their own.
struct TypedColumn
{
    const char *column;
    FieldType type;
};
// Consulted only after kCatalogue has no row for the column, so a column listed in both gets the
// catalogue's type.
const TypedColumn kUncaptionedColumns[] = {
    {"LENGTH", I},       {"LENDDATE", Dt},   {"LEND_RETURNDATE", Dt},       {"MEDIATYPE_TEXT", X},
    {"COUNTRY_TEXT", X}, {"GENRE_TEXT", X},  {"ORIGINAL_LANGUAGE_TEXT", X}, {"CERTIFICATION_TEXT", X},
    {"GROUP_TEXT", X},   {"ACTION_TEXT", X},
};

struct OperatorEntry
{
    FilterOperator op;
    int text; // language text of the caption; 0 when the caption is the word itself
    // The text user views store and, for the four sign operators, also the caption shown.
    const char *word;
};
// Each FilterOperator value has exactly one row here, and this order is the order OperatorCaptions
// returns.
const std::array<OperatorEntry, 8> kOperators = {{
    {FilterOperator::Contains, 287, "contains"},
    {FilterOperator::Equal, 0, "="},
    {FilterOperator::NotEqual, 0, "<>"},
    {FilterOperator::Like, 288, "like"},
    {FilterOperator::Greater, 0, ">"},
    {FilterOperator::Less, 0, "<"},
    {FilterOperator::IsEmpty, 289, "is empty"},
    {FilterOperator::IsNotEmpty, 1784, "is not empty"},
}};

const OperatorEntry &operatorEntry(FilterOperator op)
{
    // Every FilterOperator value has a row in kOperators, so the search always stops on a match
    // before cend().
    return *std::find_if(kOperators.cbegin(), kOperators.cend(), [op](const OperatorEntry &e) { return e.op == op; });
}

} // namespace

QString CatalogueField::caption() const
{
    // A nonzero text number wins; otherwise the fixed caption is used, as for the "3D" and "4K"
    // rows whose text is 0.
    return text ? GetText(text) : QString::fromLatin1(fixedCaption);
}

bool CatalogueField::offeredFor(ViewKind kind) const
{
    // Each view kind tests its own offer bit. A row with OfferedNowhere (0) fails every test, and
    // a kind outside the three cases gives false.
    switch (kind) {
    case ViewKind::Movies:
        return offered & OfferedForMovies;
    case ViewKind::Media:
        return offered & OfferedForMedia;
    case ViewKind::Persons:
        return offered & OfferedForPersons;
    }
    return false;
}

const QList<CatalogueField> &FieldCatalogue()
{
    return kCatalogue;
}

QString ColumnOfField(const QString &caption, bool textColumn)
{
    QString column = caption;
    // There is no break, so when two rows share a caption the later row's column is kept. The
    // comparison is exact and case-sensitive, unlike the one in FieldOfColumn.
    for (const CatalogueField &field : kCatalogue) {
        if (field.caption() == caption)
            column = QString::fromLatin1(field.column);
    }
    if (textColumn) {
        // This runs even when no row matched, and only on the first "_ID": "COUNTRY_ID" becomes
        // "COUNTRY_TEXT" and "PERSON_ID" becomes "PERSON_TEXT", while "TITLE" is left alone.
        const qsizetype id = column.indexOf(QLatin1String("_ID"));
        if (id >= 0)
            column.replace(id, 3, QStringLiteral("_TEXT"));
    }
    return column;
}

QString FieldOfColumn(const QString &column)
{
    const QString name = column.trimmed();
    // TITLESORT has no row of its own. Text 21 is the caption of the TITLE row, so the sort column
    // reads as the title.
    if (name.compare(QLatin1String("TITLESORT"), Qt::CaseInsensitive) == 0)
        return GetText(21);
    // Unlike ColumnOfField, the first matching row returns.
    for (const CatalogueField &field : kCatalogue) {
        if (name.compare(QLatin1String(field.column), Qt::CaseInsensitive) == 0)
            return field.caption();
    }
    return name;
}

FieldType FieldTypeOf(const QString &column)
{
    // Trimming and upper-casing let " movietime" find the MOVIETIME row, which gives Integer.
    const QString name = column.trimmed().toUpper();
    for (const CatalogueField &field : kCatalogue) {
        if (name == QLatin1String(field.column))
            return field.type;
    }
    for (const TypedColumn &typed : kUncaptionedColumns) {
        if (name == QLatin1String(typed.column))
            return typed.type;
    }
    // Columns in neither table, TITLESORT among them, are treated as text.
    return FieldType::Text;
}

QStringList OfferedFieldCaptions(ViewKind kind)
{
    QStringList captions;
    for (const CatalogueField &field : kCatalogue) {
        if (field.offeredFor(kind))
            captions << field.caption();
    }
    // QCollator orders by the default locale's rules and ignores case, so translated captions do
    // not sort by raw character codes.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(captions.begin(), captions.end(), collator);
    return captions;
}

QString WildcardsToSql(const QString &text)
{
    QString sql = text;
    // Each character is replaced in place, so the length never changes: "a*b?" becomes "a%b_". A
    // "%" or "_" already in the text is kept as it is.
    for (QChar &c : sql) {
        if (c == QLatin1Char('*'))
            c = QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            c = QLatin1Char('_');
    }
    return sql;
}

QStringList OperatorCaptions()
{
    QStringList captions;
    for (const OperatorEntry &e : kOperators)
        captions << OperatorCaption(e.op);
    return captions;
}

QString OperatorCaption(FilterOperator op)
{
    const OperatorEntry &e = operatorEntry(op);
    // The four sign operators have text 0, so their caption is the sign itself in every language.
    return e.text ? GetText(e.text) : QString::fromLatin1(e.word);
}

QString OperatorWordOf(FilterOperator op)
{
    return QString::fromLatin1(operatorEntry(op).word);
}

bool ParseFilterOperator(const QString &captionOrWord, FilterOperator *op)
{
    // Either the stored word or, for operators with a language text, the caption in the current
    // language matches, so " Contains " is found after trimming. On false, *op is left unwritten.
    const QString text = captionOrWord.trimmed();
    for (const OperatorEntry &e : kOperators) {
        if (text.compare(QLatin1String(e.word), Qt::CaseInsensitive) == 0 ||
            (e.text && text.compare(GetText(e.text), Qt::CaseInsensitive) == 0)) {
            *op = e.op;
            return true;
        }
    }
    return false;
}

QString OperatorWord(const QString &caption)
{
    for (const OperatorEntry &e : kOperators) {
        // The caption is compared as given, without trimming. For the sign operators the caption
        // and the word are the same, so such input comes back unchanged.
        if (caption.compare(OperatorCaption(e.op), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(e.word);
    }
    return caption;
}

QString OperatorCaption(const QString &word)
{
    for (const OperatorEntry &e : kOperators) {
        if (word.compare(QLatin1String(e.word), Qt::CaseInsensitive) == 0)
            return OperatorCaption(e.op);
    }
    return word;
}

QStringList ConditionCaptions()
{
    // The empty caption comes first and maps to the empty stored word; texts 290 and 291 are the
    // "and" and "or" captions that ConditionWord and ConditionCaption compare with.
    return {QString(), GetText(290), GetText(291)};
}

QString ConditionWord(const QString &caption)
{
    // A blank or whitespace-only caption stores as no connective, and any text that is neither
    // caption comes back as it was given.
    if (caption.trimmed().isEmpty())
        return QString();
    if (caption.compare(GetText(290), Qt::CaseInsensitive) == 0)
        return QStringLiteral("and");
    if (caption.compare(GetText(291), Qt::CaseInsensitive) == 0)
        return QStringLiteral("or");
    return caption;
}

QString ConditionCaption(const QString &word)
{
    if (word.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
        return GetText(290);
    if (word.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0)
        return GetText(291);
    // Unlike OperatorCaption, an unknown word gives an empty caption, not the word itself.
    return QString();
}

#include "views/SearchValues.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "views/FieldCatalogue.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// More digits than any column holds; longer numbers are refused rather than rounded by the engine.
constexpr int kMaxDigits = 30;

} // namespace

std::optional<QString> SqlNumberLiteral(const QString &typed)
{
    const QString text = typed.trimmed();
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = plain.match(text);
    if (m.hasMatch()) {
        const QString whole = m.captured(2);
        const QString fraction = m.captured(3);
        if (whole.isEmpty() && fraction.isEmpty())
            return std::nullopt;
        if (whole.size() + fraction.size() > kMaxDigits)
            return std::nullopt;
        QString literal = m.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString();
        literal += whole.isEmpty() ? QStringLiteral("0") : whole;
        if (!fraction.isEmpty())
            literal += QLatin1Char('.') + fraction;
        return literal;
    }
    // The user's own form: a decimal comma, group separators.
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return QString::number(value, 'g', 15);
}

std::optional<QString> SqlTodayLiteral(const QString &typed)
{
    static const QRegularExpression today(QStringLiteral("^\\s*TODAY\\s*(?:([+-])\\s*(\\d{1,5}))?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = today.match(typed);
    if (!m.hasMatch())
        return std::nullopt;
    QString literal = QStringLiteral("CURRENT_TIMESTAMP");
    if (!m.captured(1).isEmpty())
        literal += m.captured(1) + QString::number(m.captured(2).toInt());
    return literal;
}

std::optional<QString> SqlDateLiteral(const QString &typed)
{
    if (const std::optional<QString> today = SqlTodayLiteral(typed))
        return today;
    // The whole text must be the date: no more than its digits and separators.
    const QString text = typed.trimmed();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = iso.match(text);
    const QDate date = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
                                    : QLocale().toDate(text, DateFieldFormat());
    // Years before 1901 are the empty date in every column.
    if (!date.isValid() || date.year() <= 1900)
        return std::nullopt;
    return SqlDate(date);
}

QString SqlTextLiteral(const QString &typed)
{
    return QuotedStr(typed.toLower());
}

namespace {

// Escapes the engine's own wildcards so that they stand for themselves; true when one had to be.
bool escapeLikeWildcards(QString *pattern)
{
    // Only a pattern that holds the engine's own wildcards needs the escape character.
    const bool escaped = pattern->contains(QLatin1Char('%')) || pattern->contains(QLatin1Char('_'));
    if (escaped) {
        pattern->replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        pattern->replace(QLatin1Char('%'), QStringLiteral("\\%"));
        pattern->replace(QLatin1Char('_'), QStringLiteral("\\_"));
    }
    return escaped;
}

QString quotedPattern(const QString &pattern, bool escaped)
{
    QString literal = QuotedStr(pattern.toLower());
    if (escaped)
        literal += QStringLiteral(" escape '\\'");
    return literal;
}

} // namespace

QString SqlLikeLiteral(const QString &typed, bool contains)
{
    QString pattern = typed;
    const bool escaped = escapeLikeWildcards(&pattern);
    pattern = WildcardsToSql(pattern);
    if (contains)
        pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
    return quotedPattern(pattern, escaped);
}

QString SqlContainsLiteral(const QString &typed)
{
    QString pattern = typed;
    const bool escaped = escapeLikeWildcards(&pattern);
    return quotedPattern(QLatin1Char('%') + pattern + QLatin1Char('%'), escaped);
}

QString SqlStartsWithLiteral(const QString &typed)
{
    QString pattern = typed;
    const bool escaped = escapeLikeWildcards(&pattern);
    return quotedPattern(pattern + QLatin1Char('%'), escaped);
}

bool IsSqlColumnName(const QString &name)
{
    static const QRegularExpression column(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]{0,62}$"));
    return column.match(name).hasMatch();
}

QString NotANumberRefusal(const QString &fieldCaption, const QString &typed)
{
    return fieldCaption + QStringLiteral(": ") + GetTextWithArg(Txt::NotANumber, typed);
}

QString NotADateRefusal(const QString &fieldCaption, const QString &typed)
{
    return fieldCaption + QStringLiteral(": ") + GetTextWithArg(Txt::NotADateOrDay, typed);
}

QString LinkedNamesHead(const QString &column, const QString &outerTable, const QString &collation)
{
    struct Link
    {
        const char *column;
        const char *tables; // the link table first
        const char *joins;  // the link table to its names
        const char *name;   // the compared column
        bool collated;      // person names take the accent-insensitive collation
    };
    static const Link links[] = {
        {"GENRE_ID", "GENRE, GENRELIST", "GENRELIST.GENRE_ID = GENRE.GENRE_ID", "GENRELIST.NAME", false},
        {"GENRE_TEXT", "GENRE, GENRELIST", "GENRELIST.GENRE_ID = GENRE.GENRE_ID", "GENRELIST.NAME", false},
        {"KEYWORD_ID", "KEYWORD, KEYWORDLIST", "KEYWORDLIST.KEYWORD_ID = KEYWORD.KEYWORD_ID", "KEYWORDLIST.NAME",
         false},
        {"LANGUAGE_ID", "LANGUAGE, LANGUAGELIST", "LANGUAGELIST.LANGUAGE_ID = LANGUAGE.LANGUAGE_ID",
         "LANGUAGELIST.NAME", false},
        {"SUBTITLES", "SUBTITLES, LANGUAGELIST", "LANGUAGELIST.LANGUAGE_ID = SUBTITLES.LANGUAGE_ID",
         "LANGUAGELIST.NAME", false},
        {"PERSON_ID", "CASTCREW, PERSON", "PERSON.PERSON_ID = CASTCREW.PERSON_ID", "PERSON.NAME", true},
        {"CAST", "CASTCREW, PERSON", "PERSON.PERSON_ID = CASTCREW.PERSON_ID and CASTCREW.ROLE_ID = 0", "PERSON.NAME",
         true},
        {"DIRECTOR", "CASTCREW, PERSON", "PERSON.PERSON_ID = CASTCREW.PERSON_ID and CASTCREW.ROLE_ID = 1",
         "PERSON.NAME", true},
        // Any crew function.
        {"CREDIT", "CASTCREW, PERSON", "PERSON.PERSON_ID = CASTCREW.PERSON_ID and CASTCREW.ROLE_ID <> 0", "PERSON.NAME",
         true},
        {"CHARACTERNAME", "CASTCREW", nullptr, "CASTCREW.CHARACTERNAME", false},
        {"TECHNICALDATA", "TECHNICALDATA", nullptr, "TECHNICALDATA.DATAVALUE", false},
        {"FILMINGLOCATION", "FILMINGLOCATION", nullptr, "FILMINGLOCATION.NAME", false},
    };
    for (const Link &link : links) {
        if (column != QLatin1String(link.column))
            continue;
        const QString tables = QString::fromLatin1(link.tables);
        const QString linkTable = tables.section(QLatin1Char(','), 0, 0);
        QString head = QStringLiteral("exists (select 1 from ") + tables + QStringLiteral(" where ") + linkTable +
                       QStringLiteral(".MOVIE_ID = ") + outerTable + QStringLiteral(".MOVIE_ID and ");
        if (link.joins)
            head += QLatin1String(link.joins) + QStringLiteral(" and ");
        const QString name = QString::fromLatin1(link.name);
        head += link.collated ? QStringLiteral("lower(") + name + QLatin1Char(' ') + collation + QStringLiteral(") ")
                              : QStringLiteral("lower(") + name + QStringLiteral(") ");
        return head;
    }
    return QString();
}

namespace {

// Above this many rows a scan finds them about as fast as the keys would, and the statement
// stays short.
constexpr int kMostNarrowedRows = 1000;
// The engine takes at most 1,500 values in one "in" list.
constexpr int kKeysPerList = 500;

QString keyLiteral(double key)
{
    return QString::number(key, 'g', 17);
}

} // namespace

QString KeyListCondition(const QString &column, const QList<double> &keys)
{
    QStringList lists;
    for (qsizetype i = 0; i < keys.size(); i += kKeysPerList) {
        QStringList literals;
        for (const double key : keys.mid(i, kKeysPerList))
            literals << keyLiteral(key);
        lists << column + QStringLiteral(" in (") + literals.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return lists.join(QStringLiteral(" or "));
}

std::optional<TextIndexTarget> TextIndexTargetOf(ViewKind kind, const QString &column)
{
    const TextIndexLink credits{QStringLiteral("CASTCREW"), QStringLiteral("PERSON_ID"), QStringLiteral("MOVIE_ID")};
    switch (kind) {
    case ViewKind::Movies:
        if (column == QLatin1String("TITLE") || column == QLatin1String("ORIGTITLE") ||
            column == QLatin1String("TAGLINE"))
            return TextIndexTarget{TextSource::Movie, QStringLiteral("MOVIE_ID"), QStringLiteral("MOVIE"), {}};
        if (column == QLatin1String("CAST") || column == QLatin1String("DIRECTOR") ||
            column == QLatin1String("CREDIT") || column == QLatin1String("PERSON_ID"))
            return TextIndexTarget{TextSource::Person, QStringLiteral("MOVIE_ID"), QStringLiteral("MOVIE"), credits};
        if (column == QLatin1String("KEYWORD_ID"))
            return TextIndexTarget{
                TextSource::Keyword, QStringLiteral("MOVIE_ID"), QStringLiteral("MOVIE"),
                TextIndexLink{QStringLiteral("KEYWORD"), QStringLiteral("KEYWORD_ID"), QStringLiteral("MOVIE_ID")}};
        break;
    case ViewKind::Media:
        if (column == QLatin1String("TITLE"))
            return TextIndexTarget{TextSource::Medium, QStringLiteral("MEDIA_ID"), QStringLiteral("MEDIA"), {}};
        break;
    case ViewKind::Persons:
        if (column == QLatin1String("NAME"))
            return TextIndexTarget{TextSource::Person, QStringLiteral("PERSON_ID"), QStringLiteral("PERSON"), {}};
        break;
    }
    return std::nullopt;
}

QString TextIndexNarrowing(FbConnection *db, const TextIndexTarget &target, const QString &typed, bool wildcards)
{
    if (!db)
        return QString();
    const QStringList pieces = TextIndexPieces(typed, wildcards);
    if (pieces.isEmpty())
        return QString();
    try {
        const std::optional<QList<double>> rows =
            TextIndexRows(*db, target.source, pieces, kMostNarrowedRows, target.link);
        if (!rows)
            return QString();
        const QVariant largest =
            FbQuery::scalar(*db, QStringLiteral("select max(%1) from %2").arg(target.keyColumn, target.keyTable));
        const QString later = target.keyColumn + QStringLiteral(" > ") +
                              (largest.isNull() ? QStringLiteral("-1") : keyLiteral(largest.toDouble()));
        return QLatin1Char('(') +
               (rows->isEmpty() ? later : KeyListCondition(target.keyColumn, *rows) + QStringLiteral(" or ") + later) +
               QLatin1Char(')');
    } catch (const FbError &) {
        // Without its index (a collection a newer or older program left) the search reads every row.
        return QString();
    }
}

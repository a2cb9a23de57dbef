#include "import/CsvMapping.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString kMappingSection = QStringLiteral("CSV Import Mappings");

struct FieldFacts
{
    CsvField field;
    const char *name;
    Txt::Number caption;
};

const FieldFacts kFieldFacts[] = {
    {CsvField::Ignore, "ignore", Txt::CsvFieldIgnore},
    {CsvField::Title, "title", Txt::CsvFieldTitle},
    {CsvField::OriginalTitle, "original-title", Txt::CsvFieldOriginalTitle},
    {CsvField::Year, "year", Txt::CsvFieldYear},
    {CsvField::ImdbNumber, "imdb", Txt::CsvFieldImdb},
    {CsvField::TmdbId, "tmdb", Txt::CsvFieldTmdb},
    {CsvField::Rating, "rating", Txt::CsvFieldRating},
    {CsvField::OwnRating, "own-rating", Txt::CsvFieldOwnRating},
    {CsvField::WatchedDate, "watched", Txt::CsvFieldWatched},
    {CsvField::Location, "location", Txt::CsvFieldLocation},
    {CsvField::MediaType, "media-type", Txt::CsvFieldMediaType},
    {CsvField::Barcode, "barcode", Txt::CsvFieldBarcode},
    {CsvField::Notes, "notes", Txt::CsvFieldNotes},
    {CsvField::Genres, "genres", Txt::CsvFieldGenres},
};

const FieldFacts &factsOf(CsvField field)
{
    for (const FieldFacts &facts : kFieldFacts) {
        if (facts.field == field)
            return facts;
    }
    return kFieldFacts[0];
}

// A header name as its words: lower case, every run of other characters one blank.
QStringList headerWords(const QString &name)
{
    static const QRegularExpression others(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return name.toLower().split(others, Qt::SkipEmptyParts);
}

QString headerPhrase(const QString &name)
{
    return headerWords(name).join(QLatin1Char(' '));
}

// The words a header has, each rule in its turn: the first rule whose words all occur decides. The
// order settles the overlaps: "IMDb Rating" is the site's rating before "imdb" names the number,
// "Title Type" and "Release Date" are nothing of ours before "title" and "date" count.
struct HeaderRule
{
    QStringList words;
    CsvField field;
};

const QList<HeaderRule> &headerRules()
{
    static const QList<HeaderRule> rules = {
        {{"release", "year"}, CsvField::Year},
        {{"release"}, CsvField::Ignore},
        {{"added"}, CsvField::Ignore},
        {{"votes"}, CsvField::Ignore},
        {{"title", "type"}, CsvField::Ignore},
        {{"original", "title"}, CsvField::OriginalTitle},
        {{"original", "name"}, CsvField::OriginalTitle},
        {{"originaltitle"}, CsvField::OriginalTitle},
        {{"imdb", "rating"}, CsvField::Rating},
        {{"imdbrating"}, CsvField::Rating},
        {{"tmdb", "rating"}, CsvField::Rating},
        {{"average", "rating"}, CsvField::Rating},
        {{"site", "rating"}, CsvField::Rating},
        {{"public", "rating"}, CsvField::Rating},
        {{"vote", "average"}, CsvField::Rating},
        {{"rating"}, CsvField::OwnRating},
        {{"stars"}, CsvField::OwnRating},
        {{"score"}, CsvField::OwnRating},
        {{"imdb"}, CsvField::ImdbNumber},
        {{"imdbid"}, CsvField::ImdbNumber},
        {{"const"}, CsvField::ImdbNumber},
        {{"tconst"}, CsvField::ImdbNumber},
        {{"tmdb"}, CsvField::TmdbId},
        {{"tmdbid"}, CsvField::TmdbId},
        {{"themoviedb"}, CsvField::TmdbId},
        {{"year"}, CsvField::Year},
        {{"media", "type"}, CsvField::MediaType},
        {{"mediatype"}, CsvField::MediaType},
        {{"media"}, CsvField::MediaType},
        {{"medium"}, CsvField::MediaType},
        {{"format"}, CsvField::MediaType},
        {{"watched"}, CsvField::WatchedDate},
        {{"viewed"}, CsvField::WatchedDate},
        {{"seen"}, CsvField::WatchedDate},
        {{"date"}, CsvField::WatchedDate},
        {{"location"}, CsvField::Location},
        {{"shelf"}, CsvField::Location},
        {{"storage"}, CsvField::Location},
        {{"barcode"}, CsvField::Barcode},
        {{"upc"}, CsvField::Barcode},
        {{"ean"}, CsvField::Barcode},
        {{"gtin"}, CsvField::Barcode},
        {{"notes"}, CsvField::Notes},
        {{"note"}, CsvField::Notes},
        {{"comments"}, CsvField::Notes},
        {{"comment"}, CsvField::Notes},
        {{"review"}, CsvField::Notes},
        {{"description"}, CsvField::Notes},
        {{"genres"}, CsvField::Genres},
        {{"genre"}, CsvField::Genres},
        {{"categories"}, CsvField::Genres},
        {{"category"}, CsvField::Genres},
        {{"title"}, CsvField::Title},
        {{"name"}, CsvField::Title},
        {{"movie"}, CsvField::Title},
        {{"film"}, CsvField::Title},
    };
    return rules;
}

CsvField fieldOfHeader(const QString &name)
{
    const QStringList words = headerWords(name);
    for (const HeaderRule &rule : headerRules()) {
        bool all = true;
        for (const QString &word : rule.words)
            all = all && words.contains(word);
        if (all)
            return rule.field;
    }
    return CsvField::Ignore;
}

bool mayRepeat(CsvField field)
{
    return field == CsvField::Genres || field == CsvField::Notes;
}

// The exports people bring most, by their columns: a layout whose signature columns are all there
// maps each of its columns as listed and ignores any other.
struct CsvPreset
{
    QStringList signature;
    QList<std::pair<QString, CsvField>> columns;
    RatingScale ownRatingScale;
};

const QList<CsvPreset> &presets()
{
    static const QList<CsvPreset> list = {
        // The ratings site's list of rated titles.
        {{"const", "your rating", "title"},
         {{"const", CsvField::ImdbNumber},
          {"your rating", CsvField::OwnRating},
          {"date rated", CsvField::WatchedDate},
          {"title", CsvField::Title},
          {"original title", CsvField::OriginalTitle},
          {"imdb rating", CsvField::Rating},
          {"year", CsvField::Year},
          {"genres", CsvField::Genres}},
         RatingScale::OneToTen},
        // The film diary's list of watched films, rated in stars.
        {{"name", "year", "letterboxd uri"},
         {{"date", CsvField::WatchedDate},
          {"name", CsvField::Title},
          {"year", CsvField::Year},
          {"rating", CsvField::OwnRating}},
         RatingScale::FiveStars},
    };
    return list;
}

std::optional<CsvMapping> presetMapping(const QStringList &header)
{
    QStringList phrases;
    for (const QString &name : header)
        phrases << headerPhrase(name);
    for (const CsvPreset &preset : presets()) {
        bool all = true;
        for (const QString &column : preset.signature)
            all = all && phrases.contains(column);
        if (!all)
            continue;
        CsvMapping mapping;
        mapping.ownRatingScale = preset.ownRatingScale;
        for (const QString &phrase : phrases) {
            CsvField field = CsvField::Ignore;
            for (const auto &[column, mapped] : preset.columns) {
                if (column == phrase && !mapping.columns.contains(mapped))
                    field = mapped;
            }
            mapping.columns << field;
        }
        return mapping;
    }
    return std::nullopt;
}

// The decimal number of a field, with "." or "," as separator; none for anything else.
std::optional<double> decimalOf(const QString &field)
{
    QString text = field.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> ownRatingOf(const QString &field, RatingScale scale)
{
    const std::optional<double> value = decimalOf(field);
    if (!value || *value <= 0)
        return std::nullopt;
    const double onTen = scale == RatingScale::FiveStars ? *value * 2 : *value;
    return std::clamp(int(std::lround(onTen)), 1, 10);
}

QString yearOf(const QString &field)
{
    static const QRegularExpression year(QStringLiteral("\\b(1[89]\\d\\d|2\\d\\d\\d)\\b"));
    return year.match(field).captured(1);
}

QStringList genresOf(const QString &field)
{
    static const QRegularExpression separators(QStringLiteral("[,;|]"));
    QStringList genres;
    for (const QString &part : field.split(separators)) {
        const QString genre = part.trimmed();
        if (!genre.isEmpty() && !genres.contains(genre, Qt::CaseInsensitive))
            genres << genre;
    }
    return genres;
}

// A watched column may say only that the movie was seen.
bool saysYes(const QString &field)
{
    static const QStringList yes{"yes", "y", "true", "x", "1", "watched", "seen"};
    return yes.contains(field.trimmed().toLower());
}

} // namespace

const QList<CsvField> &CsvFields()
{
    static const QList<CsvField> fields = [] {
        QList<CsvField> list;
        for (const FieldFacts &facts : kFieldFacts)
            list << facts.field;
        return list;
    }();
    return fields;
}

QString CsvFieldName(CsvField field)
{
    return QLatin1String(factsOf(field).name);
}

std::optional<CsvField> CsvFieldNamed(const QString &name)
{
    const QString wanted = name.trimmed().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    for (const FieldFacts &facts : kFieldFacts) {
        if (wanted == QLatin1String(facts.name))
            return facts.field;
    }
    return std::nullopt;
}

QString CsvFieldCaption(CsvField field)
{
    return GetText(factsOf(field).caption);
}

bool CsvMapping::identifiesMovies() const
{
    return columns.contains(CsvField::Title) || columns.contains(CsvField::OriginalTitle) ||
           columns.contains(CsvField::ImdbNumber) || columns.contains(CsvField::TmdbId);
}

CsvMapping GuessCsvMapping(const QStringList &header)
{
    if (const std::optional<CsvMapping> preset = presetMapping(header))
        return *preset;
    CsvMapping mapping;
    for (const QString &name : header) {
        const CsvField field = fieldOfHeader(name);
        mapping.columns << (mayRepeat(field) || !mapping.columns.contains(field) ? field : CsvField::Ignore);
    }
    return mapping;
}

RatingScale OwnRatingScaleOf(const CsvTable &table, const CsvMapping &mapping)
{
    const qsizetype column = mapping.columns.indexOf(CsvField::OwnRating);
    if (column < 0)
        return mapping.ownRatingScale;
    bool half = false;
    for (const QStringList &row : table.rows) {
        const std::optional<double> value = decimalOf(row.value(column));
        if (!value)
            continue;
        if (*value > 5)
            return RatingScale::OneToTen;
        half = half || std::fabs(*value - std::floor(*value) - 0.5) < 1e-9;
    }
    return half ? RatingScale::FiveStars : mapping.ownRatingScale;
}

CsvMapping OfferedCsvMapping(const CsvTable &table)
{
    if (const std::optional<CsvMapping> kept = RememberedCsvMapping(table.header))
        return *kept;
    CsvMapping mapping = GuessCsvMapping(table.header);
    mapping.ownRatingScale = OwnRatingScaleOf(table, mapping);
    return mapping;
}

QString CsvHeaderKey(const QStringList &header)
{
    QStringList phrases;
    for (const QString &name : header)
        phrases << name.trimmed().toLower();
    const QByteArray hash =
        QCryptographicHash::hash(phrases.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(hash.toHex().left(16));
}

void RememberCsvMapping(const QStringList &header, const CsvMapping &mapping)
{
    QStringList names;
    for (const CsvField field : mapping.columns)
        names << CsvFieldName(field);
    const QString scale =
        mapping.ownRatingScale == RatingScale::FiveStars ? QStringLiteral("stars") : QStringLiteral("ten");
    WriteSettingString(CsvHeaderKey(header), kMappingSection, names.join(QLatin1Char(',')) + QLatin1Char('|') + scale);
}

std::optional<CsvMapping> RememberedCsvMapping(const QStringList &header)
{
    const QString kept = ReadSettingString(CsvHeaderKey(header), kMappingSection);
    const QStringList parts = kept.split(QLatin1Char('|'));
    if (kept.isEmpty() || parts.size() != 2)
        return std::nullopt;
    const QStringList names = parts.at(0).split(QLatin1Char(','));
    if (names.size() != header.size())
        return std::nullopt;
    CsvMapping mapping;
    for (const QString &name : names) {
        const std::optional<CsvField> field = CsvFieldNamed(name);
        if (!field)
            return std::nullopt;
        mapping.columns << *field;
    }
    mapping.ownRatingScale = parts.at(1) == QLatin1String("stars") ? RatingScale::FiveStars : RatingScale::OneToTen;
    return mapping;
}

bool ApplyCsvMapOption(const QString &pairs, const QStringList &header, CsvMapping *mapping, QString *error)
{
    while (mapping->columns.size() < header.size())
        mapping->columns << CsvField::Ignore;
    for (const QString &pair : pairs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.lastIndexOf(QLatin1Char('='));
        if (equals <= 0) {
            *error = QStringLiteral("--map takes COLUMN=FIELD, not \"%1\"").arg(pair);
            return false;
        }
        const QString column = pair.left(equals).trimmed();
        QString fieldName = pair.mid(equals + 1).trimmed();
        bool stars = false;
        if (fieldName.endsWith(QLatin1String(":stars"), Qt::CaseInsensitive)) {
            stars = true;
            fieldName.chop(6);
        }
        const std::optional<CsvField> field = CsvFieldNamed(fieldName);
        if (!field) {
            QStringList names;
            for (const CsvField known : CsvFields())
                names << CsvFieldName(known);
            *error = QStringLiteral("unknown field \"%1\"; the fields are %2").arg(fieldName, names.join(", "));
            return false;
        }
        qsizetype index = -1;
        for (qsizetype i = 0; i < header.size() && index < 0; ++i) {
            if (header.at(i).trimmed().compare(column, Qt::CaseInsensitive) == 0)
                index = i;
        }
        bool isNumber = false;
        const int number = column.toInt(&isNumber);
        if (index < 0 && isNumber && number >= 1 && number <= header.size())
            index = number - 1;
        if (index < 0) {
            *error = QStringLiteral("the file has no column \"%1\"; its columns are %2")
                         .arg(column, header.join(QStringLiteral(", ")));
            return false;
        }
        // A field given to one column leaves the column that had it, as in the wizard.
        if (!mayRepeat(*field) && *field != CsvField::Ignore) {
            for (CsvField &other : mapping->columns) {
                if (other == *field)
                    other = CsvField::Ignore;
            }
        }
        mapping->columns[index] = *field;
        if (stars)
            mapping->ownRatingScale = RatingScale::FiveStars;
    }
    return true;
}

int CsvImdbNumber(const QString &field)
{
    static const QRegularExpression title(QStringLiteral("tt(\\d{5,10})"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression digits(QStringLiteral("^\\d{1,10}$"));
    const QString text = field.trimmed();
    if (const QRegularExpressionMatch match = title.match(text); match.hasMatch())
        return match.captured(1).toInt();
    return digits.match(text).hasMatch() ? text.toInt() : 0;
}

QString CsvTmdbId(const QString &field)
{
    static const QRegularExpression kindAndNumber(QStringLiteral("(?:^|/)(movie|tv)/(\\d+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression digits(QStringLiteral("^\\d{1,10}$"));
    const QString text = field.trimmed();
    if (const QRegularExpressionMatch match = kindAndNumber.match(text); match.hasMatch())
        return match.captured(1).toLower() + QLatin1Char('/') + match.captured(2);
    return digits.match(text).hasMatch() ? QStringLiteral("movie/") + text : QString();
}

QDate CsvDate(const QString &field)
{
    // A time after the day ("2024-03-01 20:15", "2024-03-01T20:15:00Z") is no part of it.
    const QString day = field.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char('T'), 0, 0);
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/MM/dd"),
                                  QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy")}) {
        if (const QDate date = QDate::fromString(day, format); date.isValid())
            return date;
    }
    return QDate();
}

QString CsvEntry::shownTitle() const
{
    if (const QString given = givenTitle(); !given.isEmpty())
        return given;
    if (imdbNumber > 0)
        return QStringLiteral("tt%1").arg(imdbNumber, 7, 10, QLatin1Char('0'));
    return tmdbId;
}

QList<CsvEntry> CsvEntries(const CsvTable &table, const CsvMapping &mapping)
{
    QList<CsvEntry> entries;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QStringList &row = table.rows.at(r);
        CsvEntry entry;
        entry.row = int(r);
        entry.line = table.rowLines.value(r);
        QStringList notes;
        // The first column of a field that gives a value decides it.
        const auto first = [](QString &into, const QString &value) {
            if (into.isEmpty())
                into = value;
        };
        for (qsizetype c = 0; c < row.size() && c < mapping.columns.size(); ++c) {
            const QString value = row.at(c).trimmed();
            if (value.isEmpty())
                continue;
            switch (mapping.columns.at(c)) {
            case CsvField::Ignore:
                break;
            case CsvField::Title:
                first(entry.title, value);
                break;
            case CsvField::OriginalTitle:
                first(entry.originalTitle, value);
                break;
            case CsvField::Year:
                first(entry.year, yearOf(value));
                break;
            case CsvField::ImdbNumber:
                if (entry.imdbNumber <= 0)
                    entry.imdbNumber = CsvImdbNumber(value);
                break;
            case CsvField::TmdbId:
                first(entry.tmdbId, CsvTmdbId(value));
                break;
            case CsvField::Rating:
                if (const std::optional<double> rating = decimalOf(value); rating && entry.rating.isEmpty())
                    entry.rating = QString::number(std::clamp(*rating, 0.0, 10.0));
                break;
            case CsvField::OwnRating:
                if (!entry.ownRating)
                    entry.ownRating = ownRatingOf(value, mapping.ownRatingScale);
                break;
            case CsvField::WatchedDate:
                if (!entry.watchedDate.isValid())
                    entry.watchedDate = CsvDate(value);
                entry.watched = entry.watched || entry.watchedDate.isValid() || saysYes(value);
                break;
            case CsvField::Location:
                first(entry.location, value);
                break;
            case CsvField::MediaType:
                first(entry.mediaType, value);
                break;
            case CsvField::Barcode:
                first(entry.barcode, value);
                break;
            case CsvField::Notes:
                notes << value;
                break;
            case CsvField::Genres:
                for (const QString &genre : genresOf(value)) {
                    if (!entry.genres.contains(genre, Qt::CaseInsensitive))
                        entry.genres << genre;
                }
                break;
            }
        }
        entry.notes = notes.join(QLatin1Char('\n'));
        if (entry.title.isEmpty() && entry.originalTitle.isEmpty() && !entry.hasId())
            continue;
        entries << entry;
    }
    return entries;
}

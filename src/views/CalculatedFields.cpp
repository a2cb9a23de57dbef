/*
 * Turns stored column values of browse rows into the texts the views show (dates, years, alert
 * marks, times, lend fields, formatted numbers), builds the SQL that reads list fields for a set
 * of movies, and makes the count and empty-view texts. CalculatedFieldValue maps a calculated
 * field name to those helpers; it reads stored columns through the caller's callback and gets lend
 * partner and media type names through two more. DecodeJpegScaled reads thumbnails at a reduced
 * size. StoreThumbnailSize rebuilds the thumbnails before it writes the new size, so the stored
 * size changes only after a needed rebuild has succeeded.
 */
#include "views/CalculatedFields.h"

#include "core/TextNumbers.h"

#include "core/GlobalFunctions.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The date of a date or timestamp value; invalid for NULL and the zero date.
QDate usableDate(const QVariant &value)
{
    // NULL gives an invalid date, which every caller turns into empty text.
    if (value.isNull())
        return QDate();
    QDateTime dateTime;
    // A plain date becomes midnight of that day, so dates and timestamps both go through the same
    // zero-date checks below.
    if (value.typeId() == QMetaType::QDate)
        dateTime = QDateTime(value.toDate(), QTime(0, 0));
    else
        dateTime = value.toDateTime();
    // Comparing with the zero date's day as well makes a zero date with any time of day count as
    // no date.
    if (!dateTime.isValid() || IsZeroDate(dateTime) || dateTime.date() == ZeroDateTime().date())
        return QDate();
    return dateTime.date();
}

bool isWholeNumber(double value)
{
    // The 1e15 bound keeps the qint64 cast in FormatFieldValue in range; 3.0 is whole, 3.5 and
    // infinity are not.
    return std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15;
}

} // namespace

QString DateText(const QVariant &value)
{
    const QDate date = usableDate(value);
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

QString YearText(const QVariant &value)
{
    const QDate date = usableDate(value);
    // The year is padded to four digits with zeros: year 987 gives "0987".
    return date.isValid() ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) : QString();
}

QString AlertText(const QVariant &flag)
{
    bool ok = false;
    const double number = flag.toDouble(&ok);
    // Any positive number gives the single blank used as the mark; zero, negatives and non-numbers
    // give empty text, so "1" gives " " and "0" gives "".
    return ok && number > 0 ? QStringLiteral(" ") : QString();
}

QString MediaTimeText(const QVariant &minutes)
{
    bool ok = false;
    const int number = minutes.toInt(&ok);
    // Only one minute or more shows: 95 gives "95", 0 gives "".
    return ok && number >= 1 ? QString::number(number) : QString();
}

QString HoursText(const QVariant &minutes)
{
    bool ok = false;
    const int number = minutes.toInt(&ok);
    // Every number, including 0 and negatives, goes to FormatMinutes; only a value that is not a
    // number gives empty text.
    return ok ? FormatMinutes(number, false) : QString();
}

QString LendPartnerText(const QString &name, const QString &phone)
{
    // Both parts are joined even when one is empty, so a name with no phone ends in ", ".
    return name + QStringLiteral(", ") + phone;
}

LendFields LendFieldsOf(const QVariant &lendId, const QVariant &lendDate,
                        const std::function<QString(int lendId)> &lendPartner)
{
    LendFields fields;
    bool ok = false;
    const int id = lendId.toInt(&ok);
    // A NULL, non-numeric or negative id leaves all three fields empty; id 0 is still looked up.
    if (lendId.isNull() || !ok || id < 0)
        return fields;
    fields.lendTo = lendPartner(id);
    if (fields.lendTo.isEmpty())
        return fields; // no such borrower: the medium does not show as lent
    // The mark and the date text are set only once a partner name was found.
    fields.lendAlert = QStringLiteral(" ");
    fields.lendDateText = DateText(lendDate);
    return fields;
}

QString ListCellText(const QString &field, const QVariant &value, const QString &displayText)
{
    // Both time fields show as hours in lists, whatever display text was passed in.
    if (field == QLatin1String("MOVIETIME") || field == QLatin1String("MEDIATIME"))
        return HoursText(value);
    return displayText;
}

QString FormatFieldValue(const QString &field, const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return DateText(value);
    case QMetaType::QByteArray:
        return QString(); // pictures have no text
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (field == QLatin1String("IMDBRATING")) {
            // "#.#": one decimal at most, nothing for 0.
            const double rounded = std::round(number * 10.0) / 10.0;
            // Rounding comes before the zero test, so 0.04 also shows nothing; 7.25 shows "7.3"
            // and 7.96 rounds to 8.0, which shows "8".
            if (rounded == 0)
                return QString();
            return QLocale().toString(rounded, 'f', isWholeNumber(rounded) ? 0 : 1);
        }
        // Prices always keep two decimals, so 12 shows as "12.00" in the user's locale.
        if (field == QLatin1String("BUYPRICE"))
            return QLocale().toString(number, 'f', 2);
        // Other whole numbers print with no decimals and no locale grouping (1500.0 gives "1500");
        // fractions get two decimals in the locale.
        if (isWholeNumber(number))
            return QString::number(qint64(number));
        return QLocale().toString(number, 'f', 2);
    }
    default:
        return value.toString();
    }
}

int ListFieldRole(const QString &field)
{
    // These numbers are the ROLE_ID values used by ListFieldSql; any other name gives -1.
    if (field == QLatin1String("DIRECTOR"))
        return 1;
    if (field == QLatin1String("PRODUCER"))
        return 2;
    if (field == QLatin1String("WRITER"))
        return 3;
    return -1;
}

QVariant CalculatedFieldValue(const QString &field, const std::function<QVariant(const char *column)> &stored,
                              const std::function<QString(int lendId)> &lendPartner,
                              const std::function<QString(const QVariant &mediaTypeId)> &mediaTypeName)
{
    // All three lend fields come from one LendFieldsOf call over LEND_ID and LENDDATE.
    if (field == QLatin1String("LENDTO") || field == QLatin1String("LENDALERT") ||
        field == QLatin1String("LENDDATE_TEXT")) {
        const LendFields lend = LendFieldsOf(stored("LEND_ID"), stored("LENDDATE"), lendPartner);
        if (field == QLatin1String("LENDTO"))
            return lend.lendTo;
        return field == QLatin1String("LENDALERT") ? lend.lendAlert : lend.lendDateText;
    }
    if (field == QLatin1String("RELEASEDATE_TEXT"))
        return DateText(stored("RELEASEDATE"));
    if (field == QLatin1String("RELEASEYEAR"))
        return YearText(stored("RELEASEDATE"));
    if (field == QLatin1String("THEATERDATE_TEXT"))
        return DateText(stored("THEATERDATE"));
    if (field == QLatin1String("THEATERYEAR"))
        return YearText(stored("THEATERDATE"));
    if (field == QLatin1String("LASTWATCHEDDATE_TEXT"))
        return DateText(stored("LASTWATCHEDDATE"));
    if (field == QLatin1String("MOVIETIME_HOURS"))
        return HoursText(stored("MOVIETIME"));
    if (field == QLatin1String("WATCHED_ALERT"))
        return AlertText(stored("WATCHED"));
    if (field == QLatin1String("THREED_ALERT"))
        return AlertText(stored("THREED_ENABLED"));
    if (field == QLatin1String("FOURK_ALERT"))
        return AlertText(stored("FOURK_ENABLED"));
    if (field == QLatin1String("BUYDATE_TEXT"))
        return DateText(stored("BUYDATE"));
    if (field == QLatin1String("MEDIATIME_TEXT"))
        return MediaTimeText(stored("MEDIATIME"));
    if (field == QLatin1String("MEDIATIME_HOURS"))
        return HoursText(stored("MEDIATIME"));
    if (field == QLatin1String("MEDIATYPE_TEXT"))
        return mediaTypeName(stored("MEDIATYPE_ID"));
    // An unknown field name gives a null QVariant.
    return QVariant();
}

QString ListFieldSql(const QString &field, const QString &movieIds)
{
    // movieIds is pasted between the parentheses as it stands; rows are ordered by movie so each
    // movie's names arrive together, genres sorted by name.
    if (field == QLatin1String("GENRES")) {
        return QStringLiteral("select GENRE.MOVIE_ID, GENRELIST.NAME from GENRE, GENRELIST where GENRE.MOVIE_ID in (") +
               movieIds +
               QStringLiteral(") and GENRELIST.GENRE_ID = GENRE.GENRE_ID order by GENRE.MOVIE_ID, GENRELIST.NAME");
    }
    // Any field other than GENRES is read as a person list for the role from ListFieldRole, in
    // LISTINDEX order; an unknown field gives role -1.
    return QStringLiteral("select CASTCREW.MOVIE_ID, PERSON.NAME from CASTCREW, PERSON where CASTCREW.MOVIE_ID in (") +
           movieIds +
           QStringLiteral(") and PERSON.PERSON_ID = CASTCREW.PERSON_ID and CASTCREW.ROLE_ID = %1 "
                          "order by CASTCREW.MOVIE_ID, CASTCREW.LISTINDEX")
               .arg(ListFieldRole(field));
}

CountNouns CountNounsOf(std::optional<ViewKind> kind)
{
    // An empty optional matches no kind and falls through to the generic record nouns.
    if (kind == ViewKind::Movies)
        return {Txt::CountMovie, Txt::CountMovies};
    if (kind == ViewKind::Media)
        return {Txt::CountMedium, Txt::CountMedia};
    if (kind == ViewKind::Persons)
        return {Txt::CountPerson, Txt::CountPersons};
    return {Txt::CountRecord, Txt::Records};
}

QString CountOf(int count, CountNouns nouns)
{
    // Negative counts print as 0; only a count of exactly 1 takes the singular noun, so 0 uses the
    // plural.
    return QString::number(std::max(count, 0)) + QLatin1Char(' ') + GetText(count == 1 ? nouns.one : nouns.many);
}

QString CountOfKind(int count, std::optional<ViewKind> kind)
{
    return CountOf(count, CountNounsOf(kind));
}

EmptyViewText EmptyViewGuidance(ViewKind kind, bool narrowed)
{
    // A narrowed view gets the no-match texts for any kind; otherwise persons have their own texts
    // and Movies and Media share the movie texts.
    if (narrowed)
        return {GetText(Txt::NoMatchTitle), GetText(Txt::NoMatchHint)};
    if (kind == ViewKind::Persons)
        return {GetText(Txt::EmptyPersonsTitle), GetText(Txt::EmptyPersonsHint)};
    return {GetText(Txt::EmptyMoviesTitle), GetText(Txt::EmptyMoviesHint)};
}

QString RecordCountText(int count, int selectedCount, std::optional<ViewKind> kind, bool narrowed)
{
    return RecordCountText(count, selectedCount, CountNounsOf(kind), narrowed);
}

QString RecordCountText(int count, int selectedCount, CountNouns nouns, bool narrowed)
{
    QString text = narrowed ? GetTextWithArg(Txt::NarrowedCount, CountOf(count, nouns)) : CountOf(count, nouns);
    // The selected count is added only when more than one row is selected.
    if (selectedCount > 1)
        text += QStringLiteral(" (") + GetTextWithArg(1651, QString::number(selectedCount)) + QLatin1Char(')');
    return text;
}

QString AtLeastCountOfKind(int readSoFar, ViewKind kind)
{
    // Any kind other than Movies and Media gets the persons text.
    const int text = kind == ViewKind::Movies  ? Txt::AtLeastMovies
                     : kind == ViewKind::Media ? Txt::AtLeastMedia
                                               : Txt::AtLeastPersons;
    return GetTextWithArg(text, QString::number(std::max(readSoFar, 0)));
}

QString PartialRecordCountText(int readSoFar, int selectedCount, ViewKind kind, bool narrowed)
{
    const QString count = AtLeastCountOfKind(readSoFar, kind);
    // Built like RecordCountText, but the count reads as a lower bound because reading has not
    // finished.
    QString shown = narrowed ? GetTextWithArg(Txt::NarrowedCount, count) : count;
    if (selectedCount > 1)
        shown += QStringLiteral(" (") + GetTextWithArg(1651, QString::number(selectedCount)) + QLatin1Char(')');
    return shown;
}

QImage DecodeJpegScaled(const QByteArray &bytes, const QSize &maxSize)
{
    // Fewer than four bytes cannot be a picture and give a null image.
    if (bytes.size() < 4)
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // The format is fixed to JPEG instead of guessed, so other data fails canRead and gives a null
    // image.
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        return QImage();
    const QSize size = reader.size();
    // Only a picture larger than maxSize in either direction is scaled, keeping its aspect ratio
    // and at least 1x1: 1000x500 with a 200x200 bound reads as 200x100, while smaller pictures are
    // read in full.
    if (maxSize.isValid() && size.isValid() && (size.width() > maxSize.width() || size.height() > maxSize.height())) {
        // The decoder scales while it decodes, far cheaper than decoding in full and shrinking.
        reader.setScaledSize(size.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    return image;
}

int ClampThumbnailSize(int size)
{
    return std::clamp(size, int(ThumbnailSize::Minimum), int(ThumbnailSize::Maximum));
}

int UsableThumbnailSize(int stored)
{
    // Zero or below means no size is stored, which gives the medium size.
    return stored <= 0 ? ThumbnailSize::Medium : ClampThumbnailSize(stored);
}

QSize ThumbnailRebuildSize(int storedSize, int newSize)
{
    // A rebuild size is returned only when the size crosses between 13 and 14 in either direction:
    // 10 to 20 gives ThumbnailMaxSize(20), while 15 to 20 gives an invalid size and no rebuild.
    if (storedSize <= 13 && newSize >= 14)
        return ThumbnailMaxSize(newSize);
    if (storedSize > 13 && newSize < 14)
        return ThumbnailMaxSize(newSize);
    return QSize();
}

int StoreThumbnailSize(FbConnection &db, int size, bool *ok)
{
    // The size is clamped first, so both the returned and the stored size lie within
    // Minimum..Maximum.
    const int n = ClampThumbnailSize(size);
    if (ok)
        *ok = false;
    // Without a connection the clamped size is returned and *ok stays false.
    if (!db.isConnected())
        return n;
    const QSize rebuild = ThumbnailRebuildSize(ReadThumbnailSize(db), n);
    // A rebuild that did not finish leaves the old size stored, so the next change of size makes
    // every thumbnail again; its collection may even be another one now.
    if (rebuild.isValid() && !RebuildThumbnails(db, rebuild.width(), rebuild.height(), true))
        return n;
    // On a failure the views still use the new size; the collection keeps the old one.
    const bool stored = CommitOrUndo(db, nullptr, [n](FbConnection &connection) {
        // The clamped integer is formatted into the statement, and the update sets every DB_INFO
        // row.
        FbQuery::execute(connection, QStringLiteral("update DB_INFO set THUMBNAILSIZE = %1").arg(n));
        return true;
    });
    // *ok is true only when the update was committed.
    if (ok)
        *ok = stored;
    return n;
}

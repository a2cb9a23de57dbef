/*
 * Writes a zip package for a mobile app: a folder entry, one JPEG per movie that has a usable
 * cover, and an export.xml catalogue. WriteMobilePackage builds the archive under a staging name,
 * runs the caller's movie query and, for each row, fills the genre, actor and director detail
 * queries with that movie's id. The movie's XML lines are collected in memory while its cover goes
 * into the archive straight away. The catalogue is added last, compressed, and the staged file is
 * committed only when every step succeeded; a progress callback can stop the loop.
 */
#include "ui/MobileExport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "online/IMDBHelperClassUnit.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QImage>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

// A purchase date equal to this constant is treated like a missing date.
const QDate ZeroDate(1899, 12, 30);

// Values the catalogue writes without the app's cleaning still must leave a well-formed document.
QString xmlText(const QString &text)
{
    QString escaped = ExportableText(text);
    // The ampersand is replaced first; doing it after the other two would escape the ampersands of
    // "&lt;" and "&gt;" a second time.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return escaped;
}

QString cleaned(const QString &text)
{
    // The app's own substitutions run first, then the escaping that keeps the XML well formed.
    return xmlText(MobileCleanText(text));
}

// A number column as text: keys are float columns, shown without a fraction when they have none.
QString valueText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        // A whole number such as 42.0 becomes "42"; 42.5 falls through to toString.
        if (number == qint64(number))
            return QString::number(qint64(number));
    }
    return value.toString();
}

QString element(const QString &name, const QString &text)
{
    return QStringLiteral("      <%1>%2</%1>").arg(name, text);
}

// The element, or its empty form when there is no text.
QString elementOrEmpty(const QString &name, const QString &text)
{
    return text.isEmpty() ? QStringLiteral("      <%1 />").arg(name) : element(name, text);
}

QString purchaseDate(const QVariant &value)
{
    QDate date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    // Null, invalid or zero dates give empty text, which the caller writes as the empty Purchase
    // element.
    if (value.isNull() || !date.isValid() || date == ZeroDate)
        return QString();
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The names of a detail query, joined by ", "; empty when the query fails.
QString joinedNames(FbQuery &query, double movieId, int limit = -1)
{
    QStringList names;
    try {
        query.setParam(QStringLiteral("MOVIE_ID"), movieId);
        query.open();
        // next() runs before the limit test, so with limit 10 an eleventh row is fetched but not
        // taken.
        while (query.next() && (limit < 0 || names.size() < limit))
            names << query.value(0).toString();
        // Closing lets the same query be reopened with the next movie's id.
        query.close();
    } catch (const FbError &) {
        return QString();
    }
    return names.join(QStringLiteral(", "));
}

// The cover as JPEG bytes: stored JPEGs as they are, another picture format converted, anything
// that is no picture at all left out.
QByteArray coverJpeg(const QByteArray &blob)
{
    if (blob.isEmpty())
        return QByteArray();
    // A blob beginning with these bytes is taken as a stored JPEG and returned without
    // re-encoding.
    if (blob.startsWith("\xFF\xD8\xFF"))
        return blob;
    QImage image;
    if (!image.loadFromData(blob))
        return QByteArray();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The picture is converted to RGB32 before it is saved as JPEG at quality 90; a failed save
    // leaves the cover out.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 90))
        return QByteArray();
    return jpeg;
}

class Package
{
public:
    explicit Package(const QString &fileName)
        : m_zip(fileName)
    {}

    // mdCreate starts a new archive; the folder entry is added first, with a trailing slash, no
    // bytes and no compression.
    bool open() { return m_zip.open(QuaZip::mdCreate) && add(MobilePackageFolder() + QLatin1Char('/'), {}, false); }

    bool add(const QString &name, const QByteArray &bytes, bool compress)
    {
        QuaZipFile file(&m_zip);
        // JPEGs hardly shrink: they are stored, which is much faster.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, compress ? Z_DEFLATED : 0,
                       compress ? Z_DEFAULT_COMPRESSION : 0))
            return false;
        // Empty bytes are not written at all, giving an empty entry such as the folder.
        if (!bytes.isEmpty() && file.write(bytes) != bytes.size())
            return false;
        file.close();
        // Success is judged by the archive's error state after the entry is closed, not only by
        // the write.
        return file.getZipError() == ZIP_OK;
    }

    bool close()
    {
        // The archive's error state is read after closing, so a failure while finishing the
        // archive is reported too.
        m_zip.close();
        return m_zip.getZipError() == ZIP_OK;
    }

private:
    QuaZip m_zip;
};

struct DetailQueries
{
    explicit DetailQueries(FbConnection &db)
        : genres(db)
        , actors(db)
        , directors(db)
    {
        // The three detail queries are prepared once and reused for every movie, with only
        // MOVIE_ID changing.
        genres.setSql(QStringLiteral("select\n  GENRELIST.NAME\nfrom\n  GENRE,\n  GENRELIST\nwhere\n"
                                     "  MOVIE_ID = :MOVIE_ID and\n  GENRELIST.GENRE_ID = GENRE.GENRE_ID\n"
                                     "order by\n  GENRELIST.NAME"));
        // The first ten of the cast in their credited order, not whichever ten the engine finds first.
        actors.setSql(QStringLiteral("select first 10 PERSON.NAME as NAME from CASTCREW, PERSON where  MOVIE_ID = "
                                     ":MOVIE_ID and PERSON.PERSON_ID = CASTCREW.PERSON_ID  and ROLE_ID = 0 "
                                     "order by CASTCREW.LISTINDEX"));
        // Directors are the ROLE_ID 1 rows; the cast query takes ROLE_ID 0.
        directors.setSql(QStringLiteral("select\n  PERSON.NAME\nfrom\n  CASTCREW,\n  PERSON\nwhere\n"
                                        "  MOVIE_ID = :MOVIE_ID and\n  PERSON.PERSON_ID = CASTCREW.PERSON_ID and\n"
                                        "  ROLE_ID = 1\norder by\n  LISTINDEX"));
    }
    FbQuery genres;
    FbQuery actors;
    FbQuery directors;
};

QString titlePageAddress(const QString &titlePageTemplate, const QVariant &imdbId)
{
    if (imdbId.isNull())
        return QString();
    // The id is padded to seven digits behind "tt", so 123 becomes "tt0000123" before it is put
    // into the template.
    return FormatTemplate(titlePageTemplate,
                          QStringLiteral("tt") + valueText(imdbId).rightJustified(7, QLatin1Char('0')));
}

// The lines of one movie; the cover, when it has one, is put in *cover.
QStringList movieLines(const FbQuery &row, DetailQueries &details, const QString &titlePageTemplate, QByteArray *cover)
{
    const double movieId = row.value(QStringLiteral("MOVIE_ID")).toDouble();
    // The same id text is used in MovieID, in the Cover element and in the cover's entry name, so
    // the three always agree.
    const QString id = valueText(row.value(QStringLiteral("MOVIE_ID")));
    *cover = coverJpeg(row.value(QStringLiteral("FRONTCOVER_BLOB")).toByteArray());

    QStringList lines;
    lines << QStringLiteral("   <Movie>");
    lines << element(QStringLiteral("MovieID"), xmlText(id));
    lines << element(QStringLiteral("Title"), cleaned(row.value(QStringLiteral("TITLE")).toString()));
    lines << element(QStringLiteral("Media"), cleaned(row.value(QStringLiteral("MEDIATYPE_TEXT")).toString()));
    lines << elementOrEmpty(QStringLiteral("Genre"), cleaned(joinedNames(details.genres, movieId)));
    lines << element(QStringLiteral("Year"), xmlText(valueText(row.value(QStringLiteral("PRODUCTIONYEAR")))));
    lines << element(QStringLiteral("Length"), xmlText(valueText(row.value(QStringLiteral("MOVIETIME")))));
    lines << element(QStringLiteral("PersonalRating"), xmlText(valueText(row.value(QStringLiteral("USERRATING")))));
    lines << elementOrEmpty(QStringLiteral("Purchase"), purchaseDate(row.value(QStringLiteral("BUYDATE"))));
    lines << element(QStringLiteral("Plot"), cleaned(row.value(QStringLiteral("PLOTOUTLINE")).toString()));
    // A cover that is missing or could not be read gives the empty Cover element.
    if (cover->isEmpty())
        lines << QStringLiteral("      <Cover />");
    else
        lines << QStringLiteral("       <Cover>%1.jpg</Cover>").arg(xmlText(id));
    lines << elementOrEmpty(QStringLiteral("URL"),
                            xmlText(titlePageAddress(titlePageTemplate, row.value(QStringLiteral("IMDBID")))));
    lines << QStringLiteral("      <Actors>");
    // The limit of 10 repeats the query's own "first 10".
    const QString actors = joinedNames(details.actors, movieId, 10);
    if (!actors.isEmpty()) {
        for (const QString &actor : actors.split(QStringLiteral(", ")))
            lines << QStringLiteral("         <Actor>%1</Actor>").arg(cleaned(actor));
    }
    lines << QStringLiteral("      </Actors>");
    lines << elementOrEmpty(QStringLiteral("Director"), cleaned(joinedNames(details.directors, movieId)));
    lines << element(QStringLiteral("Position"), cleaned(row.value(QStringLiteral("LOCATION")).toString()));
    lines << element(QStringLiteral("Country"), cleaned(row.value(QStringLiteral("COUNTRY_TEXT")).toString()));
    // The UPC is only trimmed and escaped, without the app's text substitutions.
    lines << elementOrEmpty(QStringLiteral("UPC"), xmlText(row.value(QStringLiteral("UPC")).toString().trimmed()));
    lines << element(QStringLiteral("Rating"), cleaned(row.value(QStringLiteral("CERTIFICATION_TEXT")).toString()));
    lines << QStringLiteral("   </Movie>");
    return lines;
}

QString packageFailure(const QString &fileName, const QString &reason)
{
    return GetTextWithArg(Txt::ExportFileNotWritten, QDir::toNativeSeparators(fileName)) + QLatin1Char(' ') + reason;
}

} // namespace

QString MobilePackageFolder()
{
    return QStringLiteral("ReelnestMobile");
}

// Replaces characters with readable substitutes, so "Tom & Jerry <1>;" becomes "Tom and Jerry
// [1],".
QString MobileCleanText(const QString &text)
{
    QString clean = text;
    clean.replace(QLatin1Char('&'), QLatin1String("and"));
    clean.replace(QLatin1Char('<'), QLatin1Char('['));
    clean.replace(QLatin1Char('>'), QLatin1Char(']'));
    clean.replace(QLatin1Char(';'), QLatin1Char(','));
    return clean;
}

ExportResult WriteMobilePackage(FbConnection &db, const QString &sql, const QVariantMap &params,
                                const QString &titlePageTemplate, const QString &fileName, QString *error,
                                const MobileProgress &progress)
{
    // Every early return below leaves the target uncommitted; only the final commit makes the
    // package the result.
    StagedFile target(fileName);
    if (!target.reserve(error))
        return ExportResult::Failed;
    Package package(target.stagingName());
    if (!package.open()) {
        *error = packageFailure(fileName, QStringLiteral("The archive could not be created."));
        return ExportResult::Failed;
    }
    // The rows are counted in advance so the progress callback can be given a total.
    const int total = CountRows(db, sql, params);
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"),
                      QStringLiteral("<DEZ_Movie_Database>")};
    try {
        FbQuery movies(db);
        movies.setSql(sql);
        movies.setParams(params);
        DetailQueries details(db);
        movies.open();
        int done = 0;
        while (movies.next()) {
            QByteArray cover;
            lines << movieLines(movies, details, titlePageTemplate, &cover);
            // Each cover is added as soon as its movie is read, stored uncompressed and named by
            // the movie id.
            if (!cover.isEmpty() &&
                !package.add(MobilePackageFolder() + QLatin1Char('/') +
                                 valueText(movies.value(QStringLiteral("MOVIE_ID"))) + QStringLiteral(".jpg"),
                             cover, false)) {
                *error = packageFailure(fileName, QStringLiteral("A cover could not be added to the archive."));
                return ExportResult::Failed;
            }
            // The callback gets the running count and the total; returning false ends the export
            // as Stopped, with the archive neither closed nor committed.
            if (progress && !progress(++done, total))
                return ExportResult::Stopped;
        }
    } catch (const FbError &e) {
        *error = packageFailure(fileName, e.message());
        return ExportResult::Failed;
    }
    lines << QStringLiteral("</DEZ_Movie_Database>");
    const QByteArray catalogue =
        "\xEF\xBB\xBF" + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    // A failure to add the catalogue and a failure to close the archive give the same message.
    if (!package.add(MobilePackageFolder() + QStringLiteral("/export.xml"), catalogue, true) || !package.close()) {
        *error = packageFailure(fileName, QStringLiteral("The archive could not be written."));
        return ExportResult::Failed;
    }
    // The outcome of the commit decides between Written and Failed.
    return target.commit(error) ? ExportResult::Written : ExportResult::Failed;
}

#include "editing/EntryCopy.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/Schema.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "database/records/LookupStore.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "database/records/PersonStore.h"
#include "editing/MovieEditor.h"
#include "online/IMDBHelperClassUnit.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>

namespace {

const QString kId = QStringLiteral("ID");

// The movie columns a copy carries over as they are; the lookups are remapped apart, and the
// budget, the takings and the movie group belong to the source collection.
const QStringList &copiedMovieColumns()
{
    static const QStringList columns = {
        "LISTINDEX",      "TITLE",           "TITLESORT",       "STUDIO",          "RELEASEDATE",
        "THEATERDATE",    "MOVIETIME",       "OFFICIALSITE",    "TAGLINE",         "USERRATING",
        "IMDBID",         "ORIGTITLE",       "ORIGTITLESORT",   "CLIPPATH",        "PLOT",
        "PLOTOUTLINE",    "COMMENTS",        "TRIVIA",          "DISCNO",          "SERIESNAME",
        "SEASON",         "LASTWATCHEDDATE", "PRODUCTIONYEAR",  "WATCHED",         "FEATURESWATCHED",
        "IMDBRATING",     "FILE_CODECNAME",  "FILE_FORMAT",     "FILE_VIDEOSIZE",  "FILE_BITRATE",
        "FILE_FRAMERATE", "FILE_STANDARD",   "FILE_RESOLUTION", "FILE_MAXBITRATE", "THREED_ENABLED",
        "FOURK_ENABLED",  "DOWNLOAD_TYPE",   "DOWNLOAD_CODE",   "ROTTEN_RATING"};
    return columns;
}

const QStringList &copiedMediaColumns()
{
    static const QStringList columns = {"TITLE",     "TITLESORT",  "MEDIATIME",       "EDITION",       "REGIONCODE",
                                        "UPC",       "LOCATION",   "STATUS",          "BUYPRICE",      "BUYDATE",
                                        "NOOFDISCS", "MEDIAOWNER", "FRONTCOVER_BLOB", "BACKCOVER_BLOB"};
    return columns;
}

QList<QVariantMap> readRows(FbQuery &query, const QVariantMap &params)
{
    query.setParams(params);
    query.open();
    QList<QVariantMap> rows;
    const QStringList columns = query.columnNames();
    while (query.next()) {
        QVariantMap row;
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i), query.value(i));
        rows << row;
    }
    query.close();
    return rows;
}

void run(FbQuery &query, const QVariantMap &params)
{
    query.setParams(params);
    query.exec();
}

bool holdsData(const QVariant &blob)
{
    return !blob.isNull() && !blob.toByteArray().isEmpty();
}

QString collapsedBlanks(QString text)
{
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}

struct LinkTable
{
    DetailList links;
    Lookup lookup;
};
const LinkTable kLinkTables[] = {{DetailList::Genres, Lookup::Genre},
                                 {DetailList::VideoFormats, Lookup::Format},
                                 {DetailList::Subtitles, Lookup::Language},
                                 {DetailList::Keywords, Lookup::Keyword}};

} // namespace

QString CopyDestinationProblem(const QString &destination, const QString &openDatabase)
{
    if (DatabaseList::sameDatabaseString(destination, openDatabase))
        return GetText(Txt::CopyDestinationIsOpen);
    if (!FbConnection::isLocalDatabaseString(destination))
        return QString();
    const QFileInfo file(destination);
    if (!file.exists())
        return GetTextWithArg(Txt::CopyDestinationUnreachable, destination);
    if (FbConnection::isLocalDatabaseString(openDatabase)) {
        const QString open = QFileInfo(openDatabase).canonicalFilePath();
        if (!open.isEmpty() && open == file.canonicalFilePath())
            return GetText(Txt::CopyDestinationIsOpen);
    }
    if (!file.isWritable())
        return GetTextWithArg(Txt::CopyDestinationReadOnly, destination);
    return QString();
}

QString ConnectedDestinationProblem(FbConnection &destination, const QString &databaseString)
{
    const CollectionCheck check = CheckCollection(destination);
    if (check.fault != CollectionCheck::None)
        return CollectionRefusalText(databaseString, check);
    if (FbQuery::scalar(destination, QStringLiteral("select MON$READ_ONLY from MON$DATABASE")).toInt() == 1)
        return GetTextWithArg(Txt::CopyDestinationReadOnly, databaseString);
    bool ok = false;
    const int version = FbQuery::scalar(destination, QStringLiteral("select first 1 VERSION from DB_INFO")).toInt(&ok);
    if (!ok || version < CurrentSchemaVersion)
        return GetTextWithArg(Txt::CopyDestinationOlder, databaseString);
    return QString();
}

int TargetSeqNumber(FbConnection &destination, int n)
{
    try {
        const QVariant taken = FbQuery::scalar(
            destination, QStringLiteral("select first 1 MEDIA_ID from MEDIA where SEQNUMBER = ") + QString::number(n));
        if (taken.isNull())
            return n;
        return FbQuery::scalar(destination, QStringLiteral("select MAX(SEQNUMBER) from MEDIA")).toInt() + 1;
    } catch (const FbError &) {
        return -1;
    }
}

// Statements prepared once for a whole run, by their text, each on its connection.
struct EntryCopier::Statements
{
    FbConnection &source;
    FbConnection &destination;
    QHash<QString, std::shared_ptr<FbQuery>> queries;

    FbQuery &on(FbConnection &db, const QString &sql)
    {
        const QString key = (&db == &source ? QStringLiteral("S:") : QStringLiteral("D:")) + sql;
        auto &query = queries[key];
        if (!query) {
            query = std::make_shared<FbQuery>(db);
            query->setSql(sql);
        }
        return *query;
    }
    QList<QVariantMap> read(const QString &sql, double id) { return readRows(on(source, sql), {{kId, id}}); }
    void write(const QString &sql, const QVariantMap &params) { run(on(destination, sql), params); }
};

EntryCopier::EntryCopier(FbConnection &source, FbConnection &destination)
    : m_source(source)
    , m_destination(destination)
    , m_statements(std::make_unique<Statements>(Statements{source, destination, {}}))
{}

EntryCopier::~EntryCopier() = default;

bool EntryCopier::copyEntry(int targetNumber, double sourceId, QString *error, double *newMediaId)
{
    const bool copied = RunInSavepoint(
        m_destination, [&] { copy(targetNumber, sourceId, newMediaId); }, error);
    if (!copied) {
        m_lookups.clear();
        m_persons.clear();
    }
    return copied;
}

double EntryCopier::nextKey(const QString &table, const QString &keyColumn)
{
    const double key = NextKey(m_destination, table, keyColumn);
    if (key < 0)
        throw FbError(QStringLiteral("The next key of %1 could not be read").arg(table));
    return key;
}

int EntryCopier::remap(const QString &table, const QString &keyColumn, const QVariant &sourceId)
{
    const int id = sourceId.isNull() ? -1 : sourceId.toInt();
    const QString cacheKey = table + QLatin1Char(':') + QString::number(id);
    if (auto it = m_lookups.constFind(cacheKey); it != m_lookups.constEnd())
        return it.value();
    const QString name = LookupValue(m_source, table, keyColumn, QStringLiteral("NAME"), QString::number(id));
    int destinationId;
    if (name.trimmed().isEmpty()) {
        // No entry named: "none" stays none rather than becoming a nameless lookup row.
        destinationId = id <= 0 ? id : -1;
    } else {
        const std::optional<Lookup> lookup = LookupOfTable(table);
        if (!lookup)
            throw FbError(QStringLiteral("%1 is no lookup list").arg(table));
        destinationId = GetOrCreateLookup(m_destination, *lookup, name);
    }
    m_lookups.insert(cacheKey, destinationId);
    return destinationId;
}

double EntryCopier::matchPerson(const QVariant &sourcePersonId)
{
    const double sourceId = sourcePersonId.toDouble();
    if (auto it = m_persons.constFind(sourceId); it != m_persons.constEnd())
        return it.value();
    Statements &s = *m_statements;
    const QList<QVariantMap> people =
        s.read(QStringLiteral("select NAME, IMDBID, BIO, PICTURE from PERSON where PERSON_ID = :ID"), sourceId);
    if (people.isEmpty())
        throw FbError(QStringLiteral("Person %1 is missing").arg(SqlKey(sourceId)));
    const QVariantMap &person = people.first();
    const QString name = person.value("NAME").toString();
    const int imdbId = person.value("IMDBID").toInt();
    const QString bio = person.value("BIO").toString();
    const QVariant picture = person.value("PICTURE");
    double destinationId = -1;
    if (imdbId > 0) {
        if (const std::optional<FoundPerson> found = FindPerson(m_destination, PersonMatch::ImdbNumber, imdbId)) {
            destinationId = found->personId;
            if (found->bio.trimmed().isEmpty() && !bio.trimmed().isEmpty())
                UpdatePerson(m_destination, destinationId, {.bio = bio});
            if (!found->hasPicture && holdsData(picture))
                UpdatePerson(m_destination, destinationId, {.picture = picture.toByteArray()});
        }
    } else if (const std::optional<FoundPerson> found = FindPerson(m_destination, PersonMatch::Name, name)) {
        destinationId = found->personId;
    }
    if (destinationId < 0) {
        // A person new to the destination comes with what the source knows of them.
        destinationId =
            InsertPerson(m_destination, {.name = CapitalizeWords(name),
                                         .bio = bio.trimmed(),
                                         .imdbId = person.value("IMDBID"),
                                         .picture = holdsData(picture) ? picture.toByteArray() : QByteArray()});
    }
    m_persons.insert(sourceId, destinationId);
    return destinationId;
}

void EntryCopier::copy(int targetNumber, double sourceId, double *newMediaId)
{
    Statements &s = *m_statements;
    const QList<QVariantMap> media = s.read(QStringLiteral("select * from MEDIA where MEDIA_ID = :ID"), sourceId);
    if (media.isEmpty())
        throw FbError(QStringLiteral("Medium %1 is missing").arg(SqlKey(sourceId)));
    // Everything of the source is read before anything is written: a copy into the same
    // collection must not meet its own new rows.
    const QList<QVariantMap> graphics =
        s.read(QStringLiteral("select FRONTCOVER_BLOB, BACKCOVER_BLOB from MEDIA_GFX where MEDIA_ID = :ID"), sourceId);
    const QList<QVariantMap> movies =
        s.read(QStringLiteral("select * from MOVIE where MEDIA_ID = :ID order by MOVIE_ID"), sourceId);

    const double mediaId = nextKey(QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"));
    QVariantMap medium;
    for (const QString &column : copiedMediaColumns())
        medium.insert(column, media.first().value(column));
    medium.insert("MEDIA_ID", mediaId);
    medium.insert("SEQNUMBER", targetNumber);
    medium.insert("MEDIATYPE_ID", remap(QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"),
                                        media.first().value("MEDIATYPE_ID")));
    const QVariantMap covers =
        graphics.isEmpty() ? QVariantMap{{"FRONTCOVER_BLOB", {}}, {"BACKCOVER_BLOB", {}}} : graphics.first();
    MediaStore(m_destination).insertStoredRow(medium, covers);

    for (const QVariantMap &movie : movies)
        copyMovie(movie, mediaId, nextKey(QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID")));
    if (newMediaId)
        *newMediaId = mediaId;
}

void EntryCopier::copyMovie(const QVariantMap &movie, double newMediaId, double newMovieId)
{
    QVariantMap values;
    for (const QString &column : copiedMovieColumns())
        values.insert(column, movie.value(column));
    values.insert("MEDIA_ID", newMediaId);
    values.insert("MOVIE_ID", newMovieId);
    values.insert("COUNTRY_ID",
                  remap(QStringLiteral("COUNTRYLIST"), QStringLiteral("COUNTRY_ID"), movie.value("COUNTRY_ID")));
    values.insert("CERTIFICATION_ID", remap(QStringLiteral("CERTIFICATIONLIST"), QStringLiteral("CERTIFICATION_ID"),
                                            movie.value("CERTIFICATION_ID")));
    // The two collections number their languages each in their own way.
    values.insert("ORIGINAL_LANGUAGE_ID", remap(QStringLiteral("LANGUAGELIST"), QStringLiteral("LANGUAGE_ID"),
                                                movie.value("ORIGINAL_LANGUAGE_ID")));
    MovieStore(m_destination).insertStoredRow(values);
    copyDetails(movie.value("MOVIE_ID").toDouble(), newMovieId);
}

void EntryCopier::copyDetails(double sourceMovieId, double newMovieId)
{
    Statements &s = *m_statements;
    const QVariant movieId = newMovieId;

    for (const QVariantMap &row :
         s.read(QStringLiteral("select LISTINDEX, CHARACTERNAME, ROLE_ID, PERSON_ID, LEADROLE from CASTCREW where "
                               "MOVIE_ID = :ID order by LISTINDEX"),
                sourceMovieId)) {
        InsertDetailRow(m_destination, DetailList::CastCrew,
                        {{"MOVIE_ID", movieId},
                         {"PERSON_ID", matchPerson(row.value("PERSON_ID"))},
                         {"ROLE_ID", remap(QStringLiteral("ROLE_"), QStringLiteral("ROLE_ID"), row.value("ROLE_ID"))},
                         {"LISTINDEX", row.value("LISTINDEX")},
                         {"CHARACTERNAME", row.value("CHARACTERNAME")},
                         {"LEADROLE", row.value("LEADROLE").toInt() == 1 ? 1 : 0}});
    }

    for (const QVariantMap &row :
         s.read(QStringLiteral("select L.LANGUAGE_ID, L.AUDIOFORMAT_ID from LANGUAGE L join AUDIOFORMAT A on "
                               "A.AUDIOFORMAT_ID = L.AUDIOFORMAT_ID where L.MOVIE_ID = :ID"),
                sourceMovieId)) {
        InsertDetailRow(m_destination, DetailList::Languages,
                        {{"MOVIE_ID", movieId},
                         {"LANGUAGE_ID", remap(QStringLiteral("LANGUAGELIST"), QStringLiteral("LANGUAGE_ID"),
                                               row.value("LANGUAGE_ID"))},
                         {"AUDIOFORMAT_ID", remap(QStringLiteral("AUDIOFORMAT"), QStringLiteral("AUDIOFORMAT_ID"),
                                                  row.value("AUDIOFORMAT_ID"))}});
    }

    for (const DetailList list : {DetailList::Features, DetailList::FilmingLocations}) {
        for (QVariantMap row : s.read(QStringLiteral("select AUTOINDEX, NAME from %1 where MOVIE_ID = :ID order by "
                                                     "AUTOINDEX")
                                          .arg(FactsOfDetailList(list).table),
                                      sourceMovieId)) {
            row.insert("MOVIE_ID", movieId);
            InsertDetailRow(m_destination, list, row);
        }
    }

    for (QVariantMap row : s.read(QStringLiteral("select AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, CATEGORY, NOTE, "
                                                 "RESULT from MOVIEAWARDS where MOVIE_ID = :ID order by AUTOINDEX"),
                                  sourceMovieId)) {
        row.insert("MOVIE_ID", movieId);
        InsertDetailRow(m_destination, DetailList::Awards, row);
    }

    for (const QVariantMap &row : s.read(QStringLiteral("select AUTOINDEX, PERSON_ID, NOTE from MOVIEAWARDS_PERSON "
                                                        "where MOVIE_ID = :ID order by AUTOINDEX"),
                                         sourceMovieId)) {
        InsertDetailRow(m_destination, DetailList::AwardRecipients,
                        {{"MOVIE_ID", movieId},
                         {"AUTOINDEX", row.value("AUTOINDEX")},
                         {"PERSON_ID", matchPerson(row.value("PERSON_ID"))},
                         {"NOTE", row.value("NOTE")}});
    }

    for (const QVariantMap &row :
         s.read(QStringLiteral("select T.AUTOINDEX, T.TECHNICALDATA_ID, T.DATAVALUE from TECHNICALDATA T join "
                               "TECHNICALDATALIST L on L.TECHNICALDATA_ID = T.TECHNICALDATA_ID where T.MOVIE_ID = :ID "
                               "order by T.AUTOINDEX"),
                sourceMovieId)) {
        InsertDetailRow(m_destination, DetailList::TechnicalData,
                        {{"MOVIE_ID", movieId},
                         {"AUTOINDEX", row.value("AUTOINDEX")},
                         {"TECHNICALDATA_ID", remap(QStringLiteral("TECHNICALDATALIST"),
                                                    QStringLiteral("TECHNICALDATA_ID"), row.value("TECHNICALDATA_ID"))},
                         {"DATAVALUE", collapsedBlanks(DecodeHtmlEntities(row.value("DATAVALUE").toString()))}});
    }

    for (QVariantMap row : s.read(QStringLiteral("select AUTOINDEX, TITLE, PERFORMER from SOUNDTRACK where MOVIE_ID = "
                                                 ":ID order by AUTOINDEX"),
                                  sourceMovieId)) {
        row.insert("MOVIE_ID", movieId);
        InsertDetailRow(m_destination, DetailList::Soundtrack, row);
    }

    for (const LinkTable &link : kLinkTables) {
        const LookupFacts &lookup = FactsOfLookup(link.lookup);
        const QString key = lookup.keyColumn;
        for (const QVariantMap &row : s.read(
                 QStringLiteral("select %1 from %2 where MOVIE_ID = :ID").arg(key, FactsOfDetailList(link.links).table),
                 sourceMovieId)) {
            const int id = remap(lookup.table, key, row.value(key));
            if (id < 0)
                continue;
            InsertDetailRow(m_destination, link.links, {{"MOVIE_ID", movieId}, {key, id}});
        }
    }

    for (QVariantMap row :
         s.read(QStringLiteral("select LISTINDEX, FILEPATH from MOVIEFILES where MOVIE_ID = :ID order "
                               "by LISTINDEX"),
                sourceMovieId)) {
        row.insert("MOVIE_ID", movieId);
        InsertDetailRow(m_destination, DetailList::Files, row);
    }

    for (QVariantMap row : s.read(QStringLiteral("select EPISODE, EPISODENAME, AIRDATE, LASTWATCHEDDATE, EPISODETIME, "
                                                 "FILEPATH, PLOT, RATING from TVSERIES where MOVIE_ID = :ID order by "
                                                 "TVSERIES_ID"),
                                  sourceMovieId)) {
        row.insert("MOVIE_ID", movieId);
        row.insert("TVSERIES_ID", nextKey(QStringLiteral("TVSERIES"), QStringLiteral("TVSERIES_ID")));
        InsertDetailRow(m_destination, DetailList::Episodes, row);
    }
}

CopyOutcome CopyEntries(FbConnection &source, FbConnection &destination, const QList<double> &mediaIds,
                        const std::function<void(int index)> &progress)
{
    CopyOutcome outcome;
    LongOperation operation(SameAttachment(source));
    EntryCopier copier(source, destination);
    // One unit for the batch: each entry is its own savepoint inside it, so a failed or stopped one
    // leaves nothing, and the entries done are kept at the end.
    QString engineError;
    const bool kept = CommitOrUndo(destination, &engineError, [&](FbConnection &) {
        for (int i = 0; i < mediaIds.size(); ++i) {
            if (progress)
                progress(i);
            const double mediaId = mediaIds.at(i);
            QString error;
            bool ok = false;
            try {
                const QVariant seqNumber = FbQuery::scalar(
                    source, QStringLiteral("select SEQNUMBER from MEDIA where MEDIA_ID = ") + SqlKey(mediaId));
                const int target = TargetSeqNumber(destination, seqNumber.toInt());
                ok = target >= 0 && copier.copyEntry(target, mediaId, &error);
            } catch (const FbError &e) {
                error = e.message();
            }
            if (ok) {
                ++outcome.copied;
            } else {
                const QString title = LookupValue(source, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                                                  QStringLiteral("TITLE"), SqlKey(mediaId));
                outcome.failed << QStringLiteral("%1 (%2)").arg(title.isEmpty() ? SqlKey(mediaId) : title, error);
            }
            if (!operation.step()) {
                outcome.stopped = true;
                break;
            }
        }
        // A collection switched under the copy is none of its business any more.
        return !operation.connectionChanged();
    });
    if (!kept && !operation.connectionChanged()) {
        if (!engineError.isEmpty())
            outcome.failed << engineError;
        outcome.copied = 0;
    }
    return outcome;
}

QString MovieClipboardText(FbConnection &db, double movieId)
{
    const QVariantMap movie = [&] {
        FbQuery query(db);
        query.setSql(QStringLiteral("select TITLE, ORIGTITLE, TAGLINE, STUDIO, RELEASEDATE, THEATERDATE, "
                                    "MOVIETIME, PLOT from MOVIE where MOVIE_ID = ") +
                     SqlKey(movieId));
        const QList<QVariantMap> rows = readRows(query, {});
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }();
    QStringList lines;
    lines << GetText(Txt::Title) + QStringLiteral(": ") << movie.value("TITLE").toString() << QString();
    const auto block = [&lines](const QString &label, const QString &value) {
        if (!value.trimmed().isEmpty())
            lines << label << value << QString();
    };
    const auto dateText = [](const QVariant &value) {
        const QDate date = value.toDate();
        return date.isValid() && date.year() > 1900 ? FormatDateField(date) : QString();
    };
    block(GetText(Txt::OriginalTitle) + QStringLiteral(": "), movie.value("ORIGTITLE").toString());
    block(GetText(Txt::TaglineCaption) + QStringLiteral(": "), movie.value("TAGLINE").toString());
    block(GetText(Txt::StudioCaption) + QStringLiteral(": "), movie.value("STUDIO").toString());
    block(GetText(Txt::ReleaseDate) + QStringLiteral(": "), dateText(movie.value("RELEASEDATE")));
    block(GetText(Txt::TheatreDate) + QStringLiteral(": "), dateText(movie.value("THEATERDATE")));
    const int minutes = movie.value("MOVIETIME").toInt();
    block(GetText(Txt::RunningTime) + QStringLiteral(": "), minutes > 1 ? QString::number(minutes) : QString());
    block(GetText(Txt::PlotCaption) + QLatin1Char(':'), movie.value("PLOT").toString());
    const auto names = [&](int role) {
        FbQuery query(db);
        query.setSql(QStringLiteral("select PERSON.NAME from CASTCREW, PERSON where MOVIE_ID = %1 and ROLE_ID = %2 and "
                                    "PERSON.PERSON_ID = CASTCREW.PERSON_ID order by LISTINDEX")
                         .arg(SqlKey(movieId))
                         .arg(role));
        QStringList result;
        for (const QVariantMap &row : readRows(query, {}))
            result << row.value("NAME").toString();
        return result;
    };
    lines << GetText(Txt::DirectorCaption) + QLatin1Char(':') << names(1);
    lines << QString() << GetText(Txt::Cast) + QLatin1Char(':') << names(0);
    return lines.join(QStringLiteral("\r\n"));
}

void CopyMovieToClipboard(FbConnection &db, double movieId)
{
    QString text;
    try {
        text = MovieClipboardText(db, movieId);
    } catch (const FbError &) {
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

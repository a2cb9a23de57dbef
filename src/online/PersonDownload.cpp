/*
 * Cuts a person's birth year, picture address, biography and trivia out of title-site pages using
 * marker tables, and downloads and stores a person's details. DownloadPersonsInfo runs
 * DownloadPersonInfo for each key under one long operation and one commit. DownloadPersonInfo
 * reads the person's stored numbers and picks the movie database or the title site. It fetches
 * everything first, then makes every write inside writeAllOrNone's savepoint. The picture goes
 * through a temporary file that is shrunk, stored and then removed.
 */
#include "online/PersonDownload.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/PersonStore.h"
#include "online/HttpClient.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/MarkerWalker.h"
#include "online/TitlePageParser.h"
#include "online/TmdbSource.h"

#include <QFile>
#include <QHash>

using K = DefKey;

namespace {

// The same limit caps the spans the walk visits and stops the callback, so at most 21 trivia spans
// are read.
constexpr int MaxTriviaItems = 21;
// The stored picture is at most this large either way.
constexpr int PictureLimit = 350;

// Every markup tag taken out, in one pass: a "<" without a ">" after it stays with what follows.
QString WithoutTags(const QString &text)
{
    // Example: "a<b>c" finds open 1 and close 3, appends "a" and goes on at 4. No '<' is left
    // after that, so "c" is appended, giving "ac". "x<y" has no '>', so it is kept whole.
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            result += QStringView(text).mid(at);
            break;
        }
        result += QStringView(text).mid(at, open - at);
        at = close + 1;
    }
    return result;
}

QString CleanText(const QString &html)
{
    // Tags are removed before entities are decoded, so an encoded "&lt;b&gt;" survives as the
    // literal text "<b>".
    return TrimText(DecodeHtmlEntities(WithoutTags(html)));
}

// Markers count from the page's second character on, as the site's pages never begin with one.
bool HasMarkerAfterStart(const QString &page, const QString &marker)
{
    return MarkerPos(page, marker) >= 1;
}

// A person page of the site; the failure's reason in error.
struct PersonPage
{
    QString text;
    HttpResult failure;
    bool ok = false;
};

void ReportPersonPageError(const QString &address, const HttpResult &result)
{
    // Only failures that ReportableFailure accepts reach the error report; the others pass
    // silently.
    if (ReportableFailure(result))
        ReportFetchError(address, result);
}

} // namespace

std::optional<QString> ParsePersonBirthYear(const QString &page, const MarkerTable &m)
{
    const QString marker = m[K::IMDB_PERSONPAGE_YEAR_TAG];
    if (!HasMarkerAfterStart(page, marker))
        return std::nullopt;
    // The text after the marker's tag runs up to the next '<'. For example, a marker followed by
    // ">1975</a>" gives "1975".
    const QString after = AfterFirstGreater(CutAfter(page, marker));
    const qsizetype end = after.indexOf(QLatin1Char('<'));
    const QString year = end < 0 ? after : after.left(end);
    // The comparison is textual: "1975" lies strictly between the bounds and is kept, while "1000"
    // itself and "abcd" (which sorts after "3000") are rejected.
    if (year.size() != 4 || year <= QLatin1String("1000") || year >= QLatin1String("3000"))
        return std::nullopt;
    return year;
}

std::optional<QString> ParsePersonPictureAddress(const QString &page, const MarkerTable &m, int heightY)
{
    const QString head = m[K::IMDB_PERSONPAGE_IMAGE_HEAD_TAG];
    if (!HasMarkerAfterStart(page, head))
        return std::nullopt;
    const QString section = TrimText(DeleteFrom(CutAfter(page, head), m[K::IMDB_PERSONPAGE_IMAGE_BOTTOM_TAG]));
    // A section without a picture start gives an empty address rather than nullopt, so the caller
    // still counts the section.
    if (!HasMarker(section, m[K::IMDB_PERSONPAGE_IMAGE_START_TAG]))
        return QString();
    const QString address = TrimText(
        DeleteFrom(CutAfter(section, m[K::IMDB_PERSONPAGE_IMAGE_START_TAG]), m[K::IMDB_PERSONPAGE_IMAGE_END_TAG]));
    // Both of the site's ignored picture addresses count as no photo.
    if (address.isEmpty() || address == m[K::IMDB_PERSONPAGE_IGNORE_URL] || address == m[K::IMDB_PERSON_IGNORE2_URL])
        return QString();
    // The person page's size markers in place of the cast list's: the same rewrite.
    MarkerTable sized = m;
    // Only the local copy is changed, so the caller's table keeps its cast-list size markers.
    sized.set(K::IMDB_PERSON_IMAGE_Y2, m[K::IMDB_PERSON_IMAGE_Y]);
    sized.set(K::IMDB_PERSON_IMAGE_X2, m[K::IMDB_PERSON_IMAGE_X]);
    return ResizedPersonImageUrl(address, heightY, sized);
}

std::optional<QString> ParsePersonBiography(const QString &page, const MarkerTable &m)
{
    const QString head = m[K::IMDB_BIOPAGE_BIO_HEAD];
    if (!HasMarkerAfterStart(page, head))
        return std::nullopt;
    QString bio =
        DeleteFrom(CutAfter(CutAfter(page, head), m[K::IMDB_BIOPAGE_BIO_START_TAG]), m[K::IMDB_BIOPAGE_BIO_END_TAG]);
    const QString lineBreak = m[K::IMDB_BIOPAGE_BIO_RETURN_TAG];
    // An empty line-break marker means the biography keeps its text as is, with no conversion.
    if (!lineBreak.isEmpty())
        bio.replace(lineBreak, QStringLiteral("\r\n"));
    bio = CleanText(bio);
    if (bio.isEmpty())
        return std::nullopt;
    return bio;
}

std::optional<QString> ParsePersonTrivia(const QString &page, const MarkerTable &m)
{
    const QString head = m[K::IMDB_PERSONTRIVIA_HEAD_TAG];
    if (!HasMarker(page, head))
        return std::nullopt;
    QString rest = DeleteFrom(CutAfter(page, head), m[K::IMDB_PERSONTRIVIA_BOTTOM_TAG]);
    // The second bottom marker trims further only when it appears after the start of what is left.
    if (HasMarkerAfterStart(rest, m[K::IMDB_PERSONTRIVIA_BOTTOM2_TAG]))
        rest = DeleteFrom(rest, m[K::IMDB_PERSONTRIVIA_BOTTOM2_TAG]);
    const QString start = m[K::IMDB_PERSONTRIVIA_START_TAG];
    const QString end = m[K::IMDB_PERSONTRIVIA_END_TAG];
    QStringList items;
    int taken = 0;
    WalkMarkerSpans(rest, start, end,
                    [&](const MarkerSpan &span) {
                        // span.inside() is the text between the start and end markers.
                        QString item = span.inside();
                        // A start marker that stops inside its tag leaves the rest of the tag to skip.
                        if (!start.endsWith(QLatin1Char('>')))
                            item = AfterFirstGreater(item);
                        item = CleanText(item);
                        if (!item.isEmpty())
                            items << item;
                        // taken also counts spans that cleaned to nothing, so a page whose first
                        // spans are empty yields fewer than 21 items.
                        return ++taken < MaxTriviaItems ? span.after : StopWalk;
                    },
                    {.maxSpans = MaxTriviaItems, .visitUnclosed = true});
    if (items.isEmpty())
        return std::nullopt;
    // Items are separated by a blank line in CR LF form.
    return items.join(QStringLiteral("\r\n\r\n"));
}

namespace {

struct PersonNumbers
{
    // The IMDb number padded to seven digits; empty when the person has none.
    QString imdb;
    QString tmdb;
};

// No matching row leaves both numbers empty. A null or non-positive TMDBID also gives an empty
// string; 1234.0, for example, becomes "1234". Database errors reach the caller as FbError.
PersonNumbers personNumbers(FbConnection &db, double personKey)
{
    PersonNumbers numbers;
    FbQuery query(db);
    query.setSql(QStringLiteral("select IMDBID, TMDBID from PERSON where PERSON_ID = ") + SqlKey(personKey));
    query.open();
    if (query.next()) {
        numbers.imdb = PaddedImdbId(query.value(0));
        const qint64 tmdb = query.value(1).isNull() ? 0 : qint64(query.value(1).toDouble());
        numbers.tmdb = tmdb > 0 ? QString::number(tmdb) : QString();
    }
    query.close();
    return numbers;
}

// The person's details from the movie database: biography, birth year, picture, the place of birth
// (as the trivia of a person without any) and the numbers the database knows.
// The writes of one person, all or none; the downloaded picture file goes either way. Throws FbError
// with the engine's message when a write failed.
void writeAllOrNone(FbConnection &db, const QString &pictureFile, const std::function<void()> &writes)
{
    QString error;
    const bool written = RunInSavepoint(db, writes, &error);
    // The file is removed before any throw, so neither a success nor a failed write leaves it
    // behind.
    QFile::remove(pictureFile);
    if (!written)
        throw FbError(error);
}

bool DownloadTmdbPersonInfo(FbConnection &db, double personKey, const PersonNumbers &numbers,
                            const std::function<void(const char *)> &step)
{
    TmdbSource tmdb(Definitions(), TmdbApiKey());
    step("Downloading Person Data...");
    QString personId = numbers.tmdb;
    if (personId.isEmpty()) {
        // An empty answer means the person is unknown there, so this returns false without an
        // error box. nullopt means the lookup failed, which leaves personId empty and leads to the
        // error box below.
        const std::optional<QString> found = tmdb.FindPerson(numbers.imdb);
        if (found && found->isEmpty())
            return false;
        personId = found.value_or(QString());
    }
    const std::optional<TmdbPerson> person = personId.isEmpty() ? std::nullopt : tmdb.ReadPerson(personId);
    if (!person) {
        ShowErrorBox(tmdb.LastError(), QString(), QString());
        return false;
    }
    const QString pictureFile = GetTempFolder() + QStringLiteral("cast_temp.jpg");
    QFile::remove(pictureFile);
    bool pictureArrived = false;
    if (!person->picturePath.isEmpty()) {
        step("Downloading Person Image...");
        pictureArrived = DownloadImageFile(tmdb.PictureAddress(tmdb.ProfileSize(), person->picturePath), pictureFile);
        // Every fetch is done by this point, so a stop that takes effect here comes before any
        // write.
        LongOperation::checkpoint();
        if (pictureArrived)
            ShrinkJpegFile(pictureFile, PictureLimit, PictureLimit);
    }
    step("Updating Person Data...");
    bool written = false;
    writeAllOrNone(db, pictureFile, [&] {
        // The movie database's number is always stored, but it does not set written: a download
        // that adds only this number returns false.
        UpdatePerson(db, personKey, {.tmdbId = person->tmdbId});
        // DigitsOnly("nm0000123") gives "0000123", which is 123. It is stored only when the person
        // had no IMDb number.
        const int imdb = DigitsOnly(person->imdbId).toInt();
        if (imdb > 0 && numbers.imdb.isEmpty())
            UpdatePerson(db, personKey, {.imdbId = imdb});
        if (!person->birthYear.isEmpty()) {
            UpdatePerson(db, personKey, {.birthYear = person->birthYear});
            written = true;
        }
        if (pictureArrived) {
            StorePersonPictureFile(db, personKey, pictureFile);
            written = true;
        }
        const QString biography = StoredText(person->biography, true).trimmed();
        if (!biography.isEmpty()) {
            UpdatePerson(db, personKey, {.bio = biography});
            written = true;
        }
        const QString place = StoredText(person->birthPlace, false).trimmed();
        if (!place.isEmpty()) {
            // The place of birth is offered as trivia text built from the BornIn template.
            FillEmptyTrivia(db, personKey, GetTextWithArg(Txt::BornIn, place));
            written = true;
        }
    });
    return written;
}

} // namespace

bool DownloadPersonInfo(FbConnection &db, double personKey, const PersonDownloadStatus &status)
{
    // Steps are shown only when a status callback was given and the debug-text option is on.
    const auto step = [&status](const char *text) {
        if (status && ReadOptionBool(Option::ShowDownloadDebugText))
            status(QString::fromLatin1(text));
    };
    step("Checking database for person...");
    PersonNumbers numbers;
    try {
        numbers = personNumbers(db, personKey);
    } catch (const FbError &) {
        return false;
    }
    // The movie database for a person it named, or for every person when it is the source chosen.
    if (!numbers.tmdb.isEmpty() && (numbers.imdb.isEmpty() || TmdbIsChosenSource()))
        return DownloadTmdbPersonInfo(db, personKey, numbers, step);
    // A person known only by an IMDb number goes there too when it is the chosen source, and is
    // looked up by that number. Every other case falls through to the title site.
    if (!numbers.imdb.isEmpty() && TmdbIsChosenSource())
        return DownloadTmdbPersonInfo(db, personKey, numbers, step);
    const QString pictureFile = GetTempFolder() + QStringLiteral("cast_temp.jpg");
    // A picture left from an earlier person is removed first, so it cannot be stored for this one.
    QFile::remove(pictureFile);
    const QString padded = numbers.imdb;
    if (padded.isEmpty())
        return false;

    const MarkerTable &m = Definitions();
    HttpClient client;
    ConfigureHttpClient(client, true, true);
    // Each address is fetched once: the biography and the trivia may sit on one page.
    QHash<QString, QString> pages;
    const auto fetch = [&](K addressTemplate) -> std::optional<QString> {
        // The template receives the person's id as "nm" plus the padded number, for example
        // "nm0000123".
        const QString address = FormatTemplate(m[addressTemplate], QStringLiteral("nm") + padded);
        if (m[addressTemplate].isEmpty())
            return std::nullopt;
        // The cache is keyed by the full address, so templates that resolve to the same page fetch
        // it once.
        if (pages.contains(address))
            return pages.value(address);
        const HttpResult result = client.get(address);
        LongOperation::checkpoint();
        if (!result.ok) {
            // Only a failure of the main person page is reported; missing biography or trivia
            // pages pass silently.
            if (addressTemplate == K::IMDB_PERSONPAGE_URL)
                ReportPersonPageError(address, result);
            return std::nullopt;
        }
        pages.insert(address, result.text);
        return result.text;
    };

    step("Downloading Person Data...");
    const std::optional<QString> personPage = fetch(K::IMDB_PERSONPAGE_URL);
    // Without the person page nothing is parsed or written.
    if (!personPage)
        return false;
    step("Updating Person Data...");
    const std::optional<QString> birthYear = ParsePersonBirthYear(*personPage, m);
    const std::optional<QString> pictureAddress =
        ParsePersonPictureAddress(*personPage, m, ReadOptionInteger(Option::PeopleImageSizeY));
    bool pictureArrived = false;
    // nullopt means the page has no section and empty means the no-photo picture; only a real
    // address is downloaded.
    if (pictureAddress && !pictureAddress->isEmpty()) {
        step("Downloading Person Image...");
        pictureArrived = DownloadImageFile(*pictureAddress, pictureFile);
        LongOperation::checkpoint();
        if (pictureArrived)
            ShrinkJpegFile(pictureFile, PictureLimit, PictureLimit);
    }
    step("Downloading Person Bio...");
    const std::optional<QString> bioPage = fetch(K::IMDB_BIOPAGE_URL);
    const std::optional<QString> bio = bioPage ? ParsePersonBiography(*bioPage, m) : std::nullopt;
    step("Downloading Person Trivia...");
    const std::optional<QString> triviaPage = fetch(K::IMDB_PERSONTRIVIA_URL);
    const std::optional<QString> trivia = triviaPage ? ParsePersonTrivia(*triviaPage, m) : std::nullopt;

    // Everything is in: the writes follow one another without a pause for events.
    bool written = false;
    writeAllOrNone(db, pictureFile, [&] {
        if (birthYear) {
            UpdatePerson(db, personKey, {.birthYear = StoredText(*birthYear, false)});
            written = true;
        }
        // An empty or undownloaded picture still counts as written here, though nothing is stored.
        if (pictureAddress) {
            step("Updating Person Image...");
            if (pictureArrived)
                StorePersonPictureFile(db, personKey, pictureFile);
            written = true;
        }
        step("Updating Person Bio...");
        if (bio) {
            UpdatePerson(db, personKey, {.bio = StoredText(*bio, true)});
            written = true;
        }
        step("Updating Person Trivia...");
        if (trivia) {
            UpdatePerson(db, personKey, {.trivia = StoredText(*trivia, true)});
            written = true;
        }
    });
    return written;
}

bool DownloadPersonsInfo(FbConnection &db, const QList<double> &personKeys)
{
    if (personKeys.isEmpty())
        return false;
    // The operation watches the connection's attachment, so a collection switched mid-run is
    // noticed below.
    LongOperation operation(SameAttachment(db));
    ShowWait(GetText(Txt::PleaseWait), int(personKeys.size()));
    bool completed = false;
    QString error;
    QString engineError;
    // One unit for the batch, committed once: each person is written whole or not at all, and a
    // stop keeps the persons done.
    const bool kept = CommitOrUndo(db, &engineError, [&](FbConnection &connection) {
        for (qsizetype i = 0; i < personKeys.size(); ++i) {
            // A false step means a stop was asked for; the persons already done stay in the unit.
            if (!operation.step())
                break;
            try {
                // The download comes before the ||, so every person is still downloaded once
                // completed is true.
                completed = DownloadPersonInfo(connection, personKeys.at(i)) || completed;
            } catch (const OperationEnded &) {
                break;
            } catch (const FbError &e) {
                error = e.message();
            }
            // Progress advances for each person, whether it failed or not.
            SetWaitProgress(int(i + 1));
        }
        // A collection switched under the run is none of its business any more.
        return !operation.connectionChanged();
    });
    HideWait();
    // The engine's error replaces any person error only when the unit was not kept and the
    // connection did not change. In that case nothing counts as completed.
    if (!kept && !operation.connectionChanged()) {
        error = engineError;
        completed = false;
    }
    if (!error.isEmpty())
        ShowErrorBox(GetText(Txt::PersonNotSaved), QString(), error);
    return completed;
}

#include "import/TellicoImport.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "database/records/ExistingEntries.h"
#include "database/records/LookupStore.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "loans/Loans.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cmath>

namespace {

const QString kXmlName = QStringLiteral("tellico.xml");
const QString kImagesFolder = QStringLiteral("images/");

// --- Reading ---

// The texts of a value element: its columns when it has any ("cast" rows), else its text. The
// reader stands on the element's start and ends on its end.
QStringList readRow(QXmlStreamReader &xml)
{
    QStringList columns;
    QString text;
    bool hasColumns = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            break;
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            hasColumns = true;
            columns << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        }
    }
    return hasColumns ? columns : QStringList{text.trimmed()};
}

// One field element of an entry: a plain value, a date of year, month and day, or a plural
// container whose children are kept under their own (singular) name.
void readFieldElement(QXmlStreamReader &xml, TellicoEntry &entry)
{
    const QString name = xml.name().toString();
    QString text;
    bool hasChildren = false;
    int year = 0;
    int month = 0;
    int day = 0;
    bool isDate = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            break;
        if (xml.isCharacters()) {
            text += xml.text();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        hasChildren = true;
        const QString child = xml.name().toString();
        if (child == QLatin1String("year") || child == QLatin1String("month") || child == QLatin1String("day")) {
            isDate = true;
            const int number = xml.readElementText().trimmed().toInt();
            (child == QLatin1String("year") ? year : child == QLatin1String("month") ? month : day) = number;
        } else {
            entry.values[child].append(readRow(xml));
        }
    }
    if (isDate) {
        const QDate date(year, month > 0 ? month : 1, day > 0 ? day : 1);
        if (date.isValid())
            entry.values[name] = {{date.toString(Qt::ISODate)}};
    } else if (!hasChildren) {
        entry.values[name].append({text.trimmed()});
    }
}

TellicoEntry readEntry(QXmlStreamReader &xml)
{
    TellicoEntry entry;
    entry.id = xml.attributes().value(QStringLiteral("id")).toString();
    while (xml.readNextStartElement())
        readFieldElement(xml, entry);
    return entry;
}

void readFields(QXmlStreamReader &xml, TellicoCatalogue &catalogue)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("field")) {
            const QXmlStreamAttributes a = xml.attributes();
            catalogue.fields.append({a.value(QStringLiteral("name")).toString(),
                                     a.value(QStringLiteral("title")).toString(),
                                     a.value(QStringLiteral("type")).toInt()});
        }
        xml.skipCurrentElement();
    }
}

void readImages(QXmlStreamReader &xml, TellicoCatalogue &catalogue)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("image")) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        TellicoImage image;
        image.id = a.value(QStringLiteral("id")).toString();
        image.format = a.value(QStringLiteral("format")).toString();
        image.width = a.value(QStringLiteral("width")).toInt();
        image.height = a.value(QStringLiteral("height")).toInt();
        image.inlineData = QByteArray::fromBase64(xml.readElementText().toLatin1());
        if (!image.id.isEmpty())
            catalogue.images.insert(image.id, image);
    }
}

QDate isoDate(const QStringView text)
{
    return QDate::fromString(text.trimmed().left(10).toString(), Qt::ISODate);
}

void readBorrowers(QXmlStreamReader &xml, TellicoCatalogue &catalogue)
{
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("borrower")) {
            xml.skipCurrentElement();
            continue;
        }
        TellicoBorrower borrower;
        borrower.name = xml.attributes().value(QStringLiteral("name")).toString().trimmed();
        borrower.uid = xml.attributes().value(QStringLiteral("uid")).toString();
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("loan")) {
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes a = xml.attributes();
            TellicoLoan loan;
            loan.uid = a.value(QStringLiteral("uid")).toString();
            loan.entryRef = a.value(QStringLiteral("entryRef")).toString();
            loan.loanDate = isoDate(a.value(QStringLiteral("loanDate")));
            loan.dueDate = isoDate(a.value(QStringLiteral("dueDate")));
            loan.note = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            borrower.loans.append(loan);
        }
        catalogue.borrowers.append(borrower);
    }
}

void readCollection(QXmlStreamReader &xml, TellicoCatalogue &catalogue)
{
    catalogue.title = xml.attributes().value(QStringLiteral("title")).toString();
    catalogue.type = xml.attributes().value(QStringLiteral("type")).toInt();
    // The other kinds are refused by the caller; their entries are not worth reading.
    if (catalogue.type != TellicoVideoCollection) {
        xml.skipCurrentElement();
        return;
    }
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == QLatin1String("fields"))
            readFields(xml, catalogue);
        else if (name == QLatin1String("entry"))
            catalogue.entries.append(readEntry(xml));
        else if (name == QLatin1String("images"))
            readImages(xml, catalogue);
        else if (name == QLatin1String("borrowers"))
            readBorrowers(xml, catalogue);
        else
            xml.skipCurrentElement();
    }
}

// The bytes of a ZIP member, at most limit + 1 of them (so that a bigger one shows); false when it
// cannot be opened.
bool readZipMember(QuaZip &zip, const QString &name, qint64 limit, QByteArray *bytes)
{
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return false;
    QuaZipFile member(&zip);
    if (!member.open(QIODevice::ReadOnly))
        return false;
    *bytes = member.read(limit + 1);
    member.close();
    return true;
}

bool isZip(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "PK";
}

// --- Mapping ---

// A name compared without case, blanks, dashes and underscores: "Audio Track", "audio-track".
QString plainName(const QString &name)
{
    QString plain;
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            plain += c.toLower();
    }
    return plain;
}

// The value of the first field whose name or title is one of the names (plain names).
QString ownField(const TellicoCatalogue &catalogue, const TellicoEntry &entry, const QStringList &names)
{
    // The names in their order, so that an entry with two of them gives the first every time.
    for (const QString &name : names) {
        for (auto it = entry.values.cbegin(); it != entry.values.cend(); ++it) {
            if (plainName(it.key()) == name)
                return entry.value(it.key());
        }
        for (const TellicoField &field : catalogue.fields) {
            if (plainName(field.title) == name && entry.values.contains(field.name))
                return entry.value(field.name);
        }
    }
    return {};
}

bool isTrue(const QString &value)
{
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("yes"), QStringLiteral("1"),
                                 QStringLiteral("x")};
    return yes.contains(value.trimmed().toLower());
}

QDate dateOf(const QString &value)
{
    return QDate::fromString(value.trimmed().left(10), Qt::ISODate);
}

// "PG-13 (USA)": the certification without the country it belongs to.
QString certificationOf(const QString &value)
{
    static const QRegularExpression country(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QString text = value.trimmed();
    text.remove(country);
    return text;
}

// The first number in a text ("$12.99", "12,99 €"); 0 when none.
double priceOf(const QString &value)
{
    static const QRegularExpression number(QStringLiteral("\\d+(?:[.,]\\d+)?"));
    const QRegularExpressionMatch match = number.match(value);
    if (!match.hasMatch())
        return 0;
    return match.captured().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

int firstNumber(const QString &value)
{
    static const QRegularExpression number(QStringLiteral("\\d+"));
    return number.match(value).captured().toInt();
}

// "tt0133093" from an address or an id; empty when the text names none.
QString imdbIdOf(const QString &value)
{
    static const QRegularExpression id(QStringLiteral("tt(\\d{5,10})"));
    const QRegularExpressionMatch match = id.match(value);
    return match.hasMatch() ? match.captured() : QString();
}

QList<TIMDBMovieCast> crew(const QStringList &names, int roleId)
{
    QList<TIMDBMovieCast> members;
    for (const QString &name : names) {
        TIMDBMovieCast member;
        member.MoviePerson.Name = name;
        member.Role.Id = roleId;
        members.append(member);
    }
    return members;
}

// --- Storing ---

// The borrowers of the collection by lower-cased name, as the import finds or makes them.
class BorrowerKeys
{
public:
    // The key of the borrower of that name, made when the collection has none. Inside the
    // entry's unit: a borrower made there goes if the entry fails, and is remembered only once
    // the entry is kept (keep()).
    int keyOf(FbConnection &db, const QString &name)
    {
        const QString key = name.toLower();
        if (const auto it = m_known.constFind(key); it != m_known.cend())
            return it.value();
        const QVariant found = FbQuery::scalar(
            db, QStringLiteral("select first 1 LEND_ID from LENDLIST where lower(NAME) = %1 order by LEND_ID")
                    .arg(QuotedStr(key)));
        int lendId = found.isNull() ? -1 : found.toInt();
        if (lendId < 0) {
            Borrower borrower;
            borrower.lendId = NextKeyInt(db, QStringLiteral("LENDLIST"), QStringLiteral("LEND_ID"));
            if (borrower.lendId < 0)
                throw FbError(QStringLiteral("LENDLIST: no key could be read."));
            borrower.name = name;
            FbQuery::execute(db, BorrowerInsertSql(borrower));
            AnnounceChange(db, ChangeKind::Loan, -1);
            lendId = borrower.lendId;
        }
        m_pending.insert(key, lendId);
        return lendId;
    }
    void keep()
    {
        m_known.insert(m_pending);
        m_pending.clear();
    }
    void drop() { m_pending.clear(); }

private:
    QHash<QString, int> m_known;
    QHash<QString, int> m_pending;
};

struct EntryLoan
{
    QString borrower;
    TellicoLoan loan;
};

// The loan of each entry by entry id; an entry lent twice in the file keeps its last loan, as a
// medium has one borrower at a time.
QHash<QString, EntryLoan> loansByEntry(const TellicoCatalogue &catalogue)
{
    QHash<QString, EntryLoan> loans;
    for (const TellicoBorrower &borrower : catalogue.borrowers) {
        if (borrower.name.isEmpty())
            continue;
        for (const TellicoLoan &loan : borrower.loans)
            loans.insert(loan.entryRef, {borrower.name, loan});
    }
    return loans;
}

// The picture as a JPEG file for the storing module's cover path; empty when the bytes are no
// picture.
QString coverFile(const QByteArray &bytes, int position)
{
    if (bytes.isEmpty())
        return {};
    QDir().mkpath(GetTempFolder());
    const QString path = GetTempFolder() + QStringLiteral("tellico_cover_%1.jpg").arg(position);
    QImage image;
    if (!image.loadFromData(bytes))
        return {};
    // A JPEG goes in as it came; another format is converted once.
    if (bytes.startsWith("\xFF\xD8")) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }
    return image.save(path, "JPEG", 90) ? path : QString();
}

int mediaTypeKey(FbConnection &db, const QString &name, const QString &fallback)
{
    const QString wanted = name.trimmed().isEmpty() ? fallback : name.trimmed();
    return GetOrCreateLookup(db, Lookup::MediaType, wanted, BlankName::NoRow, NameShape::AsGiven);
}

void insertLinks(FbConnection &db, DetailList list, Lookup lookup, double movieId, const QStringList &names,
                 const QString &keyColumn)
{
    QSet<int> linked;
    for (const QString &name : names) {
        const int key = GetOrCreateLookup(db, lookup, name);
        if (key < 0 || linked.contains(key))
            continue;
        linked.insert(key);
        InsertDetailRow(db, list, {{QStringLiteral("MOVIE_ID"), movieId}, {keyColumn, key}});
    }
}

// The languages, each with the audio track of the same place (the file pairs them no closer).
void insertLanguages(FbConnection &db, double movieId, const TellicoOwnData &own)
{
    QSet<QPair<int, int>> linked;
    for (int i = 0; i < own.languages.size(); ++i) {
        const int language = GetOrCreateLookup(db, Lookup::Language, own.languages.at(i));
        const int audio =
            i < own.audioTracks.size() ? GetOrCreateLookup(db, Lookup::AudioFormat, own.audioTracks.at(i)) : -1;
        if (language < 0 || linked.contains({language, audio}))
            continue;
        linked.insert({language, audio});
        InsertDetailRow(db, DetailList::Languages,
                        {{QStringLiteral("MOVIE_ID"), movieId},
                         {QStringLiteral("LANGUAGE_ID"), language},
                         {QStringLiteral("AUDIOFORMAT_ID"), audio < 0 ? QVariant() : QVariant(audio)}});
    }
}

void storeOwnData(FbConnection &db, double movieId, double mediaId, const TellicoOwnData &own)
{
    MediaRecord media;
    media.FMedia_ID = mediaId;
    media.FLocation = own.location;
    media.FBuyDate = own.buyDate.isValid() ? own.buyDate : ZeroDate();
    media.FBuyPrice = own.buyPrice;
    MediaStore(db).updateColumns(media,
                                 {QStringLiteral("LOCATION"), QStringLiteral("BUYDATE"), QStringLiteral("BUYPRICE")},
                                 MediaStore::Stamp::Keep);
    MovieRecord movie;
    movie.FMovie_ID = movieId;
    movie.FUserRating = own.userRating;
    movie.FWatched = own.watched ? 1 : 0;
    movie.FLastWatchedDate = own.watchedDate.isValid() ? own.watchedDate : ZeroDate();
    movie.FComments = own.comments;
    MovieStore(db).updateColumns(movie, {QStringLiteral("USERRATING"), QStringLiteral("WATCHED"),
                                         QStringLiteral("LASTWATCHEDDATE"), QStringLiteral("COMMENTS")});
    insertLinks(db, DetailList::VideoFormats, Lookup::Format, movieId, own.videoFormats, QStringLiteral("FORMAT_ID"));
    insertLinks(db, DetailList::Subtitles, Lookup::Language, movieId, own.subtitles, QStringLiteral("LANGUAGE_ID"));
    insertLanguages(db, movieId, own);
    for (int i = 0; i < own.features.size(); ++i)
        InsertDetailRow(db, DetailList::Features,
                        {{QStringLiteral("MOVIE_ID"), movieId},
                         {QStringLiteral("AUTOINDEX"), i + 1},
                         {QStringLiteral("NAME"), LimitText(own.features.at(i), 100)}});
}

// The longest the finished entries wait for their commit.
constexpr qint64 kCommitEveryMs = 2000;

struct StoredEntry
{
    QString title;
    double movieId = -1;
    bool lent = false;
    bool coverLost = false;
};

// Runs one entry's writes in a savepoint of the open transaction: undone whole when they throw,
// and the failure thrown on as it came (a stop, the engine's error with its code).
void runEntry(FbConnection &db, const std::function<void()> &work)
{
    if (!db.inTransaction())
        db.startTransaction();
    std::exception_ptr failure;
    QString error;
    const bool kept = RunInSavepoint(
        db,
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
                throw;
            }
        },
        &error);
    if (failure)
        std::rethrow_exception(failure);
    if (!kept)
        throw FbError(error);
}

IncomingTitle incomingTitle(const TIMDBMovie &movie)
{
    IncomingTitle row;
    row.imdbNumber = DigitsOnly(movie.Id).toInt();
    row.title = movie.Title;
    row.year = movie.Year;
    return row;
}

} // namespace

// --- TellicoEntry, TellicoReadFailure ---

QString TellicoEntry::value(const QString &field) const
{
    const QList<QStringList> rows = values.value(field);
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first().trimmed();
}

QStringList TellicoEntry::list(const QString &field) const
{
    QStringList items;
    for (const QStringList &row : values.value(field)) {
        if (!row.isEmpty() && !row.first().trimmed().isEmpty())
            items << row.first().trimmed();
    }
    return items;
}

QString TellicoReadFailure::message() const
{
    return argument.isNull() ? GetText(text) : GetTextWithArg(text, argument);
}

// --- Reading ---

TellicoCatalogue ReadTellicoXml(const QByteArray &bytes, TellicoReadFailure *failure)
{
    TellicoCatalogue catalogue;
    *failure = {};
    if (bytes.trimmed().isEmpty()) {
        *failure = {Txt::TellicoNotReadable, {}, QStringLiteral("the file is empty")};
        return catalogue;
    }
    QXmlStreamReader xml(bytes);
    bool rootSeen = false;
    bool collectionSeen = false;
    if (xml.readNextStartElement()) {
        rootSeen = xml.name() == QLatin1String("tellico");
        if (rootSeen) {
            catalogue.syntaxVersion = xml.attributes().value(QStringLiteral("syntaxVersion")).toString();
            while (xml.readNextStartElement()) {
                // One collection a file; any further one is left, as the format says.
                if (xml.name() == QLatin1String("collection") && !collectionSeen) {
                    collectionSeen = true;
                    readCollection(xml, catalogue);
                } else {
                    xml.skipCurrentElement();
                }
            }
        }
    }
    if (xml.hasError()) {
        *failure = {Txt::TellicoBroken,
                    {},
                    QStringLiteral("line %1, column %2: %3")
                        .arg(xml.lineNumber())
                        .arg(xml.columnNumber())
                        .arg(xml.errorString())};
    } else if (!rootSeen || !collectionSeen) {
        *failure = {
            Txt::TellicoNotReadable,
            {},
            rootSeen
                ? QStringLiteral("the file holds no collection")
                : QStringLiteral("the file is no catalogue: its root element is \"%1\"").arg(xml.name().toString())};
    } else if (catalogue.type != TellicoVideoCollection) {
        *failure = {Txt::TellicoNotVideo, QString::number(catalogue.type),
                    QStringLiteral("collection type %1").arg(catalogue.type)};
    } else if (catalogue.entries.isEmpty()) {
        *failure = {Txt::TellicoEmpty, {}, {}};
    }
    return catalogue;
}

TellicoFile::TellicoFile() = default;
TellicoFile::~TellicoFile() = default;

bool TellicoFile::open(const QString &path)
{
    m_path = path;
    m_catalogue = {};
    m_failure = {};
    m_zip.reset();
    const QString name = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.isFile()) {
        m_failure = {Txt::TellicoNotReadable, {}, name + QStringLiteral(": no such file")};
        return false;
    }
    QByteArray xml;
    if (isZip(path)) {
        m_zip = std::make_unique<QuaZip>(path);
        if (!m_zip->open(QuaZip::mdUnzip)) {
            m_failure = {Txt::TellicoNotReadable,
                         {},
                         name +
                             QStringLiteral(": the ZIP archive cannot be opened (error %1)").arg(m_zip->getZipError())};
            m_zip.reset();
            return false;
        }
        if (!readZipMember(*m_zip, kXmlName, TellicoMaxXmlBytes, &xml)) {
            m_failure = {Txt::TellicoNoXml, {}, name};
            m_zip.reset();
            return false;
        }
    } else {
        if (info.size() > TellicoMaxXmlBytes) {
            m_failure = {Txt::TellicoTooBig, QString::number(TellicoMaxXmlBytes / (1024 * 1024)), name};
            return false;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_failure = {Txt::TellicoNotReadable, {}, name + QStringLiteral(": ") + file.errorString()};
            return false;
        }
        xml = file.readAll();
    }
    if (xml.size() > TellicoMaxXmlBytes) {
        m_failure = {Txt::TellicoTooBig, QString::number(TellicoMaxXmlBytes / (1024 * 1024)), name};
        m_zip.reset();
        return false;
    }
    m_catalogue = ReadTellicoXml(xml, &m_failure);
    if (m_failure.failed()) {
        m_failure.detail = m_failure.detail.isEmpty() ? name : name + QStringLiteral(": ") + m_failure.detail;
        m_zip.reset();
        return false;
    }
    return true;
}

QByteArray TellicoFile::imageBytes(const QString &id)
{
    if (id.isEmpty())
        return {};
    const TellicoImage image = m_catalogue.images.value(id);
    if (!image.inlineData.isEmpty())
        return image.inlineData;
    QByteArray bytes;
    // A picture is no bigger than the XML may be.
    if (!m_zip || !readZipMember(*m_zip, kImagesFolder + id, TellicoMaxXmlBytes, &bytes))
        return {};
    return bytes;
}

// --- Mapping ---

TellicoMappedEntry MapTellicoEntry(const TellicoCatalogue &catalogue, const TellicoEntry &entry)
{
    TellicoMappedEntry mapped;
    TIMDBMovie &movie = mapped.movie;
    TellicoOwnData &own = mapped.own;
    movie.Title = entry.value(QStringLiteral("title"));
    movie.OriginalTitle = entry.value(QStringLiteral("origtitle"));
    movie.Year = entry.value(QStringLiteral("year")).left(4);
    movie.GenreCollection = entry.list(QStringLiteral("genre"));
    movie.Country = entry.list(QStringLiteral("nationality")).value(0);
    movie.LanguageCollection = entry.list(QStringLiteral("language"));
    movie.Language = movie.LanguageCollection.value(0);
    movie.MPAA = certificationOf(entry.value(QStringLiteral("certification")));
    if (const int minutes = firstNumber(entry.value(QStringLiteral("running-time"))); minutes > 0)
        movie.Runtime = QString::number(minutes);
    movie.Plot = entry.value(QStringLiteral("plot"));
    movie.Studio = entry.list(QStringLiteral("studio")).value(0);
    movie.KeywordsCollection = entry.list(QStringLiteral("keyword"));
    for (const QStringList &row : entry.rows(QStringLiteral("cast"))) {
        const QString actor = row.value(0).trimmed();
        if (actor.isEmpty())
            continue;
        TIMDBMovieCast member;
        member.MoviePerson.Name = actor;
        member.MovieRole = row.value(1).trimmed();
        movie.CastCollection.append(member);
    }
    movie.CreditsCollection = crew(entry.list(QStringLiteral("director")), RoleDirector) +
                              crew(entry.list(QStringLiteral("producer")), RoleProducer) +
                              crew(entry.list(QStringLiteral("writer")), RoleWriting) +
                              crew(entry.list(QStringLiteral("composer")), RoleOriginalMusic);
    movie.Id = imdbIdOf(
        ownField(catalogue, entry, {QStringLiteral("imdb"), QStringLiteral("imdbid"), QStringLiteral("imdblink")}));
    movie.UPC = ownField(catalogue, entry, {QStringLiteral("barcode"), QStringLiteral("upc"), QStringLiteral("ean")});

    own.mediaType = entry.value(QStringLiteral("medium"));
    own.regionCode = firstNumber(entry.value(QStringLiteral("region")));
    // Stars from 1 to 5 on a scale of 10.
    own.userRating = std::clamp(firstNumber(entry.value(QStringLiteral("rating"))) * 2, 0, 10);
    own.watched = isTrue(
        ownField(catalogue, entry, {QStringLiteral("seen"), QStringLiteral("watched"), QStringLiteral("viewed")}));
    own.watchedDate =
        dateOf(ownField(catalogue, entry,
                        {QStringLiteral("seendate"), QStringLiteral("watcheddate"), QStringLiteral("dateseen"),
                         QStringLiteral("datewatched"), QStringLiteral("lastwatched")}));
    if (own.watchedDate.isValid())
        own.watched = true;
    own.location =
        ownField(catalogue, entry, {QStringLiteral("location"), QStringLiteral("storage"), QStringLiteral("shelf")});
    own.comments = ownField(
        catalogue, entry,
        {QStringLiteral("comments"), QStringLiteral("comment"), QStringLiteral("notes"), QStringLiteral("note")});
    own.buyDate = dateOf(entry.value(QStringLiteral("pur_date")));
    own.buyPrice = priceOf(entry.value(QStringLiteral("pur_price")));
    own.videoFormats = entry.list(QStringLiteral("format")) + entry.list(QStringLiteral("aspect-ratio"));
    if (isTrue(entry.value(QStringLiteral("widescreen"))))
        own.videoFormats << QStringLiteral("Widescreen");
    own.subtitles = entry.list(QStringLiteral("subtitle"));
    own.languages = movie.LanguageCollection;
    own.audioTracks = entry.list(QStringLiteral("audio-track"));
    if (isTrue(entry.value(QStringLiteral("directors-cut"))))
        own.features << QStringLiteral("Director's Cut");
    own.coverId = entry.value(QStringLiteral("cover"));
    // A collection may keep its cover in an image field of its own.
    for (const TellicoField &field : catalogue.fields) {
        if (!own.coverId.isEmpty())
            break;
        if (field.type == 10)
            own.coverId = entry.value(field.name);
    }
    return mapped;
}

QHash<int, double> TellicoEntriesInCollection(FbConnection &db, const TellicoCatalogue &catalogue)
{
    const ExistingEntries existing(db);
    QHash<int, double> matches;
    for (int i = 0; i < catalogue.entries.size(); ++i) {
        const TellicoMappedEntry mapped = MapTellicoEntry(catalogue, catalogue.entries.at(i));
        if (const double movieId = existing.match(incomingTitle(mapped.movie)); movieId > 0)
            matches.insert(i, movieId);
    }
    return matches;
}

// --- Storing ---

TellicoImportResult ImportTellicoCatalogue(FbConnection &db, TellicoFile &file, const TellicoImportOptions &options)
{
    TellicoImportResult result;
    const TellicoCatalogue &catalogue = file.catalogue();
    const QHash<QString, EntryLoan> loans = loansByEntry(catalogue);
    LongOperation operation(SameAttachment(db));
    // Every entry runs the same statements.
    WriteBatch batch(db);
    BorrowerKeys borrowers;
    QList<StoredEntry> stored;
    qsizetype committed = 0;
    bool commitFailed = false;
    QElapsedTimer sinceCommit;
    sinceCommit.start();
    // Each entry is a savepoint; the finished ones are committed together now and then, as one
    // commit a title would make the import wait on the disk for most of its time.
    const auto commit = [&] {
        if (committed == stored.size() || !LongOperation::onItsConnection())
            return;
        try {
            CommitRetainingOrRollBack(db);
            committed = stored.size();
        } catch (const FbError &e) {
            // The rollback took the finished entries since the last commit with it.
            commitFailed = true;
            result.error = e.message();
            result.problem = UnitFailureProblem(e);
            result.failedTitle = stored.value(committed).title;
        }
        sinceCommit.restart();
    };
    const int count = int(catalogue.entries.size());
    for (int i = 0; i < count && result.error.isEmpty(); ++i) {
        if (!operation.step()) {
            result.stopped = true;
            break;
        }
        const TellicoEntry &entry = catalogue.entries.at(i);
        if (options.skip.contains(i)) {
            ++result.skipped;
            continue;
        }
        TellicoMappedEntry mapped = MapTellicoEntry(catalogue, entry);
        const QString title = mapped.movie.Title;
        if (options.progress)
            options.progress(i, count, title);
        const QByteArray coverBytes = file.imageBytes(mapped.own.coverId);
        mapped.movie.CoverLocalFilename = coverFile(coverBytes, i);
        const bool coverLost = !mapped.own.coverId.isEmpty() && mapped.movie.CoverLocalFilename.isEmpty();
        const auto loan = loans.constFind(entry.id);
        double movieId = -1;
        try {
            runEntry(db, [&] {
                TIMDBDatabaseModule module(db);
                module.CallerOwnsUnit = true;
                module.StayOffline = true;
                const int mediaType = mediaTypeKey(db, mapped.own.mediaType, options.defaultMediaType);
                const int key = module.InsertMovie(mapped.movie, mediaType, mapped.own.regionCode);
                if (key == TIMDBDatabaseModule::NotFound) {
                    // The module gives a stop back as a failure of its own.
                    if (!operation.mayGoOn())
                        throw OperationEnded();
                    throw FbError(module.LastError);
                }
                movieId = key;
                const double mediaId = module.StoredMediaId;
                storeOwnData(db, movieId, mediaId, mapped.own);
                if (loan != loans.cend()) {
                    const int lendId = borrowers.keyOf(db, loan->borrower);
                    const QDate lent = loan->loan.loanDate.isValid() ? loan->loan.loanDate : QDate::currentDate();
                    MediaStore(db).lend(mediaId, lendId, lent, loan->loan.dueDate);
                }
                LongOperation::checkpoint();
            });
        } catch (const OperationEnded &) {
            borrowers.drop();
            QFile::remove(mapped.movie.CoverLocalFilename);
            result.stopped = true;
            break;
        } catch (const FbError &e) {
            borrowers.drop();
            QFile::remove(mapped.movie.CoverLocalFilename);
            result.error = e.message();
            result.problem = UnitFailureProblem(e);
            result.failedTitle = title;
            break;
        } catch (const std::runtime_error &e) {
            borrowers.drop();
            QFile::remove(mapped.movie.CoverLocalFilename);
            result.error = QString::fromUtf8(e.what());
            result.failedTitle = title;
            break;
        }
        borrowers.keep();
        stored.append({title, movieId, loan != loans.cend(), coverLost});
        if (sinceCommit.elapsed() >= kCommitEveryMs)
            commit();
    }
    // What was finished stays, after a stop or a failed entry too.
    if (!commitFailed) {
        const TellicoImportResult entryFailure = result;
        commit();
        if (!commitFailed) {
            result.error = entryFailure.error;
            result.problem = entryFailure.problem;
            result.failedTitle = entryFailure.failedTitle;
        }
    }
    for (const StoredEntry &entry : stored.mid(0, committed)) {
        result.movieIds.append(entry.movieId);
        result.storedTitles.append(entry.title);
        result.loans += entry.lent ? 1 : 0;
        if (entry.coverLost)
            result.withoutCover.append(entry.title);
    }
    if (options.progress)
        options.progress(count, count, QString());
    return result;
}

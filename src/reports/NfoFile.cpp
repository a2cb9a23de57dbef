#include "reports/NfoFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

constexpr auto kRootMovie = "movie";
constexpr auto kRootShow = "tvshow";
constexpr auto kRootEpisode = "episodedetails";

// The text of the bytes: by their byte-order mark, else UTF-8, else (not valid UTF-8) Latin-1, the
// encoding older tools wrote without saying so.
QString decoded(const QByteArray &bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// The text without its XML declaration, so that it can be read inside a root of our own: a file
// of several <episodedetails>, or XML followed by an address, has more than one top-level item.
QString withoutDeclaration(QString text)
{
    if (!text.isEmpty() && text.front() == QChar(0xFEFF))
        text.remove(0, 1);
    static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
    return text.remove(declaration);
}

bool looksLikeXml(const QString &text)
{
    static const QRegularExpression root(QStringLiteral("<\\s*(movie|tvshow|episodedetails)[\\s>/]"));
    return root.match(text).hasMatch();
}

int wholeNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value > 0 && value < 1e9 ? int(value + 0.5) : 0;
}

double decimal(const QString &text)
{
    bool ok = false;
    const double value = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && value > 0 && value <= 10 ? value : 0;
}

QString isoDate(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString imdbIdOf(const QString &text)
{
    static const QRegularExpression id(QStringLiteral("\\btt(\\d{1,9})\\b"));
    const QRegularExpressionMatch match = id.match(text);
    return match.hasMatch() ? QStringLiteral("tt") + match.captured(1) : QString();
}

QString tmdbIdOf(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\d{1,12}$"));
    return number.match(text.trimmed()).hasMatch() ? text.trimmed() : QString();
}

// Reads the children of one element by name; anything unknown is skipped whole.
class NfoReader
{
public:
    explicit NfoReader(QXmlStreamReader &xml)
        : m_xml(xml)
    {}

    // Reads one top-level element (the reader stands on its start) into movie.
    void readRoot(NfoMovie *movie)
    {
        const QStringView root = m_xml.name();
        if (root == QLatin1String(kRootEpisode)) {
            if (movie->episodes.isEmpty())
                movie->kind = NfoKind::Episodes;
            movie->episodes << readEpisode();
            return;
        }
        movie->kind = root == QLatin1String(kRootShow) ? NfoKind::TvShow : NfoKind::Movie;
        while (m_xml.readNextStartElement())
            readMovieField(movie);
    }

private:
    QString text() { return m_xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed(); }

    void readMovieField(NfoMovie *movie)
    {
        const QStringView name = m_xml.name();
        if (name == QLatin1String("title"))
            movie->title = text();
        else if (name == QLatin1String("originaltitle"))
            movie->originalTitle = text();
        else if (name == QLatin1String("sorttitle"))
            movie->sortTitle = text();
        else if (name == QLatin1String("year"))
            movie->year = text().left(4);
        else if (name == QLatin1String("premiered") || name == QLatin1String("releasedate"))
            movie->premiered = isoDate(text());
        else if (name == QLatin1String("plot"))
            movie->plot = text();
        else if (name == QLatin1String("outline"))
            movie->outline = text();
        else if (name == QLatin1String("tagline"))
            movie->tagline = text();
        else if (name == QLatin1String("runtime"))
            movie->runtime = wholeNumber(text());
        else if (name == QLatin1String("mpaa"))
            movie->mpaa = text();
        else
            readListField(name, movie);
    }

    void readListField(QStringView name, NfoMovie *movie)
    {
        if (name == QLatin1String("genre"))
            addNonEmpty(&movie->genres, text());
        else if (name == QLatin1String("country"))
            addNonEmpty(&movie->countries, text());
        else if (name == QLatin1String("director"))
            addNonEmpty(&movie->directors, text());
        else if (name == QLatin1String("credits"))
            addNonEmpty(&movie->writers, text());
        else if (name == QLatin1String("studio"))
            addNonEmpty(&movie->studios, text());
        else if (name == QLatin1String("actor"))
            movie->actors << readActor();
        else
            readOwnField(name, movie);
    }

    void readOwnField(QStringView name, NfoMovie *movie)
    {
        if (name == QLatin1String("uniqueid")) {
            const QString type = m_xml.attributes().value(QLatin1String("type")).toString().toLower();
            const QString value = text();
            if (type == QLatin1String("imdb") && !imdbIdOf(value).isEmpty())
                movie->imdbId = imdbIdOf(value);
            else if (type == QLatin1String("tmdb") && !tmdbIdOf(value).isEmpty())
                movie->tmdbId = tmdbIdOf(value);
        } else if (name == QLatin1String("id") || name == QLatin1String("imdbid")) {
            // The older single id: an IMDb number, or the movie database's when it is only digits.
            const QString value = text();
            if (movie->imdbId.isEmpty() && !imdbIdOf(value).isEmpty())
                movie->imdbId = imdbIdOf(value);
        } else if (name == QLatin1String("tmdbid")) {
            if (movie->tmdbId.isEmpty())
                movie->tmdbId = tmdbIdOf(text());
        } else if (name == QLatin1String("ratings")) {
            readRatings(movie);
        } else if (name == QLatin1String("rating")) {
            if (movie->rating == 0)
                movie->rating = decimal(text());
        } else if (name == QLatin1String("userrating")) {
            movie->userRating = std::min(10, wholeNumber(text()));
        } else if (name == QLatin1String("playcount")) {
            movie->playCount = wholeNumber(text());
        } else if (name == QLatin1String("watched")) {
            if (text().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 && movie->playCount == 0)
                movie->playCount = 1;
        } else if (name == QLatin1String("lastplayed")) {
            movie->lastPlayed = QDate::fromString(text().left(10), QStringLiteral("yyyy-MM-dd"));
        } else if (name == QLatin1String("thumb")) {
            const QString aspect = m_xml.attributes().value(QLatin1String("aspect")).toString();
            const QString value = text();
            if (movie->posterThumb.isEmpty() && (aspect.isEmpty() || aspect == QLatin1String("poster")))
                movie->posterThumb = value;
        } else {
            m_xml.skipCurrentElement();
        }
    }

    // The default rating, else the first one.
    void readRatings(NfoMovie *movie)
    {
        double first = 0;
        double preferred = 0;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("rating")) {
                m_xml.skipCurrentElement();
                continue;
            }
            const bool isDefault = m_xml.attributes().value(QLatin1String("default")) == QLatin1String("true");
            const int max = wholeNumber(m_xml.attributes().value(QLatin1String("max")).toString());
            double value = 0;
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == QLatin1String("value"))
                    value = decimal(text());
                else
                    m_xml.skipCurrentElement();
            }
            // A rating out of 100 (or 5) is brought to the scale of 10.
            if (max > 0 && max != 10)
                value = value * 10.0 / max;
            if (first == 0)
                first = value;
            if (isDefault)
                preferred = value;
        }
        movie->rating = preferred > 0 ? preferred : first;
    }

    NfoActor readActor()
    {
        NfoActor actor;
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (name == QLatin1String("name"))
                actor.name = text();
            else if (name == QLatin1String("role"))
                actor.role = text();
            else if (name == QLatin1String("order")) {
                bool ok = false;
                const int order = text().toInt(&ok);
                actor.order = ok && order >= 0 ? order : -1;
            } else if (name == QLatin1String("thumb"))
                actor.thumb = text();
            else
                m_xml.skipCurrentElement();
        }
        return actor;
    }

    NfoEpisode readEpisode()
    {
        NfoEpisode episode;
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (name == QLatin1String("title"))
                episode.title = text();
            else if (name == QLatin1String("season"))
                episode.season = wholeNumber(text());
            else if (name == QLatin1String("episode"))
                episode.episode = wholeNumber(text());
            else if (name == QLatin1String("plot"))
                episode.plot = text();
            else if (name == QLatin1String("aired"))
                episode.aired = isoDate(text());
            else
                m_xml.skipCurrentElement();
        }
        return episode;
    }

    static void addNonEmpty(QStringList *list, const QString &value)
    {
        if (!value.isEmpty())
            *list << value;
    }

    QXmlStreamReader &m_xml;
};

// Actors without an order keep their place after those with one.
void sortActors(QList<NfoActor> *actors)
{
    std::stable_sort(actors->begin(), actors->end(), [](const NfoActor &a, const NfoActor &b) {
        const int left = a.order < 0 ? INT_MAX : a.order;
        const int right = b.order < 0 ? INT_MAX : b.order;
        return left < right;
    });
}

int imdbNumberOf(const QString &id)
{
    return id.startsWith(QLatin1String("tt")) ? id.mid(2).toInt() : 0;
}

void writeText(QXmlStreamWriter &xml, const QString &name, const QString &value)
{
    if (!value.isEmpty())
        xml.writeTextElement(name, value);
}

void writeList(QXmlStreamWriter &xml, const QString &name, const QStringList &values)
{
    for (const QString &value : values)
        writeText(xml, name, value);
}

void writeEpisode(QXmlStreamWriter &xml, const NfoEpisode &episode)
{
    xml.writeStartElement(QLatin1String(kRootEpisode));
    writeText(xml, QStringLiteral("title"), episode.title);
    xml.writeTextElement(QStringLiteral("season"), QString::number(episode.season));
    xml.writeTextElement(QStringLiteral("episode"), QString::number(episode.episode));
    writeText(xml, QStringLiteral("plot"), episode.plot);
    writeText(xml, QStringLiteral("aired"), episode.aired);
    xml.writeEndElement();
}

void writeIds(QXmlStreamWriter &xml, const NfoMovie &movie)
{
    if (!movie.imdbId.isEmpty()) {
        xml.writeStartElement(QStringLiteral("uniqueid"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("imdb"));
        xml.writeAttribute(QStringLiteral("default"), QStringLiteral("true"));
        xml.writeCharacters(movie.imdbId);
        xml.writeEndElement();
    }
    if (!movie.tmdbId.isEmpty()) {
        xml.writeStartElement(QStringLiteral("uniqueid"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("tmdb"));
        xml.writeAttribute(QStringLiteral("default"),
                           movie.imdbId.isEmpty() ? QStringLiteral("true") : QStringLiteral("false"));
        xml.writeCharacters(movie.tmdbId);
        xml.writeEndElement();
    }
}

void writeOwnData(QXmlStreamWriter &xml, const NfoMovie &movie)
{
    if (movie.rating > 0) {
        xml.writeStartElement(QStringLiteral("ratings"));
        xml.writeStartElement(QStringLiteral("rating"));
        xml.writeAttribute(QStringLiteral("name"), QStringLiteral("imdb"));
        xml.writeAttribute(QStringLiteral("max"), QStringLiteral("10"));
        xml.writeAttribute(QStringLiteral("default"), QStringLiteral("true"));
        xml.writeTextElement(QStringLiteral("value"), QString::number(movie.rating, 'g', 4));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    if (movie.userRating > 0)
        xml.writeTextElement(QStringLiteral("userrating"), QString::number(movie.userRating));
    if (movie.playCount > 0)
        xml.writeTextElement(QStringLiteral("playcount"), QString::number(movie.playCount));
    if (movie.lastPlayed.isValid())
        xml.writeTextElement(QStringLiteral("lastplayed"), movie.lastPlayed.toString(Qt::ISODate));
    if (!movie.posterThumb.isEmpty()) {
        xml.writeStartElement(QStringLiteral("thumb"));
        xml.writeAttribute(QStringLiteral("aspect"), QStringLiteral("poster"));
        xml.writeCharacters(movie.posterThumb);
        xml.writeEndElement();
    }
}

void writeActors(QXmlStreamWriter &xml, const QList<NfoActor> &actors)
{
    for (const NfoActor &actor : actors) {
        xml.writeStartElement(QStringLiteral("actor"));
        writeText(xml, QStringLiteral("name"), actor.name);
        writeText(xml, QStringLiteral("role"), actor.role);
        if (actor.order >= 0)
            xml.writeTextElement(QStringLiteral("order"), QString::number(actor.order));
        writeText(xml, QStringLiteral("thumb"), actor.thumb);
        xml.writeEndElement();
    }
}

} // namespace

QString NfoMarker()
{
    return QStringLiteral(" written by Reelnest ");
}

NfoReadResult ReadNfoFile(const QString &path)
{
    NfoReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = NfoStatus::Unreadable;
        result.error = file.errorString();
        return result;
    }
    if (file.size() > kNfoSizeLimit) {
        result.status = NfoStatus::Unreadable;
        result.error = QStringLiteral("The file has %1 bytes; descriptions above %2 bytes are not read.")
                           .arg(file.size())
                           .arg(kNfoSizeLimit);
        return result;
    }
    // Read no further than the limit even when the file grows after its size was taken.
    return ParseNfo(file.read(kNfoSizeLimit));
}

NfoReadResult ParseNfo(const QByteArray &bytes)
{
    NfoReadResult result;
    const QString text = withoutDeclaration(decoded(bytes));
    if (!looksLikeXml(text)) {
        result.status = NfoStatus::LinkOnly;
        return result;
    }
    // Our own root holds every top-level item, and leaves no place for a document type: entities
    // declared in one (the way to blow up a small file) are a syntax error, never expanded.
    QXmlStreamReader xml(QStringLiteral("<nfo-file>") + text + QStringLiteral("</nfo-file>"));
    NfoReader reader(xml);
    bool found = false;
    if (xml.readNextStartElement()) {
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String(kRootMovie) || name == QLatin1String(kRootShow) ||
                name == QLatin1String(kRootEpisode)) {
                if (found && result.movie.kind != NfoKind::Episodes) {
                    xml.skipCurrentElement();
                    continue;
                }
                reader.readRoot(&result.movie);
                found = true;
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    if (xml.hasError() || !found) {
        result.status = NfoStatus::Unreadable;
        result.error = xml.hasError() ? QStringLiteral("Line %1, column %2: %3")
                                            .arg(xml.lineNumber())
                                            .arg(xml.columnNumber())
                                            .arg(xml.errorString())
                                      : QStringLiteral("No <movie>, <tvshow> or <episodedetails> element.");
        result.movie = NfoMovie();
        return result;
    }
    sortActors(&result.movie.actors);
    if (result.movie.year.isEmpty() && !result.movie.premiered.isEmpty())
        result.movie.year = result.movie.premiered.left(4);
    result.status = NfoStatus::Described;
    result.imdbNumber = imdbNumberOf(result.movie.imdbId);
    return result;
}

QByteArray NfoXml(const NfoMovie &movie)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeComment(NfoMarker());
    if (movie.kind == NfoKind::Episodes) {
        // Several episodes of one file are several top-level items, as the media centres write them.
        for (const NfoEpisode &episode : movie.episodes)
            writeEpisode(xml, episode);
        xml.writeEndDocument();
        return bytes;
    }
    xml.writeStartElement(QLatin1String(movie.kind == NfoKind::TvShow ? kRootShow : kRootMovie));
    writeText(xml, QStringLiteral("title"), movie.title);
    writeText(xml, QStringLiteral("originaltitle"), movie.originalTitle);
    writeText(xml, QStringLiteral("sorttitle"), movie.sortTitle);
    writeText(xml, QStringLiteral("year"), movie.year);
    writeText(xml, QStringLiteral("premiered"), movie.premiered);
    writeText(xml, QStringLiteral("plot"), movie.plot);
    writeText(xml, QStringLiteral("outline"), movie.outline);
    writeText(xml, QStringLiteral("tagline"), movie.tagline);
    if (movie.runtime > 0)
        xml.writeTextElement(QStringLiteral("runtime"), QString::number(movie.runtime));
    writeText(xml, QStringLiteral("mpaa"), movie.mpaa);
    writeIds(xml, movie);
    writeList(xml, QStringLiteral("genre"), movie.genres);
    writeList(xml, QStringLiteral("country"), movie.countries);
    writeList(xml, QStringLiteral("director"), movie.directors);
    writeList(xml, QStringLiteral("credits"), movie.writers);
    writeList(xml, QStringLiteral("studio"), movie.studios);
    writeOwnData(xml, movie);
    writeActors(xml, movie.actors);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool IsOwnNfoFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(512).contains(("<!--" + NfoMarker() + "-->").toUtf8());
}

#include "online/TitleSearch.h"

#include "core/GlobalFunctions.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/MarkerWalker.h"

#include <QHash>
#include <QUrl>

using K = DefKey;

namespace {

QString def(K key)
{
    return Definition(key);
}

// What follows the first marker; empty when it is absent.
QString TextAfter(const QString &text, const QString &marker)
{
    const qsizetype at = MarkerPos(text, marker);
    return at < 0 ? QString() : text.mid(at + marker.size());
}

qsizetype DigitRun(const QString &text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return end - from;
}

// Title numbers have seven digits, newer ones eight: the number is every digit that follows.
qsizetype TitleNumberLength(const QString &text, qsizetype from)
{
    const qsizetype digits = DigitRun(text, from);
    return digits > 0 ? digits : 7;
}

// Of several links to the same title in a row the last one is read: a link whose start (the
// marker and the title number) occurs again further on is passed over.
bool LinkComesAgain(const QString &text, qsizetype linkAt, const QString &start)
{
    const qsizetype headLength = start.size() + TitleNumberLength(text, linkAt + start.size());
    return linkAt + headLength <= text.size() && text.indexOf(text.mid(linkAt, headLength), linkAt + 15) >= 0;
}

QString AfterYearStart(const QString &rest, const MarkerTable &m)
{
    return TextAfter(rest, m[K::IMDB_YEAR_SEARCH_START_TAG]);
}

// The few characters after the year that name the kind of title (video game, episode).
QString KindText(const QString &rest, const MarkerTable &m)
{
    const QString text = AfterYearStart(rest, m);
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    return text.left(close + 1 + 25);
}

bool IsSeries(const QString &rest, const MarkerTable &m)
{
    const QString tvText = ThroughFirstCharOf(AfterYearStart(rest, m), m[K::IMDB_TITLE_TVSERIES_END_TAG]);
    return HasMarker(tvText, m[K::IMDB_TITLE_TVSERIES_IDENTIFIER]) ||
           HasMarker(tvText, m[K::IMDB_TITLE_TVSERIES_IDENTIFIER_2]) ||
           HasMarker(tvText, m[K::IMDB_TITLE_TVSERIES_IDENTIFIER_3]);
}

QString ResultYear(const QString &rest, const MarkerTable &m)
{
    QString year = AfterYearStart(rest, m);
    for (const char *numeral : {"(I)", "(II)", "(III)"})
        year = RemoveFirst(year, QLatin1String(numeral));
    // The year runs up to its end marker: a closing ")" is dropped below, and any other end (the
    // next tag of a list without brackets) is no part of the year.
    year = TextBefore(year, m[K::IMDB_YEAR_SEARCH_END_TAG]);
    for (const char *mark : {"(", ")", "/", "I"})
        year = RemoveFirst(year, QLatin1String(mark));
    year = year.trimmed();
    return year.size() == 4 ? year : QString();
}

bool KindFits(bool series, int DlType)
{
    return DlType == SearchEverything || (DlType == SearchMovies && !series) || (DlType == SearchSeries && series);
}

// The hit a purified title line names; an empty id when the line holds none.
TitleSearchHit HitFromLine(const QString &line, const QString &year, const MarkerTable &m)
{
    const QString separator = m[K::IMDB_TITLE_ID_SEPERATOR];
    TitleSearchHit hit;
    const qsizetype at = MarkerPos(line, separator);
    if (at <= 0)
        return hit;
    const QString number = line.left(at);
    if (DigitRun(number, 0) != number.size())
        return hit;
    hit.Id = QStringLiteral("tt") + number;
    hit.Title = line.mid(at + 1);
    const QString separator2 = m[K::IMDB_TITLE_ID_SEPERATOR_2];
    if (HasMarker(hit.Title, separator2))
        hit.Title = CutAfter(hit.Title, separator2);
    hit.Year = year;
    return hit;
}

bool ContainsId(const QList<TitleSearchHit> &hits, const QString &id)
{
    for (const TitleSearchHit &hit : hits) {
        if (hit.Id == id)
            return true;
    }
    return false;
}

// The base-64 alphabet of the scanner's output.
const QString &ScannerAlphabet()
{
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-");
    return alphabet;
}

// The scanner sends each digit XORed with 'C' and base-64 encoded, three digits in four
// characters: the first digit fills two characters, the second and third one each. The three
// tables follow from that encoding.
const QHash<QString, QChar> &ScannerTable(int position)
{
    static const auto build = [](int pos) {
        QHash<QString, QChar> table;
        const int nextDigitByte = '0' ^ 'C';
        for (int d = 0; d <= 9; ++d) {
            const int b = ('0' + d) ^ 'C';
            QString group;
            if (pos == 0)
                group =
                    QString(ScannerAlphabet().at(b >> 2)) + ScannerAlphabet().at(((b & 3) << 4) | (nextDigitByte >> 4));
            else if (pos == 1)
                group = ScannerAlphabet().at(((b & 15) << 2) | (nextDigitByte >> 6));
            else
                group = ScannerAlphabet().at(b & 63);
            table.insert(group, QChar(u'0' + d));
        }
        return table;
    };
    static const QHash<QString, QChar> tables[3] = {build(0), build(1), build(2)};
    return tables[position];
}

} // namespace

bool IsSearchResultPage(const QString &page, const QString &searchText, const MarkerTable &m)
{
    const QString expected = FormatTemplate(
        m[K::IMDB_TITLE_SEARCH_MOVIE], EncodeQueryText(searchText).replace(QStringLiteral("%20"), QStringLiteral(" ")));
    return HasMarker(page, m[K::IMDB_TITLE_SEARCH_MOVIE_1]) || HasMarker(page, expected);
}

QString PurifyTitleLine(const QString &line, const MarkerTable &m)
{
    QString result = RemoveEvery(line, QStringLiteral("</a>"), Qt::CaseInsensitive);
    result = RemoveEvery(result, m[K::IMDB_TITLE_START_TAG], Qt::CaseInsensitive);
    const qsizetype numberLength = TitleNumberLength(result, 0);
    const qsizetype linkEnd = result.indexOf(QStringLiteral("\">"), numberLength);
    if (linkEnd >= 0) {
        const QString linkTail = result.mid(numberLength, linkEnd + 2 - numberLength);
        result.replace(linkTail, m[K::IMDB_TITLE_ID_SEPERATOR]);
    }
    return DecodeHtmlEntities(result);
}

QList<TitleSearchHit> ParseSearchResults(const QString &page, const MarkerTable &m, int DlType, int maxResults)
{
    const QString start = m[K::IMDB_TITLE_START_TAG];
    const QString mid = m[K::IMDB_TITLE_MID_TAG];
    QString text = page;
    for (const DefKey removal : {K::IMDB_TITLE_REMOVE1_TAG, K::IMDB_TITLE_REMOVE2_TAG, K::IMDB_TITLE_REMOVE3_TAG}) {
        if (!m[removal].trimmed().isEmpty())
            text = RemoveEvery(text, m[removal]);
    }
    QList<TitleSearchHit> hits;
    // A result is a title link up to its end marker.
    WalkMarkerSpans(text, start, m[K::IMDB_TITLE_END_TAG], [&](const MarkerSpan &s) {
        if (hits.size() >= maxResults)
            return StopWalk;
        if (LinkComesAgain(text, s.start, start))
            return s.inner;
        const QString rest = text.mid(s.start);
        const qsizetype endPos = s.end - s.start;
        const qsizetype midPos = MarkerPos(rest, mid);
        // Year and kind are read within this result: one without them never takes the next one's.
        const QString result = midPos < 0 ? rest : rest.left(midPos);
        const QString kind = KindText(result, m);
        // A link whose end lies beyond the next result is not a title of the list.
        const bool wholeResult = midPos < 0 || midPos > endPos;
        if (wholeResult && !HasMarker(kind, m[K::IMDB_TITLE_VIDEOGAME_TAG]) &&
            !HasMarker(kind, m[K::IMDB_TITLE_TVEPISODE_TAG]) && KindFits(IsSeries(result, m), DlType)) {
            // The title line runs three characters past the start of its end marker.
            const TitleSearchHit hit = HitFromLine(PurifyTitleLine(rest.left(endPos + 4), m), ResultYear(result, m), m);
            if (!hit.Id.isEmpty() && !ContainsId(hits, hit.Id))
                hits << hit;
        }
        // One character before whichever of the next result and the end marker comes first, but
        // past this link's start marker.
        const qsizetype next = midPos >= 0 ? qMin(midPos, endPos) : endPos;
        return s.start + qMax(next - 1, start.size());
    });
    return hits;
}

QString ImdbIdFromAddress(const QString &address)
{
    const qsizetype at = address.indexOf(QStringLiteral("/tt"));
    if (at < 0)
        return QString();
    const qsizetype digits = DigitRun(address, at + 3);
    return digits > 0 ? QStringLiteral("tt") + address.mid(at + 3, digits) : QString();
}

int ImdbNumber(const QString &id)
{
    return DigitsOnly(id).toInt();
}

QString ImdbTitlePageAddress(const QString &id)
{
    return ImdbPageAddress(def(K::IMDB_STD_MOVIE_URL), QStringLiteral("tt"), DigitsOnly(id));
}

bool IsImdbTitleAddress(const QString &text)
{
    const QUrl site(def(K::IMDB_STD_MOVIE_URL));
    QString host = site.host();
    if (host.isEmpty())
        return false;
    if (host.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        host = host.mid(4);
    const QString port = site.port() > 0 ? QStringLiteral(":%1").arg(site.port()) : QString();
    for (const char *scheme : {"http://", "https://"}) {
        for (const char *prefix : {"www.", ""}) {
            const QString start =
                QLatin1String(scheme) + QLatin1String(prefix) + host + port + QStringLiteral("/title/tt");
            if (text.startsWith(start, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

bool IsBarcode(const QString &text)
{
    const QString code = KeepAlphanumerics(text);
    const bool digitsOnly = !code.isEmpty() && DigitRun(code, 0) == code.size();
    return digitsOnly && (code.size() == 8 || code.size() == 12 || code.size() == 13);
}

QString DecodeScannerInput(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= 40 || !trimmed.startsWith(QLatin1Char('.')) || !trimmed.endsWith(QLatin1Char('.')))
        return trimmed;
    // ".serial.type.data.": the data field holds the barcode.
    const QString data = trimmed.section(QLatin1Char('.'), 3, 3);
    static const int groupSizes[] = {2, 1, 1};
    QString digits;
    qsizetype at = 0;
    for (int group = 0; at < data.size(); ++group) {
        const int position = group % 3;
        const QString piece = data.mid(at, groupSizes[position]);
        at += groupSizes[position];
        const auto found = ScannerTable(position).constFind(piece);
        if (found != ScannerTable(position).constEnd())
            digits += *found;
    }
    return digits;
}

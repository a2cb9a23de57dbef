/*
 * Helpers for scraping web pages, in three groups. String functions decode HTML character
 * references, strip tags, keep only digits or letters, fold accented letters, encode search text
 * and turn a written date into year-month-day form. Cutting functions slice page text around a
 * found marker; they all go through MarkerPos, so an empty marker counts as not found. Download
 * functions fetch a page or pictures through HttpClient and keep a picture file only if it reads
 * as an image over 1024 bytes, reporting through optional callbacks in the shared OnlineHooks
 * object.
 */
#include "online/IMDBHelperClassUnit.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/ImageStore.h"
#include "online/HttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

#include <vector>

namespace {

// One find-and-replace step; DecodeHtmlEntities runs them in vector order, so each pass works on
// the output of every pass before it.
struct EntityPass
{
    QString reference;
    QString replacement;
    // Numeric references match case-insensitively, so "&#x5B;" matches the generated "&#x5b;".
    // Named ones are case-sensitive because "&Agrave;" and "&agrave;" decode to different letters.
    Qt::CaseSensitivity cs;
};

// The characters 0x80 to 0x9F that pages write as references of the Windows-1252 code page.
QString windows1252Char(int code)
{
    switch (code) {
    case 0x85:
        return QStringLiteral("...");
    case 0x8A:
        return QString(QChar(0x0160));
    case 0x8B:
        return QString(QChar(0x2039));
    case 0x8C:
        return QString(QChar(0x0152));
    case 0x91:
        return QString(QChar(0x2018));
    case 0x92:
        return QString(QChar(0x2019));
    case 0x93:
        return QString(QChar(0x201C));
    case 0x94:
        return QString(QChar(0x201D));
    case 0x95:
        return QString(QChar(0x2022));
    case 0x96:
        return QString(QChar(0x2013));
    }
    return QString();
}

// What a numeric reference to code decodes to.
QString codeChar(int code)
{
    // Code 160 decodes to a plain space and 173 to nothing, so that reference is simply deleted.
    if (code == 160)
        return QStringLiteral(" ");
    if (code == 173)
        return QString();
    // A code in this range that has no entry in the table yields an empty string.
    if (code >= 0x80 && code < 0xA0)
        return windows1252Char(code);
    return QString(QChar(code));
}

void addDecimalRange(std::vector<EntityPass> &passes, int from, int to, int width)
{
    // width zero-pads the number: with width 3, code 33 gives "&#033;", and with width 2 it gives
    // "&#33;". Codes of 100 and over look the same either way.
    for (int code = from; code <= to; ++code)
        passes.push_back(
            {QStringLiteral("&#%1;").arg(code, width, 10, QLatin1Char('0')), codeChar(code), Qt::CaseInsensitive});
}

// Hex digits come out lower-case and two wide, e.g. 0x5B gives "&#x5b;".
void addHexRange(std::vector<EntityPass> &passes, int from, int to)
{
    for (int code = from; code <= to; ++code)
        passes.push_back(
            {QStringLiteral("&#x%1;").arg(code, 2, 16, QLatin1Char('0')), codeChar(code), Qt::CaseInsensitive});
}

const std::vector<EntityPass> &entityPasses()
{
    // Built once, on the first call; later calls reuse the same vector.
    static const std::vector<EntityPass> passes = [] {
        std::vector<EntityPass> p;
        // 1. Three-digit decimal references (and "&#32;").
        p.push_back({QStringLiteral("&#32;"), QStringLiteral(" "), Qt::CaseInsensitive});
        // The ranges skip 65–90 and 97–122, so numeric references to ASCII letters are never
        // decoded.
        addDecimalRange(p, 32, 64, 3);
        addDecimalRange(p, 91, 96, 3);
        addDecimalRange(p, 123, 126, 3);
        addDecimalRange(p, 138, 140, 3);
        addDecimalRange(p, 145, 150, 3);
        addDecimalRange(p, 160, 256, 3);
        // 2. Named references. "&amp;" goes first, so that an escaped reference ("&amp;lt;") is
        // decoded by the passes after it.
        const std::pair<const char *, const char *> named[] = {{"amp", "&"},       {"quot", "\""}, {"nbsp", " "},
                                                               {"lt", "<"},        {"gt", ">"},    {"apos", "'"},
                                                               {"euro", "\u20AC"}, {"excl", "!"}};
        // The named passes come after the three-digit ones, so "&#038;lt;" first becomes "&lt;"
        // and then "<".
        for (const auto &[name, value] : named)
            p.push_back({QStringLiteral("&%1;").arg(QLatin1String(name)), QString::fromUtf8(value), Qt::CaseSensitive});
        static const char *const latin1Names[] = {
            "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",   "laquo",
            "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
            "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest",
            "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute",
            "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute",
            "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute",
            "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
            "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde",
            "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute", "ucirc",
            "uuml",   "yacute", "thorn",  "yuml"};
        // Each name takes the next code, starting at 162: "cent" is 162, "pound" 163, through
        // "yuml" at 255. Adding or dropping a name shifts every later one. "shy" lands on 173 and
        // so decodes to nothing.
        int code = 162;
        for (const char *name : latin1Names) {
            p.push_back({QStringLiteral("&%1;").arg(QLatin1String(name)), codeChar(code), Qt::CaseSensitive});
            ++code;
        }
        // 3. Two-digit decimal references.
        addDecimalRange(p, 33, 64, 2);
        addDecimalRange(p, 91, 96, 2);
        // 4. Hexadecimal references.
        addHexRange(p, 0x20, 0x40);
        addHexRange(p, 0x5B, 0x60);
        addHexRange(p, 0x7B, 0x7E);
        // The single codes and short ranges here match the entries that windows1252Char knows.
        addHexRange(p, 0x85, 0x85);
        addHexRange(p, 0x8A, 0x8C);
        addHexRange(p, 0x91, 0x96);
        addHexRange(p, 0xA0, 0xFF);
        return p;
    }();
    return passes;
}

// Treats every code unit up to and including the space as trimmable, control characters included.
// Code 160 is kept.
bool isTrimmed(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

QString DecodeHtmlEntities(const QString &text)
{
    // Fast path: text without '&' is returned as it is, skipping the few hundred passes.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result = text;
    for (const EntityPass &pass : entityPasses()) {
        // The contains check only skips the replace call when the reference is absent.
        if (result.contains(pass.reference, pass.cs))
            result.replace(pass.reference, pass.replacement, pass.cs);
    }
    return result;
}

QString StripTags(const QString &text)
{
    QString result = text;
    for (;;) {
        const qsizetype open = result.indexOf(QLatin1Char('<'));
        const qsizetype close = result.indexOf(QLatin1Char('>'));
        // Ends when there is no '<' or no '>', or when the first '>' comes before the first '<'.
        // So "5 > 3 <b>x</b>" is returned unchanged.
        if (open < 0 || close < 0 || close < open)
            return result;
        // Removes one tag per round, from the first '<' through the first '>', both included.
        result.remove(open, close - open + 1);
    }
}

QString DigitsOnly(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        // ASCII digits only; digits of other scripts are dropped.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            result += c;
    }
    return result;
}

QString LettersOnly(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        // ASCII letters only, so accented letters are dropped.
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            result += c;
    }
    return result;
}

QString NumericChars(const QString &text)
{
    // The separator comes from the current locale. "7.5/10" gives "7.510" where it is '.', and
    // "7510" where it is ','.
    const QString separator = QLocale().decimalPoint();
    QString result;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || separator.contains(c))
            result += c;
    }
    return result;
}

QString FoldAccents(const QString &text)
{
    // The table holds only lower-case letters. Replacing case-insensitively folds the upper-case
    // forms too, always to the lower-case result, e.g. "Ö" to "o".
    static const std::pair<const char *, const char *> folds[] = {{"\u00E5\u00E4\u00E1\u00E0\u00E3", "a"},
                                                                  {"\u00E9\u00E8\u00EB", "e"},
                                                                  {"\u00F6\u00F3\u00F2\u00F5", "o"},
                                                                  {"\u00EF\u00ED\u00EC", "i"},
                                                                  {"\u00FC\u00FB\u00FA\u00F9", "u"},
                                                                  {"\u00F1", "n"},
                                                                  {"\u00E6", "ae"},
                                                                  {"\u00DF", "ss"},
                                                                  {"\u00E7", "c"}};
    QString result = text;
    for (const auto &[letters, plain] : folds) {
        const QString replacement = QString::fromUtf8(plain);
        for (const QChar letter : QString::fromUtf8(letters))
            result.replace(letter, replacement, Qt::CaseInsensitive);
    }
    return result;
}

QString EncodeQueryText(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char(' '), QStringLiteral("%20"));
    result.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    result.replace(QLatin1Char('#'), QStringLiteral("%23"));
    result.replace(QLatin1Char(','), QStringLiteral("%2C"));
    result.replace(QLatin1Char(':'), QStringLiteral("%3A"));
    // Each carriage return becomes an encoded CR LF pair; a bare line feed is left as it is.
    result.replace(QLatin1Char('\r'), QStringLiteral("%0D%0A"));
    // These characters are dropped rather than encoded.
    for (const QChar c : {QChar(u'&'), QChar(u'\\'), QChar(0x00B4), QChar(u'`'), QChar(u'"')})
        result.remove(c);
    // Folding runs last. The percent sequences are plain ASCII, so it does not touch them.
    return FoldAccents(result);
}

QString ParseTextDate(const QString &text)
{
    const QString trimmed = TrimText(text);
    // The year is taken as the last four characters of the trimmed text.
    const QString year = trimmed.right(4);
    const QString letters = LettersOnly(trimmed);
    // Month names are matched case-sensitively against the letters of the text. January has no
    // entry, because the default below already gives "01".
    static const std::pair<const char *, const char *> months[] = {
        {"February", "02"}, {"Feb", "02"},    {"March", "03"},    {"Mar", "03"},       {"April", "04"},
        {"Apr", "04"},      {"May", "05"},    {"June", "06"},     {"Jun", "06"},       {"July", "07"},
        {"Jul", "07"},      {"August", "08"}, {"Aug", "08"},      {"September", "09"}, {"Sep", "09"},
        {"October", "10"},  {"Oct", "10"},    {"November", "11"}, {"Nov", "11"},       {"December", "12"},
        {"Dec", "12"}};
    QString month = QStringLiteral("01");
    for (const auto &[name, number] : months) {
        if (letters.contains(QLatin1String(name))) {
            month = QLatin1String(number);
            break;
        }
    }
    QString rest = trimmed;
    if (!year.isEmpty())
        rest.remove(year);
    // The day is all remaining digits: "3 March 1999" leaves "3", which becomes "03", giving
    // "1999-03-03". "June 1999" gives "1999-06-01".
    QString day = DigitsOnly(rest);
    if (day.isEmpty())
        day = QStringLiteral("01");
    else if (day.size() == 1)
        day.prepend(QLatin1Char('0'));
    // Text whose last four characters do not start with 1 or 2 is not taken as dated, e.g.
    // "unknown" yields an empty result.
    if (!year.startsWith(QLatin1Char('1')) && !year.startsWith(QLatin1Char('2')))
        return QString();
    return year + QLatin1Char('-') + month + QLatin1Char('-') + day;
}

QString StripQuotes(const QString &text)
{
    // Needs at least two characters, so a lone '"' is returned as it is.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

QString LineBreaksToSpaces(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

QString CollapseSpaces(const QString &text)
{
    QString result = text;
    // Each round halves every run of spaces, and the loop repeats until no pair is left.
    while (result.contains(QLatin1String("  ")))
        result.replace(QLatin1String("  "), QLatin1String(" "));
    return result;
}

QString TrimText(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start)))
        ++start;
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Keeps or spaces out line breaks, turns tabs into spaces and drops every other control character.
// "\r\n" without keepLineBreaks becomes two spaces.
QString StoredText(const QString &text, bool keepLineBreaks)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const bool lineBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n');
        if (lineBreak && keepLineBreaks)
            result += c;
        else if (lineBreak || c == QLatin1Char('\t'))
            result += QLatin1Char(' ');
        else if (c.category() != QChar::Other_Control)
            result += c;
    }
    return result;
}

QString LimitText(const QString &text, int limit)
{
    // Cuts first and trims after, so the result may be shorter than limit.
    return TrimText(FirstCharacters(text, limit));
}

QString FormatTemplate(const QString &templ, const QString &value)
{
    QString result = templ;
    // Only the first "%s" is filled, and "%S" matches too. A template with no placeholder comes
    // back unchanged.
    const qsizetype at = result.indexOf(QLatin1String("%s"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        result.replace(at, 2, value);
    return result;
}

QString PaddedImdbId(const QVariant &imdbId)
{
    bool ok = false;
    const qlonglong id = imdbId.toString().trimmed().toLongLong(&ok);
    if (!ok || id <= 0)
        return QString();
    // Pads to seven digits, e.g. 123 gives "0000123". Longer ids keep all their digits. Text that
    // is not a number, and zero or negative ids, give an empty string.
    return QString::number(id).rightJustified(7, QLatin1Char('0'));
}

QString ImdbPageAddress(const QString &addressTemplate, const QString &prefix, const QVariant &imdbId)
{
    const QString id = PaddedImdbId(imdbId);
    // Without a valid id the address is empty, not the bare template.
    return id.isEmpty() ? QString() : FormatTemplate(addressTemplate, prefix + id);
}

qsizetype MarkerPos(const QString &text, const QString &marker, qsizetype from)
{
    // An empty marker would otherwise be found at from; returning -1 makes every caller take its
    // not-found branch.
    if (marker.isEmpty())
        return -1;
    return text.indexOf(marker, from);
}

bool HasMarker(const QString &text, const QString &marker)
{
    return MarkerPos(text, marker) >= 0;
}

QString CutAt(const QString &text, const QString &marker)
{
    const qsizetype at = MarkerPos(text, marker);
    // CutAt keeps the marker and CutAfter drops it. Both return the whole text when the marker is
    // missing.
    return at < 0 ? text : text.mid(at);
}

QString CutAfter(const QString &text, const QString &marker)
{
    const qsizetype at = MarkerPos(text, marker);
    return at < 0 ? text : text.mid(at + marker.size());
}

QString TextBefore(const QString &text, const QString &marker)
{
    const qsizetype at = MarkerPos(text, marker);
    // Unlike DeleteFrom, a missing marker gives an empty string rather than the whole text.
    return at < 0 ? QString() : text.left(at);
}

QString DeleteFrom(const QString &text, const QString &marker)
{
    const qsizetype at = MarkerPos(text, marker);
    return at < 0 ? text : text.left(at);
}

QString Span(const QString &text, const QString &a, const QString &b)
{
    const qsizetype start = MarkerPos(text, a);
    const qsizetype end = MarkerPos(text, b);
    // Both markers are searched from the start. The result includes a but not b: "x<a>y<b>" with
    // "<a>" and "<b>" gives "<a>y".
    if (start < 0 || end < 0 || end < start)
        return QString();
    return text.mid(start, end - start);
}

QString AfterFirstGreater(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('>'));
    return at < 0 ? text : text.mid(at + 1);
}

QString RemoveFirst(const QString &text, const QString &marker)
{
    const qsizetype at = MarkerPos(text, marker);
    if (at < 0)
        return text;
    QString result = text;
    result.remove(at, marker.size());
    return result;
}

QString RemoveEvery(const QString &text, const QString &marker, Qt::CaseSensitivity cs)
{
    if (marker.isEmpty())
        return text;
    QString result = text;
    result.remove(marker, cs);
    return result;
}

QString ThroughFirstCharOf(const QString &text, const QString &marker)
{
    const qsizetype at = MarkerPos(text, marker);
    // Keeps only the first character of the marker, not the whole marker.
    return at < 0 ? QString() : text.left(at + 1);
}

QString ThroughEndOf(const QString &text, const QString &marker, int extra)
{
    const qsizetype at = MarkerPos(text, marker);
    // Keeps extra characters past the end of the marker; QString::left returns the whole text when
    // that runs past its end.
    return at < 0 ? text : text.left(at + marker.size() + extra);
}

QString FirstLine(const QString &text)
{
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    if (lf < 0)
        return text;
    QString line = text.left(lf);
    // Drops the '\r' of a CR LF line ending.
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

OnlineHooks &onlineHooks()
{
    // A single shared instance; its callbacks are checked before each call.
    static OnlineHooks hooks;
    return hooks;
}

void ShowDownloadStatus(const QString &text)
{
    const OnlineHooks &hooks = onlineHooks();
    if (!hooks.downloadStatus)
        return;
    // Status text appears only when a callback is set and the option is on.
    if (!ReadOptionBool(Option::ShowDownloadDebugText))
        return;
    hooks.downloadStatus(text);
}

QString FetchPage(const QString &address)
{
    HttpClient client;
    ConfigureHttpClient(client, true, true);
    const HttpResult result = client.get(address);
    // A failed request gives an empty string, the same as an empty page.
    return result.ok ? result.text : QString();
}

namespace {

bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write leaves no partial file behind.
    if (file.write(bytes) != bytes.size()) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}

// Whether a downloaded file holds a picture worth keeping; a page or picture of another kind must
// not be taken for the cover later on, and is removed.
bool keepPictureFile(const QString &fileName, bool written)
{
    bool ok = false;
    if (written) {
        QImageReader reader(fileName, "jpeg");
        // Opened with a jpeg format hint. The picture must be over 1024 bytes and decode to a
        // non-null image.
        ok = QFileInfo(fileName).size() > 1024 && reader.canRead() && !reader.read().isNull();
        if (!ok)
            QFile::remove(fileName);
    } else if (onlineHooks().mainStatusText) {
        // A download that wrote no file is only reported; nothing is removed here.
        onlineHooks().mainStatusText(1, GetText(Txt::PictureNotDownloaded));
    }
    return ok;
}

} // namespace

bool DownloadToFile(const QString &address, const QString &fileName)
{
    HttpClient client;
    ConfigureHttpClient(client, true, true);
    const HttpResult result = client.get(address);
    return result.ok && writeFile(fileName, result.body);
}

bool DownloadImageFile(const QString &address, const QString &fileName)
{
    // Deleting first means a failed download cannot leave an earlier picture under this name.
    QFile::remove(fileName);
    const bool ok = keepPictureFile(fileName, DownloadToFile(address, fileName));
    // Lets the user interface handle pending events between downloads.
    userInterface().processEvents();
    return ok;
}

QList<bool> DownloadImageFiles(const QList<QPair<QString, QString>> &addressesAndFiles)
{
    QStringList addresses;
    for (const auto &[address, fileName] : addressesAndFiles) {
        addresses << address;
        // Every old file is deleted before any request starts, for the same reason as in
        // DownloadImageFile.
        QFile::remove(fileName);
    }
    HttpClient client;
    ConfigureHttpClient(client, true, true);
    const QList<HttpResult> results = client.getAll(addresses);
    QList<bool> kept;
    for (qsizetype i = 0; i < results.size(); ++i) {
        // Pairs result i with entry i; the returned flags follow the input order.
        const QString &fileName = addressesAndFiles.at(i).second;
        kept << keepPictureFile(fileName, results.at(i).ok && writeFile(fileName, results.at(i).body));
    }
    userInterface().processEvents();
    return kept;
}

void ConnectImageDownloader()
{
    SetImageDownloader(DownloadImageFile);
}

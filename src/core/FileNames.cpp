#include "core/FileNames.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace {

// Dots inside codec and audio names ("H.264", "DDP5.1") would split them into words that say nothing.
QString joinedCodecNames(const QString &name)
{
    static const QRegularExpression codec(QStringLiteral("\\b([hx])\\.(26[45])\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression channels(
        QStringLiteral("\\b(ddp?|e?ac3|aac|dts|truehd|atmos|flac)(\\d)\\.(\\d)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QString joined = name;
    joined.replace(codec, QStringLiteral("\\1\\2"));
    joined.replace(channels, QStringLiteral("\\1\\2\\3"));
    return joined;
}

// The words of a name. A hyphen separates words too ("the_matrix-1999"), except inside a release
// word, where it joins the group's name ("x264-GRP") or belongs to the word ("WEB-DL").
QStringList wordsOf(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[\\s._]+"));
    QStringList words;
    for (const QString &word : joinedCodecNames(name).split(separators, Qt::SkipEmptyParts)) {
        if (IsReleaseWord(word))
            words << word;
        else
            words << word.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    }
    return words;
}

QString titleText(const QStringList &words)
{
    return words.join(QLatin1Char(' '));
}

bool isEpisodeWord(const QString &word)
{
    return SeasonEpisodeTag(word).isValid() || CrossTag(word).isValid();
}

EpisodeNumber numberFrom(int season, int episode, int lastEpisode)
{
    EpisodeNumber number;
    number.season = season;
    number.episode = episode;
    number.lastEpisode = std::max(episode, lastEpisode);
    return number;
}

} // namespace

bool IsPlausibleYear(const QString &word)
{
    if (word.size() != 4)
        return false;
    bool ok = false;
    const int year = word.toInt(&ok);
    return ok && year >= 1888 && year <= QDate::currentDate().year() + 2;
}

bool IsReleaseWord(const QString &word)
{
    static const QRegularExpression release(
        QStringLiteral("^(\\d{3,4}[pi]|[48]k|uhd|"
                       "blu-?ray|bdrip|brrip|bdremux|remux|dvd(rip|scr|r|5|9)?|hddvd|hdtv|pdtv|web(-?dl|-?rip)?|"
                       "hdrip|hdcam|telesync|amzn|dsnp|hmax|atvp|"
                       "[hx]26[45]|hevc|avc|xvid|divx|10bit|8bit|hdr(10)?(plus)?|sdr|"
                       "ddp?\\d*|e?ac3\\d*|aac\\d*|dts(-?hd)?(-?ma)?|truehd|atmos|flac|mp3|"
                       "proper|repack|unrated|limited|internal|multi|subbed|dubbed)(-.*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return release.match(word).hasMatch();
}

bool SplitBracketYear(const QString &name, TitleAndYear *result)
{
    static const QRegularExpression bracketYear(QStringLiteral("^(.*?)\\s*[\\(\\[]\\s*(\\d{4})\\s*[\\)\\]]"));
    const QRegularExpressionMatch match = bracketYear.match(name);
    if (!match.hasMatch() || !IsPlausibleYear(match.captured(2)))
        return false;
    const QString title = titleText(wordsOf(match.captured(1)));
    if (title.isEmpty())
        return false;
    result->title = title;
    result->year = match.captured(2);
    return true;
}

TitleAndYear SplitReleaseName(const QString &name)
{
    QStringList words = wordsOf(name);
    // A name that starts with a release word has no title before it: all of it is kept.
    const auto cut = std::find_if(words.cbegin() + std::min<qsizetype>(1, words.size()), words.cend(),
                                  [](const QString &word) { return IsReleaseWord(word) || isEpisodeWord(word); });
    const bool tagged = cut != words.cend();
    words.erase(cut, words.cend());
    TitleAndYear parts;
    // In a release name the words between the year and the first release word are tags too
    // ("Alien.1979.DIRECTORS.CUT.BDRip"); without release words only a last word can be the year.
    qsizetype yearAt = words.size() - 1;
    if (tagged) {
        while (yearAt > 0 && !IsPlausibleYear(words.at(yearAt)))
            --yearAt;
    }
    if (yearAt >= 1 && IsPlausibleYear(words.at(yearAt))) {
        parts.year = words.at(yearAt);
        words.erase(words.cbegin() + yearAt, words.cend());
    }
    parts.title = titleText(words);
    return parts;
}

TitleAndYear TitleAndYearOfName(const QString &name)
{
    TitleAndYear parts;
    if (SplitBracketYear(name, &parts))
        return parts;
    QString cutName = name;
    // A bracket from the third character on starts a tag ("[dvdrip]", "(Director's Cut)").
    for (const QChar bracket : {QLatin1Char('['), QLatin1Char('(')}) {
        const qsizetype at = cutName.indexOf(bracket);
        if (at >= 2)
            cutName.truncate(at);
    }
    // "Show - 102": the dash and number go with the episode, not the title.
    static const QRegularExpression dashNumber(QStringLiteral("\\s-\\s\\d{3,4}(?=$|[\\s._-])"));
    if (DashNumberTag(cutName).isValid())
        cutName.truncate(dashNumber.match(cutName).capturedStart());
    return SplitReleaseName(cutName);
}

QString CleanReleaseName(const QString &title)
{
    TitleAndYear parts;
    if (SplitBracketYear(title, &parts))
        return TitleWithYear(parts);
    const QStringList words = wordsOf(title);
    const bool tagged = std::any_of(words.cbegin() + std::min<qsizetype>(1, words.size()), words.cend(),
                                    [](const QString &word) { return IsReleaseWord(word) || isEpisodeWord(word); });
    const bool dotted = !title.trimmed().contains(QLatin1Char(' ')) &&
                        (title.contains(QLatin1Char('.')) || title.contains(QLatin1Char('_')));
    if (!tagged && !dotted)
        return title;
    parts = SplitReleaseName(title);
    return parts.title.isEmpty() ? title : TitleWithYear(parts);
}

QString TitleWithYear(const TitleAndYear &parts)
{
    if (parts.year.isEmpty())
        return parts.title;
    return QStringLiteral("%1 (%2)").arg(parts.title, parts.year);
}

EpisodeNumber SeasonEpisodeTag(const QString &name)
{
    static const QRegularExpression tag(
        QStringLiteral("(?:^|[\\s._\\-\\[])s(\\d{1,2})[\\s._-]?e(\\d{1,3})(?:[\\s._-]?e(\\d{1,3}))*(?=$|[^\\d])"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = tag.match(name);
    if (!match.hasMatch())
        return {};
    const int episode = match.captured(2).toInt();
    return numberFrom(match.captured(1).toInt(), episode,
                      match.captured(3).isEmpty() ? episode : match.captured(3).toInt());
}

EpisodeNumber CrossTag(const QString &name)
{
    static const QRegularExpression tag(QStringLiteral("(?:^|[\\s._\\-\\[])(\\d{1,2})x(\\d{2,3})(?=$|[\\s._\\-\\]])"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = tag.match(name);
    if (!match.hasMatch())
        return {};
    const int episode = match.captured(2).toInt();
    return numberFrom(match.captured(1).toInt(), episode, episode);
}

EpisodeNumber DashNumberTag(const QString &name)
{
    static const QRegularExpression tag(QStringLiteral("\\s-\\s(\\d{3,4})(?=$|[\\s._-])"));
    const QRegularExpressionMatch match = tag.match(name);
    if (!match.hasMatch())
        return {};
    const QString digits = match.captured(1);
    if (IsPlausibleYear(digits))
        return {};
    const int seasonDigits = int(digits.size()) - 2;
    const int episode = digits.mid(seasonDigits).toInt();
    return numberFrom(digits.left(seasonDigits).toInt(), episode, episode);
}

EpisodeNumber EpisodeNumberOf(const QString &name)
{
    for (const auto rule : {SeasonEpisodeTag, CrossTag, DashNumberTag}) {
        const EpisodeNumber number = rule(name);
        if (number.isValid())
            return number;
    }
    return {};
}

QStringList OrderedByEpisode(const QStringList &files)
{
    const auto key = [](const QString &file) {
        const EpisodeNumber number = EpisodeNumberOf(QFileInfo(file).completeBaseName());
        return number.isValid() ? std::pair(number.season, number.episode) : std::pair(INT_MAX, INT_MAX);
    };
    QStringList ordered = files;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&key](const QString &a, const QString &b) { return key(a) < key(b); });
    return ordered;
}

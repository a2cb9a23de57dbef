/*
 * Reads a title's sub-pages and a season's episode list out of page text by locating the markers
 * the definitions supply, without parsing the HTML itself. Each reader first narrows the page to
 * its section, then hands a start and end marker pair to WalkMarkerSpans, whose visitor cleans one
 * span and returns the position the walk resumes from. The anonymous helpers compute those
 * positions: nearest picks the closest limit, liesBefore checks that a follow-up marker belongs to
 * the current item, and pastPair finds where a walk continues. The awards nest five such walks,
 * each bounded by the next marker of an enclosing level.
 */
#include "online/TitleSubPages.h"

#include "core/GlobalFunctions.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/MarkerWalker.h"

#include <QDate>

#include <algorithm>
#include <initializer_list>

namespace {

using K = DefKey;

// The value between two markers, cleaned the way every level of the awards and the labels of the
// technical data and soundtrack lists are.
QString cleanValue(const QString &value)
{
    // Entities are decoded only after the last tag stripping, so an encoded '<' in the text is not
    // taken for the start of a tag.
    return TrimText(DecodeHtmlEntities(StripTags(AfterFirstGreater(StripTags(value)))));
}

// The first of the positions that are not -1; -1 when none is.
qsizetype nearest(std::initializer_list<qsizetype> positions)
{
    // For example, {40, -1, 12} gives 12, and {-1, -1} gives -1.
    qsizetype result = -1;
    for (const qsizetype at : positions) {
        if (at >= 0 && (result < 0 || at < result))
            result = at;
    }
    return result;
}

// Whether marker is in text from `from` on, ahead of every limit found there (an absent limit
// places none).
bool liesBefore(const QString &text, qsizetype from, const QString &marker, std::initializer_list<QString> limits)
{
    const qsizetype at = MarkerPos(text, marker, from);
    if (at < 0)
        return false;
    // With the marker at 120 and the one limit at 90, the result is false. A limit not found from
    // `from` on leaves the answer to the marker alone.
    return std::all_of(limits.begin(), limits.end(), [&](const QString &limit) {
        const qsizetype limitAt = MarkerPos(text, limit, from);
        return limitAt < 0 || at < limitAt;
    });
}

// Where a walk goes on past the next start ... end pair from `from`: at (or after) its end marker.
// -1 when there is no end marker after it.
qsizetype pastPair(const QString &text, qsizetype from, const QString &start, const QString &end, bool after)
{
    const qsizetype startAt = MarkerPos(text, start, from);
    // When a start marker is found, the end is searched from it, so an end marker lying between
    // `from` and the start does not count.
    const qsizetype searchFrom = startAt < 0 ? from : (after ? startAt + start.size() : startAt);
    const qsizetype endAt = MarkerPos(text, end, searchFrom);
    if (endAt < 0)
        return -1;
    // For example, a start at 10 with 3 characters and an end at 30 with 4 give 34 with `after`,
    // and 30 without it.
    return after ? endAt + end.size() : endAt;
}

QString quotesAsAccents(const QString &text)
{
    QString result = text;
    // Titles and performers of songs pass through here, so they never keep a double quote.
    result.replace(QLatin1Char('"'), QStringLiteral("\u00B4\u00B4"));
    return result;
}

// The section of a sub-page between its head (included) and its bottom marker.
std::optional<QString> sectionOf(const QString &page, const MarkerTable &m, DefKey head, DefKey bottom)
{
    // A missing head gives nullopt, which the public readers pass on so the caller keeps its
    // field.
    if (!HasMarker(page, m[head]))
        return std::nullopt;
    return TextBefore(CutAt(page, m[head]), m[bottom]);
}

struct AwardMarkers
{
    // Every award marker is read once here, so the nested walks compare against stored strings
    // instead of looking each one up per span.
    explicit AwardMarkers(const MarkerTable &m)
        : organizationStart(m[K::IMDB_AWARDS_ORGANIZATION_START_TAG])
        , organizationEnd(m[K::IMDB_AWARDS_ORGANIZATION_END_TAG])
        , yearStart(m[K::IMDB_AWARDS_YEAR_START_TAG])
        , yearEnd(m[K::IMDB_AWARDS_YEAR_END_TAG])
        , outcomeStart(m[K::IMDB_AWARDS_NOMINATED_START_TAG])
        , outcomeEnd(m[K::IMDB_AWARDS_NOMINATED_END_TAG])
        , nameStart(m[K::IMDB_AWARDS_NAME_START_TAG])
        , nameEnd(m[K::IMDB_AWARDS_NAME_END_TAG])
        , categoryStart(m[K::IMDB_AWARDS_CATEGORY_START_TAG])
        , categoryEnd(m[K::IMDB_AWARDS_CATEGORY_END_TAG])
        , personStart(m[K::IMDB_AWARDS_PERSON_START_TAG])
        , personEnd(m[K::IMDB_AWARDS_PERSON_END_TAG])
        , personBottom(m[K::IMDB_AWARDS_PERSON_BOTTOM_TAG])
        , personIdEnd(m[K::IMDB_AWARDS_PERSON_ID_END_TAG])
        , personNoteStart(m[K::IMDB_AWARDS_PERSONNOTE_START_TAG])
        , personNoteEnd(m[K::IMDB_AWARDS_PERSONNOTE_END_TAG])
        , personItemEnd(m[K::IMDB_AWARDS_PERSON_ITEM_END_TAG])
        , noteStart(m[K::IMDB_AWARDS_NOTE_START_TAG])
        , noteEnd(m[K::IMDB_AWARDS_NOTE_END_TAG])
        , winner(m[K::IMDB_AWARDS_RESULT])
    {}
    QString organizationStart, organizationEnd, yearStart, yearEnd, outcomeStart, outcomeEnd, nameStart, nameEnd,
        categoryStart, categoryEnd, personStart, personEnd, personBottom, personIdEnd, personNoteStart, personNoteEnd,
        personItemEnd, noteStart, noteEnd, winner;
};

// The recipients of one award category, from `from` on; returns where the awards go on.
qsizetype readAwardRecipients(const QString &text, qsizetype from, TIMDBAward &award, const AwardMarkers &a)
{
    // An absent bottom marker ends the recipients before the first.
    const qsizetype bottomAt = MarkerPos(text, a.personBottom, from);
    if (bottomAt < 0)
        return from;
    // Recipients are looked for only up to the bottom marker, so the person markers of later
    // categories are not taken.
    const MarkerWalkRange range{.from = from, .to = bottomAt};
    return WalkMarkerSpans(
        text, a.personStart, a.personEnd,
        [&](const MarkerSpan &s) {
            TIMDBAwardRecipient recipient;
            // The id is what follows the person start marker up to the id end marker. The name is
            // the cleaned span content.
            recipient.AwardPerson.Id = TextBefore(text.mid(s.inner), a.personIdEnd);
            recipient.AwardPerson.Name = cleanValue(s.inside());
            qsizetype next = s.after;
            // A note counts only when it starts before this recipient's item ends; otherwise it
            // belongs to a later recipient.
            if (liesBefore(text, s.after, a.personNoteStart, {a.personItemEnd})) {
                recipient.setNote(
                    cleanValue(TextBefore(CutAfter(text.mid(s.after), a.personNoteStart), a.personNoteEnd)));
                // The walk resumes past the note's end marker, but never before the span's own
                // end.
                next = std::max(next, pastPair(text, s.after, a.personNoteStart, a.personNoteEnd, true));
            }
            award.Recipients << recipient;
            return next;
        },
        range);
}

// The note of an award, when one stands before the next category; returns where the awards go on.
qsizetype readAwardNote(const QString &text, qsizetype from, TIMDBAward &award, const AwardMarkers &a)
{
    // A note that starts only after the next category marker belongs to that category, so it is
    // left for that one.
    if (!liesBefore(text, from, a.noteStart, {a.categoryStart}))
        return from;
    QString note = TextBefore(CutAfter(text.mid(from), a.noteStart), a.noteEnd);
    note = DecodeHtmlEntities(StripTags(AfterFirstGreater(StripTags(note))));
    // Unlike cleanValue, line breaks become spaces and runs of blanks collapse, so a note spread
    // over several lines reads as one line.
    award.setNote(TrimText(CollapseSpaces(LineBreaksToSpaces(note))));
    // A note without an end marker makes pastPair return -1, and the walk goes on from `from`.
    return std::max(from, pastPair(text, from, a.noteStart, a.noteEnd, true));
}

// The spans of one level of the awards between `from` and `to`; returns where the level ended.
qsizetype walkLevel(const QString &text, const QString &start, const QString &end, qsizetype from, qsizetype to,
                    const SpanVisitor &visit)
{
    return WalkMarkerSpans(text, start, end, visit, MarkerWalkRange{.from = from, .to = to});
}

QString performerLine(const QString &block, const QString &valueMarker, const MarkerTable &m)
{
    // The check is needed because an empty prefix would match every line through startsWith.
    if (valueMarker.isEmpty())
        return QString();
    const QString separator = m[K::IMDB_SOUNDTRACK_PERFORMER_MID_TAG];
    const QString end = m[K::IMDB_SOUNDTRACK_PERFORMER_END_TAG];
    // The lines end at the separator; the last one counts only while the block still holds its
    // end marker.
    QStringList lines;
    QString rest = block;
    // For example, the separator "<br>" splits "Written by A<br>Performed by B<br>" into "Written
    // by A<" and "Performed by B<". Each line keeps the separator's first character, and the empty
    // rest is dropped unless it holds the end marker.
    while (HasMarker(rest, separator)) {
        const qsizetype at = MarkerPos(rest, separator);
        lines << rest.left(at + 1);
        rest = rest.mid(at + separator.size());
    }
    if (HasMarker(rest, end))
        lines << rest;
    for (const QString &line : std::as_const(lines)) {
        const QString trimmed = TrimText(line);
        // The first line that starts with the value marker wins. Its prefix is removed, and the
        // rest is cut to 200 characters before trimming.
        if (trimmed.startsWith(valueMarker))
            return TrimText(trimmed.mid(valueMarker.size()).left(200));
    }
    return QString();
}

// The performer of a song: its first credit line of the kinds the definitions name, in their order.
QString songPerformer(const QString &block, const MarkerTable &m)
{
    QString performer;
    for (const DefKey value : {K::IMDB_SOUNDTRACK_PERFORMER_VALUE1_TAG, K::IMDB_SOUNDTRACK_PERFORMER_VALUE2_TAG,
                               K::IMDB_SOUNDTRACK_PERFORMER_VALUE3_TAG}) {
        performer = performerLine(block, m[value], m);
        if (!performer.isEmpty())
            break;
    }
    performer = StripTags(performer);
    // The line ends with the first character of its separator, or with a cut-off tag.
    if (performer.contains(QLatin1Char('<')))
        performer = TextBefore(performer, QStringLiteral("<"));
    // Entities are decoded before quotes are replaced, so an encoded double quote also becomes
    // accents.
    return TrimText(quotesAsAccents(DecodeHtmlEntities(performer)));
}

} // namespace

std::optional<QString> ParsePlot(const QString &page, const MarkerTable &m)
{
    const QString start = m[K::IMDB_PLOT_START_TAG];
    if (!HasMarker(page, start))
        return std::nullopt;
    // The plot runs from after the start marker to the end marker, and it is cut again at the
    // bottom marker when that marker lies inside it.
    QString text = TextBefore(CutAfter(page, start), m[K::IMDB_PLOT_END_TAG]);
    const QString bottom = m[K::IMDB_PLOT_BOTTOM_TAG];
    if (HasMarker(text, bottom))
        text = TextBefore(text, bottom);
    const QString lineBreak = m[K::IMDB_BIOPAGE_BIO_RETURN_TAG];
    // Breaks named by the definitions become CRLF before tags are stripped, so they survive as
    // line ends. This step is skipped when the definitions give no break marker.
    if (!lineBreak.isEmpty())
        text.replace(lineBreak, QStringLiteral("\r\n"));
    text = DecodeHtmlEntities(StripTags(text));
    // The page's own line ends go; the breaks put in above stay as carriage returns.
    text = TrimText(RemoveEvery(text, QStringLiteral("\n")));
    // A trailing '|' is dropped, together with the blanks before it.
    if (text.endsWith(QLatin1Char('|'))) {
        text.chop(1);
        text = TrimText(text);
    }
    return text;
}

std::optional<QStringList> ParseTrivia(const QString &page, const MarkerTable &m)
{
    const QString head = m[K::IMDB_TRIVIA_HEAD_TAG];
    if (!HasMarker(page, head))
        return std::nullopt;
    // Unlike the sections read through sectionOf, trivia leaves its head marker out of the text
    // that is walked.
    const QString text = TextBefore(CutAfter(page, head), m[K::IMDB_TRIVIA_BOTTOM_TAG]);
    QStringList items;
    WalkMarkerSpans(
        text, m[K::IMDB_TRIVIA_START_TAG], m[K::IMDB_TRIVIA_END_TAG],
        [&](const MarkerSpan &s) {
            // The item runs one character past its end marker.
            items << TrimText(DecodeHtmlEntities(StripTags(text.mid(s.inner, s.after + 1 - s.inner))));
            return s.after;
        },
        MarkerWalkRange{.maxSpans = 21});
    return items;
}

std::optional<QStringList> ParseFilmingLocations(const QString &page, const MarkerTable &m)
{
    const auto text = sectionOf(page, m, K::IMDB_FILMINGLOCATIONS_HEAD_TAG, K::IMDB_FILMINGLOCATIONS_BOTTOM_TAG);
    if (!text)
        return std::nullopt;
    QStringList locations;
    WalkMarkerSpans(*text, m[K::IMDB_FILMINGLOCATIONS_START_TAG], m[K::IMDB_FILMINGLOCATIONS_END_TAG],
                    [&](const MarkerSpan &s) {
                        // The whole span, start marker included, is decoded and stripped, and then
                        // cut after its first '>'. A blank item is skipped, but a kept item is
                        // stored untrimmed.
                        const QString item = AfterFirstGreater(StripTags(DecodeHtmlEntities(s.withStartMarker())));
                        if (!TrimText(item).isEmpty())
                            locations << item;
                        return s.after;
                    });
    return locations;
}

std::optional<QList<TIMDBAward>> ParseAwards(const QString &page, const MarkerTable &m)
{
    const auto section = sectionOf(page, m, K::IMDB_AWARDS_HEAD_TAG, K::IMDB_AWARDS_BOTTOM_TAG);
    if (!section)
        return std::nullopt;
    const QString &text = *section;
    const AwardMarkers a(m);
    QList<TIMDBAward> awards;
    // Organisation, year, outcome, award name and category nest; each level's spans must start
    // before the next value of an enclosing level.
    WalkMarkerSpans(text, a.organizationStart, a.organizationEnd, [&](const MarkerSpan &org) {
        const QString organization = cleanValue(org.inside());
        // Years of this organisation must start before the next organisation marker, which is -1
        // for the last organisation.
        const qsizetype nextOrganization = MarkerPos(text, a.organizationStart, org.end);
        return walkLevel(text, a.yearStart, a.yearEnd, org.end, nextOrganization, [&](const MarkerSpan &y) {
            bool isNumber = false;
            // A year that does not read as a number, a blank one included, is stored as 0.
            int year = cleanValue(y.inside()).toInt(&isNumber);
            if (!isNumber)
                year = 0;
            const qsizetype nextYear = MarkerPos(text, a.yearStart, y.end);
            return walkLevel(
                text, a.outcomeStart, a.outcomeEnd, y.end, nearest({nextYear, nextOrganization}),
                [&](const MarkerSpan &o) {
                    const QString outcome = cleanValue(o.inside());
                    // A name close before the next year belongs to that year's entry.
                    const qsizetype yearAt = MarkerPos(text, a.yearStart, o.end);
                    // For example, when the next year marker is at 400, names must start before
                    // 325, so a name within 75 characters of the next year is left to that year. A
                    // year marker at 50 clamps the limit to 0.
                    const qsizetype nameLimit = nearest({MarkerPos(text, a.outcomeStart, o.end), nextOrganization,
                                                         yearAt < 0 ? -1 : std::max<qsizetype>(yearAt - 75, 0)});
                    return walkLevel(text, a.nameStart, a.nameEnd, o.end, nameLimit, [&](const MarkerSpan &n) {
                        const QString name = cleanValue(n.inside());
                        // A category belongs to this name only up to the next name, outcome, year
                        // or organisation, whichever comes first.
                        const qsizetype categoryLimit =
                            nearest({MarkerPos(text, a.nameStart, n.end), MarkerPos(text, a.outcomeStart, n.end),
                                     MarkerPos(text, a.yearStart, n.end), nextOrganization});
                        return walkLevel(text, a.categoryStart, a.categoryEnd, n.end, categoryLimit,
                                         [&](const MarkerSpan &c) {
                                             TIMDBAward award;
                                             // Ids count from 1 in page order across the whole
                                             // section.
                                             award.Id = static_cast<int>(awards.size()) + 1;
                                             // Recipients are read from after the category span,
                                             // and then the note from where the recipients ended.
                                             // The category walk resumes after both.
                                             qsizetype next = readAwardRecipients(text, c.after, award, a);
                                             next = readAwardNote(text, next, award, a);
                                             award.setOrganization(organization);
                                             award.setAwardYear(year);
                                             award.setAwardName(name);
                                             award.setCategory(cleanValue(c.inside()));
                                             // Only an outcome whose lower-cased text equals the
                                             // winner marker exactly counts as a win (1). Every
                                             // other outcome, nominations included, is 0.
                                             award.setAwardResult(outcome.toLower() == a.winner ? 1 : 0);
                                             awards << award;
                                             return next;
                                         });
                    });
                });
        });
    });
    return awards;
}

std::optional<QList<TIMDBTechData>> ParseTechnicalData(const QString &page, const MarkerTable &m)
{
    const auto section = sectionOf(page, m, K::IMDB_TECHDATA_HEAD_TAG, K::IMDB_TECHDATA_BOTTOM_TAG);
    if (!section)
        return std::nullopt;
    const QString &text = *section;
    const QString valueStart = m[K::IMDB_TECHDATA_VALUE_START_TAG];
    const QString valueEnd = m[K::IMDB_TECHDATA_VALUE_END_TAG];
    const QString divider = m[K::IMDB_TECHDATA_VALUE_DIVIDER_TAG];
    // These are stored with the movie itself, not as technical data.
    const QStringList skipped{m[K::IMDB_TECHDATA_ASPECTRATIO_TAG], m[K::IMDB_TECHDATA_SOUNDMIX_TAG],
                              m[K::IMDB_TECHDATA_RUNTIME_TAG]};
    QList<TIMDBTechData> items;
    WalkMarkerSpans(
        text, m[K::IMDB_TECHDATA_DATA_START_TAG], m[K::IMDB_TECHDATA_DATA_END_TAG], [&](const MarkerSpan &s) {
            const QString label = cleanValue(s.inside());
            // The label is lower-cased for the comparison, so the skip entries match only as they
            // stand in lower case.
            if (!skipped.contains(label.toLower())) {
                // The value is searched from the label span's end, between the value start and end
                // markers, and entities are decoded before the value is split.
                const QString values =
                    TrimText(DecodeHtmlEntities(TextBefore(CutAfter(text.mid(s.end), valueStart), valueEnd)));
                // Without a divider the whole value is one piece. With a divider, each non-blank
                // piece becomes its own entry under the same label, and ids count on from 1 across
                // all labels.
                for (const QString &piece : divider.isEmpty() ? QStringList{values} : values.split(divider)) {
                    const QString value = StripTags(piece);
                    // Markup around a list leaves empty pieces before the first or
                    // after the last divider; they are no values.
                    if (TrimText(value).isEmpty())
                        continue;
                    TIMDBTechData data;
                    data.Id = static_cast<int>(items.size()) + 1;
                    data.setData(label);
                    data.setDataValue(value);
                    items << data;
                }
            }
            // Skipped labels pass their value too.
            return std::max(s.after, pastPair(text, s.end, valueStart, valueEnd, false));
        });
    return items;
}

std::optional<QList<TIMDBSoundtrack>> ParseSoundtracks(const QString &page, const MarkerTable &m)
{
    const auto section = sectionOf(page, m, K::IMDB_SOUNDTRACK_HEAD_TAG, K::IMDB_SOUNDTRACK_BOTTOM_TAG);
    if (!section)
        return std::nullopt;
    const QString &text = *section;
    const QString titleStart = m[K::IMDB_SOUNDTRACK_TITLE_START_TAG];
    const QString performerStart = m[K::IMDB_SOUNDTRACK_PERFORMER_START_TAG];
    const QString performerEnd = m[K::IMDB_SOUNDTRACK_PERFORMER_END_TAG];
    QList<TIMDBSoundtrack> songs;
    WalkMarkerSpans(text, titleStart, m[K::IMDB_SOUNDTRACK_TITLE_END_TAG], [&](const MarkerSpan &s) {
        TIMDBSoundtrack song;
        song.Id = static_cast<int>(songs.size()) + 1;
        // The title is cleaned first and only then has its quotes replaced, so quotes written as
        // entities are replaced as well.
        song.setTitle(TrimText(quotesAsAccents(cleanValue(s.inside()))));
        qsizetype next = s.after;
        // A song without credit lines must not take those of the next song.
        if (liesBefore(text, s.end, performerStart, {titleStart})) {
            song.setPerformer(
                songPerformer(ThroughEndOf(CutAfter(text.mid(s.end), performerStart), performerEnd, 2), m));
            // The next title is looked for at or after the performer end marker, never before the
            // title span's end.
            next = std::max(next, pastPair(text, s.end, performerStart, performerEnd, false));
        }
        songs << song;
        return next;
    });
    return songs;
}

std::optional<QStringList> ParseLeadRoles(const QString &page, const MarkerTable &m)
{
    const auto text = sectionOf(page, m, K::IMDB_STARS_HEAD_TAG, K::IMDB_STARS_BOTTOM_TAG);
    if (!text)
        return std::nullopt;
    QStringList stars;
    WalkMarkerSpans(*text, m[K::IMDB_STARS_START_TAG], m[K::IMDB_STARS_END_TAG], [&](const MarkerSpan &s) {
        // Slashes are removed before cleaning, and the rest must read as a whole number. For
        // example, "0001234" is stored as "1234", while text or 0 is dropped.
        const QString item =
            AfterFirstGreater(StripTags(DecodeHtmlEntities(RemoveEvery(s.inside(), QStringLiteral("/")))));
        bool isNumber = false;
        const qlonglong personNumber = TrimText(item).toLongLong(&isNumber);
        if (isNumber && personNumber != 0)
            stars << QString::number(personNumber);
        return s.after;
    });
    return stars;
}

QStringList ParseKeywords(const QString &page, const MarkerTable &m)
{
    QStringList keywords;
    const QString head = m[K::IMDB_KEYWORDS_HEAD_TAG];
    // Unlike the other readers, a missing head gives an empty list, not nullopt.
    if (!HasMarker(page, head))
        return keywords;
    const QString text = TextBefore(CutAfter(page, head), m[K::IMDB_KEYWORDS_BOTTOM_TAG]);
    WalkMarkerSpans(
        text, m[K::IMDB_KEYWORDS_START_TAG], m[K::IMDB_KEYWORDS_END_TAG],
        [&](const MarkerSpan &s) {
            const QString keyword = TrimText(DecodeHtmlEntities(StripTags(s.inside())));
            // The first spelling of a keyword is kept, and later ones that differ only in letter
            // case are dropped.
            if (!keyword.isEmpty() && !keywords.contains(keyword, Qt::CaseInsensitive))
                keywords << keyword;
            return s.after;
        },
        MarkerWalkRange{.maxSpans = 1000});
    return keywords;
}

QList<TSeasonEpisode> ParseSeasonEpisodes(const QString &page, int season, const MarkerTable &m)
{
    QString text = page;
    const QString seasonName = m[K::IMDB_SEASON_NAME_TAG] + QString::number(season);
    // When this season's name marker is present, the text is narrowed to that season; otherwise
    // the whole page is walked.
    if (HasMarker(text, seasonName)) {
        text = CutAt(CutAfter(text, seasonName), m[K::IMDB_SEASON_BEGIN_TAG]);
        text = ThroughFirstCharOf(text, m[K::IMDB_SEASON_END_TAG]);
    }
    const QString episodeBegin = m[K::IMDB_EPSIODE_BEGIN_TAG];
    const QString airDate1 = m[K::IMDB_EPISODE_AIRDATE1_TAG];
    const QString plot1 = m[K::IMDB_EPISODE_PLOT1_TAG];
    QList<TSeasonEpisode> episodes;
    // An episode is its title span and the air date and plot that follow it.
    WalkMarkerSpans(text, m[K::IMDB_EPISODE_TITLE1_TAG], m[K::IMDB_EPISODE_TITLE2_TAG], [&](const MarkerSpan &s) {
        // The walk ends at the first title span after which no episode begin marker follows.
        if (MarkerPos(text, episodeBegin, s.from) < 0)
            return StopWalk;
        TSeasonEpisode episode;
        episode.Name = LimitText(DecodeHtmlEntities(s.inside()), 100);
        qsizetype at = s.inner;
        // The air date and plot are searched from the title span's inner start. Each marker found
        // moves `at` past itself, so the plot is looked for only after the date.
        const qsizetype airDateAt = MarkerPos(text, airDate1, at);
        if (airDateAt >= 0)
            at = airDateAt + airDate1.size();
        // The air-date marker ends inside its tag: what is left of the tag is not part of the date.
        const QDate airDate = QDate::fromString(
            ParseTextDate(AfterFirstGreater(TextBefore(text.mid(at), m[K::IMDB_EPISODE_AIRDATE2_TAG]))),
            QStringLiteral("yyyy-MM-dd"));
        // An unreadable or missing date stores ZeroDateTime's date in the same "yyyy-MM-dd" form.
        episode.AirDate = (airDate.isValid() ? airDate : ZeroDateTime().date()).toString(QStringLiteral("yyyy-MM-dd"));
        const qsizetype plotAt = MarkerPos(text, plot1, at);
        if (plotAt >= 0)
            at = plotAt + plot1.size();
        episode.Plot = TrimText(TextBefore(text.mid(at), m[K::IMDB_EPISODE_PLOT2_TAG]));
        episodes << episode;
        // The next title is searched from after the plot marker, or from this title's inner start
        // when neither marker was found.
        return at;
    });
    return episodes;
}

#include "online/TitlePageParser.h"

#include "core/GlobalFunctions.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/MarkerWalker.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

using K = DefKey;

// The user's term for name, when there is one. Names that would be read as a settings path are
// never looked up.
QString termFor(const TermLookup &lookup, const QString &name)
{
    if (!lookup || name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return name;
    const QString term = lookup(name);
    return term.isEmpty() ? name : term;
}

int numberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The alternatives of a marker value: separated by ";". An alternative that begins with a double
// quote runs to the closing one (a doubled quote inside stands for one) and may hold a ";"; a
// quote anywhere else is part of the marker, so attribute markers such as data-testid="x" need no
// quoting.
QStringList markerAlternatives(const QString &value)
{
    QStringList alternatives;
    const QChar quote = QLatin1Char('"');
    qsizetype at = 0;
    while (at < value.size()) {
        QString current;
        if (value.at(at) == quote) {
            for (++at; at < value.size(); ++at) {
                if (value.at(at) == quote) {
                    if (at + 1 < value.size() && value.at(at + 1) == quote) {
                        current += quote;
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                current += value.at(at);
            }
            // Whatever follows the closing quote up to the next ";" belongs to no alternative.
            const qsizetype next = value.indexOf(QLatin1Char(';'), at);
            at = next < 0 ? value.size() : next + 1;
        } else {
            const qsizetype next = value.indexOf(QLatin1Char(';'), at);
            current = value.mid(at, next < 0 ? -1 : next - at);
            at = next < 0 ? value.size() : next + 1;
        }
        if (!current.isEmpty())
            alternatives << current;
    }
    return alternatives;
}

// The first alternative of a marker value that the page holds; empty when it holds none. Lets one
// definition serve two layouts of a page, the preferred one named first.
QString firstPresentAlternative(const QString &page, const QString &value)
{
    for (const QString &alternative : markerAlternatives(value)) {
        if (HasMarker(page, alternative))
            return alternative;
    }
    return QString();
}

// A person id at the start of a link's path ("nm0000001/?ref_..." or "nm0000001?ref_..."): it
// ends at the first character that is neither a letter nor a digit.
QString leadingPersonId(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isLetterOrNumber() && text.at(end).unicode() < 128)
        ++end;
    return text.left(end);
}

QString roleName(int roleId)
{
    switch (roleId) {
    case RoleDirector:
        return QStringLiteral("Director");
    case RoleProducer:
        return QStringLiteral("Producer");
    case RoleWriting:
        return QStringLiteral("Writing Credits");
    case RoleOriginalMusic:
        return QStringLiteral("Original Music");
    }
    return QString();
}

TIMDBMovieCast crewMember(const QString &personId, const QString &name, int roleId)
{
    TIMDBMovieCast member(personId, name);
    member.Role.Id = roleId;
    member.Role.Name = roleName(roleId);
    return member;
}

// A list item of a lookup list (country, language): the text after the first ">" of the item, its
// leftover "<" and ">" taken out.
QString lookupName(const QString &item)
{
    return DecodeHtmlEntities(TrimText(RemoveFirst(RemoveFirst(item, QStringLiteral("<")), QStringLiteral(">"))));
}

// Whether the next person link of a credit list still belongs to the list: it must come before one
// of the end markers that are present, or before the end of the table when none is.
bool creditListGoesOn(const QString &section, qsizetype from, const QString &link, const QStringList &ends)
{
    const qsizetype nextLink = MarkerPos(section, link, from);
    if (nextLink < 0)
        return false;
    bool anyEnd = false;
    for (const QString &end : ends) {
        const qsizetype at = MarkerPos(section, end, from);
        if (at >= 0) {
            anyEnd = true;
            if (nextLink < at)
                return true;
        }
    }
    return !anyEnd && nextLink < section.indexOf(QLatin1String("</table>"), from);
}

QList<TIMDBMovieCast> parseCreditList(const QString &page, const MarkerTable &m, const QString &startMarkers,
                                      const QString &endMarkers, int roleId)
{
    QList<TIMDBMovieCast> credits;
    const QString startMarker = firstPresentAlternative(page, startMarkers);
    if (startMarker.isEmpty())
        return credits;
    const QStringList ends = markerAlternatives(endMarkers);
    QString section = CutAt(page, startMarker);
    const qsizetype firstEnd = MarkerPos(section, ends.value(0));
    if (firstEnd >= 0)
        section = section.left(firstEnd + ends.value(0).size() + 1);
    if (!HasMarker(section, startMarker))
        return credits;

    const QString link = m[K::IMDB_PERSON_PREPOSITION_TAG];
    const QString creditBegin = m[K::IMDB_CREDIT_BEGIN_TAG];
    const QString typeStart = m[K::IMDB_PRODUCER_TYPE_START_TAG];
    WalkMarkerSpans(section, link, m[K::IMDB_CREDIT_END_TAG], [&](const MarkerSpan &s) {
        const QString entry = s.withStartMarker();
        bool keep = true;
        if (roleId == RoleProducer) {
            // The kind of credit stands in the row after the name, for later rows after its begin.
            QString source = section.mid(s.from);
            if (s.from > 0)
                source = CutAfter(source, creditBegin);
            QString kind = HasMarker(source, typeStart)
                               ? ThroughFirstCharOf(CutAfter(source, typeStart), m[K::IMDB_PRODUCER_TYPE_END_TAG])
                               : QString();
            keep = HasMarker(kind, m[K::IMDB_PRODUCER_TYPE_IDENTIFIER]);
            kind.chop(1);
            keep = keep && TrimText(StripTags(kind)).toLower() == QLatin1String("producer");
        }
        if (keep)
            credits << crewMember(leadingPersonId(RemoveFirst(entry, link)),
                                  TrimText(DecodeHtmlEntities(AfterFirstGreater(entry))), roleId);
        return creditListGoesOn(section, s.after, link, ends) ? s.after : StopWalk;
    });
    return credits;
}

// The character a member plays, from the text of its item that begins with its name link.
QString castCharacter(const QString &member, const MarkerTable &m)
{
    const QString roleStart = m[K::IMDB_CAST_MEMBER_ROLENAME_START_TAG];
    QString character = Span(member, roleStart, m[K::IMDB_CAST_MEMBER_ROLENAME_END_TAG]);
    character = RemoveFirst(character, roleStart);
    character = RemoveFirst(character, m[K::IMDB_CAST_MEMBER_ROLENAME_MIDDLE_TAG]);
    if (HasMarker(character, m[K::IMDB_CAST_MEMBER_ROLENAME_MIDDLE2_TAG]))
        character = CutAfter(character, QStringLiteral("/\">"));
    character = RemoveFirst(character, QStringLiteral("</a>"));
    // Pieces that only repeat the character ("as Caesar" beside "Caesar") are left out.
    QString kept;
    const qsizetype rest = WalkMarkerSpans(character, m[K::IMDB_CAST_MEMBER_ROLENAME_SKIP_START_TAG],
                                           m[K::IMDB_CAST_MEMBER_ROLENAME_SKIP_END_TAG], [&](const MarkerSpan &s) {
                                               kept += character.mid(s.from, s.start - s.from);
                                               return s.after;
                                           });
    character = kept + character.mid(rest);
    // Texts of neighbouring elements ("Stunt Double", "(as Bea Thorne)") stay apart as words.
    character.replace(QLatin1String("><"), QLatin1String("> <"));
    character = StripTags(DecodeHtmlEntities(character));
    character = RemoveFirst(character, m[K::IMDB_CAST_VOICEONLY_TAG]);
    return TrimText(CollapseSpaces(StripTags(character)));
}

// The cast member a span of the name markers names; rest is the text from the end of the member
// before (the picture stands ahead of the name).
TIMDBMovieCast castMember(const MarkerSpan &s, const MarkerTable &m, const TitleParseOptions &options,
                          bool withPictures)
{
    QString picture;
    const QString rest = s.text.mid(s.from);
    const QString top = m[K::IMDB_PERSON_IMAGE_TOP_TAG];
    if (withPictures && HasMarker(rest, top)) {
        const QString piece = TextBefore(CutAfter(rest, top), m[K::IMDB_PERSON_IMAGE_BOTTOM_TAG]);
        const QString imageStart = m[K::IMDB_PERSON_IMAGE_START_TAG];
        // A member without a picture has no address at all, never a piece of the markup.
        if (HasMarker(piece, imageStart))
            picture = TextBefore(CutAfter(piece, imageStart), m[K::IMDB_PERSON_IMAGE_END_TAG]);
        if (picture == m[K::IMDB_PERSON_IGNORE1_URL] || picture == m[K::IMDB_PERSON_IGNORE2_URL])
            picture.clear();
    }
    if (!picture.isEmpty())
        picture = ResizedPersonImageUrl(picture, options.pictureHeight, m);

    // The member's item ends where the next member's name begins: a member without a character
    // never takes the next one's.
    const qsizetype next = MarkerPos(s.text, s.text.mid(s.start, s.inner - s.start), s.inner);
    const QString member = s.text.mid(s.start, next < 0 ? -1 : next - s.start);

    const QString person = s.closed ? TrimText(DecodeHtmlEntities(s.inside())) : QString();
    QString name = TrimText(StripTags(CutAfter(person, QStringLiteral("/"))));
    while (name.contains(QLatin1Char('>')))
        name = AfterFirstGreater(name);

    TIMDBMovieCast cast(leadingPersonId(person), name);
    cast.MoviePerson.ImageUrl = picture;
    cast.MovieRole = castCharacter(member, m);
    return cast;
}

} // namespace

std::optional<QString> ParseMovieTitle(const QString &page, const MarkerTable &m)
{
    const QString begin = m[K::IMDB_MOVIE_TITLE_BEGIN_TAG_LOCAL];
    if (!HasMarker(page, begin))
        return std::nullopt;
    QString piece = RemoveFirst(Span(page, begin, m[K::IMDB_MOVIE_TITLE_END_TAG_LOCAL]), begin);
    piece = TextBefore(piece, QStringLiteral("("));
    return StripQuotes(TrimText(DecodeHtmlEntities(piece)));
}

bool IsTitlePage(const QString &page, const MarkerTable &m)
{
    const std::optional<QString> title = ParseMovieTitle(page, m);
    return title && !StoredText(*title, false).trimmed().isEmpty();
}

QString ParseOriginalTitle(const QString &page, const MarkerTable &m)
{
    const QString head = m[K::IMDB_MOVIE_ORIGINALTITLE_HEAD_TAG];
    if (!HasMarker(page, head))
        return QString();
    const QString piece = Span(page, head, m[K::IMDB_MOVIE_ORIGINALTITLE_BOTTOM_TAG]);
    const QString end = m[K::IMDB_MOVIE_ORIGINALTITLE_END_TAG];
    if (!HasMarker(piece, end))
        return QString();
    const QString value = Span(piece, m[K::IMDB_MOVIE_ORIGINALTITLE_BEGIN_TAG], end);
    return TrimText(DecodeHtmlEntities(StripTags(value)));
}

QString ParseReleaseYear(const QString &page, const MarkerTable &m)
{
    const QString start = m[K::IMDB_YEAR_START_TAG];
    const QString tvHead = m[K::IMDB_YEAR_TV_HEAD_TAG];
    QString text;
    if (HasMarker(page, start))
        text = TrimText(AfterFirstGreater(Span(CutAt(page, start), start, m[K::IMDB_YEAR_END_TAG])));
    else if (HasMarker(page, tvHead))
        text = ThroughFirstCharOf(CutAt(page, tvHead), m[K::IMDB_YEAR_TV_BOTTOM_TAG]);
    // The years of a series ("2015–2019", "2015–") begin with its first year.
    static const QRegularExpression range(QStringLiteral("^(\\d{4})\\s*[-\\x{2013}]"));
    if (const QRegularExpressionMatch match = range.match(text); match.hasMatch())
        text = match.captured(1);
    // A year alone, or followed by one closing character, survives.
    if (text.size() > 6)
        text = text.mid(text.size() - 7, 6);
    return DigitsOnly(text);
}

QStringList ParseGenres(const QString &page, const MarkerTable &m, const TitleParseOptions &options)
{
    QStringList genres;
    // The head may name several sections (the full list first, a shortened one after it); the
    // first the page holds is read. Without one the page has no genre list: items elsewhere on the
    // page are no genres.
    const QString head = firstPresentAlternative(page, m[K::IMDB_GENRE_HEAD_TAG]);
    if (head.isEmpty())
        return genres;
    const QString section = TextBefore(CutAfter(page, head), m[K::IMDB_GENRE_BOTTOM_TAG]);
    WalkMarkerSpans(section, m[K::IMDB_GENRE_START_TAG], m[K::IMDB_GENRE_END_TAG], [&](const MarkerSpan &s) {
        // Decoded before the name is looked up or stored, where it gets capitals; an item may sit
        // inside an element of its link.
        const QString name = TrimText(StripTags(DecodeHtmlEntities(AfterFirstGreater(s.withStartMarker()))));
        genres << termFor(options.genreTerm, name);
        return s.after;
    });
    return genres;
}

std::optional<QString> ParseRuntime(const QString &page, const MarkerTable &m)
{
    const QString start = m[K::IMDB_RUNTIME_START_TAG];
    if (!HasMarker(page, start))
        return std::nullopt;
    QString text = Span(CutAt(page, start), start, m[K::IMDB_RUNTIME_END_TAG]);
    text = RemoveEvery(text, start, Qt::CaseInsensitive);
    for (const char *lineBreak : {"\r", "\n"})
        text = RemoveEvery(text, QLatin1String(lineBreak));
    // Markup (comment nodes between the words included) goes before the words are read.
    text = StripTags(text);
    for (const char *divider : {"/", "|", "("}) {
        if (text.contains(QLatin1String(divider)))
            text = TextBefore(text, QLatin1String(divider));
    }
    if (text.contains(QLatin1Char(':')))
        text = CutAfter(text, QStringLiteral(":"));
    if (const std::optional<int> minutes = RuntimeMinutes(text))
        return QString::number(*minutes);
    for (const char *noise : {"min", " "})
        text = RemoveEvery(text, QLatin1String(noise), Qt::CaseInsensitive);
    return DigitsOnly(text);
}

std::optional<int> RuntimeMinutes(const QString &text)
{
    // "2 hours 20 minutes", "1 hour", "2h 20m", "1h 30min"; a number alone is left to the caller.
    static const QRegularExpression hours(QStringLiteral("(\\d+)\\s*h(?:ours?|rs?)?(?![a-z])"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression minutes(QStringLiteral("(\\d+)\\s*m(?:in(?:utes?|s)?)?(?![a-z])"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch hourMatch = hours.match(text);
    const QRegularExpressionMatch minuteMatch = minutes.match(text, hourMatch.hasMatch() ? hourMatch.capturedEnd() : 0);
    if (!hourMatch.hasMatch() && !minuteMatch.hasMatch())
        return std::nullopt;
    const int hourCount = hourMatch.hasMatch() ? hourMatch.captured(1).toInt() : 0;
    const int minuteCount = minuteMatch.hasMatch() ? minuteMatch.captured(1).toInt() : 0;
    return hourCount * 60 + minuteCount;
}

QStringList ParseCountries(const QString &page, const MarkerTable &m)
{
    QStringList countries;
    const QString head = m[K::IMDB_COUNTRY_HEAD_TAG];
    if (!HasMarker(page, head))
        return countries;
    const QString section = TextBefore(CutAfter(page, head), m[K::IMDB_COUNTRY_BOTTOM_TAG]);
    WalkMarkerSpans(section, m[K::IMDB_COUNTRY_START_TAG], m[K::IMDB_COUNTRY_END_TAG], [&](const MarkerSpan &s) {
        // The item runs through the first character of the end marker.
        QString item = AfterFirstGreater(section.mid(s.start, s.end + 1 - s.start));
        item.chop(1);
        item = lookupName(item);
        if (!item.isEmpty())
            countries << item;
        // The next country is looked for right after this one's start.
        return s.inner;
    });
    return countries;
}

std::optional<QString> ParseLanguage(const QString &page, const MarkerTable &m)
{
    if (!HasMarker(page, m[K::IMDB_LANGUAGE_START_TAG]))
        return std::nullopt;
    return ParseLanguages(page, m).value(0);
}

QStringList ParseLanguages(const QString &page, const MarkerTable &m)
{
    QStringList languages;
    WalkMarkerSpans(page, m[K::IMDB_LANGUAGE_START_TAG], m[K::IMDB_LANGUAGE_END_TAG], [&](const MarkerSpan &s) {
        // The item runs through the first character of the end marker, from its first ">" on.
        QString text = page.mid(s.start, s.end + 1 - s.start);
        const qsizetype gt = text.indexOf(QLatin1Char('>'));
        if (gt >= 0)
            text = text.mid(gt);
        const QString name = lookupName(text);
        if (!name.isEmpty() && !languages.contains(name, Qt::CaseInsensitive))
            languages << name;
        return s.after;
    });
    return languages;
}

QString ReplaceAddressSegment(const QString &address, const QString &marker, const QString &replacement)
{
    const qsizetype at = MarkerPos(address, marker);
    if (at < 0)
        return address;
    const qsizetype underscore = address.indexOf(QLatin1Char('_'), at + marker.size());
    // Without a following "_" the segment has no end, and the address is left alone.
    if (underscore < 0)
        return address;
    QString result = address;
    result.remove(at, underscore - at);
    result.insert(at, replacement);
    return result;
}

QString ParseCoverAddress(const QString &page, const MarkerTable &m)
{
    const QString start = m[K::IMDB_COVER_START_TAG];
    const QString srcStart = m[K::IMDB_COVER_SRC_START_TAG];
    // Without the poster section any other picture of the page would be taken for the cover.
    if (!HasMarker(page, start))
        return QString();
    const QString section = CutAt(page, start);
    if (!HasMarker(section, srcStart))
        return QString();
    QString address = TextBefore(CutAfter(section, srcStart), m[K::IMDB_COVER_SRC_END_TAG]);
    if (address.isEmpty() || address == m[K::IMDB_COVER_IGNORE])
        return QString();
    address = ReplaceAddressSegment(address, m[K::IMDB_COVER_IMAGE_MIDDLE], QString());
    address = ReplaceAddressSegment(address, m[K::IMDB_COVER_IMAGE_X], m[K::IMDB_COVER_IMAGE_X_NEW]);
    return ReplaceAddressSegment(address, m[K::IMDB_COVER_IMAGE_Y], m[K::IMDB_COVER_IMAGE_Y_NEW]);
}

std::optional<QString> ParseTagline(const QString &page, const MarkerTable &m)
{
    const QString start = m[K::IMDB_TAGLINE_START_TAG];
    if (!HasMarker(page, start))
        return std::nullopt;
    QString text = TextBefore(RemoveFirst(CutAt(page, start), start), m[K::IMDB_TAGLINE_END_TAG]);
    text = FirstLine(text);
    text = RemoveFirst(text, m[K::IMDB_TAGLINE_MID_TAG]);
    return DecodeHtmlEntities(TrimText(StripTags(text)));
}

std::optional<QString> ParseCertification(const QString &page, const MarkerTable &m, const TitleParseOptions &options)
{
    const QString start = m[K::IMDB_MPAA_START_TAG];
    if (!HasMarker(page, start))
        return std::nullopt;
    QString text = CutAfter(CutAt(page, start), m[K::IMDB_MPAA_MIDDLE_TAG]);
    text = DecodeHtmlEntities(TrimText(TextBefore(text, m[K::IMDB_MPAA_END_TAG])));
    return termFor(options.certificationTerm, text);
}

std::optional<QString> ParsePlotOutline(const QString &page, const MarkerTable &m)
{
    const QString start = m[K::IMDB_PLOTOUTLINE_START_TAG];
    if (!HasMarker(page, start))
        return std::nullopt;
    QString text = CutAfter(page, start);
    for (const DefKey end : {K::IMDB_PLOTOUTLINE_END_TAG, K::IMDB_PLOTOUTLINE_END_TAG_2}) {
        if (HasMarker(text, m[end]))
            text = TextBefore(text, m[end]);
    }
    // The text after the last of each middle marker remains.
    for (const DefKey middle : {K::IMDB_PLOTOUTLINE_MIDDLE_TAG, K::IMDB_PLOTOUTLINE_MIDDLE_TAG_2}) {
        const QString marker = m[middle];
        while (HasMarker(text, marker))
            text = CutAfter(text, marker);
    }
    text = DecodeHtmlEntities(StripTags(TrimText(text)));
    if (text.endsWith(QLatin1Char('|')))
        text.chop(1);
    return TrimText(text);
}

QString ParseRating(const QString &page, const MarkerTable &m)
{
    const QString none = QStringLiteral("0");
    const QString head = m[K::IMDB_RATING_HEAD_TAG];
    if (!HasMarker(page, head))
        return none;
    QString text = CutAfter(Span(page, head, m[K::IMDB_RATING_BOTTOM_TAG]), m[K::IMDB_RATING_BEGIN_TAG]);
    text = TrimText(StripTags(TextBefore(text, m[K::IMDB_RATING_END_TAG])));
    QString probe = text;
    const qsizetype dot = probe.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        probe.replace(dot, 1, QLocale().decimalPoint());
    bool ok = false;
    QLocale().toDouble(probe, &ok);
    return ok && !text.isEmpty() ? text : none;
}

std::optional<QString> ParseTrailer(const QString &page, const MarkerTable &m)
{
    const QString head = m[K::IMDB_TRAILER_HEAD_TAG];
    if (!HasMarker(page, head))
        return std::nullopt;
    QString text = ThroughEndOf(CutAfter(page, head), m[K::IMDB_TRAILER_BOTTOM_TAG], 1);
    text = CutAfter(text, m[K::IMDB_TRAILER_BEGIN_TAG]);
    const QString end = m[K::IMDB_TRAILER_END_TAG];
    // The first (position of the end marker, counted from 1, minus its length) characters.
    const qsizetype count = MarkerPos(text, end) + 1 - end.size();
    text = (MarkerPos(text, end) >= 0 && count > 0) ? text.left(count) : QString();
    text = TrimText(StripTags(text));
    if (!text.isEmpty() && HasMarker(text, m[K::IMDB_TRAILER_CHECK_TAG]))
        return (m[K::IMDB_TRAILER_PRE_URL] + text).toLower();
    return QString();
}

QString ParseTheatreDate(const QString &page, const MarkerTable &m)
{
    const QString start = m[K::IMDB_THEATREDATE_START_TAG];
    QString date;
    if (HasMarker(page, start)) {
        QString text = TextBefore(RemoveFirst(CutAt(page, start), start), m[K::IMDB_THEATREDATE_END_TAG]);
        text = FirstLine(text);
        text = RemoveFirst(text, m[K::IMDB_THEATREDATE_MID_TAG]);
        text = DecodeHtmlEntities(TrimText(StripTags(text)));
        if (text.contains(QLatin1Char('(')))
            text = TrimText(TextBefore(text, QStringLiteral("(")));
        date = ParseTextDate(text);
    }
    return date.isEmpty() ? ZeroDateTime().date().toString(QStringLiteral("yyyy-MM-dd")) : date;
}

QString ResizedPersonImageUrl(const QString &address, int heightY, const MarkerTable &m)
{
    const int height = heightY;
    const int width = static_cast<int>(height * 0.75);
    const QString center = m[K::IMDB_PERSON_IMAGE_CENTER];
    const QString y2 = m[K::IMDB_PERSON_IMAGE_Y2];
    const qsizetype y2At = MarkerPos(address, y2);
    if (y2At >= 1) {
        const QString tail = address.mid(y2At);
        int h0 = numberOr(TextBefore(CutAfter(tail, y2), center), 35);
        // A height of 0 would divide by zero below.
        if (h0 <= 1)
            h0 = 35;
        const int w0 = static_cast<int>(h0 * 0.75);
        const int x0 = numberOr(TextBefore(CutAfter(tail, center), QStringLiteral(",")), 17);
        const int x = static_cast<int>(static_cast<double>(x0) / w0 * width);
        return address.left(y2At) + y2 + QString::number(height) + QLatin1Char('_') + center + QString::number(x) +
               QStringLiteral(",0,") + QString::number(width) + QLatin1Char(',') + QString::number(height) +
               QStringLiteral("_.jpg");
    }
    const QString x2 = m[K::IMDB_PERSON_IMAGE_X2];
    const qsizetype x2At = MarkerPos(address, x2);
    if (x2At >= 1) {
        // The crop is left, top, width, height: scaled to the asked width, the picture is cut
        // from its top left corner.
        return address.left(x2At) + x2 + QString::number(width) + QLatin1Char('_') + center + QStringLiteral("0,0,") +
               QString::number(width) + QLatin1Char(',') + QString::number(height) + QStringLiteral("_.jpg");
    }
    return address;
}

QList<TIMDBMovieCast> ParseCast(const QString &page, const MarkerTable &m, const TitleParseOptions &options,
                                int maxCount, bool withPictures)
{
    QList<TIMDBMovieCast> cast;
    const QString header = m[K::IMDB_CAST_HEADER_START_TAG];
    if (!HasMarker(page, header) || maxCount <= 0)
        return cast;
    const QString rest = CutAt(page, header);
    const QString realStart = m[K::IMDB_CAST_MEMBER_REALNAME_START_TAG];
    const QString exitMarker = m[K::IMDB_CAST_EXIT_TAG];
    // A member whose name has no end is still read, and ends the list: there is no way on from it.
    const MarkerWalkRange range{.maxSpans = maxCount, .visitUnclosed = true};
    WalkMarkerSpans(
        rest, realStart, m[K::IMDB_CAST_MEMBER_REALNAME_END_TAG],
        [&](const MarkerSpan &s) {
            cast << castMember(s, m, options, withPictures);
            // The list also ends at its exit marker; an absent one ends it after this member.
            const qsizetype exitAt = MarkerPos(rest, exitMarker, s.end);
            return exitAt < MarkerPos(rest, realStart, s.end) ? StopWalk : s.after;
        },
        range);
    return cast;
}

QList<TIMDBMovieCast> ParseCredits(const QString &page, const MarkerTable &m, TIMDBRoleId role)
{
    switch (role) {
    case RoleDirector:
        return parseCreditList(page, m, m[K::IMDB_DIRECTOR_START_TAG], m[K::IMDB_DIRECTOR_END_TAG], role);
    case RoleWriting:
        return parseCreditList(page, m, m[K::IMDB_WRITING_START_TAG], m[K::IMDB_WRITING_END_TAG], role);
    case RoleProducer:
        return parseCreditList(page, m, m[K::IMDB_PRODUCER_START_TAG], m[K::IMDB_PRODUCER_END_TAG], role);
    case RoleOriginalMusic:
        break;
    }
    return {};
}

QList<TIMDBMovieCast> ParseComposers(const QString &page, const MarkerTable &m)
{
    QList<TIMDBMovieCast> composers;
    const QString begin = m[K::IMDB_MUSIC_BEGIN_TAG];
    if (!HasMarker(page, begin))
        return composers;
    QString text = CutAt(page, begin);
    const qsizetype endAt = MarkerPos(text, m[K::IMDB_MUSIC_END_TAG]);
    if (endAt >= 0)
        text = text.left(endAt + 2);
    text = RemoveEvery(RemoveEvery(text, QStringLiteral("\n")), QStringLiteral("\r"));
    for (const DefKey removal : {K::IMDB_PERSON_REMOVE1, K::IMDB_PERSON_REMOVE2}) {
        if (!m[removal].trimmed().isEmpty())
            text = RemoveEvery(text, m[removal]);
    }
    const QString link = m[K::IMDB_PERSON_PREPOSITION_TAG];
    const QString creditBegin = m[K::IMDB_CREDIT_BEGIN_TAG];
    WalkMarkerSpans(text, link, m[K::IMDB_CREDIT_END_TAG], [&](const MarkerSpan &s) {
        // Every entry is a row of the table: it ends with the row's credit begin.
        if (MarkerPos(text, creditBegin, s.from) < 0)
            return StopWalk;
        // The entry runs through the first character of the end marker.
        const QString entry = text.mid(s.start, s.end + 1 - s.start);
        const qsizetype nameAt = entry.indexOf(QLatin1String("/\">"));
        if (nameAt >= 0) {
            QString name = RemoveFirst(entry.mid(nameAt), QStringLiteral("/\">"));
            name = TrimText(RemoveFirst(DecodeHtmlEntities(name), QStringLiteral("<")));
            composers << crewMember(leadingPersonId(RemoveFirst(entry, link)), name, RoleOriginalMusic);
        }
        const qsizetype next = MarkerPos(text, creditBegin, s.start);
        return next < 0 ? StopWalk : next + creditBegin.size();
    });
    return composers;
}

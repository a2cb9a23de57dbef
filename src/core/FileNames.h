#pragma once

#include <QString>
#include <QStringList>

// What the name of a video file says beside its title: the year of a movie, the season and
// episode of a series' file. Release names carry words for the resolution, source, codec and the
// releasing group ("Title.1999.1080p.BluRay.x264-GRP"); they are no part of the title.

struct TitleAndYear
{
    QString title;
    QString year; // four digits, or empty
};

// A four-digit number that can be a film's year: from the first films to a little beyond this year.
bool IsPlausibleYear(const QString &word);
// A word of a release name that is no part of a title: a resolution, source, codec, audio format
// or release tag, in any case, with or without a "-GROUP" behind it.
bool IsReleaseWord(const QString &word);

// A year in brackets or parentheses behind a title: "Se7en (1995)", "Ocean's Eleven [2001]".
// False when there is none or nothing precedes it.
bool SplitBracketYear(const QString &name, TitleAndYear *result);
// A release name: the title is what precedes the first release word or episode tag, and its last
// word is the year when it is one and something precedes it ("Title 1999 720p",
// "Blade.Runner.2049.2017.1080p"). "2001 A Space Odyssey" keeps its number.
TitleAndYear SplitReleaseName(const QString &name);
// A file or folder name (without extension) made title and year, by the rules above; the
// separators "_", "." and "-" become blanks. The title is not capitalised.
TitleAndYear TitleAndYearOfName(const QString &name);

// A title that is a release name made "Title (1999)": one with a year in brackets, a release word
// or episode tag after its first word, or no blank but dots or underscores between its words.
// Any other title is returned as it is ("Mr. Smith Goes to Washington" keeps its dot).
QString CleanReleaseName(const QString &title);

// A staged title holds its year as "Title (1999)"; a search takes them apart again.
QString TitleWithYear(const TitleAndYear &parts);

struct EpisodeNumber
{
    int season = -1;      // -1: the name gives none
    int episode = -1;     // -1: the name gives none
    int lastEpisode = -1; // a file holding several episodes ("S01E02E03"): the last; else episode

    bool isValid() const { return episode >= 0; }
};

// "Show.S01E02", "Show s1e2", "Show.S01E02E03" (several episodes).
EpisodeNumber SeasonEpisodeTag(const QString &name);
// "Show 1x02".
EpisodeNumber CrossTag(const QString &name);
// "Show - 102": season 1, episode 2; four digits give season and episode of two digits each
// ("Show - 1024": season 10, episode 24) unless they are a year.
EpisodeNumber DashNumberTag(const QString &name);
// The first of the three rules that reads a number from the name.
EpisodeNumber EpisodeNumberOf(const QString &name);

// The files ordered by season and episode where their names give them; the others keep their
// order behind those.
QStringList OrderedByEpisode(const QStringList &files);

/*
 * Keeps the titles picked in the Movie Query window in a queue and in a UTF-8 text file, one title
 * per line of ";"-joined named fields. QueueLine and ParseQueueLine turn a title into such a line
 * and back. TDownloadQueue owns its titles and refuses a second copy of a key unless a season is
 * set. It saves, loads and edits the file through ReadLines and WriteLines, and loading records
 * the largest sequence number the file held as a floor for nextSeqNumber.
 */
#include "online/DownloadQueue.h"

#include "core/GlobalFunctions.h"
#include "database/RecordHelpers.h"

#include <QFile>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

#include <algorithm>

namespace {

// The seven fields of the original line, then those added after them: a reader that knows only the
// first seven finds each of those by its name and passes over the rest.
const QString Fields[] = {QStringLiteral("/ID-"),          QStringLiteral("/TITLE"),   QStringLiteral("/YEAR-"),
                          QStringLiteral("/MEDIAID-"),     QStringLiteral("/SEQNR-"),  QStringLiteral("/REGIONCODE-"),
                          QStringLiteral("/ALTTITLE"),     QStringLiteral("/SEASON-"), QStringLiteral("/PRIORITY-"),
                          QStringLiteral("/RELEASEDATE-"), QStringLiteral("/UPC-"),    QStringLiteral("/TMDB-")};

// Any of the twelve names counts, including those a seven-field reader does not know.
bool StartsAField(const QString &piece)
{
    return std::any_of(std::begin(Fields), std::end(Fields),
                       [&piece](const QString &field) { return piece.startsWith(field); });
}

// The fields of a line. A ";" inside a title does not start a new field: pieces that begin with
// no field name belong to the field before them.
QStringList SplitFields(const QString &line)
{
    QStringList fields;
    // Example: "/ID-tt1;/TITLE-A;B;/YEAR-2000" gives "/ID-tt1", "/TITLE-A;B" and "/YEAR-2000". The
    // first piece always opens a field, so text before any name becomes a field that
    // ParseQueueLine ignores.
    for (const QString &piece : line.split(QLatin1Char(';'))) {
        if (fields.isEmpty() || StartsAField(piece))
            fields << piece;
        else
            fields.last() += QLatin1Char(';') + piece;
    }
    return fields;
}

// A field's value: what follows its name and, for the two names written without it, the "-".
QString FieldValue(const QString &field, const QString &name)
{
    QString value = field.mid(name.size());
    // Example: "/TITLE-Alien_3" with name "/TITLE" gives "-Alien_3", then "Alien_3". For names
    // ending in "-", a value starting with "-" keeps it.
    if (!name.endsWith(QLatin1Char('-')) && value.startsWith(QLatin1Char('-')))
        value.remove(0, 1);
    return value;
}

QString Blanks(QString text)
{
    // Undoes Underscores on reading, so any "_" in a stored title or barcode comes back as a
    // blank.
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString Underscores(QString text)
{
    return text.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QStringList ReadLines(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as no lines, so load finds nothing and removeLine leaves
    // the file alone.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QStringList lines;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // The kept lines are not trimmed, so removeLine compares them as written.
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines;
}

bool WriteLines(const QString &path, const QStringList &lines)
{
    // QSaveFile replaces path only on commit, so a failed write leaves the old queue file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    for (const QString &line : lines)
        out << line << '\n';
    out.flush();
    return file.commit();
}

} // namespace

std::unique_ptr<TIMDBMovie> QueuedCopy(const TIMDBMovie &result, const QueueAssignment &assignment)
{
    // Id, titles, year and the rest come from the result; only the assigned fields below are
    // replaced.
    auto movie = std::make_unique<TIMDBMovie>(result);
    movie->SeqNumber = assignment.SeqNumber;
    movie->RegionCode = assignment.RegionCode;
    movie->MediaTypeId = assignment.MediaTypeId;
    movie->MediaType = assignment.MediaType;
    movie->SeriesSeason = assignment.SeriesSeason;
    movie->UPC = assignment.UPC;
    movie->WI_Priority = assignment.WI_Priority;
    movie->WI_ReleaseDate = assignment.WI_ReleaseDate;
    return movie;
}

int DefaultMediaTypeIndex(const QList<TMediaType> &types)
{
    const QString name = ReadSettingString(QStringLiteral("Media Type"), QStringLiteral("Default Values"));
    for (qsizetype i = 0; i < types.size(); ++i) {
        // The first exact Name match wins; an unset or unknown name falls back to index 0.
        if (types.at(i).Name == name)
            return static_cast<int>(i);
    }
    return types.isEmpty() ? -1 : 0;
}

QString QueueFilePath(bool wantedMode)
{
    return GetTempFolder() + (wantedMode ? QStringLiteral("/mq_wanted.tmp") : QStringLiteral("/mq_movie.tmp"));
}

QString QueueLine(const TIMDBMovie &movie)
{
    // Joined, not formatted: a "%1" inside a title must stay text, not take a field's value.
    const QStringList values{movie.Id,
                             Underscores(movie.Title),
                             movie.Year,
                             QString::number(movie.MediaTypeId),
                             QString::number(movie.SeqNumber),
                             QString::number(movie.RegionCode),
                             Underscores(movie.AltTitle),
                             QString::number(movie.SeriesSeason),
                             QString::number(movie.WI_Priority),
                             movie.WI_ReleaseDate,
                             Underscores(movie.UPC),
                             movie.TmdbId};
    // Each value goes with the field of the same index, so values must keep the order of Fields.
    QStringList fields;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // "/TITLE" and "/ALTTITLE" are named without their "-", which the line still carries.
        const QString &name = Fields[i];
        fields << (name.endsWith(QLatin1Char('-')) ? name : name + QLatin1Char('-')) + values.at(i);
    }
    // Example: title "Alien 3" and year "1979" give "/ID-…;/TITLE-Alien_3;/YEAR-1979;…", all
    // twelve fields written, empty values included.
    return fields.join(QLatin1Char(';'));
}

std::unique_ptr<TIMDBMovie> ParseQueueLine(const QString &line)
{
    auto movie = std::make_unique<TIMDBMovie>();
    // Fields may come in any order and unknown ones are skipped; a repeated field sets its value
    // again, so the last one wins. Absent fields keep what a new TIMDBMovie holds.
    for (const QString &field : SplitFields(line.trimmed())) {
        // No field name begins another, so each field matches exactly one branch.
        if (field.startsWith(Fields[0]))
            movie->Id = FieldValue(field, Fields[0]);
        else if (field.startsWith(Fields[1]))
            movie->Title = Blanks(FieldValue(field, Fields[1]));
        else if (field.startsWith(Fields[2]))
            movie->Year = FieldValue(field, Fields[2]);
        else if (field.startsWith(Fields[3]))
            movie->MediaTypeId = FieldValue(field, Fields[3]).toInt();
        else if (field.startsWith(Fields[4]))
            movie->SeqNumber = FieldValue(field, Fields[4]).toInt();
        else if (field.startsWith(Fields[5]))
            movie->RegionCode = FieldValue(field, Fields[5]).toInt();
        else if (field.startsWith(Fields[6]))
            movie->AltTitle = Blanks(FieldValue(field, Fields[6]));
        else if (field.startsWith(Fields[7]))
            movie->SeriesSeason = FieldValue(field, Fields[7]).toInt();
        else if (field.startsWith(Fields[8]))
            movie->WI_Priority = FieldValue(field, Fields[8]).toInt();
        else if (field.startsWith(Fields[9]))
            movie->WI_ReleaseDate = FieldValue(field, Fields[9]);
        else if (field.startsWith(Fields[10]))
            movie->UPC = Blanks(FieldValue(field, Fields[10]));
        else if (field.startsWith(Fields[11]))
            movie->TmdbId = FieldValue(field, Fields[11]);
    }
    // A line with neither movie database id nor IMDb id yields no title, so load passes over it.
    if (TitleKey(*movie).isEmpty())
        return nullptr;
    return movie;
}

bool TDownloadQueue::containsId(const QString &id) const
{
    // Compares keys, so one title queued once by IMDb id and once with a movie database id counts
    // as two.
    return std::any_of(FItems.cbegin(), FItems.cend(), [&id](const auto &item) { return TitleKey(*item) == id; });
}

bool TDownloadQueue::canQueue(const TIMDBMovie &movie) const
{
    // A season above 0 skips the duplicate check, because seasons of one series share a key.
    return movie.SeriesSeason > 0 || !containsId(TitleKey(movie));
}

QString TitleKey(const TIMDBMovie &movie)
{
    return movie.TmdbId.isEmpty() ? movie.Id : movie.TmdbId;
}

bool TDownloadQueue::add(std::unique_ptr<TIMDBMovie> movie)
{
    // A null pointer is refused like a duplicate; a refused movie is destroyed with the parameter.
    if (!movie || !canQueue(*movie))
        return false;
    FItems.push_back(std::move(movie));
    return true;
}

std::unique_ptr<TIMDBMovie> TDownloadQueue::take(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    auto movie = std::move(FItems.at(static_cast<size_t>(index)));
    // The remaining titles shift down by one and keep their order.
    FItems.erase(FItems.begin() + index);
    return movie;
}

int TDownloadQueue::nextSeqNumber(FbConnection &db) const
{
    int largest = 0;
    for (const auto &item : FItems)
        largest = qMax(largest, item->SeqNumber);
    // Example: queued numbers 4 and 7 give largest 7. If the search from 8 returns 8 and the file
    // held 6, the result is 8; had the file held 12, it would be 12.
    const int free = NextFreeSeqNumber(db, largest + 1);
    return qMax(qMax(free, largest + 1), FLargestFileSeqNumber);
}

bool TDownloadQueue::save(const QString &path) const
{
    QStringList lines;
    for (const auto &item : FItems)
        lines << QueueLine(*item);
    // An empty queue writes an empty file, which loads as nothing.
    return WriteLines(path, lines);
}

int TDownloadQueue::load(const QString &path)
{
    int read = 0;
    // Appends without canQueue and without clearing, so loading a file twice queues each line
    // twice.
    for (const QString &line : ReadLines(path)) {
        auto movie = ParseQueueLine(line);
        if (!movie)
            continue;
        // Only grows: clear does not lower it.
        FLargestFileSeqNumber = qMax(FLargestFileSeqNumber, movie->SeqNumber);
        FItems.push_back(std::move(movie));
        ++read;
    }
    return read;
}

void TDownloadQueue::removeLine(const QString &path, const QString &line)
{
    QStringList lines = ReadLines(path);
    // Only the first line equal character for character is taken out; when none matches, the file
    // is not rewritten.
    const qsizetype at = lines.indexOf(line);
    if (at < 0)
        return;
    lines.removeAt(at);
    // Rewriting also drops the file's blank lines; a failed write is not reported.
    WriteLines(path, lines);
}

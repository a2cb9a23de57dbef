#pragma once

#include "online/IMDBMovieClassUnit.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class FbConnection;
class QuaZip;

// A collection file of another catalogue program (Tellico): a ZIP holding "tellico.xml" and an
// "images/" folder, or the bare XML. Only its video collections come in: each entry becomes one
// medium with one movie, with the user's own data and the loans of the file.

// The kind of collection the file's "collection" element names by its type attribute.
inline constexpr int TellicoVideoCollection = 3;

// A field the collection defines (the default ones and those the user added).
struct TellicoField
{
    QString name;
    QString title;
    int type = 0;
};

// One entry: every field element by the name of the field, each value a row of columns (one column
// for a plain value; a table field such as the cast gives several). A plural field ("genres" with
// its "genre" elements) is kept under the singular name; a date of year, month and day as
// "yyyy-MM-dd".
struct TellicoEntry
{
    QString id;
    QHash<QString, QList<QStringList>> values;

    // The first value of the field, trimmed; empty when the entry has none.
    QString value(const QString &field) const;
    // The first column of each value, trimmed, blanks left out.
    QStringList list(const QString &field) const;
    QList<QStringList> rows(const QString &field) const { return values.value(field); }
};

struct TellicoImage
{
    QString id;
    QString format;
    int width = 0;
    int height = 0;
    // The picture when the XML holds it inline (base64); empty when it lies in the ZIP.
    QByteArray inlineData;
};

struct TellicoLoan
{
    QString uid;
    QString entryRef;
    QDate loanDate;
    QDate dueDate;
    QString note;
};

struct TellicoBorrower
{
    QString name;
    QString uid;
    QList<TellicoLoan> loans;
};

struct TellicoCatalogue
{
    QString title;
    int type = 0;
    QString syntaxVersion;
    QList<TellicoField> fields;
    QList<TellicoEntry> entries;
    QHash<QString, TellicoImage> images;
    QList<TellicoBorrower> borrowers;
};

// Why a file could not be read: the language text to show and the technical detail (the file
// name, the XML reader's message with its line and column).
struct TellicoReadFailure
{
    int text = 0;
    QString argument;
    QString detail;

    bool failed() const { return text != 0; }
    // The message for the user: the language text (with its argument).
    QString message() const;
};

// The largest tellico.xml read; a bigger one is refused before it fills the memory.
inline constexpr qint64 TellicoMaxXmlBytes = 512LL * 1024 * 1024;

// The XML text of a catalogue, read into its parts. The reader expands no entity beyond XML's own
// and reads no outside document.
TellicoCatalogue ReadTellicoXml(const QByteArray &xml, TellicoReadFailure *failure);

// An opened catalogue file; it keeps the ZIP open so that the pictures are read when stored.
class TellicoFile
{
public:
    TellicoFile();
    ~TellicoFile();
    TellicoFile(const TellicoFile &) = delete;
    TellicoFile &operator=(const TellicoFile &) = delete;

    // Reads the file: a ZIP with its tellico.xml, or the bare XML. False with the failure set; a
    // collection of another kind than videos and one without entries fail too.
    bool open(const QString &path);
    const TellicoReadFailure &failure() const { return m_failure; }
    const TellicoCatalogue &catalogue() const { return m_catalogue; }
    QString path() const { return m_path; }

    // The bytes of a picture: inline, else the file of that name in the ZIP's images folder; empty
    // when there is neither.
    QByteArray imageBytes(const QString &id);

private:
    QString m_path;
    TellicoCatalogue m_catalogue;
    TellicoReadFailure m_failure;
    std::unique_ptr<QuaZip> m_zip;
};

// What an entry brings beyond the title record: the user's own data, kept in columns and lists of
// the collection that a downloaded title does not fill.
struct TellicoOwnData
{
    QString mediaType;
    int regionCode = 0;
    int userRating = 0; // 0-10
    bool watched = false;
    QDate watchedDate;
    QString location;
    QString comments;
    QDate buyDate;
    double buyPrice = 0;
    QStringList videoFormats;
    QStringList subtitles;
    QStringList languages;
    QStringList audioTracks;
    QStringList features;
    QString coverId;
};

struct TellicoMappedEntry
{
    TIMDBMovie movie;
    TellicoOwnData own;
};

// The fields of the entry where they go. The title record, stored as a downloaded title is: title,
// origtitle, year, genre (genres), nationality (the first: the country), language (the first: the
// original language), certification (without its "(country)"), running-time (minutes), plot,
// studio (the first), keyword, cast (actor and role), director, producer, writer, composer, and
// the IMDb number of an "imdb" field; barcode, upc or ean gives the medium's barcode. The user's
// own data, written after it: medium (the media type, made when missing), region (the region
// code), rating (stars 1-5 as 2-10), seen/watched (watched) and a watched date, location, storage
// or shelf (location), comments or notes, pur_date and pur_price (bought on, price), format and
// aspect-ratio and widescreen (video formats), subtitle (subtitles), language with the
// audio-track of the same place (languages with their audio format), directors-cut (a feature),
// cover (the picture). A user field counts by its name or its title; other fields are left.
TellicoMappedEntry MapTellicoEntry(const TellicoCatalogue &catalogue, const TellicoEntry &entry);

// The entries of the catalogue that match an entry of the collection already (by IMDb number, or
// by sort title and year): their positions in the catalogue with the MOVIE_ID they match.
// Throws FbError.
QHash<int, double> TellicoEntriesInCollection(FbConnection &db, const TellicoCatalogue &catalogue);

struct TellicoImportOptions
{
    // Positions of the entries to leave out (those in the collection already, when the user says
    // so).
    QSet<int> skip;
    // The media type of an entry that names none.
    QString defaultMediaType = QStringLiteral("DVD");
    // Before each entry: its position, the number of entries and its title.
    std::function<void(int position, int count, const QString &title)> progress;
};

struct TellicoImportResult
{
    QList<double> movieIds;
    QStringList storedTitles;
    int skipped = 0;
    int loans = 0;
    // Titles stored without their cover: the picture did not decode or was missing.
    QStringList withoutCover;
    bool stopped = false;
    // The engine's message when an entry could not be written (the import ends there; the
    // entries before it stay).
    QString error;
    QString problem;
    QString failedTitle;
};

// Stores the entries of the file under the long-operation guard, each whole or not at all (with its
// cover, own data and loan); the finished entries are committed together every two seconds and at
// the end. A stop or a failure keeps the entries finished before and nothing of the one in
// progress. Nothing goes online and nothing is translated. Borrowers are found by name or made.
TellicoImportResult ImportTellicoCatalogue(FbConnection &db, TellicoFile &file, const TellicoImportOptions &options);

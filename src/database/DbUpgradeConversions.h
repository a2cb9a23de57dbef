#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class FbConnection;
class TDM1;
class UpgradeProgressView;

// The row-by-row work of the upgrade steps. Each runs on the connection it is given, inside its
// transaction; a failing row is skipped and the rest goes on, as the steps require.

// Text stored by old program versions without a declared character set: the bytes as UTF-8 when
// they are valid UTF-8, otherwise as Windows-1252, the character set those versions wrote in.
QString DecodeLegacyText(const QByteArray &bytes);

// A title of the form "Series" - Episode loses its quotes: "Lost" - Pilot gives Lost - Pilot. Other
// titles come back unchanged.
QString RepairQuotedTitle(const QString &title);

// Reports a failing statement and lets the step go on.
using FailureReport = std::function<void(const QString &engineMessage)>;

// Step 200: cover files named in MEDIA.FRONTCOVER stored into MEDIA.FRONTCOVER_BLOB; the user is
// asked once for the folder of the files when the settings do not name one.
void ImportCoverFiles(FbConnection &connection, UpgradeProgressView &view);
// Step 200: a media type of that name, unless one exists (compared in lower case).
void AddMediaTypeIfMissing(FbConnection &connection, const QString &name, const FailureReport &report);

// Steps 403 and 404: a varchar or binary column replaced by a text blob of the same name. With
// keyColumn the values are copied row by row (a failing row keeps its column empty), otherwise by
// one update.
void ConvertToTextBlob(FbConnection &connection, const QString &table, const QString &column, const QString &keyColumn,
                       const FailureReport &report);

// Step 500: the texts re-read from the copy of the database as it was before the upgrade and
// written back as text of the connection's character set. startVersion is that copy's version.
void ReencodeTexts(FbConnection &connection, FbConnection &copy, int startVersion);

// Steps 510 and 700: country names with line feeds cleaned (duplicates merged), empty countries
// and certifications removed from their movies; step 510 also mends person names cut from pages.
void CleanCountryAndPersonNames(FbConnection &connection);
void RemoveEmptyCountriesAndCertifications(FbConnection &connection);

// Step 600: every movie's FILEPATH becomes its first MOVIEFILES row.
void MoveFilePathsToMovieFiles(FbConnection &connection, const FailureReport &report);

// Step 611: the database rebuilt as a UTF8 database of the 611 schema, with every row copied from
// workCopy (a fresh copy of the file). On failure the file is put back from workCopy; false then.
bool ChangeCharacterSet(TDM1 &dm, const QString &workCopy, const FailureReport &report);

// Step 700: the covers of MEDIA copied into new MEDIA_GFX rows.
void MoveCoversToMediaGfx(FbConnection &connection);
// Step 711: a MEDIA_GFX row for every medium without one.
void AddMissingMediaGfxRows(FbConnection &connection);

// Step 807: the quoted titles of movies (title and original title) and media repaired.
void RepairQuotedTitles(FbConnection &connection);

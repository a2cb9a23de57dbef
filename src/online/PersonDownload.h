#pragma once

#include "online/IMDBConstantsUnit.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class FbConnection;

// Completing a person of the collection from the person's pages on the title site: birth year,
// picture, biography and trivia, cut with the person markers of the definitions.

// --- Reading the pages (pure) ---

// The birth year: four characters that sort (as text) between "1000" and "3000"; std::nullopt
// when the page has no year marker or the year is not one.
std::optional<QString> ParsePersonBirthYear(const QString &page, const MarkerTable &m);
// The picture address at the asked height (three quarters as wide). std::nullopt when the page has
// no picture section; an empty address when the section shows the site's "no photo" picture.
std::optional<QString> ParsePersonPictureAddress(const QString &page, const MarkerTable &m, int heightY);
// The biography, with the definitions' line breaks as CR LF and no markup; std::nullopt when the
// page has no biography section or it is empty.
std::optional<QString> ParsePersonBiography(const QString &page, const MarkerTable &m);
// The first 21 trivia items joined with an empty line; std::nullopt when there are none.
std::optional<QString> ParsePersonTrivia(const QString &page, const MarkerTable &m);

// --- Downloading ---

// Shows a step of the download (the person window's status line); unset shows nothing.
using PersonDownloadStatus = std::function<void(const QString &)>;

// Downloads the details of the person with that key (who must carry an IMDb number or the movie
// database's number) and writes those found: BIRTHYEAR, PICTURE, BIO, TRIVIA. The movie database
// is asked for a person it named and no IMDb number, and for every person when it is the source
// chosen (a person known only by IMDb number is found there first); it gives the place of birth as
// the trivia of a person without any, and the numbers it knows. True when at least one was found and written (a
// picture section counts, even when its picture is the site's "no photo" one). Everything is
// fetched before anything is written, so a stop while the pages come in (OperationEnded) leaves the
// person as it was. A person page that cannot be fetched is reported with the error box (a "503"
// or a refusal once per run). The writes go into the connection's transaction all or none (a failed
// one undoes the others and is thrown as FbError): the caller commits.
bool DownloadPersonInfo(FbConnection &db, double personKey, const PersonDownloadStatus &status = {});
// The person view's and the info pane's download: every person in order under the wait window
// (language text 56, one step per person) as a long operation, then one commit. A stop keeps the
// persons done. True when at least one person was completed.
bool DownloadPersonsInfo(FbConnection &db, const QList<double> &personKeys);

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QCollator;

// The settings store: a value name inside a section under "Virelon/Reelnest". A section may hold
// "\" for nested sections; a blank section is the root. Reads never create anything; each call
// opens the store by itself so nothing is cached between calls.
//
// Reads give the caller's default when the value is missing, and also when it cannot be what was
// asked for (a number that is no whole number or does not fit 32 bits, a date that is no day
// count): a hand-edited or damaged setting must never stop the program. Such a value is reported
// once per process on the warning channel, naming the setting and the default used.

QString ReadSettingString(const QString &name, const QString &section, const QString &defaultValue = QString());
int ReadSettingInteger(const QString &name, const QString &section, int defaultValue);
bool ReadSettingBool(const QString &name, const QString &section, bool defaultValue);
// The names of the same reads from the time when a value of another kind raised an error.
inline QString ReadSettingStringLenient(const QString &name, const QString &section,
                                        const QString &defaultValue = QString())
{
    return ReadSettingString(name, section, defaultValue);
}
inline int ReadSettingIntegerLenient(const QString &name, const QString &section, int defaultValue)
{
    return ReadSettingInteger(name, section, defaultValue);
}
inline bool ReadSettingBoolLenient(const QString &name, const QString &section, bool defaultValue)
{
    return ReadSettingBool(name, section, defaultValue);
}
// The zero date-time when the value is missing or no day count.
QDateTime ReadSettingDate(const QString &name, const QString &section);
bool WriteSettingString(const QString &name, const QString &section, const QString &value);
bool WriteSettingInteger(const QString &name, const QString &section, int value);
bool WriteSettingBool(const QString &name, const QString &section, bool value);
bool WriteSettingDate(const QString &name, const QString &section, const QDateTime &value);
bool DeleteSettingSection(const QString &section);
// Deletes one value; true when it is gone.
bool DeleteSetting(const QString &name, const QString &section);
bool SettingExists(const QString &name, const QString &section);

// Date-times as day counts from 1899-12-30, the fraction being the time of day. Day 0 is the
// zero date that stands for "no date" everywhere.
QDateTime ZeroDateTime();
bool IsZeroDate(const QDateTime &value);
double DateTimeToDayCount(const QDateTime &value);
QDateTime DayCountToDateTime(double days);

// Application folders. The three data folders end with "/".
QString GetDatabaseFolder();
QString GetReportsFolder();
QString GetTempFolder();
QString GetProgramFolder();
// Creates the temporary, database and reports folders, in that order.
void ForceDataFolders();

// Language texts of the loaded language file.
QString GetText(int n);
QString GetTextWithArg(int n, const QString &value);
// The values go into the text's "%s" markers in order.
QString GetTextWithArgs(int n, const QStringList &values);

// Shows the standard error box; always true.
bool ShowErrorBox(const QString &problem, const QString &solution, const QString &detail);
// The text of that box, T(n) being language text n; lines are separated by "\n".
QString ErrorBoxText(const QString &problem, const QString &solution, const QString &detail);

void ShowWait(const QString &message, int maxProgress = 0);
void SetWaitProgress(int position);
void HideWait();

QString FormatFileSize(qint64 bytes);
QString FormatMinutes(int minutes, bool longForm);
QString CapitalizeWords(const QString &text);
// Setting "Use AutoFormat" decides whether anything changes; the main window keeps it.
QChar AutoCapitalizeChar(const QString &text, QChar ch, int position, bool autoFormat);
bool IsCapitalizeSeparator(QChar ch);
bool IsNumber(const QString &text);
QString KeepAlphanumerics(const QString &text);
// The one natural order of texts (grid sorting and grouping, file lists): without regard to case,
// numbers by value, so "ep2" comes before "ep10".
QCollator &TextCollator();
// The first maxLength characters of text, as a column of that length counts them: a character
// outside the basic plane (a surrogate pair) counts as one and is never split.
QString FirstCharacters(const QString &text, int maxLength);
// Text safe to write to a terminal: every control character (escape, bell, carriage return, the
// C1 range...) is taken out; line breaks and tabs stay, as messages are made of lines.
QString PrintableText(const QString &text);
// Copies the bytes of a file in place of destination, which takes them only once they are all
// written; never over a Firebird database. False when nothing was copied.
bool CopyFileContents(const QString &source, const QString &destination);
bool DeleteToRecycleBin(const QString &path);

QString GetViewFontName();
int GetViewFontSize();

// Typed dates: the short date format with a four-digit year. Parsing takes that format or
// YYYY-MM-DD; blank gives an invalid date (an empty field) and true, text that is no date false.
QString DateFieldFormat();
QString FormatDateField(const QDate &date);
bool ParseDateField(const QString &text, QDate *date);

// SQL text helpers: the one quoting function for text values, and dates as 'YYYY-MM-DD'.
QString QuotedStr(const QString &text);
QString SqlDate(const QDate &date);

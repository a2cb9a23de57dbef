#pragma once

#include "views/ViewTargets.h"

#include <QChar>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class FbConnection;

// Batch editing: one field set to one value in every selected movie, medium or wish-list item.
// The window offers the fields of the list it was opened on and shows the progress; the fields,
// the check of the value, the statements and the one commit at the end are here.

// The list the records come from.
enum class BatchContent { Movies, Media, WishList };

// How a value is entered and what is written for it.
enum class BatchValueKind {
    QuotedText, // trimmed and quoted
    Integer,    // a whole number
    Number,     // a number; the user's decimal separator is accepted
    LookupKey,  // the key of a name of the lookup table
    Genre,      // a genre link row for each movie, replacing or keeping the others
    Flag,       // a check box: 1 or 0
};

struct BatchField
{
    int text; // the caption's language text
    QString column;
    BatchValueKind kind;
    QString lookupTable; // lookup and genre fields: the table whose NAME column fills the list
    QString lookupIdColumn;

    bool usesList() const { return kind == BatchValueKind::LookupKey || kind == BatchValueKind::Genre; }
};

// The fields offered for a list, in the order the dialog shows them.
const QList<BatchField> &BatchFields(BatchContent content);

// A record of the run: its key (MOVIE_ID, MEDIA_ID or AUTOINDEX) and the medium whose modification
// date the change touches (views only).
using BatchRecord = RecordKeys;

// What the user chose: the field, the value as typed or picked (for the check box "1" or "0"), and
// for genres whether the movies keep their other genres.
struct BatchEdit
{
    BatchContent content = BatchContent::Movies;
    BatchField field;
    QString value;
    bool keepExistingValues = false;
    // A list name that is not in its table yet is added (the user agreed to it).
    bool addMissingName = false;
};

// Why a value cannot be written: a number field given text that is no number would store 0 in
// every record, and a list name not in its table has no key; both are refused before anything is
// written. An empty list choice names nothing to set.
enum class BatchValueProblem { None, NotANumber, NameNotInList, NoListChoice };
BatchValueProblem CheckBatchValue(FbConnection &db, const BatchEdit &edit, QChar decimalSeparator);

// The SQL literal of a value that is no lookup name: quoted text, a whole number (an empty text is
// 0), a number with "." as its separator, or 1/0. Empty when the text is no number of its kind.
std::optional<QString> BatchValueLiteral(BatchValueKind kind, const QString &value, QChar decimalSeparator);

// The statements one run makes for a group of records, in the order they run.
QStringList BatchStatements(const BatchEdit &edit, const QString &valueLiteral, const QList<BatchRecord> &records);

enum class BatchOutcome { Done, Stopped, Failed, Refused };
struct BatchResult
{
    BatchOutcome outcome = BatchOutcome::Done;
    BatchValueProblem problem = BatchValueProblem::None;
    QString error;          // the engine's message when it failed
    QString failureProblem; // what a failure means in plain words (another user holding the rows), or empty
};

// How many records one group of statements covers; Stop is heard between two groups.
constexpr int BatchGroupSize = 2000;

// Runs the batch edit on the records in key order, a group of records per statement. After each group goOn is
// told how many records are done; false stops the run. The run commits once at its end; a stop or
// a failing statement rolls back everything it wrote (and nothing else), so every record is as it
// was before and nothing of the run waits for a later commit.
BatchResult RunBatchEdit(FbConnection &db, const BatchEdit &edit, const QList<BatchRecord> &records,
                         QChar decimalSeparator, const std::function<bool(int done)> &goOn = {},
                         int groupSize = BatchGroupSize);

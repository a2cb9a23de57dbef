#pragma once

#include "views/ViewKind.h"

#include <QList>
#include <QString>
#include <QStringList>

// The field catalogue: the fields a search or a sort offers, each a caption the user sees (a
// language text, or a fixed text) paired with its database column, the column's value type and the
// view kinds whose field lists offer it. Filter rows, user views, Advanced Find, sorting, reports
// and batch editing all read this one table.

// The value type of a column, as the letters the catalogue is written in.
enum class FieldType : char {
    Text = 'A',
    Integer = 'I',
    Decimal = 'F',
    Date = 'D',
    Relation = 'X', // matched by name through a lookup or detail table, or a yes/no flag
};

// The view kinds whose field lists offer a field; fields offered nowhere serve the other callers.
enum FieldOffer : unsigned {
    OfferedNowhere = 0,
    OfferedForMovies = 1,
    OfferedForMedia = 2,
    OfferedForPersons = 4,
};

struct CatalogueField
{
    int text;                 // the caption's language text; 0 for a fixed caption
    const char *fixedCaption; // the caption when it is no language text
    const char *column;
    FieldType type;
    unsigned offered; // FieldOffer bits

    QString caption() const;
    bool offeredFor(ViewKind kind) const;
};

const QList<CatalogueField> &FieldCatalogue();

// The column of a caption (the current language's text, or "3D" and "4K"); the last entry that
// matches wins, a caption that matches none comes back unchanged. With textColumn the first "_ID"
// becomes "_TEXT": the display column of the movie view (MEDIATYPE_ID gives MEDIATYPE_TEXT).
QString ColumnOfField(const QString &caption, bool textColumn);
// The caption of a column (trimmed first); TITLESORT is the title. A column without an entry comes
// back trimmed.
QString FieldOfColumn(const QString &column);
// The type of a column, compared in upper case. Columns without a catalogue entry of their own
// (LENGTH, the loan dates, the lookup text columns) have theirs too; every other column is text.
FieldType FieldTypeOf(const QString &column);
// The captions a kind's field lists offer, in alphabetical order.
QStringList OfferedFieldCaptions(ViewKind kind);

// "*" becomes "%" and "?" becomes "_", character by character.
QString WildcardsToSql(const QString &text);

// The operators of a filter row, in the order the lists offer them. A caption is what the user
// sees; the stored word is what user views keep ("contains", "like", "is empty", "is not empty" and
// the four signs).
enum class FilterOperator { Contains, Equal, NotEqual, Like, Greater, Less, IsEmpty, IsNotEmpty };
QStringList OperatorCaptions();
QString OperatorCaption(FilterOperator op);
QString OperatorWordOf(FilterOperator op);
// Caption to stored word and back, without regard to case; any other text comes back unchanged.
QString OperatorWord(const QString &caption);
QString OperatorCaption(const QString &word);
// The operator a caption or a stored word names; false for any other text.
bool ParseFilterOperator(const QString &captionOrWord, FilterOperator *op);

// The connective between the rows of a filter: captions (an empty one, "and", "or" in the current
// language) and stored words ("and", "or", empty).
QStringList ConditionCaptions();
QString ConditionWord(const QString &caption);
QString ConditionCaption(const QString &word);

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The kinds of records the view manager browses (ViewCurrentTable). The numbers are stored: in
// "VM\GridSettings\InitType", in user views and in the navigation tree's nodes.
enum class ViewKind : int {
    Movies = 10,
    Media = 20,
    Persons = 30,
};

inline constexpr std::array<ViewKind, 3> AllViewKinds = {ViewKind::Movies, ViewKind::Media, ViewKind::Persons};

// The kind's position in AllViewKinds: 0, 1 or 2.
constexpr int ViewKindIndex(ViewKind kind)
{
    for (int i = 0; i < int(AllViewKinds.size()); ++i) {
        if (AllViewKinds[i] == kind)
            return i;
    }
    return -1;
}

// The layouts of a kind (ViewCurrentType); the numbers are stored as well.
namespace ViewType {
constexpr int List = 1;
constexpr int Thumbnails = 2;
constexpr int Cards = 3;
} // namespace ViewType

bool IsViewType(int viewType);

// Everything that differs between the kinds. Code asks this table instead of switching on the kind.
struct ViewKindFacts
{
    ViewKind kind;
    // The kind's word in layout texts ("Table=Movies").
    QString word;
    // The table or database view the browse query reads.
    QString table;
    // The key of a record.
    QString keyColumn;
    // The columns the key statement of the on-demand mode reads, in order: MEDIA_ID first for kinds
    // with media, the record's key last.
    QStringList keyStatementColumns;
    // What a record is called by: the field typing in a grid searches and the delete question names.
    QString titleColumn;
    // The order line the kind starts with when no other is stored.
    QString orderLine;
    // The name the kind's order line and query-bar captions are stored under ("Sort\Default").
    QString dataSourceName;
    // A record stands on a medium: it has a MEDIA_ID, a cover, a loan and movie files, and deleting
    // it deletes the medium.
    bool hasMedia;
    // The optimized mode reads its records in pages; otherwise every record is read at once.
    bool pagedWhenOptimized;
    // The list layout can group the records by a column.
    bool groupable;
    // The fields a grid of the kind can show, in their first-use order.
    QStringList fields;
    // The fields the browse query calculates on every record fetch.
    QSet<QString> calculatedFields;
};

const ViewKindFacts &FactsOf(ViewKind kind);
// The kind a stored number names; none for any other number.
std::optional<ViewKind> ViewKindOfNumber(int number);

/*
 * Two proxy models for the view's grid. ViewSortFilterProxy filters rows of a BrowseQuery by a
 * find text over its text fields and sorts by each column's sort companion. GroupProxyModel turns
 * a flat source into group header rows, each followed by its records. It keeps a flat entry list
 * and a map from source row to proxy row, and rebuilds both inside a model reset whenever the
 * source resets, changes layout, gains or loses rows, or changes the group column. Collapsed
 * groups are remembered by their text, so they last across rebuilds but are forgotten when the
 * group column changes.
 */
#include "views/ViewProxyModels.h"

#include "core/GlobalFunctions.h"
#include "views/BrowseQuery.h"
#include "views/ViewFields.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// Only a QString counts as text; numbers and dates are compared as they are.
bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

} // namespace

ViewSortFilterProxy::ViewSortFilterProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Sorting happens when the user asks; re-sorting on every lazily read field would be costly.
    setDynamicSortFilter(false);
}

void ViewSortFilterProxy::setBrowseQuery(BrowseQuery *query)
{
    // Keeps the typed pointer beside the source model, so filtering and sorting read fields by
    // name through displayText and fieldValue instead of through data().
    m_query = query;
    setSourceModel(query);
}

void ViewSortFilterProxy::setFindText(const QString &text)
{
    // An unchanged text needs no new filtering pass over every row.
    if (text == m_findText)
        return;
    m_findText = text;
    invalidateFilter();
}

void ViewSortFilterProxy::setFindFields(const QStringList &fields)
{
    m_findFields = fields;
    // With no find text every row passes, so a new field list changes nothing and needs no pass.
    if (!m_findText.isEmpty())
        invalidateFilter();
}

bool ViewSortFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // A text of only spaces accepts every row. The text is trimmed, so " ab " matches "cabd".
    if (m_findText.trimmed().isEmpty() || !m_query)
        return true;
    const QString text = m_findText.trimmed();
    for (const QString &field : m_findFields) {
        // Only fields drawn as text are searched; images, alerts and ratings are skipped. A row
        // matches when any field contains the text, without regard to case. With an empty field
        // list no row matches.
        if (FieldDrawingOf(field) != FieldDrawing::Text)
            continue;
        if (m_query->displayText(sourceRow, field).contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool ViewSortFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (!m_query)
        return QSortFilterProxyModel::lessThan(left, right);
    // Sorts by the hidden sortable field, e.g. TITLE by TITLESORT, read from the query rather than
    // from the shown text. value() gives an empty name for a column outside the field list.
    const QString field = SortCompanion(m_query->fieldNames().value(left.column()));
    const QVariant a = m_query->fieldValue(left.row(), field);
    const QVariant b = m_query->fieldValue(right.row(), field);
    // Null values and empty strings sort before everything else. Two empty values are equal,
    // because both comparisons return false.
    const bool aEmpty = a.isNull() || (isText(a) && a.toString().isEmpty());
    const bool bEmpty = b.isNull() || (isText(b) && b.toString().isEmpty());
    if (aEmpty || bEmpty)
        return aEmpty && !bEmpty; // empty values first
    // If either side is text, both compare as text through the collator. Otherwise
    // QVariant::compare decides, and an unordered pair counts as not less.
    if (isText(a) || isText(b))
        return TextCollator().compare(a.toString(), b.toString()) < 0;
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

GroupProxyModel::GroupProxyModel(QObject *parent)
    : QAbstractProxyModel(parent)
{}

void GroupProxyModel::setSourceModel(QAbstractItemModel *source)
{
    // The reset makes attached views drop their indexes while the connections and the mapping are
    // replaced.
    beginResetModel();
    // Removes only the connections made here; other connections to the old source stay.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Any structural change redoes the whole mapping, since inserted or removed rows shift
        // source row numbers and may move records between groups.
        auto reset = [this] { rebuild(); };
        m_connections << connect(source, &QAbstractItemModel::modelReset, this, reset)
                      << connect(source, &QAbstractItemModel::layoutChanged, this, reset)
                      << connect(source, &QAbstractItemModel::rowsInserted, this, reset)
                      << connect(source, &QAbstractItemModel::rowsRemoved, this, reset)
                      << connect(source, &QAbstractItemModel::dataChanged, this, &GroupProxyModel::sourceDataChanged);
    }
    // Calls mapping rather than rebuild because the reset is already open.
    mapping();
    endResetModel();
}

void GroupProxyModel::setGroupColumn(int column)
{
    if (column == m_groupColumn)
        return;
    m_groupColumn = column;
    m_collapsed.clear();
    rebuild();
}

void GroupProxyModel::rebuild()
{
    beginResetModel();
    mapping();
    endResetModel();
}

void GroupProxyModel::mapping()
{
    m_entries.clear();
    m_groupTexts.clear();
    m_groupRows.clear();
    QAbstractItemModel *source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    // Every source row starts as not shown (-1); rows of collapsed groups keep -1.
    m_proxyRowOfSource.fill(-1, rows);
    if (!source)
        return;
    // Without a valid group column the proxy is one to one: entry r is source row r, with no
    // header rows.
    if (m_groupColumn < 0 || m_groupColumn >= source->columnCount()) {
        m_entries.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            m_proxyRowOfSource[r] = r;
            m_entries.append({-1, r});
        }
        return;
    }
    // Groups are numbered in the order their texts first appear. For example, texts B, A, B give
    // group 0 "B" with rows 0 and 2 and group 1 "A" with row 1.
    QHash<QString, int> groupOfText;
    for (int r = 0; r < rows; ++r) {
        const QString text = source->index(r, m_groupColumn).data(Qt::DisplayRole).toString();
        auto found = groupOfText.constFind(text);
        if (found == groupOfText.constEnd()) {
            found = groupOfText.insert(text, int(m_groupTexts.size()));
            m_groupTexts << text;
            m_groupRows.append(QList<int>());
        }
        m_groupRows[found.value()].append(r);
    }
    // Sorts the group numbers rather than the groups, so m_groupTexts and m_groupRows keep their
    // indices. Empty text comes first, then collator order; in the example the order is 1, 0,
    // giving header A, row 1, header B, rows 0 and 2.
    QVector<int> order(m_groupTexts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        const QString &x = m_groupTexts.at(a);
        const QString &y = m_groupTexts.at(b);
        if (x.isEmpty() || y.isEmpty())
            return x.isEmpty() && !y.isEmpty();
        return TextCollator().compare(x, y) < 0;
    });
    for (const int group : std::as_const(order)) {
        // A header entry has source row -1 and is added even for a collapsed group, whose records
        // are then left out.
        m_entries.append({group, -1});
        if (m_collapsed.contains(m_groupTexts.at(group)))
            continue;
        for (const int r : std::as_const(m_groupRows.at(group))) {
            // The size before the append is the new entry's proxy row.
            m_proxyRowOfSource[r] = int(m_entries.size());
            m_entries.append({group, r});
        }
    }
}

void GroupProxyModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                        const QList<int> &roles)
{
    if (m_entries.isEmpty() || !topLeft.isValid())
        return;
    // A change in the group column may move a record to another group, so the whole mapping is
    // redone.
    if (m_groupColumn >= topLeft.column() && m_groupColumn <= bottomRight.column()) {
        rebuild(); // a record may have moved to another group
        return;
    }
    // Changed source rows may lie in any group, so the changed columns are reported over every
    // proxy row, headers included.
    emit dataChanged(index(0, topLeft.column()), index(int(m_entries.size()) - 1, bottomRight.column()), roles);
}

bool GroupProxyModel::isGroupHeader(int row) const
{
    // A header is an entry without a source row; rows out of range are not headers.
    return row >= 0 && row < m_entries.size() && m_entries.at(row).sourceRow < 0;
}

QList<int> GroupProxyModel::sourceRowsOfGroup(int headerRow) const
{
    if (!isGroupHeader(headerRow))
        return {};
    // The group's source rows in source order, including those hidden while it is collapsed.
    return m_groupRows.value(m_entries.at(headerRow).group);
}

void GroupProxyModel::toggleCollapsed(int headerRow)
{
    if (!isGroupHeader(headerRow))
        return;
    // Keyed by the group's text, since a rebuild may renumber the groups.
    const QString text = m_groupTexts.at(m_entries.at(headerRow).group);
    if (m_collapsed.contains(text))
        m_collapsed.remove(text);
    else
        m_collapsed.insert(text);
    rebuild();
}

QModelIndex GroupProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= m_entries.size())
        return QModelIndex();
    const int sourceRow = m_entries.at(proxyIndex.row()).sourceRow;
    // A header row has no source index.
    return sourceRow < 0 ? QModelIndex() : sourceModel()->index(sourceRow, proxyIndex.column());
}

QModelIndex GroupProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= m_proxyRowOfSource.size())
        return QModelIndex();
    const int row = m_proxyRowOfSource.at(sourceIndex.row());
    // Rows of a collapsed group have no proxy row and map to an invalid index.
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QModelIndex GroupProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    // The model is a flat list: only top-level indexes within the entries and source columns
    // exist.
    if (parent.isValid() || row < 0 || row >= m_entries.size() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GroupProxyModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int GroupProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int GroupProxyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QVariant GroupProxyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const Entry &entry = m_entries.at(index.row());
    if (entry.sourceRow >= 0) {
        // Record rows answer the header role with false and pass every other role to the source.
        if (role == GroupHeaderRole)
            return false;
        return sourceModel()->index(entry.sourceRow, index.column()).data(role);
    }
    switch (role) {
    case GroupHeaderRole:
        return true;
    case GroupCollapsedRole:
        return m_collapsed.contains(m_groupTexts.at(entry.group));
    case Qt::DisplayRole:
        // The header's text is the column caption, the group text and its record count, e.g.
        // "Studio: X (3)". The count includes rows hidden while collapsed.
        return sourceModel()->headerData(m_groupColumn, Qt::Horizontal).toString() + QStringLiteral(": ") +
               m_groupTexts.at(entry.group) + QStringLiteral(" (%1)").arg(m_groupRows.at(entry.group).size());
    default:
        return QVariant();
    }
}

QVariant GroupProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Columns pass through unchanged; rows have no header.
    if (orientation != Qt::Horizontal || !sourceModel())
        return QVariant();
    return sourceModel()->headerData(section, orientation, role);
}

Qt::ItemFlags GroupProxyModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Header rows are enabled but neither selectable nor editable.
    if (isGroupHeader(index.row()))
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return sourceModel()->flags(mapToSource(index));
}

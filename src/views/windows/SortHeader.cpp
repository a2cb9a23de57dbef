#include "views/windows/SortHeader.h"

#include <QStyleOptionHeader>

TSortHeader::TSortHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // The marks are ours: the header's own indicator knows one column only.
    setSortIndicatorShown(false);
}

void TSortHeader::setSortMarks(const QSet<int> &sections, Qt::SortOrder order)
{
    if (sections == m_marked && order == m_order)
        return;
    m_marked = sections;
    m_order = order;
    viewport()->update();
}

void TSortHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (!m_marked.contains(logicalIndex))
        return;
    // The styles draw SortDown for an ascending column, as the header's own indicator does.
    option->sortIndicator = m_order == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
}

#pragma once

#include <QHeaderView>
#include <QSet>

// The column header of the list layouts. Besides the column a list is sorted by, the text columns
// that sort by it (TITLE for TITLESORT, the date texts for their dates) show its mark, and their
// cells can be drawn with the sort background.
class TSortHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TSortHeader(QWidget *parent = nullptr);

    // The columns (logical indexes) that show the sort mark; none clears every mark.
    void setSortMarks(const QSet<int> &sections, Qt::SortOrder order);
    void clearSortMarks() { setSortMarks({}, Qt::AscendingOrder); }
    bool isSortMarked(int section) const { return m_marked.contains(section); }
    Qt::SortOrder sortMarkOrder() const { return m_order; }
    // Whether the cells of the marked columns use the sort background.
    void setSortHighlight(bool on) { m_highlight = on; }
    bool isSortHighlighted(int section) const { return m_highlight && isSortMarked(section); }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;

private:
    QSet<int> m_marked;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    bool m_highlight = false;
};

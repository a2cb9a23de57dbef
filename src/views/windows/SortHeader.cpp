#include "views/windows/SortHeader.h"

#include "views/BrowseQuery.h"
#include "views/ViewFields.h"
#include "views/windows/ViewIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionHeader>

namespace {

// The header of an icon column shows the icon its cells show; its caption is the tooltip.
QIcon alertHeaderIcon(const QString &field)
{
    static QHash<QString, QIcon> icons;
    const auto cached = icons.constFind(field);
    if (cached != icons.cend())
        return *cached;
    QPixmap pixmap(24, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    ViewIcons::drawAlert(&painter, pixmap.rect(), field);
    painter.end();
    return *icons.insert(field, QIcon(pixmap));
}

} // namespace

TSortHeader::TSortHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // The marks are ours: the header's own indicator knows one column only.
    setSortIndicatorShown(false);
    // A caption cut short ends in an ellipsis, so that it reads as cut.
    setTextElideMode(Qt::ElideRight);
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
    const QString field =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal, BrowseQuery::FieldNameRole).toString() : QString();
    if (FieldDrawingOf(field) == FieldDrawing::Alert) {
        option->text.clear();
        option->icon = alertHeaderIcon(field);
        option->iconAlignment = Qt::AlignCenter;
    }
    if (!m_marked.contains(logicalIndex))
        return;
    // The styles draw SortDown for an ascending column, as the header's own indicator does.
    option->sortIndicator = m_order == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
}

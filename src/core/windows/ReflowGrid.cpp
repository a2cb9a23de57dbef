/*
 * Lays out caption and field pairs in a QGridLayout and re-places every widget whenever the column
 * count changes. measured turns each ordinary row into a caption width and a field width; on
 * resize ReflowColumns uses these to choose how many columns fit, and ReflowWidth uses them for
 * the one-column minimum width. arrange then fills the grid row by row, puts full-width rows on
 * lines of their own, and sets stretch and gap widths afresh.
 */
#include "core/windows/ReflowGrid.h"

#include "core/Reflow.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace {

// Every column takes three grid columns: a gap before it, its captions and its fields.
constexpr int kGridColumnsPerColumn = 3;
// The gap between a caption and its field, which is also the grid's horizontal spacing between any
// two grid columns.
constexpr int kCaptionGap = 8;
constexpr int kColumnGap = 16;

} // namespace

// A maxColumns below 1 is raised to 1, so at least one column is always allowed.
ReflowGrid::ReflowGrid(int maxColumns, QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
    , m_maxColumns(qMax(maxColumns, 1))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kCaptionGap);
}

void ReflowGrid::addRow(QWidget *caption, QWidget *field, Qt::Alignment alignment, int stretch)
{
    m_rows.append({caption, field, alignment, stretch, false});
    // Before the first resize m_columns is 0, so rows are placed in a single column until the
    // width is known.
    arrange(m_columns == 0 ? 1 : m_columns);
}

void ReflowGrid::addFullRow(QWidget *caption, QWidget *field)
{
    m_rows.append({caption, field, {}, 1, true});
    arrange(m_columns == 0 ? 1 : m_columns);
}

void ReflowGrid::addWidget(QWidget *field, int stretch)
{
    addRow(nullptr, field, {}, stretch);
}

void ReflowGrid::setMinimumFieldWidth(int width)
{
    m_minimumFieldWidth = width;
    updateGeometry();
}

QList<ReflowItem> ReflowGrid::measured() const
{
    QList<ReflowItem> items;
    for (const Row &row : m_rows) {
        if (row.fullWidth)
            continue;
        // A fully hidden row still yields an empty item, so the list keeps one entry for each
        // ordinary row.
        if (row.field->isHidden() && (!row.caption || row.caption->isHidden())) {
            items.append(ReflowItem{});
            continue;
        }
        const int minimum = qMax(row.field->minimumSizeHint().width(), row.field->minimumWidth());
        // An aligned field keeps at least its preferred width because it will not stretch; a
        // stretching field with a caption keeps at least m_minimumFieldWidth. For example, with a
        // minimum of 60 and a size hint of 120, an aligned field gives 120, while a stretching one
        // with a minimum field width of 150 gives 150.
        const int field = row.alignment & Qt::AlignHorizontal_Mask
                              ? qMax(minimum, row.field->sizeHint().width())
                              : qMax(minimum, row.caption ? m_minimumFieldWidth : 0);
        items.append({row.caption ? row.caption->sizeHint().width() : 0, field});
    }
    return items;
}

QSize ReflowGrid::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    int width = ReflowWidth(measured(), 1, kCaptionGap, 0);
    for (const Row &row : m_rows) {
        if (row.fullWidth)
            width = qMax(width, row.caption->sizeHint().width() + kCaptionGap + row.field->minimumSizeHint().width());
    }
    // Hidden, as on a tab behind another, the grid has not been laid out for its width yet: the
    // height of its last arrangement would hold the window taller than any shown page needs.
    return {width + margins.left() + margins.right(), isVisible() ? m_grid->minimumSize().height() : 0};
}

void ReflowGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateGeometry();
}

void ReflowGrid::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateGeometry();
}

void ReflowGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Between two columns stand the gap column and the grid's spacing on either side of it.
    const int columns =
        ReflowColumns(measured(), event->size().width() - contentsMargins().left() - contentsMargins().right(),
                      kCaptionGap, kColumnGap + 2 * kCaptionGap, m_maxColumns);
    if (columns != m_columns)
        arrange(columns);
}

void ReflowGrid::arrange(int columns)
{
    for (const Row &row : std::as_const(m_rows)) {
        if (row.caption)
            m_grid->removeWidget(row.caption);
        m_grid->removeWidget(row.field);
    }
    // Stretches and minimum widths from the previous arrangement are reset, because a narrower
    // arrangement uses fewer grid columns and stale gap widths would otherwise stay.
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        m_grid->setColumnStretch(c, 0);
        m_grid->setColumnMinimumWidth(c, 0);
    }
    int line = 0;
    int column = 0;
    for (const Row &row : std::as_const(m_rows)) {
        if (row.fullWidth) {
            m_grid->addWidget(row.caption, line, 1, Qt::AlignLeft | Qt::AlignVCenter);
            // The field spans from grid column 2 to the last field column: with 2 columns it takes
            // 2*3-2 = 4 grid columns, 2 through 5.
            m_grid->addWidget(row.field, line, 2, 1, columns * kGridColumnsPerColumn - 2);
            ++line;
            continue;
        }
        const int base = column * kGridColumnsPerColumn;
        if (base > 0)
            m_grid->setColumnMinimumWidth(base, kColumnGap);
        if (row.caption) {
            m_grid->addWidget(row.caption, line, base + 1, Qt::AlignLeft | Qt::AlignVCenter);
            m_grid->addWidget(row.field, line, base + 2, row.alignment);
        } else {
            m_grid->addWidget(row.field, line, base + 1, 1, 2, row.alignment);
        }
        const int fieldColumn = base + 2;
        // Each grid column's stretch is the largest stretch among its rows; aligned fields add
        // none.
        const int stretch = row.alignment & Qt::AlignHorizontal_Mask ? 0 : row.stretch;
        m_grid->setColumnStretch(fieldColumn, qMax(m_grid->columnStretch(fieldColumn), stretch));
        if (++column == columns) {
            column = 0;
            ++line;
        }
    }
    m_columns = columns;
    // Laid out at once, so that a picture taken right after a resize shows the new arrangement.
    m_grid->activate();
    updateGeometry();
}

#pragma once

#include <QWidget>

class QGridLayout;
struct ReflowItem;

// A form whose caption and field pairs fill as many columns as its width holds (up to a maximum),
// row by row, so a narrow window shows one column instead of a horizontal scroll bar and a wide
// one puts its fields side by side. Its minimum width is that of one column.
class ReflowGrid : public QWidget
{
public:
    explicit ReflowGrid(int maxColumns, QWidget *parent = nullptr);

    // A caption and its field. The field stretches with its column unless alignment holds it
    // (Qt::AlignLeft keeps its own width, and a column of such fields does not widen); stretch
    // weighs its column against the others.
    void addRow(QWidget *caption, QWidget *field, Qt::Alignment alignment = {}, int stretch = 1);
    // A field without a caption, across the caption column of its column.
    void addWidget(QWidget *field, int stretch = 1);
    // A caption and a field on a line of their own, the field across every column. Such lines come
    // before the others.
    void addFullRow(QWidget *caption, QWidget *field);
    // The narrowest a stretching field may become.
    void setMinimumFieldWidth(int width);
    int columnCount() const { return m_columns; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Row
    {
        QWidget *caption = nullptr;
        QWidget *field = nullptr;
        Qt::Alignment alignment;
        int stretch = 1;
        bool fullWidth = false;
    };
    QList<ReflowItem> measured() const;
    void arrange(int columns);

    QGridLayout *m_grid;
    QList<Row> m_rows;
    int m_maxColumns;
    int m_minimumFieldWidth = 0;
    int m_columns = 0;
};

#pragma once

#include "views/CalculatedFields.h"
#include "views/windows/ViewDelegates.h"

#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class GroupProxyModel;
class QAbstractItemView;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTableView;
class QToolButton;
class RecordListModel;
class TCheckBoxHeader;

// The sort and the find panel of a record list: a click on a column's header sorts by it (by its
// sortable companion where it has one), a second click the other way; the find text keeps the
// records whose shown fields hold it. Cells of the sorted column and the records the list marks
// (overdue loans) get a background of their own.
class RecordSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit RecordSortProxy(RecordListModel *model, QObject *parent = nullptr);

    // The field that stands in for a shown field when sorting (TITLE -> TITLESORT).
    void setSortCompanions(const QHash<QString, QString> &companions) { m_companions = companions; }
    // Sorts by the column, descending when it is sorted ascending already; -1 unsorts.
    void toggleSort(int column);
    int sortedColumn() const { return m_sortedColumn; }
    void setFindText(const QString &text);
    // The records drawn in the marked style.
    void setMarked(std::function<bool(int sourceRow)> marked) { m_marked = std::move(marked); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    RecordListModel *m_model;
    QHash<QString, QString> m_companions;
    int m_sortedColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QString m_findText;
    std::function<bool(int)> m_marked;
};

// The list layout's cells: the view manager's drawing, plus the marks of the wish list (released,
// on order) and the media-type icon.
class TRecordCellDelegate : public TListCellDelegate
{
    Q_OBJECT
public:
    explicit TRecordCellDelegate(QTableView *view);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The thumbnail and card layouts: the cover and the fields, one a line; cards put the caption
// before each value and stretch to the view's width.
class TRecordCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TRecordCardDelegate(QListView *view, RecordListModel *model, bool cards);
    void setFields(const QStringList &fields) { m_fields = fields; }
    void setCoverLines(int lines) { m_coverLines = std::max(1, lines); }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QSize coverSize() const;
    int lineHeight() const;

    QListView *m_view;
    RecordListModel *m_model;
    bool m_cards;
    QStringList m_fields;
    int m_coverLines = 8;
};

// The three layouts of a record list (list, thumbnails, cards) over one model, with the find
// panel, grouping of the list and the settings every layout keeps. The loan manager and the wish
// list each hold one.
class TRecordGrids : public QWidget
{
    Q_OBJECT
public:
    struct Config
    {
        // The settings section of the grid views ("Lend\GridSettings") and their names.
        QString settingsSection;
        std::array<QString, 3> gridNames;
        // The list's columns hidden until the user shows them.
        QStringList hiddenColumns;
        QStringList thumbnailFields;
        QStringList cardFields;
        QHash<QString, QString> sortCompanions;
        // First-use widths of the columns that are no default width (marks, icons, the cover).
        QHash<QString, int> columnWidths;
    };

    TRecordGrids(RecordListModel *model, const Config &config, QWidget *parent = nullptr);

    // 1 list, 2 thumbnails, 3 cards.
    int viewType() const { return m_viewType; }
    void setViewType(int viewType);
    QAbstractItemView *currentView() const;
    QTableView *listView() const { return m_list; }
    RecordSortProxy *sortProxy() const { return m_sort; }

    // Model rows: the selected records, the focused one (-1 for none) and those the grid shows.
    QList<int> selectedRows() const;
    int focusedRow() const;
    int shownCount() const;
    // Puts the focus on the record alone (the selection is cleared).
    void focusRow(int row);
    // After the model reopened: the record with this key in keyField gets the focus, else the first.
    void focusKey(const QString &keyField, const QVariant &key);

    // The find panel above the grids, for "Instant Search".
    void showFindPanel();
    void clearFindText();
    // Groups the list by a field; empty for none.
    void groupBy(const QString &field);
    QString groupField() const { return m_groupField; }
    void setColumnLines(bool on);
    void setOddRowColor(bool on);
    void setCheckBoxes(bool on);
    // The number of lines of the thumbnails' cover.
    void setThumbnailSize(int lines);
    // The column chooser of the list.
    void customizeColumns();

    // Guidance shown over the empty grids, as the views show it; none hides it.
    void setEmptyGuidance(const std::optional<EmptyViewText> &text);

    // The layouts as stored under the grid views' names.
    void restoreLayouts();
    void saveLayouts() const;

signals:
    void focusedRowChanged(int row);
    void selectionCountChanged(int count);
    // Double click or Enter on a record.
    void rowActivated(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectView(QAbstractItemView *view);
    int sourceRowOf(const QModelIndex &viewIndex) const;
    QModelIndex viewIndexOf(int sourceRow) const;
    void currentChanged();
    void headerMenu(const QPoint &pos);

    RecordListModel *m_model;
    Config m_config;
    RecordSortProxy *m_sort;
    GroupProxyModel *m_groups;
    QLineEdit *m_findPanel;
    QStackedWidget *m_stack;
    QLabel *m_emptyGuidance;
    QTableView *m_list;
    TCheckBoxHeader *m_checkBoxes;
    TRecordCellDelegate *m_listDelegate;
    QListView *m_thumbnails;
    QListView *m_cards;
    TRecordCardDelegate *m_thumbnailDelegate;
    TRecordCardDelegate *m_cardDelegate;
    QString m_groupField;
    int m_viewType = 1;
};

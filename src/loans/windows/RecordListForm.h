#pragma once

#include "loans/windows/RecordGrids.h"
#include "views/CalculatedFields.h"

#include <QWidget>

#include <array>

class QScrollArea;
class QToolButton;
class QVBoxLayout;
class RecordListModel;
class ViewHost;

// What the loan manager and the wish list share: their records in a list, thumbnail or card layout
// with the layout buttons above, an information bar beside them, the record count in the main
// window's status bar and the layout settings they keep.
class TRecordListForm : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "loans.html")
public:
    RecordListModel *model() const { return m_model; }
    TRecordGrids *grids() const { return m_grids; }
    // 1 list, 2 thumbnails, 3 cards.
    int viewType() const;
    void setViewType(int viewType);
    void showFindPanel();
    void setColumnLines(bool on);
    void customizeColumns();

signals:
    // The layout, the records or the selection changed: the main window enables its commands again.
    void commandStateChanged();

protected:
    // initTypeSection: where the layout choice is kept ("InitType"); nouns: what the record count
    // calls the records.
    TRecordListForm(ViewHost *host, const QStringList &fields, const TRecordGrids::Config &config,
                    const QString &initTypeSection, CountNouns nouns, QWidget *parent);

    // The column above the grids (for bars that go there) and the information bar beside them.
    QVBoxLayout *listLayout() const { return m_listLayout; }
    QWidget *informationBar() const { return m_bar; }
    // Restores the layouts, the options and the layout choice; the derived form calls it once its
    // information bar is built.
    void restoreListSettings();
    void storeListSettings() const;
    void updateRecordCount();
    // A filter of the form's own narrows the list (an empty list then says how to see all again).
    virtual bool listNarrowed() const = 0;
    // What the list says in its middle while the form has no record at all.
    virtual EmptyViewText emptyListText() const = 0;
    // The focused record changed; Enter or a double click on a record.
    virtual void focusedRecordChanged() = 0;
    virtual void recordActivated() = 0;

    ViewHost *m_host;

private:
    void updateEmptyGuidance();

    QString m_initTypeSection;
    CountNouns m_nouns;
    RecordListModel *m_model;
    TRecordGrids *m_grids;
    std::array<QToolButton *, 3> m_layoutButtons{};
    QVBoxLayout *m_listLayout;
    QScrollArea *m_barScroll;
    QWidget *m_bar;
};

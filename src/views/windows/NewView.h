#pragma once

#include "views/UserViews.h"

#include <QDialog>
#include <QIcon>
#include <QList>

#include <functional>

class FbConnection;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The view dialog: creates a user view of what the view manager shows (its kind, layout and
// columns) or edits the name, icon, filter rows, sort levels and limit of the open one. OK stores
// the view; a name another view has is refused and the dialog stays open.
class TNewView_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "user-views.html")
public:
    // icons: the user-view icon list of the navigation tree; item n of the icon choice shows icon n.
    TNewView_frm(FbConnection &db, const QList<QIcon> &icons, QWidget *parent = nullptr);
    ~TNewView_frm() override;

    // A new view of the kind shown, taking the layout of the focused grid view.
    void startNew(ViewKind kind, const QString &layoutText);
    // The view of that name, shown with the kind given. False when it is not in the collection
    // (the user was told).
    bool startEdit(const QString &viewName, ViewKind kind);

    // The view as the dialog holds it (FField1 ... FSqlLimit).
    UserViewRecord &view() { return m_view; }
    // The trimmed name the view was stored under, once OK succeeded.
    QString savedName() const { return m_savedName; }
    // Shows the filter, sort and limit summaries.
    void UpdateSqlTexts();

    QLineEdit *eName;
    QComboBox *icbIcon;
    QLabel *lFilter;
    QLabel *lSort;
    QLabel *lSqlLimit;
    QLabel *m_header;
    QPushButton *bFilter;
    QPushButton *bSorting;
    QPushButton *bOK;
    QPushButton *bCancel;

    // Edits the rows in caption form (fields and operators as the user sees them) for the kind;
    // true when closed with OK. Advanced Find in its editing form unless replaced.
    std::function<bool(ViewKind kind, FilterRowSet &captions)> filterEditor;
    // Where the sort dialog is offered: it gets the kind and the five levels in their stored form
    // ("TITLESORT ASC") and writes them back, true when closed with OK. The sort dialog unless
    // replaced; while none is set the Sorting button is disabled.
    static std::function<bool(QWidget *parent, ViewKind kind, UserViewSorts &levels)> sortLevelEditor;

private slots:
    void bFilterClick();
    void bSortingClick();
    void bOKClick();

private:
    void nameChanged();

    FbConnection &m_db;
    UserViewRecord m_view;
    ViewKind m_kind = ViewKind::Movies;
    bool m_editing = false;
    // FOriginalName: the name the view had when the dialog opened.
    QString m_originalName;
    QString m_savedName;
};

#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QAction;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;

// The group dialog: names the group and orders its movies (the tagged working list). From the main
// window OK commits and Cancel rolls back what the grouping wrote; inside a movie editor session
// both leave the transaction to the editor (Cancel only clears the working order).
class TNewMovieGroup_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#movie-groups")

public:
    TNewMovieGroup_frm(const QStringList &names, bool insideEditor, QWidget *parent = nullptr);

    QComboBox *nameField() const { return cbName; }
    QTableWidget *grid() const { return grdMovies; }
    QPushButton *okButton() const { return btnOK; }
    QPushButton *moveUpButton() const { return btnMoveUp; }
    QPushButton *moveDownButton() const { return btnMoveDown; }

public slots:
    void MoveUpClick();
    void MoveDownClick();

protected:
    void done(int result) override;

private:
    void refresh(double focusMovieId);
    void moveFocused(bool up);
    void updateMoveButtons();

    bool FInsideEditor = false;
    QComboBox *cbName = nullptr;
    QTableWidget *grdMovies = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnMoveUp = nullptr;
    QPushButton *btnMoveDown = nullptr;
    QAction *actMoveUp = nullptr;
    QAction *actMoveDown = nullptr;
};

// "Define Movie Group" on the selected movies (at least two); true when a group was saved.
bool DefineMovieGroup(QWidget *parent, const QList<double> &selectedMovieIds);
// The editor's group command for its content: the group dialog on the content with its group.
bool EditMovieGroupOf(QWidget *parent, double movieId);
// "Add to Movie Group": picks an existing group, then the group dialog; true when saved.
bool AddToMovieGroup(QWidget *parent, const QList<double> &selectedMovieIds);
// "Dissolve Movie Group"; true when a group was dissolved.
bool DissolveMovieGroupCommand(QWidget *parent);

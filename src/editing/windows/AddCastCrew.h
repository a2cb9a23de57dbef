#pragma once

#include "editing/CastCrew.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class PersonChooserModel;

// Adds a cast or crew member to a content, or changes one: the person (chosen, or typed as a new
// name, which creates the person with the member), the role, and for the cast the character name
// and the lead-role mark. It writes through the main connection without committing, so everything
// stays in the movie editor's pending transaction. Adding keeps the dialog open for the next
// member; changing closes it.
class TAddCastCrew_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "persons.html#cast-and-crew")

public:
    TAddCastCrew_frm(CastGroup group, double movieId, bool useAutoFormat, QWidget *parent = nullptr);
    ~TAddCastCrew_frm() override;

    double FCurrentMovieID = -1;
    // Reloads the editor's grid after each change.
    std::function<void()> FDataControllerInUse;
    // The row being changed; both -1 when adding.
    double FPersonID = -1;
    int FRoleID = -1;
    // Asks for the name of a new person; empty for none. An input box unless replaced.
    std::function<QString()> askPersonName;

    // What the row being changed holds besides its person and role.
    void setMember(const QString &characterName, bool leadRole);
    // Whether the dialog wrote anything.
    bool changesMade() const { return FChanged; }

    QComboBox *nameField() const { return cbName; }
    QComboBox *roleField() const { return cbRole; }
    QLineEdit *characterNameField() const { return edCharacterName; }
    QCheckBox *leadRoleField() const { return chkLeadRole; }
    QPushButton *addButton() const { return btnAdd; }

public slots:
    void AddClick();
    void NewPersonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void fillPersons(double selectPersonId);
    void fillRoles(const QString &selectName);
    void selectPerson(double personId);
    void updateAddButton();
    void RoleLookupClick();
    bool writeMember(QString *error);

    CastGroup FGroup;
    bool FChanged = false;
    bool FShown = false;
    PersonChooserModel *FPersons = nullptr;
    QComboBox *cbName = nullptr;
    QToolButton *btnNewPerson = nullptr;
    QComboBox *cbRole = nullptr;
    QToolButton *btnRoles = nullptr;
    QLineEdit *edCharacterName = nullptr;
    QCheckBox *chkLeadRole = nullptr;
    QPushButton *btnAdd = nullptr;
};

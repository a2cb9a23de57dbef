#pragma once

#include "editing/PersonEditor.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// Opens the person window on a person, modally, from anywhere; true when it was saved with OK.
// While a movie editor is open the change stays part of the editor's pending transaction;
// otherwise it is committed at once. A person that cannot be read is reported and nothing opens.
bool EditPerson(QWidget *parent, double personId);
// Asks for a name, makes the person and opens the window on it; true when it was saved with OK.
// Cancel takes the new person back.
bool NewPerson(QWidget *parent);
// The input box that asks for the name of a new person; the trimmed name, empty for Cancel.
QString AskNewPersonName(QWidget *parent);

// The person window: name, birth year, biography, trivia and picture, with the person's
// filmography and awards. The rules and the writing are in editing/PersonEditor.h.
class TNewPerson_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "persons.html")

public:
    // commitAtOnce: OK commits and Cancel rolls back the main transaction (no movie editor is open).
    TNewPerson_frm(double personId, bool commitAtOnce, bool useAutoFormat, QWidget *parent = nullptr);
    ~TNewPerson_frm() override;

    const double FPersonID;

    // Reads the person into the window; false when it cannot be read. Showing the window does it
    // when the opener has not.
    bool loadPerson();
    // Loads a picture file into the box. A file that is no picture is refused with a message and
    // the box keeps its picture.
    bool loadPictureFile(const QString &fileName);
    // Puts a picture into the box; a null one empties it.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return FPicture; }
    PictureChange pictureChange() const { return FPictureChange; }

    QLineEdit *nameField() const { return edName; }
    QLineEdit *birthYearField() const { return edBirthYear; }
    QPlainTextEdit *bioField() const { return mmBio; }
    QPlainTextEdit *triviaField() const { return mmTrivia; }
    QTreeWidget *filmographyGrid() const { return tvFilmography; }
    QTreeWidget *awardsGrid() const { return tvAwards; }
    QPushButton *addPictureButton() const { return btnAddPicture; }
    QPushButton *downloadButton() const { return btnDownload; }
    // The file chooser of "Add Picture" and "Change Picture...": the chosen file, empty for Cancel.
    // A file dialog unless replaced.
    std::function<QString(const QString &startFolder)> choosePictureFile;

public slots:
    void OKClick();
    void AddPictureClick();
    void PastePictureClick();
    void RemovePictureClick();
    void PictureClick();
    // Downloads the person's details from the person's pages into the pending transaction and, when
    // something was found, shows the downloaded birth year, biography, trivia and picture (the name
    // stays as typed). OK keeps them, Cancel takes them back with the rest.
    void DownloadInfoClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildGeneralTab();
    void fillFilmography();
    void fillAwards();
    void showPicture();
    // The stored birth year, biography, trivia and picture (what the download may change).
    void showDetails(const StoredPerson &person);
    void restoreLayouts();
    void storeLayouts();

    bool FCommitAtOnce;
    bool FLoaded = false;
    bool FShown = false;
    QImage FPicture;
    PictureChange FPictureChange = PictureChange::Kept;
    // The person's version when the window read it; a save compares it (none when unreadable).
    RowVersion FVersion;

    QTabWidget *FTabs = nullptr;
    QLabel *imgPicture = nullptr;
    QPushButton *btnAddPicture = nullptr;
    QPushButton *btnDownload = nullptr;
    // The download's step texts, shown with the option "ShowDownloadDebugText".
    QLabel *lblStatus = nullptr;
    QLineEdit *edName = nullptr;
    QLineEdit *edBirthYear = nullptr;
    QPlainTextEdit *mmBio = nullptr;
    QPlainTextEdit *mmTrivia = nullptr;
    QTreeWidget *tvFilmography = nullptr;
    QTreeWidget *tvAwards = nullptr;
};

#pragma once

#include "editing/CastCrew.h"
#include "editing/DetailLists.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// The dialogs of a content's detail rows. Awards, recipients, technical data and episodes are
// written at once through the main connection and never committed here (the movie editor's save
// keeps them); soundtrack items and audio formats only change the editor's lists.

class TAddAwards_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#detail-lists")

public:
    // autoIndex -1: a new award.
    TAddAwards_frm(double movieId, int autoIndex, bool useAutoFormat, QWidget *parent = nullptr);

    double FCurrentMovieID = -1;
    int FAutoIndex = 0;

    QComboBox *organizationField() const { return cbOrganization; }
    QComboBox *nameField() const { return cbName; }
    QLineEdit *yearField() const { return edYear; }
    QRadioButton *wonButton() const { return rbWon; }
    QPushButton *okButton() const { return btnOK; }
    QTableWidget *recipients() const { return grdRecipients; }
    // Adds a recipient as "&Add..." does after the person was chosen.
    bool addRecipient(double personId, const QString &note);

public slots:
    void AddRecipientClick();
    void RecipientPropertiesClick();
    void RemoveRecipientClick();

protected:
    void done(int result) override;

private:
    void reloadRecipients();
    void fillNames();
    void fillCategories();
    double selectedRecipient() const;

    bool FNew = true;
    bool FUseAutoFormat = true;
    QComboBox *cbOrganization = nullptr;
    QComboBox *cbName = nullptr;
    QLineEdit *edYear = nullptr;
    QComboBox *cbCategory = nullptr;
    QLineEdit *edNote = nullptr;
    QRadioButton *rbNominated = nullptr;
    QRadioButton *rbWon = nullptr;
    QTableWidget *grdRecipients = nullptr;
    QPushButton *btnOK = nullptr;
};

// An award's recipient: the person (chosen, or a new one from the typed name) and a note.
class TAddAwardsPerson_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#detail-lists")

public:
    // personId -1: adding; otherwise the recipient whose note is changed.
    TAddAwardsPerson_frm(double movieId, int autoIndex, double personId, const QString &note, bool useAutoFormat,
                         QWidget *parent = nullptr);

    double FCurrentMovieID = -1;
    int FAutoIndex = 0;
    double FPersonID = -1;
    bool changesMade() const { return FChanged; }

public slots:
    void AddClick();

private:
    void fillPersons();

    bool FChanged = false;
    QList<PersonChoice> FChoices;
    QComboBox *cbName = nullptr;
    QLineEdit *edNote = nullptr;
    QPushButton *btnAdd = nullptr;
};

class TAddTechData_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#detail-lists")

public:
    // autoIndex -1: new technical data.
    TAddTechData_frm(double movieId, int autoIndex, QWidget *parent = nullptr);

    double FCurrentMovieID = -1;
    int FAutoIndex = 0;
    QComboBox *typeField() const { return cbType; }
    QComboBox *valueField() const { return cbValue; }

protected:
    void done(int result) override;

private:
    bool FNew = true;
    QComboBox *cbType = nullptr;
    QComboBox *cbValue = nullptr;
    QPushButton *btnOK = nullptr;
};

class TAddEpisode_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#detail-lists")

public:
    // episodeId -1: a new episode.
    TAddEpisode_frm(double movieId, int episodeId, bool useAutoFormat, QWidget *parent = nullptr);

    double FCurrentMovieID = -1;
    int FEpisodeID = -1;
    bool FChangesMadeToEpisode = false;
    bool changesMade() const { return FSaved; }

    QLineEdit *nameField() const { return edName; }
    QSpinBox *numberField() const { return spEpisode; }
    QSpinBox *minutesField() const { return spMinutes; }

public slots:
    void SaveAndNewClick();
    void PreviousClick();
    void NextClick();

protected:
    void done(int result) override;

private:
    void load(int episodeId);
    bool save();
    bool askToSavePending();
    void step(int delta);
    void updateButtons();
    EpisodeRecord record() const;

    bool FSaved = false;
    bool FLoading = false;
    QSpinBox *spEpisode = nullptr;
    QLineEdit *edName = nullptr;
    QSpinBox *spMinutes = nullptr;
    QLineEdit *edAirDate = nullptr;
    QLineEdit *edLastWatched = nullptr;
    QSpinBox *spRating = nullptr;
    QPlainTextEdit *mmPlot = nullptr;
    QLineEdit *edFile = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnSaveAndNew = nullptr;
    QPushButton *btnPrevious = nullptr;
    QPushButton *btnNext = nullptr;
};

// Adds '"title" performer' to the soundtrack list.
class TAddSoundtrack_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#detail-lists")

public:
    TAddSoundtrack_frm(bool useAutoFormat, QWidget *parent = nullptr);
    QString item() const;

private:
    QLineEdit *edTitle = nullptr;
    QComboBox *cbPerformer = nullptr;
    QPushButton *btnOK = nullptr;
};

// Adds "language: audio format" items to the audio formats list, several in a row.
class TAddAudioFormat_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#detail-lists")

public:
    TAddAudioFormat_frm(QStringList *items, QWidget *parent = nullptr);
    bool changesMade() const { return FChanged; }

public slots:
    void AddClick();

private:
    void lookupClick(const QString &table, QComboBox *field);
    void updateAddButton();

    QStringList *FItems = nullptr;
    bool FChanged = false;
    QComboBox *cbLanguage = nullptr;
    QComboBox *cbAudioFormat = nullptr;
    QPushButton *btnAdd = nullptr;
};

// The text box of a special feature (table FEATURES) or filming location (FILMINGLOCATION); the
// trimmed text, empty when cancelled or left blank.
QString AskListText(QWidget *parent, const QString &table, const QString &current);

// Connects every dialog of these lists, the lookup lists and the movie group to the editor.
void RegisterEditorListDialogs();

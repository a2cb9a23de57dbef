#pragma once

#include "core/OptionTable.h"
#include "online/DownloadQueue.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/MovieDownloadLoop.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

// The "Movie Query" window: the user searches a title (or pastes a title address, or types or
// scans a barcode), picks results with their media type, region code and sequence number (or, for
// the wish list, priority and release date) into the download queue, and downloads the queue into
// the collection.
class TIMDBSearchMovieForm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "adding-movies.html#by-title")

public:
    explicit TIMDBSearchMovieForm(bool wantedMode, QWidget *parent = nullptr);
    ~TIMDBSearchMovieForm() override;

    // Titles stored by the last download (movies or wish-list entries).
    int storedCount() const { return FStoredCount; }

    QLineEdit *searchField() const { return FSearch; }
    QPushButton *searchButton() const { return FSearchButton; }
    QRadioButton *movieKind() const { return FMovieKind; }
    QRadioButton *seriesKind() const { return FSeriesKind; }
    QSpinBox *seasonField() const { return FSeason; }
    QGroupBox *resultGroup() const { return FResultGroup; }
    QTreeWidget *resultList() const { return FResults; }
    QTreeWidget *queueList() const { return FQueue; }
    QTabWidget *tabs() const { return FTabs; }
    QComboBox *mediaList() const { return FMedia; }
    QComboBox *regionList() const { return FRegion; }
    QLineEdit *seqNumberField() const { return FSeqNumber; }
    QComboBox *priorityList() const { return FPriority; }
    QPushButton *addButton() const { return FAdd; }
    QPushButton *removeButton() const { return FRemove; }
    QPushButton *downloadButton() const { return FDownload; }
    QCheckBox *quickAddBox() const { return FQuickAdd; }
    // Where titles are searched and read: index 0 the title site, 1 the movie database.
    QComboBox *sourceList() const { return FSource; }
    const TDownloadQueue &downloadQueue() const { return FDownloadCollection; }

public slots:
    void SearchClick();
    void AddClick();
    void RemoveClick();
    void PreviewClick();
    void ImdbPageClick();
    void DownloadClick();
    void KindChange();

protected:
    void done(int result) override;

private:
    void buildWindow();
    void readSettings();
    void fillMediaList();
    void fillResultList();
    void fillQueueList();
    void updateButtons();
    void setSearching(bool searching);
    // The robot's index of the focused result, or -1.
    int currentResultIndex() const;
    int searchKind() const;
    void showNextSeqNumber();
    QueueAssignment currentAssignment();
    // True when QuickAdd may run: the service needs no key, has one, or the user gives one now.
    bool ensureApiKey();
    // Downloads the queue by QuickAdd in the download window; the titles stored are named with
    // their source. What is left stays in the queue file.
    DownloadRunResult runQuickAdd();
    // The title site refused the search for text: offers to add the title through the service.
    void offerQuickAddForSearch(const QString &text);
    // Whether the movie database is the source chosen.
    bool tmdbChosen() const;
    void SourceChange();
    // QuickAdd is offered for the title site's titles, outside wish-list mode.
    void showQuickAdd();
    // True when the movie database may be asked: a key is set, or the user gives one now.
    bool ensureTmdbKey();
    // Asks for a key the user has not set and keeps it in option; false when none was given.
    bool askForKey(Option option, const QString &caption, const QString &request);
    // Fills the result list from the movie database: an IMDb title address found there, a barcode's
    // product (its media type chosen by the format it names), or a title. Failures are shown.
    void searchTmdb(const QString &text);
    // The title site refused the search for text: offers to search the movie database instead;
    // true when it was searched.
    bool offerTmdbForSearch(const QString &text);
    // The titles a refused download left in the queue file, read from the movie database instead;
    // false when the user would not or the database knows none of them.
    bool offerTmdbForQueue(const DownloadRunResult &result);
    // Tells the user what a download run left undone.
    void reportRun(const DownloadRunResult &result);

    bool FWantedMode;
    TIMDBRobot FRobot;
    TDownloadQueue FDownloadCollection;
    TIMDBDatabaseModule FStore;
    QList<TMediaType> FMediaTypes;
    QString FSearchText;
    int FStoredCount = 0;

    QRadioButton *FMovieKind;
    QRadioButton *FSeriesKind;
    QLabel *FSearchLabel;
    QLineEdit *FSearch;
    QPushButton *FSearchButton;
    QSpinBox *FSeason;
    QGroupBox *FResultGroup;
    QTreeWidget *FResults;
    QPushButton *FAdd;
    QPushButton *FPreview;
    QTabWidget *FTabs;
    QFormLayout *FAssignment;
    QComboBox *FMedia;
    QComboBox *FRegion;
    QLineEdit *FSeqNumber;
    QComboBox *FPriority;
    QCheckBox *FReleaseDateSet;
    QDateEdit *FReleaseDate;
    QTreeWidget *FQueue;
    QPushButton *FRemove;
    QCheckBox *FQuickAdd;
    QComboBox *FSource;
    QPushButton *FDownload;
    QPushButton *FClose;
};

// The "by Title/Barcode" command: asks how to download when that was never chosen, then runs the
// Movie Query window modally, adding to the wish list instead of the collection in wantedMode.
// True when titles were stored, so the caller refreshes its views.
bool ShowSearchMovieDialog(QWidget *parent, bool wantedMode = false);
// The window shown (not modal) with the results for searchText, for screenshots. The caller
// deletes it.
TIMDBSearchMovieForm *OpenSearchMovieDialogOn(QWidget *parent, const QString &searchText);

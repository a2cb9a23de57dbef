#pragma once

#include "import/ImportRun.h"

#include <QDialog>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class FbConnection;
class QTableWidget;
class TCsvPage;
class TCataloguePage;
class TIMDBRobot;

// "Import Movies to Your Collection": titles from a text file or video files found in a folder tree
// are staged, corrected by the user, associated with online titles and stored as new entries.
class TImportWizard_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "import.html")

public:
    enum Page { FirstPage, TextPage, FolderPage, ReviewPage, ProgressPage, CsvFilePage, CatalogueFilePage };

    explicit TImportWizard_frm(QWidget *parent = nullptr);
    ~TImportWizard_frm() override;

    // Goes to a page as its button on the first page does.
    void showPage(Page page);
    Page currentPage() const;

    // The association window for a row the automatic match left; a test puts its own answer here.
    using AssociationDialog = std::function<bool(int rowId, const QString &title, const QString &path)>;
    void setAssociationDialog(AssociationDialog dialog) { FAssociationDialog = std::move(dialog); }

    QLineEdit *textFileField() const { return FTextFile; }
    QListWidget *fieldList() const { return FFields; }
    QLineEdit *folderField() const { return FFolder; }
    QListWidget *extensionList() const { return FExtensions; }
    QCheckBox *groupedBox() const { return FGrouped; }
    QCheckBox *manualBox() const { return FManualText; }
    QCheckBox *quickAddBox() const { return FQuickText; }
    QTableWidget *reviewGrid() const { return FGrid; }
    QLabel *reviewHeading() const { return FReviewHeading; }
    QLabel *totalLabel() const { return FTotal; }
    // Shown when ".nfo" files describe rows: store those from them (checked) or look them up.
    QCheckBox *nfoBox() const { return FUseNfo; }
    // Shown when rows match entries already in the collection: leave those out (checked).
    QCheckBox *skipExistingBox() const { return FSkipExisting; }
    QPushButton *nextButton() const { return FNext; }
    TCsvPage *csvPage() const { return FCsvPage; }
    TCataloguePage *cataloguePage() const { return FCataloguePage; }

public slots:
    void NextClick();
    void BackClick();
    void BrowseFileClick();
    void TextFileChange();
    void BrowseFolderClick();
    void FolderChange();
    void AddExtensionClick();
    void RemoveExtensionClick();
    void RemoveRowsClick();
    void CleanTitlesClick();
    void FindAndSelectClick();
    // Adds an extension as typed (the Add button's input box gives it here).
    void addExtension(const QString &input);
    // Selects the rows whose title contains text, ignoring case.
    void selectRowsContaining(const QString &text);

protected:
    void done(int result) override;

private:
    QWidget *makeFirstPage();
    QWidget *makeTextPage();
    QWidget *makeFolderPage();
    QWidget *makeReviewPage();
    QWidget *makeProgressPage();
    void keepInStep(QCheckBox *a, QCheckBox *b);
    void fillMediaTypes(QComboBox *box, const QString &stored, bool folderScan);
    void importTextFile();
    // Stores the CSV rows that carry a number, then stages the rest for the review; false when the
    // user stayed on the page.
    bool importCsvFile();
    bool completeCsvEntries(const QList<double> &movieIds);
    void scanFolder();
    void loadReview();
    void titleEdited(int row, int column);
    void runImport();
    void reportSkipped(const QStringList &skipped);
    void showDescribedAndExisting();
    void reportDatabaseError(const QString &detail);

    QStackedWidget *FPages;
    QPushButton *FNext;
    QPushButton *FBack;
    QLineEdit *FTextFile;
    QLabel *FFieldLabel;
    QListWidget *FFields;
    QComboBox *FTextMediaType;
    QCheckBox *FManualText;
    QCheckBox *FQuickText;
    QLineEdit *FFolder;
    QListWidget *FExtensions;
    QComboBox *FFileMediaType;
    QCheckBox *FGrouped;
    QCheckBox *FUseTags;
    QCheckBox *FManualFolder;
    QCheckBox *FQuickFolder;
    QLabel *FReviewHeading;
    QTableWidget *FGrid;
    QWidget *FReviewButtons;
    QLabel *FTotal;
    QCheckBox *FUseNfo;
    QCheckBox *FSkipExisting;
    QLabel *FQueued;
    QLabel *FCurrent;
    QLabel *FNextTitle;
    TCsvPage *FCsvPage;
    TCataloguePage *FCataloguePage;

    QStringList FTextLines;
    // Set once a folder was scanned: the later steps then work on files.
    std::unique_ptr<QStringList> FoundFiles;
    bool FScanGrouped = false;
    // The staged paths of the rows ".nfo" files describe.
    QSet<QString> FDescribed;
    // The groups of the rows that match an entry already there.
    QList<int> FExistingGroups;
    bool FLoadingGrid = false;
    std::unique_ptr<TIMDBRobot> FRobot;
    AssociationDialog FAssociationDialog;
    // Set once CSV rows were staged: writes each row's own data into its entry.
    std::function<void(FbConnection &, int, double, double)> FCsvOwnData;
};

// The main window's "Add Movies" commands that import ("by Scanning Harddrive", "by Importing Titles
// from a Textfile", "by Importing a CSV or TSV File", "from Another Catalogue's File"), each opening
// the wizard at its page: true when the import ran. The views learn of the new entries from the
// change notices.
bool ShowImportWizard(QWidget *parent, TImportWizard_frm::Page page);

#pragma once

#include "import/TellicoImport.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class FbConnection;

// The import wizard's page for another catalogue's file: the user picks the file, sees how many
// entries it holds and which of them the collection has already (left out unless the user says
// otherwise), imports, and gets a summary.
class TCataloguePage : public QWidget
{
    Q_OBJECT

public:
    TCataloguePage(FbConnection &db, QWidget *parent = nullptr);

    QLineEdit *fileField() const { return FFile; }
    QLabel *countLabel() const { return FCount; }
    QListWidget *existingList() const { return FExisting; }
    QCheckBox *skipBox() const { return FSkip; }
    QPushButton *importButton() const { return FImport; }
    // The summary of the last import, as shown to the user.
    QString summary() const { return FSummary; }

public slots:
    void BrowseClick();
    // Reads the file the field names and shows what it holds.
    void FileChange();
    void ImportClick();

signals:
    // The import runs (true) or has ended (false): the wizard's own buttons wait meanwhile.
    void running(bool busy);
    // The import ran (entries may have been stored).
    void imported();

private:
    void clearFile();

    FbConnection &FDb;
    QLineEdit *FFile;
    QLabel *FCount;
    QLabel *FExistingLabel;
    QListWidget *FExisting;
    QCheckBox *FSkip;
    QPushButton *FImport;
    TellicoFile FCatalogue;
    QHash<int, double> FInCollection;
    QString FReadPath;
    QString FSummary;
};

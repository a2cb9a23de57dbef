#pragma once

#include "reports/VideoFiles.h"

#include <QDialog>
#include <functional>

class FbConnection;
class QLineEdit;
class QListWidget;
class QPushButton;

// A movie's video files and the technical details of its video. Details are read from the first
// file added with the MediaInfo library, into the fields still empty. OK writes both into the
// open transaction; the editor that opened the dialog commits or rolls back with the entry.
class TFileAssociation_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "video-files.html#files")
public:
    TFileAssociation_frm(QWidget *parent, FbConnection &db, double movieId);

    // The files dialog of "Add..."; replaceable so a test can choose files.
    std::function<QStringList(const QString &startFolder)> chooseFiles;

    QListWidget *fileList() const { return m_files; }
    QLineEdit *field(int languageText) const;
    MovieFileDetails details() const;
    // Adds files to the list as "Add..." does after the choice.
    void addFiles(const QStringList &files);

    void accept() override;

private:
    void addClick();
    void removeClick();
    void moveSelected(int step);
    void showDetails(const MovieFileDetails &details);

    FbConnection &m_db;
    double m_movieId;
    QListWidget *m_files;
    QList<QPair<int, QLineEdit *>> m_fields;
};

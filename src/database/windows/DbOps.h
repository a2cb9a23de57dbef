#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;

// The database operations dialog: create a database, add one from disk or from a server to the
// list of known databases, remove one from the list (and from disk), and open the advanced repairs.
// The list is saved when the dialog closes; the open collection stays open throughout, except when
// the user reaches a server database, which is then the open one.
class TDbOps_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "backup.html#database-operations")
public:
    explicit TDbOps_frm(QWidget *parent);

    // How the dialog asks for files and answers the network dialog; tests put their answers here.
    std::function<QString(const QString &startFolder, const QString &filter)> chooseNewFile;
    std::function<QString(const QString &startFolder, const QString &filter)> chooseExistingFile;
    // Runs the network dialog; the database string reached, or empty when it was cancelled.
    std::function<QString()> reachNetworkDatabase;

    QComboBox *databases() const { return m_databases; }
    QCheckBox *demoData() const { return m_demoData; }
    QCheckBox *deleteFromDisk() const { return m_deleteFromDisk; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *networkButton() const { return m_network; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *advancedButton() const { return m_advanced; }
    QStringList entries() const;

    void done(int result) override;

    // Creates an empty collection at the chosen file (".fdb" added when missing), after the checks
    // the "New" button makes; the open collection stays open. The new file's path, or empty when
    // the user declined or the creation failed (the user has been told).
    static QString CreateCollection(const QString &chosen, bool demoData);
    // The file-dialog filter of collection files.
    static QString CollectionFileFilter();

private slots:
    void NewClick();
    void AddClick();
    void NetworkClick();
    void DeleteClick();
    void AdvancedClick();

private:
    void addAndSelect(const QString &databaseString);
    void updateEnabled();

    QString m_openDatabase;
    QString m_openEntry;
    QComboBox *m_databases;
    QCheckBox *m_demoData;
    QCheckBox *m_deleteFromDisk;
    QPushButton *m_new;
    QPushButton *m_add;
    QPushButton *m_network;
    QPushButton *m_delete;
    QPushButton *m_advanced;
};

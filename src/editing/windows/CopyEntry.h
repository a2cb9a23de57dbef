#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QProgressBar;
class QRadioButton;

// Copies the selected entries into the open collection or into another known database. Accepted
// when the copies went into the open collection, so the caller shows them.
class TCopyEntry_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#copy-between-databases")
public:
    TCopyEntry_frm(QWidget *parent, const QList<double> &mediaIds);

    QRadioButton *openDatabaseButton() const { return m_toOpen; }
    QRadioButton *otherDatabaseButton() const { return m_toOther; }
    QListWidget *databaseList() const { return m_databases; }
    QString statusText() const;

public slots:
    void OkClick();

protected:
    void done(int result) override;

private:
    QList<double> m_mediaIds;
    QRadioButton *m_toOpen;
    QRadioButton *m_toOther;
    QListWidget *m_databases;
    QProgressBar *m_progress;
    QLabel *m_status;
};

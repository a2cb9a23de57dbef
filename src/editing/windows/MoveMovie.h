#pragma once

#include <QDialog>

class FbConnection;
class QCheckBox;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "Move Movie": the media of the collection by title, the one chosen receives the movie. OK moves
// it (and commits); the opener reads its view again. The movie's own medium is listed but is no
// place to move it to. The dialog keeps its size and the "Delete
// source Media if Empty" choice in the settings section "Move Movie".
class TMoveMovie_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#move-movie")
public:
    TMoveMovie_frm(FbConnection &db, double movieId, double mediaId, QWidget *parent = nullptr);
    ~TMoveMovie_frm() override;

    QTableView *targetList() const { return grdMedia; }
    QPushButton *okButton() const { return m_ok; }
    QCheckBox *deleteSourceIfEmpty() const { return chkDeleteSource; }
    // Focuses the medium with this key in the list; false when it has none.
    bool focusMedium(double mediaId);

public slots:
    void OkClick();

protected:
    void done(int result) override;

private:
    void fillTargets();
    // The medium focused in the list; -1 for none.
    double focusedMedium() const;
    void updateOk();

    FbConnection &m_db;
    double m_movieId;
    double m_mediaId;
    QTableView *grdMedia;
    QStandardItemModel *m_media;
    QCheckBox *chkDeleteSource;
    QPushButton *m_ok = nullptr;
};

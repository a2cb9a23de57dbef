#pragma once

#include <QDialog>

class FbConnection;
class QCheckBox;
class QStandardItemModel;
class QTableView;

// "Move Movie": the media of the collection by title, the one chosen receives the movie. OK moves
// it (and commits); the opener reads its view again. The dialog keeps its size and the "Delete
// source Media if Empty" choice in the settings section "Move Movie".
class TMoveMovie_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#move-movie")
public:
    TMoveMovie_frm(FbConnection &db, double movieId, double mediaId, QWidget *parent = nullptr);
    ~TMoveMovie_frm() override;

    QTableView *targetList() const { return grdMedia; }
    QCheckBox *deleteSourceIfEmpty() const { return chkDeleteSource; }
    // Focuses the medium with this key in the list; false when it has none.
    bool focusMedium(double mediaId);

public slots:
    void OkClick();

protected:
    void done(int result) override;

private:
    void fillTargets();

    FbConnection &m_db;
    double m_movieId;
    double m_mediaId;
    QTableView *grdMedia;
    QStandardItemModel *m_media;
    QCheckBox *chkDeleteSource;
};

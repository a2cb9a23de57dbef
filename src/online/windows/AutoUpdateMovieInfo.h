#pragma once

#include "online/AutoUpdateMovieInfo.h"

#include <QDialog>

class QCheckBox;

// The options of the automatic update: which parts of the movie information are read again. The
// boxes start from the "AutoUpdate" settings; OK stores them, but not while none is ticked.
class TAutoUpdateMovieInfo_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "adding-movies.html#auto-update")

public:
    explicit TAutoUpdateMovieInfo_frm(QWidget *parent = nullptr);

    AutoUpdateParts parts() const;
    void setParts(const AutoUpdateParts &parts);
    QCheckBox *box(bool AutoUpdateParts::*part) const;

public slots:
    void ToggleAllClick();
    void OkClick();

protected:
    void done(int result) override;

private:
    QList<QPair<bool AutoUpdateParts::*, QCheckBox *>> FBoxes;
};

#pragma once

#include "online/CoverArt.h"

#include <QDialog>
#include <QImage>

#include <functional>

class FbConnection;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The choice among the pictures a shop search left in COVER_TEMP: one card per picture under the
// record's title. OK (or a double click) stores the chosen picture as the record's front cover;
// Preview shows it enlarged. The window remembers its place and size and the "MultipleOnly" box.
class TCoverSelect_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "adding-movies.html#cover-art")

public:
    TCoverSelect_frm(FbConnection &db, CoverTarget target, const CoverRecord &record, QWidget *parent = nullptr);

    // Shows a picture enlarged (the picture preview window); none: Preview does nothing.
    std::function<void(const QImage &)> preview;

    QListWidget *cards() const { return FCards; }
    QCheckBox *multipleOnlyBox() const { return FMultipleOnly; }
    // The cover was stored by OK.
    bool stored() const { return FStored; }

public slots:
    void OkClick();
    void PreviewClick();

protected:
    void done(int result) override;

private:
    void loadCandidates();
    int chosenIndex() const;

    FbConnection &FDb;
    CoverTarget FTarget;
    CoverRecord FRecord;
    QLabel *FTitle;
    QListWidget *FCards;
    QCheckBox *FMultipleOnly;
    QPushButton *FPreview;
    bool FStored = false;
};

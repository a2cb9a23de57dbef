#pragma once

#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

// The media types with their description, flags and icon. A type is written when the user leaves
// it for another, adds one, or presses OK; OK also commits, except inside a movie editor session,
// where the entry's save keeps them. Cancel leaves what was written to the opener's transaction.
class TMediaTypes_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#media-types")

public:
    explicit TMediaTypes_frm(QWidget *parent = nullptr);

    QListWidget *list() const { return lstTypes; }
    QLineEdit *nameField() const { return edName; }
    QCheckBox *readOnlyBox() const { return chkReadOnly; }
    QCheckBox *lengthBox() const { return chkSpecifyLength; }
    QCheckBox *contentsBox() const { return chkViewContents; }
    QImage icon() const { return FIcon; }
    // Takes a picture file as the type's icon; false (with a message) when it is no picture.
    bool loadIconFile(const QString &fileName);

public slots:
    void NewClick();
    void RemoveClick();
    void ChangeIconClick();

protected:
    void done(int result) override;

private:
    void typeClicked(int row);
    void loadType(const QString &name);
    void saveCurrentType();
    void showIcon();

    QString FCurrentTypeName;
    QImage FIcon;
    bool FLoading = false;
    QListWidget *lstTypes = nullptr;
    QLineEdit *edName = nullptr;
    QPlainTextEdit *mmDescription = nullptr;
    QCheckBox *chkReadOnly = nullptr;
    QCheckBox *chkSpecifyLength = nullptr;
    QCheckBox *chkViewContents = nullptr;
    QLabel *imgIcon = nullptr;
};

// Opens the media types editor modally; true after OK.
bool EditMediaTypes(QWidget *parent);

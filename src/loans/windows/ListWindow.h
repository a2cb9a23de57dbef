#pragma once

#include <QString>
#include <QUrl>

#include <array>
#include <functional>

class QImage;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TRecordGrids;

// What the loan manager and the wish list share besides their grids: the layout buttons, the
// options their grids follow, the cover box of the information bar and the system's handlers.

// The row of the three layout buttons (list, thumbnails, cards); chosen gets the layout clicked.
QWidget *MakeLayoutButtons(QWidget *parent, std::array<QToolButton *, 3> &buttons,
                           const std::function<void(int viewType)> &chosen);
void CheckLayoutButton(const std::array<QToolButton *, 3> &buttons, int viewType);
// The layout stored as "InitType" in section: 1 list (also for anything unusable), 2, 3.
int StoredLayout(const QString &section);
// "CheckboxMultiselect", "OddRowColor", "ColumnLines" and the collection's thumbnail size.
void ApplyListOptions(TRecordGrids *grids);
// Shows a picture in the information bar's cover box, or the empty cover.
void ShowCover(QLabel *box, const QImage &image);
// The cover box of an information bar; clicks on it go to filter.
QLabel *CoverBox(QWidget *bar, QObject *filter);
// The picture preview of a cover; nothing for a null picture.
void PreviewPicture(QWidget *parent, const QImage &picture);
// The folder the picture file dialogs start in, and remembering the folder of a chosen file.
QString ManualImageFolder();
void RememberManualImageFolder(const QString &file);
// A bold label for the information bar.
QLabel *InformationLabel(QWidget *parent, const QString &objectName, bool bold);
// The typing rule of the name and title fields: "|" cannot be typed, and while "Use AutoFormat" is
// on a word begins with a capital. True when the key was handled here.
bool TypeNameCharacter(QLineEdit *edit, const QKeyEvent *key);
// Opens an address or file with the program the system has for it.
bool OpenWithSystem(const QUrl &address);
// Whether the system has a program for addresses of the scheme; on systems that cannot tell, true
// (opening the address then tells).
bool SchemeHandledBySystem(const QString &scheme);

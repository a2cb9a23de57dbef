/*
 * Free helpers for the loan and wish-list windows, with no state of their own beyond settings.
 * They build and check the layout buttons, read the stored layout and list options, draw and
 * preview covers, keep the folder for picture dialogs, make information labels, apply the
 * name-typing rule and ask the system about URL handlers. Layouts are numbered 1 to 3 while the
 * button arrays run from 0 to 2, so each crossing adds or subtracts one.
 */
#include "loans/windows/ListWindow.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "database/DM1_u.h"
#include "database/RecordHelpers.h"
#include "loans/windows/RecordGrids.h"
#include "reports/windows/PicPrev.h"
#include "views/CalculatedFields.h"
#include "views/windows/ViewIcons.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

QWidget *MakeLayoutButtons(QWidget *parent, std::array<QToolButton *, 3> &buttons,
                           const std::function<void(int viewType)> &chosen)
{
    auto *bar = new QWidget(parent);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Button i stands for layout i + 1: list 1, thumbnails 2, cards 3.
    const std::array<const char *, 3> names = {"bListView", "bThumbView", "bCardView"};
    const std::array<const char *, 3> tips = {"List", "Thumbnails", "Cards"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(names[i]));
        button->setToolTip(QLatin1String(tips[i]));
        button->setIcon(ViewIcons::layoutIcon(i + 1));
        button->setCheckable(true);
        button->setAutoRaise(true);
        // i is captured by value and chosen is copied into the lambda, so the caller's function
        // object need not outlive the call. Using bar as context ends the connection when bar is
        // deleted.
        QObject::connect(button, &QToolButton::clicked, bar, [chosen, i] { chosen(i + 1); });
        layout->addWidget(button);
        // The caller's array receives the buttons so that CheckLayoutButton can reach them later.
        buttons[i] = button;
    }
    layout->addStretch(1);
    return bar;
}

void CheckLayoutButton(const std::array<QToolButton *, 3> &buttons, int viewType)
{
    for (int i = 0; i < 3; ++i)
        buttons[i]->setChecked(i + 1 == viewType);
}

int StoredLayout(const QString &section)
{
    const int type = ReadSettingInteger(QStringLiteral("InitType"), section, 1);
    // A stored 0 or 7 falls back to the list layout.
    return type >= 1 && type <= 3 ? type : 1;
}

void ApplyListOptions(TRecordGrids *grids)
{
    grids->setCheckBoxes(ReadOptionBool(Option::CheckboxMultiselect));
    grids->setOddRowColor(ReadOptionBool(Option::OddRowColor));
    grids->setColumnLines(ReadOptionBool(Option::ColumnLines));
    // Without the database module, Medium is used; otherwise the stored size goes through
    // UsableThumbnailSize. Both results then pass ClampThumbnailSize.
    const int size = HasDM1() ? UsableThumbnailSize(ReadThumbnailSize(DM1().MainConnection)) : ThumbnailSize::Medium;
    grids->setThumbnailSize(ClampThumbnailSize(size));
}

void ShowCover(QLabel *box, const QImage &image)
{
    // A label not laid out yet has an empty size, so the picture uses 140 by 200, the fixed size
    // CoverBox gives.
    QPixmap picture(box->size().isEmpty() ? QSize(140, 200) : box->size());
    // Transparent, so the margins beside a scaled cover show the label's background.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (image.isNull()) {
        // The rectangle is shrunk by one pixel on each side.
        ViewIcons::drawEmptyCover(&painter, picture.rect().adjusted(1, 1, -1, -1), box->palette());
    } else {
        // Aspect ratio is kept and the result centred. A 400 by 400 image in 140 by 200 becomes
        // 140 by 140, drawn at (0, 30).
        const QImage scaled = image.scaled(picture.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage((picture.width() - scaled.width()) / 2, (picture.height() - scaled.height()) / 2, scaled);
    }
    // Painting is ended before the pixmap is handed to the label.
    painter.end();
    box->setPixmap(picture);
}

QLabel *CoverBox(QWidget *bar, QObject *filter)
{
    auto *box = new QLabel(bar);
    box->setObjectName(QStringLiteral("imgCover"));
    box->setFixedSize(140, 200);
    box->setCursor(Qt::PointingHandCursor);
    // The label handles no clicks itself; the filter object must act on them.
    box->installEventFilter(filter);
    return box;
}

void PreviewPicture(QWidget *parent, const QImage &picture)
{
    if (picture.isNull())
        return;
    TPicPrev_frm preview(parent);
    preview.setFirstPicture(picture);
    preview.setSecondPicture(QImage());
    preview.exec();
}

QString ManualImageFolder()
{
    const QString folder = ReadSettingString(QStringLiteral("LastManualImageDir"), QStringLiteral("Movie Editor"));
    // Falls back to the temporary folder when the setting is empty or the folder no longer exists.
    return folder.isEmpty() || !QDir(folder).exists() ? GetTempFolder() : folder;
}

void RememberManualImageFolder(const QString &file)
{
    // The folder of the chosen file is stored, under the same key and section that
    // ManualImageFolder reads.
    WriteSettingString(QStringLiteral("LastManualImageDir"), QStringLiteral("Movie Editor"),
                       QFileInfo(file).absolutePath());
}

QLabel *InformationLabel(QWidget *parent, const QString &objectName, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

bool TypeNameCharacter(QLineEdit *edit, const QKeyEvent *key)
{
    // "|" is reported as handled without inserting anything, so the caller drops it.
    if (key->text() == QLatin1String("|"))
        return true;
    // Empty text (arrows, modifiers), text of several characters and control characters are left
    // to the line edit.
    if (key->text().size() != 1 || !key->text().at(0).isPrint())
        return false;
    const QChar typed = key->text().at(0);
    // With a selection, the start of the selection is used, since typing replaces the selected
    // text.
    const int position = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QChar shaped = AutoCapitalizeChar(edit->text(), typed, position, ReadOptionBool(Option::UseAutoFormat));
    // An unchanged character returns false, so the line edit inserts it the normal way.
    if (shaped == typed)
        return false;
    // insert replaces any selection, just as the typed key would have.
    edit->insert(QString(shaped));
    return true;
}

bool OpenWithSystem(const QUrl &address)
{
    // An invalid URL never reaches openUrl and gives false.
    return address.isValid() && QDesktopServices::openUrl(address);
}

bool SchemeHandledBySystem(const QString &scheme)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's own list of scheme handlers; without the tool nothing can be told.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return false;
    QProcess query;
    query.start(tool,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    // The query gets three seconds. If it hangs, it is killed, given half a second to end, and the
    // scheme counts as unhandled.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(500);
        return false;
    }
    // xdg-mime prints the handler's desktop file, so a clean exit with non-blank output means a
    // handler exists.
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(scheme);
    // Other platforms cannot be asked, so the answer is true.
    return true;
#endif
}

/*
 * Handles what happens inside the movie editor apart from its commands. Each field's edit signal
 * funnels into FieldChange, which raises the entry's changed flag except while FLoading is set.
 * The event filter rejects unwanted keystrokes in the price and production-year fields, turns
 * Enter on three detail grids into their Properties command, and passes events on the two cover
 * labels to HandlePictureBoxEvent. Every cover change goes through setCover, which keeps
 * FFrontCover or FBackCover, its box and the changed flag in step. restoreWindowSettings and
 * storeWindowSettings keep splitter widths and window placement under SettingsSection.
 */
#include "editing/windows/NewMovie.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/windows/WindowPlacement.h"
#include "editing/windows/CastCredits.h"
#include "editing/windows/NewMovieControls.h"
#include "editing/windows/PictureBox.h"
#include "editing/windows/TypingRule.h"
#include "reports/windows/PicPrev.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>

using namespace EditorControls;

// What the user does in the window besides its commands: typing with its rules, marking the entry
// changed, the cover boxes, and the window's remembered place and panes.

namespace {

// Shared by restoreWindowSettings and storeWindowSettings, so both use the same section and the
// same kind of kept bounds.
const WindowBoundsSettings kBounds{SettingsSection, KeptBounds::PositionAndSize, QSize(1000, 680)};

// Widths of panes that belong to tabs of other features: read and written back unchanged, so
// their stored values survive an editor session.
const QStringList kPaneWidths = {QStringLiteral("TriviaPaneWidth"), QStringLiteral("FilmingLocationsPaneWidth"),
                                 QStringLiteral("AdditionalLeftPaneWidth")};
// Paired with kPaneWidths by index: the trivia and filming-location panes fall back to 310 and the
// additional left pane to 233. storeWindowSettings walks both lists with one counter, so the two
// must stay the same length.
const QList<int> kPaneDefaults = {310, 310, 233};
// The width of the crew pane on the "Cast and Credits" tab.
const QString kCreditsWidth = QStringLiteral("CreditsPaneWidth");
// Used when no crew width is stored, and by restoreWindowSettings when the stored width is zero or
// negative.
constexpr int kCreditsDefault = 233;

} // namespace

void TNewMovie_frm::FieldChange()
{
    // While fields are being filled from stored data FLoading is set, so that filling does not
    // count as a user edit.
    if (!FLoading)
        ChangesMadeToCurrentEntry = true;
}

// One change handler for every field: any edit marks the entry as changed.
void TNewMovie_frm::watchChanges()
{
    // findChildren sees only widgets that already exist, so this must run after the window is
    // built. Line edits use textEdited, which fires only on user typing; the other signals also
    // fire on changes made by code and depend on the FLoading check in FieldChange.
    const auto changed = [this] { FieldChange(); };
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textEdited, this, changed);
    for (QComboBox *box : findChildren<QComboBox *>())
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    for (QSpinBox *box : findChildren<QSpinBox *>())
        connect(box, &QSpinBox::valueChanged, this, changed);
    // spImdbRating is the only double spin box connected here.
    connect(spImdbRating, &QDoubleSpinBox::valueChanged, this, changed);
    for (QCheckBox *box : findChildren<QCheckBox *>())
        connect(box, &QCheckBox::toggled, this, changed);
    // textChanged also fires on setPlainText, so loading a plot or comment relies on FLoading to
    // stay unmarked.
    for (QPlainTextEdit *memo : findChildren<QPlainTextEdit *>())
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
}

void TNewMovie_frm::autoFormat(QLineEdit *edit)
{
    // Callers pass a combo box's lineEdit() to give an editable drop-down the same typing rule as
    // a plain field.
    InstallTypingRule(edit, FOptions.useAutoFormat);
}

bool TNewMovie_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on a detail grid opens its row.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Both the main Return key and the keypad Enter count. Returning true keeps the key
            // from reaching the grid itself.
            for (const EditorDialog dialog :
                 {EditorDialog::Awards, EditorDialog::TechnicalData, EditorDialog::Episodes}) {
                if (watched == static_cast<QObject *>(detailGridOf(dialog))) {
                    detailPropertiesClick(dialog);
                    return true;
                }
            }
        }
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // Only a single printable character is filtered, so Backspace, Delete, arrows and
        // shortcuts pass through.
        if (edit && key->text().size() == 1 && key->text().at(0).isPrint()) {
            const QChar typed = key->text().at(0);
            if (edit == edPrice) {
                // Takes the first character of the current locale's decimal point. With a comma
                // locale, "5" and "," are let through and "." or "a" is swallowed.
                const QChar decimal = QLocale().decimalPoint().at(0);
                return !(typed.isDigit() || typed == decimal);
            }
            // Together with the field's maximum length of 4, only up to four digits can be typed.
            if (edit == edProductionYear)
                return !typed.isDigit();
        }
    }
    // Every event on a cover label goes here, not only key presses. The callbacks capture which
    // side the label is, so one handler serves both boxes.
    auto *image = qobject_cast<QLabel *>(watched);
    if (image && (image == imgFront || image == imgBack)) {
        const bool front = image == imgFront;
        const PictureBoxActions actions{[this, front] { coverClick(front); },
                                        [this, front](const QImage &picture) { setCover(front, picture); },
                                        [this, front](const QString &file) { loadCoverFile(front, file); }};
        // An event that HandlePictureBoxEvent does not claim falls through to the normal QDialog
        // handling.
        if (HandlePictureBoxEvent(event, actions))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TNewMovie_frm::restoreWindowSettings()
{
    // A stored width of 0 leaves the built-in 158/800 split. Otherwise the main side gets the rest
    // of the current width but at least 400: 220 stored in a 1000-wide window gives {220, 780}.
    // This width is read before the placement is restored.
    const int contentsWidth = ReadSettingIntegerLenient(QStringLiteral("ContentsPaneWidth"), SettingsSection, 0);
    if (contentsWidth != 0)
        FSplitter->setSizes({contentsWidth, std::max(400, width() - contentsWidth)});
    RestoreWindowPlacement(this, kBounds);
    const int credits = ReadSettingIntegerLenient(kCreditsWidth, SettingsSection, kCreditsDefault);
    // With nothing stored and a 1000-wide window this gives {767, 233}. A stored value of 0 or
    // less puts 233 on the crew side, and the main side is never below 300.
    FCastCredits->splitter()->setSizes({std::max(300, width() - credits), credits > 0 ? credits : kCreditsDefault});
}

void TNewMovie_frm::storeWindowSettings()
{
    // A hidden pane has no useful splitter size, so the stored width is written back instead, or
    // 158 when none is stored.
    const int contentsWidth =
        FContentsPane->isVisible()
            ? FSplitter->sizes().value(0)
            : ReadSettingIntegerLenient(QStringLiteral("ContentsPaneWidth"), SettingsSection, 158);
    WriteSettingInteger(QStringLiteral("ContentsPaneWidth"), SettingsSection, contentsWidth);
    // Index 1 is the crew side. A zero width, from a pane that was never laid out, keeps the
    // stored value.
    const int credits = FCastCredits->splitter()->sizes().value(1);
    WriteSettingInteger(kCreditsWidth, SettingsSection,
                        credits > 0 ? credits
                                    : ReadSettingIntegerLenient(kCreditsWidth, SettingsSection, kCreditsDefault));
    // A missing value is written with its default, so an absent TriviaPaneWidth becomes 310.
    for (int i = 0; i < kPaneWidths.size(); ++i)
        WriteSettingInteger(kPaneWidths.at(i), SettingsSection,
                            ReadSettingIntegerLenient(kPaneWidths.at(i), SettingsSection, kPaneDefaults.at(i)));
    StoreWindowPlacement(this, kBounds);
}

// --- Covers ---

void TNewMovie_frm::setCover(bool front, const QImage &image)
{
    (front ? FFrontCover : FBackCover) = image;
    // Removal also comes here, as a null QImage, so the box, its add button and the changed flag
    // always follow the stored picture.
    updateCoverBox(front);
    FieldChange();
}

void TNewMovie_frm::updateCoverBox(bool front)
{
    QLabel *box = front ? imgFront : imgBack;
    const QImage &image = front ? FFrontCover : FBackCover;
    // An empty cover clears the box and shows its add button. A picture is scaled to the label's
    // contents rectangle, keeping its aspect ratio, and the add button is hidden.
    if (image.isNull())
        box->clear();
    else
        box->setPixmap(QPixmap::fromImage(
            image.scaled(box->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    (front ? btnAddFront : btnAddBack)->setVisible(image.isNull());
}

bool TNewMovie_frm::loadCoverFile(bool front, const QString &fileName)
{
    // QImage stays null for a missing or unreadable file. Nothing then changes, and false tells
    // addCoverClick not to remember the folder.
    const QImage image(fileName);
    if (image.isNull())
        return false;
    setCover(front, image);
    return true;
}

void TNewMovie_frm::pasteCover(bool front)
{
    // When the clipboard holds no image the result is null and the cover stays as it is.
    const QImage image = QApplication::clipboard()->image();
    if (!image.isNull())
        setCover(front, image);
}

void TNewMovie_frm::coverClick(bool front)
{
    // Clicking an empty box does nothing. The front box previews the front with the back as its
    // second picture; the back box shows only itself.
    const QImage &image = front ? FFrontCover : FBackCover;
    if (image.isNull())
        return;
    TPicPrev_frm preview(this);
    preview.setFirstPicture(image);
    preview.setSecondPicture(front ? FBackCover : QImage());
    preview.exec();
}

void TNewMovie_frm::addCoverClick(bool front)
{
    // Starts in the last folder a cover was loaded from. It falls back to GetTempFolder when none
    // is stored or that folder no longer exists.
    QString folder = ReadSettingString(QStringLiteral("LastManualImageDir"), SettingsSection);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = GetTempFolder();
    const QString file = QFileDialog::getOpenFileName(this, GetText(Txt::SelectPicture), folder,
                                                      GetText(Txt::DesignerPicture) +
                                                          QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif)"));
    // An empty name means the user cancelled the file dialog.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // The folder is remembered only after the picture actually loaded.
    if (loadCoverFile(front, file))
        WriteSettingString(QStringLiteral("LastManualImageDir"), SettingsSection, QFileInfo(file).absolutePath());
}

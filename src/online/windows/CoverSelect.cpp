/*
 * Lists the candidate pictures in the COVER_TEMP table as icon cards, each holding its row's
 * AUTOINDEX, and lets the user pick one. Preview and OK both export the chosen row to the same
 * temporary JPEG through SaveCoverCandidate. Preview then shows the picture through the optional
 * preview callback. OK stores the picture as the record's front cover and keeps the result for
 * stored(). On closing, the dialog saves its position, its size and the MultipleOnly box.
 */
#include "online/windows/CoverSelect.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/WindowBounds.h"
#include "core/windows/StatusLine.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Cover Select");
// Position and size are both kept; a size that was never saved falls back to 640 by 420.
const WindowBoundsSettings kBounds{kSection, KeptBounds::PositionAndSize, QSize(640, 420)};
// The bounding box for card icons; scaling keeps the aspect ratio, so a picture fits inside 150 by
// 215 without stretching.
const QSize kCardPicture(150, 215);

} // namespace

TCoverSelect_frm::TCoverSelect_frm(FbConnection &db, CoverTarget target, const CoverRecord &record, QWidget *parent)
    : QDialog(parent)
    , FDb(db)
    , FTarget(target)
    , FRecord(record)
    , FTitle(new QLabel(record.title, this))
    , FCards(new QListWidget(this))
    , FMultipleOnly(new QCheckBox(GetText(Txt::OnlyWhenMultipleChoices), this))
    , FPreview(new QPushButton(GetText(Txt::PreviewButton), this))
{
    setObjectName(QStringLiteral("TCoverSelect_frm"));
    setWindowTitle(GetText(Txt::SelectImage));
    FTitle->setObjectName(QStringLiteral("lblTitle"));
    ApplyStatusLineStyle(FTitle);
    FTitle->setMargin(4);
    FCards->setObjectName(QStringLiteral("cvCovers"));
    FCards->setViewMode(QListView::IconMode);
    FCards->setIconSize(kCardPicture);
    FCards->setResizeMode(QListView::Adjust);
    FCards->setMovement(QListView::Static);
    FCards->setSpacing(6);
    FCards->setWordWrap(true);
    FMultipleOnly->setObjectName(QStringLiteral("chkMultipleOnly"));
    FMultipleOnly->setChecked(ReadSettingBool(QStringLiteral("MultipleOnly"), kSection, false));
    FPreview->setObjectName(QStringLiteral("btnPreview"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok)->setText(GetText(Txt::Ok));
    buttons->addButton(QDialogButtonBox::Cancel)->setText(GetText(Txt::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &TCoverSelect_frm::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FPreview, &QPushButton::clicked, this, &TCoverSelect_frm::PreviewClick);
    connect(FCards, &QListWidget::itemDoubleClicked, this, &TCoverSelect_frm::OkClick);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(FMultipleOnly);
    bottom->addStretch();
    bottom->addWidget(FPreview);
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FTitle);
    layout->addWidget(FCards, 1);
    layout->addLayout(bottom);

    loadCandidates();
    const StoredBounds stored = ReadWindowBounds(kBounds);
    resize(stored.size.value_or(kBounds.defaultSize));
    if (stored.position)
        move(*stored.position);
}

void TCoverSelect_frm::loadCandidates()
{
    try {
        FbQuery query(FDb);
        query.setSql(QStringLiteral("select AUTOINDEX, FRONTCOVER_URL, FRONTCOVER_BLOB, SUBINFO from COVER_TEMP "
                                    "order by AUTOINDEX"));
        query.open();
        while (query.next()) {
            QImage picture;
            // The blob is decoded as JPEG; if decoding fails the picture stays null and the card
            // gets no icon.
            picture.loadFromData(query.value(2).toByteArray(), "JPEG");
            auto *card = new QListWidgetItem(FCards);
            // The row's AUTOINDEX goes into the card and is what chosenIndex() returns, so the
            // list position never has to match the table.
            card->setData(Qt::UserRole, query.value(0).toInt());
            card->setToolTip(query.value(1).toString());
            // A card names its picture's size where the source gave it, else its number.
            const QString info = query.value(3).toString().trimmed();
            // For example, AUTOINDEX 3 with an empty SUBINFO shows "3".
            card->setText(info.isEmpty() ? QString::number(query.value(0).toInt()) : info);
            if (!picture.isNull())
                card->setIcon(
                    QPixmap::fromImage(picture.scaled(kCardPicture, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
        query.close();
    } catch (const FbError &) {
    }
    // Selecting the first card lets OK or Preview work without a click; with no cards
    // chosenIndex() stays -1.
    if (FCards->count() > 0)
        FCards->setCurrentRow(0);
}

int TCoverSelect_frm::chosenIndex() const
{
    const QListWidgetItem *card = FCards->currentItem();
    // Gives -1 when no card is current, which makes both Preview and OK do nothing.
    return card ? card->data(Qt::UserRole).toInt() : -1;
}

void TCoverSelect_frm::PreviewClick()
{
    const QString file = GetTempFolder() + QStringLiteral("temp.jpg");
    // Export is tried only for a chosen card, and a failed export ends the click quietly.
    if (chosenIndex() < 0 || !SaveCoverCandidate(FDb, chosenIndex(), file))
        return;
    const QImage picture(file);
    // The picture is already in memory, so the temporary file can be removed before the window is
    // shown.
    QFile::remove(file);
    if (preview && !picture.isNull())
        preview(picture);
}

void TCoverSelect_frm::OkClick()
{
    const QString file = GetTempFolder() + QStringLiteral("temp.jpg");
    if (chosenIndex() < 0 || !SaveCoverCandidate(FDb, chosenIndex(), file))
        return;
    // The dialog closes as accepted whatever StoreChosenCover returns; callers learn the outcome
    // from stored().
    FStored = StoreChosenCover(FDb, FTarget, FRecord.key, file, true);
    accept();
}

void TCoverSelect_frm::done(int result)
{
    // Saved on both OK and Cancel, so the box keeps its last state.
    WriteSettingBool(QStringLiteral("MultipleOnly"), kSection, FMultipleOnly->isChecked());
    WriteWindowBounds(kBounds, QRect(pos(), size()));
    QDialog::done(result);
}

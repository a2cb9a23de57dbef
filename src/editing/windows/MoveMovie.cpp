/*
 * Shows every medium returned by MoveTargetListSql in a read-only table. The first cell of each
 * row holds the medium's key under kMediaIdRole, and the focused row is the move target. updateOk
 * keeps OK enabled only for a focused medium other than the source. OkClick, reached from OK,
 * Enter or a double-click, hands the movie, source, target and delete choice to MoveMovieToMedium.
 * done writes the window size and the checkbox to the settings on every close.
 */
#include "editing/windows/MoveMovie.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "editing/MoveMovie.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Settings section for the window size and the delete-source choice.
const QString kSection = QStringLiteral("Move Movie");
// Item data role that holds the medium key on each row's first cell.
constexpr int kMediaIdRole = Qt::UserRole + 1;

} // namespace

TMoveMovie_frm::TMoveMovie_frm(FbConnection &db, double movieId, double mediaId, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_movieId(movieId)
    , m_mediaId(mediaId)
    , grdMedia(new QTableView(this))
    , m_media(new QStandardItemModel(this))
    , chkDeleteSource(new QCheckBox(GetText(Txt::DeleteSourceIfEmpty), this))
{
    setObjectName(QStringLiteral("TMoveMovie_frm"));
    setWindowTitle(GetText(Txt::MoveMovieCaption));

    // The view font name and size from the settings replace the table's font only when they are
    // set (a non-empty name, a positive size).
    QFont font = grdMedia->font();
    if (const QString name = GetViewFontName(); !name.isEmpty())
        font.setFamily(name);
    if (const int size = GetViewFontSize(); size > 0)
        font.setPointSize(size);
    grdMedia->setFont(font);
    grdMedia->setModel(m_media);
    grdMedia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMedia->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMedia->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMedia->verticalHeader()->hide();
    // Typing finds a title: the first column is the one searched.
    grdMedia->setTabKeyNavigation(false);
    // A double-click goes through OkClick's check, so double-clicking the source medium does
    // nothing.
    connect(grdMedia, &QTableView::doubleClicked, this, &TMoveMovie_frm::OkClick);

    chkDeleteSource->setChecked(ReadSettingBool(QStringLiteral("Delete Source"), kSection, false));

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    // OK runs the move instead of accepting at once, so the dialog only closes after a move that
    // succeeded.
    connect(buttons, &QDialogButtonBox::accepted, this, &TMoveMovie_frm::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GetText(Txt::MoveToMedium) + QLatin1Char(':'), this));
    layout->addWidget(grdMedia, 1);
    layout->addWidget(chkDeleteSource);
    layout->addWidget(buttons);

    resize(560, 420);
    // A stored width of 0 means nothing is stored, and the 560×420 default stays. A missing height
    // falls back to the current one.
    if (const int width = ReadSettingInteger(QStringLiteral("WindowWidth"), kSection, 0); width != 0)
        resize(width, ReadSettingInteger(QStringLiteral("WindowHeight"), kSection, height()));

    // The list is filled before currentChanged is connected. The initial focus set in fillTargets
    // therefore reaches OK only through the explicit updateOk call.
    fillTargets();
    connect(grdMedia->selectionModel(), &QItemSelectionModel::currentChanged, this, &TMoveMovie_frm::updateOk);
    updateOk();
}

TMoveMovie_frm::~TMoveMovie_frm() = default;

void TMoveMovie_frm::fillTargets()
{
    BusyCursor busy;
    // clear() also drops the header labels, so they are set again on each fill.
    m_media->clear();
    m_media->setHorizontalHeaderLabels(
        {GetText(Txt::Title), GetText(49), GetText(Txt::MediaType), GetText(Txt::SeqNumber)});
    try {
        FbQuery q(m_db);
        q.setSql(MoveTargetListSql());
        q.open();
        while (q.next()) {
            QList<QStandardItem *> row;
            // Each row holds title, edition, media type text and sequence number as text. The
            // sequence number, the last cell, is right-aligned, and the key goes on the first
            // cell.
            for (const char *column : {"TITLE", "EDITION", "MEDIATYPE_TEXT", "SEQNUMBER"})
                row << new QStandardItem(q.value(QString::fromLatin1(column)).toString());
            row.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row.first()->setData(q.value(QStringLiteral("MEDIA_ID")).toDouble(), kMediaIdRole);
            m_media->appendRow(row);
        }
    } catch (const FbError &e) {
        // Rows read before a database error stay in the list.
        ShowErrorBox(QString(), QString(), e.message());
    }
    // The title takes the room; the other columns are as wide as their texts.
    QHeaderView *header = grdMedia->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The first medium the movie can go to.
    for (int row = 0; row < m_media->rowCount(); ++row) {
        if (m_media->item(row, 0)->data(kMediaIdRole).toDouble() != m_mediaId) {
            grdMedia->setCurrentIndex(m_media->index(row, 0));
            break;
        }
    }
}

double TMoveMovie_frm::focusedMedium() const
{
    const QModelIndex current = grdMedia->currentIndex();
    // -1 is the marker for no focused row; keys are compared as exact doubles throughout.
    return current.isValid() ? m_media->item(current.row(), 0)->data(kMediaIdRole).toDouble() : -1;
}

void TMoveMovie_frm::updateOk()
{
    const double target = focusedMedium();
    m_ok->setEnabled(target >= 0 && target != m_mediaId);
}

bool TMoveMovie_frm::focusMedium(double mediaId)
{
    for (int row = 0; row < m_media->rowCount(); ++row) {
        if (m_media->item(row, 0)->data(kMediaIdRole).toDouble() == mediaId) {
            grdMedia->setCurrentIndex(m_media->index(row, 0));
            return true;
        }
    }
    return false;
}

void TMoveMovie_frm::OkClick()
{
    // The same rule as the button state applies to double-clicks and Enter.
    if (!m_ok->isEnabled())
        return;
    MovieMove move;
    move.movieId = m_movieId;
    move.sourceMediaId = m_mediaId;
    move.targetMediaId = focusedMedium();
    move.deleteSourceIfEmpty = chkDeleteSource->isChecked();
    QString error;
    {
        // The busy cursor covers only the move; the error box appears after the cursor has been
        // restored.
        BusyCursor busy;
        if (MoveMovieToMedium(m_db, move, &error)) {
            accept();
            return;
        }
    }
    ShowErrorBox(QString(), QString(), error);
}

void TMoveMovie_frm::done(int result)
{
    // Settings are written on OK and on Cancel alike.
    WriteSettingInteger(QStringLiteral("WindowWidth"), kSection, width());
    WriteSettingInteger(QStringLiteral("WindowHeight"), kSection, height());
    WriteSettingBool(QStringLiteral("Delete Source"), kSection, chkDeleteSource->isChecked());
    QDialog::done(result);
}

#include "loans/windows/WantedItem.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "editing/MovieEditor.h"
#include "editing/windows/EditorDialogs.h"
#include "editing/windows/FormFillers.h"
#include "editing/windows/NewMovieControls.h"
#include "loans/windows/ListWindow.h"
#include "views/ViewCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using EditorControls::setComboText;

namespace {

const WindowBoundsSettings kBounds{QStringLiteral("TWantedItem_frm"), KeptBounds::PositionAndSize, QSize()};
constexpr int kCommentLength = 255;

QComboBox *editableBox(QWidget *parent, const QString &objectName, int maxLength)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxLength);
    return box;
}

QLineEdit *dateField(QWidget *parent, const QString &objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(DateFieldFormat());
    return edit;
}

QToolButton *smallButton(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    return button;
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, widget == *widgets.begin() ? 1 : 0);
    return layout;
}

} // namespace

TWantedItem_frm::TWantedItem_frm(double autoIndex, QWidget *parent)
    : QDialog(parent)
    , m_autoIndex(autoIndex)
    , m_currency(ReadOptionString(Option::CurrencyString))
    , lbl_AutoIndex(new QLabel(QStringLiteral("lbl_AutoIndex"), this))
    , edTitle(new QLineEdit(this))
    , cbPriority(new QComboBox(this))
    , edReleaseDate(dateField(this, QStringLiteral("edReleaseDate")))
    , edTheatreDate(dateField(this, QStringLiteral("edTheatreDate")))
    , cbWhereHeard(editableBox(this, QStringLiteral("cbWhereHeard"), 60))
    , cbMediaType(new QComboBox(this))
    , edTrailer(new QLineEdit(this))
    , cbAction(editableBox(this, QStringLiteral("cbAction"), 25))
    , edLastWatched(dateField(this, QStringLiteral("edLastWatched")))
    , spRating(new QSpinBox(this))
    , chkWatched(new QCheckBox(GetText(Txt::MovieHasBeenWatched), this))
    , imgCover(new QLabel(this))
    , btnRemovePicture(new QPushButton(GetText(Txt::Remove), this))
    , mmComments(new QPlainTextEdit(this))
    , grpOrdering(new QGroupBox(GetText(Txt::OrderingInfo), this))
    , chkOrdered(new QCheckBox(GetText(Txt::OnOrder), grpOrdering))
    , edPrice(new QLineEdit(grpOrdering))
    , cbShop(editableBox(grpOrdering, QStringLiteral("cbShop"), 30))
    , btnOk(new QPushButton(GetText(Txt::Ok), this))
{
    setObjectName(QStringLiteral("TWantedItem_frm"));
    setWindowTitle(GetText(Txt::WantedItem));
    lbl_AutoIndex->setObjectName(QStringLiteral("lbl_AutoIndex"));
    lbl_AutoIndex->hide();
    edTitle->setObjectName(QStringLiteral("edTitle"));
    edTitle->setMaxLength(150);
    edTitle->installEventFilter(this);
    cbPriority->setObjectName(QStringLiteral("cbPriority"));
    cbPriority->addItems(PriorityNames());
    cbMediaType->setObjectName(QStringLiteral("cbMediaType"));
    edTrailer->setObjectName(QStringLiteral("edTrailer"));
    edTrailer->setMaxLength(255);
    edLastWatched->installEventFilter(this);
    spRating->setObjectName(QStringLiteral("spRating"));
    spRating->setRange(0, 10);
    chkWatched->setObjectName(QStringLiteral("chkWatched"));
    mmComments->setObjectName(QStringLiteral("mmComments"));
    mmComments->setTabChangesFocus(true);
    connect(mmComments, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = mmComments->toPlainText();
        if (text.size() > kCommentLength) {
            mmComments->setPlainText(FirstCharacters(text, kCommentLength));
            mmComments->moveCursor(QTextCursor::End);
        }
    });
    chkOrdered->setObjectName(QStringLiteral("chkOrdered"));
    edPrice->setObjectName(QStringLiteral("edPrice"));
    connect(chkOrdered, &QCheckBox::clicked, this, &TWantedItem_frm::OrderedClick);

    // Media type and action, each with the button of its list editor (while that editor exists).
    auto *mediaTypes = smallButton(this, QStringLiteral("btnMediaTypes"), QStringLiteral("..."));
    mediaTypes->setEnabled(HasEditorDialog(EditorDialog::MediaTypes));
    connect(mediaTypes, &QToolButton::clicked, this, [this] { runLookupDialog(true); });
    auto *actions = smallButton(this, QStringLiteral("btnActions"), QStringLiteral("..."));
    actions->setEnabled(HasEditorDialog(EditorDialog::LookupEditor));
    connect(actions, &QToolButton::clicked, this, [this] { runLookupDialog(false); });
    auto *browse = smallButton(this, QStringLiteral("btnTrailerBrowse"), QStringLiteral("..."));
    browse->setToolTip(GetText(Txt::Browse));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, GetText(Txt::Browse), edTrailer->text());
        if (!file.isEmpty())
            edTrailer->setText(QDir::toNativeSeparators(file));
    });
    auto *play = smallButton(this, QStringLiteral("btnTrailerPlay"), QStringLiteral("\u25B6"));
    connect(play, &QToolButton::clicked, this, [this] {
        if (!edTrailer->text().trimmed().isEmpty())
            OpenWithSystem(ShellAddress(edTrailer->text()));
    });

    imgCover->setObjectName(QStringLiteral("imgCover"));
    imgCover->setFixedSize(120, 172);
    imgCover->setCursor(Qt::PointingHandCursor);
    imgCover->installEventFilter(this);
    auto *addPicture = new QPushButton(QStringLiteral("Add/Change..."), this);
    addPicture->setObjectName(QStringLiteral("btnAddPicture"));
    connect(addPicture, &QPushButton::clicked, this, &TWantedItem_frm::addPictureClick);
    btnRemovePicture->setObjectName(QStringLiteral("btnRemovePicture"));
    connect(btnRemovePicture, &QPushButton::clicked, this, &TWantedItem_frm::RemovePictureClick);

    auto *form = new QFormLayout;
    form->addRow(QLatin1Char('&') + GetText(Txt::Title) + QLatin1Char(':'), edTitle);
    form->addRow(QLatin1Char('&') + GetText(Txt::Priority) + QLatin1Char(':'), cbPriority);
    form->addRow(QLatin1Char('&') + GetText(Txt::ReleaseDate) + QLatin1Char(':'), edReleaseDate);
    form->addRow(GetText(Txt::TheatreDate) + QLatin1Char(':'), edTheatreDate);
    form->addRow(QLatin1Char('&') + GetText(322) + QLatin1Char(':'), cbWhereHeard);
    form->addRow(GetText(Txt::MediaType) + QLatin1Char(':'), row({cbMediaType, mediaTypes}));
    form->addRow(GetText(Txt::DownloadTrailer) + QLatin1Char(':'), row({edTrailer, browse, play}));
    form->addRow(QStringLiteral("Action:"), row({cbAction, actions}));
    form->addRow(GetText(Txt::LastWatchedCaption) + QLatin1Char(':'), edLastWatched);
    form->addRow(GetText(Txt::DownloadRating) + QLatin1Char(':'), spRating);
    form->addRow(QString(), chkWatched);

    auto *ordering = new QFormLayout(grpOrdering);
    ordering->addRow(chkOrdered);
    ordering->addRow(QStringLiteral("Pr&ice:"), edPrice);
    ordering->addRow(GetText(Txt::ShopCaption) + QLatin1Char(':'), cbShop);

    auto *picture = new QVBoxLayout;
    picture->addWidget(imgCover, 0, Qt::AlignHCenter);
    picture->addWidget(addPicture);
    picture->addWidget(btnRemovePicture);
    picture->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(picture);

    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    connect(btnOk, &QPushButton::clicked, this, &TWantedItem_frm::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &TWantedItem_frm::reject);
    connect(edTitle, &QLineEdit::textChanged, this,
            [this](const QString &text) { btnOk->setEnabled(!text.trimmed().isEmpty()); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(GetText(162), this));
    layout->addWidget(mmComments);
    layout->addWidget(grpOrdering);
    layout->addWidget(buttons);

    if (HasDM1()) {
        FillDistinctValues(cbWhereHeard, QStringLiteral("WANTLIST"), QStringLiteral("WHEREHEARD"));
        FillDistinctValues(cbShop, QStringLiteral("WANTLIST"), QStringLiteral("ORDEREDFROM"));
        EditorControls::fillLookupList(cbMediaType, QStringLiteral("MEDIATYPE"));
        EditorControls::fillLookupList(cbAction, QStringLiteral("ACTIONLIST"));
    }
    showForm(readItem());
    RestoreWindowPlacement(this, kBounds);
}

WantedItemForm TWantedItem_frm::readItem()
{
    WantedItemForm stored;
    if (m_autoIndex < 0 || !HasDM1() || !LoadWantedItem(DM1().MainConnection, m_autoIndex, m_currency, &stored))
        return stored;
    lbl_AutoIndex->setText(SqlKey(m_autoIndex));
    try {
        m_version =
            ReadRowVersion(DM1().MainConnection, QStringLiteral("WANTLIST"), QStringLiteral("AUTOINDEX"), m_autoIndex);
    } catch (const FbError &) {
        m_version = RowVersion();
    }
    return stored;
}

void TWantedItem_frm::showForm(const WantedItemForm &form)
{
    edTitle->setText(form.title);
    btnOk->setEnabled(!form.title.trimmed().isEmpty());
    cbPriority->setCurrentIndex(form.priority);
    edReleaseDate->setText(form.releaseDate);
    edTheatreDate->setText(form.theatreDate);
    setComboText(cbWhereHeard, form.whereHeard);
    setComboText(cbMediaType, form.mediaType);
    edTrailer->setText(form.trailer);
    setComboText(cbAction, form.action);
    edLastWatched->setText(form.lastWatched);
    spRating->setValue(form.rating);
    chkWatched->setChecked(form.watched);
    mmComments->setPlainText(form.comments);
    chkOrdered->setChecked(form.ordered);
    edPrice->setText(form.price);
    setComboText(cbShop, form.shop);
    cbShop->setEnabled(form.ordered);
    m_cover = form.cover;
    m_coverChanged = false;
    showCover();
}

WantedItemForm TWantedItem_frm::formValues() const
{
    WantedItemForm form;
    form.title = edTitle->text();
    form.priority = cbPriority->currentIndex();
    form.releaseDate = edReleaseDate->text();
    form.theatreDate = edTheatreDate->text();
    form.whereHeard = cbWhereHeard->currentText();
    form.mediaType = cbMediaType->currentText();
    form.trailer = edTrailer->text();
    form.action = cbAction->currentText();
    form.lastWatched = edLastWatched->text();
    form.rating = spRating->value();
    form.watched = chkWatched->isChecked();
    form.comments = mmComments->toPlainText();
    form.ordered = chkOrdered->isChecked();
    form.price = edPrice->text();
    form.shop = cbShop->currentText();
    form.cover = m_cover;
    form.coverChanged = m_coverChanged;
    return form;
}

void TWantedItem_frm::OkClick()
{
    if (!HasDM1() || edTitle->text().trimmed().isEmpty())
        return;
    WantedItemForm form = formValues();
    const QDate today = QDate::currentDate();
    WantedItemSave save = SaveWantedItem(DM1().MainConnection, m_autoIndex, form, m_currency, today,
                                         m_version.exists() ? &m_version : nullptr);
    while (save.conflict != RowState::Unchanged) {
        switch (AskAboutConflict(save.conflict, form.title)) {
        case ConflictAnswer::Overwrite:
            m_version = save.found;
            save = SaveWantedItem(DM1().MainConnection, m_autoIndex, form, m_currency, today, &m_version);
            break;
        case ConflictAnswer::SaveAsNew:
            // The new row has no cover yet: the one shown is stored.
            form.coverChanged = !form.cover.isNull();
            save = SaveWantedItem(DM1().MainConnection, -1, form, m_currency, today);
            break;
        case ConflictAnswer::Reload:
            showForm(readItem());
            return;
        case ConflictAnswer::Discard:
            reject();
            return;
        case ConflictAnswer::Cancel:
            return;
        }
    }
    if (save.refusedField != WantedField::None) {
        userInterface().showMessage(MessageKind::Warning, save.refusal, MessageButtons::Ok);
        QLineEdit *field = save.refusedField == WantedField::ReleaseDate   ? edReleaseDate
                           : save.refusedField == WantedField::TheatreDate ? edTheatreDate
                           : save.refusedField == WantedField::LastWatched ? edLastWatched
                           : save.refusedField == WantedField::Price       ? edPrice
                                                                           : edTitle;
        field->setFocus();
        field->selectAll();
        return;
    }
    if (save.autoIndex < 0) {
        ShowErrorBox(GetText(Txt::EntryNotSaved), GetText(Txt::EntryNotSavedSolution), save.error);
        return;
    }
    m_savedKey = save.autoIndex;
    lbl_AutoIndex->setText(SqlKey(save.autoIndex));
    accept();
}

void TWantedItem_frm::reject()
{
    // The list editors write without committing: what they wrote goes with the dialog.
    if (m_subDialogWrote && HasDM1())
        EndDialogChange(DM1().MainConnection, false);
    QDialog::reject();
}

void TWantedItem_frm::done(int result)
{
    StoreWindowPlacement(this, kBounds);
    QDialog::done(result);
}

void TWantedItem_frm::OrderedClick(bool ordered)
{
    cbShop->setEnabled(ordered);
    // The list's first item is the empty one; the first shop follows it.
    if (ordered && cbShop->currentText().trimmed().isEmpty() && cbShop->count() > 1) {
        cbShop->setCurrentIndex(1);
    } else if (!ordered) {
        cbShop->setCurrentIndex(cbShop->count() > 0 ? 0 : -1);
        cbShop->setEditText(QString());
    }
}

void TWantedItem_frm::setCover(const QImage &image)
{
    m_cover = image;
    m_coverChanged = true;
    showCover();
}

void TWantedItem_frm::RemovePictureClick()
{
    setCover(QImage());
}

void TWantedItem_frm::showCover()
{
    ShowCover(imgCover, m_cover);
    btnRemovePicture->setEnabled(!m_cover.isNull());
}

void TWantedItem_frm::addPictureClick()
{
    const QString file = QFileDialog::getOpenFileName(this, GetText(Txt::SelectPicture), ManualImageFolder(),
                                                      QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.gif)"));
    const QImage image(file);
    if (file.isEmpty() || image.isNull())
        return;
    RememberManualImageFolder(file);
    setCover(image);
}

void TWantedItem_frm::runLookupDialog(bool mediaTypes)
{
    const EditorDialogHandler handler =
        EditorDialogHandlerOf(mediaTypes ? EditorDialog::MediaTypes : EditorDialog::LookupEditor);
    if (!handler)
        return;
    EditorDialogRequest request;
    request.parent = this;
    request.table = mediaTypes ? QStringLiteral("MEDIATYPE") : QStringLiteral("ACTIONLIST");
    if (!handler(request))
        return;
    m_subDialogWrote = true;
    QComboBox *box = mediaTypes ? cbMediaType : cbAction;
    const QString text = box->currentText();
    EditorControls::fillLookupList(box, request.table);
    setComboText(box, text);
}

void TWantedItem_frm::LastWatchedExit()
{
    QDate date;
    if (ParseDateField(edLastWatched->text(), &date) && date.isValid())
        chkWatched->setChecked(true);
}

bool TWantedItem_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edLastWatched && event->type() == QEvent::FocusOut)
        LastWatchedExit();
    if (watched == imgCover && event->type() == QEvent::MouseButtonRelease) {
        PreviewPicture(this, m_cover);
        return true;
    }
    if (watched == edTitle && event->type() == QEvent::KeyPress &&
        TypeNameCharacter(edTitle, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

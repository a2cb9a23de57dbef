/*
 * Runs the wish list: it configures the shared model's fields, captions, formatting and images,
 * and builds the information bar with the cover, title, release date, move button and filter
 * group. The list is read through SQL lines kept in m_lines, whose last line is the order line.
 * rebuild derives new lines from the filter, the action and the order line, and open runs them and
 * puts the focus back on the previously focused key. Commands act on currentKey or selectedKeys
 * and then read the list again. The quick filter flag, the layouts and the order line are stored
 * once, on close or on destruction, whichever comes first.
 */
#include "loans/windows/WantList.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "loans/RecordList.h"
#include "loans/windows/ListWindow.h"
#include "loans/windows/MoveWantedItems.h"
#include "loans/windows/RecordGrids.h"
#include "loans/windows/WantedItem.h"
#include "online/IMDBHelperClassUnit.h"
#include "views/CalculatedFields.h"
#include "views/SortOrder.h"
#include "views/ViewCommands.h"
#include "views/ViewFields.h"
#include "views/ViewHost.h"
#include "views/ViewTargets.h"
#include "views/windows/SortDialog.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("Wanted Items");
const QString kGridSettings = QStringLiteral("Wanted Items\\GridSettings");
// The layout choice is kept under the grid settings section, below the form's own section.
const QString kInitType = QStringLiteral("Wanted Items\\GridSettings\\InitType");

// Built once and shared by the base constructor and the caption loop in the constructor.
const QStringList &wantFields()
{
    static const QStringList fields = {
        QStringLiteral("ALERT"),
        QStringLiteral("ORDEREDALERT"),
        QStringLiteral("TITLE"),
        QStringLiteral("RELEASEDATE_TEXT"),
        QStringLiteral("WHEREHEARD"),
        QStringLiteral("COMMENT"),
        QStringLiteral("PRIORITY_TEXT"),
        QStringLiteral("BUYPRICE"),
        QStringLiteral("MEDIA_ICON"),
        QStringLiteral("DAYSUNTILRELEASE"),
        QStringLiteral("THEATREDATE_TEXT"),
        QStringLiteral("ORDEREDFROM"),
        QStringLiteral("DATE_ADDED"),
        QStringLiteral("DATE_MODIFIED"),
        QStringLiteral("ACTION_NAME"),
        QStringLiteral("WATCHED_ALERT"),
        QStringLiteral("LASTWATCHEDDATE_TEXT"),
        QStringLiteral("USERRATING"),
        QStringLiteral("AUTOINDEX"),
        QStringLiteral("FRONTCOVER_BLOB"),
        QStringLiteral("TITLE_SORT"),
        QStringLiteral("PRIORITY_GROUP"),
    };
    return fields;
}

// Of the 22 fields, 8 start hidden. The thumbnails show 2 fields and the cards 6. Each pair in
// sortCompanions links a shown field with a second field, such as RELEASEDATE_TEXT with
// RELEASEDATE.
TRecordGrids::Config gridConfig()
{
    TRecordGrids::Config config;
    config.settingsSection = kGridSettings;
    config.gridNames = {QStringLiteral("tvWantList"), QStringLiteral("tvWantListThumbnails"),
                        QStringLiteral("tvWantListCards")};
    config.hiddenColumns = {QStringLiteral("THEATREDATE_TEXT"), QStringLiteral("DATE_MODIFIED"),
                            QStringLiteral("AUTOINDEX"),        QStringLiteral("FRONTCOVER_BLOB"),
                            QStringLiteral("TITLE_SORT"),       QStringLiteral("PRIORITY_GROUP"),
                            QStringLiteral("COMMENT"),          QStringLiteral("ACTION_NAME")};
    config.thumbnailFields = {QStringLiteral("TITLE"), QStringLiteral("RELEASEDATE_TEXT")};
    config.cardFields = {QStringLiteral("TITLE"),         QStringLiteral("RELEASEDATE_TEXT"),
                         QStringLiteral("PRIORITY_TEXT"), QStringLiteral("WHEREHEARD"),
                         QStringLiteral("ORDEREDALERT"),  QStringLiteral("USERRATING")};
    config.sortCompanions = {{QStringLiteral("TITLE"), QStringLiteral("TITLE_SORT")},
                             {QStringLiteral("RELEASEDATE_TEXT"), QStringLiteral("RELEASEDATE")},
                             {QStringLiteral("THEATREDATE_TEXT"), QStringLiteral("THEATREDATE")},
                             {QStringLiteral("LASTWATCHEDDATE_TEXT"), QStringLiteral("LASTWATCHEDDATE")},
                             {QStringLiteral("PRIORITY_TEXT"), QStringLiteral("PRIORITY")}};
    config.columnWidths = {{QStringLiteral("ALERT"), 28},         {QStringLiteral("ORDEREDALERT"), 28},
                           {QStringLiteral("WATCHED_ALERT"), 28}, {QStringLiteral("MEDIA_ICON"), 44},
                           {QStringLiteral("TITLE"), 230},        {QStringLiteral("USERRATING"), 90}};
    return config;
}

// The model's text for a cell. ALERT has its own text, and a BUYPRICE under half a cent, such as
// 0.004, shows as an empty cell. Date values use WantDateText, and everything else uses the common
// formatting.
QString wantText(const QString &field, const QVariantMap &record)
{
    const QVariant value = record.value(field);
    if (field == QLatin1String("ALERT"))
        return AlertText(value);
    if (field == QLatin1String("BUYPRICE") && std::abs(value.toDouble()) < 0.005)
        return QString();
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return WantDateText(value);
    return FormatFieldValue(field, value);
}

} // namespace

// The order matters: the model is configured and the quick filter slot is placed first. Then the
// bar is built before restoreListSettings measures it, and the action drop-down is filled before
// ShowAll reads its current text.
TWantList_frm::TWantList_frm(ViewHost *host, QWidget *parent)
    : TRecordListForm(host, wantFields(), gridConfig(), kInitType, {Txt::CountWantedItem, Txt::CountWantedItems},
                      parent)
    , m_quickFilterSlot(new QWidget(this))
{
    setObjectName(QStringLiteral("TWantList_frm"));
    openAddress = OpenWithSystem;
    // What this program or another client wrote shows at once.
    if (HasDM1())
        connect(&DM1().notifier, &ChangeNotifier::changed, this, &TWantList_frm::Refresh);
    chooseImageFile = [this](const QString &startFolder) {
        return QFileDialog::getOpenFileName(this, GetText(Txt::SelectPicture), startFolder,
                                            QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.gif)"));
    };
    installOnlineHooks();
    RecordListModel *list = model();
    const QDate today = QDate::currentDate();
    // The date is captured once, so every later read calculates with the day the form was created.
    list->setCalculate([today](QVariantMap &record) { CalculateWantFields(record, today); });
    list->setFormat(wantText);
    list->setImageField(QStringLiteral("FRONTCOVER_BLOB"), QSize(40, 57));
    list->setImageField(QStringLiteral("MEDIA_ICON"), QSize(32, 16));
    // Every field first gets its common caption; the list below then sets captions for 12 of them
    // afterwards.
    for (const QString &field : wantFields())
        list->setCaption(field, FieldCaption(field));
    const QList<std::pair<QString, QString>> captions = {
        {QStringLiteral("ALERT"), GetText(Txt::ReleasedCaption)},
        {QStringLiteral("ORDEREDALERT"), GetText(Txt::OnOrder)},
        {QStringLiteral("WHEREHEARD"), GetText(322)},
        {QStringLiteral("COMMENT"), GetText(162)},
        {QStringLiteral("PRIORITY_TEXT"), GetText(323)},
        {QStringLiteral("BUYPRICE"), GetText(184)},
        {QStringLiteral("MEDIA_ICON"), FieldCaption(QStringLiteral("MEDIATYPE_TEXT"))},
        {QStringLiteral("DAYSUNTILRELEASE"), QStringLiteral("Days until Release")},
        {QStringLiteral("THEATREDATE_TEXT"), GetText(175)},
        {QStringLiteral("ORDEREDFROM"), GetText(1274)},
        {QStringLiteral("ACTION_NAME"), QStringLiteral("Action")},
        {QStringLiteral("PRIORITY_GROUP"), GetText(323)},
    };
    for (const auto &[field, caption] : captions)
        list->setCaption(field, caption);

    // The place of the quick filter bar, between the layout buttons and the grids.
    m_quickFilterSlot->setObjectName(QStringLiteral("QuickFilterSlot"));
    auto *slotLayout = new QHBoxLayout(m_quickFilterSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // Index 0 holds the layout buttons, so the slot goes between them and the grids.
    listLayout()->insertWidget(1, m_quickFilterSlot);

    buildInformationBar(informationBar());
    restoreListSettings();
    setQuickFilterVisible(ReadSettingBool(QStringLiteral("QuickFilter Visible"), kSection, false));
    fillActions();
    ShowAll();
}

TWantList_frm::~TWantList_frm()
{
    storeState();
}

// imgCover is the widget whose left-button releases eventFilter turns into a picture preview.
void TWantList_frm::buildInformationBar(QWidget *bar)
{
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(8, 8, 8, 8);
    imgCover = CoverBox(bar, this);
    layout->addWidget(imgCover, 0, Qt::AlignHCenter);
    lTitle = InformationLabel(bar, QStringLiteral("lTitle"), true);
    layout->addWidget(lTitle);
    lReleaseDate = InformationLabel(bar, QStringLiteral("lReleaseDate"), false);
    layout->addWidget(lReleaseDate);
    btnMove = new QPushButton(GetText(Txt::MoveToMoviesButton), bar);
    btnMove->setObjectName(QStringLiteral("btnMove"));
    connect(btnMove, &QPushButton::clicked, this, &TWantList_frm::MoveToMovies);
    layout->addWidget(btnMove);
    layout->addSpacing(8);

    auto *filterBox = new QGroupBox(GetText(Txt::FilterButton) + QLatin1Char(':'), bar);
    auto *filterLayout = new QVBoxLayout(filterBox);
    m_filters = new QButtonGroup(this);
    const QList<std::pair<WantFilter, QString>> filters = {
        {WantFilter::All, GetText(Txt::WantFilterAll)},
        {WantFilter::Ordered, GetText(Txt::WantFilterOrdered)},
        {WantFilter::Released, GetText(Txt::WantFilterReleased)},
        {WantFilter::NotOrdered, GetText(Txt::WantFilterNotOrdered)},
        {WantFilter::Action, GetText(Txt::WantFilterAction)},
    };
    for (const auto &[filter, caption] : filters) {
        auto *radio = new QRadioButton(caption, filterBox);
        radio->setObjectName(QStringLiteral("rbFilter%1").arg(int(filter)));
        // The button id is the filter's value, so filter() can turn checkedId back into a
        // WantFilter.
        m_filters->addButton(radio, int(filter));
        filterLayout->addWidget(radio);
    }
    cbAction = new QComboBox(filterBox);
    cbAction->setObjectName(QStringLiteral("cbAction"));
    cbAction->setEnabled(false);
    filterLayout->addWidget(cbAction);
    // idClicked comes only from user clicks. setFilter and ShowAll check a button themselves and
    // call rebuild directly.
    connect(m_filters, &QButtonGroup::idClicked, this, [this](int id) {
        cbAction->setEnabled(id == int(WantFilter::Action));
        rebuild();
    });
    connect(cbAction, &QComboBox::activated, this, [this] { rebuild(); });
    layout->addWidget(filterBox);
    layout->addStretch(1);
}

// The empty first item stands for no action. The remaining items are the distinct NAME values of
// ACTIONLIST.
void TWantList_frm::fillActions()
{
    cbAction->clear();
    cbAction->addItem(QString());
    if (HasDM1())
        cbAction->addItems(DistinctValues(DM1().MainConnection, QStringLiteral("ACTIONLIST"), QStringLiteral("NAME")));
}

QVariant TWantList_frm::focusedValue(const QString &field) const
{
    return model()->value(grids()->focusedRow(), field);
}

double TWantList_frm::currentKey() const
{
    const QVariant key = focusedValue(QStringLiteral("AUTOINDEX"));
    // Gives -1 when the focused record yields no AUTOINDEX, which the commands take as no item.
    return key.isNull() ? -1 : key.toDouble();
}

QList<double> TWantList_frm::selectedKeys() const
{
    QList<double> keys;
    for (const int row : RecordLoopRows(grids()->selectedRows(), grids()->focusedRow()))
        keys << model()->value(row, QStringLiteral("AUTOINDEX")).toDouble();
    return keys;
}

int TWantList_frm::selectedCount() const
{
    return int(grids()->selectedRows().size());
}

bool TWantList_frm::hasItems() const
{
    return grids()->shownCount() > 0;
}

bool TWantList_frm::focusedHasTrailer() const
{
    // Trimming makes a path of only spaces count as no trailer.
    return !focusedValue(QStringLiteral("CLIPPATH")).toString().trimmed().isEmpty();
}

int TWantList_frm::itemCount() const
{
    return grids()->shownCount();
}

void TWantList_frm::setFilter(WantFilter filter, const QString &actionName)
{
    // filter must be one of the five values added in buildInformationBar; any other has no button.
    m_filters->button(int(filter))->setChecked(true);
    cbAction->setEnabled(filter == WantFilter::Action);
    // An unknown or empty name gives findText -1, which is clamped to 0, the empty item.
    cbAction->setCurrentIndex(std::max(0, cbAction->findText(actionName)));
    rebuild();
}

// Compares the current lines with the whole-list lines built on the same order line. With no lines
// yet, value(-1) gives an empty order line.
bool TWantList_frm::listNarrowed() const
{
    // The filters and the quick filter add conditions to the lines of the whole list.
    return m_lines !=
           WantListLines(WantFilter::All, QString(), QDate::currentDate(), m_lines.value(m_lines.size() - 1));
}

EmptyViewText TWantList_frm::emptyListText() const
{
    return {GetText(Txt::EmptyWishListTitle), GetText(Txt::EmptyWishListHint)};
}

WantFilter TWantList_frm::filter() const
{
    // No checked button gives -1, which counts as All.
    return m_filters->checkedId() < 0 ? WantFilter::All : WantFilter(m_filters->checkedId());
}

// The focused key is read before the lines change, so the same item can get the focus back. If the
// read fails, the order line, which is the last line, is replaced by the default. If the retry
// then succeeds, the stored order line is erased so the next start does not fail again. A second
// failure shows the error. Either way the bar, the count and the commands are updated.
void TWantList_frm::open(const QStringList &lines)
{
    if (!HasDM1())
        return;
    const double focused = currentKey();
    m_lines = lines;
    try {
        model()->open(DM1().MainConnection, m_lines.join(QLatin1Char('\n')));
    } catch (const FbError &) {
        // An order line that breaks the list goes, when the list opens without it.
        m_lines.last() = DefaultWantOrderLine();
        try {
            model()->open(DM1().MainConnection, m_lines.join(QLatin1Char('\n')));
            EraseStoredWantOrderLine();
        } catch (const FbError &e) {
            ShowErrorBox(QString(), QString(), e.message());
        }
    }
    // A null key when nothing was focused before.
    grids()->focusKey(QStringLiteral("AUTOINDEX"), focused >= 0 ? QVariant(focused) : QVariant());
    focusedRecordChanged();
    updateRecordCount();
    emit commandStateChanged();
}

void TWantList_frm::rebuild()
{
    // The first read takes the stored order line. Later reads keep the current one, so a chosen
    // sort survives filter changes.
    const QString orderLine = m_lines.isEmpty() ? StoredWantOrderLine() : lastSqlLine();
    open(WantListLines(filter(), cbAction->currentText(), QDate::currentDate(), orderLine));
}

// open has already focused the old key. A key given here, such as a new item's, is focused
// afterwards.
void TWantList_frm::refresh(double focusKey)
{
    rebuild();
    if (focusKey >= 0)
        grids()->focusKey(QStringLiteral("AUTOINDEX"), focusKey);
}

void TWantList_frm::ShowAll()
{
    grids()->clearFindText();
    m_filters->button(int(WantFilter::All))->setChecked(true);
    cbAction->setEnabled(false);
    rebuild();
}

// The find text is cleared so it cannot hide more. "*" reads every item, hence the wait message.
// The lines come from the key, the accent option and the current order line.
void TWantList_frm::applyQuickFilter(const QString &key)
{
    grids()->clearFindText();
    if (key == QLatin1String("*"))
        ShowWait(GetText(Txt::WaitOpeningView));
    open(QuickFilterLines(key, ReadOptionBool(Option::AccentInsensitivity), lastSqlLine()));
    if (key == QLatin1String("*"))
        HideWait();
}

// The dialog gives no line on Cancel, and then nothing changes.
void TWantList_frm::sortDialog()
{
    if (const std::optional<QString> orderLine =
            ShowSortDialog(this, SortFieldsOf(SortContent::WishList), WantDataSourceName()))
        applyOrderLine(*orderLine);
}

// Nothing happens while no list is open, or for a line that does not start with "order by" in any
// case. "  ORDER BY TITLE " is trimmed and accepted.
void TWantList_frm::applyOrderLine(const QString &orderLine)
{
    if (m_lines.isEmpty() || !orderLine.trimmed().startsWith(QStringLiteral("order by"), Qt::CaseInsensitive))
        return;
    m_lines.last() = orderLine.trimmed();
    open(m_lines);
}

// The flag is kept even while the slot stays hidden. Calling this again once the bar sits in the
// slot shows it.
void TWantList_frm::setQuickFilterVisible(bool visible)
{
    m_quickFilterVisible = visible;
    // The slot shows only once the bar is in it.
    m_quickFilterSlot->setVisible(visible && m_quickFilterSlot->layout()->count() > 0);
}

// position counts rows in the shown, sorted order. The sort proxy maps it to the model row, and
// positions outside 0 to shownCount() - 1 are ignored.
void TWantList_frm::focusItemAt(int position)
{
    if (position < 0 || position >= grids()->shownCount())
        return;
    const QModelIndex index = grids()->sortProxy()->index(position, 0);
    grids()->focusRow(grids()->sortProxy()->mapToSource(index).row());
}

void TWantList_frm::focusedRecordChanged()
{
    const int row = grids()->focusedRow();
    // The move button follows whether any item shows, not the focus.
    btnMove->setEnabled(hasItems());
    if (row < 0) {
        lTitle->clear();
        lTitle->setToolTip(QString());
        lReleaseDate->clear();
        // No item, no cover frame either.
        imgCover->clear();
        return;
    }
    QImage cover;
    DecodeJpegField(model()->value(row, QStringLiteral("FRONTCOVER_BLOB")), &cover);
    ShowCover(imgCover, cover);
    const QString title = model()->text(row, QStringLiteral("TITLE"));
    lTitle->setText(title);
    lTitle->setToolTip(title);
    const QString release = model()->text(row, QStringLiteral("RELEASEDATE_TEXT"));
    // The label gets a caption and a colon before the date, and stays empty when there is no date.
    lReleaseDate->setText(release.isEmpty() ? QString() : GetText(174) + QStringLiteral(": ") + release);
}

// Key -1 opens the dialog for a new item. After saving, the focus goes to the key it saved.
void TWantList_frm::NewItem()
{
    TWantedItem_frm dialog(-1, this);
    if (dialog.exec() == QDialog::Accepted)
        refresh(dialog.savedKey());
}

void TWantList_frm::EditItem()
{
    const double key = currentKey();
    if (key < 0)
        return;
    TWantedItem_frm dialog(key, this);
    if (dialog.exec() == QDialog::Accepted)
        refresh(key);
}

// One question covers all selected keys. The list is read again even after a failed delete, so it
// shows what remains.
void TWantList_frm::DeleteSelected()
{
    const QList<double> keys = selectedKeys();
    if (keys.isEmpty() || !HasDM1())
        return;
    if (userInterface().showMessage(MessageKind::Warning, GetText(Txt::DeleteThisEntry), MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    QString error;
    if (!DeleteWantedItems(DM1().MainConnection, keys, &error))
        ShowErrorBox(QString(), QString(), error);
    rebuild();
}

// The list is read again however the dialog ends.
void TWantList_frm::MoveToMovies()
{
    const QList<double> keys = selectedKeys();
    if (keys.isEmpty())
        return;
    TMoveWantedItems_frm dialog(keys, moveHooks, this);
    dialog.exec();
    rebuild();
}

// Does nothing for an empty or blank path, or when openAddress is unset.
void TWantList_frm::PlayTrailer()
{
    const QString path = focusedValue(QStringLiteral("CLIPPATH")).toString();
    if (!path.trimmed().isEmpty() && openAddress)
        openAddress(ShellAddress(path));
}

// An empty address means the item has no usable IMDb number, and the user is told so.
void TWantList_frm::OpenImdbPage()
{
    if (currentKey() < 0)
        return;
    const QString address =
        ImdbPageAddress(TitlePageTemplate(), QStringLiteral("tt"), focusedValue(QStringLiteral("IMDBID")));
    if (address.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::NoImdbNumber), MessageButtons::Ok);
        return;
    }
    if (openAddress)
        openAddress(QUrl(address));
}

// With no reviewPageAddress set, or an empty result, no page opens.
void TWantList_frm::OpenReviewPage()
{
    if (currentKey() < 0)
        return;
    const QString padded = PaddedImdbId(focusedValue(QStringLiteral("IMDBID")));
    if (padded.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::NoImdbNumber), MessageButtons::Ok);
        return;
    }
    const QString address = reviewPageAddress ? reviewPageAddress(padded) : QString();
    if (!address.isEmpty() && openAddress)
        openAddress(QUrl(address));
}

void TWantList_frm::setThumbnailSize(int size)
{
    if (!HasDM1())
        return;
    // StoreThumbnailSize gives the size the grids take, and the list is then read again.
    grids()->setThumbnailSize(StoreThumbnailSize(DM1().MainConnection, size));
    rebuild();
}

// Connected to the database notifier. It does nothing before the first read, as there are no lines
// to repeat.
void TWantList_frm::Refresh()
{
    if (!m_lines.isEmpty())
        open(m_lines);
}

void TWantList_frm::coverFromClipboard()
{
    if (currentKey() < 0)
        return;
    if (userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::UseClipboardPicture),
                                    MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // The clipboard picture becomes a file, which applyCoverFile deletes as temporary.
    const QString file = CoverFileFromImage(QGuiApplication::clipboard()->image());
    if (!file.isEmpty())
        applyCoverFile(file, true);
}

void TWantList_frm::coverFromFile()
{
    if (currentKey() < 0 || !chooseImageFile)
        return;
    // An empty name means Cancel. Otherwise the file's folder is remembered as the next start
    // folder.
    const QString file = chooseImageFile(ManualImageFolder());
    if (file.isEmpty())
        return;
    RememberManualImageFolder(file);
    applyCoverFile(file, false);
}

// A temporary file is removed even when no item is focused or there is no database. refresh with
// key -1 then sets no extra focus.
void TWantList_frm::applyCoverFile(const QString &imageFile, bool temporaryFile)
{
    const double key = currentKey();
    if (key >= 0 && HasDM1()) {
        BusyCursor busy;
        ApplyWantedItemCover(DM1().MainConnection, imageFile, key);
    }
    if (temporaryFile)
        QFile::remove(imageFile);
    refresh(key);
}

bool TWantList_frm::eventFilter(QObject *watched, QEvent *event)
{
    // A left-button release on the cover opens a preview of the focused item's cover, and the
    // event is consumed.
    if (watched == imgCover && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        QImage picture;
        DecodeJpegField(focusedValue(QStringLiteral("FRONTCOVER_BLOB")), &picture);
        PreviewPicture(this, picture);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// closeEvent and the destructor both call this; m_stored makes only the first call write.
void TWantList_frm::storeState()
{
    if (m_stored)
        return;
    m_stored = true;
    WriteSettingBool(QStringLiteral("QuickFilter Visible"), kSection, m_quickFilterVisible);
    storeListSettings();
    StoreWantOrderLine(lastSqlLine());
}

void TWantList_frm::closeEvent(QCloseEvent *event)
{
    storeState();
    QWidget::closeEvent(event);
}

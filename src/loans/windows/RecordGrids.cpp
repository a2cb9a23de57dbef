/*
 * Shows one record model in three stacked layouts: a table, a wrapping thumbnail list and a
 * one-column card list. Data flows from the model through RecordSortProxy, which sorts and applies
 * the find text. The table then reads it through a grouping proxy, while both list views read the
 * sort proxy directly, so grouping affects only the table. Every selection, current index, double
 * click and Enter press is mapped back through these proxies to a model row, and the public
 * methods and signals use only those rows. The table's column layout is stored and restored under
 * a settings path built from the Config.
 */
#include "loans/windows/RecordGrids.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/windows/WindowPlacement.h"
#include "loans/RecordList.h"
#include "views/ViewProxyModels.h"
#include "views/windows/EmptyGuidance.h"
#include "views/windows/ViewIcons.h"

#include <QCollator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The background of the marked records (overdue loans) and of the sorted column's cells.
const QColor kMarkedBackground(255, 214, 214);
const QColor kSortedBackground(238, 243, 250);

// Group rows show the group's text and its count, without the column's caption.
class RecordGroupProxy : public GroupProxyModel
{
public:
    using GroupProxyModel::GroupProxyModel;

    // Group header rows get their display text from GroupProxyModel, and only the part after the
    // first colon is kept, trimmed. For a text such as "Genre: Drama (4)" this yields "Drama (4)".
    // A text without a colon passes unchanged, and so do every other role and every ordinary row.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = GroupProxyModel::data(index, role);
        if (role != Qt::DisplayRole || !isGroupHeader(index.row()))
            return value;
        const QString text = value.toString();
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        return colon < 0 ? text : text.mid(colon + 1).trimmed();
    }
};

// Scales the image to fit the rect, keeping its aspect ratio, and centres it. For example, a
// 100×200 image in a 60×60 rect is drawn 30×60 at a left offset of 15. A null image or an empty
// rect draws nothing. save/restore keep the smoothing hint out of the caller's painter.
void drawFitted(QPainter *painter, const QRect &rect, const QImage &image)
{
    if (image.isNull() || rect.isEmpty())
        return;
    const QSize size = image.size().scaled(rect.size(), Qt::KeepAspectRatio);
    const QRect target(rect.left() + (rect.width() - size.width()) / 2,
                       rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
    painter->restore();
}

// The marks of the wish list, 4 pixels from the cell's left edge at its bottom: a green
// calendar tick for a released item, a blue cart for one on order.
void drawWishMark(QPainter *painter, const QRect &cell, const QString &field)
{
    const int size = ViewIcons::IconSize;
    // The mark's square is IconSize on each side, with its bottom 2 pixels above the cell's
    // bottom, so it sits on the cell's lower edge whatever the row height.
    const QRect r(cell.left() + 4, cell.bottom() - 2 - size, size, size);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Only ALERT gets the tick, and every other field value falls to the cart branch.
    if (field == QLatin1String("ALERT")) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(39, 174, 96));
        painter->drawRoundedRect(QRectF(r).adjusted(1, 2, -1, -1), 2, 2);
        painter->setBrush(Qt::white);
        painter->drawRect(QRectF(r).adjusted(3, 6, -3, -3));
        painter->setPen(QPen(QColor(39, 174, 96), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF o = QRectF(r).topLeft();
        painter->drawPolyline(QPolygonF({o + QPointF(5.5, 9.5), o + QPointF(7.5, 11.5), o + QPointF(10.5, 7.5)}));
    } else {
        const QColor blue(41, 128, 185);
        painter->setPen(QPen(blue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF o = QRectF(r).topLeft();
        painter->drawPolyline(QPolygonF({o + QPointF(1.5, 3), o + QPointF(4, 3), o + QPointF(5.5, 10),
                                         o + QPointF(13, 10), o + QPointF(14.5, 5), o + QPointF(4.5, 5)}));
        painter->setBrush(blue);
        painter->drawEllipse(o + QPointF(6.5, 13), 1.3, 1.3);
        painter->drawEllipse(o + QPointF(12, 13), 1.3, 1.3);
    }
    painter->restore();
}

// WATCHED_ALERT is deliberately not a mark field here; the card delegate draws it with
// ViewIcons::drawAlert instead.
bool isMarkField(const QString &field)
{
    return field == QLatin1String("ALERT") || field == QLatin1String("ORDEREDALERT");
}

// The header of a mark column shows the mark its cells show, as the views do; the caption, too
// long for the narrow column, is its tooltip.
class TMarkHeader : public QHeaderView
{
public:
    explicit TMarkHeader(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        // Starts from the base options so the section keeps its normal state and style. The field
        // name comes from the model's FieldNameRole header data, and with no model no field
        // matches, so the section stays plain.
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const QString field =
            model() ? model()->headerData(logicalIndex, Qt::Horizontal, RecordListModel::FieldNameRole).toString()
                    : QString();
        if (!isMarkField(field))
            return;
        option->text.clear();
        option->icon = markIcon(field);
        option->iconAlignment = Qt::AlignCenter;
    }

private:
    static QIcon markIcon(const QString &field)
    {
        // The icon is rebuilt on every call, on a transparent square 6 pixels wider than IconSize.
        // The mark is drawn into a rect shifted one pixel left, which places it inside that
        // square.
        const int side = ViewIcons::IconSize + 6;
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawWishMark(&painter, QRect(-1, 0, side, side), field);
        painter.end();
        return QIcon(pixmap);
    }
};

} // namespace

// --- RecordSortProxy ---

RecordSortProxy::RecordSortProxy(RecordListModel *model, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_model(model)
{
    // With dynamic sorting off, rows change order only on the explicit sort() calls in toggleSort,
    // and the filter is reapplied only when setFindText invalidates it.
    setDynamicSortFilter(false);
    setSourceModel(model);
}

void RecordSortProxy::toggleSort(int column)
{
    // Passing -1 restores the source order and clears m_sortedColumn, so the sorted-column
    // background disappears as well.
    if (column < 0) {
        m_sortedColumn = -1;
        sort(-1);
        return;
    }
    // Clicking column 3 three times gives ascending, then descending, then ascending again. A
    // click on any other column always starts ascending.
    m_order = column == m_sortedColumn && m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortedColumn = column;
    sort(column, m_order);
}

void RecordSortProxy::setFindText(const QString &text)
{
    // Repeated identical text returns early, which avoids a needless refilter on every keystroke
    // that leaves the trimmed text unchanged.
    if (text == m_findText)
        return;
    m_findText = text;
    invalidateFilter();
}

QVariant RecordSortProxy::data(const QModelIndex &index, int role) const
{
    if (role == Qt::BackgroundRole && index.isValid()) {
        // The marked background takes precedence over the sorted-column tint. The predicate
        // receives the source row, so the mark follows the record wherever it is sorted. Proxy and
        // source columns coincide because this proxy filters only rows.
        if (m_marked && m_marked(mapToSource(index).row()))
            return QBrush(kMarkedBackground);
        if (index.column() == m_sortedColumn)
            return QBrush(kSortedBackground);
    }
    return QSortFilterProxyModel::data(index, role);
}

bool RecordSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // An empty find text keeps every record. Otherwise a record stays when any field in the
    // model's field list contains the text, ignoring case; for example, "smi" keeps a record whose
    // name is "Smith".
    if (m_findText.isEmpty())
        return true;
    for (const QString &field : m_model->fields()) {
        if (m_model->text(sourceRow, field).contains(m_findText, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool RecordSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // The column is mapped to a field by its position in fields(), and a companion replaces it
    // where one is configured. Null values sort first: null against a value is less, a value
    // against null is not, and two nulls count as equal. If either side is a string, the text
    // collator decides; otherwise values that cannot be ordered count as not less.
    const QString shown = m_model->fields().value(left.column());
    const QString field = m_companions.value(shown, shown);
    const QVariant a = m_model->value(left.row(), field);
    const QVariant b = m_model->value(right.row(), field);
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return TextCollator().compare(a.toString(), b.toString()) < 0;
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

// --- TRecordCellDelegate ---

TRecordCellDelegate::TRecordCellDelegate(QTableView *view)
    : TListCellDelegate(view)
{}

void TRecordCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString field = index.data(RecordListModel::FieldNameRole).toString();
    const bool header = index.data(GroupProxyModel::GroupHeaderRole).toBool();
    // Group headers and ordinary fields use the base delegate unchanged. Mark and icon cells draw
    // only the item panel, with the text cleared so the raw field value is not printed over the
    // picture.
    if (header || (!isMarkField(field) && field != QLatin1String("MEDIA_ICON"))) {
        TListCellDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    // The icon image is inset 2 pixels on each side and 1 pixel at top and bottom. A mark is drawn
    // only when the cell's display text is non-empty, so an empty cell shows just its background.
    if (field == QLatin1String("MEDIA_ICON"))
        drawFitted(painter, option.rect.adjusted(2, 1, -2, -1), index.data(RecordListModel::ImageRole).value<QImage>());
    else if (!index.data(Qt::DisplayRole).toString().isEmpty())
        drawWishMark(painter, option.rect, field);
    // This branch bypasses the base paint, so it draws the column line itself whenever
    // columnLines() is on.
    if (columnLines()) {
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
}

// --- TRecordCardDelegate ---

TRecordCardDelegate::TRecordCardDelegate(QListView *view, RecordListModel *model, bool cards)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_model(model)
    , m_cards(cards)
{
    // Cards start with 6 cover lines, while thumbnails keep the default of 8 from the header.
    // setCoverLines can change either, but never below 1.
    if (cards)
        m_coverLines = 6;
}

int TRecordCardDelegate::lineHeight() const
{
    return m_view->fontMetrics().height() + 2;
}

QSize TRecordCardDelegate::coverSize() const
{
    const int height = m_coverLines * lineHeight();
    // The height is the number of lines times the line height, and the width is height*200/287 in
    // integer arithmetic, at least 1. With a line height of 18 and 6 lines, that gives 108 high
    // and 75 wide.
    return QSize(std::max(1, height * 200 / 287), height);
}

QSize TRecordCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const QSize cover = coverSize();
    // Text height reserves one line for every field, even though cards skip empty ones. A
    // thumbnail is the cover width (at least 90) plus 12 wide, and is 6+4+6 pixels taller than its
    // cover and text.
    const int textHeight = int(m_fields.size()) * lineHeight();
    if (!m_cards)
        return QSize(std::max(cover.width(), 90) + 12, 6 + cover.height() + 4 + textHeight + 6);
    // A card fills the viewport less the frame, the scroll-bar extent, the spacing on both sides
    // and 2 more pixels, but is never narrower than 240. Its height is the taller of cover and
    // text, plus 12.
    const int scrollBar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    const int width = std::max(240, m_view->width() - 2 * m_view->frameWidth() - scrollBar - 2 * m_view->spacing() - 2);
    return QSize(width, std::max(cover.height(), textHeight) + 12);
}

void TRecordCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect card = option.rect.adjusted(1, 1, -1, -1);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor background = palette.color(QPalette::Base);
    const QVariant marked = index.data(Qt::BackgroundRole);
    // The marked state is read back from the proxy's background colour, and only in column 0. This
    // way the sorted-column tint never colours a card. A selected card replaces the colour with
    // the highlight at alpha 70.
    if (marked.canConvert<QBrush>() && index.column() == 0 && marked.value<QBrush>().color() == kMarkedBackground)
        background = kMarkedBackground;
    if (selected) {
        background = palette.color(QPalette::Highlight);
        background.setAlpha(70);
    }
    painter->setPen(QPen(selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid), 1));
    painter->setBrush(background);
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter->setRenderHint(QPainter::Antialiasing, false);

    const QSize cover = coverSize();
    QRect coverRect;
    QRect textArea;
    // Thumbnails centre the cover at the top and put the text below it, down to the card's bottom.
    // Cards put the cover at the left and the text to its right, 10 pixels after the cover and 4
    // before the card's edge.
    if (!m_cards) {
        coverRect =
            QRect(card.left() + (card.width() - cover.width()) / 2, card.top() + 5, cover.width(), cover.height());
        textArea = QRect(card.left() + 4, coverRect.bottom() + 5, card.width() - 8, card.bottom() - coverRect.bottom());
    } else {
        coverRect = QRect(card.left() + 5, card.top() + 5, cover.width(), cover.height());
        textArea =
            QRect(coverRect.right() + 10, card.top() + 5, card.right() - coverRect.right() - 14, card.height() - 10);
    }
    // The delegate's model is either the record model itself or a QSortFilterProxyModel directly
    // above it, and only that one level is mapped back.
    const QModelIndex source = index.model() == m_model
                                   ? index
                                   : static_cast<const QSortFilterProxyModel *>(index.model())->mapToSource(index);
    // The cover always comes from FRONTCOVER_BLOB, whether or not it is among m_fields. A record
    // without one gets the empty-cover drawing.
    const QImage image = m_model->image(source.row(), QStringLiteral("FRONTCOVER_BLOB"));
    if (image.isNull())
        ViewIcons::drawEmptyCover(painter, coverRect, palette);
    else
        drawFitted(painter, coverRect, image);

    const int line = lineHeight();
    QFont bold = option.font;
    bold.setBold(true);
    int y = textArea.top();
    bool first = true;
    // The first field is the title, drawn bold without a caption, and it is always given a row. y
    // advances before the bottom check, so the row that starts below the card ends the loop, and
    // every later field is dropped.
    for (const QString &field : m_fields) {
        const QString text = m_model->text(source.row(), field);
        // A card leads with its title, without caption, and shows only the fields that have a value.
        if (m_cards && !first && text.isEmpty() && field != QLatin1String("USERRATING"))
            continue;
        const QRect row(textArea.left(), y, textArea.width(), line);
        y += line;
        if (row.top() > card.bottom())
            break;
        QRect valueRect = row;
        painter->setPen(palette.color(QPalette::Text));
        if (m_cards && !first) {
            painter->setFont(bold);
            const QString caption = m_model->caption(field) + QLatin1Char(':');
            // The caption takes a third of the row but at most 130 pixels, elided to fit. The
            // value starts 6 pixels after it.
            const int captionWidth = std::min(row.width() / 3, 130);
            painter->drawText(QRect(row.left(), row.top(), captionWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(bold).elidedText(caption, Qt::ElideRight, captionWidth));
            valueRect.setLeft(row.left() + captionWidth + 6);
        }
        painter->setFont(first ? bold : option.font);
        first = false;
        if (field == QLatin1String("USERRATING")) {
            ViewIcons::drawStars(painter, QRect(valueRect.left() - 2, valueRect.top(), 90, line),
                                 m_model->value(source.row(), field).toInt());
        } else if (isMarkField(field) || field == QLatin1String("WATCHED_ALERT")) {
            if (!text.isEmpty()) {
                // The mark rect starts 4 pixels left of the value, which offsets the 4-pixel inset
                // that drawWishMark adds.
                const QRect mark(valueRect.left() - 4, valueRect.top(), 24, line);
                if (isMarkField(field))
                    drawWishMark(painter, mark, field);
                else
                    ViewIcons::drawAlert(painter, mark, field);
            }
        } else {
            // Values are centred under a thumbnail and left-aligned on a card, always on one
            // elided line.
            const Qt::Alignment align = m_cards ? Qt::AlignLeft : Qt::AlignHCenter;
            painter->drawText(valueRect, align | Qt::AlignVCenter | Qt::TextSingleLine,
                              QFontMetrics(painter->font()).elidedText(text, Qt::ElideRight, valueRect.width()));
        }
    }
    painter->restore();
}

// --- TRecordGrids ---

TRecordGrids::TRecordGrids(RecordListModel *model, const Config &config, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_config(config)
    , m_sort(new RecordSortProxy(model, this))
    , m_groups(new RecordGroupProxy(this))
    , m_findPanel(new QLineEdit(this))
    , m_stack(new QStackedWidget(this))
    , m_emptyGuidance(NewEmptyGuidanceLabel(m_stack, QStringLiteral("EmptyListGuidance")))
    , m_list(new QTableView(m_stack))
    , m_checkBoxes(new TCheckBoxHeader(m_list))
    , m_listDelegate(new TRecordCellDelegate(m_list))
    , m_thumbnails(new QListView(m_stack))
    , m_cards(new QListView(m_stack))
    , m_thumbnailDelegate(new TRecordCardDelegate(m_thumbnails, model, false))
    , m_cardDelegate(new TRecordCardDelegate(m_cards, model, true))
{
    // Companions are set before the header can trigger any sort. The stack's resize events let
    // eventFilter re-place the empty guidance.
    m_sort->setSortCompanions(config.sortCompanions);
    m_stack->installEventFilter(this);
    // Grouping sits above sorting, so groups keep the sort order within them. Only the table is
    // given m_groups as its model.
    m_groups->setSourceModel(m_sort);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_findPanel->setObjectName(QStringLiteral("FindPanel"));
    m_findPanel->setClearButtonEnabled(true);
    m_findPanel->setPlaceholderText(GetText(Txt::SearchCaption));
    m_findPanel->hide();
    // A change of the find text refilters, then reports the focused row again, because the filter
    // may have removed the current record.
    connect(m_findPanel, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_sort->setFindText(text.trimmed());
        emit focusedRowChanged(focusedRow());
    });
    layout->addWidget(m_findPanel);
    layout->addWidget(m_stack, 1);

    // gridNames[0] names the table and is also part of the settings path used by restoreLayouts
    // and saveLayouts.
    m_list->setObjectName(config.gridNames[0]);
    m_list->setModel(m_groups);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setCornerButtonEnabled(false);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The check-box header replaces the row numbers. Its viewport is filtered so that a click on a
    // box toggles the row's selection in eventFilter.
    m_list->setVerticalHeader(m_checkBoxes);
    m_checkBoxes->setDefaultSectionSize(std::max(22, m_list->fontMetrics().height() + 6));
    m_checkBoxes->viewport()->installEventFilter(this);
    m_list->setItemDelegate(m_listDelegate);
    // TMarkHeader is installed before the header settings below are applied, so those settings
    // land on it.
    m_list->setHorizontalHeader(new TMarkHeader(m_list));
    QHeaderView *header = m_list->horizontalHeader();
    header->setSectionsMovable(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setTextElideMode(Qt::ElideRight);
    header->setHighlightSections(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        m_sort->toggleSort(column);
        // The viewport is repainted so the sorted-column background moves along with the sort.
        m_list->viewport()->update();
    });
    connect(header, &QHeaderView::customContextMenuRequested, this, &TRecordGrids::headerMenu);

    const std::array<QListView *, 2> cardViews = {m_thumbnails, m_cards};
    for (QListView *view : cardViews) {
        const bool cards = view == m_cards;
        // gridNames[1] names the thumbnails and gridNames[2] the cards. Thumbnails wrap from left
        // to right; cards form a single top-to-bottom column without a horizontal scroll bar,
        // since each card already fills the width.
        view->setObjectName(config.gridNames[cards ? 2 : 1]);
        view->setModel(m_sort);
        view->setViewMode(QListView::ListMode);
        view->setUniformItemSizes(true);
        view->setResizeMode(QListView::Adjust);
        view->setSpacing(7);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setFlow(cards ? QListView::TopToBottom : QListView::LeftToRight);
        view->setWrapping(!cards);
        if (cards)
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_thumbnails->setItemDelegate(m_thumbnailDelegate);
    m_cards->setItemDelegate(m_cardDelegate);
    m_thumbnailDelegate->setFields(config.thumbnailFields);
    m_cardDelegate->setFields(config.cardFields);

    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_thumbnails),
          static_cast<QAbstractItemView *>(m_cards)}) {
        // The stack order list, thumbnails, cards is what setViewType's index type-1 relies on.
        // connectView must run after setModel, because a view's selection model exists only once
        // it has a model.
        m_stack->addWidget(view);
        connectView(view);
    }
}

void TRecordGrids::connectView(QAbstractItemView *view)
{
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->installEventFilter(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &TRecordGrids::currentChanged);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, view] {
        // Only the view on show reports its selection count, although each view keeps its own
        // selection. The check boxes are repainted so their ticks follow the selection.
        if (view == currentView()) {
            emit selectionCountChanged(int(selectedRows().size()));
            if (m_checkBoxes->isVisible())
                m_checkBoxes->viewport()->update();
        }
    });
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // In the table, a double click on a group header collapses or expands the group instead of
        // activating a record.
        if (currentView() == m_list && m_groups->isGroupHeader(index.row())) {
            m_groups->toggleCollapsed(index.row());
            return;
        }
        const int row = sourceRowOf(index);
        if (row >= 0)
            emit rowActivated(row);
    });
}

void TRecordGrids::setViewType(int viewType)
{
    // Out-of-range values are clamped, so 0 shows the list and 5 shows the cards. The focused
    // record is read from the old view before the switch and then put onto the new one, which also
    // clears that view's selection.
    const int type = std::clamp(viewType, 1, 3);
    const int focused = focusedRow();
    m_viewType = type;
    m_stack->setCurrentIndex(type - 1);
    if (focused >= 0)
        focusRow(focused);
    else
        currentChanged();
}

QAbstractItemView *TRecordGrids::currentView() const
{
    return qobject_cast<QAbstractItemView *>(m_stack->currentWidget());
}

int TRecordGrids::sourceRowOf(const QModelIndex &viewIndex) const
{
    // Invalid indexes and group headers give -1. Table indexes pass through both proxies, while
    // list-view indexes pass only through the sort proxy.
    if (!viewIndex.isValid())
        return -1;
    QModelIndex sorted = viewIndex;
    if (viewIndex.model() == m_groups) {
        if (m_groups->isGroupHeader(viewIndex.row()))
            return -1;
        sorted = m_groups->mapToSource(viewIndex);
    }
    const QModelIndex source = m_sort->mapToSource(sorted);
    return source.isValid() ? source.row() : -1;
}

QModelIndex TRecordGrids::viewIndexOf(int sourceRow) const
{
    // A record that the find text filters out has no view index.
    const QModelIndex sorted = m_sort->mapFromSource(m_model->index(sourceRow, 0));
    if (!sorted.isValid())
        return QModelIndex();
    if (currentView() == m_list) {
        // The first shown column, so the list does not scroll sideways.
        const QModelIndex grouped = m_groups->mapFromSource(sorted);
        // logicalIndex is -1 when there are no sections, hence the max(0, …).
        const int column = m_list->horizontalHeader()->logicalIndex(0);
        return grouped.isValid() ? grouped.siblingAtColumn(std::max(0, column)) : QModelIndex();
    }
    return sorted;
}

QList<int> TRecordGrids::selectedRows() const
{
    QList<int> rows;
    QAbstractItemView *view = currentView();
    if (!view || !view->selectionModel())
        return rows;
    // Rows appear in the selection model's order, not in sort order. Group headers are dropped,
    // and duplicates are skipped.
    for (const QModelIndex &index : view->selectionModel()->selectedRows()) {
        const int row = sourceRowOf(index);
        if (row >= 0 && !rows.contains(row))
            rows << row;
    }
    return rows;
}

int TRecordGrids::focusedRow() const
{
    QAbstractItemView *view = currentView();
    return view ? sourceRowOf(view->currentIndex()) : -1;
}

int TRecordGrids::shownCount() const
{
    // This counts the records that pass the find text, without group header rows.
    return m_sort->rowCount();
}

void TRecordGrids::focusRow(int row)
{
    QAbstractItemView *view = currentView();
    const QModelIndex index = viewIndexOf(row);
    if (!view || !index.isValid())
        return;
    // The selection is reduced to this one record, and the view scrolls to it. Nothing happens
    // when there is no view or when the record is filtered out.
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

void TRecordGrids::focusKey(const QString &keyField, const QVariant &key)
{
    int row = -1;
    // A linear search compares each record's value in keyField with the key by QVariant equality.
    // A null key skips the search entirely.
    for (int r = 0; r < m_model->recordCount() && !key.isNull(); ++r) {
        if (m_model->value(r, keyField) == key) {
            row = r;
            break;
        }
    }
    // The fallback is the first record in sort order among those that pass the filter.
    if (row < 0 && m_sort->rowCount() > 0)
        row = m_sort->mapToSource(m_sort->index(0, 0)).row();
    if (row >= 0)
        focusRow(row);
    else
        currentChanged();
}

void TRecordGrids::currentChanged()
{
    emit focusedRowChanged(focusedRow());
}

void TRecordGrids::showFindPanel()
{
    m_findPanel->show();
    m_findPanel->setFocus();
    // Selecting all means the next typed text replaces the previous search.
    m_findPanel->selectAll();
}

void TRecordGrids::clearFindText()
{
    // Clearing emits textChanged, which clears the proxy's filter through the constructor's
    // lambda.
    m_findPanel->clear();
}

void TRecordGrids::groupBy(const QString &field)
{
    m_groupField = field;
    // An empty field gives -1, which turns grouping off.
    m_groups->setGroupColumn(field.isEmpty() ? -1 : m_model->fieldColumn(field));
}

void TRecordGrids::setColumnLines(bool on)
{
    m_listDelegate->setColumnLines(on);
    m_list->viewport()->update();
}

void TRecordGrids::setOddRowColor(bool on)
{
    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_thumbnails),
          static_cast<QAbstractItemView *>(m_cards)})
        view->setAlternatingRowColors(on);
}

void TRecordGrids::setCheckBoxes(bool on)
{
    m_checkBoxes->setVisible(on);
}

void TRecordGrids::setThumbnailSize(int lines)
{
    m_thumbnailDelegate->setCoverLines(lines);
    // The layout is redone so the new size hint applies to every thumbnail at once.
    m_thumbnails->doItemsLayout();
}

void TRecordGrids::headerMenu(const QPoint &pos)
{
    QMenu menu(this);
    QHeaderView *header = m_list->horizontalHeader();
    // One checkable action per column, in visual order, shows or hides its section when toggled.
    // The menu lives on the stack and runs modally.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        QAction *action = menu.addAction(m_model->caption(m_model->fields().value(column)));
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(column));
        connect(action, &QAction::toggled, this,
                [header, column](bool shown) { header->setSectionHidden(column, !shown); });
    }
    menu.exec(header->viewport()->mapToGlobal(pos));
}

void TRecordGrids::customizeColumns()
{
    // The view switches to the list first so the header exists on screen, and the menu opens at
    // the header's left edge at half its height.
    setViewType(1);
    headerMenu(QPoint(0, m_list->horizontalHeader()->height() / 2));
}

void TRecordGrids::restoreLayouts()
{
    QHeaderView *header = m_list->horizontalHeader();
    // The section path has the form settingsSection\gridNames[0]\Config.
    const QString section =
        m_config.settingsSection + QLatin1Char('\\') + m_config.gridNames[0] + QStringLiteral("\\Config");
    // Without a stored layout, the first-use hidden columns and widths from Config are applied,
    // and fields the model lacks are skipped.
    if (!RestoreColumnLayout(header, section)) {
        for (const QString &field : m_config.hiddenColumns) {
            const int column = m_model->fieldColumn(field);
            if (column >= 0)
                header->setSectionHidden(column, true);
        }
        for (auto it = m_config.columnWidths.cbegin(); it != m_config.columnWidths.cend(); ++it) {
            const int column = m_model->fieldColumn(it.key());
            if (column >= 0)
                header->resizeSection(column, it.value());
        }
    }
    // The indicator stays hidden in either case, since the sorted column is shown by its
    // background instead.
    header->setSortIndicatorShown(false);
}

void TRecordGrids::saveLayouts() const
{
    const QString section =
        m_config.settingsSection + QLatin1Char('\\') + m_config.gridNames[0] + QStringLiteral("\\Config");
    StoreColumnLayout(m_list->horizontalHeader(), section);
}

void TRecordGrids::setEmptyGuidance(const std::optional<EmptyViewText> &text)
{
    // A value shows the guidance label, and nullopt hides it.
    if (text)
        ShowEmptyGuidance(m_emptyGuidance, *text);
    else
        m_emptyGuidance->hide();
}

bool TRecordGrids::eventFilter(QObject *watched, QEvent *event)
{
    // Re-placing the guidance does not consume the resize event.
    if (watched == m_stack && event->type() == QEvent::Resize)
        PlaceEmptyGuidance(m_emptyGuidance);
    if (watched == m_checkBoxes->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        // The header's row is a row of the grouping proxy. Toggling keeps the other selected rows,
        // and consuming the press stops the header from applying its own selection. Group headers
        // are never toggled.
        const int row = m_checkBoxes->logicalIndexAt(pos.y());
        if (row >= 0 && m_checkBoxes->checkBoxRect(row).contains(pos) && !m_groups->isGroupHeader(row)) {
            m_list->selectionModel()->setCurrentIndex(m_groups->index(row, 0),
                                                      QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the view on show activates the focused record. The key is consumed even when no
        // record is focused, so the view never handles it itself.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == currentView()) {
            const int row = focusedRow();
            if (row >= 0)
                emit rowActivated(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

/*
 * Paints the cells of the list layouts, the entries of the card and thumbnail layouts, and the
 * check-box column beside a grid. TListCellDelegate draws each cell itself: a group header row as
 * one band from the first shown column; any other cell as the style's background, the sort tint
 * from TSortHeader, then an image, an alert icon, stars or a single line of text, depending on the
 * field's drawing kind. TCheckBoxHeader checks a record row by its selection and a group row
 * through GroupFullySelected. TCardDelegate lays a record out from its field list and finds each
 * field's column by its position in the kind's full field list.
 */
#include "views/windows/ViewDelegates.h"

#include "core/GlobalFunctions.h"
#include "views/BrowseQuery.h"
#include "views/CalculatedFields.h"
#include "views/ViewFields.h"
#include "views/ViewProxyModels.h"
#include "views/windows/SortHeader.h"
#include "views/windows/ViewIcons.h"

#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QTableView>

namespace {

// styleHint gives -1 when the style has no grid colour of its own; the palette's mid tone stands
// in then.
QColor gridLineColor(const QWidget *widget)
{
    const int rgb = widget->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, widget);
    return rgb != -1 ? QColor(QRgb(unsigned(rgb))) : widget->palette().color(QPalette::Mid);
}

// Scales the image to fit inside rect with its aspect ratio kept and centres it: a 100×50 image in
// a 40×40 rect is drawn 40×20, 10 pixels below the top. Smoothing is on only when the size
// changes.
void drawFittedImage(QPainter *painter, const QRect &rect, const QImage &image)
{
    if (image.isNull() || rect.isEmpty())
        return;
    const QSize size = image.size().scaled(rect.size(), Qt::KeepAspectRatio);
    const QRect target(rect.left() + (rect.width() - size.width()) / 2,
                       rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, size != image.size());
    painter->drawImage(target, image);
    painter->restore();
}

// The background of the cells of a sorted column: a faint tint of the selection colour.
QColor sortBackground(const QPalette &palette)
{
    QColor tint = palette.color(QPalette::Highlight);
    tint.setAlpha(28);
    return tint;
}

// The rating of a cell, or -1 when the cell holds the rating caption (a group or summary text),
// which is drawn as text.
int ratingOf(const QString &text)
{
    if (text == GetText(186) + QLatin1Char(':'))
        return -1;
    // Any text that is not a whole number, an empty cell included, gives 0 stars instead of text.
    bool ok = false;
    const int rating = text.trimmed().toInt(&ok);
    return ok ? rating : 0;
}

} // namespace

TListCellDelegate::TListCellDelegate(QTableView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{}

// Walks the columns in their shown order and answers for the first one that is not hidden; with
// every column hidden, no column counts as first.
bool TListCellDelegate::isFirstShownColumn(int logicalColumn) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical == logicalColumn;
    }
    return false;
}

void TListCellDelegate::paintGroupHeader(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (!isFirstShownColumn(index.column()))
        return; // the first cell draws across the row
    // The band runs from this cell's left edge to the viewport's right edge, over every later cell
    // of the row.
    const QRect row(option.rect.left(), option.rect.top(), m_view->viewport()->width() - option.rect.left(),
                    option.rect.height());
    painter->save();
    painter->fillRect(row, option.palette.color(QPalette::Button));
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    const int left = row.left() + 4;
    // The arrow shows whether the group is collapsed; it sits in a 12-pixel box, 4 pixels in from
    // the band's left edge.
    const bool collapsed = index.data(GroupProxyModel::GroupCollapsedRole).toBool();
    painter->setPen(option.palette.color(QPalette::ButtonText));
    painter->drawText(QRect(left, row.top(), 12, row.height()), Qt::AlignCenter,
                      collapsed ? QStringLiteral("\u25B8") : QStringLiteral("\u25BE"));
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    // The label starts 16 pixels after the arrow box's left edge and keeps 4 pixels clear at the
    // right.
    painter->drawText(row.adjusted(left + 16 - row.left(), 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

void TListCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(GroupProxyModel::GroupHeaderRole).toBool()) {
        paintGroupHeader(painter, option, index);
        return;
    }
    // option.widget can be null; the table itself then gives the style.
    const QWidget *widget = option.widget ? option.widget : m_view;
    QStyle *style = widget->style();
    // The background (selection, alternate rows) without the item's own text. The model gives no
    // colours or fonts of its own, so the view's option is all the style needs: filling it from the
    // model would format the cell's text once more.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // Only cells that are not selected get the sort tint, so the selection colour stays plain; a
    // header other than TSortHeader gives no tint at all.
    if (const auto *header = qobject_cast<const TSortHeader *>(m_view->horizontalHeader());
        !selected && header && header->isSortHighlighted(index.column()))
        painter->fillRect(cell, sortBackground(option.palette));

    const QString field = index.data(BrowseQuery::FieldNameRole).toString();
    // ListCellText turns the raw value and the display text into what the cell shows; the same
    // text decides below whether an alert icon is drawn.
    const QString text =
        ListCellText(field, index.data(BrowseQuery::RawValueRole), index.data(Qt::DisplayRole).toString());
    switch (FieldDrawingOf(field)) {
    case FieldDrawing::Image:
        painter->save();
        // The media-type icons are pictures on white: multiplied, the white takes the row's colour
        // instead of standing as a box in a selected row.
        if (selected && field == QLatin1String("ICON_BLOB"))
            painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        drawFittedImage(painter, cell.adjusted(2, 1, -2, -1), index.data(BrowseQuery::ImageRole).value<QImage>());
        painter->restore();
        break;
    case FieldDrawing::Alert:
        if (!text.isEmpty())
            ViewIcons::drawAlert(painter, cell, field);
        break;
    case FieldDrawing::Rating: {
        // A rating caption gives -1 and falls through, to be drawn as text like any other cell.
        const int rating = ratingOf(text);
        if (rating >= 0) {
            ViewIcons::drawStars(painter, cell, rating);
            break;
        }
        [[fallthrough]];
    }
    case FieldDrawing::Text: {
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect textRect = cell.adjusted(4, 0, -4, 0);
        // Line breaks become spaces, so the value stays on one line, cut with an ellipsis when it
        // is too wide.
        const QString shown = option.fontMetrics.elidedText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                            Qt::ElideRight, textRect.width());
        const Qt::Alignment side = FieldAlignsRight(field) ? Qt::AlignRight : Qt::AlignLeft;
        painter->drawText(textRect, Qt::AlignVCenter | side | Qt::TextSingleLine, shown);
        painter->restore();
        break;
    }
    }

    // With column lines on, each cell draws its own right edge in the grid line colour.
    if (m_columnLines) {
        painter->save();
        painter->setPen(gridLineColor(widget));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
}

// A group row counts as checked only when each of its records maps to a row of the grid and that
// row is selected. A group without records, a row that is not a group, a model other than
// GroupProxyModel or a missing selection all give false.
bool GroupFullySelected(const QAbstractItemModel *model, int row, const QItemSelectionModel *selection)
{
    const auto *groups = qobject_cast<const GroupProxyModel *>(model);
    if (!groups || !selection || !groups->isGroupHeader(row))
        return false;
    const QList<int> rows = groups->sourceRowsOfGroup(row);
    for (const int sourceRow : rows) {
        const QModelIndex member = groups->mapFromSource(groups->sourceModel()->index(sourceRow, 0));
        // A collapsed group's records are not in the grid: they count by their source selection.
        if (!member.isValid() || !selection->isRowSelected(member.row(), QModelIndex()))
            return false;
    }
    return !rows.isEmpty();
}

TCheckBoxHeader::TCheckBoxHeader(QTableView *view)
    : QHeaderView(Qt::Vertical, view)
    , m_view(view)
{
    // Rows keep a fixed height and can be neither clicked nor highlighted: the header only shows
    // the selection and does not change it.
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
}

QSize TCheckBoxHeader::sizeHint() const
{
    // 20 pixels wide, whatever the sections hold.
    return QSize(20, QHeaderView::sizeHint().height());
}

QRect TCheckBoxHeader::checkBoxRect(int row) const
{
    const int top = sectionViewportPosition(row);
    // A row out of range, or one scrolled above the viewport by more than its own height, has no
    // box and gives an empty rect.
    if (top < -sectionSize(row) || row < 0 || row >= count())
        return QRect();
    return ViewIcons::checkBoxRect(QRect(1, top, width() - 2, sectionSize(row)));
}

void TCheckBoxHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QAbstractItemModel *model = m_view->model();
    const QItemSelectionModel *selection = m_view->selectionModel();
    if (!model || !selection)
        return;
    const QPalette &palette = m_view->palette();
    // Whether the row is a group header is read from its first column.
    const bool group = model->index(logicalIndex, 0).data(GroupProxyModel::GroupHeaderRole).toBool();
    const bool checked = group ? GroupFullySelected(model, logicalIndex, selection)
                               : selection->isRowSelected(logicalIndex, QModelIndex());
    QColor background = palette.color(QPalette::Base);
    if (group)
        background = palette.color(QPalette::Button);
    else if (m_view->alternatingRowColors() && logicalIndex % 2 == 1)
        background = palette.color(QPalette::AlternateBase);
    painter->fillRect(rect, background);
    ViewIcons::drawCheckBox(painter, ViewIcons::checkBoxRect(rect.adjusted(0, 0, -2, 0)), checked, palette);
}

TCardDelegate::TCardDelegate(QListView *view, ViewKind kind, Mode mode)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_kind(kind)
    , m_mode(mode)
    , m_allFields(ViewFieldNames(kind))
{
    // Cards reserve six lines of height for the cover; the other modes keep m_coverLines as it was
    // initialised or as setCoverLines sets it.
    if (mode == Mode::Card)
        m_coverLines = 6;
}

void TCardDelegate::setFields(const QStringList &fields)
{
    m_fields = fields;
}

void TCardDelegate::setCoverLines(int lines)
{
    // At least one line, so a cover field always gets some room.
    m_coverLines = std::max(1, lines);
}

int TCardDelegate::lineHeight() const
{
    // Each text line is the font's height plus 2 pixels.
    return m_view->fontMetrics().height() + 2;
}

QSize TCardDelegate::coverSize() const
{
    if (coverField().isEmpty())
        return QSize(0, 0);
    const int height = m_coverLines * lineHeight();
    // The cover's width is 200/287 of its height: with 16-pixel lines and 6 cover lines the cover
    // is 96 high and 96 × 200 / 287 = 66 wide.
    return QSize(std::max(1, height * 200 / 287), height);
}

QString TCardDelegate::coverField() const
{
    // The first image field among the shown fields is the cover; with none, the cover size is 0 ×
    // 0 and no cover is drawn.
    for (const QString &field : m_fields) {
        if (FieldDrawingOf(field) == FieldDrawing::Image)
            return field;
    }
    return QString();
}

int TCardDelegate::linesOf(const QString &field) const
{
    // In cards, BIO and PLOT get four wrapped lines; every other field gets one.
    if (m_mode == Mode::Card && (field == QLatin1String("BIO") || field == QLatin1String("PLOT")))
        return 4;
    return 1;
}

QSize TCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const QString cover = coverField();
    const QSize coverArea = coverSize();
    // The height reserves lines for every field except the cover, including those a card leaves
    // out when they are empty.
    int rows = 0;
    for (const QString &field : m_fields) {
        if (field != cover)
            rows += linesOf(field);
    }
    const int textHeight = rows * lineHeight();
    if (m_mode == Mode::Thumbnail) {
        // A 66×96 cover and three one-line fields at 16 pixels give max(66, 90) + 12 = 102 pixels
        // wide and 6 + 96 + 4 + 48 + 6 = 160 high.
        const int width = std::max(coverArea.width(), 90) + 12;
        return QSize(width, 6 + coverArea.height() + (coverArea.height() > 0 ? 4 : 0) + textHeight + 6);
    }
    // The width the view has with its vertical scroll bar shown, so the cards never need a
    // horizontal one.
    const int scrollBar = m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view);
    // Never less than 240 pixels, however narrow the view.
    const int width = std::max(240, m_view->width() - 2 * m_view->frameWidth() - scrollBar - 2 * m_view->spacing() - 2);
    // A card is as high as the taller of cover and text, plus 12 pixels of margin.
    return QSize(width, std::max(coverArea.height(), textHeight) + 12);
}

void TCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect card = option.rect.adjusted(1, 1, -1, -1);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;
    painter->save();
    QColor background = palette.color(QPalette::Base);
    if (selected) {
        background = palette.color(QPalette::Highlight);
        // A selected card is tinted with the selection colour at alpha 70, while its text keeps
        // the normal text colour.
        background.setAlpha(70);
    }
    ViewIcons::drawCardFrame(painter, card,
                             selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid), background);

    const QString cover = coverField();
    const QSize coverArea = coverSize();
    QRect coverRect;
    QRect textArea;
    if (m_mode == Mode::Thumbnail) {
        // Thumbnails centre the cover at the top, with the text below it (5 pixels lower when
        // there is a cover); cards put the cover at the left and the text 10 pixels to its right.
        coverRect = QRect(card.left() + (card.width() - coverArea.width()) / 2, card.top() + 5, coverArea.width(),
                          coverArea.height());
        textArea = QRect(card.left() + 4, coverRect.bottom() + (coverArea.height() > 0 ? 5 : 0), card.width() - 8,
                         card.bottom() - coverRect.bottom());
    } else {
        coverRect = QRect(card.left() + 5, card.top() + 5, coverArea.width(), coverArea.height());
        textArea =
            QRect(coverRect.right() + 10, card.top() + 5, card.right() - coverRect.right() - 14, card.height() - 10);
    }
    if (!cover.isEmpty()) {
        // A field missing from the full list gives column -1, an invalid sibling and a null image,
        // so the empty cover is drawn.
        const int column = int(m_allFields.indexOf(cover));
        const QImage image = index.sibling(index.row(), column).data(BrowseQuery::ImageRole).value<QImage>();
        if (image.isNull())
            ViewIcons::drawEmptyCover(painter, coverRect, palette, m_kind == ViewKind::Persons);
        else
            drawFittedImage(painter, coverRect, image);
    }

    const int line = lineHeight();
    int y = textArea.top();
    bool first = true;
    QFont bold = option.font;
    bold.setBold(true);
    QStringList yearsShown;
    for (const QString &field : m_fields) {
        if (field == cover)
            continue;
        const int column = int(m_allFields.indexOf(field));
        const QModelIndex cell = index.sibling(index.row(), column);
        // A field not in the full list shows as empty text.
        const QString text = column >= 0 ? ListCellText(field, cell.data(BrowseQuery::RawValueRole),
                                                        cell.data(Qt::DisplayRole).toString())
                                         : QString();
        // A card reads as the entry, not as a form: it leaves out what is empty and says a year
        // once, however many of its dates fall in it.
        const bool isTitle = field == QLatin1String("TITLE") || field == QLatin1String("NAME");
        if (m_mode == Mode::Card && !isTitle) {
            if (text.trimmed().isEmpty())
                continue;
            // Fields whose names end in YEAR are compared by their text: one holding the same year
            // as a field already shown is skipped.
            if (field.endsWith(QLatin1String("YEAR"))) {
                if (yearsShown.contains(text))
                    continue;
                yearsShown << text;
            }
        }
        const int lines = linesOf(field);
        const QRect row(textArea.left(), y, textArea.width(), lines * line);
        y += lines * line;
        // Lines go downward, and the loop stops at the first one that starts below the card.
        if (row.top() > card.bottom())
            break;
        QRect valueRect = row;
        painter->setPen(palette.color(QPalette::Text));
        if (m_mode == Mode::Card && isTitle) {
            // The title heads the card in bold, without a caption.
            painter->setFont(bold);
            painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              QFontMetrics(bold).elidedText(text, Qt::ElideRight, row.width()));
            first = false;
            continue;
        }
        if (m_mode == Mode::Card) {
            painter->setFont(bold);
            const QString caption = FieldCaption(field) + QLatin1Char(':');
            // The caption column takes a third of the row, up to 130 pixels: a 300-pixel row gives
            // 100, a 600-pixel row 130; the value starts 6 pixels after it.
            const int captionWidth = std::min(row.width() / 3, 130);
            painter->drawText(QRect(row.left(), row.top(), captionWidth, line), Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(bold).elidedText(caption, Qt::ElideRight, captionWidth));
            valueRect.setLeft(row.left() + captionWidth + 6);
        }
        // In thumbnails the first field drawn is bold; card titles were already drawn bold above.
        painter->setFont(m_mode == Mode::Thumbnail && first ? bold : option.font);
        first = false;
        switch (FieldDrawingOf(field)) {
        case FieldDrawing::Alert:
            if (!text.isEmpty())
                ViewIcons::drawAlert(painter, QRect(valueRect.left() - 4, valueRect.top(), 24, line), field);
            break;
        case FieldDrawing::Rating: {
            bool ok = false;
            ViewIcons::drawStars(painter, QRect(valueRect.left() - 2, valueRect.top(), 90, line),
                                 text.toInt(&ok) * int(ok));
            break;
        }
        case FieldDrawing::Image:
            break;
        case FieldDrawing::Text: {
            const QFontMetrics metrics(painter->font());
            const Qt::Alignment align = m_mode == Mode::Thumbnail ? Qt::AlignHCenter : Qt::AlignLeft;
            if (lines == 1) {
                painter->drawText(valueRect, align | Qt::AlignVCenter | Qt::TextSingleLine,
                                  metrics.elidedText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                     Qt::ElideRight, valueRect.width()));
            } else {
                // Several lines: wrapped, the last one cut with an ellipsis.
                QString rest = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
                QStringList shown;
                // Each pass takes the longest start of the rest that fits the width, cut at a
                // space where there is one; the last allowed line takes all that remains, cut with
                // an ellipsis. With 4 lines, a long plot fills three wrapped lines and the fourth
                // ends in an ellipsis.
                for (int i = 0; i < lines && !rest.isEmpty(); ++i) {
                    if (i == lines - 1) {
                        shown << metrics.elidedText(rest, Qt::ElideRight, valueRect.width());
                        break;
                    }
                    int cut = int(rest.size());
                    while (cut > 0 && metrics.horizontalAdvance(rest.left(cut)) > valueRect.width()) {
                        const qsizetype space = rest.lastIndexOf(QLatin1Char(' '), cut - 1);
                        // Cuts back to the last space before cut; with no space after position 0
                        // it drops one character at a time, so a single long word is split where
                        // it stops fitting.
                        cut = space > 0 ? int(space) : cut - 1;
                    }
                    // At least one character per line, so the loop moves on even when one
                    // character is wider than the value.
                    cut = std::max(cut, 1);
                    shown << rest.left(cut);
                    // The rest loses its leading space, so the next line does not start with one.
                    rest = rest.mid(cut).trimmed();
                }
                painter->drawText(valueRect, align | Qt::AlignTop, shown.join(QLatin1Char('\n')));
            }
            break;
        }
        }
    }
    // Restores the pen and the fonts changed for titles and captions.
    painter->restore();
}

#include "reports/windows/ReportDesigner.h"

#include "core/GlobalFunctions.h"
#include "core/Help.h"
#include "core/TextNumbers.h"
#include "core/windows/EnterKey.h"
#include "reports/ReportDesign.h"
#include "reports/ReportError.h"
#include "reports/ReportFiles.h"
#include "reports/ReportPipelines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr double Scale = 4; // screen pixels per millimetre
constexpr int BandRole = Qt::UserRole + 1;
constexpr int ItemRole = Qt::UserRole + 2;
constexpr double LabelWidth = 28; // the band names left of the page, in millimetres

// An item on the page: movable, and the designer reads its place back when the mouse lets go.
class ItemShape : public QGraphicsRectItem
{
public:
    ItemShape(const QRectF &rect, std::function<void()> moved)
        : QGraphicsRectItem(rect)
        , m_moved(std::move(moved))
    {
        setFlags(ItemIsMovable | ItemIsSelectable);
    }

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsRectItem::mouseReleaseEvent(event);
        if (pos() != QPointF())
            m_moved();
    }

private:
    std::function<void()> m_moved;
};

QString itemLabel(const ReportItem &item)
{
    switch (item.kind) {
    case ItemKind::Text:
        return item.text;
    case ItemKind::Field:
        return item.text + QLatin1Char('[') + item.field + QLatin1Char(']');
    case ItemKind::Picture:
        return QStringLiteral("<") + item.field + QLatin1Char('>');
    case ItemKind::System:
        return QLatin1Char('{') + SystemValueName(item.system) + QLatin1Char('}');
    default:
        return QString();
    }
}

QDoubleSpinBox *lengthBox(QWidget *parent, double maximum = 1000)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(0, maximum);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

TReportDesigner_frm::TReportDesigner_frm(QWidget *parent, const QString &path)
    : QDialog(parent)
    , m_path(path)
    , m_scene(new QGraphicsScene(this))
    , m_view(new QGraphicsView(m_scene, this))
    , m_fields(new QTreeWidget(this))
    , m_pipeline(new QComboBox(this))
    , m_title(new QLineEdit(this))
    , m_columns(new QSpinBox(this))
    , m_paper(new QComboBox(this))
    , m_bandKind(new QComboBox(this))
    , m_bandHeight(lengthBox(this, 300))
    , m_text(new QLineEdit(this))
    , m_field(new QComboBox(this))
    , m_system(new QComboBox(this))
    , m_x(lengthBox(this))
    , m_y(lengthBox(this))
    , m_width(lengthBox(this))
    , m_height(lengthBox(this))
    , m_fontSize(new QDoubleSpinBox(this))
    , m_bold(new QCheckBox(this))
    , m_italic(new QCheckBox(this))
    , m_wrap(new QCheckBox(this))
    , m_alignment(new QComboBox(this))
    , m_format(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TReportDesigner_frm"));
    setWindowTitle(QStringLiteral("Report Editor"));
    m_report = NewReportTemplate();
    if (!path.isEmpty()) {
        try {
            m_report = LoadReportTemplate(path);
        } catch (const ReportError &e) {
            ShowErrorBox(e.message, QString(), QString());
        }
    }

    for (const ReportPipelineDefinition &pipeline : ReportPipelineDefinitions())
        if (pipeline.master.isEmpty())
            m_pipeline->addItem(pipeline.name);
    m_columns->setRange(1, 6);
    m_paper->addItems({QStringLiteral("A4"), QStringLiteral("Letter")});
    for (int kind = 0; kind <= int(BandKind::Summary); ++kind)
        m_bandKind->addItem(BandKindName(BandKind(kind)));
    for (int value = 0; value <= int(SystemValue::Time); ++value)
        m_system->addItem(SystemValueName(SystemValue(value)));
    m_alignment->addItems(
        {GetText(Txt::DesignerAlignLeft), GetText(Txt::DesignerAlignCenter), GetText(Txt::DesignerAlignRight)});
    m_fontSize->setRange(4, 72);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    m_field->setEditable(true);
    m_fields->setHeaderLabels({GetText(Txt::BatchFieldCaption), GetText(Txt::NameCaption)});
    m_fields->setObjectName(QStringLiteral("FieldList"));
    m_view->setObjectName(QStringLiteral("DesignPage"));
    m_title->setObjectName(QStringLiteral("ReportTitle"));
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setBackgroundBrush(QColor(200, 200, 200));

    auto *reportBox = new QGroupBox(GetText(Txt::DesignerReport), this);
    auto *reportForm = new QFormLayout(reportBox);
    reportForm->addRow(GetText(Txt::Title), m_title);
    reportForm->addRow(GetText(Txt::DesignerData), m_pipeline);
    reportForm->addRow(GetText(Txt::DesignerPaper), m_paper);
    reportForm->addRow(GetText(Txt::DesignerColumns), m_columns);
    auto *bandBox = new QGroupBox(GetText(Txt::DesignerBand), this);
    auto *bandForm = new QFormLayout(bandBox);
    bandForm->addRow(GetText(Txt::DesignerHeight), m_bandHeight);
    auto *addBandRow = new QHBoxLayout;
    auto *addBandButton = new QPushButton(GetText(Txt::DesignerAddBand), this);
    addBandRow->addWidget(m_bandKind);
    addBandRow->addWidget(addBandButton);
    bandForm->addRow(addBandRow);
    auto *itemBox = new QGroupBox(GetText(Txt::DesignerItem), this);
    auto *itemForm = new QFormLayout(itemBox);
    itemForm->addRow(GetText(Txt::DesignerText), m_text);
    itemForm->addRow(GetText(Txt::BatchFieldCaption), m_field);
    itemForm->addRow(GetText(Txt::DesignerSystemValue), m_system);
    itemForm->addRow(GetText(Txt::DesignerLeft), m_x);
    itemForm->addRow(GetText(Txt::DesignerTop), m_y);
    itemForm->addRow(GetText(Txt::DesignerWidth), m_width);
    itemForm->addRow(GetText(Txt::DesignerHeight), m_height);
    itemForm->addRow(GetText(Txt::DesignerFontSize), m_fontSize);
    m_bold->setText(GetText(Txt::DesignerBold));
    m_italic->setText(GetText(Txt::DesignerItalic));
    m_wrap->setText(GetText(Txt::DesignerWordWrap));
    auto *styles = new QHBoxLayout;
    styles->addWidget(m_bold);
    styles->addWidget(m_italic);
    styles->addWidget(m_wrap);
    itemForm->addRow(styles);
    itemForm->addRow(GetText(Txt::DesignerAlignment), m_alignment);
    itemForm->addRow(GetText(Txt::DesignerFormat), m_format);

    auto *tools = new QHBoxLayout;
    const std::pair<int, ItemKind> adders[] = {
        {Txt::DesignerText, ItemKind::Text},       {Txt::BatchFieldCaption, ItemKind::Field},
        {Txt::DesignerPicture, ItemKind::Picture}, {Txt::DesignerLine, ItemKind::Line},
        {Txt::DesignerBox, ItemKind::Box},         {Txt::DesignerSystem, ItemKind::System}};
    for (const auto &[caption, kind] : adders) {
        auto *button = new QPushButton(QStringLiteral("+ ") + GetText(caption), this);
        connect(button, &QPushButton::clicked, this, [this, kind] { addItem(kind); });
        tools->addWidget(button);
    }
    auto *remove = new QPushButton(GetText(Txt::DeleteCaption), this);
    auto *undoButton = new QPushButton(GetText(Txt::DesignerUndo), this);
    tools->addWidget(remove);
    tools->addWidget(undoButton);
    tools->addStretch(1);

    auto *side = new QWidget(this);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(reportBox);
    sideLayout->addWidget(bandBox);
    sideLayout->addWidget(itemBox);
    sideLayout->addWidget(m_fields, 1);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_view);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Save)->setText(GetText(Txt::SaveCaption));
    buttons->button(QDialogButtonBox::Close)->setText(GetText(Txt::Close));
    auto *help = buttons->addButton(GetText(Txt::Help), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("HelpButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);

    connect(addBandButton, &QPushButton::clicked, this, [this] { addBand(); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(undoButton, &QPushButton::clicked, this, [this] { undo(); });
    new QShortcut(QKeySequence::Undo, this, [this] { undo(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { OpenContextHelp(this); });
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        const QList<QGraphicsItem *> selected = m_scene->selectedItems();
        if (!selected.isEmpty())
            selectItem(selected.first()->data(BandRole).toInt(), selected.first()->data(ItemRole).toInt());
    });
    // Enter in a property box applies the property; it never saves the report as well.
    for (QLineEdit *edit : {m_title, m_text, m_format}) {
        KeepEnterInBox(edit);
        connect(edit, &QLineEdit::editingFinished, this, [this] { applyProperties(); });
    }
    for (QDoubleSpinBox *box : {m_bandHeight, m_x, m_y, m_width, m_height, m_fontSize}) {
        KeepEnterInBox(box);
        connect(box, &QDoubleSpinBox::editingFinished, this, [this] { applyProperties(); });
    }
    KeepEnterInBox(m_columns);
    for (QComboBox *box : {m_pipeline, m_paper, m_system, m_alignment})
        connect(box, &QComboBox::activated, this, [this] { applyProperties(); });
    connect(m_field, &QComboBox::activated, this, [this] { applyProperties(); });
    connect(m_columns, &QSpinBox::editingFinished, this, [this] { applyProperties(); });
    for (QCheckBox *box : {m_bold, m_italic, m_wrap})
        connect(box, &QCheckBox::clicked, this, [this] { applyProperties(); });
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *entry) {
        if (entry->parent())
            addItem(ItemKind::Field);
    });

    resize(1200, 760);
    buildScene();
    showProperties();
}

void TReportDesigner_frm::fillFieldList()
{
    m_fields->clear();
    for (const ReportPipelineDefinition &pipeline : ReportPipelineDefinitions()) {
        if (pipeline.name != m_report.pipeline && pipeline.master != m_report.pipeline)
            continue;
        auto *node = new QTreeWidgetItem(m_fields, {pipeline.name});
        for (const QString &field : pipeline.fields)
            new QTreeWidgetItem(node, {ReportFieldCaption(pipeline.name, field), field});
        node->setExpanded(pipeline.name == m_report.pipeline);
    }
    m_fields->resizeColumnToContents(0);
}

void TReportDesigner_frm::buildScene()
{
    m_scene->clear();
    const double pageWidth = m_report.paperSize.width() * Scale;
    double y = 0;
    for (int b = 0; b < m_report.bands.size(); ++b) {
        const ReportBand &band = m_report.bands.at(b);
        const double height = band.height * Scale;
        const double left = (LabelWidth + m_report.marginLeft) * Scale;
        m_scene->addRect(0, y, (LabelWidth * Scale) - 4, height, QPen(Qt::gray), QBrush(QColor(230, 230, 240)));
        QString name = BandKindName(band.kind);
        if (!band.field.isEmpty() || !band.pipeline.isEmpty())
            name += QLatin1Char('\n') + band.field + band.pipeline;
        auto *label = m_scene->addSimpleText(name);
        label->setPos(4, y + 2);
        const double width = BandWidth(m_report, band) * Scale;
        m_scene->addRect(LabelWidth * Scale, y, pageWidth, height, QPen(QColor(160, 160, 160)), QBrush(Qt::white));
        m_scene->addRect(left, y, width, height, QPen(QColor(120, 160, 220), 0, Qt::DashLine));
        for (int i = 0; i < band.items.size(); ++i) {
            const ReportItem &item = band.items.at(i);
            const QRectF rect(left + item.rect.x() * Scale, y + item.rect.y() * Scale,
                              std::max(2.0, item.rect.width() * Scale), std::max(2.0, item.rect.height() * Scale));
            auto *shape = new ItemShape(rect, [this] { itemsMoved(); });
            shape->setPen(
                QPen(item.kind == ItemKind::Line ? Qt::black : QColor(90, 90, 90), 0,
                     item.kind == ItemKind::Box || item.kind == ItemKind::Line ? Qt::SolidLine : Qt::DotLine));
            shape->setData(BandRole, b);
            shape->setData(ItemRole, i);
            m_scene->addItem(shape);
            auto *text = new QGraphicsSimpleTextItem(itemLabel(item), shape);
            QFont font = text->font();
            font.setPointSizeF(std::max(5.0, item.fontSize * 0.9));
            font.setBold(item.bold);
            font.setItalic(item.italic);
            text->setFont(font);
            text->setPos(rect.topLeft() + QPointF(1, 0));
            if (b == m_band && i == m_item)
                shape->setSelected(true);
        }
        y += height + 6;
    }
    m_scene->setSceneRect(0, 0, (LabelWidth + m_report.paperSize.width()) * Scale + 8, y + 8);
    fillFieldList();
}

void TReportDesigner_frm::itemsMoved()
{
    ReportTemplate moved = m_report;
    for (QGraphicsItem *shape : m_scene->items()) {
        if (!shape->data(ItemRole).isValid() || shape->pos() == QPointF())
            continue;
        const int b = shape->data(BandRole).toInt();
        const int i = shape->data(ItemRole).toInt();
        const QRectF &rect = moved.bands.at(b).items.at(i).rect;
        const QPointF delta = shape->pos() / Scale;
        moved = WithItemMoved(moved, b, i, rect.topLeft() + delta, BandWidth(moved, moved.bands.at(b)));
    }
    // After the mouse lets go: the scene is rebuilt once the event is over.
    QMetaObject::invokeMethod(
        this, [this, moved] { change(moved); }, Qt::QueuedConnection);
}

void TReportDesigner_frm::selectItem(int band, int item)
{
    m_band = band;
    m_item = item;
    showProperties();
}

void TReportDesigner_frm::showProperties()
{
    m_filling = true;
    m_title->setText(m_report.title);
    m_pipeline->setCurrentText(m_report.pipeline);
    m_paper->setCurrentIndex(m_report.paperSize == LetterPaperSize() ? 1 : 0);
    m_columns->setValue(m_report.columns);
    const bool hasBand = m_band >= 0 && m_band < m_report.bands.size();
    m_bandHeight->setEnabled(hasBand);
    if (hasBand)
        m_bandHeight->setValue(m_report.bands.at(m_band).height);
    const bool hasItem = hasBand && m_item >= 0 && m_item < m_report.bands.at(m_band).items.size();
    for (QWidget *widget :
         std::initializer_list<QWidget *>{m_text, m_field, m_system, m_x, m_y, m_width, m_height, m_fontSize, m_bold,
                                          m_italic, m_wrap, m_alignment, m_format})
        widget->setEnabled(hasItem);
    m_field->clear();
    if (hasBand) {
        const ReportBand &band = m_report.bands.at(m_band);
        const QString pipeline = band.kind == BandKind::SubDetail ? band.pipeline : m_report.pipeline;
        if (const ReportPipelineDefinition *definition = FindReportPipeline(pipeline))
            m_field->addItems(definition->fields);
    }
    if (hasItem) {
        const ReportItem &item = m_report.bands.at(m_band).items.at(m_item);
        m_text->setText(item.text);
        m_field->setCurrentText(item.field);
        m_system->setCurrentIndex(int(item.system));
        m_x->setValue(item.rect.x());
        m_y->setValue(item.rect.y());
        m_width->setValue(item.rect.width());
        m_height->setValue(item.rect.height());
        m_fontSize->setValue(item.fontSize);
        m_bold->setChecked(item.bold);
        m_italic->setChecked(item.italic);
        m_wrap->setChecked(item.wordWrap);
        m_alignment->setCurrentIndex(item.alignment);
        m_format->setText(item.format);
    }
    m_filling = false;
}

void TReportDesigner_frm::applyProperties()
{
    if (m_filling)
        return;
    ReportTemplate edited = m_report;
    edited.title = m_title->text();
    edited.pipeline = m_pipeline->currentText();
    edited.paperSize = m_paper->currentIndex() == 1 ? LetterPaperSize() : A4PaperSize();
    edited.columns = m_columns->value();
    if (m_band >= 0 && m_band < edited.bands.size()) {
        ReportBand &band = edited.bands[m_band];
        band.height = std::max(1.0, m_bandHeight->value());
        if (m_item >= 0 && m_item < band.items.size()) {
            ReportItem &item = band.items[m_item];
            item.text = m_text->text();
            item.field = m_field->currentText();
            item.system = SystemValue(m_system->currentIndex());
            item.rect = QRectF(m_x->value(), m_y->value(), m_width->value(), m_height->value());
            item.fontSize = m_fontSize->value();
            item.bold = m_bold->isChecked();
            item.italic = m_italic->isChecked();
            item.wordWrap = m_wrap->isChecked();
            item.alignment = m_alignment->currentIndex();
            item.format = m_format->text();
        }
    }
    if (!(edited == m_report))
        change(edited);
}

void TReportDesigner_frm::change(const ReportTemplate &report)
{
    m_undo.append(m_report);
    m_report = report;
    buildScene();
    showProperties();
}

void TReportDesigner_frm::undo()
{
    if (m_undo.isEmpty())
        return;
    m_report = m_undo.takeLast();
    buildScene();
    showProperties();
}

void TReportDesigner_frm::addItem(ItemKind kind)
{
    if (m_band < 0 || m_band >= m_report.bands.size()) {
        // Items go into the detail band until a band is chosen.
        for (int b = 0; b < m_report.bands.size(); ++b)
            if (m_report.bands.at(b).kind == BandKind::Detail)
                m_band = b;
    }
    if (m_band < 0 || m_band >= m_report.bands.size())
        return;
    ReportItem item;
    item.kind = kind;
    const double bandHeight = m_report.bands.at(m_band).height;
    item.rect = QRectF(0, 0, kind == ItemKind::Line ? 50 : 40, kind == ItemKind::Line ? 0 : std::min(5.0, bandHeight));
    if (kind == ItemKind::Text)
        item.text = GetText(Txt::DesignerText);
    if (kind == ItemKind::Field || kind == ItemKind::Picture) {
        const QTreeWidgetItem *entry = m_fields->currentItem();
        item.field = entry && entry->parent()    ? entry->text(1)
                     : kind == ItemKind::Picture ? QStringLiteral("FRONTCOVER_BLOB")
                                                 : QStringLiteral("TITLE");
        if (kind == ItemKind::Picture)
            item.rect.setHeight(bandHeight);
    }
    m_item = int(m_report.bands.at(m_band).items.size());
    change(WithItem(m_report, m_band, item));
}

void TReportDesigner_frm::addBand()
{
    ReportBand band;
    band.kind = BandKind(m_bandKind->currentIndex());
    band.height = 8;
    if (band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter) {
        bool ok = false;
        const QStringList fields =
            FindReportPipeline(m_report.pipeline) ? FindReportPipeline(m_report.pipeline)->fields : QStringList();
        band.field = QInputDialog::getItem(this, windowTitle(), GetText(Txt::BatchFieldCaption), fields, 0, false, &ok);
        if (!ok)
            return;
    }
    if (band.kind == BandKind::SubDetail) {
        QStringList details;
        for (const ReportPipelineDefinition &pipeline : ReportPipelineDefinitions())
            if (pipeline.master == m_report.pipeline)
                details << pipeline.name;
        if (details.isEmpty())
            return;
        bool ok = false;
        band.pipeline = QInputDialog::getItem(this, windowTitle(), GetText(Txt::DesignerData), details, 0, false, &ok);
        if (!ok)
            return;
    }
    int index = -1;
    const ReportTemplate added = WithBand(m_report, band, &index);
    m_band = index;
    m_item = -1;
    change(added);
}

void TReportDesigner_frm::deleteSelected()
{
    if (m_band < 0 || m_band >= m_report.bands.size())
        return;
    if (m_item >= 0 && m_item < m_report.bands.at(m_band).items.size()) {
        const int item = m_item;
        m_item = -1;
        change(WithoutItem(m_report, m_band, item));
    } else {
        const int band = m_band;
        m_band = -1;
        change(WithoutBand(m_report, band));
    }
}

bool TReportDesigner_frm::save()
{
    if (m_path.isEmpty()) {
        bool ok = false;
        const QString name = QInputDialog::getText(this, windowTitle(), GetText(Txt::NameCaption), QLineEdit::Normal,
                                                   m_report.title, &ok)
                                 .trimmed();
        if (!ok || name.isEmpty())
            return false;
        return saveAs(ReportFilePath(GetReportsFolder(), name));
    }
    return saveAs(m_path);
}

bool TReportDesigner_frm::saveAs(const QString &path)
{
    QString error;
    if (!SaveReportTemplate(m_report, path, &error)) {
        ShowErrorBox(error, QString(), QString());
        return false;
    }
    m_path = path;
    return true;
}

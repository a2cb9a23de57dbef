#include "ui/windows/MainForm.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/OperationGuard.h"
#include "database/DM1_u.h"
#include "reports/GridPrint.h"
#include "reports/windows/GridPrintDesign.h"
#include "reports/windows/ReportDesigner.h"
#include "reports/windows/ReportManager.h"
#include "reports/windows/ReportViewer.h"
#include "ui/CommandTable.h"
#include "ui/windows/CommandMenus.h"
#include "ui/windows/Ribbon.h"
#include "views/FilterRows.h"
#include "views/ReportData.h"
#include "views/SortOrder.h"
#include "views/windows/AdvancedFind.h"
#include "views/windows/SortDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TReportManager_frm *TMainFormRNZ_frm::newReportManager()
{
    auto *form = new TReportManager_frm(m_embeddingPanel, [](const ReportQueries &queries) {
        return std::make_unique<CollectionReportData>(DM1().MainConnection, queries);
    });
    form->onFilter = [this, form] { filterReportData(*form); };
    form->onSort = [this, form] { sortReportData(*form); };
    // The designer saves its files itself; the manager lists them again afterwards.
    form->onDesign = [this](const QString &path) {
        TReportDesigner_frm designer(this, path);
        designer.exec();
    };
    connect(form, &TReportManager_frm::statusTextChanged, this, &TMainFormRNZ_frm::setStatusText);
    connect(form, &TReportManager_frm::reportChanged, this, [this] { updateCommandStates(); });
    if (auto *zoom = m_ribbon->findChild<QSpinBox *>(QStringLiteral("ReportZoomPercent"))) {
        connect(form->viewer(), &TReportViewer::zoomChanged, zoom, [zoom](int percent) {
            const QSignalBlocker blocker(zoom);
            zoom->setValue(percent);
        });
        zoom->setValue(form->viewer()->effectiveZoomPercent());
    }
    if (auto *caption = m_ribbon->findChild<QLabel *>(QStringLiteral("ReportZoomCaption")))
        caption->setText(GetText(Txt::ReportZoomCaption));
    return form;
}

TReportManager_frm *TMainFormRNZ_frm::reportManagerForm() const
{
    return m_content == ContentKind::Reports ? qobject_cast<TReportManager_frm *>(EmbeddedForm.data()) : nullptr;
}

void TMainFormRNZ_frm::filterReportData(TReportManager_frm &reports)
{
    if (!reports.dataCanBeFiltered() || !HasDM1())
        return;
    const QString pipeline = reports.reportTemplate().pipeline;
    const ViewKind kind = ReportViewKind(pipeline);
    FilterRowSet &set = FilterRowSetOf(kind);
    if (!ShowAdvancedFind(&reports, DM1().MainConnection, kind, set, TAdvancedFind_frm::Use::EditOnly))
        return;
    ShowWait(GetText(Txt::PleaseWait));
    QString refusal;
    const bool applied = ApplyReportFilter(reports.queries(), pipeline, set, &refusal);
    HideWait();
    if (!applied) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::SearchFailed), MessageButtons::Ok);
        return;
    }
    reports.dataChanged();
}

void TMainFormRNZ_frm::sortReportData(TReportManager_frm &reports)
{
    if (!reports.dataCanBeFiltered())
        return;
    const QString pipeline = reports.reportTemplate().pipeline;
    const std::optional<QString> order =
        ShowSortDialog(&reports, SortFieldsOf(SortContentOf(ReportViewKind(pipeline))), pipeline);
    if (!order)
        return;
    reports.queries().setOrderLine(pipeline, *order);
    reports.dataChanged();
}

void TMainFormRNZ_frm::printShownTable()
{
    if (!EmbeddedForm)
        return;
    QAbstractItemView *shown = nullptr;
    for (QAbstractItemView *view : EmbeddedForm->findChildren<QAbstractItemView *>())
        if (view->isVisible() && view->model() && view->model()->columnCount() > 0 &&
            !qobject_cast<QHeaderView *>(view))
            shown = shown ? shown : view;
    if (!shown)
        return;
    // The columns as the table shows them: in their order on screen, hidden ones left out.
    QList<int> columns;
    if (auto *table = qobject_cast<QTableView *>(shown)) {
        const QHeaderView *header = table->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                columns << header->logicalIndex(visual);
    } else {
        auto *list = qobject_cast<QListView *>(shown);
        columns << (list ? list->modelColumn() : 0);
    }
    GridPrintSettings settings = ReadGridPrintSettings();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(settings.paperSize, QPageSize::Millimeter));
    printer.setDocName(settings.title);
    // The preview shows the pages first; its print button sends the same pages to the printer.
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(GetText(Txt::PrintPreviewCaption));
    bool failed = false;
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter *target) {
        settings.paperSize = target->pageLayout().pageSize().size(QPageSize::Millimeter);
        failed = PrintGrid(*target, *shown->model(), columns, settings) == 0;
    });
    if (auto *tools = preview.findChild<QToolBar *>()) {
        tools->addSeparator();
        tools->addAction(GetText(Txt::GridPrintDesignButton), &preview, [&] {
            TGridPrintDesign_frm design(&preview, settings, samplePictures(*shown->model(), columns));
            if (design.exec() != QDialog::Accepted)
                return;
            settings = design.settings();
            printer.setPageSize(QPageSize(settings.paperSize, QPageSize::Millimeter));
            if (auto *pages = preview.findChild<QPrintPreviewWidget *>())
                pages->updatePreview();
        });
    }
    showPrintPreview(preview);
    if (failed)
        ShowErrorBox(GetText(Txt::ReportNotPrinted), QString(), printer.outputFileName());
    WriteGridPrintSettings(settings);
}

QList<QPixmap> TMainFormRNZ_frm::samplePictures(const QAbstractItemModel &model, const QList<int> &columns) const
{
    // The pictures of the table shown (its covers or icons) in the order of its rows; the program's
    // own picture where the table has fewer.
    QList<QPixmap> pictures;
    for (int row = 0; row < model.rowCount() && pictures.size() < 4; ++row)
        for (const int column : columns) {
            const QVariant decoration = model.index(row, column).data(Qt::DecorationRole);
            QPixmap picture = decoration.value<QPixmap>();
            if (picture.isNull())
                picture = decoration.value<QIcon>().pixmap(48, 48);
            if (picture.isNull())
                picture = QPixmap::fromImage(decoration.value<QImage>());
            if (!picture.isNull()) {
                pictures << picture;
                break;
            }
        }
    while (pictures.size() < 4)
        pictures << windowIcon().pixmap(48, 48);
    return pictures;
}

void TMainFormRNZ_frm::showPrintPreview(QPrintPreviewDialog &preview)
{
    // The dialog remembers its bounds and how it shows the pages.
    const StoredBounds bounds = ReadWindowBounds(PrintPreviewBounds());
    preview.resize(bounds.size.value_or(PrintPreviewBounds().defaultSize));
    if (bounds.position)
        preview.move(*bounds.position);
    PrintPreviewSettings settings = ReadPrintPreviewSettings();
    auto *pages = preview.findChild<QPrintPreviewWidget *>();
    if (pages) {
        pages->setOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        pages->setViewMode(QPrintPreviewWidget::ViewMode(settings.view));
        if (settings.zoom == PrintPreviewSettings::ZoomFactor) {
            pages->setZoomMode(QPrintPreviewWidget::CustomZoom);
            pages->setZoomFactor(settings.zoomFactor);
        } else {
            pages->setZoomMode(settings.zoom == PrintPreviewSettings::PageWidth ? QPrintPreviewWidget::FitToWidth
                                                                                : QPrintPreviewWidget::FitInView);
        }
    }
    preview.exec();
    WriteWindowBounds(PrintPreviewBounds(), QRect(preview.pos(), preview.size()));
    if (!pages)
        return;
    settings.landscape = pages->orientation() == QPageLayout::Landscape;
    settings.view = int(pages->viewMode());
    switch (pages->zoomMode()) {
    case QPrintPreviewWidget::FitToWidth:
        settings.zoom = PrintPreviewSettings::PageWidth;
        break;
    case QPrintPreviewWidget::FitInView:
        settings.zoom = PrintPreviewSettings::WholePage;
        break;
    case QPrintPreviewWidget::CustomZoom:
        settings.zoom = PrintPreviewSettings::ZoomFactor;
        settings.zoomFactor = pages->zoomFactor();
        break;
    }
    WritePrintPreviewSettings(settings);
}

void TMainFormRNZ_frm::connectReportCommands()
{
    m_commands->connectCommand(Command::Print, [this] { printShownTable(); });
    auto onReport = [this](Command command, std::function<void(TReportManager_frm &)> handler) {
        m_commands->connectCommand(command, [this, handler] {
            if (TReportManager_frm *reports = reportManagerForm(); reports && reports->hasReport())
                handler(*reports);
        });
        m_commands->setAvailability(command, [this] { return reportManagerForm() != nullptr; });
    };
    onReport(Command::ReportPrint, [](TReportManager_frm &reports) { reports.print(); });
    onReport(Command::PreviousPage, [](TReportManager_frm &reports) { reports.viewer()->previousPage(); });
    onReport(Command::NextPage, [](TReportManager_frm &reports) { reports.viewer()->nextPage(); });
    onReport(Command::JumpToPage, [this](TReportManager_frm &reports) {
        TReportViewer *viewer = reports.viewer();
        if (viewer->pageCount() == 0)
            return;
        bool ok = false;
        const int page = QInputDialog::getInt(this, commandAction(Command::JumpToPage)->text(), QString(),
                                              viewer->currentPage() + 1, 1, viewer->pageCount(), 1, &ok);
        if (ok)
            viewer->setPage(page - 1);
    });
    m_commands->connectCommand(Command::ReportZoom, [this](int item) {
        TReportManager_frm *reports = reportManagerForm();
        if (!reports || !reports->hasReport())
            return;
        if (item == 0)
            reports->viewer()->setZoomPercent(100);
        else
            reports->viewer()->setZoomMode(item == 1 ? TReportViewer::ZoomMode::PageWidth
                                                     : TReportViewer::ZoomMode::WholePage);
    });
    m_commands->setAvailability(Command::ReportZoom, [this] { return reportManagerForm() != nullptr; });
    m_commands->connectCommand(Command::ReportExport, [this](int item) {
        if (TReportManager_frm *reports = reportManagerForm(); reports && reports->hasReport())
            reports->exportTo(item);
    });
    m_commands->setAvailability(Command::ReportExport, [this] { return reportManagerForm() != nullptr; });
    addReportZoomBox();
    // The pages done can be turned while the rest of a long report is laid out.
    for (const Command command : {Command::PreviousPage, Command::NextPage, Command::JumpToPage})
        if (QToolButton *button = m_ribbon->button(command))
            OperationGuard::letInputThrough(button);
}

void TMainFormRNZ_frm::addReportZoomBox()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 0);
    layout->setSpacing(2);
    // Captioned with the report manager, as the language texts are not loaded yet.
    auto *caption = new QLabel(box);
    caption->setObjectName(QStringLiteral("ReportZoomCaption"));
    auto *zoom = new QSpinBox(box);
    zoom->setObjectName(QStringLiteral("ReportZoomPercent"));
    zoom->setRange(10, 800);
    zoom->setSingleStep(10);
    zoom->setValue(100);
    zoom->setSuffix(QStringLiteral(" %"));
    // A new zoom once the number is typed, not with every digit.
    zoom->setKeyboardTracking(false);
    caption->setBuddy(zoom);
    layout->addWidget(caption);
    layout->addWidget(zoom);
    if (!m_ribbon->addGroupWidget(QStringLiteral("Report"), QStringLiteral("Report Options"), box)) {
        delete box;
        return;
    }
    OperationGuard::letInputThrough(box);
    connect(zoom, &QSpinBox::valueChanged, this, [this](int percent) {
        if (TReportManager_frm *reports = reportManagerForm(); reports && reports->hasReport())
            reports->viewer()->setZoomPercent(percent);
    });
}

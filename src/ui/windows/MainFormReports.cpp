#include "ui/windows/MainForm.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "reports/GridPrint.h"
#include "reports/windows/ReportDesigner.h"
#include "reports/windows/ReportManager.h"
#include "reports/windows/ReportViewer.h"
#include "ui/CommandTable.h"
#include "ui/windows/CommandMenus.h"
#include "views/FilterRows.h"
#include "views/ReportData.h"
#include "views/SortOrder.h"
#include "views/windows/AdvancedFind.h"
#include "views/windows/SortDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHeaderView>
#include <QInputDialog>
#include <QListView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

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
    preview.exec();
    if (failed)
        ShowErrorBox(GetText(Txt::ReportNotPrinted), QString(), printer.outputFileName());
    WriteGridPrintSettings(settings);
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
}

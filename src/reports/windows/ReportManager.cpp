/*
 * Lists the report templates in the reports folder, loads the chosen one and lays it out into the
 * viewer, then prints or exports the finished document. ListReports fills the combo box and calls
 * reportSelected. That calls loadReport, which checks the template's bindings and applies its
 * group order to m_queries, and then generate, which builds a fresh data source through the m_data
 * factory and steps a ReportGenerator. print and exportTo regenerate first whenever the viewer
 * holds only partial pages or none. m_settingsOpen stops dataChanged from regenerating while the
 * preview settings dialog is open.
 */
#include "reports/windows/ReportManager.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "reports/ReportError.h"
#include "reports/ReportExport.h"
#include "reports/ReportFiles.h"
#include "reports/windows/PreviewSettings.h"
#include "reports/windows/ReportViewer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <iterator>

namespace {

// One Export menu entry: the writer's format, the suffix appended when the chosen file name has
// none, and the file dialog filter.
struct ExportChoice
{
    ReportExportFormat format;
    const char *suffix;
    const char *filter;
};

// The report tab's Export menu, in its order. A Word document is written as RTF, which word
// processors open under the .doc name; the vector page format is SVG.
const ExportChoice ExportChoices[] = {
    {ReportExportFormat::Pdf, "pdf", "PDF (*.pdf)"},   {ReportExportFormat::PdfA, "pdf", "PDF/A (*.pdf)"},
    {ReportExportFormat::Text, "txt", "Text (*.txt)"}, {ReportExportFormat::Rtf, "doc", "Word (*.doc)"},
    {ReportExportFormat::Rtf, "rtf", "RTF (*.rtf)"},   {ReportExportFormat::Html, "html", "HTML (*.html *.htm)"},
    {ReportExportFormat::Bmp, "bmp", "BMP (*.bmp)"},   {ReportExportFormat::Jpeg, "jpg", "JPEG (*.jpg *.jpeg)"},
    {ReportExportFormat::Gif, "gif", "GIF (*.gif)"},   {ReportExportFormat::Png, "png", "PNG (*.png)"},
    {ReportExportFormat::Svg, "svg", "SVG (*.svg)"},
};

// The label's text is set later by translate and eventFilter through linkText.
QLabel *linkLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// A link that is underlined only while the mouse is over it.
QString linkText(const QString &text, bool hovered)
{
    // The text is HTML-escaped, so a translation holding "<" or "&" cannot break the anchor
    // markup.
    return QStringLiteral("<a href=\"#\" style=\"text-decoration: %1\">%2</a>")
        .arg(hovered ? QStringLiteral("underline") : QStringLiteral("none"), text.toHtmlEscaped());
}

} // namespace

TReportManager_frm::TReportManager_frm(QWidget *parent, DataFactory data)
    : QWidget(parent)
    , m_data(std::move(data))
    , m_reportLabel(new QLabel(this))
    , m_reports(new QComboBox(this))
    , m_editLink(linkLabel(this, QStringLiteral("EditReportLink")))
    , m_createLink(linkLabel(this, QStringLiteral("CreateReportLink")))
    , m_previewButton(new QPushButton(this))
    , m_viewer(new TReportViewer(this))
{
    setObjectName(QStringLiteral("TReportManager_frm"));
    m_reports->setObjectName(QStringLiteral("ReportList"));
    m_reports->setMinimumWidth(260);
    m_previewButton->setObjectName(QStringLiteral("PreviewButton"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_reportLabel);
    top->addWidget(m_reports);
    top->addSpacing(12);
    top->addWidget(m_editLink);
    top->addWidget(m_createLink);
    top->addStretch(1);
    top->addWidget(m_previewButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_viewer, 1);

    translate();
    connect(m_reports, &QComboBox::currentIndexChanged, this, [this] { reportSelected(); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { previewSettings(); });
    connect(m_viewer, &TReportViewer::statusChanged, this, &TReportManager_frm::statusTextChanged);
    // The filter swaps each link's text on Enter and Leave to show the hover underline.
    for (QLabel *link : {m_editLink, m_createLink})
        link->installEventFilter(this);
    connect(m_editLink, &QLabel::linkActivated, this, [this] { editReport(); });
    connect(m_createLink, &QLabel::linkActivated, this, [this] { createReport(); });
    // At start nothing is remembered, so the no-report entry is selected and nothing is generated.
    ListReports();
}

TReportManager_frm::~TReportManager_frm() = default;

void TReportManager_frm::translate()
{
    m_reportLabel->setText(GetText(Txt::ReportToPrint));
    m_editLink->setText(linkText(GetText(Txt::EditThisReport), false));
    m_createLink->setText(linkText(GetText(Txt::CreateNewReport), false));
    m_previewButton->setText(GetText(Txt::PreviewSettings) + QStringLiteral("..."));
}

int TReportManager_frm::ListReports()
{
    // Read before clearing the list; entry 0 gives an empty name.
    const QString remembered = selectedReport();
    const QStringList names = ReportNamesIn(GetReportsFolder());
    {
        // Blocked so that clear, addItems and setCurrentIndex do not each run reportSelected; it
        // is called once below instead.
        const QSignalBlocker blocker(m_reports);
        m_reports->clear();
        m_reports->addItem(QStringLiteral("(") + GetText(Txt::NoReportEntry) + QStringLiteral(")"));
        m_reports->addItems(names);
        // Example: a remembered "Sales" that is no longer in the folder makes findText return -1,
        // which max turns into 0, the no-report entry.
        const int index = remembered.isEmpty() ? 0 : std::max(0, m_reports->findText(remembered));
        m_reports->setCurrentIndex(index);
    }
    reportSelected();
    // The count leaves out the no-report entry.
    return int(names.size());
}

void TReportManager_frm::selectReport(const QString &name)
{
    // An unknown name falls back to entry 0; the index-change signal then runs reportSelected.
    m_reports->setCurrentIndex(std::max(0, m_reports->findText(name)));
}

QString TReportManager_frm::selectedReport() const
{
    // Index 0 is the placeholder, so an empty string means no report is chosen.
    return m_reports->currentIndex() > 0 ? m_reports->currentText() : QString();
}

bool TReportManager_frm::dataCanBeFiltered() const
{
    return m_loaded && ReportDataCanBeFiltered(m_template.pipeline);
}

void TReportManager_frm::reportSelected()
{
    const QString name = selectedReport();
    const QString path = name.isEmpty() ? QString() : ReportFileOfName(GetReportsFolder(), name);
    m_viewer->clear();
    // A report file that went away since the listing empties the report as the no-report entry does.
    if (path.isEmpty()) {
        m_template = ReportTemplate();
        m_loaded = false;
        m_queries.reset();
    } else {
        loadReport(path);
    }
    // The viewer was just cleared, so any old status text is withdrawn.
    emit statusTextChanged(QString());
    emit reportChanged();
    if (m_loaded)
        generate();
}

void TReportManager_frm::loadReport(const QString &path)
{
    // Reset first, so that neither a failed load nor the next template inherits the previous
    // report's group order.
    m_queries.reset();
    try {
        m_template = LoadReportTemplate(path);
        const QString problem = ReportBindingProblem(m_template);
        // A template whose fields do not bind is handled like a file that failed to load, through
        // the same error box.
        if (!problem.isEmpty())
            throw ReportError{problem};
        m_queries.applyGroupOrder(m_template);
        m_loaded = true;
    } catch (const ReportError &e) {
        m_template = ReportTemplate();
        m_loaded = false;
        ShowErrorBox(GetText(Txt::ReportNotLoaded), QString(), e.message);
    }
}

void TReportManager_frm::previewSettings()
{
    if (!m_loaded)
        return;
    TPreviewSettings_frm settings(this, onFilter, onSort);
    // Set around exec so a dataChanged arriving while the modal dialog is open does not regenerate
    // beneath it.
    m_settingsOpen = true;
    const bool accepted = settings.exec() == QDialog::Accepted;
    m_settingsOpen = false;
    if (accepted)
        generate();
}

bool TReportManager_frm::generate()
{
    // Returns false with no template or no data factory; print and exportTo then output nothing.
    if (!m_loaded || !m_data)
        return false;
    setBusy(true);
    m_viewer->clear();
    QString problem;
    bool done = false;
    {
        // The pages appear as they are laid out; Stop (the wait window's button or Esc) leaves
        // the viewer empty, as a report half shown could be printed or exported as if whole.
        LongOperation operation;
        ShowWait(GetText(Txt::GeneratingReport) + QStringLiteral("..."));
        try {
            // A new data source per run, built from m_queries with the template's group order.
            const std::unique_ptr<ReportDataSource> data = m_data(m_queries);
            ReportGenerator generator(m_template, *data);
            int shown = 0;
            bool goOn = true;
            // Each step lays out part of the report; the viewer is updated only when the count of
            // finished pages changes.
            while (goOn && generator.step()) {
                if (generator.finishedPages() != shown) {
                    shown = generator.finishedPages();
                    m_viewer->setPartialDocument(generator.document(), shown);
                }
                // A false result means Stop was pressed; the loop ends and done stays false.
                goOn = operation.step();
            }
            done = goOn;
            if (done)
                m_viewer->setDocument(generator.takeDocument());
        } catch (const ReportError &e) {
            problem = e.message;
        }
        // Runs after a caught error too, so the wait window is gone before the error box appears.
        HideWait();
    }
    // Covers both Stop and an error, dropping any partial pages already shown.
    if (!done)
        m_viewer->clear();
    setBusy(false);
    if (!problem.isEmpty())
        ShowErrorBox(GetText(Txt::ReportNotGenerated), QString(), problem);
    return done;
}

void TReportManager_frm::dataChanged()
{
    if (!m_settingsOpen)
        generate();
}

void TReportManager_frm::setBusy(bool busy)
{
    // Disabled during generation so that no other report or settings change can start a second
    // run.
    m_reports->setEnabled(!busy);
    m_previewButton->setEnabled(!busy);
    // Each generate call pushes the override cursor once and restores it once.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TReportManager_frm::print()
{
    if (!m_loaded)
        return;
    // A partial or empty viewer is regenerated first; if that fails or is stopped, nothing is
    // printed.
    if (!m_viewer->isComplete() || m_viewer->pageCount() == 0) {
        if (!generate())
            return;
    }
    const ReportDocument &document = m_viewer->document();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.title);
    printer.setPageSize(QPageSize(document.paperSize, QPageSize::Millimeter));
    printer.setFullPage(true);
    // The dialog's page numbers are 1-based, and the default range is the whole document.
    printer.setFromTo(1, int(document.pages.size()));
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    // Cancelled: nothing was sent, nothing half-written.
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 0;
    int last = int(document.pages.size()) - 1;
    // Converted to 0-based page indexes and clamped. Example: pages 2 to 5 of a 3-page document
    // give first 1 and last 2.
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // currentPage is used directly as a 0-based index.
        first = last = m_viewer->currentPage();
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowErrorBox(GetText(Txt::ReportNotPrinted), QString(), printer.outputFileName());
        return;
    }
    for (int page = first; page <= last; ++page) {
        // A new page comes only between pages, so no blank sheet precedes the first.
        if (page > first)
            printer.newPage();
        PaintReportPage(painter, document, page);
    }
    painter.end();
}

void TReportManager_frm::exportTo(int formatIndex)
{
    // formatIndex follows the Export menu order of ExportChoices; an out-of-range index is
    // ignored.
    if (!m_loaded || formatIndex < 0 || formatIndex >= int(std::size(ExportChoices)))
        return;
    if (!m_viewer->isComplete() || m_viewer->pageCount() == 0) {
        if (!generate())
            return;
    }
    const ExportChoice &choice = ExportChoices[formatIndex];
    // The proposed file is the report title plus the choice's suffix, in the user's Documents
    // folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(
        this, QString(), QDir(folder).filePath(m_template.title + QLatin1Char('.') + QLatin1String(choice.suffix)),
        QLatin1String(choice.filter));
    if (path.isEmpty())
        return;
    // Example: "summary" with the Word choice becomes "summary.doc"; a name that already has any
    // suffix is kept unchanged.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(choice.suffix);
    QString error;
    if (!ExportReport(m_viewer->document(), choice.format, path, &error))
        ShowErrorBox(GetText(Txt::ReportNotExported), QString(), error);
}

void TReportManager_frm::editReport()
{
    const QString name = selectedReport();
    if (name.isEmpty() || !onDesign)
        return;
    onDesign(ReportFileOfName(GetReportsFolder(), name));
    // Re-listing picks up a newly saved report and reloads the remembered selection, so any edits
    // are shown.
    ListReports();
}

void TReportManager_frm::createReport()
{
    if (!onDesign)
        return;
    // Selecting entry 0 first empties the template and viewer; the later ListReports finds no
    // remembered name and keeps entry 0.
    m_reports->setCurrentIndex(0);
    onDesign(QString());
    ListReports();
}

bool TReportManager_frm::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_editLink || watched == m_createLink) &&
        (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        const bool hovered = event->type() == QEvent::Enter;
        if (watched == m_editLink)
            m_editLink->setText(linkText(GetText(Txt::EditThisReport), hovered));
        else
            m_createLink->setText(linkText(GetText(Txt::CreateNewReport), hovered));
    }
    // The event is always passed on; the filter only restyles the links and never consumes
    // anything.
    return QWidget::eventFilter(watched, event);
}

void TReportManager_frm::closeEvent(QCloseEvent *event)
{
    // The viewer's document is dropped when the tab closes.
    m_viewer->clear();
    QWidget::closeEvent(event);
}

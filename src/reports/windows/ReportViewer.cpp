#include "reports/windows/ReportViewer.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/windows/OperationGuard.h"
#include "reports/ReportExport.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

TReportViewer::TReportViewer(QWidget *parent)
    : QScrollArea(parent)
    , m_pageLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("ReportViewer"));
    m_pageLabel->setObjectName(QStringLiteral("ReportPage"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    setWidget(m_pageLabel);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    // The pages that are done can be read while the rest of a long report is laid out.
    OperationGuard::letInputThrough(this);
}

void TReportViewer::setDocument(ReportDocument document)
{
    m_document = std::move(document);
    m_ready = int(m_document.pages.size());
    m_complete = true;
    // The page shown so far stays; it now has its page count.
    m_page = std::clamp(m_page, 0, std::max(0, m_ready - 1));
    render();
}

void TReportViewer::setPartialDocument(const ReportDocument &document, int readyPages)
{
    const bool starting = m_complete;
    m_document = document;
    m_complete = false;
    m_ready = std::clamp(readyPages, 0, int(m_document.pages.size()));
    if (starting)
        m_page = 0;
    // The page shown does not change while later pages are laid out.
    if (m_rendered != m_page && m_page < m_ready)
        render();
    else
        emit statusChanged(statusText());
}

void TReportViewer::clear()
{
    m_page = 0;
    setDocument(ReportDocument());
}

void TReportViewer::setPage(int page)
{
    if (m_ready == 0)
        return;
    const int bounded = std::clamp(page, 0, pageCount() - 1);
    if (bounded == m_page)
        return;
    m_page = bounded;
    render();
}

void TReportViewer::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    render();
}

void TReportViewer::setZoomPercent(int percent)
{
    m_mode = ZoomMode::Percent;
    m_percent = std::clamp(percent, 10, 800);
    render();
}

QString TReportViewer::statusText() const
{
    if (m_ready == 0)
        return QString();
    const QString count =
        m_complete ? QString::number(m_ready) : QString::number(m_ready) + ReportPageCountPlaceholder();
    return GetTextWithArg(Txt::ReportPageStatus, QStringLiteral("%1 / %2").arg(m_page + 1).arg(count));
}

void TReportViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        break;
    case Qt::Key_PageUp:
        previousPage();
        break;
    case Qt::Key_Home:
        setPage(0);
        break;
    case Qt::Key_End:
        setPage(pageCount() - 1);
        break;
    default:
        QScrollArea::keyPressEvent(event);
    }
}

void TReportViewer::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_mode != ZoomMode::Percent && event->oldSize().width() != event->size().width())
        render();
}

int TReportViewer::effectiveZoomPercent() const
{
    if (m_mode == ZoomMode::Percent || m_document.paperSize.isEmpty())
        return m_percent;
    return qRound(pixelsPerMm() / (logicalDpiX() / 25.4) * 100.0);
}

double TReportViewer::pixelsPerMm() const
{
    const QSizeF paper = m_document.paperSize;
    const QSize room = viewport()->size() - QSize(16, 16);
    const double screen = logicalDpiX() / 25.4;
    switch (m_mode) {
    case ZoomMode::PageWidth:
        return std::max(0.5, room.width() / paper.width());
    case ZoomMode::WholePage:
        return std::max(0.5, std::min(room.width() / paper.width(), room.height() / paper.height()));
    case ZoomMode::Percent:
        break;
    }
    return screen * m_percent / 100.0;
}

void TReportViewer::render()
{
    if (m_ready == 0) {
        m_pageLabel->clear();
        m_rendered = -1;
    } else {
        const double dpi = pixelsPerMm() * 25.4 * devicePixelRatioF();
        QImage page = RenderReportPage(m_document, m_page, dpi);
        page.setDevicePixelRatio(devicePixelRatioF());
        m_pageLabel->setPixmap(QPixmap::fromImage(page));
        m_rendered = m_page;
    }
    emit zoomChanged(effectiveZoomPercent());
    emit statusChanged(statusText());
}

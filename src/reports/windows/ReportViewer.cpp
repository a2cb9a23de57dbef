#include "reports/windows/ReportViewer.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "reports/ReportExport.h"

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
}

void TReportViewer::setDocument(ReportDocument document)
{
    m_document = std::move(document);
    m_page = 0;
    render();
}

void TReportViewer::clear()
{
    setDocument(ReportDocument());
}

void TReportViewer::setPage(int page)
{
    if (m_document.pages.isEmpty())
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
    if (m_document.pages.isEmpty())
        return QString();
    return GetTextWithArg(Txt::ReportPageStatus,
                          QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_document.pages.size()));
}

void TReportViewer::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_mode != ZoomMode::Percent && event->oldSize().width() != event->size().width())
        render();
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
    if (m_document.pages.isEmpty()) {
        m_pageLabel->clear();
    } else {
        const double dpi = pixelsPerMm() * 25.4 * devicePixelRatioF();
        QImage page = RenderReportPage(m_document, m_page, dpi);
        page.setDevicePixelRatio(devicePixelRatioF());
        m_pageLabel->setPixmap(QPixmap::fromImage(page));
    }
    emit statusChanged(statusText());
}

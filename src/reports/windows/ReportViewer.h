#pragma once

#include "reports/ReportEngine.h"

#include <QScrollArea>

class QLabel;

// The embedded viewer of a generated report: one page at a time, drawn when it is shown, so the
// first page of a long report appears as soon as the layout is done.
class TReportViewer : public QScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode {
        Percent,
        PageWidth,
        WholePage,
    };

    explicit TReportViewer(QWidget *parent);

    void setDocument(ReportDocument document);
    void clear();
    const ReportDocument &document() const { return m_document; }
    int pageCount() const { return int(m_document.pages.size()); }
    int currentPage() const { return m_page; } // from 0

    void setPage(int page);
    void nextPage() { setPage(m_page + 1); }
    void previousPage() { setPage(m_page - 1); }
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);
    ZoomMode zoomMode() const { return m_mode; }
    int zoomPercent() const { return m_percent; }
    // "Page X of Y" for the status bar; empty without a report.
    QString statusText() const;

signals:
    void statusChanged(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    double pixelsPerMm() const;

    ReportDocument m_document;
    QLabel *m_pageLabel;
    int m_page = 0;
    ZoomMode m_mode = ZoomMode::WholePage;
    int m_percent = 100;
};

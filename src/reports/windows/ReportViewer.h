#pragma once

#include "reports/ReportEngine.h"

#include <QScrollArea>

class QLabel;

// The embedded viewer of a generated report: one page at a time, drawn when it is shown. While a
// long report is still laid out it shows the pages done so far, and the pages to go to grow as
// the layout goes on.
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

    // The whole report: every page, the page counts known.
    void setDocument(ReportDocument document);
    // A report still laid out: its first `readyPages` pages can be shown.
    void setPartialDocument(const ReportDocument &document, int readyPages);
    void clear();
    const ReportDocument &document() const { return m_document; }
    // False while the layout still runs: printing and exports need the whole report.
    bool isComplete() const { return m_complete; }
    // The pages that can be shown.
    int pageCount() const { return m_ready; }
    int currentPage() const { return m_page; } // from 0

    void setPage(int page);
    void nextPage() { setPage(m_page + 1); }
    void previousPage() { setPage(m_page - 1); }
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(int percent);
    ZoomMode zoomMode() const { return m_mode; }
    int zoomPercent() const { return m_percent; }
    // The zoom of the page shown, also for page width and whole page.
    int effectiveZoomPercent() const;
    // "Page X of Y" for the status bar (Y followed by the page-count placeholder while the layout
    // runs); empty without a report.
    QString statusText() const;

signals:
    void statusChanged(const QString &text);
    // The effective zoom changed (a new zoom, or the page width followed the window).
    void zoomChanged(int percent);

protected:
    // Page Up and Page Down turn the pages, Home and End go to the first and last.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    double pixelsPerMm() const;

    ReportDocument m_document;
    QLabel *m_pageLabel;
    int m_page = 0;
    int m_ready = 0;
    int m_rendered = -1; // the page the label shows, -1 for none
    bool m_complete = true;
    ZoomMode m_mode = ZoomMode::WholePage;
    int m_percent = 100;
};

// Measures the shipped movie list on the synthetic collections: the preview's first page (laid out
// while the rows arrive, as the report manager does, and drawn), reading the data and laying out
// every page, and writing the whole report to PDF. One line per figure.
//
//   bench-reports                 3,000 and 50,000 movies
//   bench-reports --size N        one size
//   bench-reports --cache DIR     where the built collections are kept (default: temp folder)

#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "reports/ReportError.h"
#include "reports/ReportExport.h"
#include "reports/ReportFiles.h"
#include "views/ReportData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

namespace {

void report(int size, const char *figure, double value, const char *unit)
{
    std::printf("%6d movies  %-44s %10.1f %s\n", size, figure, value, unit);
    std::fflush(stdout);
}

bool measure(int size, const QString &cache, const QDir &home)
{
    TDM1 dm;
    QString error;
    if (!OpenSyntheticCollection(dm, size, cache, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    try {
        const ReportTemplate movieList =
            LoadReportTemplate(QDir(ShippedReportsFolder()).filePath(QStringLiteral("Movie List.rtm")));
        QElapsedTimer step;
        step.start();
        {
            // As the preview does: rows laid out as they arrive, the first page drawn once it is done.
            ReportQueries queries;
            queries.applyGroupOrder(movieList);
            CollectionReportData data(dm.MainConnection, queries);
            ReportGenerator generator(movieList, data);
            while (generator.finishedPages() < 1 && generator.step()) {
            }
            const QImage page = RenderReportPage(generator.document(), 0, 96);
            report(size, "preview: first page shown while rows arrive", step.nsecsElapsed() / 1e6, "ms");
            if (page.isNull())
                return false;
        }
        step.restart();
        {
            // A report with a detail pipeline: the cast under each movie.
            const ReportTemplate withCast =
                LoadReportTemplate(QDir(ShippedReportsFolder()).filePath(QStringLiteral("Movies With Cast.rtm")));
            ReportQueries queries;
            queries.applyGroupOrder(withCast);
            CollectionReportData data(dm.MainConnection, queries);
            ReportGenerator generator(withCast, data);
            while (generator.finishedPages() < 1 && generator.step()) {
            }
            const QImage page = RenderReportPage(generator.document(), 0, 96);
            report(size, "movies with cast: first page shown", step.nsecsElapsed() / 1e6, "ms");
            if (page.isNull())
                return false;
            step.restart();
            while (generator.step()) {
            }
            report(size, "movies with cast: the other pages laid out", step.nsecsElapsed() / 1e6, "ms");
        }
        step.restart();
        {
            // The data alone, as the layout below reads it again.
            ReportQueries queries;
            CollectionReportData data(dm.MainConnection, queries);
            data.read(movieList.pipeline, {QStringLiteral("TITLE"), QStringLiteral("RELEASEYEAR"),
                                           QStringLiteral("MOVIETIME_HOURS"), QStringLiteral("GENRES")});
        }
        report(size, "data read alone (four fields, one of them genres)", step.nsecsElapsed() / 1e6, "ms");
        QElapsedTimer total;
        total.start();
        step.restart();
        ReportQueries queries;
        queries.applyGroupOrder(movieList);
        CollectionReportData data(dm.MainConnection, queries);
        const ReportDocument document = GenerateReport(movieList, data);
        const double layout = step.nsecsElapsed() / 1e6;
        step.restart();
        const QImage first = RenderReportPage(document, 0, 96);
        const double firstPage = step.nsecsElapsed() / 1e6;
        step.restart();
        if (!ExportReport(document, ReportExportFormat::Pdf, home.filePath(QStringLiteral("movie list.pdf")), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return false;
        }
        const double pdf = step.nsecsElapsed() / 1e6;
        const double all = total.nsecsElapsed() / 1e6;
        report(size, "data and layout of every page", layout, "ms");
        report(size, "whole report laid out, first page drawn", layout + firstPage, "ms");
        report(size, "PDF written", pdf, "ms");
        report(size, "movie list to PDF, in all", all, "ms");
        report(size, "pages", double(document.pages.size()), "");
        report(size, "pages per second (to PDF, in all)", document.pages.size() / (all / 1000), "pages/s");
        return !first.isNull();
    } catch (const ReportError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message));
        return false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    const QDir home(PrepareBenchmarkEnvironment());
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    ForceDataFolders();
    LoadLanguageTexts();
    const QString cache = CollectionCacheFolder(args);
    const QString sizeText = CommandLineValue(args, QStringLiteral("--size"));
    const QList<int> sizes = sizeText.isEmpty() ? QList<int>{3000, 50000} : QList<int>{sizeText.toInt()};
    for (const int size : sizes)
        if (!measure(size, cache, home))
            return 1;
    return 0;
}

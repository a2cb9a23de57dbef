// Measures an import of a long list of titles through all its phases, without downloads (the
// title search fails at once, as offline): staging, cleaning, association and storing, into an
// empty collection. The storing phase is timed per tenth of the rows: in proportional work the
// last tenth takes about as long as the first.
//
//   bench-import-list                 20,000 titles
//   bench-import-list --lines N       another number (the report that led here had 1,000,000)

#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "import/ImportRun.h"
#include "import/ImportStaging.h"
#include "import/TitleCleaning.h"
#include "online/MovieDownloadLoop.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Notes the time at every tenth of the rows stored.
class TenthsView : public DownloadProgressView
{
public:
    void openProgress(int maxProgress) override
    {
        m_count = maxProgress;
        m_timer.start();
        m_last = 0;
    }
    void setProgress(int position) override
    {
        if (m_count >= 10 && position % (m_count / 10) == 0) {
            const qint64 now = m_timer.elapsed();
            std::printf("  stored %7d: %6.2f s for the last tenth\n", position, (now - m_last) / 1000.0);
            std::fflush(stdout);
            m_last = now;
        }
    }

private:
    int m_count = 0;
    QElapsedTimer m_timer;
    qint64 m_last = 0;
};

double seconds(const QElapsedTimer &timer)
{
    return timer.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString work = PrepareBenchmarkEnvironment();
    QGuiApplication app(argc, argv);
    const QString linesText = CommandLineValue(app.arguments(), QStringLiteral("--lines"));
    const int count = linesText.isEmpty() ? 20000 : linesText.toInt();
    LoadLanguageTexts();
    ForceDataFolders();

    TDM1 dm;
    if (!dm.CreateRNZDB(work + QStringLiteral("/import-list.fdb"), false, true, false)) {
        std::fprintf(stderr, "The collection could not be made.\n");
        return 1;
    }
    FbConnection &db = dm.MainConnection;
    QStringList lines;
    lines.reserve(count);
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("A Film Called %1 [DVDRip]").arg(i);

    QElapsedTimer timer;
    timer.start();
    const StagingResult staged = StageTitleLines(db, lines, -1);
    std::printf("staging of %d lines: %.2f s, %.0f lines/s\n", staged.staged, seconds(timer),
                staged.staged / std::max(0.001, seconds(timer)));

    FbQuery::execute(db, QStringLiteral("insert into TITLECLEANING (TITLECLEANING_ID, CLEANSTRING, REPLACEWITH) "
                                        "values (1, ' [DVDRip]', '')"));
    db.commitRetaining();
    timer.restart();
    const int cleaned = CleanStagedTitles(db);
    std::printf("cleaning of %d titles: %.2f s\n", cleaned, seconds(timer));

    timer.restart();
    AssociationHooks hooks;
    hooks.search = [](const QString &) { return std::optional<QList<TitleSearchHit>>(); };
    AssociateStagedRows(db, false, hooks);
    std::printf("association (the search failing at once): %.2f s\n", seconds(timer));

    timer.restart();
    TenthsView view;
    const StoringResult stored = StoreStagedRows(db, {QStringLiteral("DVD"), ImportDownload::None}, view);
    std::printf("storing of %d rows: %.2f s, %.1f rows/s%s\n", int(stored.stored.size()), seconds(timer),
                stored.stored.size() / std::max(0.001, seconds(timer)),
                stored.error.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + stored.error + QLatin1Char(')')));
    return 0;
}

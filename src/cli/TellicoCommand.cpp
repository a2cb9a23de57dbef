#include "cli/TellicoCommand.h"

#include "cli/Collection.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/Interruption.h"
#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "database/CommandLineDatabase.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/SortTitles.h"
#include "import/TellicoImport.h"

#include <QDir>

#include <algorithm>

int TellicoImportCommand(const CommandArguments &arguments)
{
    const QString path = arguments.value("tellico");
    ForceDataFolders();
    TellicoFile file;
    if (!file.open(path)) {
        err() << file.failure().message() << Qt::endl << file.failure().detail << Qt::endl;
        return 1;
    }
    WatchInterruptions();
    TDM1 dm;
    FbConnection &db = dm.MainConnection;
    if (!ConnectCollection(dm, arguments.positional.at(0)))
        return 1;
    try {
        CurrentSortWords().reload(db);
        const TellicoCatalogue &catalogue = file.catalogue();
        out() << QStringLiteral("%1 entries in %2").arg(catalogue.entries.size()).arg(QDir::toNativeSeparators(path))
              << Qt::endl;
        const QHash<int, double> existing = TellicoEntriesInCollection(db, catalogue);
        QList<int> positions = existing.keys();
        std::sort(positions.begin(), positions.end());
        for (const int position : std::as_const(positions))
            out() << QStringLiteral("in the collection already: %1 (movie %2)")
                         .arg(MapTellicoEntry(catalogue, catalogue.entries.at(position)).movie.Title)
                         .arg(qint64(existing.value(position)))
                  << Qt::endl;
        TellicoImportOptions options;
        if (arguments.isSet("skip-existing"))
            options.skip = QSet<int>(positions.cbegin(), positions.cend());
        options.progress = [](int position, int count, const QString &title) {
            if (position < count)
                out() << QStringLiteral("storing %1/%2 %3").arg(position + 1).arg(count).arg(title) << Qt::endl;
            if (InterruptingSignal())
                LongOperation::requestStopAll();
        };
        const TellicoImportResult result = ImportTellicoCatalogue(db, file, options);
        for (const QString &title : result.withoutCover)
            err() << QStringLiteral("stored without a cover (the picture could not be read): ") << title << Qt::endl;
        out() << QStringLiteral("%1 stored, %2 skipped, %3 loans")
                     .arg(result.storedTitles.size())
                     .arg(result.skipped)
                     .arg(result.loans)
              << Qt::endl;
        if (!result.error.isEmpty()) {
            err() << result.failedTitle << QStringLiteral(": ")
                  << (result.problem.isEmpty() ? result.error : result.problem + QLatin1Char(' ') + result.error)
                  << Qt::endl;
            return 1;
        }
        if (result.stopped) {
            err() << QStringLiteral("interrupted: the entries stored so far stay") << Qt::endl;
            return InterruptedExitStatus(InterruptingSignal());
        }
    } catch (const FbError &e) {
        err() << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

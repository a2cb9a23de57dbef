#include "database/DbUpgrade.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/DbUpgradeConversions.h"
#include "database/DbUpgradeScripts.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/RowVersion.h"
#include "database/Schema.h"
#include "database/SortTitles.h"
#include "database/TextIndex.h"
#include "database/records/LoanHistory.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace {

UpgradeProgressFactory &progressFactory()
{
    static UpgradeProgressFactory factory;
    return factory;
}

class SilentUpgradeProgress : public UpgradeProgressView
{
public:
    void setDatabaseVersion(int) override {}
    void setStatus(const QString &) override { userInterface().processEvents(); }
    void finish(const QString &) override {}
    QString chooseFolder(const QString &) override { return QString(); }
};

std::unique_ptr<UpgradeProgressView> createProgressView()
{
    if (progressFactory())
        return progressFactory()();
    return std::make_unique<SilentUpgradeProgress>();
}

void reportFailure(const QString &engineMessage)
{
    userInterface().showApplicationError(engineMessage);
}

struct StepContext
{
    TDM1 &dm;
    FbConnection &connection;
    int startVersion;
    QString safetyCopy;
    UpgradeProgressView &view;
};

// Runs one part of a step; a failure is reported and the step goes on with its next part.
void guarded(const std::function<void()> &part)
{
    try {
        part();
    } catch (const std::exception &e) {
        reportFailure(QString::fromUtf8(e.what()));
    }
}

void runScript(StepContext &ctx, const QString &script)
{
    RunScript(ctx.connection, script, [](const FbScriptFailure &failure) { reportFailure(failure.message); });
}

void runScript(StepContext &ctx, int fromVersion, int toVersion)
{
    runScript(ctx, UpgradeScript(fromVersion, toVersion));
}

// True when the statement can be prepared: the objects it names exist.
bool statementWorks(FbConnection &connection, const QString &sql)
{
    try {
        FbQuery query(connection);
        query.setSql(sql);
        query.prepare();
        return true;
    } catch (const FbError &) {
        return false;
    }
}

bool indexExists(FbConnection &connection, const QString &name)
{
    return FbQuery::scalar(
               connection,
               QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = %1").arg(QuotedStr(name)))
               .toInt() > 0;
}

// Indexes only for speed: each that fails (the table in use on a server) is left to the next
// open, which adds what is missing.
void createMissingIndexes(StepContext &ctx, const QList<SchemaIndex> &indexes)
{
    for (const SchemaIndex &index : indexes) {
        guarded([&ctx, &index] {
            if (!indexExists(ctx.connection, QString::fromLatin1(index.name)))
                runScript(ctx, CreateIndexStatement(index));
        });
    }
}

void resortTitles(FbConnection &connection)
{
    UpdateSortOmitList(connection);
    ReSortAllTitleFields(connection);
}

void reencodeFromSafetyCopy(StepContext &ctx)
{
    if (ctx.safetyCopy.isEmpty())
        return;
    FbConnection &copy = ctx.dm.SecondConnection;
    copy.setDatabaseName(ctx.safetyCopy);
    copy.setUserName(ctx.connection.userName());
    copy.setPassword(ctx.connection.password());
    try {
        copy.connect();
        copy.startTransaction();
        ReencodeTexts(ctx.connection, copy, ctx.startVersion);
    } catch (const FbError &e) {
        reportFailure(e.message());
    }
    copy.disconnect();
    copy.setDatabaseName(QString());
}

void changeCharacterSet(StepContext &ctx)
{
    // A working copy of its own, so that the safety copy keeps the database as it was before the upgrade.
    const QString workCopy = ctx.safetyCopy.isEmpty() ? QString() : ctx.safetyCopy + QStringLiteral(".611");
    if (workCopy.isEmpty())
        return;
    if (ChangeCharacterSet(ctx.dm, workCopy, reportFailure))
        runScript(ctx, 602, 611);
}

struct Step
{
    int version;
    void (*run)(StepContext &);
};

// The chain; the comments name what each step's script does where the script is not the whole step.
const Step kSteps[] = {
    {101, [](StepContext &c) { runScript(c, 100, 101); }},
    {200,
     [](StepContext &c) {
         runScript(c, 101, 200);
         guarded([&c] { ImportCoverFiles(c.connection, c.view); });
         AddMediaTypeIfMissing(c.connection, QStringLiteral("Blu-ray"), reportFailure);
         AddMediaTypeIfMissing(c.connection, QStringLiteral("HD DVD"), reportFailure);
         runScript(c, QStringLiteral("alter table MEDIA drop FRONTCOVER;\n"
                                     "alter table MEDIA drop BACKCOVER;\n"
                                     "update MOVIE set LISTINDEX = 1 where LISTINDEX = 0 or LISTINDEX is null;"));
     }},
    {250, [](StepContext &) {}}, // script 200to250 is empty
    {300,
     [](StepContext &c) {
         runScript(c, 250, 300);
         c.dm.AddMediaTypeDefaultIcons();
     }},
    {302, [](StepContext &c) { runScript(c, 300, 302); }},
    {310, [](StepContext &c) { runScript(c, 302, 310); }},
    {311, [](StepContext &) {}}, // script 310to311 is empty
    {313, [](StepContext &c) { runScript(c, 311, 313); }},
    {400, [](StepContext &c) { runScript(c, 313, 400); }},
    {402,
     [](StepContext &c) {
         runScript(c, 400, 402);
         runScript(c, QStringLiteral("insert into SORT_OMIT (AUTOINDEX, WORDTOOMIT) values (1, 'the')"));
     }},
    {403,
     [](StepContext &c) {
         runScript(c, QStringLiteral("drop view MOVIE_EXTENDED_VIEW"));
         ConvertToTextBlob(c.connection, QStringLiteral("MOVIE"), QStringLiteral("COMMENTS"), QString(), reportFailure);
         ConvertToTextBlob(c.connection, QStringLiteral("MOVIE"), QStringLiteral("PLOT"), QString(), reportFailure);
         ConvertToTextBlob(c.connection, QStringLiteral("PERSON"), QStringLiteral("BIO"), QString(), reportFailure);
         runScript(c, 402, 403);
     }},
    {404,
     [](StepContext &c) {
         ConvertToTextBlob(c.connection, QStringLiteral("USERVIEW"), QStringLiteral("INIFILE_BLOB"),
                           QStringLiteral("USERVIEW_ID"), reportFailure);
         ConvertToTextBlob(c.connection, QStringLiteral("TVSERIES"), QStringLiteral("PLOT"),
                           QStringLiteral("TVSERIES_ID"), reportFailure);
     }},
    {405, [](StepContext &c) { resortTitles(c.connection); }},
    {500,
     [](StepContext &c) {
         runScript(c, 403, 500);
         runScript(c, QStringLiteral("update MOVIE set WATCHED = 0;\n"
                                     "update MOVIE set WATCHED = 1 where LASTWATCHEDDATE > '1910-01-01';"));
         reencodeFromSafetyCopy(c);
     }},
    {510, [](StepContext &c) { guarded([&c] { CleanCountryAndPersonNames(c.connection); }); }},
    {513, [](StepContext &c) { runScript(c, 510, 513); }},
    {600,
     [](StepContext &c) {
         runScript(c, 513, 600);
         guarded([&c] { MoveFilePathsToMovieFiles(c.connection, reportFailure); });
         runScript(c, QStringLiteral("alter table MOVIE drop FILEPATH"));
     }},
    {601, [](StepContext &c) { runScript(c, 600, 601); }},
    {602, [](StepContext &c) { runScript(c, 601, 602); }},
    {611, changeCharacterSet},
    {700,
     [](StepContext &c) {
         runScript(c, 611, 700);
         runScript(c, QStringLiteral("update MOVIE set TRIVIA = COMMENTS;\nupdate MOVIE set COMMENTS = '';"));
         guarded([&c] { MoveCoversToMediaGfx(c.connection); });
         RebuildThumbnails(c.connection, 200, 287, false);
         guarded([&c] { RemoveEmptyCountriesAndCertifications(c.connection); });
     }},
    {711, [](StepContext &c) { guarded([&c] { AddMissingMediaGfxRows(c.connection); }); }},
    {712,
     [](StepContext &c) {
         runScript(c, 711, 712);
         runScript(c, QStringLiteral("update DB_INFO set THUMBNAILSIZE = 12"));
     }},
    {800,
     [](StepContext &c) {
         runScript(c, 712, 800);
         runScript(c, QStringLiteral("delete from USERVIEW"));
         c.dm.AddStandardUserViews();
     }},
    {801, [](StepContext &c) { runScript(c, 800, 801); }},
    {802, [](StepContext &c) { runScript(c, 801, 802); }},
    {807,
     [](StepContext &c) {
         guarded([&c] { RepairQuotedTitles(c.connection); });
         resortTitles(c.connection);
     }},
    {900, [](StepContext &c) { runScript(c, 802, 900); }},
    {901, [](StepContext &c) { runScript(c, 900, 901); }},
    {902, [](StepContext &c) { runScript(c, 901, 902); }},
    {1000, [](StepContext &c) { runScript(c, 902, 1000); }},
    {1001, [](StepContext &c) { runScript(c, 1000, 1001); }},
    {1002, [](StepContext &c) { runScript(c, 1000, 1001); }},
    {1100, [](StepContext &c) { runScript(c, 1002, 1100); }},
    {1200, [](StepContext &c) { runScript(c, 1100, 1200); }},
    {1201, [](StepContext &c) { runScript(c, 1200, 1201); }},
    {1202,
     [](StepContext &c) {
         if (!statementWorks(c.connection, QStringLiteral("select FILE_MAXBITRATE from MOVIE")))
             runScript(c, 1200, 1201);
     }},
    {1304,
     [](StepContext &c) {
         if (!statementWorks(c.connection, QStringLiteral("select KEYWORD_ID from KEYWORDLIST")))
             runScript(c, 1202, 1304);
     }},
    {1400, [](StepContext &c) { runScript(c, 1304, 1400); }},
    {20208,
     [](StepContext &c) {
         // Genres no movie uses are removed; a failure leaves them.
         RunScript(c.connection,
                   QStringLiteral("delete from GENRELIST where GENRE_ID not in (select distinct GENRE_ID from GENRE)"));
     }},
    // 20209: the TMDb ids of movies ("movie/603", "tv/1399"), persons and staged import rows, so that
    // an update or a person download asks the movie database for them directly. A collection that
    // has them (one that lost its version row) keeps them.
    {20209,
     [](StepContext &c) {
         const std::pair<const char *, const char *> columns[] = {
             {"MOVIE", "varchar(20)"}, {"PERSON", "integer"}, {"IMPORT_MOVIE", "varchar(20)"}};
         for (const auto &[table, type] : columns) {
             if (!statementWorks(c.connection, QStringLiteral("select TMDBID from ") + QLatin1String(table)))
                 runScript(
                     c, QStringLiteral("alter table %1 add TMDBID %2").arg(QLatin1String(table), QLatin1String(type)));
         }
         guarded([&c] {
             for (const char *table : {"MOVIE", "PERSON"}) {
                 const QString index = QStringLiteral("IDX_%1_TMDBID").arg(QLatin1String(table));
                 if (!indexExists(c.connection, index))
                     runScript(c, QStringLiteral("create index %1 on %2 (TMDBID)").arg(index, QLatin1String(table)));
             }
         });
     }},
    // 20210: staged import rows belong to the attachment that staged them, and their keys come from a
    // generator, so that several clients can import into one collection at once.
    {20210,
     [](StepContext &c) {
         if (!statementWorks(c.connection, QStringLiteral("select IMPORT_OWNER from IMPORT_MOVIE")))
             runScript(c, QStringLiteral("alter table IMPORT_MOVIE add IMPORT_OWNER integer"));
         if (FbQuery::scalar(c.connection, QStringLiteral("select count(*) from RDB$GENERATORS where "
                                                          "RDB$GENERATOR_NAME = 'GEN_IMPORT_MOVIE_ID'"))
                 .toInt() == 0)
             runScript(c, QStringLiteral("create sequence GEN_IMPORT_MOVIE_ID"));
     }},
    // 20211: every key the program assigns comes from a generator, so that two clients inserting at
    // once never choose the same one.
    {20211, [](StepContext &c) { guarded([&c] { EnsureKeyGenerators(c.connection); }); }},
    // 20212: a row version that every update raises, so that an editor finds out at its save that
    // another client changed or deleted the row it opened.
    {20212,
     [](StepContext &c) {
         QStringList withoutColumn;
         for (const QString &table : RowVersionTables()) {
             if (!statementWorks(c.connection, QStringLiteral("select ROWVERSION from ") + table))
                 withoutColumn << table;
         }
         runScript(c, RowVersionScript(withoutColumn));
     }},
    // 20213: indexes for the reversed title and year orders, the date a medium was added, the letter
    // bar's lower-case sort title and a series' episodes.
    {20213, [](StepContext &c) { createMissingIndexes(c, IndexesOfStep20213()); }},
    // 20214: the text index, so that a search for a rare word in titles, taglines and names does not
    // read every row, and the keyword index that leads from a keyword to its movies.
    {20214,
     [](StepContext &c) {
         guarded([&c] {
             if (!indexExists(c.connection, QStringLiteral("IDX_KEYWORD_KEYWORD_ID")))
                 runScript(c, QStringLiteral("create index IDX_KEYWORD_KEYWORD_ID on KEYWORD (KEYWORD_ID)"));
         });
         guarded([&c] {
             c.view.setStatus(GetText(Txt::BuildingTextIndex));
             EnsureTextIndex(c.connection);
         });
     }},
    // 20215: the text index's piece index led by the source, so that a search of names does not
    // read the pieces of every title. Only for speed: a failure (the table in use by another
    // client) leaves the old index, which finds the same rows.
    {20215,
     [](StepContext &c) {
         guarded([&c] {
             c.view.setStatus(GetText(Txt::BuildingTextIndex));
             LeadTextIndexBySource(c.connection);
         });
     }},
    // 20216: returned loans are kept in a history of their own.
    {20216,
     [](StepContext &c) {
         if (!statementWorks(c.connection, QStringLiteral("select first 1 LOANHISTORY_ID from LOAN_HISTORY")))
             runScript(c, LoanHistorySchemaScript());
         guarded([&c] { EnsureKeyGenerators(c.connection); });
     }},
    // 20217: the media by running number newest first and the awards by lower-case name, so that
    // Latest Additions and the award views stop after their first screen.
    {20217, [](StepContext &c) { createMissingIndexes(c, IndexesOfStep20217()); }},
};

void recordVersion(StepContext &ctx, int version)
{
    FbConnection &c = ctx.connection;
    // Each step is kept before its version is recorded: a failure later leaves the steps done.
    try {
        if (c.inTransaction())
            c.commit();
    } catch (const FbError &e) {
        reportFailure(e.message());
        guarded([&c] { c.rollback(); });
    }
    if (!c.isConnected())
        ctx.dm.ConnectMainDatabase();
    try {
        if (!c.inTransaction())
            c.startTransaction();
        userInterface().processEvents();
        const bool hasRow = FbQuery::scalar(c, QStringLiteral("select count(*) from DB_INFO")).toInt() > 0;
        FbQuery::execute(c, hasRow ? QStringLiteral("update DB_INFO set VERSION = %1").arg(version)
                                   : QStringLiteral("insert into DB_INFO (VERSION) values(%1)").arg(version));
        // The version goes with its step, before the next step starts.
        c.commitRetaining();
    } catch (const FbError &e) {
        reportFailure(e.message());
    }
    ctx.view.setDatabaseVersion(version);
    ctx.view.setStatus(
        QStringLiteral("Upgrade to %1 successful. Running next update...").arg(FormatDbVersion(version)));
}

bool makeSafetyCopy(const QString &databaseFile, const QString &copy)
{
    QFile::remove(copy);
    return QFile::copy(databaseFile, copy);
}

} // namespace

QString FormatDbVersion(int version)
{
    const QString digits = QString::number(version);
    if (digits.size() == 3)
        return digits.left(1) + QLatin1Char('.') + digits.mid(1);
    return digits;
}

int ReadSchemaVersion(FbConnection &connection)
{
    QVariant version;
    try {
        version = FbQuery::scalar(connection, QStringLiteral("select VERSION from DB_INFO"));
    } catch (const FbError &) {
        return 100;
    }
    if (!version.isNull())
        return version.toInt();
    // DB_INFO without its row: taken for version 100, a newer database would lose data to the
    // steps that change rows (ratings doubled, comments moved, views deleted). The newest objects
    // the database has tell the version it has reached at least.
    static const QList<QPair<int, QString>> probes = {
        {1400, QStringLiteral("select INIFILE_BLOB_CARD2 from USERVIEW")},
        {800, QStringLiteral("select ICONINDEX from USERVIEW")},
        {700, QStringLiteral("select TRIVIA from MOVIE")},
        {500, QStringLiteral("select WATCHED from MOVIE")},
        {310, QStringLiteral("select PRODUCTIONYEAR from MOVIE")},
    };
    for (const auto &[reached, probe] : probes) {
        if (statementWorks(connection, probe))
            return reached;
    }
    return 101; // DB_INFO itself came with 101
}

void SetUpgradeProgressFactory(UpgradeProgressFactory factory)
{
    progressFactory() = std::move(factory);
}

const QList<int> &UpgradeStepVersions()
{
    static const QList<int> versions = [] {
        QList<int> list;
        for (const Step &step : kSteps)
            list << step.version;
        return list;
    }();
    return versions;
}

QString UpgradeSafetyCopyPath(const QString &databaseFile)
{
    return GetTempFolder() + QFileInfo(databaseFile).fileName();
}

void RunUpgradeSteps(TDM1 &dm, int fromVersion, int toVersion, const QString &safetyCopy, UpgradeProgressView &view)
{
    StepContext ctx{dm, dm.MainConnection, fromVersion, safetyCopy, view};
    for (const Step &step : kSteps) {
        if (step.version <= fromVersion || step.version > toVersion)
            continue;
        guarded([&] { step.run(ctx); });
        recordVersion(ctx, step.version);
    }
}

void UpgradeCollection(TDM1 &dm)
{
    FbConnection &c = dm.MainConnection;
    QString error;
    if (!dm.ConnectMainDatabase(&error))
        return; // whoever opens the collection next reports why it cannot be opened
    const QString databaseString = c.databaseName();
    // Every step would run on another program's database, and the rebuild of step 611 drop its tables.
    const CollectionCheck check = CheckCollection(c);
    if (check.fault == CollectionCheck::Foreign) {
        c.disconnect();
        userInterface().showMessage(MessageKind::Warning, CollectionRefusalText(databaseString, check),
                                    MessageButtons::Ok);
        return;
    }
    const int version = ReadSchemaVersion(c);
    const bool local = FbConnection::isLocalDatabaseString(databaseString);

    if (version > CurrentSchemaVersion) {
        c.disconnect();
        userInterface().showMessage(MessageKind::Warning, GetText(Txt::NewerDatabase), MessageButtons::Ok);
        return;
    }
    if (version < CurrentSchemaVersion && version < 611 && !local) {
        c.disconnect();
        const MessageAnswer answer = userInterface().showMessage(
            MessageKind::Warning,
            QStringLiteral(
                "This database needs to be upgraded locally on the server before you can connect to it "
                "over Internet/LAN.\n\nDo you want to close Reelnest until the database has been upgraded ?"),
            MessageButtons::YesNo);
        if (answer == MessageAnswer::Yes)
            userInterface().endApplication(0);
        return;
    }
    if (version == CurrentSchemaVersion) {
        EnsureAddedIndexes(c);
        EnsureKeyGenerators(c);
        c.disconnect();
        return;
    }

    std::unique_ptr<UpgradeProgressView> view = createProgressView();
    view->setDatabaseVersion(version);
    view->setStatus(QStringLiteral("Initializing..."));
    c.disconnect();
    // A server's file cannot be copied from here; such a database is upgraded without the copy.
    QString safetyCopy;
    if (local) {
        safetyCopy = UpgradeSafetyCopyPath(databaseString);
        if (!makeSafetyCopy(databaseString, safetyCopy)) {
            ShowErrorBox(GetTextWithArg(Txt::SafetyCopyFailed, safetyCopy), QString(), databaseString);
            return;
        }
    }
    if (!dm.ConnectMainDatabase(&error)) {
        userInterface().showApplicationError(error);
        return;
    }
    RunUpgradeSteps(dm, version, CurrentSchemaVersion, safetyCopy, *view);
    EnsureAddedIndexes(c);
    EnsureKeyGenerators(c);
    view->finish(GetText(Txt::UpgradeFinished));
    c.disconnect();
}

void EnsureAddedIndexes(FbConnection &connection)
{
    for (const SchemaIndex &index : AddedIndexes()) {
        try {
            // A failure (the table in use on a server, no rights) is left for a later open: the
            // index only makes things faster.
            if (!indexExists(connection, QString::fromLatin1(index.name)))
                RunScript(connection, CreateIndexStatement(index));
        } catch (const FbError &) {
        }
    }
}

namespace {

QSet<QString> generatorNames(FbConnection &connection)
{
    QSet<QString> names;
    FbQuery query(connection);
    query.setSql(QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS"));
    query.open();
    while (query.next())
        names.insert(query.value(0).toString());
    return names;
}

} // namespace

void EnsureKeyGenerators(FbConnection &connection)
{
    QSet<QString> existing;
    try {
        existing = generatorNames(connection);
    } catch (const FbError &) {
        return;
    }
    for (const KeyedTable &keyed : KeyedTables()) {
        try {
            if (!existing.contains(KeyGeneratorName(QLatin1String(keyed.table))))
                RunScript(connection, CreateKeyGeneratorStatement(keyed));
            RaiseKeyGenerator(connection, QLatin1String(keyed.table), QLatin1String(keyed.keyColumn));
        } catch (const FbError &) {
        }
    }
}

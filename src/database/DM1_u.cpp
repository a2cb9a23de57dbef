/*
 * Runs the data module that owns the main and second connections and opens, creates, checks and
 * upgrades collections. At startup it opens the requested or stored collection; when that fails it
 * tries the other entries of the database list, and then the first-start dialog. Creation builds a
 * local collection under a hidden work name and fills it in steps, each kept with a retaining
 * commit. It can restore the demo backup, then checks the result and only then renames it; every
 * failure goes through abandonCreation. Credentials come from security.lst in the database folder,
 * whose passwords are moved to the secret store under a file lock. m_countQuery is dropped before
 * each disconnect because its statement is bound to the attachment.
 */
#include "database/DM1_u.h"

#include "core/GlobalFunctions.h"
#include "core/LanguageTexts.h"
#include "core/OptionTable.h"
#include "core/Secrets.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "core/UserInterface.h"
#include "database/Backup.h"
#include "database/DatabaseList.h"
#include "database/DbUpgrade.h"
#include "database/DbUpgradeEngine.h"
#include "database/FbScript.h"
#include "database/Schema.h"
#include "database/SortTitles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace {

// The registered module. The constructor sets it; the destructor clears it only while it still
// points at that instance.
TDM1 *theDataModule = nullptr;

// The user and password a connection gets when security.lst names nothing for its database string;
// creation always connects with this pair.
const QString kDefaultUser = QStringLiteral("SYSDBA");
const QString kDefaultPassword = QStringLiteral("tavernoak");

// Keyword positions outside quoted literals and identifiers, as whole words.
qsizetype findKeyword(const QString &sql, const QString &keywordPattern, qsizetype from = 0)
{
    // The pattern is wrapped in word boundaries, so a keyword inside a longer name does not match.
    // A match counts as outside a literal when an even number of single quotes and of double
    // quotes precede it. Example: in select 'a from b' from T, the first from has one quote before
    // it and is skipped; the second has two and is returned.
    const QRegularExpression re(QStringLiteral("\\b") + keywordPattern + QStringLiteral("\\b"),
                                QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator it = re.globalMatch(sql, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString before = sql.left(m.capturedStart());
        if (before.count(QLatin1Char('\'')) % 2 == 0 && before.count(QLatin1Char('"')) % 2 == 0)
            return m.capturedStart();
    }
    // -1 when there is no match or every match lies inside quotes.
    return -1;
}

QString databaseFileName(const QString &databaseString)
{
    // Takes the part after the last slash of either kind. With no slash both searches give -1, and
    // mid(0) returns the whole string. Example: server:/data/films.fdb gives films.fdb.
    const qsizetype slash =
        std::max(databaseString.lastIndexOf(QLatin1Char('/')), databaseString.lastIndexOf(QLatin1Char('\\')));
    return databaseString.mid(slash + 1);
}

QString replaceGdbExtension(QString path)
{
    // Replaces every .gdb in the path in any case, not only a trailing extension.
    path.replace(QStringLiteral(".gdb"), QStringLiteral(".fdb"), Qt::CaseInsensitive);
    return path;
}

const QString kCreateProblem = QStringLiteral("Could not create a database in the specified location.");
const QString kCreateSolution =
    QStringLiteral("Please try another location and make sure you have read/write rights to that folder.");

// Where a local collection is built: a hidden name in its folder, new for every creation, so that
// a creation that is cut short leaves nothing under the collection's own name.
QString creationWorkPath(const QString &target)
{
    const QFileInfo info(target);
    // Example: /home/u/films.fdb with the random number 0x1a2b gives
    // /home/u/.films.fdb.00001a2b.creating; the 32-bit number is padded to eight hex digits.
    return info.dir().filePath(QStringLiteral(".%1.%2.creating")
                                   .arg(info.fileName())
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

// One USERVIEW row for a new collection. It holds one to three field, operator and value
// conditions, which AddStandardUserViews pads to three, the first sort and an icon index. layout
// points at the grid layout text stored as the row's blob, and nameText is a text id looked up in
// the current language.
struct StandardUserView
{
    int id;
    int nameText;
    QStringList fields;
    QStringList operators;
    QStringList values;
    QString sort1;
    int iconIndex;
    const QString *layout;
};

// Runs the count query of a select in query (closed, its parameters replaced); 0 on any failure.
int runCountQuery(FbQuery &query, const QString &selectStatement, const QVariantMap &params)
{
    // The query is closed first so that one object can be reused for many statements. The
    // parameters are cleared before the new map is set, so none left from an earlier statement
    // remain.
    try {
        query.close();
        query.setSql(CountQueryText(selectStatement));
        query.clearParams();
        query.setParams(params);
        query.open();
        // A count query gives one row; no row counts as 0.
        const int count = query.next() ? query.value(0).toInt() : 0;
        query.close();
        return count;
    } catch (const FbError &) {
        return 0;
    }
}

} // namespace

// The layouts are texts of our grid layout format: a [Main] section with the format version, a
// [View] section naming the grid view, its table and its layout, then one [Column.NAME] section per column in
// display order with its visibility and width.
const QString TDM1::upgradeEntryThumbIni =
    QStringLiteral("[Main]\nVersion=2\n"
                   "[View]\nName=grid_EntryCardDBCardView1\nTable=Movies\nLayout=Thumbnails\nThumbnailSize=12\n"
                   "[Column.TITLE]\nVisible=1\nWidth=200\n"
                   "[Column.PRODUCTIONYEAR]\nVisible=1\nWidth=50\n"
                   "[Column.USERRATING]\nVisible=1\nWidth=80\n");
// The card layout, with the front cover as its first column.
const QString TDM1::upgradeEntryCardIni =
    QStringLiteral("[Main]\nVersion=2\n"
                   "[View]\nName=grid_EntryCardDBCardView2\nTable=Movies\nLayout=Cards\nCardWidth=320\n"
                   "[Column.FRONTCOVER_BLOB]\nVisible=1\nWidth=100\n"
                   "[Column.TITLE]\nVisible=1\nWidth=200\n"
                   "[Column.PRODUCTIONYEAR]\nVisible=1\nWidth=50\n"
                   "[Column.GENRES]\nVisible=1\nWidth=200\n"
                   "[Column.MOVIETIME]\nVisible=1\nWidth=60\n"
                   "[Column.USERRATING]\nVisible=1\nWidth=80\n");
// A list layout over Persons, used by the standard view of people.
const QString TDM1::upgradePeopleListIni =
    QStringLiteral("[Main]\nVersion=2\n"
                   "[View]\nName=grid_ViewPersonDBTableView2\nTable=Persons\nLayout=List\n"
                   "[Column.NAME]\nVisible=1\nWidth=220\n"
                   "[Column.BIRTHDATE]\nVisible=1\nWidth=90\n"
                   "[Column.BIRTHPLACE]\nVisible=1\nWidth=200\n");

// The module registers itself and has the notifier watch MainConnection before anything connects
// it.
TDM1::TDM1()
{
    theDataModule = this;
    SetReportLanguageFollowsLoading(true);
    notifier.watch(MainConnection);
}

TDM1::~TDM1()
{
    // The count query is dropped before the connections it uses disconnect.
    m_countQuery.reset();
    SecondConnection.disconnect();
    MainConnection.disconnect();
    // A newer module may have registered since; only the registered one unregisters and turns off
    // the report language following the loading.
    if (theDataModule == this) {
        theDataModule = nullptr;
        SetReportLanguageFollowsLoading(false);
    }
}

// Precondition: a module exists. Callers that may run without one check HasDM1 first.
TDM1 &DM1()
{
    Q_ASSERT(theDataModule);
    return *theDataModule;
}

bool HasDM1()
{
    return theDataModule != nullptr;
}

// An empty requested string falls back to the stored DB Location setting; with no location at all,
// the first-start dialog runs instead of OpenDatabase. Only a connected MainConnection at the end
// gives true, and then the sort omit list and the report language are loaded.
bool TDM1::Startup(const QString &requested)
{
    // Reset so that a flag from an earlier call is not read as this one's.
    m_firstStartAbandoned = false;
    const QString location =
        requested.isEmpty() ? ReadSettingString(QStringLiteral("DB Location"), QString()) : requested;
    if (!location.isEmpty()) {
        OpenDatabase(location);
        // The user left the first-start dialog that OpenDatabase reached, so startup ends without
        // a further message.
        if (m_firstStartAbandoned)
            return false;
        // OpenDatabase leaves the connection closed after upgrading, so it is made again here. A
        // login the user declined inside OpenDatabase skips that attempt and shows the same
        // message.
        if (m_loginRefused || !ConnectMainDatabase()) {
            userInterface().setBusyCursor(false);
            userInterface().showMessage(MessageKind::Information, GetText(Txt::DatabaseCouldNotBeOpened),
                                        MessageButtons::Ok);
            return false;
        }
    } else {
        runFirstStartDialog();
    }
    // After the first-start dialog, whether a connection exists depends only on what the dialog
    // did.
    if (!MainConnection.isConnected())
        return false;
    UpdateSortOmitList(MainConnection);
    SetReportLanguage(ReportLanguageFor(GetLanguageName()));
    return true;
}

namespace {

// The credentials of security.lst for the connection's database string, or the default ones.
void applyCredentials(FbConnection &connection)
{
    // The defaults stay when security.lst is missing, has no line for the database string, or has
    // no colon on the line after it.
    QString user = kDefaultUser;
    QString password = kDefaultPassword;
    ApplySecurityList(GetDatabaseFolder() + QStringLiteral("security.lst"), connection.databaseName(), &user,
                      &password);
    connection.setUserName(user);
    connection.setPassword(password);
}

} // namespace

void TDM1::MainDatabaseBeforeConnect()
{
    applyCredentials(MainConnection);
}

void TDM1::SecondDatabaseBeforeConnect()
{
    applyCredentials(SecondConnection);
}

namespace {

// A server that refused the user name or password: the user is asked for them, and they are kept
// for the next time. False when the user cancelled.
bool askServerLogin(FbConnection &connection)
{
    // The stored user name is offered again and the password starts empty. The busy cursor is
    // turned off so that the dialog can be used.
    QString user = connection.userName();
    QString password;
    userInterface().setBusyCursor(false);
    if (!userInterface().askLogin(GetTextWithArg(Txt::LoginRefused, connection.databaseName()), &user, &password))
        return false;
    // Stored before the retry, because the next MainDatabaseBeforeConnect reads the pair back from
    // security.lst and the secret store.
    StoreServerCredentials(GetDatabaseFolder() + QStringLiteral("security.lst"), connection.databaseName(), user,
                           password);
    return true;
}

} // namespace

// Drops the current attachment, applies credentials and connects, then opens a transaction, which
// ReturnCountFunction requires. Both output parameters are reset first, so a success never leaves
// values from an earlier call.
bool TDM1::ConnectMainDatabase(QString *error, bool *inUseElsewhere)
{
    if (inUseElsewhere)
        *inUseElsewhere = false;
    m_loginRefused = false;
    try {
        m_countQuery.reset();
        MainConnection.disconnect();
        MainDatabaseBeforeConnect();
        // The loop repeats only for a refused login that the user answered. Any other error, or a
        // cancelled dialog, rethrows to the outer handler.
        for (;;) {
            try {
                MainConnection.connect();
                break;
            } catch (const FbError &e) {
                if (!e.isLoginRefused() || !askServerLogin(MainConnection))
                    throw;
                // askServerLogin only stored the new pair, so the credentials are read again
                // before the retry.
                MainDatabaseBeforeConnect();
            }
        }
        MainConnection.startTransaction();
        return true;
    } catch (const FbError &e) {
        MainConnection.disconnect();
        m_loginRefused = e.isLoginRefused();
        const bool inUse = e.isInUseElsewhere();
        if (inUseElsewhere)
            *inUseElsewhere = inUse;
        // When the file is in use elsewhere, the explanatory text comes first and the engine's
        // message follows on its own line.
        if (error)
            *error = inUse ? GetTextWithArg(Txt::DatabaseInUse, MainConnection.databaseName()) + QLatin1Char('\n') +
                                 e.message()
                           : e.message();
        return false;
    }
}

bool TDM1::ReconnectMainDatabase(QString *error)
{
    // The views' statements belong to the lost attachment; they are made again on the new one.
    m_countQuery.reset();
    return ConnectMainDatabase(error);
}

QString TDM1::ConnectionLostText() const
{
    return GetTextWithArg(Txt::ConnectionLost, MainConnection.databaseName());
}

// A local collection is built at a hidden work path and renamed at the end; a server collection is
// built in place under its own name, so workPath equals FilePath. The steps run in order: refuse
// an existing local file, create, connect, fill, optionally restore the demo, add the standard
// views, set the key generators, check, rename and reconnect, then list the collection. Every
// failure after the creation goes through abandonCreation, which removes or drops the unfinished
// database.
bool TDM1::CreateRNZDB(const QString &FilePath, bool DemoDataQuestion, bool InsertDefaultData, bool ForceDemoData)
{
    const bool local = FbConnection::isLocalDatabaseString(FilePath);
    const QString workPath = local ? creationWorkPath(FilePath) : FilePath;
    {
        BusyCursor busy;
        m_countQuery.reset();
        MainConnection.disconnect();
        // The target name is set first, so an early return leaves the connection naming the
        // collection the user asked for.
        MainConnection.setDatabaseName(FilePath);
        MainConnection.setUserName(kDefaultUser);
        MainConnection.setPassword(kDefaultPassword);
        // Someone's collection may be there: it is never replaced.
        if (local && QFileInfo::exists(FilePath)) {
            userInterface().setBusyCursor(false);
            ShowErrorBox(kCreateProblem, kCreateSolution,
                         QStringLiteral("The file \"%1\" exists already.").arg(QDir::toNativeSeparators(FilePath)));
            return false;
        }
        MainConnection.setDatabaseName(workPath);
        try {
            // Page size 4096 and character set UTF8. On failure the work file is removed, and the
            // engine's message shows the collection's name instead of the hidden work name.
            MainConnection.createDatabase(4096, QStringLiteral("UTF8"));
        } catch (const FbError &e) {
            MainConnection.disconnect();
            if (local)
                QFile::remove(workPath);
            MainConnection.setDatabaseName(FilePath);
            userInterface().setBusyCursor(false);
            ShowErrorBox(kCreateProblem, kCreateSolution, QString(e.message()).replace(workPath, FilePath));
            return false;
        }
        QString error;
        if (!ConnectMainDatabase(&error)) {
            abandonCreation(workPath, FilePath, error);
            return false;
        }
        try {
            fillNewDatabase(InsertDefaultData);
        } catch (const FbError &e) {
            abandonCreation(workPath, FilePath, e.message());
            return false;
        }
    }

    const QString demoFile = GetProgramFolder() + QStringLiteral("/demo.bak");
    // The question comes up only when demo.bak exists in the program folder; ForceDemoData
    // restores it without asking.
    if (DemoDataQuestion && QFile::exists(demoFile)) {
        const bool wanted =
            ForceDemoData || userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::DemoDataQuestion),
                                                         MessageButtons::YesNo) == MessageAnswer::Yes;
        if (wanted) {
            try {
                restoreDemoData(demoFile);
            } catch (const FbError &e) {
                abandonCreation(workPath, FilePath, e.message());
                return false;
            }
        }
    }

    // AddStandardUserViews handles its own errors, so a failure there does not abandon the
    // creation.
    AddStandardUserViews();
    // The default rows, the demo entries and the standard views came with keys of their own.
    EnsureKeyGenerators(MainConnection);
    // The last guard before the collection gets its name: whatever went wrong unnoticed shows here.
    const CollectionCheck check = CheckCollection(MainConnection);
    if (check.fault != CollectionCheck::None) {
        abandonCreation(workPath, FilePath, check.detail);
        return false;
    }
    // The file cannot be renamed while the main connection holds it; afterwards the connection
    // reopens under the final name.
    if (local) {
        m_countQuery.reset();
        MainConnection.disconnect();
        // Fails rather than replaces when the name was taken while the collection was being built.
        if (!QFile::rename(workPath, FilePath)) {
            abandonCreation(workPath, FilePath,
                            QStringLiteral("The new collection could not be renamed to \"%1\".")
                                .arg(QDir::toNativeSeparators(FilePath)));
            return false;
        }
        MainConnection.setDatabaseName(FilePath);
        QString error;
        // The collection already carries its own name here, so a failed reconnect is only reported
        // and does not remove it.
        if (!ConnectMainDatabase(&error)) {
            ShowErrorBox(kCreateProblem, kCreateSolution, error);
            return false;
        }
    }
    // Only a completed creation enters the list of known collections.
    DatabaseList().addSorted(FilePath);
    return true;
}

void TDM1::fillNewDatabase(bool InsertDefaultData)
{
    // Runs a script and stops at its first failed statement, turning it into an FbError that
    // quotes at most 200 characters of that statement. The retaining commit keeps the transaction
    // open for the next step.
    const auto run = [this](const QString &script) {
        const QList<FbScriptFailure> failures = RunScript(MainConnection, script);
        if (!failures.isEmpty())
            throw FbError(failures.first().message + QStringLiteral("\nStatement: ") +
                          failures.first().statement.left(200));
        // A new collection is made step by step, each kept before the next one builds on it.
        MainConnection.commitRetaining();
    };
    run(sqlNewDatabase());
    // Only the schema is made here; DB_INFO gets no version row.
    if (!InsertDefaultData)
        return;
    // Records CurrentSchemaVersion, and a thumbnail size of 12 that matches the ThumbnailSize of
    // the thumbnail layout.
    FbQuery::execute(
        MainConnection,
        QStringLiteral("insert into DB_INFO(VERSION, THUMBNAILSIZE) values (%1, 12)").arg(CurrentSchemaVersion));
    // The version is kept before the default data, as every step of making a collection.
    MainConnection.commitRetaining();
    run(sqlDefaultData());
    // Reads the MEDIATYPE rows that the default data inserted, so it must follow that script.
    AddMediaTypeDefaultIcons();
    // The last step of making the collection.
    MainConnection.commitRetaining();
}

// The attachment is closed so that the backup can be restored over the target, which is the work
// path during a creation. The main connection is then made again on the restored database, and a
// failure there is thrown as a restore failure is.
void TDM1::restoreDemoData(const QString &demoFile)
{
    BusyCursor busy;
    m_countQuery.reset();
    const QString target = MainConnection.databaseName();
    MainConnection.disconnect();
    try {
        // Only a demo that restored completely replaces the new collection; the empty one it
        // replaced is of no further use.
        const QString replaced =
            RestoreBackupFile(demoFile, target, MainConnection.userName(), MainConnection.password(), {});
        // An empty result leaves nothing to remove.
        if (!replaced.isEmpty())
            QFile::remove(replaced);
    } catch (const BackupError &e) {
        // The creation fails as a whole: its caller removes the unfinished collection and says why.
        throw FbError(e.detail().isEmpty() ? e.problem() : e.detail());
    }
    QString error;
    if (!ConnectMainDatabase(&error))
        throw FbError(error);
}

// A local work file is deleted after disconnecting. A server database is dropped, through a
// connection made first when none is open, and any engine error there only closes the connection.
// The connection is then named after the target again, and the error box shows the detail with the
// work path replaced by the target.
void TDM1::abandonCreation(const QString &workPath, const QString &FilePath, const QString &detail)
{
    m_countQuery.reset();
    // For a server creation workPath equals FilePath, so this test separates the two kinds of
    // creation.
    if (FbConnection::isLocalDatabaseString(workPath)) {
        MainConnection.disconnect();
        QFile::remove(workPath);
    } else {
        // A server file cannot be removed from here: the server drops it.
        try {
            if (!MainConnection.isConnected()) {
                MainDatabaseBeforeConnect();
                MainConnection.connect();
            }
            MainConnection.dropDatabase();
        } catch (const FbError &) {
            MainConnection.disconnect();
        }
    }
    MainConnection.setDatabaseName(FilePath);
    userInterface().setBusyCursor(false);
    // The engine names the file it worked on; the user knows only the collection's own name.
    ShowErrorBox(QStringLiteral("The new collection could not be completed, so it was not created."), kCreateSolution,
                 QString(detail).replace(workPath, FilePath));
}

// Pairs each media type whose name matches the table in MediaTypeIconFile with its icon file, then
// stores each readable file as ICON_BLOB. An unreadable file or a failed update skips only that
// type.
void TDM1::AddMediaTypeDefaultIcons()
{
    try {
        FbQuery types(MainConnection);
        types.setSql(QStringLiteral("select MEDIATYPE_ID, NAME from MEDIATYPE"));
        types.open();
        // All pairs are gathered and the select is closed before any update runs.
        QList<QPair<qint64, QString>> icons;
        while (types.next()) {
            const QString icon = MediaTypeIconFile(types.value(QStringLiteral("NAME")).toString());
            if (!icon.isEmpty())
                icons.append({types.value(QStringLiteral("MEDIATYPE_ID")).toLongLong(), icon});
        }
        types.close();
        FbQuery update(MainConnection);
        for (const auto &[id, icon] : icons) {
            QFile file(GetProgramFolder() + QLatin1Char('/') + icon);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            try {
                update.setSql(
                    QStringLiteral("update MEDIATYPE set ICON_BLOB = :ICONBLOB where MEDIATYPE_ID = %1").arg(id));
                update.setParam(QStringLiteral("ICONBLOB"), file.readAll());
                update.exec();
            } catch (const FbError &) {
                // A type without its icon still works; the lists show no picture.
            }
        }
    } catch (const FbError &) {
        // As above: icons are a nicety, never a reason to fail the creation.
    }
}

QString MediaTypeIconFile(const QString &mediaTypeName)
{
    // Entries are tried in order and the first substring match wins, so the order decides.
    // Example: Video CD lowercases to video cd, which no earlier entry contains, and gives
    // icon_vcd.jpg. HD-DVD reaches the hd-dvd entry before the plain dvd one.
    static const QList<QPair<QStringList, QString>> table = {
        {{QStringLiteral("blu-ray"), QStringLiteral("blu ray"), QStringLiteral("bluray")},
         QStringLiteral("icon_bluray.jpg")},
        {{QStringLiteral("hd-dvd"), QStringLiteral("hd dvd"), QStringLiteral("hddvd")},
         QStringLiteral("icon_hddvd.jpg")},
        {{QStringLiteral("harddrive"), QStringLiteral("divx")}, QStringLiteral("icon_divx.jpg")},
        {{QStringLiteral("ld"), QStringLiteral("laserdisc"), QStringLiteral("laser-disc"),
          QStringLiteral("laser disc")},
         QStringLiteral("icon_ld.jpg")},
        {{QStringLiteral("dvd"), QStringLiteral("dvd-rw"), QStringLiteral("dvd-r")}, QStringLiteral("icon_dvd.jpg")},
        {{QStringLiteral("vcd"), QStringLiteral("video cd")}, QStringLiteral("icon_vcd.jpg")},
        {{QStringLiteral("vhs"), QStringLiteral("video")}, QStringLiteral("icon_vhs.jpg")},
    };
    const QString name = mediaTypeName.toLower();
    for (const auto &[needles, icon] : table) {
        for (const QString &needle : needles) {
            if (name.contains(needle))
                return icon;
        }
    }
    // No match gives an empty name, and the caller then stores no icon.
    return QString();
}

// Inserts six views with the fixed ids 1 to 6; LISTINDEX repeats the id, so the views are listed
// in that order. DBCONDITION and SORT2 to SORT5 are empty, and the layout text goes in as a text
// blob parameter.
void TDM1::AddStandardUserViews()
{
    const QString none = QStringLiteral("FILE_BITRATE");
    const QString like = QStringLiteral("like");
    const QList<StandardUserView> views = {
        {1,
         Txt::ViewLatestAdditions,
         {QStringLiteral("DATE_ADDED")},
         {QStringLiteral(">")},
         {QStringLiteral("TODAY-60")},
         QStringLiteral("SEQNUMBER DESC"),
         50,
         &upgradeEntryThumbIni},
        {2,
         Txt::ViewTopRated,
         {QStringLiteral("USERRATING")},
         {QStringLiteral("=")},
         {QStringLiteral("10")},
         QStringLiteral("TITLESORT ASC"),
         11,
         &upgradeEntryThumbIni},
        {3,
         Txt::ViewUnwatched,
         {QStringLiteral("WATCHED")},
         {QStringLiteral("=")},
         {QStringLiteral("0")},
         QStringLiteral("TITLESORT ASC"),
         23,
         &upgradeEntryCardIni},
        {4,
         Txt::ViewBluRay,
         {QStringLiteral("MEDIATYPE_ID")},
         {QStringLiteral("=")},
         {QStringLiteral("Blu-ray")},
         QStringLiteral("TITLESORT ASC"),
         29,
         &upgradeEntryThumbIni},
        {5,
         Txt::ViewOscarMovies,
         {QStringLiteral("AWARDNAME"), QStringLiteral("RESULT")},
         {QStringLiteral("="), QStringLiteral("=")},
         {QStringLiteral("Oscar"), QStringLiteral("1")},
         QStringLiteral("TITLESORT ASC"),
         55,
         &upgradeEntryCardIni},
        {6,
         Txt::ViewOscarPeople,
         {QStringLiteral("AWARDNAME"), QStringLiteral("RESULT")},
         {QStringLiteral("="), QStringLiteral("=")},
         {QStringLiteral("Oscar"), QStringLiteral("1")},
         QStringLiteral("NAME ASC"),
         54,
         &upgradePeopleListIni},
    };
    // One try covers every insert: the first failed insert ends the loop and skips the commit.
    try {
        FbQuery insert(MainConnection);
        for (const StandardUserView &view : views) {
            QStringList fields = view.fields, operators = view.operators, values = view.values;
            // Example: Top rated has one condition and gains two padding ones, each FILE_BITRATE
            // like an empty value; the Oscar views gain one.
            while (fields.size() < 3) {
                fields << none;
                operators << like;
                values << QString();
            }
            // Every text value is quoted through QuotedStr and the ids are numbers, so only the
            // layout is passed as a parameter.
            QStringList sqlValues{QString::number(view.id), QuotedStr(GetText(view.nameText))};
            for (const QStringList *column : {&fields, &operators, &values}) {
                for (const QString &value : *column)
                    sqlValues << QuotedStr(value);
            }
            sqlValues << QuotedStr(QString()) << QuotedStr(view.sort1);
            for (int i = 2; i <= 5; ++i)
                sqlValues << QuotedStr(QString());
            sqlValues << QString::number(view.id) << QString::number(view.iconIndex) << QStringLiteral(":INIFILE_BLOB");
            insert.setSql(QStringLiteral("insert into USERVIEW (USERVIEW_ID, NAME, DBFIELD1, DBFIELD2, DBFIELD3, "
                                         "DBOPERATOR1, DBOPERATOR2, DBOPERATOR3, DBVALUE1, DBVALUE2, DBVALUE3, "
                                         "DBCONDITION, SORT1, SORT2, SORT3, SORT4, SORT5, LISTINDEX, ICONINDEX, "
                                         "INIFILE_BLOB) values (") +
                          sqlValues.join(QStringLiteral(", ")) + QLatin1Char(')'));
            insert.setTextBlobParam(QStringLiteral("INIFILE_BLOB"), *view.layout);
            insert.exec();
        }
        // A step of making or upgrading a collection, kept on its own as the other steps are.
        MainConnection.commitRetaining();
    } catch (const FbError &) {
        // A database that has these views already keeps its own; nothing more is inserted.
    }
}

void TDM1::OpenDatabase(const QString &givenPath)
{
    QString path = givenPath.trimmed();
    if (path.isEmpty())
        path = GetDatabaseFolder() + GetText(Txt::DefaultDatabaseName) + QStringLiteral(".fdb");
    path = NormalizedDatabaseString(path);

    m_countQuery.reset();
    MainConnection.disconnect();

    // Any .gdb in the string triggers this. A server path gets the new name, but no file is
    // renamed.
    if (path.contains(QStringLiteral(".gdb"), Qt::CaseInsensitive)) {
        const QString oldPath = path;
        path = replaceGdbExtension(path);
        if (FbConnection::isLocalDatabaseString(oldPath))
            QFile::rename(oldPath, path);
        DatabaseList list;
        // A missing list is started with the new name; an existing one has the old entry replaced
        // in place.
        if (!list.exists())
            list.save({path});
        else if (list.entries().contains(oldPath))
            list.replace(oldPath, path);
    }

    MainConnection.setDatabaseName(path);
    QString error;
    bool connected = ConnectMainDatabase(&error);
    bool explained = false;
    // ConvertOnOpenFailure may rename MainConnection's database, so the path is read back before
    // the second attempt. When it sets explained, showOpenFailure is skipped.
    if (!connected && ConvertOnOpenFailure(*this, error, &explained)) {
        path = MainConnection.databaseName();
        connected = ConnectMainDatabase(&error);
    }
    // The user declined to log in: another collection or the first-start dialog is not what was
    // asked for.
    if (!connected && m_loginRefused) {
        m_countQuery.reset();
        MainConnection.disconnect();
        return;
    }
    if (!connected && !explained)
        showOpenFailure(path, error);
    // acceptOpened closes a database that fails the collection check, and that counts as a
    // failure.
    if (connected)
        connected = acceptOpened(path);

    if (!connected) {
        DatabaseList list;
        // With no list file, the failed path is saved as its entry.
        if (!list.exists())
            list.save({path});
        for (const QString &candidate : list.entries()) {
            // The path that just failed would only fail again with the same warning.
            if (DatabaseList::sameDatabaseString(candidate, path))
                continue;
            if (openCandidate(candidate)) {
                connected = true;
                break;
            }
        }
    }

    if (!connected) {
        // The connection is closed even after the dialog. Startup connects again to whatever
        // database name is set by then.
        runFirstStartDialog();
        m_countQuery.reset();
        MainConnection.disconnect();
        return;
    }

    // movieCount needs the open transaction, so the grid mode is decided before the disconnect.
    if (hooks.decideGridMode)
        hooks.decideGridMode(FbConnection::isLocalDatabaseString(MainConnection.databaseName()), movieCount());
    m_countQuery.reset();
    // The upgrade starts from a closed connection, and the count query goes with the attachment it
    // was prepared on.
    MainConnection.disconnect();
    UpgradeRNZDB();
    // Stored now rather than at close: after a crash or a kill the next start opens this one
    // instead of greeting the user as new.
    WriteSettingString(QStringLiteral("DB Location"), QString(), MainConnection.databaseName());
    if (hooks.refillDatabaseSelector)
        hooks.refillDatabaseSelector();
}

void TDM1::runFirstStartDialog()
{
    // The dialog gives false when the user left it, and Startup reads the flag after OpenDatabase
    // returns; the main window's texts are refreshed either way.
    m_firstStartAbandoned = !userInterface().runFirstStartDialog();
    if (hooks.translateMainWindow)
        hooks.translateMainWindow();
}

// MainConnection stays named after the candidate whether or not it opens.
bool TDM1::openCandidate(const QString &databaseString)
{
    MainConnection.setDatabaseName(databaseString);
    QString error;
    if (!ConnectMainDatabase(&error)) {
        showOpenFailure(databaseString, error);
        return false;
    }
    return acceptOpened(databaseString);
}

// A failed check closes the connection and shows the refusal with its detail; only a check without
// a fault gives true.
bool TDM1::acceptOpened(const QString &databaseString)
{
    const CollectionCheck check = CheckCollection(MainConnection);
    if (check.fault == CollectionCheck::None)
        return true;
    m_countQuery.reset();
    MainConnection.disconnect();
    userInterface().setBusyCursor(false);
    userInterface().showMessage(MessageKind::Warning, CollectionRefusalText(databaseString, check), MessageButtons::Ok);
    return false;
}

void TDM1::showOpenFailure(const QString &databaseString, const QString &engineMessage)
{
    userInterface().setBusyCursor(false);
    userInterface().showMessage(MessageKind::Warning, OpenFailureText(databaseString, engineMessage),
                                MessageButtons::Ok);
}

// The rewriting turns this into select count(*) from MOVIE, run through the cached count query.
int TDM1::movieCount()
{
    return ReturnCountFunction(QStringLiteral("select MOVIE_ID from MOVIE"));
}

void TDM1::UpgradeRNZDB()
{
    UpgradeCollection(*this);
}

// Gives 0 without an attachment or an open transaction. The count query is made on first use and
// kept until a reconnect, disconnect or creation step resets it, since it is bound to that
// attachment.
int TDM1::ReturnCountFunction(const QString &SqlStatement, const QVariantMap &SqlParams)
{
    if (!MainConnection.isConnected() || !MainConnection.inTransaction())
        return 0;
    if (!m_countQuery)
        m_countQuery = std::make_unique<FbQuery>(MainConnection);
    return runCountQuery(*m_countQuery, SqlStatement, SqlParams);
}

namespace {

// The oldest collections have no DB_INFO: version 100, which the upgrade's first step turns into
// 101 by giving MOVIE its series columns. A database made by a later creation that was cut short
// has the newer MOVIE.
bool isVersion100Collection(FbConnection &connection, const QSet<QString> &tables)
{
    // All six core tables must be present; then a MOVIE without SERIESNAME marks version 100.
    for (const char *table : {"MEDIA", "MOVIE", "PERSON", "CASTCREW", "MEDIATYPE", "GENRELIST"}) {
        if (!tables.contains(QLatin1String(table)))
            return false;
    }
    return FbQuery::scalar(connection, QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                                      "RDB$RELATION_NAME = 'MOVIE' and RDB$FIELD_NAME = 'SERIESNAME'"))
               .toInt() == 0;
}

bool isKnownSchemaVersion(int version)
{
    // Known means 100, a version listed by UpgradeStepVersions, or any version newer than
    // CurrentSchemaVersion, so a collection from a newer program is not called foreign.
    return version == 100 || UpgradeStepVersions().contains(version) || version > CurrentSchemaVersion;
}

} // namespace

// Reads the user tables, leaving out system tables and views, with their names trimmed and
// upper-cased, and classifies the database. Without DB_INFO it is version 100, foreign or
// incomplete. With DB_INFO, a missing version row makes it incomplete, and an unknown version or a
// missing MEDIA or MOVIE makes it foreign. Only a collection at the current version must have
// every schema table. An engine error counts as incomplete with its message, and {} is the
// accepted result.
CollectionCheck CheckCollection(FbConnection &connection)
{
    try {
        FbQuery tables(connection);
        tables.setSql(QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                     "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null"));
        tables.open();
        QSet<QString> present;
        while (tables.next())
            present.insert(tables.value(0).toString().toUpper());
        tables.close();
        const QStringList schemaTables = SchemaTableNames();
        if (!present.contains(QStringLiteral("DB_INFO"))) {
            if (isVersion100Collection(connection, present))
                return {};
            // A database that shares no table name with the schema is foreign; sharing any means a
            // collection whose creation stopped early.
            const bool sharesATable = std::any_of(schemaTables.cbegin(), schemaTables.cend(),
                                                  [&present](const QString &table) { return present.contains(table); });
            if (!sharesATable)
                return {CollectionCheck::Foreign, QStringLiteral("It has none of the tables of a collection.")};
            return {CollectionCheck::Incomplete, QStringLiteral("The table DB_INFO is missing.")};
        }
        const QVariant version = FbQuery::scalar(connection, QStringLiteral("select first 1 VERSION from DB_INFO"));
        if (version.isNull())
            return {CollectionCheck::Incomplete, QStringLiteral("DB_INFO holds no row with the schema version.")};
        // Example: a version that no upgrade step lists, or a known version without a MOVIE table,
        // is reported as foreign.
        if (!isKnownSchemaVersion(version.toInt()) || !present.contains(QStringLiteral("MEDIA")) ||
            !present.contains(QStringLiteral("MOVIE")))
            return {CollectionCheck::Foreign,
                    QStringLiteral("Its schema version %1 is not one of a collection.").arg(version.toString())};
        // Older schemas lack tables that the upgrade adds.
        if (version.toInt() < CurrentSchemaVersion)
            return {};
        QStringList missing;
        for (const QString &table : schemaTables) {
            if (!present.contains(table))
                missing << table;
        }
        if (!missing.isEmpty())
            return {CollectionCheck::Incomplete,
                    QStringLiteral("Tables are missing: ") + missing.join(QStringLiteral(", ")) + QLatin1Char('.')};
        return {};
    } catch (const FbError &e) {
        return {CollectionCheck::Incomplete, e.message()};
    }
}

QString CollectionRefusalText(const QString &databaseString, const CollectionCheck &check)
{
    const int text = check.fault == CollectionCheck::Foreign ? Txt::NotACollection : Txt::CollectionIncomplete;
    return GetTextWithArg(text, databaseString) + QStringLiteral("\n\n") + check.detail;
}

// Example: ~/films.fdb becomes the home folder followed by /films.fdb, and films.fdb with
// baseFolder /tmp becomes /tmp/films.fdb. A string that is already local is returned after the
// tilde step without being cleaned.
QString AbsoluteLocalPath(const QString &typed, const QString &baseFolder)
{
    QString path = typed.trimmed();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")) || path.startsWith(QLatin1String("~\\")))
        path = QDir::homePath() + path.mid(1);
    if (FbConnection::isLocalDatabaseString(path))
        return path;
    return QDir::cleanPath(QDir(baseFolder).absoluteFilePath(path));
}

// The text stays as typed only when it is not local and splits into a server and a path. The
// server must be a bracketed address or a host name, with an optional /port, and the path must be
// absolute on the server (a leading slash or a drive letter). Example: notes:a.fdb has a relative
// path, so it is resolved as a local file instead.
QString DatabaseStringFromInput(const QString &typed, const QString &baseFolder)
{
    const QString text = typed.trimmed();
    static const QRegularExpression serverPart(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?)(/[0-9]+)?$"));
    static const QRegularExpression absoluteOnServer(QStringLiteral("^([/\\\\]|[A-Za-z]:[/\\\\])"));
    QString server;
    QString path;
    if (!FbConnection::isLocalDatabaseString(text) && FbConnection::splitDatabaseString(text, &server, &path) &&
        serverPart.match(server).hasMatch() && absoluteOnServer.match(path).hasMatch())
        return text;
    return AbsoluteLocalPath(text, baseFolder);
}

// Without GROUP BY, everything before the first FROM outside quotes becomes select count(*), and
// an ORDER BY is cut off: select TITLE from MOVIE order by TITLE becomes select count(*) from
// MOVIE.
QString CountQueryText(const QString &selectStatement)
{
    QString sql = selectStatement;
    const qsizetype groupBy = findKeyword(sql, QStringLiteral("group\\s+by"));
    if (groupBy < 0) {
        const qsizetype from = findKeyword(sql, QStringLiteral("from"));
        // With no FROM outside quotes, the statement is returned unchanged.
        if (from < 0)
            return sql;
        sql = QStringLiteral("select count(*) ") + sql.mid(from);
        const qsizetype orderBy = findKeyword(sql, QStringLiteral("order\\s+by"));
        if (orderBy >= 0)
            sql.truncate(orderBy);
        return sql;
    }
    // Example: select MEDIA_ID, count(MOVIE_ID) from X group by MEDIA_ID is cut at group by, gains
    // distinct, and loses its first item, giving select count(distinct MOVIE_ID) from X.
    sql.truncate(groupBy);
    const qsizetype count = sql.indexOf(QStringLiteral("count("), 0, Qt::CaseInsensitive);
    if (count >= 0)
        sql.insert(count + 6, QStringLiteral("distinct "));
    const qsizetype select = findKeyword(sql, QStringLiteral("select"));
    const qsizetype comma = sql.indexOf(QLatin1Char(','));
    if (select >= 0 && comma > select) {
        // select has six letters plus one space; comma + 2 also removes the space after the comma.
        const qsizetype itemStart = select + 7;
        sql.remove(itemStart, comma + 2 - itemStart);
    }
    return sql;
}

// 0 when no data module exists.
int CountRows(const QString &sql)
{
    return HasDM1() ? DM1().ReturnCountFunction(sql) : 0;
}

// Uses a fresh query on the given connection rather than the module's cached one, so any
// connection with an open transaction can be counted.
int CountRows(FbConnection &connection, const QString &sql, const QVariantMap &params)
{
    if (!connection.isConnected() || !connection.inTransaction())
        return 0;
    FbQuery query(connection);
    return runCountQuery(query, sql, params);
}

// Counts with the query's statement and its current parameter values.
int CountDataSetRows(const FbQuery &query)
{
    return HasDM1() ? DM1().ReturnCountFunction(query.sql(), query.paramValues()) : 0;
}

// Example: with the option on, 3001 movies give true, while 3000 movies in a local file give
// false; a server collection always gives true.
bool DecideOptimizedMode(bool useOptimizedModeOption, int movieCount, const QString &databaseString)
{
    if (useOptimizedModeOption && movieCount > 3000)
        return true;
    return !FbConnection::isLocalDatabaseString(databaseString);
}

QString GetCurrentDatabaseFileName()
{
    return HasDM1() ? databaseFileName(DM1().MainConnection.databaseName()) : QString();
}

// On Windows the string is lower-cased, so strings that differ only in case compare equal;
// elsewhere it stays as given.
QString NormalizedDatabaseString(const QString &databaseString)
{
#ifdef Q_OS_WIN
    return databaseString.toLower();
#else
    return databaseString;
#endif
}

// The server hint is added only for a non-local string; the engine's message always ends the text,
// on its own line.
QString OpenFailureText(const QString &databaseString, const QString &engineMessage)
{
    QString text = GetText(Txt::OpenFailure);
    if (!FbConnection::isLocalDatabaseString(databaseString))
        text += QStringLiteral("\n\n") + GetText(Txt::OpenFailureServer);
    text += QStringLiteral("\n\n") + GetText(Txt::OpenFailureEngine) + QLatin1Char('\n') + engineMessage;
    return text;
}

// Example: " Server:/Data/A.fdb " gives Server password/server:/data/a.fdb.
QString ServerPasswordSecretName(const QString &databaseString)
{
    // security.lst matches database strings without regard to case; so does the name.
    return QStringLiteral("Server password/") + databaseString.trimmed().toCaseFolded();
}

namespace {

// A missing or unreadable file gives no lines. A carriage return before each newline stays at the
// end of its line.
QStringList securityListLines(const QString &securityFile)
{
    QFile file(securityFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// A line a database string could be: such a line is never taken for credentials to move, since a
// reader may find it as the database string of the line after it.
bool looksLikeDatabaseString(const QString &line)
{
    // Example: a line such as admin:/x splits into a valid host and an absolute server path, so it
    // counts as a database string.
    return FbConnection::isLocalDatabaseString(line) || DatabaseStringFromInput(line, QString()) == line;
}

} // namespace

// The file holds pairs of lines: a database string, then user:password. The first line matching
// the database string, trimmed and without regard to case, decides; credentials without a colon
// leave the defaults.
void ApplySecurityList(const QString &securityFile, const QString &databaseString, QString *userName, QString *password)
{
    const QStringList lines = securityListLines(securityFile);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().compare(databaseString.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // The last line has no credentials after it: the defaults stay.
        if (i + 1 >= lines.size())
            return;
        const QString credentials = lines.at(i + 1).trimmed();
        const qsizetype colon = credentials.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return;
        *userName = credentials.left(colon);
        *password = credentials.mid(colon + 1);
        // "user:" alone: the password is in the secret store.
        if (password->isEmpty())
            *password = ReadSecret(ServerPasswordSecretName(lines.at(i)));
        return;
    }
}

// Moves each password written in the file into the secret store and leaves user: behind, which
// ApplySecurityList then resolves through the store. The lock is awaited for up to ten seconds;
// without it nothing is moved this time.
void MoveSecurityListPasswords(const QString &securityFile)
{
    if (!QFileInfo::exists(securityFile))
        return;
    // Two programs starting at once move the passwords one after the other.
    QLockFile lock(securityFile + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        return;
    QStringList lines = securityListLines(securityFile);
    QSet<QString> seen;
    bool changed = false;
    // Pairs of lines, a database string and its credentials; blank lines between pairs are skipped.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString database = lines.at(i).trimmed();
        if (database.isEmpty())
            continue;
        // The line after a database string holds its credentials; ++i steps past it, so it is not
        // read as the next database string.
        QString &credentialsLine = lines[++i];
        const QString credentials = credentialsLine.trimmed();
        const qsizetype colon = credentials.indexOf(QLatin1Char(':'));
        // The first pair of a database is the one readers use; a later one stays as it is.
        const QString name = ServerPasswordSecretName(database);
        const bool firstPair = !seen.contains(name);
        seen.insert(name);
        // Skipped: a later pair for the same database, a line without a colon, one already ending
        // in a colon (its password is in the store), and a line that could be a database string.
        if (!firstPair || colon < 0 || colon + 1 == credentials.size() || looksLikeDatabaseString(credentials))
            continue;
        // A password leaves the file only once the store has taken it.
        if (!WriteSecret(name, credentials.mid(colon + 1)))
            continue;
        // A trailing carriage return is kept, so a file with CRLF line ends keeps them.
        credentialsLine = credentials.left(colon + 1) +
                          (credentialsLine.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString());
        changed = true;
    }
    if (!changed)
        return;
    // QSaveFile keeps the file's permissions; the file is replaced whole or not at all.
    QSaveFile file(securityFile);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(lines.join(QLatin1Char('\n')).toUtf8());
        file.commit();
    }
}

// The password goes into the secret store first; if that fails, the file is left unchanged. The
// file then gets user: on the line after the first matching database line, or a new pair at its
// end, with trailing blank lines removed and one newline after the last line.
bool StoreServerCredentials(const QString &securityFile, const QString &databaseString, const QString &userName,
                            const QString &password)
{
    if (!WriteSecret(ServerPasswordSecretName(databaseString), password))
        return false;
    QLockFile lock(securityFile + QStringLiteral(".lock"));
    if (!lock.tryLock(10000))
        return false;
    QStringList lines = securityListLines(securityFile);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString credentials = userName.trimmed() + QLatin1Char(':');
    bool replaced = false;
    // i + 1 < size: a matching database line that is the file's last line has no credentials line
    // to overwrite, so a new pair is appended.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).trimmed().compare(databaseString.trimmed(), Qt::CaseInsensitive) == 0) {
            lines[i + 1] = credentials;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        lines << databaseString.trimmed() << credentials;
    QSaveFile file(securityFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return file.commit();
}

// Moves the secrets of the options first, then the passwords of security.lst in the database
// folder.
void MoveSecretsToStore()
{
    MoveSecretOptionsToStore();
    MoveSecurityListPasswords(GetDatabaseFolder() + QStringLiteral("security.lst"));
}

#pragma once

#include "database/ChangeNotifier.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/ViewDatasetSlot.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// The central data module: the connections to the open collection and to a second database, the
// creation and opening of collections and the row counts. It lives as long as the program.
class TDM1
{
public:
    TDM1();
    ~TDM1();
    TDM1(const TDM1 &) = delete;
    TDM1 &operator=(const TDM1 &) = delete;

    // What changed in the open collection, by this program or another client. Declared before the
    // connections, so that they stop listening before it goes.
    ChangeNotifier notifier;

    FbConnection MainConnection;
    FbConnection SecondConnection;

    // The views' browse queries, made by the views layer. Declared after the connections, so they
    // go first.
    std::unique_ptr<ViewDatasetSlot> viewDatasets;

    // What the main window does for the data module; empty functions are skipped.
    struct Hooks
    {
        std::function<void()> translateMainWindow;
        // Given whether the database is local and how many movies it holds.
        std::function<void(bool local, int movieCount)> decideGridMode;
        std::function<void()> refillDatabaseSelector;
    };
    Hooks hooks;

    // The start-up of the data module; false when no database could be opened and the program
    // should end. A requested collection (named on the command line) is opened instead of the one
    // open at the last close, and instead of the first-start dialog.
    bool Startup(const QString &requested = QString());

    // A local collection is built under a temporary name in its folder and renamed to FilePath only
    // when every statement succeeded, so an interrupted or failed creation never leaves a file
    // under the collection's name; a server collection that fails is dropped again.
    bool CreateRNZDB(const QString &FilePath, bool DemoDataQuestion, bool InsertDefaultData, bool ForceDemoData);
    void OpenDatabase(const QString &path);
    // Sets the credentials of the main connection before it connects.
    void MainDatabaseBeforeConnect();
    // The same for the second connection, on the database string it was given.
    void SecondDatabaseBeforeConnect();
    // Connects the main connection with its credentials and starts its one transaction; false and the
    // engine's message on failure, after an explanation when another program holds the file
    // (*inUseElsewhere then becomes true).
    bool ConnectMainDatabase(QString *error = nullptr, bool *inUseElsewhere = nullptr);
    // Attaches the main connection again after it was lost, on the same database string, and
    // starts its transaction; false and the engine's message when the server is still away.
    bool ReconnectMainDatabase(QString *error = nullptr);
    // The text for a lost connection of the open collection, with the engine's message.
    QString ConnectionLostText() const;
    void AddStandardUserViews();
    void AddMediaTypeDefaultIcons();
    void UpgradeRNZDB();

    int ReturnCountFunction(const QString &SqlStatement, const QVariantMap &SqlParams = {});

    // The stored layouts of the standard user views.
    static const QString upgradeEntryThumbIni;
    static const QString upgradeEntryCardIni;
    static const QString upgradePeopleListIni;

    // True when the last connect failed because the server refused the user name or password and
    // no other was given.
    bool loginRefused() const { return m_loginRefused; }

    // True once the first-start dialog was closed without an open database: the program ends.
    bool firstStartAbandoned() const { return m_firstStartAbandoned; }

private:
    void runFirstStartDialog();
    // Connects a database string and checks that it is a whole collection; warns and leaves the
    // connection closed when not.
    bool openCandidate(const QString &databaseString);
    // Keeps the collection just opened, or closes it and says why when it is incomplete.
    bool acceptOpened(const QString &databaseString);
    void showOpenFailure(const QString &databaseString, const QString &engineMessage);
    // Creation steps on the connected new database; each throws FbError when something failed.
    void fillNewDatabase(bool InsertDefaultData);
    void restoreDemoData(const QString &demoFile);
    void abandonCreation(const QString &workPath, const QString &FilePath, const QString &detail);
    int movieCount();

    std::unique_ptr<FbQuery> m_countQuery;
    bool m_firstStartAbandoned = false;
    // The last connect failed because the server refused the login and the user gave none.
    bool m_loginRefused = false;
};

// The one data module of the running program. Only windows and start-up reach it here; rule
// functions take the connection (or the data module) they work on.
TDM1 &DM1();
bool HasDM1();

// The count query that ReturnCountFunction runs in place of a select.
QString CountQueryText(const QString &selectStatement);
int CountRows(const QString &sql);
// The same count on a given connection; 0 without an open transaction or on a failure.
int CountRows(FbConnection &connection, const QString &sql, const QVariantMap &params = {});
int CountDataSetRows(const FbQuery &query);

// What the connected database (in its transaction) is to this program. The one check before a
// database is opened, upgraded or written to, by both programs.
struct CollectionCheck
{
    enum Fault {
        None,
        // A collection whose creation was cut short: no DB_INFO or no row in it, or tables of the
        // current schema missing. Nothing may be written to it.
        Incomplete,
        // Not a collection at all (another program's database), or one of a schema version this
        // program does not know: it is neither opened nor upgraded, which would drop its tables.
        Foreign,
    };
    Fault fault = None;
    // What is wrong, for the technical detail; empty when nothing is.
    QString detail;
};
CollectionCheck CheckCollection(FbConnection &connection);
// The user-facing text for a database the check refuses.
QString CollectionRefusalText(const QString &databaseString, const CollectionCheck &check);

// A path the user typed made absolute: "~" is the home folder, a relative path lies in baseFolder.
QString AbsoluteLocalPath(const QString &typed, const QString &baseFolder);
// A database string the user typed: "host[/port]:path" with a host name or address and a path that
// is absolute on the server reaches that server; anything else is a local file (a ":" in a file
// name included), made absolute as AbsoluteLocalPath does.
QString DatabaseStringFromInput(const QString &typed, const QString &baseFolder);

// The optimized data mode: for large collections when the option allows it, and always for a
// database that is not a local file.
bool DecideOptimizedMode(bool useOptimizedModeOption, int movieCount, const QString &databaseString);

// The file-name part of the open collection's database string.
QString GetCurrentDatabaseFileName();
// The database string as stored: lower case where the file system ignores case.
QString NormalizedDatabaseString(const QString &databaseString);
// The open-failure warning text.
QString OpenFailureText(const QString &databaseString, const QString &engineMessage);
// Applies "security.lst" to a connection string; the user name and password stay as given when
// the file has no credentials line for it. A credentials line "user:" without a password takes the
// password from the secret store.
void ApplySecurityList(const QString &securityFile, const QString &databaseString, QString *userName,
                       QString *password);
// Keeps a server collection's user name in "security.lst" (a "user:" line under its database
// string, replacing the one there) and its password in the secret store. False when either could
// not be written.
bool StoreServerCredentials(const QString &securityFile, const QString &databaseString, const QString &userName,
                            const QString &password);
// The name of a server collection's password in the secret store.
QString ServerPasswordSecretName(const QString &databaseString);
// Moves the passwords written into "security.lst" to the secret store, leaving "user:" in their
// lines; a line it cannot tell for credentials with certainty stays as it is.
void MoveSecurityListPasswords(const QString &securityFile);
// Moves every key and password still kept in a plain file (the settings, "security.lst") to the
// secret store; both programs run it at start.
void MoveSecretsToStore();
// The icon file for a media-type name, or empty when none fits.
QString MediaTypeIconFile(const QString &mediaTypeName);

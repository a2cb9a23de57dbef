#include "app/StartUp.h"

#include "app/CloseSignals.h"
#include "app/WidgetsUserInterface.h"
#include "core/GlobalFunctions.h"
#include "core/Help.h"
#include "core/OptionTable.h"
#include "core/SingleInstance.h"
#include "core/windows/Splash.h"
#include "database/CommandLineDatabase.h"
#include "database/DM1_u.h"
#include "database/windows/DbUpgrade.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"
#include "ui/windows/MainForm.h"
#include "ui/windows/ScreenshotMode.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>

#include <memory>

namespace {

// The collection named on the command line; a local file that is not there is reported and the
// program starts as it would without one.
QString requestedCollection(UserInterface &ui)
{
    const QString requested = CollectionFromCommandLine(QCoreApplication::arguments());
    if (requested.isEmpty() || !IsMissingLocalDatabase(requested))
        return requested;
    ui.showMessage(MessageKind::Information, QStringLiteral("The collection %1 does not exist.").arg(requested),
                   MessageButtons::Ok);
    return QString();
}

// Brings the running instance forward, if it listens.
void wakeRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(InstanceServerName());
    socket.waitForConnected(500);
}

} // namespace

ReelnestApplication::ReelnestApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{}

bool ReelnestApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        userInterface().showApplicationError(QString::fromUtf8(e.what()));
    }
    return false;
}

int RunReelnest(int argc, char **argv)
{
    ReelnestApplication app(argc, argv);
    // Before anything connects to a collection (see CloseSignals).
    CloseSignals closeSignals;
    WidgetsUserInterface ui;
    // The guide and the maker's pages open in the user's web browser.
    OpenAddressesInBrowser();

    QLockFile instanceLock(InstanceLockFilePath());
    // A lock left by a crashed program is stale by its dead process, never by its age.
    instanceLock.setStaleLockTime(0);
    if (!instanceLock.tryLock(0)) {
        wakeRunningInstance();
        ui.showMessage(MessageKind::Information, QStringLiteral("Reelnest is already running."), MessageButtons::Ok);
        return 0;
    }

    QApplication::setApplicationName(QStringLiteral("Reelnest"));
    QApplication::setApplicationDisplayName(QStringLiteral("Reelnest"));
    QApplication::setOrganizationName(QStringLiteral("Virelon"));

    auto splash = std::make_unique<TSplash_frm>();
    if (ReadOptionBool(Option::ShowSplash))
        splash->show();
    QCoreApplication::processEvents();
    MoveSecretsToStore();

    TMainFormRNZ_frm mainWindow;
    // Asked to end before there was anything to close: nothing to store.
    if (closeSignals.received())
        return 0;
    closeSignals.onSignal = [&mainWindow] { mainWindow.closeOnSignal(); };
    if (!mainWindow.LoadTranslation())
        return ui.requestedExitCode();
    mainWindow.translate();
    mainWindow.onFirstShow = [&splash] { splash.reset(); };
    // The scrapers' definitions and their daily update check, told to the main window.
    const QPointer<TMainFormRNZ_frm> window(&mainWindow);
    OnUpdateNotice = [window](const UpdateNotice &notice) {
        if (window)
            window->SetUpdateNotice(notice.url);
    };
    onlineHooks().mainStatusText = [window](int, const QString &text) {
        if (window)
            window->setStatusText(text);
    };
    ConnectImageDownloader();
    StartDefinitions();

    TDM1 dataModule;
    ui.createWaitWindow(&mainWindow);
    TDbUpgrade_frm::installFor(&mainWindow, !WidgetsUserInterface::unattended());
    dataModule.hooks.translateMainWindow = [&mainWindow] {
        if (mainWindow.LoadTranslation())
            mainWindow.translate();
    };
    dataModule.hooks.decideGridMode = [&mainWindow, &dataModule](bool, int movieCount) {
        const bool option = ReadOptionBool(Option::UseOptimizedMode);
        mainWindow.UseGridMode = DecideOptimizedMode(option, movieCount, dataModule.MainConnection.databaseName());
    };
    dataModule.hooks.refillDatabaseSelector = [&mainWindow] { mainWindow.RefreshDatabaseSelector(); };
    const ScreenshotRequest screenshot = ScreenshotRequestFromEnvironment();
    if (screenshot.active())
        PrepareScreenshotStart(screenshot);
    const bool started = dataModule.Startup(requestedCollection(ui));
    // A language file that could not be loaded after the first-start dialog ends the program even
    // when a database was opened.
    if (ui.endRequested())
        return ui.requestedExitCode();
    if (!started)
        return 0;

    mainWindow.show();
    if (screenshot.active())
        ScheduleScreenshot(&mainWindow, screenshot);
    return app.exec();
}

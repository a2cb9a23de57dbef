/*
 * Turns an engine error raised while opening a collection into one of three answers, and converts
 * a local file of the older on-disk structure. ConvertOnOpenFailure classifies the message with
 * OnDiskStructureOf and, when conversion applies, calls UpgradeDatabaseToFirebird3. That function
 * runs the configured backup tool as a separate process into a temporary .BAK file and restores
 * the backup with this engine into the path from ConvertedDatabasePath. It then points the main
 * connection and the database list at the new file. The temporary backup is removed on each of the
 * three outcomes (tool failure, restore failure, success), and a partly restored file is removed
 * when the restore throws.
 */
#include "database/DbUpgradeEngine.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/FbConnection.h"
#include "database/FbServices.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The tool runs as a program of its own; the window keeps answering while it works.
bool runBackupTool(const QString &tool, const QStringList &arguments, QString *output)
{
    QProcess process;
    // Merging stderr into stdout lets the tool's error text reach the output that the caller shows
    // in the failure box.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    // This fails when the tool cannot be run at all, for example when the configured path names no
    // program; the reason then comes from QProcess rather than from the tool.
    if (!process.waitForStarted()) {
        *output = process.errorString();
        return false;
    }
    UserInterface &ui = userInterface();
    // The loop waits in 100 ms slices and handles pending events between them, so the window is
    // repainted while the backup runs.
    while (!process.waitForFinished(100))
        ui.processEvents();
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // The tool succeeds only if it exits normally with code 0; a crash or any nonzero code counts
    // as failure, even if a .BAK file was written.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void conversionFailed(const QString &detail)
{
    // The wait window is hidden first, so the error box is not left behind it.
    HideWait();
    ShowErrorBox(GetText(Txt::ConversionFailed), QString(), detail);
}

} // namespace

OnDiskStructure OnDiskStructureOf(const QString &engineMessage)
{
    // An example message is "unsupported on-disk structure ... found 11.2, support 12.0". It
    // captures 11 and 12, and 11 < 12 gives Older. DotMatchesEverything lets ".*" span line breaks
    // in multi-line engine messages.
    static const QRegularExpression structure(QStringLiteral("unsupported on-disk structure.*found (\\d+)\\.\\d+, "
                                                             "support (\\d+)\\."),
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = structure.match(engineMessage);
    if (!match.hasMatch())
        return OnDiskStructure::Other;
    // Only the major numbers are compared, and equal majors give Newer, not Older.
    return match.captured(1).toInt() < match.captured(2).toInt() ? OnDiskStructure::Older : OnDiskStructure::Newer;
}

QString OldEngineBackupTool()
{
    // Trimmed, so a setting that holds only spaces counts as no tool named (see the isEmpty test
    // in ConvertOnOpenFailure).
    return ReadSettingStringLenient(QStringLiteral("OldEngineBackupTool"), QStringLiteral("Options")).trimmed();
}

QString ConvertedDatabasePath(const QString &databaseFile)
{
    const QFileInfo info(databaseFile);
    // completeBaseName drops only the last suffix, so "/data/films.fdb" gives the stem
    // "/data/films (converted".
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(" (converted");
    QString path = stem + QStringLiteral(").fdb");
    // The first free name wins: "films (converted).fdb", then "films (converted 2).fdb", "films
    // (converted 3).fdb", and so on. The check happens only at the time of the call.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral(" %1).fdb").arg(n);
    return path;
}

bool UpgradeDatabaseToFirebird3(TDM1 &dm, const QString &filePath)
{
    BusyCursor busy;
    // Three progress steps: the backup is done at 1, the restore at 2.
    ShowWait(QStringLiteral("Database Engine upgrade."), 3);
    FbConnection &c = dm.MainConnection;
    dm.MainDatabaseBeforeConnect();
    const QString backup = GetTempFolder() + QFileInfo(filePath).fileName() + QStringLiteral(".BAK");
    // Any .BAK left over from an earlier run is deleted before the tool writes a new one.
    QFile::remove(backup);
    QString output;
    // The arguments are backup mode with the connection's credentials, the source file, then the
    // target .BAK.
    if (!runBackupTool(OldEngineBackupTool(),
                       {QStringLiteral("-b"), QStringLiteral("-user"), c.userName(), QStringLiteral("-password"),
                        c.password(), filePath, backup},
                       &output)) {
        QFile::remove(backup);
        conversionFailed(output);
        return false;
    }
    SetWaitProgress(1);

    const QString converted = ConvertedDatabasePath(filePath);
    try {
        // The original file is never written. A failed restore removes both the backup and
        // whatever part of the converted file exists.
        RestoreDatabase(backup, converted, false, c.userName(), c.password(), {});
    } catch (const FbError &e) {
        QFile::remove(backup);
        QFile::remove(converted);
        conversionFailed(e.message());
        return false;
    }
    SetWaitProgress(2);
    QFile::remove(backup);
    HideWait();

    // From here on, the connection and the list entry name the converted file instead of the
    // original.
    c.setDatabaseName(converted);
    DatabaseList().replace(filePath, converted);
    userInterface().showMessage(MessageKind::Information, GetTextWithArg(Txt::DatabaseConverted, converted),
                                MessageButtons::Ok);
    return true;
}

bool ConvertOnOpenFailure(TDM1 &dm, const QString &engineMessage, bool *explained)
{
    *explained = false;
    const QString file = dm.MainConnection.databaseName();
    const OnDiskStructure structure = OnDiskStructureOf(engineMessage);
    if (structure == OnDiskStructure::Other)
        return false;
    UserInterface &ui = userInterface();
    ui.setBusyCursor(false);
    // Conversion needs all three: the older structure, a local file and a named tool. An older
    // file that is remote, or one with no tool configured, falls through to the explanatory
    // message below.
    if (structure == OnDiskStructure::Older && FbConnection::isLocalDatabaseString(file) &&
        !OldEngineBackupTool().isEmpty()) {
        const bool converted = UpgradeDatabaseToFirebird3(dm, file);
        *explained = !converted; // a failed conversion has told why
        return converted;
    }
    *explained = true;
    if (structure == OnDiskStructure::Newer) {
        ui.showMessage(MessageKind::Warning, GetTextWithArg(Txt::NewerEngineDatabase, file), MessageButtons::Ok);
        return false;
    }
    // The engine's own message is appended after the explanation and the suggested solution.
    ui.showMessage(MessageKind::Warning,
                   GetTextWithArg(Txt::OlderEngineDatabase, file) + QStringLiteral("\n\n") +
                       GetText(Txt::OlderEngineSolution) + QStringLiteral("\n\n") + engineMessage,
                   MessageButtons::Ok);
    return false;
}

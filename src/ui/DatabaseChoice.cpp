#include "ui/DatabaseChoice.h"

#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/FbConnection.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {
const QString kItemSeparator = QStringLiteral("  :  ");
}

QStringList DatabaseSelectorEntries(const QString &listFile, const QString &currentDatabase)
{
    DatabaseList list(listFile);
    if (!list.exists() && !currentDatabase.isEmpty())
        list.save({currentDatabase});
    return list.entries();
}

QString DatabaseStringFileName(const QString &databaseString)
{
    const qsizetype slash =
        std::max(databaseString.lastIndexOf(QLatin1Char('/')), databaseString.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        return databaseString.mid(slash + 1);
    // "host:file.fdb" has no folder part.
    const qsizetype colon = databaseString.lastIndexOf(QLatin1Char(':'));
    return databaseString.mid(colon + 1);
}

QStringList DatabaseSelectorItemTexts(const QStringList &databaseStrings)
{
    QHash<QString, int> uses;
    for (const QString &entry : databaseStrings)
        ++uses[CollectionName(entry).toLower()];
    QStringList texts;
    for (const QString &entry : databaseStrings) {
        const QString name = CollectionName(entry);
        // The string as stored, not lower-cased: where the file system keeps case, a lower-cased
        // path would name another file.
        texts << (uses.value(name.toLower()) > 1 ? name + kItemSeparator + NormalizedDatabaseString(entry) : name);
    }
    return texts;
}

QString CollectionName(const QString &databaseString)
{
    QString name = DatabaseStringFileName(databaseString);
    if (name.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString MainWindowTitle(const QString &databaseString)
{
    const QString program = QStringLiteral("Reelnest");
    const QString name = CollectionName(databaseString);
    return name.isEmpty() ? program : name + QStringLiteral(" - ") + program;
}

QString ProposedExportFileName(const QString &databaseString, const QString &viewCaption, const QString &extension)
{
    QStringList parts;
    for (const QString &part : {CollectionName(databaseString), viewCaption}) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    QString name = parts.join(QStringLiteral(" - "));
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(refused, QStringLiteral("_"));
    return (name.isEmpty() ? QStringLiteral("Reelnest") : name) + extension;
}

QStringList BackstageDatabaseEntries(const QString &listFile, const QString &currentDatabase)
{
    QStringList result;
    for (const QString &entry : DatabaseList(listFile).entries()) {
        if (DatabaseList::sameDatabaseString(entry, currentDatabase))
            continue;
        if (FbConnection::isLocalDatabaseString(entry) && !QFileInfo::exists(entry))
            continue;
        result << entry;
    }
    return result;
}

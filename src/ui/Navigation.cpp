/*
 * Maps absolute node indexes of the navigation tree to what they show, the view kind they browse
 * and the icon they draw, and picks the node to start on. The nine fixed nodes live in one static
 * table, looked up directly by index. Every index from FirstUserViewNode on is a user view:
 * TreeIconList appends the user views' icon entries after the fixed icons, and TreeIconIndex reads
 * them back. StartNodeFromSettings reads the stored settings and hands them to StartNodeIndex,
 * while command enabling by content is passed on to the command table.
 */
#include "ui/Navigation.h"

#include "core/GlobalFunctions.h"
#include "ui/CommandTable.h"
#include "ui/Icons.h"
#include "views/UserViews.h"

const QList<NavigationNode> &FixedNavigationNodes()
{
    // Built once on first call. Each entry's position in the list must equal its index field,
    // because ContentForNode and ViewTableForNode use the absolute index as the list position.
    static const QList<NavigationNode> nodes = {
        {HomepageNode, -1, 236, ContentKind::Homepage, 0, 12},
        {MoviesNode, HomepageNode, 13, ContentKind::ViewManager, 10, 42},
        {MediaNode, HomepageNode, 15, ContentKind::ViewManager, 20, 21},
        {PersonsNode, HomepageNode, 1447, ContentKind::ViewManager, 30, 43},
        {LoansNode, HomepageNode, 1575, ContentKind::Loans, 0, 44},
        {WantListNode, HomepageNode, 244, ContentKind::WantList, 0, 45},
        {StatisticsNode, HomepageNode, 96, ContentKind::Statistics, 0, 76},
        {ReportsNode, HomepageNode, 1236, ContentKind::Reports, 0, 77},
        {UserViewHolderNode, -1, 59, ContentKind::None, 0, 0},
    };
    return nodes;
}

ContentKind ContentForNode(int absoluteIndex)
{
    // Tested before the table lookup, so any index of 9 or more shows the view manager and the
    // nine-entry table is never read past its end.
    if (absoluteIndex >= FirstUserViewNode)
        return ContentKind::ViewManager;
    if (absoluteIndex < 0)
        return ContentKind::None;
    return FixedNavigationNodes().at(absoluteIndex).content;
}

int ViewTableForNode(int absoluteIndex)
{
    // Anything outside 0 to 8 gives 0, so user-view nodes never carry one of the fixed view kinds.
    if (absoluteIndex < 0 || absoluteIndex >= FixedNodeCount)
        return 0;
    return FixedNavigationNodes().at(absoluteIndex).viewCurrentTable;
}

bool IsUserViewNode(int absoluteIndex)
{
    return absoluteIndex >= FirstUserViewNode;
}

QList<UserViewEntry> ReadUserViewEntries(FbConnection &connection)
{
    QString error;
    QList<UserViewEntry> entries;
    // If a read sets error, the entries gathered so far are thrown away, so the caller gets either
    // the full list or none.
    for (const UserViewListEntry &view : UserViewsInOrder(connection, &error))
        entries.append({view.name, view.iconEntry, view.id});
    // A tree without user views still browses the collection.
    return error.isEmpty() ? entries : QList<UserViewEntry>();
}

QStringList TreeIconList(const QList<UserViewEntry> &userViews)
{
    QStringList icons;
    // Fixed-node icons come first as decimal strings, so entry i matches absolute index i for the
    // nine fixed nodes. The user views follow in the order given; for example, the second user
    // view's entry lands at index 10.
    for (const NavigationNode &node : FixedNavigationNodes())
        icons << QString::number(node.iconIndex);
    for (const UserViewEntry &view : userViews)
        icons << view.iconEntry;
    return icons;
}

int TreeIconIndex(const QStringList &iconList, int absoluteIndex)
{
    if (absoluteIndex < 0 || absoluteIndex >= iconList.size())
        return 0;
    bool ok = false;
    // Trimming lets an entry with surrounding blanks still parse, while an empty entry fails toInt
    // and falls to 0.
    const int icon = iconList.at(absoluteIndex).trimmed().toInt(&ok);
    // An index the icon set does not have would draw nothing; such a view gets the plain icon.
    if (!ok || icon < 0 || icon >= ViewIconCount())
        return 0;
    return icon;
}

int StartNodeIndex(bool homepageStartup, int storedView, int nodeCount)
{
    if (homepageStartup)
        return HomepageNode;
    // Statistics are slow to build and are never the first thing shown; node 8 shows nothing, and a
    // stored user view that was deleted since has no node.
    if (storedView < 0 || storedView >= nodeCount || storedView == StatisticsNode || storedView == UserViewHolderNode)
        return HomepageNode;
    // For example, a stored 12 with nodeCount 11 starts on node 0, and a stored 5 with nodeCount
    // 11 starts on node 5.
    return storedView;
}

QString StartupSection(const QString &databaseFileName)
{
    return QStringLiteral("Startup\\") + databaseFileName;
}

int StartNodeFromSettings(const QString &databaseFileName, int nodeCount)
{
    // Read from the default section with true as the fallback, so a missing setting starts on the
    // start page whatever View holds.
    const bool homepage = ReadSettingBool(QStringLiteral("HomepageStartup"), QString(), true);
    // Kept per database file; -1 stands for absent, which StartNodeIndex turns into the start
    // page.
    const int stored = ReadSettingIntegerLenient(QStringLiteral("View"), StartupSection(databaseFileName), -1);
    return StartNodeIndex(homepage, stored, nodeCount);
}

bool ContentEnablesCommand(ContentKind content, const QString &command)
{
    const std::optional<Command> known = CommandByName(command);
    // Commands outside the table do not depend on the content.
    if (!known)
        return true;
    // Known names are checked by the overload that takes a Command.
    return ContentEnablesCommand(content, *known);
}

QStringList ContentGovernedCommands()
{
    QStringList commands;
    for (const CommandInfo &info : CommandCatalogue()) {
        if (ContentGoverns(info.command))
            commands << info.caption;
    }
    // Sorted, then with repeated captions removed, so the list is alphabetical and each caption
    // appears once even when several commands share it.
    commands.sort();
    commands.removeDuplicates();
    return commands;
}

#include "database/RowVersion.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"

#include <QStringList>

namespace {

// The version of the row as other clients know it: a row that this transaction has written carries
// the version it raised once, on its first write; before that write it had one less.
QString versionSelect(const RowVersion &row)
{
    // A row written by a program that knows no versions has none: it counts as version 0.
    return QStringLiteral("select coalesce(ROWVERSION, 0) - iif(ROWVERSION_TX = current_transaction, 1, 0) "
                          "from %1 where %2 = %3")
        .arg(row.table, row.keyColumn, SqlKey(row.key));
}

qint64 versionOf(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toLongLong() : -1;
}

} // namespace

QStringList RowVersionTables()
{
    return {QStringLiteral("MEDIA"), QStringLiteral("MOVIE"), QStringLiteral("PERSON"), QStringLiteral("WANTLIST")};
}

QString RowVersionScript(const QStringList &tablesWithoutColumn)
{
    // A trigger rather than the program's own writers: every path that updates the row, in this
    // program, another client or an older program, raises the version, so no change goes unseen.
    // The version rises once per transaction, and the transaction is noted beside it, so that an
    // editor's own writes during its session (a content saved on the way to the next, a dialog's
    // rows) do not count as a change by someone else.
    QString script;
    for (const QString &table : tablesWithoutColumn)
        script += QStringLiteral("alter table %1 add ROWVERSION integer default 0, add ROWVERSION_TX bigint;\n")
                      .arg(table);
    script += QStringLiteral("SET TERM ^ ;\n");
    for (const QString &table : RowVersionTables())
        script += QStringLiteral("create or alter trigger %1_ROWVERSION for %1 active before update position 0 as\n"
                                 "begin\n"
                                 "  if (old.ROWVERSION_TX is distinct from current_transaction) then\n"
                                 "  begin\n"
                                 "    new.ROWVERSION = coalesce(old.ROWVERSION, 0) + 1;\n"
                                 "    new.ROWVERSION_TX = current_transaction;\n"
                                 "  end\n"
                                 "  else\n"
                                 "  begin\n"
                                 "    new.ROWVERSION = old.ROWVERSION;\n"
                                 "    new.ROWVERSION_TX = old.ROWVERSION_TX;\n"
                                 "  end\n"
                                 "end^\n")
                      .arg(table);
    script += QStringLiteral("SET TERM ; ^\n");
    return script;
}

RowVersion ReadRowVersion(FbConnection &db, const QString &table, const QString &keyColumn, double key)
{
    RowVersion row{table, keyColumn, key, -1};
    row.version = versionOf(FbQuery::scalar(db, versionSelect(row)));
    return row;
}

RowState CheckRowVersion(FbConnection &db, const RowVersion &remembered, RowVersion *current)
{
    RowVersion now = remembered;
    now.version = versionOf(FbQuery::scalar(db, versionSelect(remembered) + QStringLiteral(" with lock")));
    if (current)
        *current = now;
    if (!now.exists())
        return RowState::Deleted;
    return now.version == remembered.version ? RowState::Unchanged : RowState::Changed;
}

ConflictAnswer AskAboutConflict(RowState state, const QString &what)
{
    if (state == RowState::Deleted) {
        const int answer = userInterface().showChoice(
            MessageKind::Warning, GetTextWithArg(Txt::DeletedByAnotherUser, what),
            {GetText(Txt::SaveAsNewButton), GetText(Txt::DiscardButton), GetText(Txt::Cancel)}, 2);
        return answer == 0 ? ConflictAnswer::SaveAsNew : answer == 1 ? ConflictAnswer::Discard : ConflictAnswer::Cancel;
    }
    const int answer = userInterface().showChoice(
        MessageKind::Warning, GetTextWithArg(Txt::ChangedByAnotherUser, what),
        {GetText(Txt::ReloadButton), GetText(Txt::OverwriteButton), GetText(Txt::Cancel)}, 2);
    return answer == 0 ? ConflictAnswer::Reload : answer == 1 ? ConflictAnswer::Overwrite : ConflictAnswer::Cancel;
}

/*
 * Splits a SQL script into statements and runs them one at a time on an open connection inside its
 * active transaction. SplitScript walks the text and skips literals and comments with
 * FbQuery::skipLiteralOrComment. It cuts the text at the current terminator and lets SET TERM
 * change that terminator without emitting a statement. RunScript sends COMMIT and ROLLBACK
 * statements to the connection's retaining calls and runs every other statement through FbQuery.
 * It collects each failure instead of stopping, and passes each one to the optional callback as
 * well.
 */
#include "database/FbScript.h"

#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/UnitOfWork.h"

#include <QRegularExpression>

namespace {

// True when the piece holds nothing but blanks and comments.
bool isBlank(const QString &piece)
{
    qsizetype i = 0;
    while (i < piece.size()) {
        if (piece.at(i).isSpace()) {
            ++i;
            continue;
        }
        const bool comment = piece.mid(i, 2) == QLatin1String("--") || piece.mid(i, 2) == QLatin1String("/*");
        if (!comment)
            return false;
        // Jumps past the whole comment, so any text after it is still checked for content.
        i = FbQuery::skipLiteralOrComment(piece, i);
    }
    return true;
}

const QRegularExpression &setTermStatement()
{
    // The piece is already trimmed, so the anchors cover the whole statement; "set term ^"
    // captures "^" as the new terminator.
    static const QRegularExpression re(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &transactionStatement()
{
    static const QRegularExpression re(QStringLiteral("^(COMMIT|ROLLBACK)(\\s+WORK)?(\\s+(RETAIN|RETAINING))?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

QStringList SplitScript(const QString &script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = script.size();

    // Trims the text from start up to end and drops blank or comment-only pieces, so ";;" produces
    // no empty statement.
    auto take = [&](qsizetype end) {
        const QString piece = script.mid(start, end - start).trimmed();
        if (!isBlank(piece)) {
            const QRegularExpressionMatch setTerm = setTermStatement().match(piece);
            if (setTerm.hasMatch())
                terminator = setTerm.captured(1);
            else
                statements.append(piece);
        }
    };

    while (i < n) {
        const qsizetype skipped = FbQuery::skipLiteralOrComment(script, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        // The terminator is only looked for outside literals and comments. With terminator "^",
        // the text "a;b^" yields the single statement "a;b".
        if (QStringView(script).mid(i).startsWith(terminator)) {
            take(i);
            i += terminator.size();
            start = i;
            continue;
        }
        ++i;
    }
    // Text after the last terminator still counts as a statement, even when no terminator ends it.
    take(n);
    return statements;
}

QList<FbScriptFailure> RunScript(FbConnection &connection, const QString &script,
                                 const std::function<void(const FbScriptFailure &)> &onFailure)
{
    if (!connection.isConnected())
        throw FbError(QStringLiteral("The database connection is not open."));
    if (!connection.inTransaction())
        throw FbError(QStringLiteral("No transaction is active on this database connection."));

    QList<FbScriptFailure> failures;
    auto fail = [&](const QString &statement, const QString &message) {
        const FbScriptFailure failure{statement, message};
        failures.append(failure);
        if (onFailure)
            onFailure(failure);
    };

    // Each statement has its own try, so one failing statement does not stop the ones after it.
    for (const QString &statement : SplitScript(script)) {
        try {
            const QRegularExpressionMatch control = transactionStatement().match(statement);
            if (control.hasMatch()) {
                // COMMIT or ROLLBACK, with or without WORK and RETAIN(ING), never runs as SQL;
                // each goes to the matching retaining call.
                if (control.captured(1).compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
                    connection.commitRetaining();
                else
                    connection.rollbackRetaining();
                continue;
            }

            FbQuery query(connection);
            query.setParamCheck(false);
            query.setSql(statement);
            query.prepare();
            if (!query.isDdl()) {
                query.exec();
                continue;
            }
            // Make earlier work durable first, so undoing a definition that fails at commit
            // takes nothing else with it.
            connection.commitRetaining();
            query.exec();
            CommitRetainingOrRollBack(connection);
        } catch (const FbError &error) {
            // Records the statement text with the engine message, then the loop carries on with
            // the next statement.
            fail(statement, error.message());
        }
    }
    return failures;
}

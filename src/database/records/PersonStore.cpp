/*
 * Writes and looks up PERSON rows. Each write walks the set fields of a PersonRecord once to name
 * the columns and once more to bind them, so the statement text and its parameters always agree.
 * Inserts draw a fresh key first. Updates, the picture store and the trivia fill return false when
 * nothing was stored and announce a change only after a write went through. Lookup picks a where
 * condition by match kind and returns the row with the lowest key that fits it.
 */
#include "database/records/PersonStore.h"

#include "core/GlobalFunctions.h"
#include "database/ChangeNotices.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/records/RecordSql.h"

#include <QStringList>

#include <functional>

namespace {

// Each set column of person with the value it binds; a null picture binds NULL.
void forEachColumn(const PersonRecord &person, const std::function<void(const QString &, const QVariant &)> &visit)
{
    // An unset optional is skipped, so its column is neither named in the statement nor bound; an
    // optional holding a null QVariant is still visited and binds NULL.
    const auto column = [&](const char *name, const std::optional<QVariant> &value) {
        if (value)
            visit(QString::fromLatin1(name), *value);
    };
    column("NAME", person.name);
    column("BIRTHYEAR", person.birthYear);
    column("BIO", person.bio);
    column("TRIVIA", person.trivia);
    column("IMDBID", person.imdbId);
    column("TMDBID", person.tmdbId);
    // The picture is a QByteArray rather than a QVariant: a set array that is null (not merely
    // empty) binds an invalid QVariant, that is NULL, while any other set array binds its bytes.
    if (person.picture)
        visit(QStringLiteral("PICTURE"), person.picture->isNull() ? QVariant() : QVariant(*person.picture));
}

// Binds the same columns, in the same order, that columnsOf named, then the key under PERSON_ID,
// the name both the insert's column list and the update's where clause use.
void bindAndRun(FbQuery &query, const PersonRecord &person, double personId)
{
    forEachColumn(person, [&query](const QString &column, const QVariant &value) { query.setParam(column, value); });
    query.setParam(QStringLiteral("PERSON_ID"), personId);
    query.exec();
}

// Only the names are collected; the statement text is built from them, so it names exactly what
// bindAndRun will bind.
QStringList columnsOf(const PersonRecord &person)
{
    QStringList columns;
    forEachColumn(person, [&columns](const QString &column, const QVariant &) { columns << column; });
    return columns;
}

} // namespace

double InsertPerson(FbConnection &db, const PersonRecord &person)
{
    // A negative key counts as failure and becomes an FbError before any statement runs.
    const double key = NextKey(db, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"));
    if (key < 0)
        throw FbError(QStringLiteral("PERSON: no new key"));
    FbQuery insert(db);
    insert.setSql(
        InsertStatement(QStringLiteral("PERSON"), QStringList{QStringLiteral("PERSON_ID")} + columnsOf(person)));
    bindAndRun(insert, person, key);
    // Reached only when exec did not throw, so a failed insert announces nothing.
    AnnounceChange(db, ChangeKind::Person, key);
    return key;
}

bool UpdatePerson(FbConnection &db, double personId, const PersonRecord &person)
{
    const QStringList columns = columnsOf(person);
    // Nothing to write: true without running a statement or announcing, even when no row has
    // personId.
    if (columns.isEmpty())
        return true;
    FbQuery update(db);
    update.setSql(UpdateStatement(QStringLiteral("PERSON"), columns, QString(), QStringLiteral("PERSON_ID")));
    bindAndRun(update, person, personId);
    // No row with that key; nothing is announced.
    if (update.rowsAffected() == 0)
        return false;
    AnnounceChange(db, ChangeKind::Person, personId);
    return true;
}

bool StorePersonPictureFile(FbConnection &db, double personId, const QString &jpegFile, bool deleteAfter)
{
    // A false from the image helper passes through unannounced.
    if (!StoreImageFile(db, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"), QStringLiteral("PICTURE"),
                        deleteAfter, personId, jpegFile))
        return false;
    AnnounceChange(db, ChangeKind::Person, personId);
    return true;
}

bool FillEmptyTrivia(FbConnection &db, double personId, const QString &trivia)
{
    FbQuery update(db);
    update.setSql(
        UpdateStatement(QStringLiteral("PERSON"), {QStringLiteral("TRIVIA")}, QString(), QStringLiteral("PERSON_ID")) +
        QStringLiteral(" and (TRIVIA is null or char_length(TRIVIA) = 0)"));
    // Sent as a text blob, which has no length limit.
    update.setTextBlobParam(QStringLiteral("TRIVIA"), trivia);
    update.setParam(QStringLiteral("PERSON_ID"), personId);
    update.exec();
    if (update.rowsAffected() == 0)
        return false;
    AnnounceChange(db, ChangeKind::Person, personId);
    return true;
}

std::optional<FoundPerson> FindPerson(FbConnection &db, PersonMatch match, const QVariant &value)
{
    QString condition;
    switch (match) {
    case PersonMatch::ImdbNumber:
        condition = QStringLiteral("IMDBID = :VALUE");
        break;
    case PersonMatch::TmdbNumber:
        condition = QStringLiteral("TMDBID = :VALUE");
        break;
    case PersonMatch::Name:
        // Both sides are lowered so case does not matter; the parameter is cast to a text type for
        // lower() to work on.
        condition = QStringLiteral("lower(NAME) = lower(cast(:VALUE as varchar(150)))");
        break;
    case PersonMatch::NameWithoutTmdb:
        condition = QStringLiteral("lower(NAME) = lower(cast(:VALUE as varchar(150))) and TMDBID is null");
        break;
    }
    // Checked after the condition is chosen but before any query: invalid, NULL or whitespace-only
    // values give none, while a number such as 0 becomes "0" and is searched for.
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    FbQuery query(db);
    query.setSql(
        QStringLiteral("select first 1 PERSON_ID, PICTURE, BIO, TMDBID from PERSON where %1 order by PERSON_ID")
            .arg(condition));
    query.setParam(QStringLiteral("VALUE"), value);
    query.open();
    if (!query.next())
        return std::nullopt;
    FoundPerson found;
    found.personId = query.value(0).toDouble();
    // A NULL picture and an empty blob both count as no picture.
    found.hasPicture = !query.value(1).toByteArray().isEmpty();
    found.bio = query.value(2).toString();
    // Only NULL counts as missing, so a TMDBID of 0 still sets hasTmdbId.
    found.hasTmdbId = !query.value(3).isNull();
    return found;
}

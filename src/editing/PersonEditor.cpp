/*
 * Reads, checks and writes a person for the person window. LoadPerson fills a form from PERSON,
 * and PersonAwards joins the award tables for the awards list. SavePerson refuses a blank name or
 * a bad birth year before writing, then writes the row and the picture inside one savepoint, so a
 * failure leaves the person as it was. With commitAtOnce, the savepoint's outcome also ends the
 * dialog's change through EndDialogChange. SavePersonAsNew adds a person by name in its own
 * savepoint and then saves the form onto the new key.
 */
#include "editing/PersonEditor.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/EntryRecords.h"
#include "database/records/PersonStore.h"
#include "editing/CastCrew.h"
#include "editing/MovieEditor.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Reads a column by name as text; a NULL column gives an empty string.
QString text(const FbQuery &query, const char *column)
{
    return query.value(QLatin1String(column)).toString();
}

// Removal writes an empty picture. Replacement saves the image as a JPEG in the temp folder, which
// StorePersonPictureFile then stores. Either failure throws, so the surrounding savepoint undoes
// the row update too.
void writePicture(FbConnection &db, double personId, PictureChange change, const QImage &picture)
{
    if (change == PictureChange::Removed) {
        if (!UpdatePerson(db, personId, {.picture = QByteArray()}))
            throw FbError(QStringLiteral("The picture of person %1 could not be removed.").arg(SqlKey(personId)));
        return;
    }
    const QString file = QDir(GetTempFolder()).filePath(QStringLiteral("cast_temp.jpg"));
    // A file left from an earlier picture must never be stored for this one.
    QFile::remove(file);
    // A failed SaveJpeg skips the store, and the file is deleted whatever the outcome.
    const bool stored = SaveJpeg(picture, file) && StorePersonPictureFile(db, personId, file);
    QFile::remove(file);
    if (!stored)
        throw FbError(QStringLiteral("The picture of person %1 could not be stored.").arg(SqlKey(personId)));
}

// Blank texts stay NULL, as a person made by name alone has them.
QVariant orNull(const QString &value)
{
    return value.isEmpty() ? QVariant() : QVariant(value);
}

// A result with saved false that names the field and the message; nothing has been written.
PersonSaveResult refused(PersonSaveResult::Field field, const QString &message)
{
    PersonSaveResult result;
    result.refusedField = field;
    result.refusal = message;
    return result;
}

} // namespace

bool LoadPerson(FbConnection &db, double personId, StoredPerson *person)
{
    try {
        FbQuery query(db);
        // A missing row or any read failure returns false and leaves *person untouched, because it
        // is assigned only after every field has been read.
        query.setSql(QStringLiteral("select * from PERSON where PERSON_ID = ") + SqlKey(personId));
        query.open();
        if (!query.next())
            return false;
        StoredPerson loaded;
        loaded.form.name = text(query, "NAME");
        loaded.form.birthYear = text(query, "BIRTHYEAR");
        loaded.form.bio = text(query, "BIO");
        loaded.form.trivia = text(query, "TRIVIA");
        loaded.imdbId = query.value(QStringLiteral("IMDBID")).toInt();
        DecodeJpegField(query.value(QStringLiteral("PICTURE")), &loaded.picture);
        *person = loaded;
        return true;
    } catch (const FbError &) {
        return false;
    }
}

QList<PersonAwardRow> PersonAwards(FbConnection &db, double personId)
{
    FbQuery query(db);
    // This is an inner join over three tables, so an award whose MOVIE or MOVIEAWARDS row is
    // missing is not listed. Sorting by MOVIE_ID after TITLE keeps apart the awards of two
    // contents that share a title.
    query.setSql(QStringLiteral(
        "select MOVIE.MOVIE_ID as MOVIE_ID, MOVIE.TITLE as TITLE, MOVIE.PRODUCTIONYEAR as PRODUCTIONYEAR, "
        "MOVIEAWARDS.ORGANIZATION as ORGANIZATION, MOVIEAWARDS.AWARDYEAR as AWARDYEAR, MOVIEAWARDS.NAME as NAME, "
        "MOVIEAWARDS.CATEGORY as CATEGORY, MOVIEAWARDS.RESULT as RESULT, MOVIEAWARDS.NOTE as NOTE, "
        "MOVIEAWARDS_PERSON.PERSON_ID, MOVIEAWARDS_PERSON.NOTE as PERSONNOTE from MOVIEAWARDS_PERSON, MOVIEAWARDS, "
        "MOVIE where MOVIEAWARDS_PERSON.PERSON_ID = :PERSON_ID and MOVIEAWARDS.MOVIE_ID = MOVIEAWARDS_PERSON.MOVIE_ID "
        "and MOVIEAWARDS.AUTOINDEX = MOVIEAWARDS_PERSON.AUTOINDEX and MOVIE.MOVIE_ID = MOVIEAWARDS_PERSON.MOVIE_ID "
        "order by MOVIE.TITLE, MOVIE.MOVIE_ID, MOVIEAWARDS.AWARDYEAR"));
    query.setParam(QStringLiteral("PERSON_ID"), personId);
    query.open();
    QList<PersonAwardRow> rows;
    while (query.next()) {
        PersonAwardRow row;
        row.movieId = query.value(QStringLiteral("MOVIE_ID")).toDouble();
        row.title = text(query, "TITLE");
        row.productionYear = text(query, "PRODUCTIONYEAR");
        row.organization = text(query, "ORGANIZATION");
        row.name = text(query, "NAME");
        row.category = text(query, "CATEGORY");
        row.yearText = AwardYearText(query.value(QStringLiteral("AWARDYEAR")).toInt());
        row.resultText = AwardResultText(query.value(QStringLiteral("RESULT")).toInt());
        row.note = text(query, "NOTE");
        row.personNote = text(query, "PERSONNOTE");
        rows << row;
    }
    return rows;
}

bool IsBirthYear(const QString &text)
{
    // The text is checked after trimming: blank passes, and so do exactly four ASCII digits. "
    // 1956 " passes; "956" and "1956a" do not.
    static const QRegularExpression year(QStringLiteral("^[0-9]{4}$"));
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || year.match(trimmed).hasMatch();
}

PersonSaveResult SavePerson(FbConnection &db, double personId, const PersonForm &form, PictureChange pictureChange,
                            const QImage &picture, bool commitAtOnce, const RowVersion *seen)
{
    const QString name = CutRecordText(form.name, PersonNameLength);
    if (name.isEmpty())
        return refused(PersonSaveResult::Field::Name, GetText(Txt::PersonNameMissing));
    if (!IsBirthYear(form.birthYear))
        return refused(PersonSaveResult::Field::BirthYear, GetText(Txt::BirthYearNotAYear));

    PersonSaveResult result;
    // The row check, the update and the picture all run in one savepoint. A throw anywhere undoes
    // the update, leaves saved false and puts the message in result.error.
    result.saved = RunInSavepoint(
        db,
        [&] {
            // With seen, a row changed or deleted by another client throws an empty FbError only
            // to unwind the savepoint; the conflict and the found version stay in result.
            if (seen) {
                result.conflict = CheckRowVersion(db, *seen, &result.found);
                if (result.conflict != RowState::Unchanged)
                    throw FbError(QString());
            }
            // UpdatePerson returning false is treated as a missing person. Blank birth year, bio
            // and trivia are stored as NULL; only the birth year is trimmed first.
            if (!UpdatePerson(db, personId,
                              {.name = name,
                               .birthYear = orNull(form.birthYear.trimmed()),
                               .bio = orNull(form.bio),
                               .trivia = orNull(form.trivia)}))
                throw FbError(QStringLiteral("Person %1 does not exist.").arg(SqlKey(personId)));
            if (pictureChange != PictureChange::Kept)
                writePicture(db, personId, pictureChange, picture);
        },
        &result.error);
    // A conflict's error text is cleared so callers can tell a conflict from an engine failure;
    // personId is set only on a real save.
    if (result.conflict != RowState::Unchanged)
        result.error.clear();
    else if (result.saved)
        result.personId = personId;
    // Saved on its own (the person view's window): the save ends the window's change, kept or undone.
    if (commitAtOnce) {
        QString error;
        // EndDialogChange is told whether the save succeeded, so it keeps or undoes the dialog's
        // change. If ending the change fails, the save is reported as failed with that error.
        if (!EndDialogChange(db, result.saved, &error)) {
            result.saved = false;
            result.error = error;
        }
    }
    return result;
}

PersonSaveResult SavePersonAsNew(FbConnection &db, const PersonForm &form, PictureChange pictureChange,
                                 const QImage &picture, bool commitAtOnce)
{
    PersonSaveResult result;
    double key = -1;
    // If adding fails, its error is returned and no dialog change is ended.
    if (!RunInSavepoint(
            db, [&] { key = AddPerson(db, form.name); }, &result.error))
        return result;
    // A blank name added nothing: the save refuses it.
    return SavePerson(db, key, form, pictureChange, picture, commitAtOnce && key >= 0);
}

#pragma once

#include "database/records/EntryRecords.h"
#include "database/records/RecordColumns.h"

#include <QStringList>
#include <QVariantMap>

#include <utility>

class FbConnection;

// The one writer of MEDIA rows. Every statement is built from the column list of a MediaRecord and
// binds every value by name. The store commits nothing: the caller owns the unit of work. A failed
// write throws FbError with the engine's message; every row written is announced (ChangeNotices.h).
class MediaStore
{
public:
    explicit MediaStore(FbConnection &db);

    // A new medium, not lent, added and modified today, with its empty MEDIA_GFX row; then the
    // covers that are not kept (see storeCovers).
    void insert(const MediaRecord &record);
    // Every column of the record into the medium with its key, modified today. The loan columns
    // and the dates added stay as they are; then the covers that are not kept.
    void update(const MediaRecord &record);

    // A new medium with only the named columns of the record (MEDIA_ID always; the others stay
    // NULL), added and modified today, with its empty MEDIA_GFX row. No cover is written.
    void insertColumns(const MediaRecord &record, const QStringList &columns);
    // Whether a narrower update stamps the modified date.
    enum class Stamp { Keep, Today };
    // Only the named columns of the medium with the record's key.
    void updateColumns(const MediaRecord &record, const QStringList &columns, Stamp stamp);
    // The modified date of the medium with key mediaId becomes today; nothing else changes.
    void touch(double mediaId);

    // Lending's columns: the medium lent to borrower lendId from lendDate on, due on dueDate (an
    // invalid date: the zero date, no due date). Nothing else changes, not even the modified date.
    // A loan to another borrower that this ends goes into the loan history, ended on lendDate.
    void lend(double mediaId, int lendId, const QDate &lendDate, const QDate &dueDate);
    // The medium is back: not lent, both loan dates the zero date; the loan goes into the history.
    void returnLoan(double mediaId);
    // Every medium lent to borrower lendId is no longer lent (the borrower goes), its loan kept in the
    // history; announces -1, any.
    void releaseBorrower(int lendId);

    // The reduced covers of a medium as made from its full-size ones (JPEG bytes; a null value
    // clears one): the thumbnail rebuild.
    void storeThumbnails(double mediaId, const QVariant &front, const QVariant &back);

    // Batch edit's range statements, as text for the batch to run group by group: one column set to
    // a value (an SQL literal) on the media the key condition names, and their modified date.
    static QString rangeUpdateStatement(const QString &column, const QString &valueLiteral,
                                        const QString &keyCondition);
    static QString rangeTouchStatement(const QString &keyCondition);

    // A stored medium carried over as it is (a copy between collections, where the record's cut
    // rules would alter what was stored): the values by column name, NULL included, as a new row
    // that is not lent and is added and modified today; covers holds the MEDIA_GFX row's values.
    void insertStoredRow(const QVariantMap &values, const QVariantMap &covers);

    // The covers of the record that are not kept: in full size into MEDIA_GFX and reduced into
    // MEDIA; a null cover clears both. A picture that could not be stored throws FbError.
    void storeCovers(const MediaRecord &record);

    // Every column of the complete writes, in the order of the row.
    static const QStringList &columns();

private:
    // A new row of the named columns, added and modified today, with its empty MEDIA_GFX row;
    // extra pairs more columns with their SQL values.
    void insertRow(const MediaRecord &record, const QStringList &names, QList<std::pair<QString, QString>> extra);

    FbConnection &m_db;
    RecordStatements m_statements; // prepared once each
};

// The complete write by the name the callers know: insert with append, else update.
void AlterMediaTable(FbConnection &db, const MediaRecord &record, bool append);

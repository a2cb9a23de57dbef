#include "database/records/MediaStore.h"

#include "database/ChangeNotices.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/records/LoanHistory.h"
#include "database/records/RecordColumns.h"
#include "database/records/RecordSql.h"

namespace {

using Column = RecordColumn<MediaRecord>;

const QList<Column> &table()
{
    static const QList<Column> columns = {
        {"MEDIA_ID", [](const MediaRecord &r) -> QVariant { return r.FMedia_ID; }},
        {"TITLE", [](const MediaRecord &r) -> QVariant { return r.FTitle.value(); }},
        {"TITLESORT", [](const MediaRecord &r) -> QVariant { return r.FTitleSort.value(); }},
        {"MEDIATIME", [](const MediaRecord &r) -> QVariant { return r.FMediaTime; }},
        {"EDITION", [](const MediaRecord &r) -> QVariant { return r.FEdition.value(); }},
        {"SEQNUMBER", [](const MediaRecord &r) -> QVariant { return r.FSeqNumber; }},
        {"MEDIATYPE_ID", [](const MediaRecord &r) -> QVariant { return r.FMediaType_ID; }},
        {"REGIONCODE", [](const MediaRecord &r) -> QVariant { return r.FRegionCode; }},
        {"UPC", [](const MediaRecord &r) -> QVariant { return r.FUPC.value(); }},
        {"LOCATION", [](const MediaRecord &r) -> QVariant { return r.FLocation.value(); }},
        {"STATUS", [](const MediaRecord &r) -> QVariant { return r.FStatus.value(); }},
        {"BUYPRICE", [](const MediaRecord &r) -> QVariant { return r.FBuyPrice; }},
        {"BUYDATE", [](const MediaRecord &r) { return StoredDate(r.FBuyDate); }},
        {"NOOFDISCS", [](const MediaRecord &r) -> QVariant { return r.FNoOfDiscs; }},
        {"DECK", [](const MediaRecord &r) -> QVariant { return r.FDeck; }},
        {"SLOT", [](const MediaRecord &r) -> QVariant { return r.FSlot; }},
        {"MEDIAOWNER", [](const MediaRecord &r) -> QVariant { return r.FMediaOwner; }},
        {"LEND_ID", [](const MediaRecord &r) -> QVariant { return r.FLend_ID; }},
        {"LENDDATE", [](const MediaRecord &r) { return StoredDate(r.FLendDate); }},
        {"LEND_RETURNDATE", [](const MediaRecord &r) { return StoredDate(r.FLendReturnDate); }},
    };
    return columns;
}

const QString tableName = QStringLiteral("MEDIA");
const QString key = QStringLiteral("MEDIA_ID");

QStringList withKey(const QStringList &columns)
{
    return columns.contains(key, Qt::CaseInsensitive) ? columns : QStringList{key} + columns;
}

void storeCover(FbConnection &db, const RecordCover &cover, const QString &blobColumn, double mediaId)
{
    if (cover.isKept())
        return;
    // A cover that silently went nowhere would be lost with the next close of the editor.
    if (!StoreCoverImage(db, cover.image(), blobColumn, mediaId))
        throw FbError(QStringLiteral("%1 of medium %2 could not be stored.").arg(blobColumn, SqlKey(mediaId)));
}

const QString &modifiedToday()
{
    static const QString assignment = QStringLiteral("DATE_MODIFIED = CURRENT_DATE");
    return assignment;
}

} // namespace

MediaStore::MediaStore(FbConnection &db)
    : m_db(db)
    , m_statements(db)
{}

const QStringList &MediaStore::columns()
{
    static const QStringList names = RecordColumnNames(table(), "MEDIAOWNER");
    return names;
}

void MediaStore::lend(double mediaId, int lendId, const QDate &lendDate, const QDate &dueDate)
{
    // The loan it ends is kept before its columns are overwritten.
    RecordEndedLoan(m_db, mediaId, lendId, lendId < 0 ? QDate::currentDate() : lendDate);
    MediaRecord record;
    record.FMedia_ID = mediaId;
    record.FLend_ID = lendId;
    record.FLendDate = lendDate;
    record.FLendReturnDate = dueDate;
    updateColumns(record, {QStringLiteral("LEND_ID"), QStringLiteral("LENDDATE"), QStringLiteral("LEND_RETURNDATE")},
                  Stamp::Keep);
    // The loan lists read loans by their medium.
    AnnounceChange(m_db, ChangeKind::Loan, mediaId);
}

void MediaStore::returnLoan(double mediaId)
{
    lend(mediaId, -1, ZeroDate(), ZeroDate());
}

void MediaStore::releaseBorrower(int lendId)
{
    RecordEndedLoansOfBorrower(m_db, lendId, QDate::currentDate());
    FbQuery query(m_db);
    query.setSql(QStringLiteral("update MEDIA set LEND_ID = -1 where LEND_ID = :LEND_ID"));
    query.setParam(QStringLiteral("LEND_ID"), lendId);
    query.exec();
    AnnounceChange(m_db, ChangeKind::Media, -1);
}

void MediaStore::insert(const MediaRecord &record)
{
    // A new medium is not lent.
    insertRow(record, columns(), {{QStringLiteral("LEND_ID"), QStringLiteral("-1")}});
    storeCovers(record);
}

void MediaStore::update(const MediaRecord &record)
{
    updateColumns(record, columns(), Stamp::Today);
    storeCovers(record);
}

void MediaStore::insertColumns(const MediaRecord &record, const QStringList &columns)
{
    insertRow(record, withKey(columns), {});
}

void MediaStore::insertRow(const MediaRecord &record, const QStringList &names,
                           QList<std::pair<QString, QString>> extra)
{
    // A new medium is added and modified today.
    extra << std::pair(QStringLiteral("DATE_ADDED"), QStringLiteral("CURRENT_DATE"))
          << std::pair(QStringLiteral("DATE_MODIFIED"), QStringLiteral("CURRENT_DATE"));
    FbQuery &query = m_statements(InsertStatement(tableName, names, extra));
    BindRecordColumns(query, table(), record, names);
    query.exec();
    FbQuery::execute(m_db, QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (:MEDIA_ID)"),
                     {{QStringLiteral("MEDIA_ID"), record.FMedia_ID}});
    AnnounceChange(m_db, ChangeKind::Media, record.FMedia_ID);
}

void MediaStore::updateColumns(const MediaRecord &record, const QStringList &columns, Stamp stamp)
{
    FbQuery &query =
        m_statements(UpdateStatement(tableName, columns, stamp == Stamp::Today ? modifiedToday() : QString(), key));
    BindRecordColumns(query, table(), record, withKey(columns));
    query.exec();
    AnnounceChange(m_db, ChangeKind::Media, record.FMedia_ID);
}

void MediaStore::touch(double mediaId)
{
    MediaRecord record;
    record.FMedia_ID = mediaId;
    updateColumns(record, {}, Stamp::Today);
}

void MediaStore::storeThumbnails(double mediaId, const QVariant &front, const QVariant &back)
{
    FbQuery &query = m_statements(UpdateStatement(
        tableName, {QStringLiteral("FRONTCOVER_BLOB"), QStringLiteral("BACKCOVER_BLOB")}, QString(), key));
    query.setParam(QStringLiteral("FRONTCOVER_BLOB"), front);
    query.setParam(QStringLiteral("BACKCOVER_BLOB"), back);
    query.setParam(key, mediaId);
    query.exec();
    AnnounceChange(m_db, ChangeKind::Media, mediaId);
}

QString MediaStore::rangeUpdateStatement(const QString &column, const QString &valueLiteral,
                                         const QString &keyCondition)
{
    return QStringLiteral("update MEDIA set %1 = %2 where %3").arg(column, valueLiteral, keyCondition);
}

QString MediaStore::rangeTouchStatement(const QString &keyCondition)
{
    return QStringLiteral("update MEDIA set ") + modifiedToday() + QStringLiteral(" where ") + keyCondition;
}

void MediaStore::insertStoredRow(const QVariantMap &values, const QVariantMap &covers)
{
    static const QStringList storedOnly = {QStringLiteral("FRONTCOVER_BLOB"), QStringLiteral("BACKCOVER_BLOB")};
    const QStringList names = values.keys();
    for (const QString &name : names)
        if (!columns().contains(name, Qt::CaseInsensitive) && !storedOnly.contains(name, Qt::CaseInsensitive))
            throw FbError(QStringLiteral("MEDIA has no column %1 to copy.").arg(name));
    FbQuery &query = m_statements(InsertStatement(tableName, names,
                                                  {{QStringLiteral("LEND_ID"), QStringLiteral("-1")},
                                                   {QStringLiteral("DATE_ADDED"), QStringLiteral("CURRENT_DATE")},
                                                   {QStringLiteral("DATE_MODIFIED"), QStringLiteral("CURRENT_DATE")}}));
    query.setParams(values);
    query.exec();
    const double mediaId = values.value(key).toDouble();
    FbQuery graphics(m_db);
    graphics.setSql(InsertStatement(QStringLiteral("MEDIA_GFX"), QStringList{key} + storedOnly));
    graphics.setParam(key, mediaId);
    for (const QString &cover : storedOnly)
        graphics.setParam(cover, covers.value(cover));
    graphics.exec();
    AnnounceChange(m_db, ChangeKind::Media, mediaId);
}

void MediaStore::storeCovers(const MediaRecord &record)
{
    storeCover(m_db, record.FFrontCover, QStringLiteral("FRONTCOVER_BLOB"), record.FMedia_ID);
    storeCover(m_db, record.FBackCover, QStringLiteral("BACKCOVER_BLOB"), record.FMedia_ID);
}

void AlterMediaTable(FbConnection &db, const MediaRecord &record, bool append)
{
    MediaStore store(db);
    if (append)
        store.insert(record);
    else
        store.update(record);
}

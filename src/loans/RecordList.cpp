/*
 * Holds the rows of one query as a table model, each row a map from column name to value, with the
 * columns set by the field list it is built with. open runs the query into a local list first and
 * then swaps it in under a model reset. An optional calculate hook can change each record as it is
 * read, and an optional format hook renders display text. Fields registered through setImageField
 * are shown as scaled JPEG images instead of text. These images are cached under row and field,
 * and the cache is cleared whenever the rows or the image sizes change.
 */
#include "loans/RecordList.h"

#include "database/FbQuery.h"
#include "views/CalculatedFields.h"

RecordListModel::RecordListModel(const QStringList &fields, QObject *parent)
    : QAbstractTableModel(parent)
    , m_fields(fields)
    , m_images(400)
{}

void RecordListModel::setImageField(const QString &field, const QSize &size)
{
    m_imageSizes.insert(field, size);
    // Cached images were scaled to the old size, so all of them are dropped and every cell is told
    // its image changed.
    m_images.clear();
    if (!m_records.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {ImageRole});
}

void RecordListModel::open(FbConnection &db, const QString &sql, const QVariantMap &params)
{
    QVector<QVariantMap> records;
    try {
        FbQuery q(db);
        q.setSql(sql);
        const QStringList names = q.paramNames();
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            // Only parameters the SQL names are set; extra entries in params are ignored. The key
            // is upper-cased to match the query's parameter names.
            if (names.contains(it.key().toUpper()))
                q.setParam(it.key(), it.value());
        }
        q.open();
        const QStringList columns = q.columnNames();
        while (q.next()) {
            QVariantMap record;
            for (int i = 0; i < columns.size(); ++i)
                record.insert(columns.at(i), q.value(i));
            if (m_calculate)
                m_calculate(record);
            records << record;
        }
    } catch (const FbError &) {
        // On a read error the view is emptied, not left with the old rows, and the error still
        // reaches the caller.
        clear();
        throw;
    }
    // The reset happens only after every row is read, so views never see a half-filled list.
    beginResetModel();
    m_records = std::move(records);
    m_images.clear();
    endResetModel();
}

void RecordListModel::clear()
{
    beginResetModel();
    m_records.clear();
    m_images.clear();
    endResetModel();
}

QVariant RecordListModel::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_records.size())
        return QVariant();
    return m_records.at(row).value(field);
}

QString RecordListModel::text(int row, const QString &field) const
{
    if (row < 0 || row >= m_records.size())
        return QString();
    // Image fields have no text; they are shown only through ImageRole.
    if (m_imageSizes.contains(field))
        return QString();
    if (m_format)
        return m_format(field, m_records.at(row));
    return FormatFieldValue(field, m_records.at(row).value(field));
}

QImage RecordListModel::image(int row, const QString &field) const
{
    if (row < 0 || row >= m_records.size() || !m_imageSizes.contains(field))
        return QImage();
    // The cache key is row and field, for example "3/FRONTCOVER_BLOB". It only stays correct
    // because every change of rows clears the cache.
    const QString key = QString::number(row) + QLatin1Char('/') + field;
    if (const QImage *cached = m_images.object(key))
        return *cached;
    const QImage decoded = DecodeJpegScaled(m_records.at(row).value(field).toByteArray(), m_imageSizes.value(field));
    // The cache takes ownership of the heap copy, and the caller receives its own copy.
    m_images.insert(key, new QImage(decoded));
    return decoded;
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int RecordListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || index.column() >= m_fields.size())
        return QVariant();
    const QString &field = m_fields.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), field);
    case Qt::ToolTipRole:
        // Only the TITLE column gets a tooltip, with the same text as its cell.
        return field == QLatin1String("TITLE") ? text(index.row(), field) : QVariant();
    case FieldNameRole:
        return field;
    case RawValueRole:
        return value(index.row(), field);
    case ImageRole:
        return image(index.row(), field);
    default:
        return QVariant();
    }
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QVariant();
    // The tooltip names a column too narrow for its caption or showing a mark.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return caption(m_fields.at(section));
    if (role == FieldNameRole)
        return m_fields.at(section);
    return QVariant();
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex &index) const
{
    // Cells can be selected but not edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

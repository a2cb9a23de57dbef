#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>

class FbConnection;

// The records of the loan list or the wish list as the grids show them: every row of a statement,
// read when it opens, with the fields the list adds to each record. The lists are small (what is
// lent, what is wanted), so all rows are kept; pictures are decoded when a grid asks for them.
class RecordListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        FieldNameRole = Qt::UserRole + 1, // the field of a column (data and header)
        RawValueRole,                     // the value as stored (or calculated), for sorting
        ImageRole,                        // the picture of an image field, fitted to its size
    };

    // Adds the calculated fields to a record as it is read.
    using Calculate = std::function<void(QVariantMap &record)>;
    // The text a cell shows; empty for a field shown as a picture or a mark.
    using Format = std::function<QString(const QString &field, const QVariantMap &record)>;

    RecordListModel(const QStringList &fields, QObject *parent = nullptr);

    void setCalculate(Calculate calculate) { m_calculate = std::move(calculate); }
    void setFormat(Format format) { m_format = std::move(format); }
    void setCaption(const QString &field, const QString &caption) { m_captions.insert(field, caption); }
    // Fields that hold JPEG pictures, and the size they are decoded for.
    void setImageField(const QString &field, const QSize &size);

    // Runs the statement with its named parameters and keeps every row. Throws FbError; the list is
    // empty then.
    void open(FbConnection &db, const QString &sql, const QVariantMap &params = {});
    void clear();

    QStringList fields() const { return m_fields; }
    int fieldColumn(const QString &field) const { return int(m_fields.indexOf(field)); }
    QString caption(const QString &field) const { return m_captions.value(field, field); }
    // A field of a record: a column of the statement or a calculated field.
    QVariant value(int row, const QString &field) const;
    QString text(int row, const QString &field) const;
    QImage image(int row, const QString &field) const;
    int recordCount() const { return int(m_records.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_fields;
    QHash<QString, QString> m_captions;
    QHash<QString, QSize> m_imageSizes;
    Calculate m_calculate;
    Format m_format;
    QVector<QVariantMap> m_records;
    mutable QCache<QString, QImage> m_images;
};

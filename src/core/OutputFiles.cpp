#include "core/OutputFiles.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace {

// The start of a Firebird database: the header page. Its page header (type, flags, checksum or
// reserved word, generation, and two more words) is 16 bytes on every on-disk structure since
// InterBase 6; the header proper begins with the page size and the structure's version. The file
// is written in the byte order of the machine that made it.
constexpr int kHeaderPageType = 1;
constexpr qsizetype kPageSizeOffset = 16;
constexpr qsizetype kOdsVersionOffset = 18;

bool plausibleHeader(const QByteArray &start, bool littleEndian)
{
    const auto word = [&](qsizetype offset) {
        const auto *bytes = reinterpret_cast<const uchar *>(start.constData() + offset);
        return littleEndian ? qFromLittleEndian<quint16>(bytes) : qFromBigEndian<quint16>(bytes);
    };
    const quint16 pageSize = word(kPageSizeOffset);
    // Firebird sets the top bit of the version; older engines wrote 8 to 10 without it.
    const quint16 ods = word(kOdsVersionOffset) & 0x7fff;
    const bool pageSizeValid = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    return pageSizeValid && ods >= 8 && ods <= 20;
}

} // namespace

bool IsFirebirdDatabaseFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(kOdsVersionOffset + 2);
    if (start.size() < kOdsVersionOffset + 2 || uchar(start.at(0)) != kHeaderPageType)
        return false;
    return plausibleHeader(start, true) || plausibleHeader(start, false);
}

QString OutputFileRefusal(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!path.isEmpty() && IsFirebirdDatabaseFile(path))
            return GetTextWithArg(Txt::OutputIsDatabase, QDir::toNativeSeparators(path));
    }
    return QString();
}

QString OutputFileRefusal(const QString &path)
{
    return OutputFileRefusal(QStringList{path});
}

bool CommitWholeFile(QSaveFile &file, QString *error)
{
    const bool flushed = file.flush() && file.error() == QFileDevice::NoError;
    const QString reason = file.errorString();
    if (!flushed)
        file.cancelWriting();
    if (file.commit() && flushed)
        return true;
    if (error)
        *error = QStringLiteral("The file \"%1\" cannot be written: %2")
                     .arg(QDir::toNativeSeparators(file.fileName()), flushed ? file.errorString() : reason);
    return false;
}

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    if (const QString refusal = OutputFileRefusal(path); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("The file \"%1\" cannot be written: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        file.cancelWriting();
        return false;
    }
    return CommitWholeFile(file, error);
}

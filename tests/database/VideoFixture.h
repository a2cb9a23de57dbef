/*
 * Builds a minimal AVI file in memory out of nested RIFF chunks and writes it to disk, for tests
 * that need a video file a media library can parse. le32 and le16 give the little-endian bytes of
 * each header field. chunk wraps data with a four-character id and a size, and list wraps data in
 * a LIST chunk. WriteAvi assembles a header list and a one-frame movi list inside the outer RIFF
 * container.
 */
#pragma once

// A tiny AVI file whose header names a Motion-JPEG video stream of a given size at 25 frames a
// second: enough for the MediaInfo library to read its video parameters.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace VideoFixture {

inline QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The size field holds the unpadded length. An odd payload then gets one zero byte so the next
// chunk starts at an even offset. For example, 3 bytes of data give a size of 3 and 4 data bytes,
// 12 bytes in all.
inline QByteArray chunk(const char *id, QByteArray data)
{
    const quint32 size = quint32(data.size());
    if (data.size() % 2)
        data.append('\0');
    return QByteArray(id, 4) + le32(size) + data;
}

// The list's kind is the first four bytes of the LIST chunk's data, so the size written by chunk
// counts it too.
inline QByteArray list(const char *kind, const QByteArray &data)
{
    return chunk("LIST", QByteArray(kind, 4) + data);
}

inline bool WriteAvi(const QString &fileName, int width, int height)
{
    QByteArray avih = le32(40000) + le32(0) + le32(0) + le32(0x10) + le32(1) + le32(0) + le32(1) + le32(0) +
                      le32(width) + le32(height) + QByteArray(16, '\0');
    QByteArray strh = QByteArray("vidsMJPG") + le32(0) + le16(0) + le16(0) + le32(0) + le32(1) + le32(25) + le32(0) +
                      le32(1) + le32(0) + le32(0xffffffff) + le32(0) + le16(0) + le16(0) + le16(width) + le16(height);
    QByteArray strf = le32(40) + le32(width) + le32(height) + le16(1) + le16(24) + QByteArray("MJPG") +
                      le32(width * height * 3) + QByteArray(16, '\0');
    const QByteArray header =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray movi = list("movi", chunk("00dc", QByteArray::fromHex("ffd8ffd9")));
    const QByteArray body = QByteArray("AVI ") + header + movi;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The RIFF size covers everything after the size field ("AVI " and both lists), not the eight
    // bytes of "RIFF" and the size itself. Success only means that some bytes were written.
    return file.write(QByteArray("RIFF") + le32(body.size()) + body) > 0;
}

} // namespace VideoFixture

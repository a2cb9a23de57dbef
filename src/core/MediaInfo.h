#pragma once

#include <QString>

#include <memory>

// Reads the technical data of video files with the MediaInfo library, which is loaded when the
// first reader is made: a machine without the library still runs everything else, and only what
// needs the data says so. One reader serves one run over many files.
class MediaInfoReader
{
public:
    MediaInfoReader();
    ~MediaInfoReader();
    MediaInfoReader(const MediaInfoReader &) = delete;
    MediaInfoReader &operator=(const MediaInfoReader &) = delete;

    // False when the library could not be loaded; every read then gives empty values.
    bool isAvailable() const;
    // Why the library is not available, for the user; empty when it is.
    QString loadError() const;

    // Opens a file for reading its parameters; false when the library cannot read it (missing,
    // not a media file). The previous file is closed first.
    bool open(const QString &fileName);
    void close();
    // A parameter of a video stream of the open file ("Width", "CodecID/Hint"...), trimmed; empty
    // when the stream or the parameter is missing.
    QString videoParameter(const QString &name, int streamNumber = 0) const;
    // A parameter of the file as a whole ("Movie", "Title"), trimmed; empty when missing.
    QString generalParameter(const QString &name) const;

    // Where the library is searched; a test points it at a file that is no library.
    static void setLibraryFileName(const QString &fileName);
    static QString libraryFileName();

private:
    struct Api;
    QString parameter(int streamKind, int streamNumber, const QString &name) const;

    std::unique_ptr<Api> m_api;
    void *m_handle = nullptr;
    bool m_fileOpen = false;
    QString m_error;
};

// The technical data of the first video stream, as the movie's FILE_ columns keep them.
struct VideoFileData
{
    QString codecName;  // CodecID/Hint
    QString format;     // Format
    QString width;      // Width
    QString height;     // Height
    QString bitRate;    // BitRate
    QString maxBitRate; // BitRate_Maximum
    QString frameRate;  // FrameRate
    QString standard;   // Standard
    QString resolution; // Resolution

    bool isEmpty() const;
};

// The data of a file; false (and empty data) when the file cannot be read.
bool ReadVideoFileData(MediaInfoReader &reader, const QString &fileName, VideoFileData *data);

/*
 * Loads the MediaInfo library at run time and calls its C entry points through a table of resolved
 * function pointers. The constructor loads the library, sets its global options and makes one
 * handle. On any failure it drops the table, and every other method then answers false or empty. A
 * caller opens a file, reads parameters by stream kind and number, and closes it.
 * ReadVideoFileData runs that sequence once for the first video stream.
 */
#include "core/MediaInfo.h"

#include <QLibrary>

#include <string>

namespace {

// The library's C interface in its wide-character form, as its header declares it.
enum { StreamGeneral = 0, StreamVideo = 1 };
enum { InfoName = 0, InfoText = 1 };
using NewFunction = void *(*)();
using DeleteFunction = void (*)(void *);
using OpenFunction = size_t (*)(void *, const wchar_t *);
using CloseFunction = void (*)(void *);
using GetFunction = const wchar_t *(*)(void *, int, size_t, const wchar_t *, int, int);
using OptionFunction = const wchar_t *(*)(void *, const wchar_t *, const wchar_t *);

// A function-local static shared by every reader. It is read only when a reader is constructed, so
// setLibraryFileName affects only readers made afterwards.
QString &libraryName()
{
    static QString name = QStringLiteral("mediainfo");
    return name;
}

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

} // namespace

struct MediaInfoReader::Api
{
    QLibrary library;
    NewFunction create = nullptr;
    DeleteFunction destroy = nullptr;
    OpenFunction open = nullptr;
    CloseFunction close = nullptr;
    GetFunction get = nullptr;
    OptionFunction option = nullptr;

    bool load(QString *error)
    {
        // QLibrary ignores the version number on Windows, so there this first attempt already uses
        // the plain name.
        library.setFileNameAndVersion(libraryName(), 0);
        if (!library.load()) {
            // A versionless name (a development link or a path given by a test).
            library.setFileName(libraryName());
            if (!library.load()) {
                *error = library.errorString();
                return false;
            }
        }
        create = reinterpret_cast<NewFunction>(library.resolve("MediaInfo_New"));
        destroy = reinterpret_cast<DeleteFunction>(library.resolve("MediaInfo_Delete"));
        open = reinterpret_cast<OpenFunction>(library.resolve("MediaInfo_Open"));
        close = reinterpret_cast<CloseFunction>(library.resolve("MediaInfo_Close"));
        get = reinterpret_cast<GetFunction>(library.resolve("MediaInfo_Get"));
        option = reinterpret_cast<OptionFunction>(library.resolve("MediaInfo_Option"));
        // All six entry points are needed; when one is missing the library is unloaded again, so
        // no reader is left half usable.
        if (!create || !destroy || !open || !close || !get || !option) {
            *error = QStringLiteral("%1 is not the MediaInfo library").arg(library.fileName());
            library.unload();
            return false;
        }
        return true;
    }
};

MediaInfoReader::MediaInfoReader()
    : m_api(std::make_unique<Api>())
{
    if (!m_api->load(&m_error)) {
        m_api.reset();
        return;
    }
    // Only the parameters asked for, and nothing from the internet.
    m_api->option(nullptr, L"Info_Version", L"");
    m_api->option(nullptr, L"Info_Parameters", L"");
    m_api->option(nullptr, L"Internet", L"No");
    // The handle is made only after the global options, which are set through a null handle.
    m_handle = m_api->create();
    if (!m_handle) {
        m_error = QStringLiteral("The MediaInfo library made no reader");
        m_api.reset();
    }
}

MediaInfoReader::~MediaInfoReader()
{
    // Without the table no handle was made, so there is nothing to close or destroy.
    if (!m_api)
        return;
    close();
    m_api->destroy(m_handle);
}

bool MediaInfoReader::isAvailable() const
{
    return m_api != nullptr;
}

QString MediaInfoReader::loadError() const
{
    return m_error;
}

bool MediaInfoReader::open(const QString &fileName)
{
    close();
    // Blank or whitespace-only names are refused before the library sees them. The previous file
    // is already closed in either case.
    if (!m_api || fileName.trimmed().isEmpty())
        return false;
    // The wide string is a temporary that lives until the end of this statement, which is long
    // enough for the call.
    m_fileOpen = m_api->open(m_handle, wide(fileName).c_str()) != 0;
    return m_fileOpen;
}

void MediaInfoReader::close()
{
    if (m_api && m_fileOpen)
        m_api->close(m_handle);
    m_fileOpen = false;
}

QString MediaInfoReader::videoParameter(const QString &name, int streamNumber) const
{
    return parameter(StreamVideo, streamNumber, name);
}

QString MediaInfoReader::generalParameter(const QString &name) const
{
    return parameter(StreamGeneral, 0, name);
}

QString MediaInfoReader::parameter(int streamKind, int streamNumber, const QString &name) const
{
    if (!m_api || !m_fileOpen)
        return QString();
    const wchar_t *value =
        m_api->get(m_handle, streamKind, size_t(streamNumber), wide(name).c_str(), InfoText, InfoName);
    // A null answer from the library reads as empty, just like a missing parameter.
    return value ? QString::fromWCharArray(value).trimmed() : QString();
}

void MediaInfoReader::setLibraryFileName(const QString &fileName)
{
    libraryName() = fileName;
}

QString MediaInfoReader::libraryFileName()
{
    return libraryName();
}

bool VideoFileData::isEmpty() const
{
    return codecName.isEmpty() && format.isEmpty() && width.isEmpty() && bitRate.isEmpty() && maxBitRate.isEmpty() &&
           frameRate.isEmpty() && standard.isEmpty() && resolution.isEmpty();
}

bool ReadVideoFileData(MediaInfoReader &reader, const QString &fileName, VideoFileData *data)
{
    *data = VideoFileData();
    // The data is reset first, so a file that cannot be opened, or a reader without the library,
    // leaves it empty.
    if (!reader.open(fileName))
        return false;
    data->codecName = reader.videoParameter(QStringLiteral("CodecID/Hint"));
    data->format = reader.videoParameter(QStringLiteral("Format"));
    data->width = reader.videoParameter(QStringLiteral("Width"));
    data->height = reader.videoParameter(QStringLiteral("Height"));
    data->bitRate = reader.videoParameter(QStringLiteral("BitRate"));
    data->maxBitRate = reader.videoParameter(QStringLiteral("BitRate_Maximum"));
    data->frameRate = reader.videoParameter(QStringLiteral("FrameRate"));
    data->standard = reader.videoParameter(QStringLiteral("Standard"));
    data->resolution = reader.videoParameter(QStringLiteral("Resolution"));
    // Closed once the values are copied, so the reader holds no file between calls.
    reader.close();
    return true;
}

#pragma once

// Whether the file system takes "A.avi" and "a.avi" for one file. Where it does, stored paths are
// lower-cased so that one file has one spelling; where it does not, a lower-cased path would name
// another file.
constexpr bool FileSystemIgnoresCase()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

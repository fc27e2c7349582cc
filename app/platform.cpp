#include "app/platform.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace Platform {

bool replaceFile(const QString &from, const QString &target)
{
#ifdef Q_OS_WIN
    // Unlike rename() on Windows, this replaces an existing target; write-through
    // makes the move itself reach the disk before it reports success.
    return MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    // POSIX rename() replaces the target atomically.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(handle))) != 0;
#elif defined(Q_OS_LINUX)
    // Only the data and what is needed to read it back; cheaper than fsync.
    return ::fdatasync(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

void endWithParent(qint64 parentPid)
{
#ifdef Q_OS_LINUX
    // The kernel sends the child SIGTERM when its parent dies.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before the request was in place.
    if (getppid() != pid_t(parentPid))
        _exit(1);
#else
    // Elsewhere the child is expected to end when its standard input, a pipe
    // from the parent, reaches its end.
    Q_UNUSED(parentPid)
#endif
}

QString executableFileName(const QString &name)
{
#ifdef Q_OS_WIN
    return name + QStringLiteral(".exe");
#else
    return name;
#endif
}

} // namespace Platform

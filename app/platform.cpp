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
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef Q_OS_LINUX
#include <csignal>
#include <dirent.h>
#include <sys/prctl.h>
#endif

namespace Platform {

bool replaceFile(const QString &from, const QString &target, QString *reason)
{
#ifdef Q_OS_WIN
    // Unlike rename() on Windows, this replaces an existing target; write-through
    // makes the move itself reach the disk before it reports success.
    const bool moved = MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                                   reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    // POSIX rename() replaces the target atomically.
    const bool moved = std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0;
#endif
    if (!moved && reason)
        *reason = qt_error_string();
    return moved;
}

bool makePrivateFolder(const QString &path, QString *reason)
{
#ifdef Q_OS_WIN
    // A user's application data folder is the user's alone already.
    if (QDir().mkpath(path))
        return true;
    *reason = qt_error_string();
    return false;
#else
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QString folder;
    for (const QString &part : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(folder);
        struct stat status {};
        if (::stat(name.constData(), &status) == 0) {
            if (S_ISDIR(status.st_mode))
                continue;
            *reason = qt_error_string(ENOTDIR); // a file stands where a folder should be
            return false;
        }
        if (::mkdir(name.constData(), 0700) != 0) {
            *reason = qt_error_string(errno);
            return false;
        }
    }
    return true;
#endif
}

bool createPrivateFile(const QString &path, QString *reason)
{
#ifdef Q_OS_WIN
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    *reason = file.errorString();
    return false;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *reason = qt_error_string(errno);
        return false;
    }
    ::close(fd);
    return true;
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

QByteArray serialDeviceListing()
{
#ifdef Q_OS_LINUX
    // One directory read, where enumerating the ports opens and reads several
    // files of every tty the kernel has.
    DIR *dir = ::opendir("/sys/class/tty");
    if (!dir)
        return {};
    QByteArray listing;
    while (const dirent *entry = ::readdir(dir)) {
        listing += entry->d_name;
        listing += ' ';
        listing += QByteArray::number(qulonglong(entry->d_ino));
        listing += '\n';
    }
    ::closedir(dir);
    return listing;
#else
    return {};
#endif
}

void keepLargeBuffersOutOfTheHeap()
{
#ifdef __GLIBC__
    // A fixed threshold also stops glibc from adjusting it.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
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

#pragma once

#include <QByteArray>
#include <QString>

// The one place for code that differs between operating systems, so the rest
// of the program stays the same on Windows, Linux and other Unix systems.
namespace Platform {

// Puts the file at from in place of whatever is at target in one step: a
// reader sees the old file or the new one, never a part of either. False
// with *reason, the system's, when it cannot.
bool replaceFile(const QString &from, const QString &target, QString *reason = nullptr);

// Creates the folder at path and each missing folder above it, open to their
// owner only (0700 where the system has such rights); folders that exist are
// left as they are. False with *reason, the system's, when it cannot.
bool makePrivateFolder(const QString &path, QString *reason);

// Creates an empty file at path that only its owner may read and write
// (0600); false with *reason when it cannot, also when something is there.
bool createPrivateFile(const QString &path, QString *reason);

// Asks the system to put the data written to an open file (a C file handle,
// as QFile::handle() gives) on the disk.
bool syncToDisk(int handle);

// Called in a child process between fork and exec: makes the child end when
// its parent, whose id is parentPid, dies.
void endWithParent(qint64 parentPid);

// A cheap listing of the serial devices the system has now, which changes
// whenever one comes, goes or comes back (on Linux the entries of
// /sys/class/tty, each with its inode, made anew for a device plugged in
// again). Empty where the system has no such listing: the caller then
// enumerates every time.
QByteArray serialDeviceListing();

// Has the memory allocator hand large buffers (256 KiB and more) straight to
// the system and take them back when freed. Without it glibc raises that
// size each time such a buffer is freed, serves the next ones from its heap
// and keeps the heap's top: the chart's drawing, which takes two pictures of
// the chart for each redraw, left steps of hundreds of KiB in the resident
// size. Call before the first thread starts.
void keepLargeBuffersOutOfTheHeap();

// The file name of the program called name.
QString executableFileName(const QString &name);

} // namespace Platform

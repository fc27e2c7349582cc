#pragma once

#include <QString>

// The one place for code that differs between operating systems, so the rest
// of the program stays the same on Windows, Linux and other Unix systems.
namespace Platform {

// Puts the file at from in place of whatever is at target in one step: a
// reader sees the old file or the new one, never a part of either.
bool replaceFile(const QString &from, const QString &target);

// Asks the system to put the data written to an open file (a C file handle,
// as QFile::handle() gives) on the disk.
bool syncToDisk(int handle);

// Called in a child process between fork and exec: makes the child end when
// its parent, whose id is parentPid, dies.
void endWithParent(qint64 parentPid);

// The file name of the program called name.
QString executableFileName(const QString &name);

} // namespace Platform

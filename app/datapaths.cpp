/*
 * Locates the files that ship with the program, and helper programs, relative to the running
 * program's folder, trying a fixed list of candidates in order and taking the first one that
 * exists.
 */
#include "app/datapaths.h"

#include "app/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DataPaths {

QString find(const QString &name, const QString &programDir)
{
    const QDir dir(programDir);
    const QString beside = dir.filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    // cleanPath folds away the "..": from /opt/app/bin, the name icon.png gives
    // /opt/app/share/brixel-sensor/icon.png.
    const QString shared = QDir::cleanPath(dir.filePath(QStringLiteral("../share/brixel-sensor/") + name));
    if (QFileInfo::exists(shared))
        return shared;
    return beside;
}

QString find(const QString &name)
{
    return find(name, QCoreApplication::applicationDirPath());
}

QString findProgram(const QString &name)
{
    const QString file = Platform::executableFileName(name);
    const QDir dir(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {dir.filePath(file), dir.filePath(QStringLiteral("tools/") + file)}) {
        const QFileInfo info(candidate);
        // A folder, or a file without execute rights, that has the name is passed over.
        if (info.isFile() && info.isExecutable())
            return candidate;
    }
    return QString();
}

} // namespace DataPaths

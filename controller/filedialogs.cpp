/*
 * Supplies the native open and save dialogs, or an answerer a test has installed, through one
 * static accessor, and keeps one process-wide directory that every dialog starts in. That
 * directory begins as the home directory and follows each chosen path. Save proposals join it with
 * a name and a time stamp.
 */
#include "controller/filedialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Native dialogs without parent, as the scene has no widget to hang them on.
class NativeFileDialogs final : public FileDialogs
{
public:
    QString saveFileName(const QString &caption, const QString &proposedPath, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(nullptr, caption, proposedPath, filter);
    }

    QString openFileName(const QString &caption, const QString &directory, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(nullptr, caption, directory, filter);
    }
};

FileDialogs *g_testDialogs = nullptr;

QString &rememberedDir()
{
    static QString dir = QDir::homePath();
    return dir;
}

} // namespace

FileDialogs &FileDialogs::current()
{
    static NativeFileDialogs native;
    // A test answerer, once installed, takes precedence. The native one is built on first use and
    // lives until the program exits.
    return g_testDialogs ? *g_testDialogs : native;
}

void FileDialogs::setForTests(FileDialogs *dialogs)
{
    g_testDialogs = dialogs;
}

QString FileDialogs::rememberedDirectory()
{
    return rememberedDir();
}

void FileDialogs::rememberDirectoryOf(const QString &chosenPath)
{
    // Only the file's directory is kept, as an absolute path: choosing "/x/y/a.xlsx" leaves
    // "/x/y".
    rememberedDir() = QFileInfo(chosenPath).absoluteDir().absolutePath();
}

QString FileDialogs::proposal(const QString &name)
{
    // The stamp follows the name directly, so a name ending in "_" is what separates the two.
    return rememberedDirectory() + QLatin1Char('/') + name + timeStamp();
}

QString FileDialogs::timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("hhmmss ddMMyyyy"));
}

#pragma once

#include <QString>

// The native file dialogs of the configuration files and the workbook export,
// behind one seam so that a test can answer them. The program always uses the
// native dialogs; only tests install another answerer.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // Both return the chosen path, or an empty string when the user cancels.
    virtual QString saveFileName(const QString &caption, const QString &proposedPath, const QString &filter) = 0;
    virtual QString openFileName(const QString &caption, const QString &directory, const QString &filter) = 0;

    // The answerer in use: the native one unless a test installed another.
    static FileDialogs &current();
    // For tests: installs an answerer (not owned); nullptr restores the native one.
    static void setForTests(FileDialogs *dialogs);

    // The directory that every dialog starts in: the home directory until the
    // user picks a file, then that file's directory.
    static QString rememberedDirectory();
    static void rememberDirectoryOf(const QString &chosenPath);
    // The remembered directory, "/", the name and the moment of the proposal
    // ("hhmmss ddMMyyyy"): the path a save dialog proposes.
    static QString proposal(const QString &name);
    // The moment of a proposal as proposed file names carry it.
    static QString timeStamp();
};

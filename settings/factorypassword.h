#pragma once

#include <QString>

// The factory password is never compiled in: the settings file beside the
// program holds a salted PBKDF2-SHA256 key of it, and a typed password is
// checked by deriving its key with the same salt and iteration count.
namespace FactoryPassword {

// factory.ini beside the program (or in the installed data folder).
QString settingsPath();

// True when the typed text derives the stored key. A missing, unreadable or
// malformed settings file refuses every password. The typed text is neither
// logged nor kept.
bool matches(const QString &typed, const QString &settingsFile = settingsPath());

// Replaces the stored key by one of password, with a fresh random salt.
bool store(const QString &password, const QString &settingsFile);

// The command-line option of the program that lets an administrator set a new
// password: "--set-factory-password [file]" reads it from standard input.
bool isSetCommand(int argc, char **argv);
int runSetCommand(int argc, char **argv);

} // namespace FactoryPassword

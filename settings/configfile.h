#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A configuration file is the settings store written out as indented JSON.
namespace ConfigFile {

// Writes the object to path through a temporary file that replaces the old
// one only once it is complete: a failed save leaves the old file intact. A
// symbolic link is written through: its target gets the new text. False
// with *reason (the system's, as "Permission denied") when it cannot.
bool save(const QString &path, const QJsonObject &settings, QString *reason = nullptr);

// Reads a configuration. False, with *reason, when the path is not a regular
// file, cannot be opened, is larger than any configuration could be, does not
// parse, or is not a JSON object.
bool load(const QString &path, QJsonObject *settings, QString *reason = nullptr);
// The same checks on a file's bytes.
bool parse(const QByteArray &text, QJsonObject *settings, QString *reason = nullptr);

} // namespace ConfigFile

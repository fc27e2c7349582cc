#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A configuration file is the settings store written out as indented JSON.
namespace ConfigFile {

// Writes the object to path through a temporary file that replaces the old
// one only once it is complete: a failed save leaves the old file intact.
bool save(const QString &path, const QJsonObject &settings);

// Reads a configuration. False when the path is not a regular file, cannot be
// opened, is larger than any configuration could be, does not parse, or is
// not a JSON object.
bool load(const QString &path, QJsonObject *settings);
// The same checks on a file's bytes.
bool parse(const QByteArray &text, QJsonObject *settings);

} // namespace ConfigFile

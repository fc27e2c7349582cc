#include "settings/configfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

namespace ConfigFile {
namespace {

// A configuration holds a dozen settings and a list of device screens; a file
// far larger than that is not one, and is refused before it is parsed.
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

} // namespace

bool save(const QString &path, const QJsonObject &settings)
{
    const QByteArray text = QJsonDocument(settings).toJson(QJsonDocument::Indented);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write (disk full, file size limit) must never reach commit():
    // Qt 5.15's commit() can miss an error of its final flush and would put the
    // truncated file in place of the old one.
    if (file.write(text) != text.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool load(const QString &path, QJsonObject *settings)
{
    // A named pipe or a device typed into the dialog would block the open or
    // the read for good: only a regular file can be a configuration.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(kMaxBytes + 1);
    file.close();
    return parse(text, settings);
}

bool parse(const QByteArray &text, QJsonObject *settings)
{
    if (text.size() > kMaxBytes)
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *settings = document.object();
    return true;
}

} // namespace ConfigFile

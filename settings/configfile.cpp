#include "settings/configfile.h"

#include "app/writeall.h"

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

bool because(const QString &why, QString *reason)
{
    if (reason)
        *reason = why;
    return false;
}

bool failed(const QFileDevice &file, QString *reason)
{
    return because(file.errorString(), reason);
}

} // namespace

bool save(const QString &path, const QJsonObject &settings, QString *reason)
{
    const QByteArray text = QJsonDocument(settings).toJson(QJsonDocument::Indented);
    QSaveFile file(path);
    // Unbuffered, a short write is seen at once and tried again, which
    // brings out the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file, reason);
    // A short write (disk full, file size limit) must never reach commit():
    // Qt 5.15's commit() can miss an error of its final flush and would put the
    // truncated file in place of the old one.
    if (!WriteAll::write(file, text)) {
        failed(file, reason);
        file.cancelWriting();
        return false;
    }
    return file.commit() || failed(file, reason);
}

bool load(const QString &path, QJsonObject *settings, QString *reason)
{
    // A named pipe or a device typed into the dialog would block the open or
    // the read for good: only a regular file can be a configuration.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return because(QStringLiteral("not a regular file"), reason);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file, reason);
    const QByteArray text = file.read(kMaxBytes + 1);
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed)
        return failed(file, reason);
    return parse(text, settings, reason);
}

bool parse(const QByteArray &text, QJsonObject *settings, QString *reason)
{
    if (text.size() > kMaxBytes)
        return because(QStringLiteral("larger than %1 MB").arg(kMaxBytes >> 20), reason);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return because(error.errorString() + QStringLiteral(" at offset ") + QString::number(error.offset), reason);
    if (!document.isObject())
        return because(QStringLiteral("the top level is not a JSON object"), reason);
    *settings = document.object();
    return true;
}

} // namespace ConfigFile

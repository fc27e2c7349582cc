/*
 * Reads one JSON object from the file in file_ and copies its fields into the properties, then
 * emits contentChanged so the scene rereads them all. The constructor loads the default file at
 * once. setFile loads again only when the path differs, emitting fileChanged before the new
 * content replaces the old. The three link fields pass through webLink, which keeps only absolute
 * http or https addresses that name a host.
 */
#include "models/contactinfo.h"

#include "app/datapaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

// The page shows a handful of lines; anything larger is not a contact file.
constexpr qint64 kMaxFileSize = 64 * 1024;

QString webLink(const QJsonObject &object, const QString &key)
{
    const QUrl url(object.value(key).toString(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = url.isValid() && !url.host().isEmpty()
                     && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    // A relative path, a mailto: address or a malformed URL fails the check and yields an empty
    // string, never the raw text.
    return web ? url.toString() : QString();
}

} // namespace

ContactInfo::ContactInfo(QObject *parent)
    : QObject(parent)
    , file_(defaultFile())
{
    load();
}

QString ContactInfo::defaultFile()
{
    return DataPaths::find(QStringLiteral("contact.json"));
}

void ContactInfo::setFile(const QString &file)
{
    if (file == file_)
        return;
    file_ = file;
    emit fileChanged();
    load();
}

void ContactInfo::load()
{
    QJsonObject object;
    QFile input(file_);
    // A file that cannot be opened, exceeds kMaxFileSize or is not a JSON object leaves object
    // empty, so every field below is cleared rather than kept from the previous file.
    if (input.open(QIODevice::ReadOnly) && input.size() <= kMaxFileSize) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(input.readAll(), &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            object = document.object();
    }
    auto text = [&object](const char *key) { return object.value(QLatin1String(key)).toString(); };
    // An empty JSON object {} also counts as not loaded.
    loaded_ = !object.isEmpty();
    introduction_ = text("introduction");
    phoneIoT_ = text("phoneIoT");
    phoneSensor_ = text("phoneSensor");
    phoneSales_ = text("phoneSales");
    chatLink_ = webLink(object, QStringLiteral("chatLink"));
    socialLink_ = webLink(object, QStringLiteral("socialLink"));
    email_ = text("email");
    address_ = text("address");
    mapLink_ = webLink(object, QStringLiteral("mapLink"));
    emit contentChanged();
}

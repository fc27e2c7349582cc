/*
 * Fills a flat list model once, at construction, from Catalogue::read: one Entry per catalogue
 * element with its name, image source and link. QML reads them through the three roles or the
 * getters. When the catalogue cannot be opened, the list holds a single row whose fields all hold
 * kError. The getters fall back to a built-in entry for rows out of range, and shownImage lets
 * through only resource images that exist.
 */
#include "models/sensormodel.h"

#include "modbus/catalogue.h"

#include <QFile>
#include <QJsonObject>
#include <QJsonValue>

namespace {

const QString kError = QStringLiteral("error!!");

} // namespace

SensorModel::SensorModel(QObject *parent)
    : QAbstractListModel(parent)
{
    load();
}

void SensorModel::load()
{
    bool opened = false;
    const QJsonArray catalogue = Catalogue::read(&opened);
    if (!opened) {
        // One visible row tells the engineer the catalogue is missing.
        entries_.append({kError, kError, kError});
        return;
    }
    // Reserve is an optimisation only: the loop appends one entry per catalogue element, whatever
    // the count.
    entries_.reserve(catalogue.size());
    for (const QJsonValue &value : catalogue) {
        // An element that is not an object becomes an empty object, giving an entry whose image
        // and link are empty.
        const QJsonObject sensor = value.toObject();
        entries_.append({Catalogue::entryName(sensor),
                         sensor.value(QStringLiteral("imageSource")).toString(),
                         sensor.value(QStringLiteral("link")).toString()});
    }
}

// A flat list: an item has no children, so views and proxies never recurse.
int SensorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : entries_.size();
}

QVariant SensorModel::data(const QModelIndex &index, int role) const
{
    // The bounds check keeps a stale index from a view from reading past the list.
    if (!index.isValid() || index.row() < 0 || index.row() >= entries_.size())
        return {};
    const Entry &entry = entries_.at(index.row());
    switch (role) {
    case NameRole:
        return entry.name;
    case ImageRole:
        return entry.image;
    case LinkRole:
        return entry.link;
    default:
        return {};
    }
}

QHash<int, QByteArray> SensorModel::roleNames() const
{
    return {{NameRole, "name"}, {ImageRole, "image"}, {LinkRole, "link"}};
}

const SensorModel::Entry &SensorModel::entryOrDefault(int row) const
{
    // A function-local static is built once, on first use, so the reference returned stays valid
    // for the program's life.
    static const Entry defaultSensor{QStringLiteral("HT40-RX (SHT35) - Cảm biến nhiệt độ, độ ẩm"),
                                     QStringLiteral("qrc:/img/ht40-rx.jpeg"),
                                     QStringLiteral("https://brixel.example/products/ht40-rx")};
    if (row < 0 || row >= entries_.size())
        return defaultSensor;
    return entries_.at(row);
}

QVariant SensorModel::getName(int row) const
{
    return entryOrDefault(row).name;
}

QVariant SensorModel::getImage(int row) const
{
    return entryOrDefault(row).image;
}

QVariant SensorModel::getLink(int row) const
{
    return entryOrDefault(row).link;
}

QString SensorModel::shownImage(const QString &image) const
{
    QString resource = image;
    // "qrc:/img/a.png" loses its first three characters and becomes ":/img/a.png", the form QFile
    // resolves in the program's resources.
    if (resource.startsWith(QLatin1String("qrc:/")))
        resource.remove(0, 3);
    if (!resource.startsWith(QLatin1String(":/")) || !QFile::exists(resource))
        return QString();
    // The caller gets its own string back unchanged, in qrc: or :/ form.
    return image;
}

#include "catalogue.h"

#include "datapaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

namespace Catalogue {
namespace {

void readInt(const QJsonObject &row, const char *key, int &field)
{
    const QString k = QLatin1String(key);
    if (row.contains(k))
        field = row.value(k).toInt(0);
}

void readString(const QJsonObject &row, const char *key, QString &field)
{
    const QString k = QLatin1String(key);
    if (row.contains(k))
        field = row.value(k).toString();
}

} // namespace

QString path()
{
    return DataPaths::find(QStringLiteral("dataSensor.json"));
}

QJsonArray read(bool *opened)
{
    QFile file(path());
    const bool ok = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (opened)
        *opened = ok;
    if (!ok)
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

QJsonObject findEntry(const QJsonArray &catalogue, const QString &name, bool *found)
{
    for (const QJsonValue &value : catalogue) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("name")).toString() == name) {
            if (found)
                *found = true;
            return entry;
        }
    }
    if (found)
        *found = false;
    return {};
}

QList<registerRow_t> loadRegisterRows(const QJsonObject &sensor)
{
    QList<registerRow_t> rows;
    if (!sensor.contains(QStringLiteral("show")))
        return rows;
    // One record carried across the loop: integer keys a row leaves out keep
    // the previous row's value, strings start empty on every row.
    registerRow_t row{0, QString(), 0, 0, 0, QString(), QString(), 0, 0, 0, 0};
    const QJsonArray show = sensor.value(QStringLiteral("show")).toArray();
    for (const QJsonValue &value : show) {
        const QJsonObject element = value.toObject();
        row.description.clear();
        row.Unit.clear();
        row.TypeRW.clear();
        readInt(element, "descriptionCode", row.descriptionCode);
        readString(element, "description", row.description);
        readInt(element, "addr", row.addr);
        readInt(element, "valueReg", row.valueReg);
        readInt(element, "funCode", row.funCode);
        readString(element, "Unit", row.Unit);
        readString(element, "TypeRW", row.TypeRW);
        readInt(element, "factory", row.factory);
        readInt(element, "lineChart", row.lineChart);
        readInt(element, "editMin", row.editMin);
        readInt(element, "editMax", row.editMax);
        rows.append(row);
    }
    return rows;
}

QMap<int, int> loadBaudrateMap(const QJsonObject &sensor)
{
    QMap<int, int> map;
    if (!sensor.contains(QStringLiteral("baudrate")))
        return map;
    const QJsonArray rates = sensor.value(QStringLiteral("baudrate")).toArray();
    for (const QJsonValue &value : rates) {
        const QJsonObject element = value.toObject();
        map.insert(element.value(QStringLiteral("map")).toInt(0), element.value(QStringLiteral("value")).toInt(0));
    }
    return map;
}

} // namespace Catalogue

#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// One row of a sensor's register map, as written in the catalogue's "show"
// array. The integer fields are deliberately left uninitialised here: the
// loader decides them (an omitted key keeps the previous row's value).
struct registerRow_t {
    int descriptionCode;
    QString description;
    int addr;
    int valueReg;
    int funCode;
    QString Unit;
    QString TypeRW;
    int factory;
    int lineChart;
    int editMin;
    int editMax;
};

namespace Catalogue {

// dataSensor.json beside the program.
QString path();

// The catalogue's top-level array. A file that cannot be opened sets
// *opened to false; one that is not a JSON array reads as an empty catalogue.
QJsonArray read(bool *opened = nullptr);

// First entry whose "name" equals name exactly; *found tells whether any did.
QJsonObject findEntry(const QJsonArray &catalogue, const QString &name, bool *found = nullptr);

// Register map of a sensor entry, in file order.
QList<registerRow_t> loadRegisterRows(const QJsonObject &sensor);

// Baud-rate register code -> bit/s; a later code replaces an earlier one.
QMap<int, int> loadBaudrateMap(const QJsonObject &sensor);

} // namespace Catalogue

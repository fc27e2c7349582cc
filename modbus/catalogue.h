#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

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
// In both cases *problem says why, as "dataSensor.json: <reason>"; it is
// empty for a good file.
QJsonArray read(bool *opened = nullptr, QString *problem = nullptr);
QJsonArray parse(const QByteArray &text, QString *problem = nullptr);

// An entry's "name" as the program uses it: cut to 120 characters, as
// checkModel() reports.
QString entryName(const QJsonObject &entry);

// First entry whose name equals name exactly; *found tells whether any did.
QJsonObject findEntry(const QJsonArray &catalogue, const QString &name, bool *found = nullptr);

// Register map of a sensor entry, in file order. A row that would put a
// wrong request on the wire (unknown funCode, address outside 0-65535, a
// quantity Modbus does not allow for its table, a count running past address
// 65535) is left out and described in *problems; a lineChart outside its
// enumeration is described there and read as 0, no chart. A description
// longer than 64 characters, a Unit or TypeRW longer than 16, is cut to that
// length and described there.
QList<registerRow_t> loadRegisterRows(const QJsonObject &sensor, QStringList *problems = nullptr);

// The entry's chartType, 0 (no chart) when it is outside the enumeration;
// *problem describes such a value.
int chartType(const QJsonObject &sensor, QString *problem = nullptr);

// Checks a model before a sensor object is made of it: every finding goes
// to *problems (a name cut to its length among them). False, with *refusal saying why, when the model cannot be
// used at all: a register map of which no row is usable.
bool checkModel(const QJsonObject &sensor, QStringList *problems, QString *refusal);
// What a model without a usable connectTypes entry is told on Connect.
QString noConnectTypes(const QJsonObject &sensor);

// Baud-rate register code -> bit/s; a later code replaces an earlier one.
QMap<int, int> loadBaudrateMap(const QJsonObject &sensor);

} // namespace Catalogue

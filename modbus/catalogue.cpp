/*
 * Reads the sensor catalogue, a JSON array of model objects, finds models by their cut name, and
 * turns a model's "show" rows into registerRow_t records checked against Modbus request limits.
 * Faults are returned as text prefixed with the file and model rather than stopping the load. Bad
 * rows are skipped, over-long texts are cut, and chart values out of range read as no chart.
 * checkModel runs these checks on one model and refuses a register model whose rows are all
 * unusable.
 */
#include "modbus/catalogue.h"

#include "app/datapaths.h"
#include "app/textcut.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <cmath>

namespace Catalogue {
namespace {

const QString kFileName = QStringLiteral("dataSensor.json");

// Enumeration bounds of SensorU::ChartType and SensorU::LineChartType.
constexpr int kLastChartType = 17;  // SOIL_7IN1
constexpr int kLastLineChart = 26;  // LINE_RELAY
// Modbus quantities per request: bits for tables 1 and 2, registers for 3 and 4.
constexpr int kMaxBits = 2000;
constexpr int kMaxRegisters = 125;
constexpr int kAddressSpace = 65536;
// Longest texts kept from the catalogue, in characters. The shipped ones are
// far shorter; a longer text is cut, so that no entry costs more than a
// bounded amount on every reading (tables, legend, console, session log).
constexpr int kMaxName = 120;
constexpr int kMaxDescription = 64;
constexpr int kMaxUnit = 16;
constexpr int kMaxTypeRW = 16;

// Gives the prefix of every model-level message. It uses the cut name, the same one findEntry
// compares.
QString modelText(const QJsonObject &sensor)
{
    return kFileName + QStringLiteral(": model \"") + entryName(sensor) + QStringLiteral("\"");
}

// An integral JSON number within int range, or nothing.
bool integral(const QJsonValue &value, int *out)
{
    // Strings, booleans and null fail here, so a quoted "3" is not taken as a number.
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // For example, 3.0 passes, 3.5 fails against trunc 3, 2147483648.0 fails, and NaN or infinity
    // fail on isfinite.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0)
        return false;
    *out = int(d);
    return true;
}

// Why a row's request could not go on the wire as written; empty when it can.
QString rowFault(const registerRow_t &row)
{
    // funCode is checked first because it decides whether valueReg counts bits or registers.
    if (row.funCode < 1 || row.funCode > 4)
        return QStringLiteral("funCode %1 is not 1 to 4").arg(row.funCode);
    if (row.addr < 0 || row.addr >= kAddressSpace)
        return QStringLiteral("addr %1 is not 0 to 65535").arg(row.addr);
    const bool bits = row.funCode <= 2;
    const int maxCount = bits ? kMaxBits : kMaxRegisters;
    // For example, funCode 3 with valueReg 126 gives "valueReg 126 is not 1 to 125 registers".
    if (row.valueReg < 1 || row.valueReg > maxCount)
        return QStringLiteral("valueReg %1 is not 1 to %2 %3").arg(row.valueReg).arg(maxCount)
            .arg(bits ? QStringLiteral("bits") : QStringLiteral("registers"));
    // The sum is taken in qint64 so it cannot overflow. With addr 65530, valueReg 6 ends exactly
    // at 65536 and is accepted, while valueReg 10 reaches 65540 and is refused.
    if (qint64(row.addr) + row.valueReg > kAddressSpace)
        return QStringLiteral("addr %1 + valueReg %2 runs past address 65535").arg(row.addr).arg(row.valueReg);
    return QString();
}

void readInt(const QJsonObject &row, const char *key, int &field)
{
    const QString k = QLatin1String(key);
    // A missing key leaves the carried value. A key that is present but not a number becomes 0.
    if (row.contains(k))
        field = row.value(k).toInt(0);
}

void readString(const QJsonObject &row, const char *key, QString &field)
{
    const QString k = QLatin1String(key);
    // A key that is present but not a string becomes empty.
    if (row.contains(k))
        field = row.value(k).toString();
}

// Cuts field to max characters; says so in *cuts when it was longer.
void limit(QString &field, const char *key, int max, QStringList *cuts)
{
    if (field.size() <= max)
        return;
    // The note gives the length before the cut, so it is written before field is replaced.
    if (cuts)
        cuts->append(QStringLiteral("%1 of %2 characters cut to %3").arg(QLatin1String(key)).arg(field.size()).arg(max));
    field = TextCut::cut(field, max);
}

} // namespace

QString path()
{
    return DataPaths::find(QStringLiteral("dataSensor.json"));
}

QJsonArray read(bool *opened, QString *problem)
{
    QFile file(path());
    // opened tells a caller whether the file could be opened at all, so a missing file can be told
    // apart from bad content.
    const bool ok = file.open(QIODevice::ReadOnly | QIODevice::Text);
    if (opened)
        *opened = ok;
    if (!ok) {
        if (problem)
            *problem = kFileName + QStringLiteral(": ") + file.errorString();
        return {};
    }
    return parse(file.readAll(), problem);
}

QJsonArray parse(const QByteArray &text, QString *problem)
{
    QJsonParseError error;
    // Decoding to QString and back replaces invalid UTF-8 sequences, so stray bytes in the file do
    // not by themselves stop the parse.
    const QJsonDocument document = QJsonDocument::fromJson(QString::fromUtf8(text).toUtf8(), &error);
    QString reason;
    if (error.error != QJsonParseError::NoError)
        reason = error.errorString() + QStringLiteral(" at offset ") + QString::number(error.offset);
    else if (!document.isArray())
        reason = QStringLiteral("the top level is not an array of models");
    // On success problem is set empty, so no earlier message is left in it.
    if (problem)
        *problem = reason.isEmpty() ? QString() : kFileName + QStringLiteral(": ") + reason;
    // On a parse error, or with an object at the top level, this gives an empty array.
    return document.array();
}

QString entryName(const QJsonObject &entry)
{
    return TextCut::cut(entry.value(QStringLiteral("name")).toString(), kMaxName);
}

QJsonObject findEntry(const QJsonArray &catalogue, const QString &name, bool *found)
{
    // Entries that are not objects are skipped. With duplicate names the first one wins.
    for (const QJsonValue &value : catalogue) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        if (entryName(entry) == name) {
            if (found)
                *found = true;
            return entry;
        }
    }
    if (found)
        *found = false;
    return {};
}

QList<registerRow_t> loadRegisterRows(const QJsonObject &sensor, QStringList *problems)
{
    QList<registerRow_t> rows;
    // Without "show" the list is empty. checkModel refuses a model only when "show" has entries.
    if (!sensor.contains(QStringLiteral("show")))
        return rows;
    // One record carried across the loop: integer keys a row leaves out keep
    // the previous row's value, strings start empty on every row.
    registerRow_t row{0, QString(), 0, 0, 0, QString(), QString(), 0, 0, 0, 0};
    const QJsonArray show = sensor.value(QStringLiteral("show")).toArray();
    int rowNumber = 0;
    for (const QJsonValue &value : show) {
        ++rowNumber;
        const QJsonObject element = value.toObject();
        // Strings are cleared on each row, while integers carry over from the row before.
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
        QStringList cuts;
        limit(row.description, "description", kMaxDescription, &cuts);
        limit(row.Unit, "Unit", kMaxUnit, &cuts);
        limit(row.TypeRW, "TypeRW", kMaxTypeRW, &cuts);

        // The location text is built only when problems are collected, for example:
        // dataSensor.json: model "X", row 3 ("Temp"): .
        const QString where = problems ? modelText(sensor) + QStringLiteral(", row %1 (\"").arg(rowNumber)
                                             + row.description + QStringLiteral("\"): ")
                                       : QString();
        const QString fault = rowFault(row);
        if (!fault.isEmpty()) {
            if (problems)
                problems->append(where + fault + QStringLiteral("; row skipped"));
            // A skipped row's integers stay in the carried record, so the next row inherits them.
            continue;
        }
        if (problems && !cuts.isEmpty())
            problems->append(where + cuts.join(QStringLiteral(", ")));
        // The carried record keeps what the file says; the row in use reads
        // a value outside the enumeration as no chart.
        registerRow_t used = row;
        // For example, lineChart 30 gives a message and chart 0 in use. The carried record keeps
        // 30, so a next row that leaves out lineChart gets the same message again.
        if (row.lineChart < 0 || row.lineChart > kLastLineChart) {
            if (problems)
                problems->append(where + QStringLiteral("lineChart %1 is not 0 to %2; no chart")
                                             .arg(row.lineChart).arg(kLastLineChart));
            used.lineChart = 0;
        }
        rows.append(used);
    }
    return rows;
}

int chartType(const QJsonObject &sensor, QString *problem)
{
    const QJsonValue value = sensor.value(QStringLiteral("chartType"));
    int type = 0;
    // A missing key means 0 with no message. A null or a string present under the key is reported
    // as "of the wrong type".
    if (value.isUndefined() || (integral(value, &type) && type >= 0 && type <= kLastChartType))
        return type;
    if (problem)
        *problem = modelText(sensor) + QStringLiteral(": chartType %1 is not 0 to %2; no chart")
                                           .arg(value.isDouble() ? QString::number(value.toDouble())
                                                                 : QStringLiteral("of the wrong type"))
                                           .arg(kLastChartType);
    return 0;
}

QString noConnectTypes(const QJsonObject &sensor)
{
    return modelText(sensor) + QStringLiteral(": no connectTypes (1 serial, 2 TCP); it cannot connect");
}

bool checkModel(const QJsonObject &sensor, QStringList *problems, QString *refusal)
{
    const QString model = modelText(sensor);
    QString name = sensor.value(QStringLiteral("name")).toString();
    QStringList nameCut;
    limit(name, "name", kMaxName, &nameCut);
    // checkModel writes to problems and refusal without checking them, so both must not be null.
    for (const QString &cut : qAsConst(nameCut))
        problems->append(model + QStringLiteral(": ") + cut);
    QString chartProblem;
    chartType(sensor, &chartProblem);
    if (!chartProblem.isEmpty())
        problems->append(chartProblem);

    // A model without a usable connect type is told on Connect.
    for (const QJsonValue &type : sensor.value(QStringLiteral("connectTypes")).toArray()) {
        int t = 0;
        // Each value is printed as compact JSON by wrapping it in a one-element array and
        // stripping the brackets, so 3 shows as 3 and a string keeps its quotes.
        if (!integral(type, &t) || (t != 1 && t != 2))
            problems->append(model + QStringLiteral(": connectTypes value %1 is not 1 (serial) or 2 (TCP); ignored")
                                         .arg(QString::fromUtf8(QJsonDocument(QJsonArray{type}).toJson(
                                                  QJsonDocument::Compact)).mid(1).chopped(1)));
    }

    // Group 2 marks a register device. Its rows are loaded here again, so their row problems also
    // land in problems.
    const bool registerDevice = sensor.value(QStringLiteral("group")).toInt(0) == 2;
    if (registerDevice && !sensor.value(QStringLiteral("show")).toArray().isEmpty()
        && loadRegisterRows(sensor, problems).isEmpty()) {
        *refusal = model + QStringLiteral(": no usable register row; model refused");
        return false;
    }
    return true;
}

QMap<int, int> loadBaudrateMap(const QJsonObject &sensor)
{
    QMap<int, int> map;
    if (!sensor.contains(QStringLiteral("baudrate")))
        return map;
    const QJsonArray rates = sensor.value(QStringLiteral("baudrate")).toArray();
    for (const QJsonValue &value : rates) {
        const QJsonObject element = value.toObject();
        // Missing keys read as 0, and a repeated map key keeps the last value inserted.
        map.insert(element.value(QStringLiteral("map")).toInt(0), element.value(QStringLiteral("value")).toInt(0));
    }
    return map;
}

} // namespace Catalogue

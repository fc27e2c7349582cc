#pragma once

// A Modbus sensor object with its worker thread, talking to brixel-sim over a
// pseudo-terminal (or TCP), with spies on everything it reports.

#include "app/metatypes.h"
#include "modbus/catalogue.h"
#include "modbus/modbusu.h"
#include "tests/simulatorfixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace WorkerTest {

using Match = std::function<bool(const QList<QVariant> &)>;

// True as soon as the spy holds a matching emission; waits at most timeoutMs.
inline bool waitFor(QSignalSpy &spy, const Match &match, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    int checked = 0;
    for (;;) {
        for (; checked < spy.size(); ++checked) {
            if (match(spy.at(checked)))
                return true;
        }
        if (deadline.hasExpired())
            return false;
        spy.wait(int(qBound<qint64>(1, deadline.remainingTime(), 200)));
    }
}

inline int countMatching(const QSignalSpy &spy, const Match &match)
{
    int n = 0;
    for (const QList<QVariant> &args : spy)
        n += match(args) ? 1 : 0;
    return n;
}

// True when one more matching emission than there is now arrives within
// windowMs: the check that something is not repeated.
inline bool anotherArrives(QSignalSpy &spy, const Match &match, int windowMs)
{
    const int before = countMatching(spy, match);
    return QTest::qWaitFor([&] { return countMatching(spy, match) > before; }, windowMs);
}

inline Match work(int type)
{
    return [type](const QList<QVariant> &args) { return args.at(0).toInt() == type; };
}

inline Match text(const QString &part)
{
    return [part](const QList<QVariant> &args) { return args.at(0).toString().contains(part); };
}

// A sensor object with its worker thread and spies on everything it
// reports; the line behind it is the simulator's (Rig) or a scripted one
// (ScriptedRig, scriptedrig.h).
struct RigBase {
    QTemporaryDir dir;
    QJsonObject entry;
    std::unique_ptr<ModbusU> sensor;
    MainWD_t md;

    std::unique_ptr<QSignalSpy> checkConnect, startWork, finishWork, console, analysis, factory, chart, clearTable,
        updateInterface, addScreen;

    // The sensor goes first: its line must outlive it.
    virtual ~RigBase() = default;

    // The catalogue's entry of `model`, and parameters for a serial line on `port`.
    bool prepare(const QByteArray &catalogue, const QString &model, const QString &port, QString *error)
    {
        bool found = false;
        entry = Catalogue::findEntry(QJsonDocument::fromJson(catalogue).array(), model, &found);
        if (!found) {
            *error = QStringLiteral("model not in the catalogue");
            return false;
        }
        md.nameSensor = model;
        md.portname = port;
        md.baudRate = QSerialPort::Baud9600;
        md.dataBits = QSerialPort::Data8;
        md.parity = QSerialPort::NoParity;
        md.stopBits = QSerialPort::OneStop;
        md.timeOuts = 1000;
        md.timerSend = 1000;
        md.timerBox = false;
        md.sessionLog = false; // on in the session log's own tests, which count its console line
        md.funCode = ModbusU::HoldingRegisters;
        md.deviceAdd = 1;
        md.connectType = SensorU::SERIAL;
        return true;
    }

    void attachSpies()
    {
        ModbusU *s = sensor.get();
        checkConnect.reset(new QSignalSpy(s, &SensorU::checkConnect));
        startWork.reset(new QSignalSpy(s, &SensorU::startWork));
        finishWork.reset(new QSignalSpy(s, &SensorU::finishWork));
        console.reset(new QSignalSpy(s, &SensorU::debugConsole));
        analysis.reset(new QSignalSpy(s, &SensorU::dataAnalysConsole));
        factory.reset(new QSignalSpy(s, &SensorU::dataFactory));
        chart.reset(new QSignalSpy(s, &SensorU::dataAnalysChart));
        clearTable.reset(new QSignalSpy(s, &SensorU::clearTable));
        updateInterface.reset(new QSignalSpy(s, &SensorU::updateInterfaceMainApp));
        addScreen.reset(new QSignalSpy(s, &SensorU::addScreenDataAnalsys));
    }

    void clearSpies()
    {
        for (QSignalSpy *spy : {checkConnect.get(), startWork.get(), finishWork.get(), console.get(), analysis.get(),
                                factory.get(), chart.get(), clearTable.get(), updateInterface.get(), addScreen.get()})
            spy->clear();
    }

    bool connectLine()
    {
        sensor->connectDevice(md);
        return waitFor(*checkConnect, [](const QList<QVariant> &a) { return a.at(0).toBool(); });
    }

    // Runs one job to its finishWork and hands back that finishWork's error.
    bool finish(int type, int *error, int timeoutMs = 30000)
    {
        if (!waitFor(*finishWork, work(type), timeoutMs))
            return false;
        for (const QList<QVariant> &args : *finishWork) {
            if (args.at(0).toInt() == type) {
                *error = args.at(1).toInt();
                return true;
            }
        }
        return false;
    }

    QStringList consoleLines() const
    {
        QStringList lines;
        for (const QList<QVariant> &args : *console)
            lines << args.at(0).toString();
        return lines;
    }

    // Frame texts of the console's "[...]-TX: " lines, in order.
    QStringList txFrames() const
    {
        QStringList frames;
        for (const QString &line : consoleLines()) {
            const int at = line.indexOf(QLatin1String("]-TX: "));
            if (at >= 0)
                frames << line.mid(at + 6).trimmed();
        }
        return frames;
    }

    QVector<QVariantList> lastTable(const QSignalSpy &spy, int idScreen) const
    {
        for (int i = spy.size() - 1; i >= 0; --i) {
            if (spy.at(i).at(1).toInt() == idScreen)
                return spy.at(i).at(0).value<QVector<QVariantList>>();
        }
        return {};
    }
};

// Talking to brixel-sim over a pseudo-terminal (or TCP).
struct Rig : RigBase {
    SimulatorProcess sim;

    ~Rig() override { sensor.reset(); }

    // Writes the catalogue into the rig's own folder, starts the simulator
    // with it and builds the sensor object for `model`.
    bool start(const QByteArray &catalogue, const QString &model, const QStringList &simArguments, QString *error)
    {
        const QString path = dir.filePath(QStringLiteral("dataSensor.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(catalogue) != catalogue.size()) {
            *error = QStringLiteral("cannot write the catalogue");
            return false;
        }
        file.close();
        QStringList arguments{QStringLiteral("--catalogue"), path};
        arguments += simArguments;
        if (!prepare(catalogue, model, QString(), error))
            return false;
        if (!sim.start(arguments)) {
            *error = sim.errorString();
            return false;
        }
        md.portname = sim.devicePath();
        sensor.reset(new ModbusU(entry, model));
        attachSpies();
        return true;
    }

    // Sets raw values on the simulated device (each "table:address", value).
    bool setValues(int slave, const QList<QPair<QString, int>> &values)
    {
        for (const auto &value : values) {
            if (!sim.command(QStringLiteral("set %1 %2 %3").arg(slave).arg(value.first).arg(value.second)))
                return false;
        }
        return true;
    }
};

// A register row of a test catalogue, every key written out.
inline QJsonObject row(const QString &description, int addr, int lineChart, int funCode = 4, int valueReg = 1,
                       int factory = 0, const QString &typeRW = QStringLiteral("Read"), int descriptionCode = 0,
                       const QString &unit = QString())
{
    return QJsonObject{{"descriptionCode", descriptionCode}, {"description", description}, {"addr", addr},
                       {"valueReg", valueReg},               {"funCode", funCode},         {"Unit", unit},
                       {"TypeRW", typeRW},                   {"factory", factory},         {"lineChart", lineChart},
                       {"editMin", -100},                    {"editMax", 1000}};
}

inline QJsonObject model(const QString &name, const QJsonArray &rows)
{
    const QJsonArray baud{QJsonObject{{"map", 1}, {"value", 4800}}, QJsonObject{{"map", 2}, {"value", 9600}},
                          QJsonObject{{"map", 3}, {"value", 19200}}, QJsonObject{{"map", 4}, {"value", 115200}}};
    return QJsonObject{{"name", name},        {"group", 2},  {"connectTypes", QJsonArray{1, 2}},
                       {"chartType", 1},      {"baudrate", baud}, {"show", rows}};
}

inline QByteArray catalogue(const QJsonArray &models)
{
    return QJsonDocument(models).toJson();
}

} // namespace WorkerTest

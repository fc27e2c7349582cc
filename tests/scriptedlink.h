#pragma once

// An in-process Modbus line for the worker's tests: devices held in memory
// answer the worker's requests at once, or as a script of faults says, with
// no simulator process and no serial port.
//
//     ScriptedBus bus;
//     bus.addDevice(1);
//     bus.command("set 1 4:10 55");                  // as brixel-sim's commands
//     bus.command("fault noreply:register=2");       // silence, until the time-out
//     bus.command("fault exception:every=1:code=3"); // exceptions
//     bus.command("fault late:register=8:delay=300");// an answer 300 ms late
//     bus.command("unplug");                         // the line is lost
//     auto *sensor = new ModbusU(entry, model, bus.factory());
//     bus.requestLog(); // every request heard, as "01 03 00 00 00 01 84 0A"
//
// Faults take brixel-sim's syntax (KIND:every=N|register=ADDR[:code=X]
// [:delay=MS]); of its kinds noreply, exception, late and unplug apply here.

#include "modbus/bus/link.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include "tools/brixel-sim/faults.h"

class QEventLoop;

class ScriptedBus : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTableSize = 256; // each table's addresses; beyond them: exception 2

    explicit ScriptedBus(QObject *parent = nullptr);

    // A device with this slave id answers; every value starts at 0.
    void addDevice(int unitId);
    // "set SLAVE TABLE:ADDRESS VALUE", "fault SPEC", "fault clear", "unplug",
    // "plug". False for anything else.
    bool command(const QString &line);
    // A value as the device holds it ("TABLE:ADDRESS"); -1 when there is none.
    int value(int unitId, const QString &tableAddress) const;
    QStringList requestLog() const;
    void clearRequestLog();

    // Makes the worker's links to this bus.
    Link::Factory factory();

    // Used by the links, on the worker's thread.
    struct Answer {
        Fault::Kind kind = Fault::Kind::NoReply;
        bool faulty = false;
        int code = 0;
        int delayMs = 0;
        QModbusDataUnit values;
    };
    bool plugged() const;
    Answer hear(const Request &request);

Q_SIGNALS:
    void unplugged();

private:
    static quint32 key(int table, int address) { return quint32(table) << 16 | quint32(address); }
    void unplug();

    mutable QMutex mutex_;
    QMap<int, QMap<quint32, quint16>> devices_;
    FaultList faults_;
    quint64 requests_ = 0;
    QStringList log_;
    bool plugged_ = true;
};

// One connection to a ScriptedBus; lives on the worker's thread.
class ScriptedLink : public Link
{
    Q_OBJECT
public:
    ScriptedLink(ScriptedBus &bus, int timeoutMs, QObject *parent);

    void open() override;
    void close() override;
    QModbusDevice::State state() const override { return state_; }
    void cut() override;

protected:
    Reply attempt(const Request &request) override;

private:
    // False when cut() ended the wait first.
    bool wait(int ms);
    void setState(QModbusDevice::State state);
    void loseLine();

    ScriptedBus &bus_;
    int timeoutMs_;
    QModbusDevice::State state_ = QModbusDevice::UnconnectedState;
    QEventLoop *wait_ = nullptr;
};

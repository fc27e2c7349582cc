#pragma once

// The worker's rig on a scripted line (scriptedlink.h): the same sensor
// object, worker thread and spies as on the simulator, with the devices kept
// in memory in the test's own process.

#include "tests/scriptedlink.h"
#include "tests/workerrig.h"

namespace WorkerTest {

struct ScriptedRig : RigBase {
    ScriptedBus bus;

    ~ScriptedRig() override { sensor.reset(); }

    // Builds the sensor object for `model` on a line where the given slaves answer.
    bool start(const QByteArray &catalogue, const QString &model, const QList<int> &slaves, QString *error)
    {
        if (!prepare(catalogue, model, QStringLiteral("scripted"), error))
            return false;
        for (int slave : slaves)
            bus.addDevice(slave);
        newSensor();
        return true;
    }

    // A new sensor object for the same model and line.
    void newSensor()
    {
        sensor.reset(new ModbusU(entry, md.nameSensor, bus.factory()));
        attachSpies();
    }

    // Sets raw values on a device (each "table:address", value).
    bool setValues(int slave, const QList<QPair<QString, int>> &values)
    {
        for (const auto &value : values) {
            if (!bus.command(QStringLiteral("set %1 %2 %3").arg(slave).arg(value.first).arg(value.second)))
                return false;
        }
        return true;
    }
};

} // namespace WorkerTest

// Cost of the session log: read-info passes over a 10-row register map
// against brixel-sim at 115200 bit/s with wire timing on, with the log on and
// with it off. Rounds alternate between the two (a connection each, as the log
// belongs to a connection), so that a change of load on the machine touches
// both alike. Prints the median pass time of each and their ratio.
//
// Target: log on / log off at most 1.02.
#include "app/metatypes.h"
#include "bench/sensorbench.h"
#include "modbus/modbusu.h"
#include "tests/simulatorfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

using namespace SensorBench;

constexpr int kRows = 10;
constexpr int kBaud = 115200;
constexpr int kRounds = 6;
constexpr int kPassesPerRound = 20;

// One connection with the log on or off: the times of its passes (the first,
// which warms the line up, left out).
bool round(ModbusU &sensor, MainWD_t md, bool log, QVector<double> *times)
{
    md.sessionLog = log;
    sensor.connectDevice(md);
    if (!waitFor(&sensor, &SensorU::checkConnect) || sensor.getState() != SensorU::READY)
        return false;
    int lastError = 0;
    const QMetaObject::Connection errors =
        QObject::connect(&sensor, &SensorU::finishWork, [&](int, int error) { lastError = error; });
    bool ok = true;
    for (int i = 0; i < kPassesPerRound + 1 && ok; ++i) {
        QElapsedTimer clock;
        clock.start();
        sensor.readInfo(md);
        ok = waitFor(&sensor, &SensorU::finishWork) && lastError == 0;
        if (i > 0)
            times->append(clock.nsecsElapsed() / 1e6);
    }
    QObject::disconnect(errors);
    sensor.disconnectDevice();
    return waitFor(&sensor, &SensorU::checkConnect) && ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    registerMetaTypes();
    // The logs go to a folder of the benchmark's own.
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    const QJsonObject entry = benchModel(kRows, 3);
    const QString cataloguePath = simulatorCatalogue(dir, entry);
    if (cataloguePath.isEmpty())
        return 1;

    const QString link = dir.filePath(QStringLiteral("ttyBench"));
    SimulatorProcess sim;
    if (!sim.start({"--catalogue", cataloguePath, "--device", "Bench@1", "--baud", QString::number(kBaud), "--link",
                    link})) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    ModbusU sensor(entry, QStringLiteral("Bench"));
    const MainWD_t md = serialSettings(link, kBaud);

    QVector<double> off;
    QVector<double> on;
    for (int r = 0; r < kRounds; ++r) {
        if (!round(sensor, md, false, &off) || !round(sensor, md, true, &on)) {
            std::fprintf(stderr, "a read-info pass failed\n");
            return 1;
        }
    }
    const QStringList logs = QDir(dir.filePath(QStringLiteral("data/bench_sessionlog/logs")))
                                 .entryList({QStringLiteral("*.csv")}, QDir::Files);
    const double ratio = median(on) / median(off);
    std::printf("read-info pass over %d rows at %d bit/s, wire timing on, %d passes each\n", kRows, kBaud,
                kRounds * kPassesPerRound);
    std::printf("median pass: log off %.2f ms, log on %.2f ms (%d session files), ratio %.3f\n", median(off),
                median(on), int(logs.size()), ratio);
    std::printf("target: ratio at most 1.02: %s\n", ratio <= 1.02 ? "met" : "NOT MET");
    return logs.size() == kRounds ? 0 : 1;
}

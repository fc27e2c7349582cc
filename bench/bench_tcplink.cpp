// Modbus TCP against brixel-sim on 127.0.0.1. Prints the median time of one
// read of one register through the program's TCP link (a read work, call to
// finishWork) and through Qt's QModbusTcpClient alone, for the same register
// of the same simulator; the time a connection takes; and
// how long a cyclic read takes to read again after one answer that cannot be
// framed (the connection is opened again), against its bound: one time-out
// (when half a frame was left) plus one connection set-up.
#include "app/metatypes.h"
#include "bench/sensorbench.h"
#include "modbus/modbusu.h"
#include "tests/simulatorfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QModbusReply>
#include <QModbusTcpClient>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using namespace SensorBench;

constexpr int kRows = 10;
constexpr int kRequests = 200;
constexpr int kTimeoutMs = 1000;
constexpr int kRounds = 5;

MainWD_t tcpSettings(quint16 port)
{
    MainWD_t md = serialSettings(QString(), 9600);
    md.connectType = SensorU::TCP;
    md.ipAddress = QStringLiteral("127.0.0.1");
    md.portSever = QString::number(port);
    md.timeOuts = kTimeoutMs;
    md.funCode = ModbusU::InputRegisters;
    md.startAddr = 0;
    md.valueReg = 1;
    return md;
}

// The program's link: a read work per request; and the time to connect.
bool ourRequests(const QJsonObject &entry, quint16 port, double *requestMs, double *connectMs)
{
    ModbusU sensor(entry, QStringLiteral("Bench"));
    MainWD_t md = tcpSettings(port);
    QElapsedTimer clock;
    clock.start();
    sensor.connectDevice(md);
    if (!waitFor(&sensor, &SensorU::checkConnect) || sensor.getState() != SensorU::READY)
        return false;
    *connectMs = clock.nsecsElapsed() / 1e6;
    int lastError = 0;
    QObject::connect(&sensor, &SensorU::finishWork, [&](int, int error) { lastError = error; });
    QVector<double> times;
    for (int i = 0; i < kRequests + 1; ++i) {
        clock.restart();
        sensor.read(md);
        if (!waitFor(&sensor, &SensorU::finishWork) || lastError != 0)
            return false;
        if (i > 0)
            times << clock.nsecsElapsed() / 1e6;
    }
    *requestMs = median(times);
    sensor.disconnectDevice();
    waitFor(&sensor, &SensorU::checkConnect);
    return true;
}

// Qt's TCP client alone, on this thread.
double qtRequestMs(quint16 port)
{
    QModbusTcpClient client;
    client.setConnectionParameter(QModbusDevice::NetworkAddressParameter, QStringLiteral("127.0.0.1"));
    client.setConnectionParameter(QModbusDevice::NetworkPortParameter, port);
    client.setTimeout(kTimeoutMs);
    QEventLoop loop;
    QObject::connect(&client, &QModbusDevice::stateChanged, &loop, &QEventLoop::quit);
    client.connectDevice();
    while (client.state() == QModbusDevice::ConnectingState)
        loop.exec();
    if (client.state() != QModbusDevice::ConnectedState)
        return -1;
    QVector<double> times;
    for (int i = 0; i < kRequests + 1; ++i) {
        QElapsedTimer clock;
        clock.start();
        QModbusReply *reply = client.sendReadRequest(QModbusDataUnit(QModbusDataUnit::InputRegisters, 0, 1), 1);
        if (!reply)
            return -1;
        if (!reply->isFinished()) {
            QObject::connect(reply, &QModbusReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const bool good = reply->error() == QModbusDevice::NoError;
        delete reply;
        if (!good)
            return -1;
        if (i > 0)
            times << clock.nsecsElapsed() / 1e6;
    }
    client.disconnectDevice();
    return median(times);
}

// A cyclic read-info (no pause between passes); the answer for row R5 is
// spoilt once per round by `fault`. The time from the request whose answer
// fell out of step to the next reading (the first row of the next pass),
// median of the rounds.
double recoveryMs(const QJsonObject &entry, SimulatorProcess &sim, const QString &fault)
{
    ModbusU sensor(entry, QStringLiteral("Bench"));
    MainWD_t md = tcpSettings(sim.tcpPort());
    md.timerBox = true;
    md.timerSend = 0;
    sensor.connectDevice(md);
    if (!waitFor(&sensor, &SensorU::checkConnect) || sensor.getState() != SensorU::READY)
        return -1;
    QElapsedTimer clock;
    clock.start();
    qint64 asked = -1;
    qint64 noticed = -1;
    QVector<double> times;
    QEventLoop loop;
    QObject::connect(&sensor, &SensorU::debugConsole, [&](const QString &line) {
        if (line.contains(QLatin1String("[R5]-TX")) && noticed < 0)
            asked = clock.nsecsElapsed();
        else if (line.contains(QLatin1String("out of step")))
            noticed = clock.nsecsElapsed();
        else if (noticed >= 0 && line.contains(QLatin1String("]-RX"))) {
            times << (clock.nsecsElapsed() - asked) / 1e6;
            noticed = -1;
            loop.quit();
        }
    });
    sensor.readInfo(md);
    for (int round = 0; round < kRounds; ++round) {
        if (!sim.command(QStringLiteral("fault %1:register=5:times=1").arg(fault)))
            return -1;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(10 * kTimeoutMs);
        loop.exec();
        if (times.size() != round + 1)
            return -1;
        sim.command(QStringLiteral("fault clear"));
    }
    sensor.stopWork();
    return median(times);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    registerMetaTypes();
    QTemporaryDir dir;
    const QJsonObject entry = benchModel(kRows, 3);
    const QString cataloguePath = simulatorCatalogue(dir, entry);
    if (cataloguePath.isEmpty())
        return 1;
    SimulatorProcess sim;
    if (!sim.start({"--catalogue", cataloguePath, "--device", "Bench@1", "--tcp"})) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }

    double ours = 0;
    double connectMs = 0;
    if (!ourRequests(entry, sim.tcpPort(), &ours, &connectMs)) {
        std::fprintf(stderr, "reading through the TCP link failed\n");
        return 1;
    }
    const double qt = qtRequestMs(sim.tcpPort());
    std::printf("Modbus TCP on 127.0.0.1, one input register, median of %d requests\n", kRequests);
    std::printf("request ms: ours (a read work, call to finishWork) %.3f | Qt's QModbusTcpClient alone %.3f\n", ours,
                qt);
    std::printf("ratio ours / Qt's client: %.2f\n", qt > 0 ? ours / qt : 0.0);
    std::printf("connect -> connected: %.1f ms\n", connectMs);
    std::fflush(stdout);

    const double bound = kTimeoutMs + connectMs;
    for (const char *fault : {"garbage", "badlength", "truncate"}) {
        const double ms = recoveryMs(entry, sim, QLatin1String(fault));
        std::printf("%-9s: request -> next reading %.1f ms (median of %d); bound time-out + connect "
                    "%.0f ms: %s\n",
                    fault, ms, kRounds, bound, ms >= 0 && ms <= bound ? "met" : "NOT met");
        std::fflush(stdout);
    }
    return 0;
}

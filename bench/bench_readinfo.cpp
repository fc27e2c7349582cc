// Read-info passes over a 10-row register map against brixel-sim with wire
// timing on, at 9600 and 115200 bit/s. Prints the median pass time, the floor
// the line allows (every request and reply on the wire, the 3.5-character
// silence after each frame, the 10 ms pause after each row) and their ratio;
// then the median time of one request, ours against mbpoll's for the same
// register of the same simulator. Last, requests back to back on the serial
// link alone against the floor the standard allows for one request (its
// frames on the wire and the silence before the next) and against mbpoll
// with the silence it skips.
#include "app/metatypes.h"
#include "bench/sensorbench.h"
#include "modbus/bus/rtulink.h"
#include "modbus/modbusu.h"
#include "tests/simulatorfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

using namespace SensorBench;

constexpr int kRows = 10;
constexpr int kBitsPerCharacter = 10; // 8N1: start, 8 data, stop
constexpr int kRequestCharacters = 8; // id, function, address, count, CRC
constexpr int kReplyCharacters = 7;   // id, function, byte count, one register, CRC
constexpr double kPauseAfterRowMs = 10.0;

double characterMs(int baud)
{
    return 1000.0 * kBitsPerCharacter / baud;
}

// The silence that ends an RTU frame: 3.5 characters, fixed at 1.75 ms above
// 19200 bit/s.
double silenceMs(int baud)
{
    return baud > 19200 ? 1.75 : 3.5 * characterMs(baud);
}

// Every frame on the wire, a silence between each two frames, and the pause
// after each row.
double floorPassMs(int baud)
{
    return kRows * ((kRequestCharacters + kReplyCharacters) * characterMs(baud) + kPauseAfterRowMs)
           + (2 * kRows - 1) * silenceMs(baud);
}

// Time of one mbpoll run that reads register 0 of the first `slaves` devices
// once. The difference between runs over 10 and over 1 device is the time of
// 9 requests, free of the program's start-up.
double mbpollRunMs(const QString &port, int baud, int slaves)
{
    QStringList ids;
    for (int i = 1; i <= slaves; ++i)
        ids << QString::number(i);
    QProcess mbpoll;
    QElapsedTimer clock;
    clock.start();
    mbpoll.start(QStringLiteral("mbpoll"),
                 {"-m", "rtu", "-b", QString::number(baud), "-d", "8", "-s", "1", "-P", "none", "-a", ids.join(','),
                  "-t", "3", "-0", "-r", "0", "-c", "1", "-1", "-o", "1", port});
    if (!mbpoll.waitForFinished(30000) || mbpoll.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

// One request's frames on the wire and the silence before the next request.
double floorRequestMs(int baud)
{
    return (kRequestCharacters + kReplyCharacters) * characterMs(baud) + silenceMs(baud);
}

// The median time of one request sent back to back on the serial link.
double linkRequestMs(const QString &port, int baud, int requests)
{
    RtuLink link(serialSettings(port, baud));
    link.open();
    if (link.state() != QModbusDevice::ConnectedState)
        return -1;
    const Request request = Request::read(1, QModbusDataUnit(QModbusDataUnit::InputRegisters, 0, 1));
    QVector<double> times;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i <= requests; ++i) {
        if (link.transact(request).outcome != Reply::Answered)
            return -1;
        if (i > 0) // from the end of one request to the end of the next: silence included
            times << clock.nsecsElapsed() / 1e6;
        clock.restart();
    }
    return median(times);
}

struct Figures {
    double passMs = 0;
    double ourRequestMs = 0;
    double mbpollRequestMs = 0;
    double linkRequestMs = 0;
};

bool measure(int baud, const QString &cataloguePath, const QJsonObject &entry, int passes, Figures *out)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyBench"));
    SimulatorProcess sim;
    if (!sim.start({"--catalogue", cataloguePath, "--device", "Bench@1,2,3,4,5,6,7,8,9,10", "--baud",
                    QString::number(baud), "--link", link})) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return false;
    }

    ModbusU sensor(entry, QStringLiteral("Bench"));
    MainWD_t md = serialSettings(link, baud);
    md.funCode = ModbusU::InputRegisters;
    md.startAddr = 0;
    md.valueReg = 1;
    sensor.connectDevice(md);
    if (!waitFor(&sensor, &SensorU::checkConnect) || sensor.getState() != SensorU::READY)
        return false;

    int lastError = 0;
    QObject::connect(&sensor, &SensorU::finishWork, [&](int, int error) { lastError = error; });
    auto timedWork = [&](auto start) {
        QElapsedTimer clock;
        clock.start();
        start();
        if (!waitFor(&sensor, &SensorU::finishWork) || lastError != 0)
            return -1.0;
        return clock.nsecsElapsed() / 1e6;
    };

    QVector<double> passTimes;
    for (int i = 0; i < passes + 1; ++i) {
        const double ms = timedWork([&] { sensor.readInfo(md); });
        if (ms < 0)
            return false;
        if (i > 0) // the first pass warms the line up
            passTimes << ms;
    }
    QVector<double> requestTimes;
    for (int i = 0; i < 4 * passes + 1; ++i) {
        const double ms = timedWork([&] { sensor.read(md); });
        if (ms < 0)
            return false;
        if (i > 0)
            requestTimes << ms;
    }
    sensor.disconnectDevice();
    waitFor(&sensor, &SensorU::checkConnect);

    out->linkRequestMs = linkRequestMs(link, baud, baud == 9600 ? 150 : 600);
    if (out->linkRequestMs < 0)
        return false;

    QVector<double> mbpollTimes;
    for (int i = 0; i < 9; ++i) {
        const double one = mbpollRunMs(link, baud, 1);
        const double ten = mbpollRunMs(link, baud, 10);
        if (one < 0 || ten < 0) {
            std::fprintf(stderr, "mbpoll failed\n");
            return false;
        }
        mbpollTimes << (ten - one) / 9.0;
    }
    out->passMs = median(passTimes);
    out->ourRequestMs = median(requestTimes);
    out->mbpollRequestMs = median(mbpollTimes);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    registerMetaTypes();
    QTemporaryDir dir;
    const QJsonObject entry = benchModel(kRows, 4);
    const QString cataloguePath = simulatorCatalogue(dir, entry);
    if (cataloguePath.isEmpty())
        return 1;

    std::printf("read-info pass over %d rows, one register each, 8N1, wire timing on\n", kRows);
    std::printf("floor = every request and reply on the wire + a 3.5-character silence (1.75 ms above\n"
                "19200 bit/s) between each two frames + %.0f ms pause per row\n",
                kPauseAfterRowMs);
    std::printf("request = median time of one read of one register: ours alone (a read work, call to\n"
                "finishWork), ours within a pass (row time less the pause), mbpoll (one process reading\n"
                "10 slaves less one reading 1, over 9)\n\n");
    std::printf("%7s %9s %9s %6s | %12s %12s %12s\n", "baud", "pass ms", "floor ms", "ratio", "req alone",
                "req in pass", "req mbpoll");
    bool ok = true;
    QVector<QPair<int, Figures>> back;
    for (const int baud : {9600, 115200}) {
        Figures figures;
        if (!measure(baud, cataloguePath, entry, baud == 9600 ? 15 : 40, &figures)) {
            std::fprintf(stderr, "measuring at %d bit/s failed\n", baud);
            ok = false;
            continue;
        }
        const double floor = floorPassMs(baud);
        std::printf("%7d %9.1f %9.1f %6.3f | %12.2f %12.2f %12.2f\n", baud, figures.passMs, floor,
                    figures.passMs / floor, figures.ourRequestMs, figures.passMs / kRows - kPauseAfterRowMs,
                    figures.mbpollRequestMs);
        back.append({baud, figures});
        std::fflush(stdout);
    }
    std::printf("\nrequests back to back on the serial link, one register each: median time per request\n"
                "floor = request and reply on the wire + the silence before the next request;\n"
                "mbpoll + silence = mbpoll's request time + the silence it does not keep\n\n");
    std::printf("%7s %9s %9s %9s %13s %9s %9s\n", "baud", "ours ms", "floor ms", "ratio", "mbpoll+sil ms",
                "ratio", "silence");
    for (const auto &[baud, figures] : back) {
        const double floor = floorRequestMs(baud);
        const double mbpollPlus = figures.mbpollRequestMs + silenceMs(baud);
        std::printf("%7d %9.3f %9.3f %9.3f %13.3f %9.3f %9.3f\n", baud, figures.linkRequestMs, floor,
                    figures.linkRequestMs / floor, mbpollPlus, figures.linkRequestMs / mbpollPlus, silenceMs(baud));
    }
    return ok ? 0 : 1;
}

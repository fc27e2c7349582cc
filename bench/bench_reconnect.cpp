// Automatic reconnect against a manual Connect: the time from the port
// reappearing (the simulator's line plugged back) to the first decoded value,
// against the time from pressing Connect to the first decoded value (the
// floor). Target: reconnect <= floor + 1.5 s (one port watcher tick plus
// slack). The program's part of the scene is played here: every connect
// starts a cyclic read-info pass.
#include "app/registration.h"
#include "controller/mainwindow.h"
#include "controller/scanport.h"
#include "tests/controllersupport.h"
#include "tests/simulatorfixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kModel = QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485");
constexpr int kRounds = 5;
constexpr int kBoundMs = 30000;

bool waitUntil(const std::function<bool()> &done, int timeoutMs = kBoundMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    registerApplicationTypes();
    // The catalogue the program reads lies beside it.
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/dataSensor.json"));
    QFile::copy(QStringLiteral(BRIXEL_SOURCE_DIR "/dataSensor.json"),
                QCoreApplication::applicationDirPath() + QStringLiteral("/dataSensor.json"));
    // No real adapters: the simulator's link decides.
    ScanPort::setPortListerForTests([] { return QStringList(); });

    QTemporaryDir dir;
    SimulatorProcess sim;
    if (!sim.start({"--catalogue", QStringLiteral(BRIXEL_SOURCE_DIR "/dataSensor.json"), "--device", kModel + "@1",
                    "--link", dir.filePath(QStringLiteral("ttyBRIXEL"))})) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }

    MainWindow window;
    ControllerSupport::setUpSerial(window, kModel, sim.devicePath(), 1000, true);
    bool up = false;
    int points = 0;
    QObject::connect(&window, &MainWindow::checkConnect, &window, [&](bool connected) {
        up = connected;
        if (connected) {
            window.stopScanPort();
            window.buttonReadInfoClick();
        } else {
            window.startScanPort();
        }
    });
    QObject::connect(&window, &MainWindow::dataAnalysChart, &window, [&] { ++points; });

    std::vector<double> floor, reconnect;
    QElapsedTimer clock;
    for (int i = 0; i < kRounds; ++i) {
        const int before = points;
        clock.start();
        window.buttonConnectClick(true);
        if (!waitUntil([&] { return points > before; })) {
            std::fprintf(stderr, "no reading after Connect\n");
            return 1;
        }
        floor.push_back(clock.nsecsElapsed() / 1e6);
        window.buttonConnectClick(false);
        if (!waitUntil([&] { return !up; }))
            return 1;
    }

    window.buttonConnectClick(true);
    if (!waitUntil([&] { return up && points > 0; }))
        return 1;
    for (int i = 0; i < kRounds; ++i) {
        sim.command(QStringLiteral("unplug"));
        if (!waitUntil([&] { return !up; }))
            return 1;
        sim.command(QStringLiteral("plug")); // answered once the line is back behind its path
        const int before = points;
        clock.start();
        if (!waitUntil([&] { return points > before; })) {
            std::fprintf(stderr, "no reading after the port came back\n");
            return 1;
        }
        reconnect.push_back(clock.nsecsElapsed() / 1e6);
    }

    const double floorMs = median(floor);
    const double reconnectMs = median(reconnect);
    std::printf("manual Connect -> first reading (floor), median of %d: %8.1f ms\n", kRounds, floorMs);
    std::printf("port back -> first reading (reconnect), median of %d: %8.1f ms (worst %.1f ms)\n", kRounds,
                reconnectMs, *std::max_element(reconnect.begin(), reconnect.end()));
    std::printf("reconnect - floor: %.1f ms; target <= floor + 1500 ms: %s\n", reconnectMs - floorMs,
                reconnectMs <= floorMs + 1500 ? "met" : "NOT met");
    return 0;
}

// Slave ID scan of a silent bus: a pseudo-terminal nobody answers on, 8 baud
// rates, a 100 ms time-out. Each rate is tried once per pass (a time-out
// skips the second attempt), so the scan is bounded by 2 x N x time-out.
// Target: within 1.1 times that bound.
#include "modbus/jobs/slaveidscan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <pty.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int kTimeOutMs = 100;
    const QList<int> bauds{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

    // The silent bus (Linux): a pseudo-terminal whose other end never speaks.
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }

    registerRow_t idRow{};
    idRow.description = QStringLiteral("ID");
    idRow.funCode = 4;
    QMap<int, int> baudMap;
    for (int i = 0; i < bauds.size(); ++i)
        baudMap.insert(i, bauds.at(i));
    MainWD_t md;
    md.portname = QString::fromLatin1(name);
    md.timeOuts = kTimeOutMs;
    md.connectType = 1;

    constexpr int kRuns = 5;
    double worst = 0;
    double total = 0;
    for (int run = 0; run < kRuns; ++run) {
        SlaveIdScan scan(md, {idRow}, baudMap, [] { return false; });
        QElapsedTimer timer;
        timer.start();
        const int result = scan.run();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (result != -1) {
            std::fprintf(stderr, "the silent bus answered?\n");
            return 1;
        }
        worst = qMax(worst, ms);
        total += ms;
    }
    ::close(slave);
    ::close(master);

    const double bound = 2.0 * bauds.size() * kTimeOutMs;
    std::printf("silent bus, %d baud rates, time-out %d ms, %d scans\n", int(bauds.size()), kTimeOutMs, kRuns);
    std::printf("bound 2 x N x time-out: %.0f ms\n", bound);
    std::printf("scan time: mean %.0f ms, worst %.0f ms = %.3fx the bound (target <= 1.1x)\n", total / kRuns, worst,
                worst / bound);
    return 0;
}

// The traffic monitor's store at 100,000 rows: what handing one transaction
// over costs the worker (a queued signal from its thread), what taking it
// costs the GUI thread (the store and the monitor's filter), and the memory
// one row takes. Prints the figures against their targets: under 50 µs on
// the worker's side, under 200 B per row.
#include "app/metatypes.h"
#include "models/trafficfilter.h"
#include "models/trafficlog.h"
#include "modbus/bus/wirerecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kRows = 100000;

// A read of two registers, answered: 8 bytes out, 9 back.
WireRecord typicalRecord(int i)
{
    WireRecord r;
    r.timeMs = 1700000000000 + i;
    r.slave = 1;
    r.function = 4;
    r.start = quint16(i % 50);
    r.count = 2;
    r.setBytes(QByteArray::fromHex("0104000000027038"), QByteArray::fromHex("010404012C00C8FA1C"));
    r.firstRxUs = 15000;
    r.lastRxUs = 17350;
    return r;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

double percentile(QVector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(qMin(values.size() - 1, int(p * values.size())));
}

class Sender : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void traffic(const WireRecord &record);
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    registerMetaTypes();

    // Memory: the store filled with typical rows, its filter attached.
    const qint64 before = residentBytes();
    auto *log = new TrafficLog;
    auto *view = new TrafficFilter(log);
    for (int i = 0; i < kRows; ++i)
        log->append(typicalRecord(i));
    const qint64 after = residentBytes();
    const double perRow = double(after - before) / kRows;

    // The GUI thread's side of one more row, at a full store.
    QVector<double> guiUs;
    QElapsedTimer clock;
    for (int i = 0; i < 20000; ++i) {
        const WireRecord r = typicalRecord(kRows + i);
        clock.start();
        log->append(r);
        guiUs << clock.nsecsElapsed() / 1000.0;
    }

    // The worker's side: emitting the queued signal from another thread,
    // while the GUI thread takes the rows into the full store.
    Sender sender;
    QThread worker;
    sender.moveToThread(&worker);
    QObject::connect(&sender, &Sender::traffic, log, &TrafficLog::append, Qt::QueuedConnection);
    QVector<double> workerUs;
    constexpr int kSent = 20000;
    QObject::connect(&worker, &QThread::started, &sender, [&] {
        QElapsedTimer emitClock;
        for (int i = 0; i < kSent; ++i) {
            const WireRecord r = typicalRecord(2 * kRows + i);
            emitClock.start();
            Q_EMIT sender.traffic(r);
            workerUs << emitClock.nsecsElapsed() / 1000.0;
            if (i % 100 == 0)
                QThread::usleep(200); // a line's pace, roughly: the GUI thread keeps up
        }
        worker.quit();
    });
    worker.start();
    while (!worker.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.wait();
    QCoreApplication::processEvents();

    std::printf("traffic store at %d rows (kept: %d), typical row: 8 bytes out, 9 back\n", kRows, log->rowCount());
    std::printf("%-44s %10s %10s %10s\n", "", "median", "p99", "target");
    std::printf("%-44s %10.2f %10.2f %10s\n", "worker: hand one transaction over (µs)", percentile(workerUs, 0.5),
                percentile(workerUs, 0.99), "< 50");
    std::printf("%-44s %10.2f %10.2f %10s\n", "GUI thread: take it into store + filter (µs)", percentile(guiUs, 0.5),
                percentile(guiUs, 0.99), "-");
    std::printf("%-44s %10.1f %10s %10s\n", "memory per row (B, resident)", perRow, "", "< 200");
    std::printf("filter rows %d\n", view->rowCount());
    delete view;
    delete log;
    return 0;
}

#include "bench_traffic.moc"

// Chart history over a long run: 1,000,000 readings of five registers, one
// reading of each every second.
//
// 1. Resident memory per kept reading: the growth of a fresh process (VmRSS)
//    while it keeps the readings, divided by their number; for the compact
//    store and for the rows of texts and variants the worker kept before.
//    Each is measured in a process of its own, so that neither reuses memory
//    the other freed. Target: at most 24 bytes a reading for the store.
// 2. Export of the 1,000,000 readings to a workbook: from the store against
//    the same workbook written from the rows (the export as it was). Target:
//    ratio at most 1.0 (not slower).
#include "modbus/readings/excelexport.h"
#include "modbus/readings/historystore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kReadings = 1000000;
constexpr int kRegisters = 5;
constexpr int kExportRuns = 3;

const QStringList kDescriptions{"Humidity", "Relay", "Temperature", "Wind speed", "CO2"};
const QStringList kUnits{"%RH", "", "°C", "m/s", "ppm"};

// Resident memory in kB, from /proc/self/status (Linux).
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

qint64 startMs()
{
    return QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

// Reading i: register i % 5, one second after the previous reading of it.
qint64 msecsOf(int i)
{
    return startMs() + qint64(i / kRegisters) * 1000 + (i % kRegisters) * 37;
}

QVariant valueOf(int i)
{
    if (i % kRegisters == 1)
        return (i / kRegisters) % 2 ? QStringLiteral("ON") : QStringLiteral("OFF");
    return double((i * 7) % 1000) / 10.0;
}

void fillStore(HistoryStore &store)
{
    for (int i = 0; i < kReadings; ++i)
        store.append(kDescriptions.at(i % kRegisters), kUnits.at(i % kRegisters), i % kRegisters, msecsOf(i),
                     valueOf(i));
}

// As the worker kept them before: a row of four variants per reading.
void fillRows(ExcelExport::History &history)
{
    for (int i = 0; i < kReadings; ++i) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(msecsOf(i));
        history[kDescriptions.at(i % kRegisters)].append({at.toString(QStringLiteral("dd/MM/yyyy")),
                                                          at.toString(QStringLiteral("hh:mm:ss")), valueOf(i),
                                                          kUnits.at(i % kRegisters)});
    }
}

// Child process: prints the growth in bytes while keeping the readings.
int measure(const QString &kind)
{
    // Start-up allocations of Qt (time zone, locale) happen before the measurement.
    QDateTime::fromMSecsSinceEpoch(startMs()).toString(QStringLiteral("dd/MM/yyyy"));
    const qint64 before = residentKb();
    HistoryStore store;
    ExcelExport::History rows;
    if (kind == QLatin1String("store"))
        fillStore(store);
    else
        fillRows(rows);
    const qint64 after = residentKb();
    std::printf("%lld\n", (after - before) * 1024);
    return 0;
}

double bytesPerReading(const QString &kind)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), kind});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble() / kReadings;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--measure"))
        return measure(args.at(2));

    std::printf("Chart history, %d readings of %d registers\n", kReadings, kRegisters);
    const double store = bytesPerReading(QStringLiteral("store"));
    const double rows = bytesPerReading(QStringLiteral("rows"));
    std::printf("resident memory per reading: store %.1f B, rows as kept before %.1f B (%.1f times less)\n", store,
                rows, rows / store);
    std::printf("target: store at most 24 B a reading: %s\n", store >= 0 && store <= 24 ? "met" : "NOT MET");

    HistoryStore history;
    fillStore(history);
    ExcelExport::History before;
    fillRows(before);
    QTemporaryDir dir;
    const auto never = [] { return false; };
    QVector<double> fromStore;
    QVector<double> fromRows;
    for (int run = 0; run < kExportRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (ExcelExport::write(dir.filePath("store.xlsx"), history, never) != ExcelExport::Saved)
            return 1;
        fromStore.append(timer.nsecsElapsed() / 1e9);
        timer.start();
        if (ExcelExport::write(dir.filePath("rows.xlsx"), before, never) != ExcelExport::Saved)
            return 1;
        fromRows.append(timer.nsecsElapsed() / 1e9);
    }
    const double ratio = median(fromStore) / median(fromRows);
    std::printf("export of %d readings (median of %d): from the store %.2f s, from rows as before %.2f s, "
                "ratio %.2f\n",
                kReadings, kExportRuns, median(fromStore), median(fromRows), ratio);
    std::printf("target: ratio at most 1.0: %s\n", ratio <= 1.0 ? "met" : "NOT MET");
    return 0;
}

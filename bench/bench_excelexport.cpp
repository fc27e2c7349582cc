// Export of a long chart history: four registers of 250,000 readings each
// (1,000,000 rows) written by ExcelExport, against the same rows written by
// python XlsxWriter. Prints the wall times, their ratio and how much the
// process's peak memory grew during the export itself (the history, which
// the worker holds anyway, is built before the measurement starts).
//
// Targets: at least 5 times faster than python XlsxWriter; peak memory growth
// during the export below 50 MB.
#include "modbus/readings/excelexport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kRegisters = 4;
constexpr int kRowsPerRegister = 250000;

// Peak and current resident memory in kB, from /proc/self/status (Linux).
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Lets VmHWM start again from the current resident size (Linux 4.0 and up).
bool resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// One reading a second from a fixed start, as the read cycle records them.
ExcelExport::History makeHistory()
{
    const QStringList descriptions{"Humidity", "Relay", "Temperature", "Wind speed"};
    const QStringList units{"%RH", "", "°C", "m/s"};
    const QDateTime start(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC);
    ExcelExport::History history;
    for (int r = 0; r < kRegisters; ++r) {
        QVector<QVariantList> &rows = history[descriptions.at(r)];
        rows.reserve(kRowsPerRegister);
        for (int i = 0; i < kRowsPerRegister; ++i) {
            const QDateTime t = start.addSecs(i);
            const QVariant value = r == 1 ? QVariant(i % 2 ? QStringLiteral("ON") : QStringLiteral("OFF"))
                                          : QVariant(double(i % 1000) / 10.0);
            rows.append({t.toString(QStringLiteral("dd/MM/yyyy")), t.toString(QStringLiteral("hh:mm:ss")), value,
                         units.at(r)});
        }
    }
    return history;
}

// The same rows written by python XlsxWriter, in its default mode or in its
// constant-memory mode; the writing time as the script measured it.
struct Times {
    double wallMs = -1;
    double cpuMs = -1;
};

Times pythonTimes(const QString &path, bool constantMemory)
{
    const char *script = R"PY(
import sys, time, datetime
import xlsxwriter
registers = [("Humidity", "%RH"), ("Relay", ""), ("Temperature", "\u00b0C"), ("Wind speed", "m/s")]
n = int(sys.argv[2])
start = datetime.datetime(2026, 12, 1)
rows = []
for r, (name, unit) in enumerate(registers):
    data = []
    for i in range(n):
        t = start + datetime.timedelta(seconds=i)
        value = ("ON" if i % 2 else "OFF") if r == 1 else (i % 1000) / 10.0
        data.append((t.strftime("%d/%m/%Y"), t.strftime("%H:%M:%S"), value, unit))
    rows.append((name, data))
began, began_cpu = time.perf_counter(), time.process_time()
book = xlsxwriter.Workbook(sys.argv[1], {"constant_memory": sys.argv[3] == "1"})
for name, data in rows:
    sheet = book.add_worksheet(name)
    for k, row in enumerate(data):
        for c, cell in enumerate(row):
            if isinstance(cell, float):
                sheet.write_number(k, c, cell)
            elif cell:
                sheet.write_string(k, c, cell)
book.close()
print((time.perf_counter() - began) * 1000.0, (time.process_time() - began_cpu) * 1000.0)
)PY";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), path, QString::number(kRowsPerRegister),
                  constantMemory ? QStringLiteral("1") : QStringLiteral("0")});
    // Ten minutes is many times what the script needs; a hung interpreter
    // must not hold the benchmark for ever.
    if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        std::fprintf(stderr, "python XlsxWriter failed: %s\n", python.readAllStandardError().constData());
        return {};
    }
    const QList<QByteArray> figures = python.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toDouble()};
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("brixel.xlsx"));
    const QString theirs = dir.filePath(QStringLiteral("python.xlsx"));

    QElapsedTimer building;
    building.start();
    const ExcelExport::History history = makeHistory();
    std::printf("history built in %lld ms\n", building.elapsed());
    std::fflush(stdout);
    const bool peakReset = resetPeak();
    const qint64 rssBefore = statusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    const ExcelExport::Result result = ExcelExport::write(ours, history, [] { return false; });
    const double oursCpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double oursMs = timer.nsecsElapsed() / 1e6;
    const qint64 peakAfter = statusKb("VmHWM:");
    if (result != ExcelExport::Saved) {
        std::fprintf(stderr, "export failed\n");
        return 1;
    }
    const double growthMb = (peakAfter - rssBefore) / 1024.0;
    const Times pyDefault = pythonTimes(theirs, false);
    const Times pyConstant = pythonTimes(theirs, true);

    std::printf("rows: %d (%d registers x %d)\n", kRegisters * kRowsPerRegister, kRegisters, kRowsPerRegister);
    std::printf("ExcelExport (libxlsxwriter): %.0f ms wall, %.0f ms CPU, file %.1f MB\n", oursMs, oursCpuMs,
                QFile(ours).size() / 1048576.0);
    // On a shared machine the CPU-time ratio is the steadier figure.
    const auto compare = [&](const char *name, const Times &py) {
        std::printf("python XlsxWriter, %-15s %.0f ms wall, %.0f ms CPU; speed-up %.1fx wall, %.1fx CPU"
                    " (target >= 5x)\n",
                    name, py.wallMs, py.cpuMs, py.wallMs > 0 ? py.wallMs / oursMs : 0.0,
                    py.cpuMs > 0 ? py.cpuMs / oursCpuMs : 0.0);
    };
    compare("default mode:", pyDefault);
    compare("constant memory:", pyConstant);
    std::printf("peak memory growth during the export: %.1f MB (target < 50 MB)%s\n", growthMb,
                peakReset ? "" : " [peak could not be reset: includes building the history]");
    return 0;
}

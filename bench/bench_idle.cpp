// The program at rest and at work, beside an empty window: the real scene
// (qrc:/main.qml with its MainWindow) and the floor, the same program start
// (same style, registration and resources) loading an empty
// ApplicationWindow, run side by side as child processes of this program on
// the display of the run (xvfb-run -a ...). CPU is read from /proc/<pid>/stat,
// resident memory from /proc/<pid>/status.
//
//   rest       both at rest, disconnected, 60 s: CPU in % of a core (<= 3 %),
//              once as the program comes up under Xvfb (no window manager:
//              no window is active) and once with its main window made the
//              active window (the link strip scrolls only then)
//   connected  the scene reading the demo bus every 1000 ms with the chart
//              shown, 120 s (<= 8 %), once with no window active and once
//              with the main window active
//   memory     three screens reading the demo bus every 500 ms: resident
//              memory growth per reading (one chart point, one value) after a
//              one-minute warm-up, over 10 min (<= 64 B per reading); the
//              traffic monitor keeps 1000 rows, its bounded store is
//              bench_traffic's to measure. Each figure is the smallest of
//              ten readings a second apart, beside what the program holds
//              from malloc: the resident size also moves in steps when malloc
//              takes memory for a moment's buffer and gives it back later
//   startup    bench_startup's ratio offscreen and on the display (<= 1.5 x)
//
// --quick runs shorter periods (rest 20 s, connected 30 s, memory 3 min after
// 30 s); --part <name> runs one part; --memory-minutes <n> sets the memory
// period.
#include "app/startup.h"
#include "controller/demobus.h"
#include "controller/mainwindow.h"
#include "devices/sensoru.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr double kRestTarget = 3.0;
constexpr double kConnectedTarget = 8.0;
constexpr double kBytesPerReadingTarget = 64.0;
// The traffic monitor's row store in the memory run: reached within the
// warm-up, so that what grows after it is the readings' share alone.
constexpr int kTrafficRows = 1000;

// ------------------------------------------------------------------ child

// Bytes the program holds from malloc (heap and mapped blocks): what it
// keeps, without the free memory malloc holds or gives back to the system,
// which the resident size counts in steps.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

QObject *findObject(QObject *root, const QString &name)
{
    QList<QObject *> queue{root};
    while (!queue.isEmpty()) {
        QObject *object = queue.takeFirst();
        if (!object)
            continue;
        if (object->objectName() == name)
            return object;
        queue.append(object->children());
        if (auto *window = qobject_cast<QQuickWindow *>(object))
            queue.append(window->contentItem());
    }
    return nullptr;
}

void callQml(QObject *object, const char *function, const QVariant &argument)
{
    QVariant result;
    QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
}

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// What a scene child does once its main window shows: nothing (at rest), or
// connect to the demo bus and read every scanMs, with the chart shown or
// more screens added. It prints FRAME, READING once a reading arrived and,
// with counting, "COUNT <points> <passes>" once a second.
struct Drive {
    int scanMs = 0;
    bool chart = false;
    int screens = 1;
    bool count = false;
    bool activate = false;
    int trafficRows = 0;
};

void driveScene(QObject *root, const Drive &drive)
{
    auto *mainWD = qobject_cast<MainWindow *>(findObject(root, QStringLiteral("mainWD")));
    QObject *settings = findObject(root, QStringLiteral("serialSettingWD"));
    if (!mainWD || !settings) {
        say("NO-SCENE");
        QCoreApplication::exit(1);
        return;
    }
    if (drive.trafficRows > 0)
        mainWD->traffic()->setCapacity(drive.trafficRows);
    if (drive.scanMs <= 0)
        return;
    auto connectNow = [=] {
        callQml(settings, "setScanRate", drive.scanMs);
        callQml(settings, "setScanRateChecked", true);
        QMetaObject::invokeMethod(findObject(settings, QStringLiteral("buttonConnect")), "clicked");
    };
    if (mainWD->portname() == DemoBus::portName()) {
        connectNow();
    } else {
        auto done = std::make_shared<bool>(false);
        QObject::connect(mainWD, &MainWindow::portnameChanged, mainWD, [=](const QString &port) {
            if (port != DemoBus::portName() || *done)
                return;
            *done = true;
            connectNow();
        });
    }
    // Further screens at the demo bus's slave IDs 2, 3, ..., one at a time:
    // each after the main screen read again since the last was added.
    auto added = std::make_shared<int>(1);
    auto adding = std::make_shared<bool>(false);
    QObject::connect(mainWD, &MainWindow::finishWork, mainWD, [=](int work) {
        if (work == SensorU::ADD_SCREEN)
            *adding = false;
    });
    QObject::connect(mainWD, &MainWindow::dataAnalysConsole, mainWD, [=](const QVector<QVariantList> &, int screen) {
        if (screen != 0 || *adding || *added >= drive.screens)
            return;
        if (*added == 1)
            callQml(settings, "setMoreDevicesChecked", true);
        ++*added;
        *adding = true;
        mainWD->buttonAddDeviceModbusClick(*added, QStringLiteral("Screen %1").arg(*added));
    });
    QObject::connect(mainWD, &MainWindow::addScreenDataAnalsys, mainWD, [] { say("SCREEN"); });
    if (drive.chart)
        QMetaObject::invokeMethod(findObject(root, QStringLiteral("buttonChooseView")), "clicked");

    auto points = std::make_shared<qint64>(0);
    auto passes = std::make_shared<qint64>(0);
    QObject::connect(mainWD, &MainWindow::dataAnalysChart, mainWD, [=] {
        if (++*points == 1)
            say("READING");
    });
    QObject::connect(mainWD, &MainWindow::dataAnalysConsole, mainWD, [=] { ++*passes; });
    if (drive.count) {
        auto *tick = new QTimer(mainWD);
        QObject::connect(tick, &QTimer::timeout, mainWD, [=] {
            std::printf("COUNT %lld %lld %lld\n", static_cast<long long>(*points), static_cast<long long>(*passes),
                        static_cast<long long>(heapInUse()));
            std::fflush(stdout);
        });
        tick->start(1000);
    }
}

int runChild(int argc, char **argv, const QUrl &url, const Drive &drive)
{
    if (drive.scanMs > 0)
        MainWindow::startDemoBusWithFirstWindow(DemoBus::Serial);
    return runApplication(argc, argv, url, [drive](QQmlApplicationEngine &engine) {
        QObject *root = engine.rootObjects().value(0);
        auto *window = root ? root->findChild<QQuickWindow *>(QStringLiteral("mainAppWD")) : nullptr;
        const bool scene = window != nullptr;
        if (!window)
            window = qobject_cast<QQuickWindow *>(root);
        if (!window) {
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
            return;
        }
        // Frames swapped before the first is handled come too: only one counts.
        auto shown = std::make_shared<bool>(false);
        QObject::connect(window, &QQuickWindow::frameSwapped, qApp, [=] {
            if (*shown)
                return;
            *shown = true;
            say("FRAME");
            if (drive.activate)
                window->requestActivate();
            if (scene)
                driveScene(root, drive);
        }, Qt::QueuedConnection);
    });
}

// ----------------------------------------------------------------- parent

struct Child {
    QProcess process;
    QByteArray seen;
    QByteArray pending; // output not yet split into lines
    qint64 points = 0;
    qint64 passes = 0;
    qint64 heap = 0;

    bool start(const QString &dataDir, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Settings and session logs of the run stay in its own folder.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataDir + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dataDir + QStringLiteral("/config"));
#ifdef BRIXEL_SIMULATOR
        if (!env.contains(QStringLiteral("BRIXEL_SIMULATOR")))
            env.insert(QStringLiteral("BRIXEL_SIMULATOR"), QStringLiteral(BRIXEL_SIMULATOR));
#endif
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), arguments);
        return process.waitForStarted(10000);
    }

    // Reads what the child printed, up to timeoutMs for word to appear.
    bool waitFor(const QByteArray &word, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!seen.contains(word)) {
            const int left = timeoutMs - int(clock.elapsed());
            if (left <= 0 || !process.waitForReadyRead(left))
                return seen.contains(word) || (readAll(), seen.contains(word));
            readAll();
        }
        return true;
    }

    // Takes the child's whole lines: COUNT lines set the counts (the last
    // one wins) and are dropped; the other lines stay in seen for waitFor.
    void readAll()
    {
        pending += process.readAll();
        const int end = pending.lastIndexOf('\n');
        if (end < 0)
            return;
        for (const QByteArray &line : pending.left(end).split('\n')) {
            if (line.startsWith("COUNT ")) {
                const QList<QByteArray> parts = line.mid(6).split(' ');
                points = parts.value(0).toLongLong();
                passes = parts.value(1).toLongLong();
                heap = parts.value(2).toLongLong();
            } else {
                seen += line + '\n';
            }
        }
        pending = pending.mid(end + 1);
    }

    void stop()
    {
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
        }
    }

    ~Child()
    {
        if (process.state() != QProcess::NotRunning)
            stop();
    }
};

// CPU time (user + system) of a process in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Resident memory of a process in bytes.
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Lets the event loop (and the children's output) run for ms.
void pause(int ms, std::initializer_list<Child *> children = {})
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(std::min<qint64>(200, ms - clock.elapsed()), &loop, &QEventLoop::quit);
        loop.exec();
        for (Child *child : children)
            child->readAll();
    }
}

// The resident size, the smallest of one reading a second over kSettleMs,
// and (in heap) what the program holds from malloc at that moment. A buffer
// that lives only while a frame is drawn grows the heap for a moment, and
// malloc gives that memory back later: one reading may fall on it, the
// smallest of several does not.
constexpr int kSettleMs = 10000;

qint64 settledResident(Child &scene, qint64 *heap)
{
    qint64 smallest = -1;
    for (int waited = 0; waited < kSettleMs; waited += 1000) {
        pause(1000, {&scene});
        const qint64 rss = residentBytes(scene.process.processId());
        if (smallest < 0 || rss < smallest) {
            smallest = rss;
            *heap = scene.heap;
        }
    }
    return smallest;
}

// CPU of both children in % of a core over seconds.
void measureCpu(Child &scene, Child &floor, int seconds, double *scenePct, double *floorPct)
{
    const double scene0 = cpuSeconds(scene.process.processId());
    const double floor0 = cpuSeconds(floor.process.processId());
    QElapsedTimer clock;
    clock.start();
    pause(seconds * 1000, {&scene, &floor});
    const double wall = clock.nsecsElapsed() / 1e9;
    *scenePct = 100.0 * (cpuSeconds(scene.process.processId()) - scene0) / wall;
    *floorPct = 100.0 * (cpuSeconds(floor.process.processId()) - floor0) / wall;
}

bool startPair(Child &scene, Child &floor, const QString &dir, const QString &floorUrl, const QStringList &drive)
{
    if (!floor.start(dir + QStringLiteral("/floor"), {QStringLiteral("--child"), floorUrl})
        || !scene.start(dir + QStringLiteral("/scene"), QStringList{QStringLiteral("--child"), QStringLiteral("qrc:/main.qml")} + drive))
        return false;
    return floor.waitFor("FRAME", 60000) && scene.waitFor("FRAME", 60000);
}

void printCpu(const char *what, int seconds, double scenePct, double floorPct, double target)
{
    std::printf("%s, %d s\n", what, seconds);
    std::printf("  main window:             %6.2f %% of a core\n", scenePct);
    std::printf("  empty ApplicationWindow: %6.2f %% of a core\n", floorPct);
    std::printf("  target <= %.0f %%: %s\n", target, scenePct <= target ? "met" : "NOT met");
    std::fflush(stdout);
}

// One CPU measurement of the scene beside the floor.
struct CpuRun {
    const char *name;   // the run's folder
    QStringList drive;  // the scene child's arguments
    bool reads;         // waits for the first reading before measuring
    const char *what;   // the figure's title, before the window state
    double target;
};

bool runCpu(const QString &dir, const QString &floorUrl, int seconds, const CpuRun &run, bool active)
{
    Child scene, floor;
    const QStringList drive = run.drive + (active ? QStringList{QStringLiteral("--activate")} : QStringList());
    const QString folder = dir + QLatin1Char('/') + QLatin1String(run.name) + (active ? "-active" : "");
    if (!startPair(scene, floor, folder, floorUrl, drive)) {
        std::printf("%s: a child did not show its first frame within 60 s\n", run.what);
        return false;
    }
    if (run.reads && !scene.waitFor("READING", 60000)) {
        std::printf("%s: the scene read nothing from the demo bus within 60 s\n", run.what);
        return false;
    }
    // The first seconds load pictures and list the ports.
    pause(5000, {&scene, &floor});
    double scenePct = 0, floorPct = 0;
    measureCpu(scene, floor, seconds, &scenePct, &floorPct);
    const QByteArray title = QByteArray(run.what) + (active ? ", main window active" : ", no window active");
    printCpu(title.constData(), seconds, scenePct, floorPct, run.target);
    return true;
}

bool runMemory(const QString &dir, int warmupS, int seconds)
{
    Child scene;
    if (!scene.start(dir + QStringLiteral("/memory"),
                     {QStringLiteral("--child"), QStringLiteral("qrc:/main.qml"), QStringLiteral("--scan"),
                      QStringLiteral("500"), QStringLiteral("--screens"), QStringLiteral("3"), QStringLiteral("--count"),
                      QStringLiteral("--traffic-rows"), QString::number(kTrafficRows)})
        || !scene.waitFor("READING", 60000)) {
        std::printf("the scene read nothing from the demo bus within 60 s\n");
        return false;
    }
    pause(warmupS * 1000 - kSettleMs, {&scene});
    qint64 heap0 = 0;
    const qint64 rss0 = settledResident(scene, &heap0);
    const qint64 points0 = scene.points;
    const qint64 passes0 = scene.passes;
    // Resident memory once a minute, to see whether it levels off.
    std::printf("memory, three screens at 500 ms (after %d s warm-up)\n", warmupS);
    std::printf("  the traffic monitor keeps its last %d rows here: its store is bounded by its capacity\n"
                "  (100,000 rows in the program) and measured per row by bench_traffic\n", kTrafficRows);
    std::printf("  %4s %10s %10s %12s %12s\n", "s", "readings", "passes", "resident KB", "malloc'd KB");
    std::printf("  %4d %10lld %10lld %12lld %12lld\n", 0, 0LL, 0LL, rss0 / 1024, heap0 / 1024);
    // From the middle of the period: what still grows once the first
    // minutes' caches and heaps have been made.
    qint64 rssHalf = rss0;
    qint64 pointsHalf = points0;
    qint64 heap = heap0;
    qint64 rss1 = rss0;
    for (int at = 0; at < seconds;) {
        const int step = std::min(60, seconds - at);
        pause(step * 1000 - kSettleMs, {&scene});
        at += step;
        const qint64 rss = settledResident(scene, &heap);
        rss1 = rss;
        if (at <= seconds / 2) {
            rssHalf = rss;
            pointsHalf = scene.points;
        }
        std::printf("  %4d %10lld %10lld %12lld %12lld\n", at, static_cast<long long>(scene.points - points0),
                    static_cast<long long>(scene.passes - passes0), rss / 1024, heap / 1024);
        std::fflush(stdout);
    }
    const qint64 points = scene.points - points0;
    const qint64 passes = scene.passes - passes0;
    if (points <= 0) {
        std::printf("  no reading in the measured period; the program printed: %s\n", scene.seen.constData());
        return false;
    }
    const double perReading = double(rss1 - rss0) / double(points);
    std::printf("  %d s: %lld readings (chart points), %lld screen passes, resident %+.1f KB\n", seconds,
                static_cast<long long>(points), static_cast<long long>(passes), (rss1 - rss0) / 1024.0);
    std::printf("  growth %.1f B per reading, %.1f B per screen pass (target <= %.0f B per reading): %s\n",
                perReading, passes > 0 ? double(rss1 - rss0) / double(passes) : 0.0, kBytesPerReadingTarget,
                perReading <= kBytesPerReadingTarget ? "met" : "NOT met");
    // Not the target: what the program holds from malloc, without the
    // allocator's own steps of the resident size.
    std::printf("  held from malloc: %+.1f KB, %.1f B per reading\n", (heap - heap0) / 1024.0,
                double(heap - heap0) / double(points));
    if (scene.points > pointsHalf && rssHalf != rss0) {
        const double secondHalf = double(rss1 - rssHalf) / double(scene.points - pointsHalf);
        std::printf("  second half of the period: %.1f B per reading (%s)\n", secondHalf,
                    secondHalf <= kBytesPerReadingTarget ? "met" : "NOT met");
    }
    std::fflush(stdout);
    return true;
}

bool runStartup(const QString &startupBench)
{
    if (!QFile::exists(startupBench)) {
        std::printf("start-up: %s not found\n", qPrintable(startupBench));
        return false;
    }
    for (const bool onDisplay : {false, true}) {
        QProcess bench;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!onDisplay)
            env.remove(QStringLiteral("DISPLAY"));
        bench.setProcessEnvironment(env);
        bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        std::printf("start-up, %s\n", onDisplay ? "on the display" : "offscreen");
        std::fflush(stdout);
        bench.start(startupBench, QStringList());
        if (!bench.waitForFinished(600000))
            return false;
        std::printf("%s", bench.readAllStandardOutput().constData());
        std::fflush(stdout);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0) {
        Drive drive;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--scan") == 0 && i + 1 < argc)
                drive.scanMs = std::atoi(argv[++i]);
            else if (std::strcmp(argv[i], "--screens") == 0 && i + 1 < argc)
                drive.screens = std::atoi(argv[++i]);
            else if (std::strcmp(argv[i], "--chart") == 0)
                drive.chart = true;
            else if (std::strcmp(argv[i], "--count") == 0)
                drive.count = true;
            else if (std::strcmp(argv[i], "--activate") == 0)
                drive.activate = true;
            else if (std::strcmp(argv[i], "--traffic-rows") == 0 && i + 1 < argc)
                drive.trafficRows = std::atoi(argv[++i]);
        }
        return runChild(argc, argv, QUrl(QString::fromLocal8Bit(argv[2])), drive);
    }

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    const int partAt = args.indexOf(QStringLiteral("--part"));
    const QString part = partAt > 0 ? args.value(partAt + 1) : QString();
    const int minutesAt = args.indexOf(QStringLiteral("--memory-minutes"));
    const int memoryS = minutesAt > 0 ? args.value(minutesAt + 1).toInt() * 60 : quick ? 180 : 600;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("bench_idle needs a display: run it under xvfb-run -a\n");
        return 1;
    }

    QTemporaryDir dir;
    const QString floorPath = dir.filePath(QStringLiteral("floor.qml"));
    QFile floorFile(floorPath);
    if (!floorFile.open(QIODevice::WriteOnly))
        return 1;
    floorFile.write("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                    "ApplicationWindow { visible: true; width: 1172; height: 576; title: \"Brixel Sensor\" }\n");
    floorFile.close();
    const QString floorUrl = QUrl::fromLocalFile(floorPath).toString();

    bool ok = true;
    const CpuRun rest{"rest", {}, false, "CPU at rest, disconnected (the link strip steps while active)", kRestTarget};
    const CpuRun connected{"connected", {QStringLiteral("--scan"), QStringLiteral("1000"), QStringLiteral("--chart")}, true,
                           "CPU connected to the demo bus at 1000 ms, chart shown", kConnectedTarget};
    for (const bool active : {false, true}) {
        if (part.isEmpty() || part == QStringLiteral("rest"))
            ok &= runCpu(dir.path(), floorUrl, quick ? 20 : 60, rest, active);
        if (part.isEmpty() || part == QStringLiteral("connected"))
            ok &= runCpu(dir.path(), floorUrl, quick ? 30 : 120, connected, active);
    }
    if (part.isEmpty() || part == QStringLiteral("memory"))
        ok &= runMemory(dir.path(), quick ? 30 : 60, memoryS);
    if (part.isEmpty() || part == QStringLiteral("startup"))
        ok &= runStartup(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_startup")));
    return ok ? 0 : 1;
}

// Start-up: from process start to the first frame of the main window, for
// the real scene (qrc:/main.qml) and for the floor, the same program start
// (same style, registration and resources) loading an empty
// ApplicationWindow. Each is started 15 times, alternating, as a child process
// of this program; the medians are compared. Target: at most 1.5 x the floor.
//
// Without DISPLAY the children run offscreen with the software Qt Quick
// backend; with DISPLAY (e.g. under xvfb-run) on that display.
//
// Then the same as a first start: the children use no QML disk cache
// (QML_DISABLE_DISK_CACHE), so what is not compiled into the program is
// compiled at start, as on the first start after installing.
#include "app/startup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// With 7 runs the ratio moved by 0.1 x between two runs of the benchmark on
// a two-core machine: more runs steady the medians.
constexpr int kRuns = 15;
constexpr double kTarget = 1.5;

// The child: the program's start-up with url; prints FRAME once the window
// (the main window of the scene, or the root of the floor) shows its first
// frame, then ends.
int runChild(int argc, char **argv, const QUrl &url)
{
    return runApplication(argc, argv, url, [](QQmlApplicationEngine &engine) {
        QObject *root = engine.rootObjects().value(0);
        auto *window = root ? root->findChild<QQuickWindow *>(QStringLiteral("mainAppWD")) : nullptr;
        if (!window)
            window = qobject_cast<QQuickWindow *>(root);
        if (!window) {
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
            return;
        }
        QObject::connect(window, &QQuickWindow::frameSwapped, qApp, [] {
            std::printf("FRAME\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }, Qt::QueuedConnection);
    });
}

// Milliseconds from starting the child to its FRAME line; -1 on failure.
double timeChild(const QString &url, bool firstStart)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (firstStart)
        env.insert(QStringLiteral("QML_DISABLE_DISK_CACHE"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("DISPLAY"))) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), url});
    while (child.waitForReadyRead(60000)) {
        if (child.readAll().contains("FRAME")) {
            const double ms = clock.nsecsElapsed() / 1e6;
            child.waitForFinished(10000);
            return ms;
        }
    }
    child.kill();
    child.waitForFinished();
    return -1;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, QUrl(QString::fromLocal8Bit(argv[2])));

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString floorPath = dir.filePath(QStringLiteral("floor.qml"));
    QFile floor(floorPath);
    if (!floor.open(QIODevice::WriteOnly))
        return 1;
    floor.write("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                "ApplicationWindow { visible: true; width: 1172; height: 576; title: \"Brixel Sensor\" }\n");
    floor.close();

    for (const bool firstStart : {false, true}) {
        QVector<double> scene, empty;
        for (int run = 0; run < kRuns; ++run) {
            const double floorMs = timeChild(QUrl::fromLocalFile(floorPath).toString(), firstStart);
            const double sceneMs = timeChild(QStringLiteral("qrc:/main.qml"), firstStart);
            if (floorMs < 0 || sceneMs < 0) {
                std::printf("a child did not show its first frame within 60 s\n");
                return 1;
            }
            empty.append(floorMs);
            scene.append(sceneMs);
        }
        const double sceneMedian = median(scene);
        const double floorMedian = median(empty);
        const double ratio = sceneMedian / floorMedian;
        std::printf("start-up to first frame%s, median of %d runs\n",
                    firstStart ? " as a first start (no QML disk cache)" : "", kRuns);
        std::printf("  main window (qrc:/main.qml):   %8.1f ms\n", sceneMedian);
        std::printf("  empty ApplicationWindow floor: %8.1f ms\n", floorMedian);
        std::printf("  ratio %.2f x (target <= %.1f x): %s\n", ratio, kTarget, ratio <= kTarget ? "met" : "NOT met");
    }
    return 0;
}

// Runs the real start-up with a scene URL from the command line and reports
// what a test cannot see from outside: the environment rule, the root
// windows' titles and whether a large buffer comes straight from the system.
// An optional second URL is loaded after the first, as a later scene
// component would be. The probe quits itself once the scene is up.
//
// With --close-main instead of a second URL, the probe closes the main window
// as its close button does once it shows its first frame, reports whether a
// platform window was made for the host window, and leaves ending the
// program to the scene (exit status 3 if it has not ended 10 s later).
#include "app/startup.h"
#include "tests/largebuffer.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

void closeMainWindowWhenShown(QQmlApplicationEngine &engine)
{
    QObject *root = engine.rootObjects().value(0);
    auto *host = qobject_cast<QWindow *>(root);
    auto *window = root ? root->findChild<QQuickWindow *>(QStringLiteral("mainAppWD")) : nullptr;
    if (!host || !window) {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(2); });
        return;
    }
    QObject::connect(window, &QQuickWindow::frameSwapped, qApp, [host, window] {
        static bool closed = false;
        if (closed)
            return;
        closed = true;
        std::printf("host-platform-window=%s\n", host->handle() ? "yes" : "no");
        std::fflush(stdout);
        window->close();
    }, Qt::QueuedConnection);
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); });
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const QUrl url = QUrl::fromUserInput(QString::fromLocal8Bit(argv[1]));
    const bool closeMain = argc > 2 && std::strcmp(argv[2], "--close-main") == 0;
    const QUrl extra = argc > 2 && !closeMain ? QUrl::fromUserInput(QString::fromLocal8Bit(argv[2])) : QUrl();
    return runApplication(argc, argv, url, [extra, closeMain](QQmlApplicationEngine &engine) {
        if (closeMain) {
            closeMainWindowWhenShown(engine);
            return;
        }
        if (extra.isValid())
            engine.load(extra);
        std::printf("QT_LOGGING_RULES=%s\n", qgetenv("QT_LOGGING_RULES").constData());
        std::printf("large-buffer-mapped=%s\n", largeBufferMapped());
        const auto roots = engine.rootObjects();
        for (QObject *root : roots)
            std::printf("title=%s\n", root->property("title").toString().toUtf8().constData());
        std::fflush(stdout);
        QTimer::singleShot(500, qApp, [] { QCoreApplication::exit(0); });
    });
}

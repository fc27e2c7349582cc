// brixel-scene-shot: starts the program's real scene and saves pictures of
// the main window, first in the dark theme (the start-up theme), then in the
// light one, then with a search typed into the sensor field, as
// <dir>/main-window-dark.png, -light.png and -search.png; then, connected to
// the demo bus, with its readings as a table (-demo-table.png) and as a chart
// (-demo-chart.png).
// The light theme is reached as a loaded configuration reaches it: through
// the controller's interface update. Used by tools/make_screenshots.sh.
#include "appenum.h"
#include "mainwindow.h"
#include "startup.h"
#include "tabledata.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace {

// Saves the window's next frame as path, then runs next.
void grabNextFrame(QQuickWindow *window, const QString &path, const std::function<void()> &next)
{
    // frameSwapped may come from the render thread: calls already queued
    // still arrive after the disconnect, so only the first one counts.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto done = std::make_shared<bool>(false);
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [=] {
        QObject::disconnect(*connection);
        if (*done)
            return;
        *done = true;
        // Let the frame settle (text layout, pictures) before the grab.
        QTimer::singleShot(1500, window, [=] {
            const bool saved = window->grabWindow().save(path);
            std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(path));
            std::fflush(stdout);
            next();
        });
    });
    window->update();
}

} // namespace

int main(int argc, char *argv[])
{
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    return runApplication(argc, argv, QUrl(QStringLiteral("qrc:/main.qml")), [dir](QQmlApplicationEngine &engine) {
        QObject *root = engine.rootObjects().value(0);
        auto *window = root ? root->findChild<QQuickWindow *>(QStringLiteral("mainAppWD")) : nullptr;
        auto *controller = root ? root->findChild<MainWindow *>(QStringLiteral("mainWD")) : nullptr;
        if (!window || !controller) {
            std::fprintf(stderr, "the scene has no main window\n");
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
            return;
        }
        QDir().mkpath(dir);
        grabNextFrame(window, dir + QStringLiteral("/main-window-dark.png"), [=] {
            emit controller->updateInterfaceMainApp(AppEnum::MAIN_APP_THEME, int(TableData::THEME_LIGHT));
            grabNextFrame(window, dir + QStringLiteral("/main-window-light.png"), [=] {
                // A search as typed into the field.
                if (QObject *field = root->findChild<QObject *>(QStringLiteral("listSensor")))
                    field->setProperty("text", QStringLiteral("485"));
                grabNextFrame(window, dir + QStringLiteral("/main-window-search.png"), [=] {
                    // Connected to the demo bus: the table after a few passes, then the chart.
                    if (QObject *field = root->findChild<QObject *>(QStringLiteral("listSensor")))
                        field->setProperty("text", QString());
                    emit controller->updateInterfaceMainApp(AppEnum::MAIN_APP_THEME, int(TableData::THEME_DARK));
                    controller->startDemoBus(false);
                    QTimer::singleShot(3000, window, [=] {
                        if (QObject *connect = root->findChild<QObject *>(QStringLiteral("buttonConnect")))
                            QMetaObject::invokeMethod(connect, "clicked");
                        QTimer::singleShot(8000, window, [=] {
                            grabNextFrame(window, dir + QStringLiteral("/main-window-demo-table.png"), [=] {
                                if (QObject *toggle = root->findChild<QObject *>(QStringLiteral("buttonChooseView")))
                                    QMetaObject::invokeMethod(toggle, "clicked");
                                QTimer::singleShot(6000, window, [=] {
                                    grabNextFrame(window, dir + QStringLiteral("/main-window-demo-chart.png"),
                                                  [] { QCoreApplication::exit(0); });
                                });
                            });
                        });
                    });
                });
            });
        });
    });
}

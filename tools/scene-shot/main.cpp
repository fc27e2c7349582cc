// brixel-scene-shot: starts the program's real scene and saves pictures of
// the main window, first in the dark theme (the start-up theme), then in the
// light one, then with a search typed into the sensor field, as
// <dir>/main-window-dark.png, -light.png and -search.png; then, connected to
// the demo bus, with its readings as a table (-demo-table.png) and as a chart
// (-demo-chart.png).
// With "modbus" after the folder it saves the Modbus window instead, after a
// write of floats and a read of them from the demo bus, and the raw table the
// read fills in the main window: modbus-window-dark.png, -light.png and
// main-window-modbus-read.png.
// With "windows" after the folder it saves the connection window with the
// demo bus chosen (connection-window-dark.png, -light.png), then, connected
// to the demo bus, a device screen for slave ID 2 with its readings
// (device-screen-dark.png, -light.png).
// The light theme is reached as a loaded configuration reaches it: through
// the controller's interface update. Used by tools/make_screenshots.sh.
#include "app/appenum.h"
#include "app/startup.h"
#include "controller/mainwindow.h"
#include "models/tabledata.h"
#include "models/tablemodbus.h"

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

QObject *child(QObject *root, const char *name)
{
    return root->findChild<QObject *>(QString::fromLatin1(name));
}

// Triggers the menu action that makes and shows a window made on first use;
// the window, or null (the run then ends as failed).
QQuickWindow *openedWindow(QObject *root, const char *action, const char *name)
{
    QMetaObject::invokeMethod(child(root, action), "trigger");
    auto *opened = root->findChild<QQuickWindow *>(QString::fromLatin1(name));
    if (!opened) {
        std::printf("FAILED no window %s\n", name);
        QCoreApplication::exit(1);
    }
    return opened;
}

// Holding registers 100..105 of the demo bus's first sensor as three Float32
// CD AB values with references: two typed and written, then read back.
void modbusShots(QObject *root, QQuickWindow *window, MainWindow *controller, const QString &dir)
{
    controller->startDemoBus(false);
    QTimer::singleShot(3000, window, [=] {
        QMetaObject::invokeMethod(child(root, "serialSettingWD"), "setScanRate", Q_ARG(QVariant, 60000));
        QMetaObject::invokeMethod(child(root, "buttonConnect"), "clicked");
        QTimer::singleShot(4000, window, [=] {
            auto *modbus = openedWindow(root, "actionModbus", "modbusWD");
            if (!modbus)
                return;
            QTimer::singleShot(1000, window, [=] {
                child(child(modbus, "funcCode"), "combobox1")->setProperty("currentIndex", 3);
                child(child(modbus, "startAddress"), "textInput1")->setProperty("text", QStringLiteral("100"));
                child(child(modbus, "numberValues"), "spinBox1")->setProperty("value", 6);
                controller->setDisplayFormat(QStringLiteral("Float32 CD AB"));
                modbus->setProperty("referenceAddresses", true);
                auto *grid = modbus->findChild<TableModbus *>(QStringLiteral("tableModbus"));
                grid->setData(grid->index(1, 1), QStringLiteral("23.5"), TableModbus::ValueTextRole);
                grid->setData(grid->index(3, 1), QStringLiteral("-40.125"), TableModbus::ValueTextRole);
                grid->setData(grid->index(5, 1), QStringLiteral("NaN"), TableModbus::ValueTextRole);
                QMetaObject::invokeMethod(child(modbus, "buttonWriteModbus"), "clicked");
                QTimer::singleShot(5000, window, [=] {
                    grabNextFrame(modbus, dir + QStringLiteral("/modbus-window-dark.png"), [=] {
                        grabNextFrame(window, dir + QStringLiteral("/main-window-modbus-read.png"), [=] {
                            emit controller->updateInterfaceMainApp(AppEnum::MAIN_APP_THEME,
                                                                    int(TableData::THEME_LIGHT));
                            grabNextFrame(modbus, dir + QStringLiteral("/modbus-window-light.png"),
                                          [] { QCoreApplication::exit(0); });
                        });
                    });
                });
            });
        });
    });
}

void setTheme(MainWindow *controller, TableData::ThemeTable theme)
{
    emit controller->updateInterfaceMainApp(AppEnum::MAIN_APP_THEME, int(theme));
}

// The connection window on the demo bus, then a device screen for slave ID 2.
void windowShots(QObject *root, QQuickWindow *window, MainWindow *controller, const QString &dir)
{
    controller->startDemoBus(false);
    QTimer::singleShot(3000, window, [=] {
        auto *connection = openedWindow(root, "actionConnection", "connectOptionsWindow");
        if (!connection)
            return;
        grabNextFrame(connection, dir + QStringLiteral("/connection-window-dark.png"), [=] {
            setTheme(controller, TableData::THEME_LIGHT);
            grabNextFrame(connection, dir + QStringLiteral("/connection-window-light.png"), [=] {
                setTheme(controller, TableData::THEME_DARK);
                connection->hide();
                QMetaObject::invokeMethod(child(root, "buttonConnect"), "clicked");
                QTimer::singleShot(4000, window, [=] {
                    controller->buttonAddDeviceModbusClick(2, QStringLiteral("Boiler room"));
                    QTimer::singleShot(8000, window, [=] {
                        auto *screen = root->findChild<QQuickWindow *>(QStringLiteral("screenDataAnalsys"));
                        if (!screen) {
                            std::printf("FAILED no device screen\n");
                            QCoreApplication::exit(1);
                            return;
                        }
                        grabNextFrame(screen, dir + QStringLiteral("/device-screen-dark.png"), [=] {
                            setTheme(controller, TableData::THEME_LIGHT);
                            grabNextFrame(screen, dir + QStringLiteral("/device-screen-light.png"),
                                          [] { QCoreApplication::exit(0); });
                        });
                    });
                });
            });
        });
    });
}

} // namespace

int main(int argc, char *argv[])
{
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool modbus = argc > 2 && QByteArray(argv[2]) == "modbus";
    const bool windows = argc > 2 && QByteArray(argv[2]) == "windows";
    return runApplication(argc, argv, QUrl(QStringLiteral("qrc:/main.qml")), [dir, modbus, windows](QQmlApplicationEngine &engine) {
        QObject *root = engine.rootObjects().value(0);
        auto *window = root ? root->findChild<QQuickWindow *>(QStringLiteral("mainAppWD")) : nullptr;
        auto *controller = root ? root->findChild<MainWindow *>(QStringLiteral("mainWD")) : nullptr;
        if (!window || !controller) {
            std::fprintf(stderr, "the scene has no main window\n");
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
            return;
        }
        QDir().mkpath(dir);
        if (modbus) {
            modbusShots(root, window, controller, dir);
            return;
        }
        if (windows) {
            windowShots(root, window, controller, dir);
            return;
        }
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

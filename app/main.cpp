/*
 * Entry point of the program. It first handles the factory-password command, then reads the
 * command line for the help, version and demo options, and finally hands over to runApplication
 * with the main scene. The help and version paths print their text and return before any GUI
 * application exists. The demo options only arrange for a demo bus to start with the first window,
 * so they must be handled before the scene loads.
 */
#include "app/startup.h"
#include "controller/mainwindow.h"
#include "settings/factorypassword.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    // This is checked on the raw argv before any Qt object exists, so the command runs without an
    // application object or a window system.
    if (FactoryPassword::isSetCommand(argc, argv))
        return FactoryPassword::runSetCommand(argc, argv);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brixel Sensor: commission and watch Modbus sensors."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Start the demo bus: simulated sensors at slave IDs 1 to 5 on "
                                                 "the port \"Demo bus (simulated)\"."));
    const QCommandLineOption demoTcp(QStringLiteral("demo-tcp"),
                                     QStringLiteral("Start the demo bus as a Modbus TCP server on 127.0.0.1."));
    const QCommandLineOption setPassword(QStringLiteral("set-factory-password"),
                                         QStringLiteral("Read a new factory password from standard input and store "
                                                        "its key (in [file], or the one the program uses); must "
                                                        "be the first option."),
                                         QStringLiteral("file"));
    parser.addOptions({demo, demoTcp, setPassword});
    // Options of Qt itself (-platform, -style, ...) pass on to the application.
    parser.parse(arguments);

    // help-all is looked up by name because only help and version have option objects here.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")) || parser.isSet(version)) {
        // The texts need an application object; no window system is touched.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("brixel-sensor"));
        QCoreApplication::setApplicationVersion(QStringLiteral(BRIXEL_VERSION));
        // Version wins when both are given: with --help --version, only the version line is
        // printed.
        const QString text = !parser.isSet(version)
                                 ? parser.helpText()
                                 : QStringLiteral("brixel-sensor %1\n").arg(QStringLiteral(BRIXEL_VERSION));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
    }
    // When both demo options are given, the TCP bus is the one started.
    if (parser.isSet(demoTcp))
        MainWindow::startDemoBusWithFirstWindow(DemoBus::Tcp);
    else if (parser.isSet(demo))
        MainWindow::startDemoBusWithFirstWindow(DemoBus::Serial);
    // argc goes by reference because QApplication may remove its own options from argc and argv.
    return runApplication(argc, argv, QUrl(QStringLiteral("qrc:/main.qml")));
}

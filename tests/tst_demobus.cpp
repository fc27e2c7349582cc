// The demo bus: the simulator as a child process of the controller, its line
// in the port list, the model at slave ID 1 selected, live readings; its
// failures on the console; its end with the program, also when the program
// is killed.
#include "app/appenum.h"
#include "app/datapaths.h"
#include "app/registration.h"
#include "controller/demobus.h"
#include "controller/mainwindow.h"
#include "tests/controllersupport.h"
#include "tests/simulatorfixture.h"
#include "tests/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#endif

using ControllerSupport::consoleLines;
using ControllerSupport::PortList;

namespace {

constexpr int kWait = 20000; // generous: the machine may be loaded

bool anyLineContains(const QStringList &lines, const QString &text)
{
    for (const QString &line : lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

int linesContaining(const QStringList &lines, const QString &text)
{
    int n = 0;
    for (const QString &line : lines)
        n += line.contains(text) ? 1 : 0;
    return n;
}

// The last port list the watcher reported.
QStringList lastPortList(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QStringList() : spy.last().at(0).toStringList();
}

} // namespace

class TestDemoBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void lookupOfShippedFiles_data();
    void lookupOfShippedFiles();
    void demoLineInPortList_data();
    void demoLineInPortList();
    void demoSerialReadsLiveValues();
    void demoTcpServer();
    void demoScanAndDeviceScreens();
    void simulatorMissingOrFailing_data();
    void simulatorMissingOrFailing();
    void simulatorKilledDuringASession();
    void simulatorEndsWhenProgramIsKilled();
};

void TestDemoBus::initTestCase()
{
    registerApplicationTypes();
    QVERIFY(TestSupport::installShippedCatalogue());
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim not built");
}

void TestDemoBus::cleanup()
{
    DemoBus::clearProgramForTests();
}

// Beside the program first (a build tree), then ../share/brixel-sensor (an
// installed prefix); the place beside the program when neither has it.
void TestDemoBus::lookupOfShippedFiles_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build tree") << true << false << "bin/dataSensor.json";
    QTest::newRow("both: beside wins") << true << true << "bin/dataSensor.json";
    QTest::newRow("installed prefix") << false << true << "share/brixel-sensor/dataSensor.json";
    QTest::newRow("missing") << false << false << "bin/dataSensor.json";
}

void TestDemoBus::lookupOfShippedFiles()
{
    QFETCH(bool, beside);
    QFETCH(bool, shared);
    QFETCH(QString, expected);
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")) && root.mkpath(QStringLiteral("share/brixel-sensor")));
    auto touch = [&](const QString &relative) {
        QFile file(root.filePath(relative));
        return file.open(QIODevice::WriteOnly);
    };
    if (beside)
        QVERIFY(touch(QStringLiteral("bin/dataSensor.json")));
    if (shared)
        QVERIFY(touch(QStringLiteral("share/brixel-sensor/dataSensor.json")));
    QCOMPARE(DataPaths::find(QStringLiteral("dataSensor.json"), root.filePath(QStringLiteral("bin"))),
             root.filePath(expected));
}

// The demo line is listed after the real adapters, so it is the first entry
// (the one the scene preselects) only when there is no real adapter.
void TestDemoBus::demoLineInPortList_data()
{
    QTest::addColumn<QStringList>("adapters");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("chosen"); // the controller's port once the demo line is listed
    QTest::newRow("no adapter") << QStringList() << QStringList{DemoBus::portName()} << DemoBus::portName();
    QTest::newRow("one adapter") << QStringList{"ttyUSB0"} << QStringList{"ttyUSB0", DemoBus::portName()}
                                 << QStringLiteral("/dev/ttyUSB0");
}

void TestDemoBus::demoLineInPortList()
{
    QFETCH(QStringList, adapters);
    QFETCH(QStringList, expected);
    QFETCH(QString, chosen);
    PortList ports;
    ports.set(adapters);
    DemoBus::setProgramForTests(SimulatorProcess::program());
    MainWindow window;
    window.setPortname(adapters.value(0, QStringLiteral("ttyUSB0")));
    QSignalSpy lists(&window, SIGNAL(updatePortComPlugin(QVariant, int)));
    QSignalSpy running(&window, SIGNAL(demoBusRunningChanged(bool)));
    QCOMPARE(window.startDemoBus(), 0);
    QVERIFY(running.wait(kWait));
    QVERIFY(running.last().at(0).toBool());
    QVERIFY(window.demoBusRunning());
    QVERIFY(QTest::qWaitFor([&] { return lastPortList(lists) == expected; }, kWait));
    QCOMPARE(window.portname(), chosen);

    QCOMPARE(window.stopDemoBus(), 0);
    QVERIFY(!window.demoBusRunning());
    QVERIFY(QTest::qWaitFor([&] { return lastPortList(lists) == (adapters.isEmpty() ? QStringList{"No Port !"} : adapters); },
                            kWait));
}

// With the demo line chosen (as the scene preselects it), Connect and a read
// bring decoded values from the model at slave ID 1, which the demo selected.
void TestDemoBus::demoSerialReadsLiveValues()
{
    PortList ports;
    DemoBus::setProgramForTests(SimulatorProcess::program());
    MainWindow window;
    window.setNameSensor(QStringLiteral("HT40-RX (SHT35) - Cảm biến nhiệt độ, độ ẩm"));
    window.setBaudRate(QSerialPort::Baud19200);
    window.setDeviceAdd(5);
    window.setTimeOuts(1000);
    window.setTimerSend(1000);
    window.setTimerBox(true);
    window.setConnectType(SensorU::SERIAL);
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy interface(&window, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    QSignalSpy running(&window, SIGNAL(demoBusRunningChanged(bool)));
    QSignalSpy connected(&window, SIGNAL(checkConnect(bool)));
    QSignalSpy points(&window, SIGNAL(dataAnalysChart(int, QDateTime, double, QString, int)));
    QCOMPARE(window.startDemoBus(), 0);
    QVERIFY(running.wait(kWait));

    // The model at ID 1 and the simulator's framing are selected, and the scene told.
    QCOMPARE(window.nameSensor(), DemoBus::models().first());
    QCOMPARE(int(window.deviceAdd()), 1);
    QCOMPARE(int(window.baudRate()), 9600);
    bool nameShown = false;
    for (const QList<QVariant> &args : interface)
        nameShown |= args.at(0).toInt() == AppEnum::MAIN_APP_NAME_SENSOR && args.at(1) == DemoBus::models().first();
    QVERIFY(nameShown);
    QVERIFY(anyLineContains(consoleLines(console), QStringLiteral("Demo bus (simulated) on port")));

    window.setPortname(DemoBus::portName());
    QCOMPARE(window.buttonConnectClick(true), 0);
    QVERIFY(QTest::qWaitFor([&] { return !connected.isEmpty(); }, kWait));
    QVERIFY(connected.last().at(0).toBool());
    QCOMPARE(window.buttonReadInfoClick(), 0);
    QVERIFY(QTest::qWaitFor([&] { return points.count() >= 2; }, kWait));

    // Stopping the demo while connected to it disconnects first, without a
    // lost-line message.
    QCOMPARE(window.stopDemoBus(), 0);
    QVERIFY(QTest::qWaitFor([&] { return !window.demoBusRunning(); }, kWait));
    QVERIFY(!connected.last().at(0).toBool());
    QVERIFY(!anyLineContains(consoleLines(console), QStringLiteral("USB unplugin")));
}

// As a TCP server: the connection type, address and port are set to it.
void TestDemoBus::demoTcpServer()
{
    PortList ports;
    DemoBus::setProgramForTests(SimulatorProcess::program());
    MainWindow window;
    window.setTimeOuts(1000);
    window.setConnectType(SensorU::SERIAL);
    QSignalSpy running(&window, SIGNAL(demoBusRunningChanged(bool)));
    QSignalSpy connected(&window, SIGNAL(checkConnect(bool)));
    QSignalSpy points(&window, SIGNAL(dataAnalysChart(int, QDateTime, double, QString, int)));
    QCOMPARE(window.startDemoBus(true), 0);
    QVERIFY(running.wait(kWait));
    QCOMPARE(int(window.connectType()), int(SensorU::TCP));
    QCOMPARE(window.ipAddress(), QStringLiteral("127.0.0.1"));
    QVERIFY(window.portSever().toInt() > 0);

    QCOMPARE(window.buttonConnectClick(true), 0);
    QVERIFY(QTest::qWaitFor([&] { return !connected.isEmpty(); }, kWait));
    QVERIFY(connected.last().at(0).toBool());
    QCOMPARE(window.buttonReadInfoClick(), 0);
    QVERIFY(QTest::qWaitFor([&] { return points.count() >= 1; }, kWait));
    QCOMPARE(window.stopDemoBus(), 0);
    QVERIFY(QTest::qWaitFor([&] { return !window.demoBusRunning(); }, kWait));
    QVERIFY(!connected.last().at(0).toBool());
}

// "Auto Scan" on the demo line finds its first device, named by its port
// entry; device screens for slave IDs 2 and 3 read devices of the selected
// model, each with values of its own.
void TestDemoBus::demoScanAndDeviceScreens()
{
    PortList ports;
    DemoBus::setProgramForTests(SimulatorProcess::program());
    MainWindow window;
    window.setTimeOuts(300);
    window.setTimerSend(1000);
    window.setTimerBox(true);
    window.setConnectType(SensorU::SERIAL);
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy interface(&window, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    QSignalSpy running(&window, SIGNAL(demoBusRunningChanged(bool)));
    QSignalSpy connected(&window, SIGNAL(checkConnect(bool)));
    QSignalSpy finished(&window, SIGNAL(finishWork(int, int, int)));
    QSignalSpy screens(&window, SIGNAL(addScreenDataAnalsys(QString, int, int)));
    QSignalSpy points(&window, SIGNAL(dataAnalysChart(int, QDateTime, double, QString, int)));
    QCOMPARE(window.startDemoBus(), 0);
    QVERIFY(running.wait(kWait));
    QVERIFY(anyLineContains(consoleLines(console),
                            QStringLiteral("BX-TH485 at slave IDs 1, 2 and 3, BX-THC485 at 4, BX-WS485 at 5")));
    window.setPortname(DemoBus::portName());

    const auto finishOf = [&](int work) {
        for (const QList<QVariant> &args : finished) {
            if (args.at(0).toInt() == work)
                return args.at(1).toInt();
        }
        return 1;
    };
    QCOMPARE(window.buttonScanIDclick(), 0);
    QVERIFY(QTest::qWaitFor([&] { return finishOf(SensorU::SCAN_ID) != 1; }, 60000));
    QCOMPARE(finishOf(SensorU::SCAN_ID), 0);
    const QString found = QStringLiteral("Port: Demo bus (simulated) - Baudrate: 9600 - Slave ID: 1");
    bool idShown = false;
    bool textShown = false;
    for (const QList<QVariant> &args : interface) {
        idShown |= args.at(0).toInt() == AppEnum::MAIN_APP_SLAVE_ID && args.at(1).toInt() == 1;
        textShown |= args.at(0).toInt() == AppEnum::DIALOG_TEXT_PROCESSBAR_SCAN && args.at(1).toString() == found;
        QVERIFY2(!args.at(1).toString().contains(QDir::tempPath()), qPrintable(args.at(1).toString()));
    }
    QVERIFY(idShown);
    QVERIFY(textShown);
    QVERIFY(anyLineContains(consoleLines(console), QStringLiteral("Scan success - ") + found));

    window.setDeviceAdd(1);
    QCOMPARE(window.buttonConnectClick(true), 0);
    QVERIFY(QTest::qWaitFor([&] { return !connected.isEmpty(); }, kWait));
    QVERIFY(connected.last().at(0).toBool());
    for (int slave : {2, 3}) {
        const int added = screens.count();
        finished.clear();
        QCOMPARE(window.buttonAddDeviceModbusClick(slave, QString()), 0);
        QVERIFY(QTest::qWaitFor([&] { return finishOf(SensorU::ADD_SCREEN) != 1; }, kWait));
        QCOMPARE(finishOf(SensorU::ADD_SCREEN), 0);
        QVERIFY2(QTest::qWaitFor([&] { return screens.count() == added + 1; }, kWait),
                 qPrintable(consoleLines(console).join('\n')));
        QCOMPARE(screens.last().at(2).toInt(), slave);
    }
    QCOMPARE(window.buttonReadInfoClick(), 0);
    // Temperatures and humidities of the model's ranges, from every screen.
    QMap<int, QMap<int, double>> seen; // screen -> line type -> value
    QVERIFY(QTest::qWaitFor([&] {
        for (const QList<QVariant> &args : points)
            seen[args.at(4).toInt()][args.at(0).toInt()] = args.at(2).toDouble();
        return seen.size() == 3 && seen.first().size() >= 2 && seen.last().size() >= 2 && seen[1].size() >= 2;
    }, 3 * kWait));
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        const double temperature = it.value().value(SensorU::LINE_TEMP);
        const double humidity = it.value().value(SensorU::LINE_HUMI);
        QVERIFY2(temperature > 20 && temperature < 30, qPrintable(QString::number(temperature)));
        QVERIFY2(humidity > 45 && humidity < 75, qPrintable(QString::number(humidity)));
    }
    QVERIFY2(!anyLineContains(consoleLines(console), QStringLiteral("error")), qPrintable(consoleLines(console).join('\n')));
    QCOMPARE(window.stopDemoBus(), 0);
    QVERIFY(QTest::qWaitFor([&] { return !window.demoBusRunning(); }, kWait));
}

// No simulator, or one that ends at once: the console says why, no demo
// line appears, and the program goes on as before.
void TestDemoBus::simulatorMissingOrFailing_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not installed") << QString() << -1 << "is not installed beside the program";
    QTest::newRow("ends at once") << QStringLiteral("/bin/false") << 0 << "the simulator ended (exit code 1)";
    QTest::newRow("cannot run") << QStringLiteral("/nonexistent/brixel-sim") << 0 << "could not be started";
}

void TestDemoBus::simulatorMissingOrFailing()
{
    QFETCH(QString, program);
    QFETCH(int, result);
    QFETCH(QString, reason);
    PortList ports;
    ports.set({QStringLiteral("ttyUSB0")});
    DemoBus::setProgramForTests(program);
    MainWindow window;
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy lists(&window, SIGNAL(updatePortComPlugin(QVariant, int)));
    QCOMPARE(window.startDemoBus(), result);
    QVERIFY(QTest::qWaitFor([&] { return anyLineContains(consoleLines(console), reason); }, kWait));
    QVERIFY(anyLineContains(consoleLines(console), QStringLiteral("[ERROR]-Demo bus (simulated)")));
    QVERIFY(!window.demoBusRunning());
    const int polls = ports.polls();
    QVERIFY(QTest::qWaitFor([&] { return ports.polls() >= polls + 2; }, kWait));
    QVERIFY(!lastPortList(lists).contains(DemoBus::portName()));
}

// The demo bus's simulator is killed while the window reads from it: its link
// goes, the demo bus shows as stopped and the reconnect watch stops with one
// message. A line that appears later behind the same path is not the
// program's own simulator and is never opened.
void TestDemoBus::simulatorKilledDuringASession()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The simulator itself, started through a script that tells its process id.
    const QString pidFile = dir.filePath(QStringLiteral("simulator.pid"));
    const QString script = dir.filePath(QStringLiteral("simulator.sh"));
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec '%2' \"$@\"\n")
                       .arg(pidFile, SimulatorProcess::program())
                       .toUtf8());
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    PortList ports; // no adapter: the demo line is preselected
    DemoBus::setProgramForTests(script);
    MainWindow window;
    window.setTimeOuts(1000);
    window.setTimerSend(1000);
    window.setTimerBox(true);
    QVERIFY(window.autoReconnect());
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy running(&window, SIGNAL(demoBusRunningChanged(bool)));
    QSignalSpy connected(&window, SIGNAL(checkConnect(bool)));
    QSignalSpy points(&window, SIGNAL(dataAnalysChart(int, QDateTime, double, QString, int)));
    // The scene starts reading on every connect, and polls ports while down.
    QObject::connect(&window, &MainWindow::checkConnect, &window, [&window](bool up) {
        if (up) {
            window.stopScanPort();
            window.buttonReadInfoClick();
        } else {
            window.startScanPort();
        }
    });
    QCOMPARE(window.startDemoBus(), 0);
    QVERIFY(running.wait(kWait));
    QVERIFY(QTest::qWaitFor([&] { return window.portname() == DemoBus::portName(); }, kWait));
    const QString link =
        QDir::temp().filePath(QStringLiteral("brixel-demo-%1").arg(QCoreApplication::applicationPid()));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(window.buttonConnectClick(true), 0);
    QVERIFY(QTest::qWaitFor([&] { return !points.isEmpty(); }, kWait));

    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    QCOMPARE(::kill(pid_t(pid.readAll().trimmed().toLongLong()), SIGKILL), 0);
    QVERIFY(QTest::qWaitFor([&] { return !window.demoBusRunning(); }, kWait));
    QVERIFY(QTest::qWaitFor([&] { return !connected.last().at(0).toBool(); }, kWait));
    const QString stopped = QStringLiteral("Stopped waiting for ") + DemoBus::portName();
    QVERIFY(QTest::qWaitFor([&] { return linesContaining(consoleLines(console), stopped) == 1; }, kWait));
    QVERIFY2(!QFileInfo(link).isSymLink() && !QFileInfo::exists(link), "the dead simulator's link was left behind");
    QVERIFY(anyLineContains(consoleLines(console), QStringLiteral("[ERROR]-Demo bus (simulated) failed")));

    // Another line takes the path; several polls later it is still untouched.
    SimulatorProcess other;
    QVERIFY2(other.start({"--catalogue", TestSupport::shippedCataloguePath(), "--device",
                          DemoBus::models().first() + "@1", "--link", link}),
             qPrintable(other.errorString()));
    const int polls = ports.polls();
    QVERIFY(QTest::qWaitFor([&] { return ports.polls() >= polls + 3; }, kWait));
    QCoreApplication::processEvents();
    QCOMPARE(connected.count(), 2); // up once, down once
    QVERIFY(other.requestLog().isEmpty());
    QCOMPARE(linesContaining(consoleLines(console), stopped), 1);
    QCOMPARE(linesContaining(consoleLines(console), QStringLiteral("Reconnected")), 0);
#else
    QSKIP("kills the simulator with a signal");
#endif
}

// The real program with --demo is killed outright: the simulator ends too
// (its line's link is removed as it exits).
void TestDemoBus::simulatorEndsWhenProgramIsKilled()
{
    const QString program = QStringLiteral(BRIXEL_BINARY_DIR "/brixel-sensor");
    QVERIFY(QFileInfo(program).isExecutable());
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    app.setProcessEnvironment(environment);
    app.start(program, {QStringLiteral("--demo"), QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(app.waitForStarted(kWait));
    const QString link = QDir::temp().filePath(QStringLiteral("brixel-demo-%1").arg(app.processId()));
    QVERIFY2(QTest::qWaitFor([&] { return QFileInfo(link).isSymLink(); }, kWait), qPrintable(link));
    app.kill();
    QVERIFY(app.waitForFinished(kWait));
    QVERIFY2(QTest::qWaitFor([&] { return !QFileInfo(link).isSymLink(); }, kWait),
             "the simulator outlived the killed program");
}

QTEST_MAIN(TestDemoBus)
#include "tst_demobus.moc"

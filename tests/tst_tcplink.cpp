// Modbus TCP from the controller: a connect to the simulator's server on
// 127.0.0.1 at a free port reads values; a refused or lost connection is one
// console line with host, port and the system's reason (not the serial
// line's "USB unplugin"), and no retries; a stream out of step heals itself;
// the address and port are checked; the TCP settings and the reconnect
// switch travel through configurations.
#include "app/appenum.h"
#include "app/registration.h"
#include "controller/mainwindow.h"
#include "settings/configstore.h"
#include "tests/controllersupport.h"
#include "tests/simulatorfixture.h"
#include "tests/testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using ControllerSupport::AnsweringDialogs;
using ControllerSupport::consoleLines;

namespace {

// Passed to the simulator as "<model>@1" and to the window through prepare, so both sides use the
// same catalogue entry at slave address 1.
const QString kModel = QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485");
// Upper bound in milliseconds for each QTest::qWaitFor; qWaitFor returns as soon as its predicate
// holds, so this only limits how long a failing wait takes.
constexpr int kWait = 20000;

// Counts lines that contain text as a substring, not lines equal to it, so a prefix such as "TCP
// connection to " matches both the "lost" and the "failed" wording; for {"x TCP", "TCP y", "z"}
// and "TCP" the result is 2.
int linesContaining(const QStringList &lines, const QString &text)
{
    int n = 0;
    for (const QString &line : lines)
        n += line.contains(text) ? 1 : 0;
    return n;
}

void prepare(MainWindow &window, quint16 port)
{
    window.setNameSensor(kModel);
    window.setTimeOuts(1000);
    window.setTimerSend(500);
    window.setTimerBox(true);
    window.setDeviceAdd(1);
    window.setConnectType(SensorU::TCP);
    window.setIpAddress(QStringLiteral("127.0.0.1"));
    window.setPortSever(QString::number(port));
}

// The simulator's TCP server and a window reading it cyclically.
struct Reading {
    // Declared before window, so the simulator is built before the window and destroyed after it.
    SimulatorProcess sim;
    MainWindow window;
    // The spies follow window in declaration order, so their initialisers can take &window; they
    // record from construction on, including every emission made during start().
    QSignalSpy console{&window, SIGNAL(debugConsole(QString, int))};
    QSignalSpy connected{&window, SIGNAL(checkConnect(bool))};
    QSignalSpy points{&window, SIGNAL(dataAnalysChart(int, QDateTime, double, QString, int))};

    // Any QVERIFY or QCOMPARE failure here returns only from start(), not from the calling test,
    // which is why each caller checks QTest::currentTestFailed() afterwards.
    void start()
    {
        // On failure the message carries the simulator's errorString, so a process that cannot
        // start is reported with its cause.
        QVERIFY2(sim.start({"--catalogue", TestSupport::shippedCataloguePath(), "--device", kModel + "@1", "--tcp"}),
                 qPrintable(sim.errorString()));
        prepare(window, sim.tcpPort());
        QCOMPARE(window.buttonConnectClick(true), 0);
        // Waits for the first checkConnect emission, whatever its value; the next line then
        // requires the most recent one to report a connection.
        QVERIFY(QTest::qWaitFor([&] { return !connected.isEmpty(); }, kWait));
        QVERIFY(connected.last().at(0).toBool());
        QCOMPARE(window.buttonReadInfoClick(), 0);
        // Two chart points rather than one show that the read repeats on the timer instead of
        // running once.
        QVERIFY(QTest::qWaitFor([&] { return points.count() >= 2; }, kWait));
    }
};

} // namespace

class TestTcpLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsOverTcpAndReportsTheLoss();
    void refusedConnection();
    void streamOutOfStepHealsItself();
    void addressAndPortChecks_data();
    void addressAndPortChecks();
    void settingsTravelThroughConfigurations();
};

void TestTcpLink::initTestCase()
{
    registerApplicationTypes();
    // Stops the whole suite early when the simulator program cannot be found, instead of letting
    // each test time out.
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim not built");
    QVERIFY(TestSupport::installShippedCatalogue());
}

void TestTcpLink::readsOverTcpAndReportsTheLoss()
{
    Reading reading;
    reading.start();
    // Leaves the test when setup inside Reading::start() failed, because its checks could not
    // return from this function.
    if (QTest::currentTestFailed())
        return;
    SimulatorProcess &sim = reading.sim;
    QSignalSpy &console = reading.console;
    QSignalSpy &connected = reading.connected;

    // The server goes away under a cyclic read.
    QVERIFY(sim.command(QStringLiteral("unplug")));
    // connected.last() cannot be empty here, since start() has already waited for at least one
    // checkConnect emission.
    QVERIFY(QTest::qWaitFor([&] { return !connected.last().at(0).toBool(); }, kWait));
    // Built as host:port, the same form the console line uses, so the match below ties the message
    // to this exact peer.
    const QString peer = QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort());
    // Requires exactly one "lost" line; a second report of the same loss would keep the count at 2
    // and the wait would time out.
    QVERIFY(QTest::qWaitFor(
        [&] { return linesContaining(consoleLines(console), QStringLiteral("TCP connection to ") + peer + " lost: ") == 1; },
        kWait));
    // The server returns: no retry from the program, no second line.
    QVERIFY(sim.command(QStringLiteral("plug")));
    // The wait is negated, so the check passes only if 2.5 s go by without a reconnect: qWaitFor
    // returns false when its time runs out.
    QVERIFY(!QTest::qWaitFor([&] { return connected.last().at(0).toBool(); }, 2500));
    const QStringList lines = consoleLines(console);
    // This prefix matches both "lost" and "failed" lines, so the count of 1 also rules out a later
    // failed attempt to reconnect.
    QCOMPARE(linesContaining(lines, QStringLiteral("TCP connection to ")), 1);
    QCOMPARE(linesContaining(lines, QStringLiteral("USB unplugin")), 0);
}

void TestTcpLink::refusedConnection()
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    // listen() with its default port of 0 lets the system pick a free local port, which is then
    // read back and released.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    // Closing the probe frees the port, so the connect attempt below finds nothing listening
    // there.
    probe.close();

    MainWindow window;
    prepare(window, port);
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy connected(&window, SIGNAL(checkConnect(bool)));
    QCOMPARE(window.buttonConnectClick(true), 0);
    // The expected line includes the "[ERROR]-" level prefix, host:port and the system's reason
    // text "Connection refused".
    const QString expected = QStringLiteral("[ERROR]-TCP connection to 127.0.0.1:%1 failed: Connection refused").arg(port);
    QVERIFY(QTest::qWaitFor([&] { return linesContaining(consoleLines(console), expected) == 1; }, kWait));
    // Negated wait: for 2 s no second "TCP connection" line may appear, so no retry follows the
    // refusal.
    QVERIFY(!QTest::qWaitFor([&] { return linesContaining(consoleLines(console), QStringLiteral("TCP connection")) > 1; },
                             2000));
    QCOMPARE(linesContaining(consoleLines(console), QStringLiteral("USB unplugin")), 0);
    // Every checkConnect the window emitted must be false; if none was emitted at all, the loop
    // checks nothing and passes.
    for (const QList<QVariant> &args : connected)
        QVERIFY(!args.at(0).toBool());
}

// One answer that cannot be framed: one console line, the window stays
// connected, and the readings go on.
void TestTcpLink::streamOutOfStepHealsItself()
{
    Reading reading;
    reading.start();
    if (QTest::currentTestFailed())
        return;
    SimulatorProcess &sim = reading.sim;
    QSignalSpy &console = reading.console;
    QSignalSpy &connected = reading.connected;
    QSignalSpy &points = reading.points;

    // Asks the simulator for the garbage fault with every=1 and times=1; the test then expects
    // exactly one out-of-step warning for the peer.
    QVERIFY(sim.command(QStringLiteral("fault garbage:every=1:times=1")));
    const QString outOfStep = QStringLiteral("[WARN]-TCP stream from 127.0.0.1:%1 out of step").arg(sim.tcpPort());
    QVERIFY(QTest::qWaitFor([&] { return linesContaining(consoleLines(console), outOfStep) == 1; }, kWait));
    // The count is taken only after the warning appears, so the two further points must arrive
    // after the stream fell out of step.
    const int before = points.count();
    QVERIFY(QTest::qWaitFor([&] { return points.count() >= before + 2; }, kWait));
    const QStringList lines = consoleLines(console);
    QCOMPARE(linesContaining(lines, QStringLiteral("out of step")), 1);
    // No connection line means the loss path was never taken.
    QCOMPARE(linesContaining(lines, QStringLiteral("TCP connection to ")), 0);
    // Every checkConnect value, both from setup and from after the fault, must be true, so the
    // window never reported a disconnect.
    for (const QList<QVariant> &args : connected)
        QVERIFY(args.at(0).toBool());
}

// A refused value keeps the previous one and says why on the console.
void TestTcpLink::addressAndPortChecks_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("addressOk");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("portOk");
    QTest::newRow("IPv4, Modbus port") << "192.168.1.20" << true << "502" << true;
    QTest::newRow("IPv6, highest port") << "::1" << true << "65535" << true;
    QTest::newRow("host name, lowest port") << "gateway-01.plant.local" << true << "1" << true;
    // Each failing row pairs a bad address with a bad port, so both warnings are counted in one
    // run.
    QTest::newRow("octet too large, port 0") << "300.1.1.1" << false << "0" << false;
    QTest::newRow("three octets, port too large") << "10.0.1" << false << "65536" << false;
    QTest::newRow("blank, letters") << "plc 01" << false << "abc" << false;
    QTest::newRow("markup, sign") << "<b>x</b>" << false << "+502" << false;
    QTest::newRow("leading hyphen, blank inside") << "-plc" << false << "5 02" << false;
}

void TestTcpLink::addressAndPortChecks()
{
    QFETCH(QString, address);
    QFETCH(bool, addressOk);
    QFETCH(QString, port);
    QFETCH(bool, portOk);
    MainWindow window;
    // Known-good values are set before the spy exists, so any console output from them is not
    // counted below.
    window.setIpAddress(QStringLiteral("127.0.0.1"));
    window.setPortSever(QStringLiteral("1502"));
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    window.setIpAddress(address);
    window.setPortSever(port);
    // A rejected address must leave the earlier value in place, not clear it.
    QCOMPARE(window.ipAddress(), addressOk ? address : QStringLiteral("127.0.0.1"));
    QCOMPARE(window.portSever(), portOk ? port : QStringLiteral("1502"));
    const QStringList lines = consoleLines(console);
    QCOMPARE(linesContaining(lines, QStringLiteral("[WARN]-Invalid IP address: ")), addressOk ? 0 : 1);
    QCOMPARE(linesContaining(lines, QStringLiteral("[WARN]-Invalid TCP port: ")), portOk ? 0 : 1);
    // No console line may contain the literal "<b>", so the markup row's value must not reach the
    // console unchanged.
    QCOMPARE(linesContaining(lines, QStringLiteral("<b>")), 0);
}

// Recorded in the settings store when changed, saved, and pushed back to
// the scene when a configuration that differs is opened.
void TestTcpLink::settingsTravelThroughConfigurations()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AnsweringDialogs dialogs;
    // The file read back below is this path, so saveConfig must have written there through the
    // answered dialog.
    dialogs.answer = dir.filePath(QStringLiteral("tcp.json"));
    {
        MainWindow window;
        // Setting SERIAL first makes the switch to TCP a change, which the header comment names as
        // the point where the store records the value.
        window.setConnectType(SensorU::SERIAL);
        window.setConnectType(SensorU::TCP);
        window.setIpAddress(QStringLiteral("10.0.0.5"));
        window.setPortSever(QStringLiteral("1502"));
        window.setAutoReconnect(false);
        window.saveConfig();
    }
    QFile file(dialogs.answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each saved setting is an object keyed by "<window>/<label>" that holds an "id" and a
    // "value".
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(saved.value("connectOptionsWindow/Connect Type").toObject().value("id").toInt(),
             int(AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE));
    QCOMPARE(saved.value("connectOptionsWindow/Connect Type").toObject().value("value").toInt(), int(SensorU::TCP));
    QCOMPARE(saved.value("connectOptionsWindow/IP Address").toObject().value("value").toString(), QStringLiteral("10.0.0.5"));
    QCOMPARE(saved.value("connectOptionsWindow/Port").toObject().value("value").toString(), QStringLiteral("1502"));
    // The default of true for toBool makes a missing key fail the comparison, so absence cannot
    // pass as a saved false.
    QCOMPARE(saved.value("connectOptionsWindow/Reconnect Automatically").toObject().value("value").toBool(true), false);

    MainWindow fresh;
    // Starting from SERIAL makes the opened configuration differ from the window's current state.
    fresh.setConnectType(SensorU::SERIAL);
    // The spy is made after setConnectType, so only the values pushed by openConfig are collected.
    QSignalSpy interface(&fresh, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    fresh.openConfig();
    // Keyed by interface id, a later emission for the same id overwrites an earlier one, so the
    // last value pushed is the one compared.
    QMap<int, QVariant> pushed;
    for (const QList<QVariant> &args : interface)
        pushed.insert(args.at(0).toInt(), args.at(1));
    QCOMPARE(pushed.value(AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE).toInt(), int(SensorU::TCP));
    QCOMPARE(pushed.value(AppEnum::CONNECT_OPTION_WINDOW_IP_ADDRESS).toString(), QStringLiteral("10.0.0.5"));
    QCOMPARE(pushed.value(AppEnum::CONNECT_OPTION_WINDOW_TCP_PORT).toString(), QStringLiteral("1502"));
    QCOMPARE(pushed.value(AppEnum::CONNECT_OPTION_WINDOW_AUTO_RECONNECT).toBool(), false);
}

QTEST_MAIN(TestTcpLink)
#include "tst_tcplink.moc"

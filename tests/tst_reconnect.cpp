// Back on the bus by itself: the simulator's line is pulled ("unplug") and
// comes back ("plug") behind the same path; the controller reconnects with
// the same settings and the reading of every screen resumes. The test plays
// the scene's part: every connect starts a cyclic read-info pass.
#include "app/registration.h"
#include "controller/mainwindow.h"
#include "controller/portidentity.h"
#include "controller/scanport.h"
#include "tests/controllersupport.h"
#include "tests/simulatorfixture.h"
#include "tests/testsupport.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using ControllerSupport::consoleLines;
using ControllerSupport::PortList;

namespace {

const QString kModel = QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485");
constexpr int kWait = 20000; // generous: the machine may be loaded

int linesContaining(const QStringList &lines, const QString &text)
{
    int n = 0;
    for (const QString &line : lines)
        n += line.contains(text) ? 1 : 0;
    return n;
}

// The system's view of a line: listed while the path exists, with the
// identity (serial number, vendor and product ids) the test gives it.
class ListedLine
{
public:
    explicit ListedLine(const QString &path)
        : path_(path)
    {
        ScanPort::setIdentityListerForTests([this] { return list(); });
    }
    ~ListedLine() { ScanPort::setIdentityListerForTests({}); }

    void set(const QString &serialNumber, quint16 vendorId, quint16 productId)
    {
        QMutexLocker lock(&mutex_);
        identity_ = PortIdentity::named(path_);
        identity_.name = QStringLiteral("ttyUSB0");
        identity_.serialNumber = serialNumber;
        identity_.vendorId = vendorId;
        identity_.productId = productId;
        identity_.hasVendorId = identity_.hasProductId = true;
    }

    int polls()
    {
        QMutexLocker lock(&mutex_);
        return polls_;
    }

private:
    QList<PortIdentity> list()
    {
        QMutexLocker lock(&mutex_);
        ++polls_;
        return QFileInfo::exists(path_) ? QList<PortIdentity>{identity_} : QList<PortIdentity>{};
    }

    const QString path_;
    QMutex mutex_;
    PortIdentity identity_;
    int polls_ = 0;
};

class Rig
{
public:
    bool startSimulator(const QString &slaveIds)
    {
        return sim.start({"--catalogue", TestSupport::shippedCataloguePath(), "--device", kModel + "@" + slaveIds,
                          "--link", dir.filePath(QStringLiteral("ttyBRIXEL"))});
    }

    bool start()
    {
        if (!dir.isValid() || !startSimulator(QStringLiteral("1,2")))
            return false;
        window = std::make_unique<MainWindow>();
        ControllerSupport::setUpSerial(*window, kModel, sim.devicePath(), 500, true);
        MainWindow *w = window.get();
        console = std::make_unique<QSignalSpy>(w, SIGNAL(debugConsole(QString, int)));
        connected = std::make_unique<QSignalSpy>(w, SIGNAL(checkConnect(bool)));
        points = std::make_unique<QSignalSpy>(w, SIGNAL(dataAnalysChart(int, QDateTime, double, QString, int)));
        screens = std::make_unique<QSignalSpy>(w, SIGNAL(addScreenDataAnalsys(QString, int, int)));
        // The scene starts reading on every connect, and stops polling ports.
        QObject::connect(w, &MainWindow::checkConnect, w, [w](bool up) {
            if (up) {
                w->stopScanPort();
                w->buttonReadInfoClick();
            } else {
                w->startScanPort();
            }
        });
        return true;
    }

    bool connectAndRead()
    {
        if (window->buttonConnectClick(true) != 0)
            return false;
        return QTest::qWaitFor([&] { return ups() == 1; }, kWait) && pointsAfter(0, 0);
    }

    int ups() const
    {
        int n = 0;
        for (const QList<QVariant> &args : *connected)
            n += args.at(0).toBool() ? 1 : 0;
        return n;
    }

    int downs() const { return connected->count() - ups(); }

    // Waits for a chart point of the screen after the first `from` points.
    bool pointsAfter(int from, int screen)
    {
        return QTest::qWaitFor(
            [&] {
                for (int i = from; i < points->count(); ++i) {
                    if (points->at(i).at(4).toInt() == screen)
                        return true;
                }
                return false;
            },
            kWait);
    }

    // Several ticks of the port watcher: long enough for a reconnect that
    // should not happen.
    bool waitPolls(int n)
    {
        const int from = ports.polls();
        return QTest::qWaitFor([&] { return ports.polls() >= from + n; }, kWait);
    }

    PortList ports; // no real adapters: the link's presence decides
    QTemporaryDir dir;
    SimulatorProcess sim;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QSignalSpy> console, connected, points, screens;
};

} // namespace

class TestReconnect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void reconnectsAndResumesEveryScreen();
    void noReconnect_data();
    void noReconnect();
    void portThatStaysAwayIsGivenUp();
    void anotherDeviceOnTheReturningPort();
    void onlyTheSameAdapterIsReopened_data();
    void onlyTheSameAdapterIsReopened();
};

void TestReconnect::initTestCase()
{
    registerApplicationTypes();
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim not built");
    QVERIFY(TestSupport::installShippedCatalogue());
}

void TestReconnect::cleanup()
{
    MainWindow::setReconnectWindowForTests(10 * 60 * 1000);
}

// One line for the loss, one for the return; the main screen and a device
// screen read again after the return.
void TestReconnect::reconnectsAndResumesEveryScreen()
{
    Rig rig;
    QVERIFY2(rig.start(), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.window->autoReconnect());
    QVERIFY(rig.connectAndRead());
    QCOMPARE(rig.window->buttonAddDeviceModbusClick(2, QStringLiteral("Second")), 0);
    QVERIFY(QTest::qWaitFor([&] { return !rig.screens->isEmpty(); }, kWait));
    const int deviceScreen = rig.screens->first().at(1).toInt();
    rig.window->buttonReadInfoClick(); // the scene resumes the pending cyclic read
    QVERIFY(rig.pointsAfter(0, deviceScreen));

    QVERIFY(rig.sim.command(QStringLiteral("unplug")));
    QVERIFY(QTest::qWaitFor([&] { return rig.downs() == 1; }, kWait));
    QVERIFY(rig.sim.command(QStringLiteral("plug")));
    QVERIFY(QTest::qWaitFor([&] { return rig.ups() == 2; }, kWait));
    const int from = rig.points->count();
    QVERIFY(rig.pointsAfter(from, 0));
    QVERIFY(rig.pointsAfter(from, deviceScreen));

    const QStringList lines = consoleLines(*rig.console);
    QCOMPARE(linesContaining(lines, QStringLiteral("USB unplugin")), 1);
    QCOMPARE(linesContaining(lines, QStringLiteral("Reconnected to ") + rig.sim.devicePath()), 1);
    QCOMPARE(rig.downs(), 1);
}

// The check box off, or the user's own Disconnect: a returning port is left alone.
void TestReconnect::noReconnect_data()
{
    QTest::addColumn<bool>("autoReconnect");
    QTest::addColumn<bool>("userDisconnects");
    QTest::newRow("reconnect switched off") << false << false;
    QTest::newRow("user's own disconnect") << true << true;
}

void TestReconnect::noReconnect()
{
    QFETCH(bool, autoReconnect);
    QFETCH(bool, userDisconnects);
    Rig rig;
    QVERIFY2(rig.start(), qPrintable(rig.sim.errorString()));
    rig.window->setAutoReconnect(autoReconnect);
    QVERIFY(rig.connectAndRead());
    if (userDisconnects) {
        QCOMPARE(rig.window->buttonConnectClick(false), 0);
        QVERIFY(QTest::qWaitFor([&] { return rig.downs() == 1; }, kWait));
    }
    QVERIFY(rig.sim.command(QStringLiteral("unplug")));
    QVERIFY(QTest::qWaitFor([&] { return rig.downs() == 1; }, kWait));
    QVERIFY(rig.sim.command(QStringLiteral("plug")));
    QVERIFY(rig.waitPolls(3));
    QCOMPARE(rig.ups(), 1);
    QCOMPARE(linesContaining(consoleLines(*rig.console), QStringLiteral("Reconnected")), 0);
}

// Past the waiting time one warning says so; a later return is left alone.
void TestReconnect::portThatStaysAwayIsGivenUp()
{
    MainWindow::setReconnectWindowForTests(1500);
    Rig rig;
    QVERIFY2(rig.start(), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.connectAndRead());
    QVERIFY(rig.sim.command(QStringLiteral("unplug")));
    QVERIFY(QTest::qWaitFor(
        [&] { return linesContaining(consoleLines(*rig.console), QStringLiteral("did not come back")) == 1; }, kWait));
    QVERIFY(rig.sim.command(QStringLiteral("plug")));
    QVERIFY(rig.waitPolls(3));
    QCOMPARE(rig.ups(), 1);
    QCOMPARE(linesContaining(consoleLines(*rig.console), QStringLiteral("did not come back")), 1);
}

// The port comes back with a device at another slave ID: the reconnect
// happens once, the reads time out as usual, and no further reconnects follow.
void TestReconnect::anotherDeviceOnTheReturningPort()
{
    Rig rig;
    QVERIFY2(rig.start(), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.connectAndRead());
    rig.sim.stop(); // the line and its link go away with the simulator
    QVERIFY(QTest::qWaitFor([&] { return rig.downs() == 1; }, kWait));
    QVERIFY2(rig.startSimulator(QStringLiteral("7")), qPrintable(rig.sim.errorString()));
    QVERIFY(QTest::qWaitFor([&] { return rig.ups() == 2; }, kWait));
    // Requests time out meanwhile (1 s each): the link stays as it is.
    QVERIFY(QTest::qWaitFor(
        [&] { return linesContaining(consoleLines(*rig.console), QStringLiteral("Request timeout")) >= 2; }, kWait));
    QCOMPARE(rig.ups(), 2);
    QCOMPARE(rig.downs(), 1);
    QCOMPARE(linesContaining(consoleLines(*rig.console), QStringLiteral("Reconnected to ")), 1);
}

// A USB adapter is known by what the system tells of it. The port comes back
// under the same name: the same adapter is reopened at once; another one is
// refused with one warning, and the lost one is reopened once it is back.
void TestReconnect::onlyTheSameAdapterIsReopened_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("returningSerial");
    QTest::addColumn<int>("returningVendor");
    QTest::addColumn<int>("returningProduct");
    QTest::addColumn<bool>("same");

    QTest::newRow("the same adapter") << "A7XK2" << 0x0403 << 0x6001 << "A7XK2" << 0x0403 << 0x6001 << true;
    QTest::newRow("same without serial numbers") << "" << 0x1a86 << 0x7523 << "" << 0x1a86 << 0x7523 << true;
    QTest::newRow("another serial number") << "A7XK2" << 0x0403 << 0x6001 << "B9QQ1" << 0x0403 << 0x6001 << false;
    QTest::newRow("a serial number gone") << "A7XK2" << 0x0403 << 0x6001 << "" << 0x0403 << 0x6001 << false;
    QTest::newRow("another vendor and product") << "" << 0x1a86 << 0x7523 << "" << 0x0403 << 0x6001 << false;
    QTest::newRow("another product") << "A7XK2" << 0x0403 << 0x6001 << "A7XK2" << 0x0403 << 0x6015 << false;
}

void TestReconnect::onlyTheSameAdapterIsReopened()
{
    QFETCH(QString, serial);
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(QString, returningSerial);
    QFETCH(int, returningVendor);
    QFETCH(int, returningProduct);
    QFETCH(bool, same);
    Rig rig;
    ListedLine line(rig.dir.filePath(QStringLiteral("ttyBRIXEL")));
    line.set(serial, quint16(vendor), quint16(product));
    QVERIFY2(rig.start(), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.connectAndRead());

    QVERIFY(rig.sim.command(QStringLiteral("unplug")));
    QVERIFY(QTest::qWaitFor([&] { return rig.downs() == 1; }, kWait));
    rig.sim.clearRequestLog();
    line.set(returningSerial, quint16(returningVendor), quint16(returningProduct));
    QVERIFY(rig.sim.command(QStringLiteral("plug")));
    const QString refused = rig.sim.devicePath() + QStringLiteral(" came back as another device");
    if (!same) {
        const int from = line.polls();
        QVERIFY(QTest::qWaitFor([&] { return line.polls() >= from + 3; }, kWait));
        QCoreApplication::processEvents();
        QCOMPARE(rig.ups(), 1);
        QCOMPARE(linesContaining(consoleLines(*rig.console), refused), 1);
        QCOMPARE(rig.sim.requestLog().size(), 0);
        line.set(serial, quint16(vendor), quint16(product)); // the lost adapter is back
    }
    QVERIFY(QTest::qWaitFor([&] { return rig.ups() == 2; }, kWait));
    QVERIFY(rig.pointsAfter(rig.points->count(), 0));
    QCOMPARE(linesContaining(consoleLines(*rig.console), QStringLiteral("Reconnected to ") + rig.sim.devicePath()), 1);
    QCOMPARE(linesContaining(consoleLines(*rig.console), refused), same ? 0 : 1);
}

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"

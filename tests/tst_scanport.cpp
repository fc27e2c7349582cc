// The serial port watcher, fed with port lists the test changes while it polls.
#include "app/platform.h"
#include "app/registration.h"
#include "controller/mainwindow.h"
#include "modbus/consoletext.h"
#include "tests/controllersupport.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <tuple>

using ControllerSupport::PortList;

namespace {

constexpr int kWait = 10000; // generous: the machine may be loaded
// An absence (no poll, no report) is observed over more than one poll
// interval of 1000 ms.
constexpr int kQuietWindowMs = 1500;

// Runs once everything already queued to the thread has been served.
bool drainThread(QThread *thread)
{
    if (!thread)
        return false;
    auto *probe = new QObject;
    probe->moveToThread(thread);
    bool ran = false;
    const bool invoked = QMetaObject::invokeMethod(
        probe,
        [&ran, probe] {
            ran = true;
            probe->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    return invoked && ran;
}

// Waits until the watcher has polled at least `more` further times.
bool waitForPolls(PortList &ports, int more)
{
    const int target = ports.polls() + more;
    return QTest::qWaitFor([&] { return ports.polls() >= target; }, kWait * more);
}

} // namespace

class TestScanPort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void reportsOncePerChange();
    void reportsNoPortEverySecond();
    void pausedWatcherReportsNothing();
    void destructionWaitsForARunningPoll();
    void pollsOnALowPriorityThread();
    void enumeratesOnlyWhenTheDeviceListingChanges();
    void systemDeviceListingIsStable();
    void identifiesThePortItIsAskedFor_data();
    void identifiesThePortItIsAskedFor();
};

void TestScanPort::initTestCase()
{
    registerApplicationTypes();
}

void TestScanPort::reportsOncePerChange()
{
    PortList ports;
    ports.set({"ttyS0"});
    MainWindow window;
    QSignalSpy reports(&window, SIGNAL(updatePortComPlugin(QVariant, int)));
    QVERIFY(reports.wait(kWait));
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(0).toStringList(), QStringList{"ttyS0"});
    QCOMPARE(reports.at(0).at(1).toInt(), 0);

    QVERIFY(waitForPolls(ports, 2));
    QCoreApplication::processEvents();
    QCOMPARE(reports.count(), 1);

    // A second adapter is plugged in: one report with both names, in order.
    ports.set({"ttyS0", "ttyUSB0"});
    QVERIFY(reports.wait(kWait));
    QCOMPARE(reports.at(1).at(0).toStringList(), (QStringList{"ttyS0", "ttyUSB0"}));
    QCOMPARE(reports.at(1).at(1).toInt(), 0);
    QVERIFY(waitForPolls(ports, 2));
    QCoreApplication::processEvents();
    QCOMPARE(reports.count(), 2);

    // A changed order is a change too.
    ports.set({"ttyUSB0", "ttyS0"});
    QVERIFY(reports.wait(kWait));
    QCOMPARE(reports.at(2).at(0).toStringList(), (QStringList{"ttyUSB0", "ttyS0"}));
}

void TestScanPort::reportsNoPortEverySecond()
{
    PortList ports;
    MainWindow window;
    window.setPortname("ttyUSB0");
    QSignalSpy reports(&window, SIGNAL(updatePortComPlugin(QVariant, int)));
    QTRY_VERIFY_WITH_TIMEOUT(reports.count() >= 3, 3 * kWait);
    for (const QList<QVariant> &report : qAsConst(reports)) {
        QCOMPARE(report.at(0).toStringList(), QStringList{"No Port !"});
        QCOMPARE(report.at(1).toInt(), -1);
    }
    QVERIFY(!window.checkPortExist(reports.at(0).at(0)));

    // The scan command refuses while no port exists, whatever the link type.
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    window.setConnectType(SensorU::TCP);
    QCOMPARE(window.buttonScanIDclick(), -1);
    QCOMPARE(ControllerSupport::consoleLines(console),
             QStringList{ConsoleText::errorForm("Please select COM port")});

    ports.set({"ttyUSB0"});
    QTRY_VERIFY_WITH_TIMEOUT(reports.last().at(1).toInt() == 0, kWait);
    QCOMPARE(reports.last().at(0).toStringList(), QStringList{"ttyUSB0"});
    QVERIFY(window.checkPortExist(reports.last().at(0)));
}

void TestScanPort::pausedWatcherReportsNothing()
{
    PortList ports;
    ports.set({"ttyS0"});
    std::atomic<QThread *> pollThread{nullptr};
    ScanPort::setPortListerForTests([&] {
        pollThread = QThread::currentThread();
        return ports.ports();
    });
    MainWindow window;
    ScanPort::setPortListerForTests({});
    QSignalSpy reports(&window, SIGNAL(updatePortComPlugin(QVariant, int)));
    QVERIFY(reports.wait(kWait));

    window.stopScanPort();
    window.stopScanPort(); // a second pause changes nothing
    // A tick queued to the watcher's thread just before the pause may still
    // be served; once the thread's queue is drained the count settles.
    QVERIFY(drainThread(pollThread.load()));
    const int pollsWhenPaused = ports.polls();
    ports.set({"ttyS0", "ttyUSB0"});
    QTest::qWait(kQuietWindowMs);
    QVERIFY(drainThread(pollThread.load()));
    QCOMPARE(ports.polls(), pollsWhenPaused);
    QCOMPARE(reports.count(), 1);

    // Resumed: the first poll reports only because the set changed.
    window.startScanPort();
    window.startScanPort();
    QVERIFY(reports.wait(kWait));
    QCOMPARE(reports.count(), 2);
    QCOMPARE(reports.at(1).at(0).toStringList(), (QStringList{"ttyS0", "ttyUSB0"}));
    QVERIFY(waitForPolls(ports, 2));
    QCoreApplication::processEvents();
    QCOMPARE(reports.count(), 2);
}

// No poll may run during or after the destruction of the watcher.
void TestScanPort::destructionWaitsForARunningPoll()
{
    std::atomic<int> entered{0};
    std::atomic<int> left{0};
    ScanPort::setPortListerForTests([&] {
        ++entered;
        QThread::msleep(600);
        ++left;
        return QStringList{"ttyS0"};
    });
    auto *watcher = new ScanPort;
    QSignalSpy reports(watcher, &ScanPort::updatePortComPlugin);
    QTRY_VERIFY_WITH_TIMEOUT(entered.load() >= 1, kWait);
    delete watcher;
    QCOMPARE(left.load(), entered.load());
    // The watcher's thread has ended with it: no tick can start a poll now.
    const int after = entered.load();
    QCoreApplication::processEvents();
    QCOMPARE(entered.load(), after);
    ScanPort::setPortListerForTests({});
}

void TestScanPort::pollsOnALowPriorityThread()
{
    std::atomic<QThread *> pollThread{nullptr};
    ScanPort::setPortListerForTests([&] {
        pollThread = QThread::currentThread();
        return QStringList{"COM1"};
    });
    ScanPort watcher;
    QSignalSpy reports(&watcher, &ScanPort::updatePortComPlugin);
    QVERIFY(reports.wait(kWait));
    ScanPort::setPortListerForTests({});
    QVERIFY(pollThread.load() != QThread::currentThread());
    QCOMPARE(pollThread.load(), watcher.thread());
    QCOMPARE(watcher.thread()->priority(), QThread::LowPriority);
}

// Where the system has a cheap listing of its serial devices, a poll
// enumerates the ports only when the listing changed and on the polls just
// after; the others report the last enumeration.
void TestScanPort::enumeratesOnlyWhenTheDeviceListingChanges()
{
    PortList ports; // counts the enumerations
    ports.set({"ttyS0"});
    QMutex mutex;
    QByteArray listing = "ttyS0 12\n";
    ScanPort::setDeviceListingForTests([&] {
        QMutexLocker lock(&mutex);
        return listing;
    });
    // Declared before the watcher, so they outlive it; the receiver takes
    // its queued calls with it.
    QList<QStringList> polled;
    QObject receiver;
    ScanPort watcher;
    ScanPort::setDeviceListingForTests({});
    connect(&watcher, &ScanPort::polled, &receiver, [&](const QList<PortIdentity> &listed) {
        QStringList names;
        for (const PortIdentity &port : listed)
            names.append(port.name);
        polled.append(names);
    }, Qt::QueuedConnection);
    QSignalSpy reports(&watcher, &ScanPort::updatePortComPlugin);

    const int settled = ScanPort::kSettlePolls + 2;
    QTRY_VERIFY_WITH_TIMEOUT(polled.size() >= settled, kWait * settled);
    QCOMPARE(ports.polls(), ScanPort::kSettlePolls);
    QCOMPARE(reports.count(), 1);
    for (const QStringList &names : qAsConst(polled))
        QCOMPARE(names, QStringList{"ttyS0"});

    // An adapter is plugged in: its device is listed, the ports enumerated.
    ports.set({"ttyS0", "ttyUSB0"});
    {
        QMutexLocker lock(&mutex);
        listing += "ttyUSB0 40\n";
    }
    QVERIFY(reports.wait(kWait));
    QCOMPARE(reports.last().at(0).toStringList(), (QStringList{"ttyS0", "ttyUSB0"}));
    const int seen = polled.size();
    QTRY_VERIFY_WITH_TIMEOUT(polled.size() >= seen + settled, kWait * settled);
    QCOMPARE(ports.polls(), 2 * ScanPort::kSettlePolls);
    QCOMPARE(polled.last(), (QStringList{"ttyS0", "ttyUSB0"}));

    // The same name back with another device (a new inode): enumerated again.
    {
        QMutexLocker lock(&mutex);
        listing.replace("ttyUSB0 40", "ttyUSB0 41");
    }
    QTRY_COMPARE_WITH_TIMEOUT(ports.polls(), 3 * ScanPort::kSettlePolls, kWait * settled);
    QCOMPARE(reports.count(), 2);
}

void TestScanPort::systemDeviceListingIsStable()
{
    const QByteArray first = Platform::serialDeviceListing();
#ifdef Q_OS_LINUX
    QVERIFY(first.contains("tty"));
#endif
    QCOMPARE(Platform::serialDeviceListing(), first);
}

// The controller names a port by its name, its location or, for an extra
// entry, its path; the watcher answers with what the system tells of it.
void TestScanPort::identifiesThePortItIsAskedFor_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serialNumber");
    QTest::addColumn<bool>("identified");

    QTest::newRow("by name") << "ttyUSB0" << "ttyUSB0" << "A7XK2" << true;
    QTest::newRow("by location") << "/dev/ttyUSB1" << "ttyUSB1" << "" << true;
    QTest::newRow("by name after /dev/") << "/dev/ttyACM0" << "ttyACM0" << "C3" << true;
    QTest::newRow("an extra entry by its path") << "/tmp/line-link" << "Simulated line" << "" << false;
    QTest::newRow("a path nobody lists") << "/tmp/other-link" << "/tmp/other-link" << "" << false;
}

void TestScanPort::identifiesThePortItIsAskedFor()
{
    QFETCH(QString, port);
    QFETCH(QString, name);
    QFETCH(QString, serialNumber);
    QFETCH(bool, identified);
    ScanPort::setIdentityListerForTests([] {
        QList<PortIdentity> ports;
        for (const auto &listed : {std::make_tuple("ttyUSB0", "/dev/ttyUSB0", "A7XK2", 0x0403),
                                   std::make_tuple("ttyUSB1", "/dev/ttyUSB1", "", 0x1a86),
                                   std::make_tuple("ttyACM0", "/dev/ttyACM0", "C3", 0x2341)}) {
            PortIdentity identity;
            identity.name = QString::fromLatin1(std::get<0>(listed));
            identity.location = QString::fromLatin1(std::get<1>(listed));
            identity.serialNumber = QString::fromLatin1(std::get<2>(listed));
            identity.vendorId = quint16(std::get<3>(listed));
            identity.hasVendorId = true;
            ports.append(identity);
        }
        return ports;
    });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString extraPath = dir.filePath(QStringLiteral("line-link"));
    QVERIFY(QFile(extraPath).open(QIODevice::WriteOnly));
    ScanPort watcher;
    watcher.setExtraPorts({{QStringLiteral("Simulated line"), extraPath}});
    ScanPort::setIdentityListerForTests({});
    if (port == QLatin1String("/tmp/line-link"))
        port = extraPath;
    const PortIdentity identity = watcher.identify(port);
    QCOMPARE(identity.name, name == QLatin1String("/tmp/other-link") ? port : name);
    QCOMPARE(identity.serialNumber, serialNumber);
    QCOMPARE(identity.isIdentified(), identified);
    QVERIFY(identity.answersTo(port));
    QVERIFY(identity.sameDevice(watcher.identify(port)));
}

QTEST_MAIN(TestScanPort)
#include "tst_scanport.moc"

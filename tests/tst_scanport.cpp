// The serial port watcher, fed with port lists the test changes while it polls.
#include "app/registration.h"
#include "controller/mainwindow.h"
#include "modbus/consoletext.h"
#include "tests/controllersupport.h"

#include <QThread>
#include <QtTest>
#include <atomic>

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

QTEST_MAIN(TestScanPort)
#include "tst_scanport.moc"

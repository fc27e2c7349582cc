// The Modbus worker on its real lines: against brixel-sim on a
// pseudo-terminal and over TCP, through Qt SerialBus. Connecting, faults on
// the line and their messages, late replies, the serial line's guard after a
// time-out or a stop, unplugging, the scan's bracket and tear-down. The jobs'
// own logic is tested on a scripted line (tst_workerjobs).
#include "modbus/consoletext.h"
#include "tests/workermodels.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace WorkerTest;

namespace {

// Sets every register of the "Blocks" devices to its unique value.
bool setBlockValues(Rig &rig, const QList<int> &slaves)
{
    for (int slave : slaves) {
        for (int address = 0; address < kBlockRows * kBlockLength; ++address) {
            if (!rig.sim.command(QStringLiteral("set %1 3:%2 %3").arg(slave).arg(address).arg(blockValue(slave, address))))
                return false;
        }
    }
    return true;
}

// Every table row whose value is not the one its screen's device holds at
// the row's address.
QStringList misplacedValues(const QSignalSpy &analysis, const QMap<int, int> &slaveOfScreen)
{
    QStringList wrong;
    for (const QList<QVariant> &args : analysis) {
        const int screen = args.at(1).toInt();
        const QVector<QVariantList> table = args.at(0).value<QVector<QVariantList>>();
        for (int r = 1; r < table.size(); ++r) {
            const int address = table.at(r).at(2).toInt();
            const int expected = blockValue(slaveOfScreen.value(screen), address);
            if (table.at(r).at(3).toInt() != expected)
                wrong << QStringLiteral("screen %1, %2, address %3: %4 instead of %5")
                             .arg(screen)
                             .arg(table.at(r).at(1).toString())
                             .arg(address)
                             .arg(table.at(r).at(3).toInt())
                             .arg(expected);
        }
    }
    return wrong;
}

bool isFullBlockTable(const QList<QVariant> &args)
{
    return args.at(0).value<QVector<QVariantList>>().size() == 1 + kBlockRows * kBlockLength;
}

// The first table of a screen among those emitted after the first `skip`.
const QList<QVariant> *tableAfter(const QSignalSpy &analysis, int skip, int screen)
{
    for (int i = skip; i < analysis.size(); ++i) {
        if (analysis.at(i).at(1).toInt() == screen)
            return &analysis.at(i);
    }
    return nullptr;
}

} // namespace

class TestModbusWorker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void connectAndDisconnect();
    void connectToAPortThatWillNotOpen_data();
    void connectToAPortThatWillNotOpen();
    void connectTwiceReplacesTheDevice();

    void badLineEndsInItsMessage_data();
    void badLineEndsInItsMessage();
    void replyFromAnotherSlave();
    void unplugDuringCycle();
    void lateReplyNeverLandsInAnotherRow_data();
    void lateReplyNeverLandsInAnotherRow();
    void tcpIsNotHeldAfterATimeout();
    void workAfterAStopWaitsForTheCutRequest_data();
    void workAfterAStopWaitsForTheCutRequest();

    void tcpReadInfo();
    void scanBracket();
    void deleteSensorWhileWaiting();
    void deleteSensorWhileItStops();

private:
    bool startRig(Rig &rig, const QString &model, const QStringList &simArguments = {});
};

void TestModbusWorker::initTestCase()
{
    registerMetaTypes();
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim is not built");
}

bool TestModbusWorker::startRig(Rig &rig, const QString &model, const QStringList &simArguments)
{
    QString error;
    QStringList arguments = simArguments;
    if (!arguments.contains(QStringLiteral("--device")))
        arguments << QStringLiteral("--device") << model + QStringLiteral("@1");
    if (!arguments.contains(QStringLiteral("--wire-delay")))
        arguments << QStringLiteral("--no-wire-delay");
    arguments.removeAll(QStringLiteral("--wire-delay"));
    if (!rig.start(testCatalogue(), model, arguments, &error)) {
        qWarning() << error;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- connection

void TestModbusWorker::connectAndDisconnect()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);

    QVERIFY(rig.connectLine());
    QCOMPARE(rig.sensor->getState(), SensorU::READY);

    rig.sensor->disconnectDevice();
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);

    // A connect type that is neither serial nor TCP builds no client.
    rig.clearSpies();
    rig.md.connectType = 3;
    rig.sensor->connectDevice(rig.md);
    QVERIFY(!rig.checkConnect->wait(300));
    QCOMPARE(rig.console->size(), 0);
}

void TestModbusWorker::connectToAPortThatWillNotOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << "Referenced serial device does not exist.";
    QTest::newRow("a regular file") << "file" << "Inappropriate ioctl for device";
}

// A port that never opened is said to be so, with the system's reason; it
// is not an unplugged adapter.
void TestModbusWorker::connectToAPortThatWillNotOpen()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    rig.md.portname = rig.dir.filePath(QStringLiteral("ttyGone"));
    if (kind == "file") {
        QFile notAPort(rig.md.portname);
        QVERIFY(notAPort.open(QIODevice::WriteOnly));
    }
    rig.sensor->connectDevice(rig.md);
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
    const QString line =
        ConsoleText::errorForm(QStringLiteral("Serial port %1 could not be opened: %2").arg(rig.md.portname, reason));
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("could not be opened"))));
    QVERIFY(!anotherArrives(*rig.console, text(QStringLiteral("could not be opened")), 1000));
    QCOMPARE(rig.consoleLines(), QStringList{line});
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);

    // The same sensor object connects once the port is right.
    rig.md.portname = rig.sim.devicePath();
    QVERIFY(rig.connectLine());
}

void TestModbusWorker::connectTwiceReplacesTheDevice()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    QVERIFY(rig.connectLine());
    rig.clearSpies();
    QVERIFY(rig.connectLine());
    // The first client went away without reporting its end.
    QCOMPARE(countMatching(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }), 0);

    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
}

// ---------------------------------------------------------------- faults on the line

void TestModbusWorker::badLineEndsInItsMessage_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const QString timeout = QStringLiteral("Read response error: Request timeout. (code: 0x5)");
    QTest::newRow("exception") << "exception:register=2:code=4"
                               << "Read response error: Modbus Exception Response. (Mobus exception: 0x4)";
    QTest::newRow("exception on every row") << "exception:every=1:code=3"
                                            << "Read response error: Modbus Exception Response. (Mobus exception: 0x3)";
    QTest::newRow("no reply") << "noreply:register=2" << timeout;
    QTest::newRow("wrong CRC") << "badcrc:register=2" << timeout;
    QTest::newRow("truncated") << "truncate:register=2" << timeout;
    QTest::newRow("noise before the reply") << "noise:register=2" << timeout;
    QTest::newRow("late reply") << "late:register=2:delay=1500" << timeout;
    QTest::newRow("stops answering") << "noreply:every=1" << timeout;
}

// Each fault ends the pass in its message within the time-out, and the next
// pass reads the whole map again.
void TestModbusWorker::badLineEndsInItsMessage()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    rig.md.timeOuts = 500;
    QVERIFY(rig.connectLine());
    QVERIFY(rig.sim.command(QStringLiteral("fault ") + fault));

    QElapsedTimer clock;
    clock.start();
    int error = 0;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, -1);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(rig.consoleLines().contains(ConsoleText::warnForm(message)), qPrintable(rig.consoleLines().join('|')));

    QVERIFY(rig.sim.command(QStringLiteral("fault clear")));
    // A late reply may still be on its way; let it arrive into the next pass.
    for (int pass = 0; pass < 2; ++pass) {
        rig.clearSpies();
        rig.sensor->readInfo(rig.md);
        QVERIFY(rig.finish(SensorU::READINFO, &error));
    }
    QCOMPARE(error, 0);
    QCOMPARE(rig.lastTable(*rig.analysis, 0).size(), 4);
}

// Asked as slave 255, the device answers as slave 1: the client does not take
// that reply, the request ends as a time-out, and the line reads on.
void TestModbusWorker::replyFromAnotherSlave()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--answer-broadcast-probe"}));
    rig.md.timeOuts = 500;
    QVERIFY(rig.connectLine());
    rig.md.deviceAdd = 255;
    int error = 0;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, -1);
    QVERIFY(rig.consoleLines().contains(
        ConsoleText::warnForm(QStringLiteral("Read response error: Request timeout. (code: 0x5)"))));
    QCOMPARE(rig.clearTable->size(), 1);

    rig.clearSpies();
    rig.md.deviceAdd = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    QCOMPARE(rig.lastTable(*rig.analysis, 0).size(), 4);
}

// ---------------------------------------------------------------- unplugging

void TestModbusWorker::unplugDuringCycle()
{
    Rig rig;
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("ttyBrixel"));
    QVERIFY(startRig(rig, kSmall, {"--link", link}));
    QCOMPARE(rig.md.portname, link);
    QVERIFY(rig.connectLine());
    rig.md.timerBox = true;
    rig.md.timerSend = 100;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, [](const QList<QVariant> &) { return true; }));

    rig.clearSpies();
    QVERIFY(rig.sim.command(QStringLiteral("unplug")));
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
    QVERIFY(waitFor(*rig.finishWork, work(SensorU::READINFO)));
    QVERIFY(!anotherArrives(*rig.console, text(QStringLiteral("USB unplugin")), 1000));
    QCOMPARE(countMatching(*rig.console, text(QStringLiteral("USB unplugin"))), 1);
    QCOMPARE(rig.checkConnect->size(), 1);
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);

    // Back on the line: connect and read as before.
    QVERIFY(rig.sim.command(QStringLiteral("plug")));
    rig.clearSpies();
    rig.md.timerBox = false;
    QVERIFY(rig.connectLine());
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    QCOMPARE(rig.lastTable(*rig.analysis, 0).size(), 4);
}

// ---------------------------------------------------------------- late replies

void TestModbusWorker::lateReplyNeverLandsInAnotherRow_data()
{
    QTest::addColumn<bool>("twoDevices");
    QTest::newRow("one device") << false;
    QTest::newRow("two devices sharing the line, requests retried") << true;
}

// A device answers a request 1.5 time-outs late while a cyclic read runs far
// faster than the time-out, over and over. RTU replies carry no transaction
// id: had a request been open when the late reply came, it would have taken
// it. The time-out ends that screen's pass; the line stays quiet until the
// late reply has come and gone, no row of any pass ever shows another
// register's value, and every screen's next pass is full and right again.
void TestModbusWorker::lateReplyNeverLandsInAnotherRow()
{
    QFETCH(bool, twoDevices);
    const int timeout = 500;
    Rig rig;
    QVERIFY(startRig(rig, kBlocks, {"--wire-delay", "--device", twoDevices ? "Blocks@1,2" : "Blocks@1"}));
    QMap<int, int> slaveOfScreen{{0, 1}};
    if (twoDevices)
        slaveOfScreen.insert(1, 2);
    QVERIFY(setBlockValues(rig, slaveOfScreen.values()));
    rig.md.timeOuts = timeout;
    QVERIFY(rig.connectLine());
    if (twoDevices) {
        int error = 1;
        rig.sensor->addScreen(2, QStringLiteral("Second"));
        QVERIFY(rig.finish(SensorU::ADD_SCREEN, &error));
        QCOMPARE(error, 0);
    }

    QElapsedTimer clock;
    clock.start();
    QList<qint64> timeouts;     // when each time-out was told
    QList<int> tablesAtTimeout; // tables emitted before it
    QList<qint64> nextReply;    // when the first reply after it came in
    QObject::connect(rig.sensor.get(), &SensorU::debugConsole, [&](const QString &line) {
        if (line.contains(QLatin1String("Request timeout."))) {
            timeouts << clock.elapsed();
            tablesAtTimeout << rig.analysis->size();
        } else if (nextReply.size() < timeouts.size() && line.contains(QLatin1String("]-RX: "))) {
            nextReply << clock.elapsed();
        }
    });

    rig.md.timerBox = true;
    rig.md.timerSend = 100;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, isFullBlockTable));

    for (int round = 0; round < 3; ++round) {
        QVERIFY(rig.sim.command(QStringLiteral("fault late:register=8:delay=%1").arg(timeout * 3 / 2)));
        QTRY_VERIFY_WITH_TIMEOUT(timeouts.size() > round, 30000);
        QVERIFY(rig.sim.command(QStringLiteral("fault clear")));

        // The first table after the time-out is the cut pass of its screen;
        // after it each screen's next table is complete.
        const int cut = tablesAtTimeout.at(round);
        QTRY_VERIFY_WITH_TIMEOUT(rig.analysis->size() > cut, 30000);
        for (int screen : slaveOfScreen.keys()) {
            QTRY_VERIFY_WITH_TIMEOUT(tableAfter(*rig.analysis, cut + 1, screen), 30000);
            QVERIFY2(isFullBlockTable(*tableAfter(*rig.analysis, cut + 1, screen)),
                     qPrintable(QStringLiteral("screen %1, round %2").arg(screen).arg(round)));
        }
        QVERIFY(nextReply.size() > round);
        // The first request after a time-out leaves no sooner than one
        // time-out later (a little room for the signals' way to this thread).
        QVERIFY2(nextReply.at(round) - timeouts.at(round) >= timeout - 50,
                 qPrintable(QStringLiteral("%1 ms").arg(nextReply.at(round) - timeouts.at(round))));
    }
    QCOMPARE(rig.sensor->stopWork(), 0);

    const QStringList wrong = misplacedValues(*rig.analysis, slaveOfScreen);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// TCP's transaction ids keep a late reply from a later request: after a
// time-out the next pass goes out without any pause.
void TestModbusWorker::tcpIsNotHeldAfterATimeout()
{
    const int timeout = 1000;
    Rig rig;
    QVERIFY(startRig(rig, kBlocks, {"--tcp"}));
    QVERIFY(setBlockValues(rig, {1}));
    rig.md.connectType = SensorU::TCP;
    rig.md.ipAddress = QStringLiteral("127.0.0.1");
    rig.md.portSever = QString::number(rig.sim.tcpPort());
    rig.md.timeOuts = timeout;
    QVERIFY(rig.connectLine());

    QElapsedTimer clock;
    clock.start();
    qint64 timedOut = -1;
    qint64 nextReply = -1;
    int cut = -1;
    QObject::connect(rig.sensor.get(), &SensorU::debugConsole, [&](const QString &line) {
        if (line.contains(QLatin1String("Request timeout.")) && timedOut < 0) {
            timedOut = clock.elapsed();
            cut = rig.analysis->size();
        } else if (timedOut >= 0 && nextReply < 0 && line.contains(QLatin1String("]-RX: ")))
            nextReply = clock.elapsed();
    });
    rig.md.timerBox = true;
    rig.md.timerSend = 100;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, isFullBlockTable));
    QVERIFY(rig.sim.command(QStringLiteral("fault late:register=8:delay=%1").arg(timeout * 3 / 2)));
    QTRY_VERIFY_WITH_TIMEOUT(timedOut >= 0, 30000);
    QVERIFY(rig.sim.command(QStringLiteral("fault clear")));
    QTRY_VERIFY_WITH_TIMEOUT(nextReply >= 0, 30000);
    // The scan rate and a request, far from a time-out even on a loaded machine.
    QVERIFY2(nextReply - timedOut < timeout / 2, qPrintable(QStringLiteral("%1 ms").arg(nextReply - timedOut)));
    QTRY_VERIFY_WITH_TIMEOUT(tableAfter(*rig.analysis, cut + 1, 0), 30000);
    QVERIFY(isFullBlockTable(*tableAfter(*rig.analysis, cut + 1, 0)));
    QCOMPARE(rig.sensor->stopWork(), 0);
    const QStringList wrong = misplacedValues(*rig.analysis, {{0, 1}});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestModbusWorker::workAfterAStopWaitsForTheCutRequest_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("guarded");
    QTest::newRow("answered after the time-out") << 1500 << true;
    QTest::newRow("answered within the time-out") << 200 << false;
}

// A stop cuts short the wait for a reply, but the client keeps the request
// open until it is answered or times out. The next work waits for that: a
// time-out then keeps the line quiet as any other does, an answer lets the
// work go on at once. Either way it shows every register's own value.
void TestModbusWorker::workAfterAStopWaitsForTheCutRequest()
{
    QFETCH(int, delayMs);
    QFETCH(bool, guarded);
    const int timeout = 1000;
    Rig rig;
    QVERIFY(startRig(rig, kBlocks, {"--wire-delay", "--fault", QStringLiteral("late:register=8:delay=%1").arg(delayMs)}));
    QVERIFY(setBlockValues(rig, {1}));
    rig.md.timeOuts = timeout;
    QVERIFY(rig.connectLine());
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[Block 1]-TX"))));
    QElapsedTimer clock; // from about when the request left
    clock.start();
    // Stopped once the device has the request for Block 1 (addresses 8-15).
    const auto heard = [&rig] {
        return !rig.sim.requestLog().filter(QStringLiteral("01 04 00 08 00 08")).isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(heard(), 20000);
    QCOMPARE(rig.sensor->stopWork(), 0);
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::READINFO), -1, 0}));
    QVERIFY(rig.sim.command(QStringLiteral("fault clear")));

    rig.clearSpies();
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("]-RX: "))));
    const qint64 firstReply = clock.elapsed();
    int error = 1;
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    QVERIFY(isFullBlockTable(rig.analysis->last()));
    const QStringList wrong = misplacedValues(*rig.analysis, {{0, 1}});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    // Guarded: the cut request times out a time-out after it left, and the
    // line keeps quiet for one more.
    const QString figure = QStringLiteral("%1 ms").arg(firstReply);
    if (guarded)
        QVERIFY2(firstReply >= 2 * timeout - 150, qPrintable(figure));
    else
        QVERIFY2(firstReply < timeout, qPrintable(figure));
}

// ---------------------------------------------------------------- TCP, scan, tear-down

void TestModbusWorker::tcpReadInfo()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--tcp"}));
    QVERIFY(rig.sim.tcpPort() != 0);
    rig.md.connectType = SensorU::TCP;
    rig.md.ipAddress = QStringLiteral("127.0.0.1");
    rig.md.portSever = QString::number(rig.sim.tcpPort());
    QVERIFY(rig.connectLine());
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    QCOMPARE(rig.lastTable(*rig.analysis, 0).size(), 4);
    rig.sensor->disconnectDevice();
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
}

// The scan work around the prober: its bracket, and no frame over TCP.
void TestModbusWorker::scanBracket()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    rig.md.connectType = SensorU::TCP;
    rig.sim.clearRequestLog();
    int error = 0;
    rig.sensor->scanSlaveId(rig.md);
    QVERIFY(rig.finish(SensorU::SCAN_ID, &error));
    QCOMPARE(error, -1);
    QCOMPARE(rig.startWork->first(), (QList<QVariant>{int(SensorU::SCAN_ID), 0}));
    QCOMPARE(rig.sim.requestLog().size(), 0);
}

// The sensor object goes away while its worker waits for a device that does
// not answer: the destructor returns within its bounds and nothing crashes.
void TestModbusWorker::deleteSensorWhileWaiting()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--fault", "noreply:register=2"}));
    rig.md.timeOuts = 3000;
    QVERIFY(rig.connectLine());
    rig.md.timerBox = true;
    rig.md.timerSend = 100;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[Temperature]-TX"))));

    QElapsedTimer clock;
    clock.start();
    rig.sensor.reset();
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));

    // A new sensor object takes the line over.
    QVERIFY(rig.sim.command(QStringLiteral("fault clear")));
    rig.sensor.reset(new ModbusU(rig.entry, kSmall));
    rig.attachSpies();
    rig.md.timerBox = false;
    QVERIFY(rig.connectLine());
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
}

// The sensor object is deleted by something that runs while its disconnect
// waits for the running job to stop.
void TestModbusWorker::deleteSensorWhileItStops()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--fault", "noreply:register=2"}));
    rig.md.timeOuts = 3000;
    QVERIFY(rig.connectLine());
    rig.md.timerBox = true;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[Temperature]-TX"))));

    bool deleted = false;
    QTimer::singleShot(0, [&] {
        rig.sensor.reset();
        deleted = true;
    });
    QElapsedTimer clock;
    clock.start();
    rig.sensor->disconnectDevice();
    QVERIFY(deleted);
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestModbusWorker)
#include "tst_modbusworker.moc"

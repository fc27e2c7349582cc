// The slave ID scan on a real serial line: a pseudo-terminal served by the
// sensor simulator, whose devices answer only at their own line settings.
#include "modbus/catalogue.h"
#include "modbus/consoletext.h"
#include "modbus/jobs/slaveidscan.h"
#include "tests/simulatorfixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <pty.h>
#include <thread>
#include <unistd.h>

namespace {

// Used both as the catalogue entry's name and in the simulator's --device argument, so the
// simulated device takes this entry's register layout.
const QString kModel = QStringLiteral("Scan Probe Sensor");
// The slave ID the simulated device holds; found() expects the scan to report it.
const int kDeviceId = 7;

// Holding register 0 holds the slave ID, 1 the baud-rate code; 2 is a spare
// setting that reads 0.
QJsonObject sensorEntry(const QList<int> &bauds)
{
    // Map codes start at 1: for {9600, 19200}, code 1 stands for 9600 and code 2 for 19200.
    QJsonArray baudrate;
    for (int i = 0; i < bauds.size(); ++i)
        baudrate.append(QJsonObject{{"map", i + 1}, {"value", bauds.at(i)}});
    // The tests edit rows[0] of the loaded rows as the ID row, so the ID entry stays first here.
    const QJsonArray show{
        QJsonObject{{"descriptionCode", 1}, {"description", "ID"}, {"addr", 0}, {"valueReg", 1}, {"funCode", 4},
                    {"TypeRW", "Read/Write"}, {"editMin", 1}, {"editMax", 247}},
        QJsonObject{{"descriptionCode", 2}, {"description", "Baud rate"}, {"addr", 1}, {"funCode", 4},
                    {"lineChart", 3}},
        QJsonObject{{"descriptionCode", 0}, {"description", "Spare"}, {"addr", 2}, {"funCode", 4}, {"lineChart", 0}, {"editMin", 0},
                    {"editMax", 0}},
        QJsonObject{{"description", "Temperature"}, {"addr", 0}, {"funCode", 3}, {"Unit", "°C"}, {"lineChart", 1}},
    };
    return {{"name", kModel}, {"group", 2}, {"connectTypes", QJsonArray{1, 2}}, {"baudrate", baudrate}, {"show", show}};
}

// Builds the text of a one-register holding read of addr sent to slave, in the form the
// simulator's request log is compared against. 255 and 0 are the two probe targets the scan uses.
QString probeText(int slave, int addr = 0)
{
    const QModbusDataUnit unit(QModbusDataUnit::HoldingRegisters, addr, 1);
    return ConsoleText::frameText(ConsoleText::buildFrame(unit, qint8(slave), ConsoleText::ReadRequest));
}

using Update = QPair<int, QVariant>;

// Flattens each recorded updateInterfaceMainApp emission into its (type, value) pair, so whole
// sequences can be compared at once.
QList<Update> updates(const QSignalSpy &spy)
{
    QList<Update> list;
    for (const QList<QVariant> &args : spy)
        list << Update(args.at(0).toInt(), args.at(1));
    return list;
}

// The dialog's texts and values for the first `steps` baud-rate attempts.
QList<Update> progress(const QString &port, const QList<int> &bauds, int steps)
{
    QList<Update> list;
    for (int k = 1; k <= steps; ++k) {
        // Step k tries the rates in map order and wraps round for the second pass: with four
        // rates, steps 1 and 5 both use 9600.
        const int baud = bauds.at((k - 1) % bauds.size());
        // The first pass probes slave 255 and the second slave 0, so a full scan has twice as many
        // steps as there are rates.
        const int slave = k <= bauds.size() ? 255 : 0;
        // Type 13 carries the status text and type 12 the percentage, computed with integer
        // division: for four rates, step 3 gives 300 / 8 = 37.
        list << Update(13, QString("Scan Port: %1 - Baudrate: %2 - Slave ID: %3").arg(port).arg(baud).arg(slave))
             << Update(12, 100 * k / (2 * bauds.size()));
    }
    return list;
}

QList<Update> found(const QString &port, int baud, int id)
{
    // Once a device is found, the text drops its Scan prefix. The baud rate (type 0) and the ID
    // (type 3) follow before the bar is set to 100.
    return {Update(13, QString("Port: %1 - Baudrate: %2 - Slave ID: %3").arg(port).arg(baud).arg(id)),
            Update(0, baud), Update(3, id), Update(12, 100)};
}

// Keeps only the percentages, the type 12 updates.
QList<int> progressValues(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &args : spy) {
        if (args.at(0).toInt() == 12)
            values << args.at(1).toInt();
    }
    return values;
}

MainWD_t serialParams(const QString &port, int timeOuts)
{
    MainWD_t md;
    md.portname = port;
    md.timeOuts = timeOuts;
    // Connect type 1 is the one the scan works on; sendsNothing shows that 0 and 2 make it send
    // nothing.
    md.connectType = 1;
    return md;
}

// A stop predicate that never asks the scan to end.
const auto never = [] { return false; };

QStringList times(int n, const QString &text)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << text;
    return list;
}

} // namespace

class TestSlaveIdScan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void findsDevice_data();
    void findsDevice();
    void silentBusTriesEveryRateOnce();
    void badRepliesCountAsNoAnswer_data();
    void badRepliesCountAsNoAnswer();
    void sendsNothing_data();
    void sendsNothing();
    void portThatCannotBeOpened();
    void unpluggedMidScan();
    void stopEndsScanBeforeNextRate();
    void lineThatNeverFallsSilent();

private:
    bool startSimulator(SimulatorProcess &sim, const QList<int> &bauds, int deviceBaud, const QStringList &extra);

    QTemporaryDir dir_;
};

void TestSlaveIdScan::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Every test except portThatCannotBeOpened and lineThatNeverFallsSilent needs the simulator
    // program.
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim not built");
}

bool TestSlaveIdScan::startSimulator(SimulatorProcess &sim, const QList<int> &bauds, int deviceBaud,
                                     const QStringList &extra)
{
    // The millisecond time stamp gives each start its own catalogue file in the shared temporary
    // directory.
    const QString catalogue = dir_.filePath(QString("catalogue-%1.json").arg(QDateTime::currentMSecsSinceEpoch()));
    QFile file(catalogue);
    // A catalogue that cannot be written fails the start, just like a simulator that does not come
    // up.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonArray{sensorEntry(bauds)}).toJson());
    file.close();
    // The device is named as model@ID and answers only at deviceBaud. The extra arguments choose
    // how it treats probes and faults.
    const bool started = sim.start(QStringList{"--catalogue", catalogue, "--device", QString("%1@%2").arg(kModel).arg(kDeviceId),
                                               "--baud", QString::number(deviceBaud)}
                                   + extra);
    // Logs the reason, so that a failed QVERIFY on the start is explained.
    if (!started)
        qWarning().noquote() << "simulator:" << sim.errorString();
    return started;
}

void TestSlaveIdScan::findsDevice_data()
{
    QTest::addColumn<QStringList>("simulatorArgs");
    QTest::addColumn<int>("foundAtStep");
    QTest::addColumn<QStringList>("probesSent");

    // The device runs at the second rate of the map, 19200 bit/s. Silence
    // costs one attempt per rate.
    QTest::newRow("answers slave 255: first pass")
        << QStringList{"--answer-broadcast-probe"} << 2 << QStringList{probeText(255), probeText(255)};
    // Four unanswered broadcast probes end the first pass. The second pass finds the device at
    // step 6, the second rate again, after sending only two slave 0 probes.
    QTest::newRow("answers only slave 0: second pass")
        << QStringList{"--answer-probe-only-to", "0"} << 6
        << (times(4, probeText(255)) << probeText(0) << probeText(0));
}

void TestSlaveIdScan::findsDevice()
{
    QFETCH(QStringList, simulatorArgs);
    QFETCH(int, foundAtStep);
    QFETCH(QStringList, probesSent);
    const QList<int> bauds{9600, 19200, 38400, 57600};
    SimulatorProcess sim;
    QVERIFY(startSimulator(sim, bauds, 19200, simulatorArgs));
    const QJsonObject sensor = sensorEntry(bauds);

    SlaveIdScan scan(serialParams(sim.devicePath(), 300), Catalogue::loadRegisterRows(sensor),
                     Catalogue::loadBaudrateMap(sensor), never);
    QSignalSpy ui(&scan, &SlaveIdScan::updateInterfaceMainApp);
    QSignalSpy console(&scan, &SlaveIdScan::debugConsole);

    // run() returns 0 once a device has answered. The exact request log below shows that the scan
    // stops at the first valid answer and sends no other request.
    QCOMPARE(scan.run(), 0);
    // With foundAtStep 2 the bar reads 25 before found() sets it to 100; with 6 it reads 75.
    QCOMPARE(updates(ui), progress(sim.devicePath(), bauds, foundAtStep) + found(sim.devicePath(), 19200, kDeviceId));
    QCOMPARE(console.count(), 0);
    QCOMPARE(sim.requestLog(), probesSent);
}

void TestSlaveIdScan::silentBusTriesEveryRateOnce()
{
    const QList<int> bauds{9600, 19200, 38400, 57600};
    SimulatorProcess sim;
    QVERIFY(startSimulator(sim, bauds, 19200, {})); // the device ignores probes
    const QJsonObject sensor = sensorEntry(bauds);

    SlaveIdScan scan(serialParams(sim.devicePath(), 100), Catalogue::loadRegisterRows(sensor),
                     Catalogue::loadBaudrateMap(sensor), never);
    QSignalSpy ui(&scan, &SlaveIdScan::updateInterfaceMainApp);
    QSignalSpy console(&scan, &SlaveIdScan::debugConsole);

    // On a silent bus, run() returns -1 after both passes.
    QCOMPARE(scan.run(), -1);
    QCOMPARE(updates(ui), progress(sim.devicePath(), bauds, 8));
    // These are 100 * k / 8 for k = 1 to 8, truncated.
    QCOMPARE(progressValues(ui), (QList<int>{12, 25, 37, 50, 62, 75, 87, 100}));
    QCOMPARE(console.count(), 0);
    // All rates are tried with slave 255 before any is tried with slave 0.
    QCOMPARE(sim.requestLog(), times(4, probeText(255)) + times(4, probeText(0)));
}

void TestSlaveIdScan::badRepliesCountAsNoAnswer_data()
{
    QTest::addColumn<QStringList>("simulatorArgs");
    QTest::addColumn<int>("idAddress");

    // Every reply carries a wrong CRC, so the device answers but never validly. An idAddress of 0
    // keeps the ID row's own address.
    QTest::newRow("wrong CRC") << QStringList{"--answer-broadcast-probe", "--fault", "badcrc:every=1"} << 0;
    // The scan is pointed at the spare register, which reads 0.
    QTest::newRow("ID of 0") << QStringList{"--answer-broadcast-probe"} << 2;
}

void TestSlaveIdScan::badRepliesCountAsNoAnswer()
{
    QFETCH(QStringList, simulatorArgs);
    QFETCH(int, idAddress);
    // A single rate keeps the log short: two steps, each followed by its retry.
    const QList<int> bauds{19200};
    SimulatorProcess sim;
    QVERIFY(startSimulator(sim, bauds, 19200, simulatorArgs));
    const QJsonObject sensor = sensorEntry(bauds);
    QList<registerRow_t> rows = Catalogue::loadRegisterRows(sensor);
    // Points the scan's ID read at another register; the request texts below follow it.
    rows[0].addr = idAddress;

    SlaveIdScan scan(serialParams(sim.devicePath(), 300), rows, Catalogue::loadBaudrateMap(sensor), never);
    QSignalSpy ui(&scan, &SlaveIdScan::updateInterfaceMainApp);

    QCOMPARE(scan.run(), -1);
    // Progress reads 50 and then 100, with no found() updates, since neither kind of reply counts
    // as a found ID.
    QCOMPARE(updates(ui), progress(sim.devicePath(), bauds, 2));
    // An answer that is no answer earns the rate its second attempt.
    QCOMPARE(sim.requestLog(), (QStringList{probeText(255, idAddress), probeText(255, idAddress),
                                            probeText(0, idAddress), probeText(0, idAddress)}));
}

void TestSlaveIdScan::sendsNothing_data()
{
    QTest::addColumn<int>("connectType");
    QTest::addColumn<QString>("idDescription");
    QTest::addColumn<bool>("stopRequested");

    // A description that differs from ID only in case counts as no ID row.
    QTest::newRow("map without an ID row") << 1 << "Id" << false;
    QTest::newRow("TCP connect type") << 2 << "ID" << false;
    QTest::newRow("no connect type") << 0 << "ID" << false;
    // The stop predicate already returns true when run() begins.
    QTest::newRow("stop requested before the start") << 1 << "ID" << true;
}

void TestSlaveIdScan::sendsNothing()
{
    QFETCH(int, connectType);
    QFETCH(QString, idDescription);
    QFETCH(bool, stopRequested);
    const QList<int> bauds{19200};
    SimulatorProcess sim;
    // The device answers broadcast probes, so any probe that was sent would show up in the log.
    QVERIFY(startSimulator(sim, bauds, 19200, {"--answer-broadcast-probe"}));
    const QJsonObject sensor = sensorEntry(bauds);
    QList<registerRow_t> rows = Catalogue::loadRegisterRows(sensor);
    rows[0].description = idDescription;
    MainWD_t md = serialParams(sim.devicePath(), 300);
    md.connectType = qint8(connectType);

    SlaveIdScan scan(md, rows, Catalogue::loadBaudrateMap(sensor), [=] { return stopRequested; });
    QSignalSpy ui(&scan, &SlaveIdScan::updateInterfaceMainApp);
    QSignalSpy console(&scan, &SlaveIdScan::debugConsole);

    // Each case ends with -1, no signal and no traffic, so it stops before the first progress
    // update.
    QCOMPARE(scan.run(), -1);
    QCOMPARE(ui.count(), 0);
    QCOMPARE(console.count(), 0);
    QCOMPARE(sim.requestLog(), QStringList());
}

void TestSlaveIdScan::portThatCannotBeOpened()
{
    const QJsonObject sensor = sensorEntry({9600, 19200});
    // No simulator runs here; the path lies in the temporary directory and does not exist.
    SlaveIdScan scan(serialParams(dir_.filePath("ttyNOWHERE"), 100), Catalogue::loadRegisterRows(sensor),
                     Catalogue::loadBaudrateMap(sensor), never);
    QSignalSpy ui(&scan, &SlaveIdScan::updateInterfaceMainApp);
    QSignalSpy console(&scan, &SlaveIdScan::debugConsole);

    QCOMPARE(scan.run(), -1);
    QCOMPARE(ui.count(), 0);
    // Exactly one warning is sent, carrying the port path and the system's error text, with 0 as
    // its second argument. No progress is reported, so the open fails before the first step.
    QCOMPARE(console.count(), 1);
    QCOMPARE(console.at(0).at(0).toString(),
             ConsoleText::warnForm("Can't open COM port/ check permission: " + dir_.filePath("ttyNOWHERE")
                                   + ": No such file or directory"));
    QCOMPARE(console.at(0).at(1).toInt(), 0);
}

void TestSlaveIdScan::unpluggedMidScan()
{
    const QList<int> bauds{9600, 19200, 38400, 57600};
    SimulatorProcess sim;
    QVERIFY(startSimulator(sim, bauds, 19200, {}));
    const QJsonObject sensor = sensorEntry(bauds);

    // The long time-out per attempt makes waiting at the second rate measurable against the bound
    // below.
    SlaveIdScan scan(serialParams(sim.devicePath(), 2000), Catalogue::loadRegisterRows(sensor),
                     Catalogue::loadBaudrateMap(sensor), never);
    QSignalSpy ui(&scan, &SlaveIdScan::updateInterfaceMainApp);
    QSignalSpy console(&scan, &SlaveIdScan::debugConsole);
    // The adapter is pulled while the scan waits at the second rate. A check
    // in the handler would only leave the handler: its result is checked
    // after the run.
    int unplugs = 0;
    // The signal is emitted from inside run() on this thread, so the handler runs while the scan
    // is still going. 25 is the bar at step 2, the second rate, reached after the first rate's
    // 2000 time-out.
    connect(&scan, &SlaveIdScan::updateInterfaceMainApp, this, [&](int type, const QVariant &value) {
        if (type == 12 && value.toInt() == 25 && sim.command("unplug"))
            ++unplugs;
    });

    QElapsedTimer timer;
    timer.start();
    QCOMPARE(scan.run(), -1);
    QCOMPARE(unplugs, 1);
    // The lost adapter is reported once, as an error, and the scan stops: the bar never passes 25.
    QCOMPARE(console.count(), 1);
    QCOMPARE(console.at(0).at(0).toString(), ConsoleText::errorForm("USB unplugin"));
    QCOMPARE(console.at(0).at(1).toInt(), 0);
    QCOMPARE(progressValues(ui), (QList<int>{12, 25}));
    // The scan does not sit out the second rate's time-out.
    QVERIFY2(timer.elapsed() < 3500, qPrintable(QString::number(timer.elapsed())));
}

void TestSlaveIdScan::stopEndsScanBeforeNextRate()
{
    const QList<int> bauds{9600, 19200, 38400, 57600};
    SimulatorProcess sim;
    QVERIFY(startSimulator(sim, bauds, 19200, {}));
    const QJsonObject sensor = sensorEntry(bauds);
    // Set by the handler below and read by the stop predicate the scan polls.
    std::atomic<bool> stop{false};

    SlaveIdScan scan(serialParams(sim.devicePath(), 150), Catalogue::loadRegisterRows(sensor),
                     Catalogue::loadBaudrateMap(sensor), [&] { return stop.load(); });
    QSignalSpy ui(&scan, &SlaveIdScan::updateInterfaceMainApp);
    QSignalSpy console(&scan, &SlaveIdScan::debugConsole);
    connect(&scan, &SlaveIdScan::updateInterfaceMainApp, this, [&](int type, const QVariant &value) {
        // Asks for a stop when step 2, at 25, is announced.
        if (type == 12 && value.toInt() == 25)
            stop = true;
    });

    QCOMPARE(scan.run(), -1);
    // The rate in progress is finished; the next one is not started.
    QCOMPARE(updates(ui), progress(sim.devicePath(), bauds, 2));
    QCOMPARE(console.count(), 0);
    // Only the probes of the first two steps were sent.
    QCOMPARE(sim.requestLog(), times(2, probeText(255)));
}

void TestSlaveIdScan::lineThatNeverFallsSilent()
{
    // A pseudo-terminal on which another party talks without pause (for half
    // a minute at most, so that a scan that keeps listening still ends).
    int master = -1;
    int slave = -1;
    char name[256] = {};
    // openpty returns a connected master and slave pair. The scan opens the slave by its name,
    // while the talker writes to the master.
    QVERIFY(::openpty(&master, &slave, name, nullptr, nullptr) == 0);
    std::atomic<bool> quiet{false};
    // Writes one byte every 5 ms until quiet is set, 30 s pass or a write fails.
    std::thread talker([&] {
        QElapsedTimer talking;
        talking.start();
        while (!quiet && talking.elapsed() < 30000) {
            if (::write(master, "\x55", 1) < 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });

    const QList<int> bauds{19200};
    const QJsonObject sensor = sensorEntry(bauds);
    SlaveIdScan scan(serialParams(QString::fromLatin1(name), 300), Catalogue::loadRegisterRows(sensor),
                     Catalogue::loadBaudrateMap(sensor), never);
    QSignalSpy ui(&scan, &SlaveIdScan::updateInterfaceMainApp);
    QElapsedTimer timer;
    timer.start();
    const int result = scan.run();
    const qint64 elapsed = timer.elapsed();
    // Ends the talker. It must be joined before master and quiet, which it captures by reference,
    // go out of scope, and before the descriptors are closed.
    quiet = true;
    talker.join();
    ::close(slave);
    ::close(master);

    QCOMPARE(result, -1);
    // With one rate, both passes complete, at 50 and then 100. The noise is never taken for a
    // reply, so run() returns -1.
    QCOMPARE(progressValues(ui), (QList<int>{50, 100}));
    // The scan ends well before the talker's 30 s, so it does not wait for the line to fall
    // silent.
    QVERIFY2(elapsed < 15000, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(TestSlaveIdScan)
#include "tst_slaveidscan.moc"

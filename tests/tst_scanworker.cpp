// The slave ID scan as the worker runs it: through ModbusU and its worker
// thread, on the serial port of brixel-sim.
#include "app/appenum.h"
#include "tests/workerrig.h"

#include <QtTest>

using namespace WorkerTest;

namespace {

const QString kModel = QStringLiteral("Scan Probe");
// The simulator serves the model at this address ("Scan Probe@7"), and startRig points the rig's
// deviceAdd at it, so a successful scan must report 7.
const int kSlave = 7;

} // namespace

class TestScanWorker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void scanThroughWorker_data();
    void scanThroughWorker();
    void stopDuringScan();

private:
    bool startRig(Rig &rig, const QStringList &simArguments);
};

void TestScanWorker::initTestCase()
{
    registerMetaTypes();
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim is not built");
}

// Starts the rig with a one-model catalogue holding a single read/write "ID" row, then appends the
// row's simulator arguments, e.g. {"--device", "Scan Probe@7", "--baud", "19200"}; on failure it
// logs the error and returns false.
bool TestScanWorker::startRig(Rig &rig, const QStringList &simArguments)
{
    QString error;
    const QStringList arguments = QStringList{"--device", QString("%1@%2").arg(kModel).arg(kSlave)} + simArguments;
    if (!rig.start(catalogue({model(kModel, {row("ID", 0, 0, 4, 1, 0, "Read/Write", 1)})}), kModel, arguments, &error)) {
        qWarning() << error;
        return false;
    }
    rig.md.deviceAdd = kSlave;
    return true;
}

void TestScanWorker::scanThroughWorker_data()
{
    QTest::addColumn<QStringList>("simulatorArgs");
    QTest::addColumn<int>("error");

    // The rows differ only by --answer-broadcast-probe: with it the scan must end with 0, without
    // it with -1.
    QTest::newRow("device at 19200 bit/s") << QStringList{"--baud", "19200", "--answer-broadcast-probe"} << 0;
    QTest::newRow("no device answers") << QStringList{"--baud", "19200"} << -1;
}

void TestScanWorker::scanThroughWorker()
{
    QFETCH(QStringList, simulatorArgs);
    QFETCH(int, error);
    Rig rig;
    QVERIFY(startRig(rig, simulatorArgs));
    rig.md.timeOuts = 200;

    rig.sensor->scanSlaveId(rig.md);
    // Seeded with 1, neither 0 nor -1, so the comparison fails unless finish() wrote a result.
    int finished = 1;
    QVERIFY(rig.finish(SensorU::SCAN_ID, &finished));
    QCOMPARE(finished, error);
    QCOMPARE(rig.startWork->first(), (QList<QVariant>{int(SensorU::SCAN_ID), 0}));
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::SCAN_ID), error, 0}));
    // Neither row may write to the console.
    QCOMPARE(rig.console->size(), 0);

    QList<QList<QVariant>> updates;
    // Each update is cut to its kind and first argument; both rows end on the progress bar at 100.
    for (const QList<QVariant> &args : *rig.updateInterface)
        updates << QList<QVariant>{args.at(0).toInt(), args.at(1)};
    QVERIFY(!updates.isEmpty());
    QCOMPARE(updates.last(), (QList<QVariant>{int(AppEnum::DIALOG_PROCESSBAR_SCAN), 100}));
    if (error == 0) {
        // The map's third rate: 12, 25, 37, then the find.
        QCOMPARE(updates.size(), 3 * 2 + 4);
        QCOMPARE(updates.at(6), (QList<QVariant>{int(AppEnum::DIALOG_TEXT_PROCESSBAR_SCAN),
                                                 QString("Port: %1 - Baudrate: 19200 - Slave ID: 7").arg(rig.md.portname)}));
        QCOMPARE(updates.at(7), (QList<QVariant>{int(AppEnum::MAIN_APP_BAUDRATE), 19200}));
        QCOMPARE(updates.at(8), (QList<QVariant>{int(AppEnum::MAIN_APP_SLAVE_ID), kSlave}));
    } else {
        // Sixteen updates, two for each of eight rates; progress steps 12, 25, 37 … 100, as
        // 100·k/8 truncated.
        QCOMPARE(updates.size(), 2 * 8);
    }
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);
}

void TestScanWorker::stopDuringScan()
{
    Rig rig;
    QVERIFY(startRig(rig, {"--baud", "19200"}));
    // A long timeout keeps the scan on its first rate while stopWork() is called.
    rig.md.timeOuts = 2000;

    rig.sensor->scanSlaveId(rig.md);
    QVERIFY(waitFor(*rig.updateInterface, [](const QList<QVariant> &a) {
        return a.at(0).toInt() == AppEnum::DIALOG_PROCESSBAR_SCAN;
    }));
    // The scan only polls the flag: stopping waits for the rate in progress.
    // (A scan started without a connection returns to DISCONNECT, so
    // stopWork() reports -1 here; what counts is that the scan ended.)
    rig.sensor->stopWork();
    int error = 1;
    QVERIFY(rig.finish(SensorU::SCAN_ID, &error));
    QCOMPARE(error, -1);

    QList<int> progress;
    for (const QList<QVariant> &args : *rig.updateInterface) {
        if (args.at(0).toInt() == AppEnum::DIALOG_PROCESSBAR_SCAN)
            progress << args.at(1).toInt();
    }
    // Only the first rate's 12 was reported and the simulator saw a single request, so no further
    // rate started after the stop.
    QCOMPARE(progress, QList<int>{12});
    QCOMPARE(rig.sim.requestLog().size(), 1);
}

QTEST_GUILESS_MAIN(TestScanWorker)
#include "tst_scanworker.moc"

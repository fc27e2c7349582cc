/*
 * Tests the MainWD_t settings record and its dataModel_t grid. It checks their default values,
 * that byte-wide fields keep only their low 8 bits, and that records, grids and table rows survive
 * a round trip to a worker thread and back. initTestCase moves an Echo onto thread_ and wires
 * Sender's outgoing signals to Echo's slots, and Echo's replies back to Sender's ...Returned
 * signals, all queued. Each test emits on sender_ and waits on a QSignalSpy of the matching
 * ...Returned signal. cleanupTestCase quits thread_, whose finished signal deletes the Echo.
 */
#include "app/records.h"
#include "app/registration.h"
#include "devices/sensoru.h"

#include <QThread>
#include <QtTest>

// Receives records on another thread and sends them straight back, so a
// round trip crosses two queued connections.
class Echo : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // The slot runs on thread_, so this emit goes back through a queued connection and the record
    // is copied a second time on its way to the test thread.
    void mainData(MainWD_t data) { Q_EMIT mainDataBack(data); }
    void grid(dataModel_t data) { Q_EMIT gridBack(data); }
    void table(QVector<QVariantList> rows) { Q_EMIT tableBack(rows); }
Q_SIGNALS:
    void mainDataBack(MainWD_t data);
    void gridBack(dataModel_t data);
    void tableBack(QVector<QVariantList> rows);
};

// Lives on the test thread: sends records out and re-emits what comes back,
// so the spies see signals on their own thread.
class Sender : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void mainData(MainWD_t data);
    void grid(dataModel_t data);
    void table(QVector<QVariantList> rows);
    void mainDataReturned(MainWD_t data);
    void gridReturned(dataModel_t data);
    void tableReturned(QVector<QVariantList> rows);
};

// QtTest runs initTestCase before the first test and cleanupTestCase after the last, so thread_
// and the connections exist for every round-trip test.
class TestRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void defaults();
    void narrowFieldsKeepTheirWidth_data();
    void narrowFieldsKeepTheirWidth();
    void mainDataCrossesThreadsUnchanged();
    void gridAndTableCrossThreadsUnchanged();
    void workTypeUnknownIsNothingPending();

private:
    static MainWD_t sample();
    QThread thread_;
    // Has no parent: once moved to thread_ it is freed by the deleteLater connected to thread_'s
    // finished signal, not by this object.
    Echo *echo_ = nullptr;
    // Stays on the test thread, so its ...Returned signals are delivered by the test thread's
    // event loop, which the QTRY_ macros keep running while they wait.
    Sender sender_;
};

void TestRecords::initTestCase()
{
    // Runs before any connection is used: a queued connection copies its arguments through the
    // meta-type system.
    registerApplicationTypes();
    echo_ = new Echo;
    echo_->moveToThread(&thread_);
    // Frees echo_ once cleanupTestCase has quit the thread.
    connect(&thread_, &QThread::finished, echo_, &QObject::deleteLater);
    // Queued explicitly: sender_ and echo_ live on different threads, so each emit posts a copy of
    // the argument to thread_.
    connect(&sender_, &Sender::mainData, echo_, &Echo::mainData, Qt::QueuedConnection);
    connect(&sender_, &Sender::grid, echo_, &Echo::grid, Qt::QueuedConnection);
    connect(&sender_, &Sender::table, echo_, &Echo::table, Qt::QueuedConnection);
    connect(echo_, &Echo::mainDataBack, &sender_, &Sender::mainDataReturned, Qt::QueuedConnection);
    connect(echo_, &Echo::gridBack, &sender_, &Sender::gridReturned, Qt::QueuedConnection);
    connect(echo_, &Echo::tableBack, &sender_, &Sender::tableReturned, Qt::QueuedConnection);
    // Starts thread_'s event loop, which is what runs the Echo slots; without it nothing would
    // ever come back.
    thread_.start();
}

void TestRecords::cleanupTestCase()
{
    thread_.quit();
    // Waits at most 5000 ms; if the thread has not stopped by then, cleanup fails instead of
    // hanging.
    QVERIFY(thread_.wait(5000));
}

// Every field gets a value other than its default, so a field lost on the way would show up as a
// mismatch. startAddr 65535 is the highest 16-bit address, and the name holds non-ASCII text.
MainWD_t TestRecords::sample()
{
    MainWD_t d;
    d.nameSensor = QStringLiteral("HT40-RX (SHT35) - Cảm biến nhiệt độ, độ ẩm");
    d.portname = QStringLiteral("/dev/ttyUSB0");
    d.baudRate = 19200;
    d.dataBits = 8;
    d.parity = 2;
    d.stopBits = 1;
    d.timeOuts = 750;
    d.timerSend = 1500;
    d.timerBox = true;
    d.funCode = 4;
    d.startAddr = 65535;
    d.valueReg = 100;
    d.deviceAdd = 247;
    d.connectType = 2;
    d.ipAddress = QStringLiteral("127.0.0.1");
    d.portSever = QStringLiteral("502");
    // Row 0 holds header strings and the other rows hold numbers. For example, i=1 gives address
    // 100 and value 70001, and i=2 gives address 101 and value 2. The odd rows exceed 65535, so a
    // cut to 16 bits would be caught.
    for (int i = 0; i < dataModel_t::kSize; ++i) {
        d.dataModbus.addresses[i] = i == 0 ? QVariant("Address") : QVariant(99 + i);
        d.dataModbus.values[i] = i == 0 ? QVariant("Hoildings") : QVariant(i % 2 ? 70000 + i : i);
    }
    d.loginFactory = true;
    d.checkBoxMoreDevice = true;
    return d;
}

void TestRecords::defaults()
{
    const MainWD_t d;
    QVERIFY(d.nameSensor.isEmpty() && d.portname.isEmpty() && d.ipAddress.isEmpty() && d.portSever.isEmpty());
    // A sum of 0 is what all-zero numeric fields give; one compare covers six fields.
    QCOMPARE(d.baudRate + d.dataBits + d.parity + d.stopBits + d.timeOuts + d.timerSend, 0);
    QCOMPARE(int(d.funCode) + d.startAddr + d.valueReg + d.deviceAdd + d.connectType, 0);
    QVERIFY(!d.timerBox && !d.loginFactory && !d.checkBoxMoreDevice);
    for (int i = 0; i < dataModel_t::kSize; ++i) {
        // A default QVariant is invalid, so every grid cell starts with no value at all, not even
        // 0.
        QVERIFY(!d.dataModbus.addresses[i].isValid());
        QVERIFY(!d.dataModbus.values[i].isValid());
    }
}

void TestRecords::narrowFieldsKeepTheirWidth_data()
{
    // Each row gives the value written, what an unsigned byte keeps of it and what a signed byte
    // keeps of it.
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("slaveId");
    QTest::addColumn<int>("signedByte");

    QTest::newRow("in range") << 17 << 17 << 17;
    QTest::newRow("256 wraps to 0") << 256 << 0 << 0;
    // 300 is 0x12C, and its low byte 0x2C is 44, both signed and unsigned.
    QTest::newRow("300 keeps low byte") << 300 << 44 << 44;
    // 0xFF reads as 255 unsigned and as -1 signed.
    QTest::newRow("255 as signed byte") << 255 << 255 << -1;
}

// Slave id, function code and connect type are byte-wide on the bus and in
// the record: a wider value keeps only its low 8 bits.
void TestRecords::narrowFieldsKeepTheirWidth()
{
    QFETCH(int, written);
    MainWD_t d;
    d.deviceAdd = quint8(written);
    d.funCode = qint8(written);
    d.connectType = qint8(written);
    // deviceAdd is checked against the unsigned column, funCode and connectType against the signed
    // one.
    QTEST(int(d.deviceAdd), "slaveId");
    QTEST(int(d.funCode), "signedByte");
    QTEST(int(d.connectType), "signedByte");
}

void TestRecords::mainDataCrossesThreadsUnchanged()
{
    QSignalSpy back(&sender_, &Sender::mainDataReturned);
    const MainWD_t sent = sample();
    Q_EMIT sender_.mainData(sent);
    QTRY_VERIFY_WITH_TIMEOUT(back.count() > 0, 5000); // the echo may be back before a wait would start
    // The first at(0) is the first emission's argument list; the second is the MainWD_t inside its
    // QVariant.
    const MainWD_t got = back.at(0).at(0).value<MainWD_t>();

    QCOMPARE(got.nameSensor, sent.nameSensor);
    QCOMPARE(got.portname, sent.portname);
    QCOMPARE(got.baudRate, sent.baudRate);
    QCOMPARE(got.dataBits, sent.dataBits);
    QCOMPARE(got.parity, sent.parity);
    QCOMPARE(got.stopBits, sent.stopBits);
    QCOMPARE(got.timeOuts, sent.timeOuts);
    QCOMPARE(got.timerSend, sent.timerSend);
    QCOMPARE(got.timerBox, sent.timerBox);
    QCOMPARE(got.funCode, sent.funCode);
    QCOMPARE(got.startAddr, sent.startAddr);
    QCOMPARE(got.valueReg, sent.valueReg);
    QCOMPARE(got.deviceAdd, sent.deviceAdd);
    QCOMPARE(got.connectType, sent.connectType);
    QCOMPARE(got.ipAddress, sent.ipAddress);
    QCOMPARE(got.portSever, sent.portSever);
    QCOMPARE(got.loginFactory, sent.loginFactory);
    QCOMPARE(got.checkBoxMoreDevice, sent.checkBoxMoreDevice);
    // Covers every grid cell, including the header strings of row 0.
    for (int i = 0; i < dataModel_t::kSize; ++i) {
        QCOMPARE(got.dataModbus.addresses[i], sent.dataModbus.addresses[i]);
        QCOMPARE(got.dataModbus.values[i], sent.dataModbus.values[i]);
    }
}

void TestRecords::gridAndTableCrossThreadsUnchanged()
{
    QSignalSpy gridBack(&sender_, &Sender::gridReturned);
    QSignalSpy tableBack(&sender_, &Sender::tableReturned);
    const dataModel_t grid = sample().dataModbus;
    // The rows mix strings, ints and HTML text; QVector<QVariantList> compares them element by
    // element.
    const QVector<QVariantList> rows{{"No", "Description", "FC"}, {1, "Temperature", 4}, {2, "<b>25.3</b>", 3}};

    Q_EMIT sender_.grid(grid);
    Q_EMIT sender_.table(rows);
    // Both signals go to the same Echo and come back to the same Sender in posting order, so once
    // the table is back the grid is back too. That is why the grid count is checked without
    // waiting.
    QTRY_VERIFY_WITH_TIMEOUT(tableBack.count() > 0, 5000);
    QCOMPARE(gridBack.count(), 1);

    const dataModel_t gotGrid = gridBack.at(0).at(0).value<dataModel_t>();
    for (int i = 0; i < dataModel_t::kSize; ++i) {
        QCOMPARE(gotGrid.addresses[i], grid.addresses[i]);
        QCOMPARE(gotGrid.values[i], grid.values[i]);
    }
    QCOMPARE(tableBack.at(0).at(0).value<QVector<QVariantList>>(), rows);
}

void TestRecords::workTypeUnknownIsNothingPending()
{
    // UNKNOWN has the value 9, and no enumerator has the value 0, so valueToKey(0) finds no key
    // and returns nullptr.
    QCOMPARE(int(SensorU::UNKNOWN), 9);
    const QMetaEnum work = QMetaEnum::fromType<SensorU::WorkType>();
    QVERIFY(work.valueToKey(0) == nullptr);
    QCOMPARE(QByteArray(work.valueToKey(9)), QByteArray("UNKNOWN"));
}

// Runs the tests under a QCoreApplication, whose event loop delivers the queued signals.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"

// The sensor simulator, read by independent masters: libmodbus over the
// pseudo-terminal or TCP, mbpoll, and raw frames on the line.
#include "modbus/catalogue.h"
#include "modbus/consoletext.h"
#include "tests/simulatorfixture.h"
#include "tests/testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QModbusReply>
#include <QModbusRtuSerialMaster>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <modbus/modbus.h>

namespace {

const char kModel[] = "Test Sensor";
// Addresses of the ID and Baudrate rows in kCatalogue. Both are holding registers, read with table
// 4.
const int kIdAddr = 256;
const int kBaudAddr = 257;
const int kTempAddr = 0;   // input register, temperature ×10
const int kLightHigh = 2;  // input registers, brightness high and low words
const int kRelayAddr = 0;  // coil

// Two entries, so the test model is not first. The baud map pairs codes 0..3 with 2400..19200: the
// default 9600 is code 2 and code 3 is 19200. Rows that leave out funCode, valueReg or TypeRW take
// them from the catalogue loader, as the shipped-catalogue tests expect.
const char kCatalogue[] = R"([
 {"name": "Other", "group": 1},
 {"name": "Test Sensor", "group": 2, "connectTypes": [1, 2], "chartType": 1,
  "baudrate": [{"map": 0, "value": 2400}, {"map": 1, "value": 4800},
               {"map": 2, "value": 9600}, {"map": 3, "value": 19200}],
  "show": [
   {"descriptionCode": 1, "description": "ID", "addr": 256, "valueReg": 1, "funCode": 4,
    "TypeRW": "Read/Write", "lineChart": 0, "editMin": 1, "editMax": 247},
   {"descriptionCode": 2, "description": "Baudrate", "addr": 257, "lineChart": 3, "editMin": 0, "editMax": 3},
   {"descriptionCode": 3, "description": "Temp calib", "addr": 258, "lineChart": 4, "editMin": -100, "editMax": 100},
   {"descriptionCode": 0, "description": "Temperature", "addr": 0, "funCode": 3, "Unit": "C", "TypeRW": "Read",
    "lineChart": 1},
   {"description": "Humidity", "addr": 1, "lineChart": 2},
   {"description": "Brightness high", "addr": 2, "lineChart": 19},
   {"description": "Brightness low", "addr": 3, "lineChart": 20},
   {"description": "Brightness", "addr": 2, "valueReg": 0, "lineChart": 21},
   {"description": "Relay", "addr": 0, "valueReg": 1, "funCode": 2, "TypeRW": "Read/Write", "lineChart": 26}
  ]}
])";

// A libmodbus RTU master on the simulator's line.
class RtuMaster
{
public:
    // If creating or connecting fails, m_ctx is left null and isOpen() is false; callers check
    // isOpen before any request. The timeout is split into seconds and microseconds: 1500 ms gives
    // 1 s and 500000 µs.
    RtuMaster(const QString &path, int baud = 9600, char parity = 'N', int dataBits = 8, int stopBits = 1,
              int timeoutMs = 2000)
    {
        m_ctx = modbus_new_rtu(QFile::encodeName(path).constData(), baud, parity, dataBits, stopBits);
        if (!m_ctx)
            return;
        modbus_set_response_timeout(m_ctx, uint32_t(timeoutMs / 1000), uint32_t(timeoutMs % 1000) * 1000);
        if (modbus_connect(m_ctx) != 0) {
            modbus_free(m_ctx);
            m_ctx = nullptr;
        }
    }
    // Only a context that was created and connected is closed and freed.
    ~RtuMaster()
    {
        if (m_ctx) {
            modbus_close(m_ctx);
            modbus_free(m_ctx);
        }
    }
    bool isOpen() const { return m_ctx != nullptr; }
    modbus_t *ctx() const { return m_ctx; }

    // One holding (table 4) or input (table 3) register; -1 on failure, with errno kept.
    int readRegister(int slave, int table, int addr)
    {
        uint16_t value = 0;
        modbus_set_slave(m_ctx, slave);
        const int rc = table == 4 ? modbus_read_registers(m_ctx, addr, 1, &value)
                                  : modbus_read_input_registers(m_ctx, addr, 1, &value);
        m_errno = errno;
        if (rc != 1) {
            modbus_flush(m_ctx);
            return -1;
        }
        return value;
    }
    // Unlike readRegister, a failed coil read does not flush the line.
    int readCoil(int slave, int addr)
    {
        uint8_t bit = 0;
        modbus_set_slave(m_ctx, slave);
        const int rc = modbus_read_bits(m_ctx, addr, 1, &bit);
        m_errno = errno;
        return rc == 1 ? bit : -1;
    }
    int lastErrno() const { return m_errno; }

private:
    modbus_t *m_ctx = nullptr;
    // Zero until the first read; updated by each read, whether it succeeds or fails.
    int m_errno = 0;
};

} // namespace

class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsIdBaudRateAndMovingValues();
    void answersOnlyMatchingLineSettings_data();
    void answersOnlyMatchingLineSettings();
    void qtClientFollowsFramingChanges();
    void servesSeveralSlavesOnOneLine();
    void storesWrites();
    void idAndBaudRateWritesTakeEffectAfterTheReply();
    void faults_data();
    void faults();
    void unplugAndPlug();
    void qtClientSeesTheAdapterPulled();
    void tcpMode();
    void logsEveryRequestFrame();
    void broadcastProbes_data();
    void broadcastProbes();
    void wireDelayFollowsTheLineSettings();
    void mbpollReadsIt();
    void servesEveryShippedModel();
    void refusesUnknownModel();

private:
    // Defaults to one Test Sensor at slave ID 1. Callers append further options such as --baud or
    // --link to the returned list.
    QStringList arguments(const QString &devices = QStringLiteral("Test Sensor@1")) const
    {
        return {QStringLiteral("--catalogue"), m_cataloguePath, QStringLiteral("--device"), devices};
    }

    // Holds the generated catalogue for the whole run and removes it when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_cataloguePath;
};

void TestSimulator::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim is not built");
    // Written once, before any test. Every simulator start points --catalogue at this file through
    // arguments().
    m_cataloguePath = m_dir.filePath(QStringLiteral("dataSensor.json"));
    QFile file(m_cataloguePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kCatalogue);
}

void TestSimulator::readsIdBaudRateAndMovingValues()
{
    SimulatorProcess sim;
    // Started as slave ID 7, so the ID register must read back 7.
    QVERIFY2(sim.start(arguments(QStringLiteral("Test Sensor@7"))), qPrintable(sim.errorString()));
    QVERIFY(sim.devicePath().startsWith(QLatin1String("/dev/")));
    RtuMaster master(sim.devicePath());
    QVERIFY(master.isOpen());

    QCOMPARE(master.readRegister(7, 4, kIdAddr), 7);
    QCOMPARE(master.readRegister(7, 4, kBaudAddr), 2); // code of 9600 in the catalogue's map

    const int temperature = master.readRegister(7, 3, kTempAddr);
    // Temperature is stored ×10, so 200..300 accepts 20.0 to 30.0 degrees.
    QVERIFY2(temperature >= 200 && temperature <= 300, qPrintable(QString::number(temperature)));

    // The relay toggles every two seconds.
    const int relay = master.readCoil(7, kRelayAddr);
    QVERIFY(relay == 0 || relay == 1);
    // Waits up to 8 s, four toggle periods, for the coil to flip from the first reading.
    QTRY_VERIFY_WITH_TIMEOUT(master.readCoil(7, kRelayAddr) == 1 - relay, 8000);

    // Brightness swings across 65535: both words take more than one value.
    QSet<int> highWords;
    // QTRY re-evaluates the expression on each retry. The comma operator inserts a fresh high-word
    // reading, then tests for two distinct values. A failed read inserts -1, which the next line
    // rejects.
    QTRY_VERIFY_WITH_TIMEOUT((highWords.insert(master.readRegister(7, 3, kLightHigh)), highWords.size() >= 2), 25000);
    QVERIFY(!highWords.contains(-1));
}

void TestSimulator::answersOnlyMatchingLineSettings_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<char>("parity");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<bool>("answers");
    // The device listens at 19200 8E1. A pseudo-terminal cannot show even
    // parity apart from none, nor 7 data bits apart from 8.
    QTest::newRow("same framing") << 19200 << 'E' << 8 << 1 << true;
    // Each row differs from the listening framing in one setting only.
    QTest::newRow("other baud rate") << 9600 << 'E' << 8 << 1 << false;
    QTest::newRow("odd parity") << 19200 << 'O' << 8 << 1 << false;
    QTest::newRow("two stop bits") << 19200 << 'E' << 8 << 2 << false;
}

void TestSimulator::answersOnlyMatchingLineSettings()
{
    QFETCH(int, baud);
    QFETCH(char, parity);
    QFETCH(int, dataBits);
    QFETCH(int, stopBits);
    QFETCH(bool, answers);
    SimulatorProcess sim;
    // The simulator is set to 19200 bit/s with even parity, while the master's framing comes from
    // the data row.
    QVERIFY2(sim.start(arguments() << QStringLiteral("--baud") << QStringLiteral("19200") << QStringLiteral("--parity")
                                   << QStringLiteral("E")),
             qPrintable(sim.errorString()));
    // Rows expected to get no answer use a 1 s timeout, so the failing cases end sooner.
    RtuMaster master(sim.devicePath(), baud, parity, dataBits, stopBits, answers ? 2000 : 1000);
    QVERIFY(master.isOpen());
    const int id = master.readRegister(1, 4, kIdAddr);
    if (answers) {
        QCOMPARE(id, 1);
    } else {
        QCOMPARE(id, -1);
        // A framing mismatch must look like silence, a timeout, rather than a garbled reply.
        QCOMPARE(master.lastErrno(), ETIMEDOUT);
    }
}

// Qt's own Modbus client, as the program uses it, reconnecting with other
// framing each time: only the matching framing is answered.
void TestSimulator::qtClientFollowsFramingChanges()
{
    SimulatorProcess sim;
    QVERIFY2(sim.start(arguments()), qPrintable(sim.errorString()));
    // A fresh client per call, so each read connects with new framing. It returns the ID on
    // success, -1 on a Modbus error or time-out, -2 if connecting or sending fails, and -3 as
    // commented below.
    auto readId = [&](QSerialPort::Parity parity, int baud) {
        QModbusRtuSerialMaster client;
        client.setConnectionParameter(QModbusDevice::SerialPortNameParameter, sim.devicePath());
        client.setConnectionParameter(QModbusDevice::SerialParityParameter, parity);
        client.setConnectionParameter(QModbusDevice::SerialBaudRateParameter, baud);
        client.setConnectionParameter(QModbusDevice::SerialDataBitsParameter, QSerialPort::Data8);
        client.setConnectionParameter(QModbusDevice::SerialStopBitsParameter, QSerialPort::OneStop);
        client.setTimeout(1000);
        client.setNumberOfRetries(0);
        if (!client.connectDevice())
            return -2;
        QModbusReply *reply = client.sendReadRequest(QModbusDataUnit(QModbusDataUnit::HoldingRegisters, kIdAddr, 1), 1);
        if (!reply)
            return -2;
        QSignalSpy finished(reply, &QModbusReply::finished);
        // The reply can already be finished before the spy is attached, so that case is checked
        // first.
        if (!reply->isFinished() && !finished.wait(5000))
            return -3; // the client's own time-out never came: fails the comparison below
        const int id = reply->error() == QModbusDevice::NoError ? int(reply->result().value(0)) : -1;
        delete reply;
        // Disconnected before returning, so the next call can open the port again.
        client.disconnectDevice();
        return id;
    };
    // The simulator runs at 9600 with no parity. Alternating with mismatched framing shows that it
    // answers correctly framed requests again after each unmatched one.
    QCOMPARE(readId(QSerialPort::NoParity, 9600), 1);
    QCOMPARE(readId(QSerialPort::OddParity, 9600), -1);
    QCOMPARE(readId(QSerialPort::NoParity, 9600), 1);
    QCOMPARE(readId(QSerialPort::NoParity, 19200), -1);
    QCOMPARE(readId(QSerialPort::NoParity, 9600), 1);
}

void TestSimulator::servesSeveralSlavesOnOneLine()
{
    SimulatorProcess sim;
    // Two --device options: IDs 1 and 2 from one list and ID 9 from another, all on the same line.
    QVERIFY2(sim.start(arguments(QStringLiteral("Test Sensor@1,2")) << QStringLiteral("--device")
                                                                     << QStringLiteral("Test Sensor@9")),
             qPrintable(sim.errorString()));
    RtuMaster master(sim.devicePath(), 9600, 'N', 8, 1, 1000);
    QVERIFY(master.isOpen());
    for (int id : {1, 2, 9})
        QCOMPARE(master.readRegister(id, 4, kIdAddr), id);
    // ID 3 was not configured, so nobody answers and the read times out.
    QCOMPARE(master.readRegister(3, 4, kIdAddr), -1);
    QCOMPARE(master.lastErrno(), ETIMEDOUT);

    // A broadcast write reaches every device and none answers it.
    modbus_set_slave(master.ctx(), 0);
    modbus_write_register(master.ctx(), 120, 9); // no answer comes: its effect is what counts
    // sim.value addresses a register as "table:address", here holding register 120, checked in
    // each device's memory.
    for (int id : {1, 2, 9})
        QTRY_COMPARE_WITH_TIMEOUT(sim.value(id, QStringLiteral("4:120")), 9, 5000);
    // Also read over the line from one device, to show the broadcast value is served, not just
    // stored.
    QCOMPARE(master.readRegister(2, 4, 120), 9);
}

void TestSimulator::storesWrites()
{
    SimulatorProcess sim;
    QVERIFY2(sim.start(arguments(QStringLiteral("Test Sensor@1,2"))), qPrintable(sim.errorString()));
    RtuMaster master(sim.devicePath());
    QVERIFY(master.isOpen());
    modbus_set_slave(master.ctx(), 1);

    // Up to 15 values per request, as the program's register grid writes them.
    uint16_t values[15];
    // Fifteen consecutive registers from 100, holding 1000..1014.
    for (int i = 0; i < 15; ++i)
        values[i] = uint16_t(1000 + i);
    QCOMPARE(modbus_write_registers(master.ctx(), 100, 15, values), 15);
    // kIdAddr + 2 is address 258, the Temp calib row. 0xFFF6 is 65536 - 10, the 16-bit
    // two's-complement form of -10.
    QCOMPARE(modbus_write_register(master.ctx(), kIdAddr + 2, 0xFFF6), 1); // calibration -10
    uint16_t back[15] = {};
    QCOMPARE(modbus_read_registers(master.ctx(), 100, 15, back), 15);
    for (int i = 0; i < 15; ++i)
        QCOMPARE(back[i], values[i]);
    QCOMPARE(master.readRegister(1, 4, kIdAddr + 2), 0xFFF6);

    // A written coil keeps its value; the relay stops toggling.
    const int relay = master.readCoil(1, kRelayAddr);
    // The coil is written with the opposite of its current value. It is then read three times
    // about a second apart, longer than the 2 s toggle period, and must not change.
    QCOMPARE(modbus_write_bit(master.ctx(), kRelayAddr, relay ? 0 : 1), 1);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(master.readCoil(1, kRelayAddr), relay ? 0 : 1);
        QTest::qWait(1000);
    }
    // Coil state as the simulator holds it, under table 2, matching the Relay row's funCode 2.
    QCOMPARE(sim.value(1, QStringLiteral("2:0")), relay ? 0 : 1);

    // The other device's registers are its own.
    QCOMPARE(master.readRegister(2, 4, 100), 0);
    // The console "set" command writes device 2's register 110. Device 1 keeps 1010, the value
    // written there as values[10].
    QVERIFY(sim.command(QStringLiteral("set 2 110 4242")));
    QCOMPARE(master.readRegister(2, 4, 110), 4242);
    QCOMPARE(sim.value(1, QStringLiteral("4:110")), 1010);
    // No device has ID 5, so the command is refused.
    QVERIFY(!sim.command(QStringLiteral("set 5 110 1")));
}

void TestSimulator::idAndBaudRateWritesTakeEffectAfterTheReply()
{
    SimulatorProcess sim;
    QVERIFY2(sim.start(arguments()), qPrintable(sim.errorString()));
    {
        RtuMaster master(sim.devicePath(), 9600, 'N', 8, 1, 1000);
        QVERIFY(master.isOpen());
        modbus_set_slave(master.ctx(), 1);
        // The reply still comes from ID 1; from then on the device is ID 5.
        QCOMPARE(modbus_write_register(master.ctx(), kIdAddr, 5), 1);
        // The new ID applies as soon as the write reply is sent, so ID 1 no longer answers.
        QCOMPARE(master.readRegister(1, 4, kIdAddr), -1);
        QCOMPARE(master.readRegister(5, 4, kIdAddr), 5);
        // An ID the device cannot take is dropped.
        modbus_set_slave(master.ctx(), 5);
        // Writing ID 0 is acknowledged but does not change the ID, so the device still answers as
        // 5.
        QCOMPARE(modbus_write_register(master.ctx(), kIdAddr, 0), 1);
        QCOMPARE(master.readRegister(5, 4, kIdAddr), 5);
        // Code 3 is 19200 bit/s: answered at 9600, then deaf at 9600.
        QCOMPARE(modbus_write_register(master.ctx(), kBaudAddr, 3), 1);
        // After switching to code 3 the device listens at 19200 bit/s, and a 9600 master gets no
        // answer.
        QCOMPARE(master.readRegister(5, 4, kIdAddr), -1);
    }
    RtuMaster master(sim.devicePath(), 19200);
    QVERIFY(master.isOpen());
    // Reopened at 19200, the device answers and reports baud code 3.
    QCOMPARE(master.readRegister(5, 4, kBaudAddr), 3);
}

void TestSimulator::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("expectedErrno"); // 0: any failure
    QTest::addColumn<bool>("lineGone");
    // Each fault spec is passed to --fault. register=0 targets the temperature read, the second
    // request in faults(). A 2500 ms delay outlasts the 1000 ms response timeout, and every=2 hits
    // the second request as well.
    QTest::newRow("no reply") << "noreply:register=0" << int(ETIMEDOUT) << false;
    QTest::newRow("exception") << "exception:register=0:code=2" << int(EMBXILADD) << false;
    QTest::newRow("exception by default") << "exception:register=0" << int(EMBXSFAIL) << false;
    QTest::newRow("corrupted CRC") << "badcrc:register=0" << int(EMBBADCRC) << false;
    QTest::newRow("truncated") << "truncate:register=0" << 0 << false;
    QTest::newRow("noise before") << "noise:register=0" << 0 << false;
    QTest::newRow("late") << "late:register=0:delay=2500" << int(ETIMEDOUT) << false;
    QTest::newRow("every second request") << "noreply:every=2" << int(ETIMEDOUT) << false;
    QTest::newRow("unplug") << "unplug:register=0" << 0 << true;
}

void TestSimulator::faults()
{
    QFETCH(QString, fault);
    QFETCH(int, expectedErrno);
    QFETCH(bool, lineGone);
    QTemporaryDir dir;
    // A link in a per-row temporary directory, so the unplug row's removed link cannot affect
    // other rows.
    const QString link = dir.filePath(QStringLiteral("ttySIM"));
    SimulatorProcess sim;
    QVERIFY2(sim.start(arguments() << QStringLiteral("--link") << link << QStringLiteral("--fault") << fault),
             qPrintable(sim.errorString()));
    RtuMaster master(link, 9600, 'N', 8, 1, 1000);
    QVERIFY(master.isOpen());
    // Request 1, another register: a clean answer.
    QCOMPARE(master.readRegister(1, 4, kIdAddr), 1);
    // Request 2, register 0: the fault.
    QCOMPARE(master.readRegister(1, 3, kTempAddr), -1);
    if (expectedErrno)
        QCOMPARE(master.lastErrno(), expectedErrno);
    // Only the unplug fault removes the link. The other faults leave it in place.
    QCOMPARE(QFileInfo::exists(link), !lineGone);
    if (lineGone)
        return;
    // The line works again for a clean request once what is left of the
    // fault (a late reply, stray bytes) has gone by.
    QTRY_VERIFY_WITH_TIMEOUT((modbus_flush(master.ctx()), master.readRegister(1, 4, kIdAddr) == 1), 10000);
}

void TestSimulator::unplugAndPlug()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyBRIXEL0"));
    SimulatorProcess sim;
    QVERIFY2(sim.start(arguments() << QStringLiteral("--link") << link), qPrintable(sim.errorString()));
    QCOMPARE(sim.devicePath(), link);
    // --link makes devicePath the symlink, which points at the pseudo-terminal.
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim.ptyPath());
    {
        RtuMaster master(link, 9600, 'N', 8, 1, 1000);
        QVERIFY(master.isOpen());
        QCOMPARE(master.readRegister(1, 4, kIdAddr), 1);
        QVERIFY(sim.command(QStringLiteral("unplug")));
        QVERIFY(!QFileInfo::exists(link));
        QCOMPARE(master.readRegister(1, 4, kIdAddr), -1); // the adapter is gone under the master
    }
    // While unplugged, a new master cannot open the missing link. The temporary is destroyed at
    // the end of the statement.
    QVERIFY(!RtuMaster(link).isOpen());
    QVERIFY(sim.command(QStringLiteral("plug")));
    // plug recreates the link with the same target, and a new master reads ID 1 again.
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim.ptyPath());
    RtuMaster master(link);
    QVERIFY(master.isOpen());
    QCOMPARE(master.readRegister(1, 4, kIdAddr), 1);
}

// The program learns of a pulled adapter from its client's connection error.
// As with a real adapter the line is hung up: reading ends (a read error in
// Qt) and the next request cannot be written (a resource error, which Qt's
// Modbus client reports as a connection error).
void TestSimulator::qtClientSeesTheAdapterPulled()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyBRIXEL0"));
    SimulatorProcess sim;
    QVERIFY2(sim.start(arguments() << QStringLiteral("--link") << link), qPrintable(sim.errorString()));
    QModbusRtuSerialMaster client;
    client.setConnectionParameter(QModbusDevice::SerialPortNameParameter, link);
    client.setConnectionParameter(QModbusDevice::SerialBaudRateParameter, QSerialPort::Baud9600);
    client.setConnectionParameter(QModbusDevice::SerialParityParameter, QSerialPort::NoParity);
    QVERIFY(client.connectDevice());
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QModbusDevice::ConnectedState, 5000);
    // Lets QSignalSpy store QModbusDevice::Error arguments.
    qRegisterMetaType<QModbusDevice::Error>();
    QSignalSpy errors(&client, &QModbusDevice::errorOccurred);
    QVERIFY(sim.command(QStringLiteral("unplug")));
    // Reading ends first: the client reports it before the next request.
    QVERIFY(errors.wait(5000));
    // The request goes out after the line was hung up, so writing it fails.
    QModbusReply *reply = client.sendReadRequest(QModbusDataUnit(QModbusDataUnit::HoldingRegisters, kIdAddr, 1), 1);
    // The spy keeps every error reported so far, so the lambda scans all of them for a connection
    // error. QTRY calls it again until one appears.
    auto sawConnectionError = [&] {
        for (const QList<QVariant> &error : qAsConst(errors)) {
            if (error.first().value<QModbusDevice::Error>() == QModbusDevice::ConnectionError)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(sawConnectionError(), 5000);
    delete reply;
}

void TestSimulator::tcpMode()
{
    SimulatorProcess sim;
    // --tcp serves the device over TCP on a port the simulator chooses, reported by tcpPort().
    QVERIFY2(sim.start(arguments(QStringLiteral("Test Sensor@3")) << QStringLiteral("--tcp")),
             qPrintable(sim.errorString()));
    QVERIFY(sim.tcpPort() > 0);
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", sim.tcpPort());
    QVERIFY(ctx);
    modbus_set_response_timeout(ctx, 1, 0);
    QCOMPARE(modbus_connect(ctx), 0);
    modbus_set_slave(ctx, 3);
    uint16_t regs[2] = {};
    // Two registers from 256: the ID, 3, and baud code 2 for 9600.
    QCOMPARE(modbus_read_registers(ctx, kIdAddr, 2, regs), 2);
    QCOMPARE(regs[0], uint16_t(3));
    QCOMPARE(regs[1], uint16_t(2));
    QCOMPARE(modbus_write_register(ctx, 120, 77), 1);
    QCOMPARE(modbus_read_registers(ctx, 120, 1, regs), 1);
    QCOMPARE(regs[0], uint16_t(77));
    // An exception injected at runtime with the console "fault" command. libmodbus reports code 3
    // as EMBXILVAL.
    QVERIFY(sim.command(QStringLiteral("fault exception:register=120:code=3")));
    QCOMPARE(modbus_read_registers(ctx, 120, 1, regs), -1);
    QCOMPARE(errno, int(EMBXILVAL));
    modbus_close(ctx);
    // Four requests went out: the two-register read, the write, the read-back, and the excepted
    // read. The first log entry must end with the bytes of the opening two-register read.
    QCOMPARE(sim.requestLog().size(), 4);
    QVERIFY(sim.requestLog().first().endsWith(QLatin1String("00 00 00 06 03 03 01 00 00 02")));

    // Unplugged, the server is gone; plugged again, it is back on its port.
    const quint16 port = sim.tcpPort();
    QVERIFY(sim.command(QStringLiteral("unplug")));
    // After unplug, connecting is refused. After plug, the server listens on the same port and
    // answers again.
    QCOMPARE(modbus_connect(ctx), -1);
    QVERIFY(sim.command(QStringLiteral("plug")));
    QCOMPARE(sim.tcpPort(), port);
    QCOMPARE(modbus_connect(ctx), 0);
    QCOMPARE(modbus_read_registers(ctx, kIdAddr, 1, regs), 1);
    QCOMPARE(regs[0], uint16_t(3));
    modbus_close(ctx);
    modbus_free(ctx);
}

void TestSimulator::logsEveryRequestFrame()
{
    const QString logPath = m_dir.filePath(QStringLiteral("requests.log"));
    SimulatorProcess sim;
    QVERIFY2(sim.start(arguments() << QStringLiteral("--log") << logPath), qPrintable(sim.errorString()));
    // Three requests. The third goes to ID 4, which no device has, so it gets no answer but must
    // still appear in the log.
    RtuMaster master(sim.devicePath(), 9600, 'N', 8, 1, 1000);
    QVERIFY(master.isOpen());
    QCOMPARE(master.readRegister(1, 4, 0), 0);
    modbus_set_slave(master.ctx(), 1);
    QCOMPARE(modbus_write_register(master.ctx(), 1, 3), 1);
    QCOMPARE(master.readRegister(4, 4, 0), -1); // unanswered, yet on the line
    // Whole frames, with their CRC, in the order they were sent. The in-memory log and the --log
    // file must list the same frames.
    const QStringList expected{QStringLiteral("01 03 00 00 00 01 84 0A"), QStringLiteral("01 06 00 01 00 03 98 0B"),
                               QStringLiteral("04 03 00 00 00 01 84 5F")};
    QCOMPARE(sim.requestLog(), expected);
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    // SkipEmptyParts keeps a trailing newline from adding an empty entry.
    QCOMPARE(QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
}

void TestSimulator::broadcastProbes_data()
{
    QTest::addColumn<bool>("probeOption");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    // Reading the ID register (holding 0x0100) of slave 255 and of slave 0.
    const QByteArray probe255 = QByteArray::fromHex("FF0301000001");
    const QByteArray probe0 = QByteArray::fromHex("000301000001");
    QTest::newRow("255 answered") << true << probe255 << QByteArray::fromHex("0603020006");
    QTest::newRow("0 answered") << true << probe0 << QByteArray::fromHex("0603020006");
    // Without --answer-broadcast-probe, neither probe gets any bytes back.
    QTest::newRow("255 ignored") << false << probe255 << QByteArray();
    QTest::newRow("0 ignored") << false << probe0 << QByteArray();
}

void TestSimulator::broadcastProbes()
{
    QFETCH(bool, probeOption);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    // The lambda takes the frame by value, so appending the CRC leaves the caller's array
    // unchanged.
    auto withCrc = [](QByteArray frame) {
        ConsoleText::appendCrc(frame);
        return frame;
    };
    SimulatorProcess sim;
    // The simulated device has ID 6.
    QStringList args = arguments(QStringLiteral("Test Sensor@6"));
    if (probeOption)
        args << QStringLiteral("--answer-broadcast-probe");
    QVERIFY2(sim.start(args), qPrintable(sim.errorString()));

    // A raw serial port sends the bytes exactly as built, without a Modbus client. Only the baud
    // rate is set, to the simulator's default of 9600.
    QSerialPort port(sim.devicePath());
    port.setBaudRate(9600);
    QVERIFY(port.open(QIODevice::ReadWrite));
    port.write(withCrc(request));
    QVERIFY(port.waitForBytesWritten(1000));
    const QByteArray expected = reply.isEmpty() ? QByteArray() : withCrc(reply);
    // A short deadline when nothing is expected, because the test only waits for silence.
    QDeadlineTimer deadline(reply.isEmpty() ? 1000 : 3000);
    QByteArray answer;
    // Reads until at least the expected size, and at least one byte, so any stray reply also ends
    // the loop and fails the comparison. Otherwise it stops at the deadline. The remaining time is
    // clamped to at least 1 ms.
    while (answer.size() < qMax(expected.size(), 1) && port.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
        answer += port.readAll();
    // Compared as spaced hex, so a mismatch shows byte by byte.
    QCOMPARE(answer.toHex(' '), expected.toHex(' '));
}

void TestSimulator::wireDelayFollowsTheLineSettings()
{
    // 8 request + 7 reply bytes of 10 bits at 300 bit/s: 500 ms on the wire.
    SimulatorProcess sim;
    QVERIFY2(sim.start(arguments() << QStringLiteral("--baud") << QStringLiteral("300")), qPrintable(sim.errorString()));
    RtuMaster master(sim.devicePath(), 300);
    QVERIFY(master.isOpen());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(master.readRegister(1, 4, kIdAddr), 1);
    // 15 bytes × 10 bits / 300 bit/s gives 500 ms. 495 ms leaves 5 ms for timer rounding.
    QVERIFY2(clock.elapsed() >= 495, qPrintable(QString::number(clock.elapsed())));

    // The console command turns the simulated transmission time off, so the same read must finish
    // well under 500 ms.
    QVERIFY(sim.command(QStringLiteral("wiredelay off")));
    clock.start();
    QCOMPARE(master.readRegister(1, 4, kIdAddr), 1);
    QVERIFY2(clock.elapsed() < 400, qPrintable(QString::number(clock.elapsed())));
}

void TestSimulator::mbpollReadsIt()
{
    const QString mbpoll = QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
    // mbpoll is optional; without it the test is skipped rather than failed.
    if (mbpoll.isEmpty())
        QSKIP("mbpoll is not installed");
    SimulatorProcess sim;
    // Odd parity here, matched by mbpoll's -P odd below.
    QVERIFY2(sim.start(arguments(QStringLiteral("Test Sensor@1")) << QStringLiteral("--parity") << QStringLiteral("O")),
             qPrintable(sim.errorString()));
    QProcess poll;
    // mbpoll counts registers from 1: reference 257 is address 256, the ID.
    poll.start(mbpoll, {QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-a"), QStringLiteral("1"),
                        QStringLiteral("-b"), QStringLiteral("9600"), QStringLiteral("-P"), QStringLiteral("odd"),
                        QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"), QStringLiteral("257"),
                        QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-1"), sim.devicePath()});
    // Up to 20 s for mbpoll to finish.
    QVERIFY(poll.waitForFinished(20000));
    const QString output = QString::fromLocal8Bit(poll.readAllStandardOutput());
    QCOMPARE(poll.exitCode(), 0);
    // Reference 257 is the ID, 1, and reference 258 is baud code 2, 9600.
    QVERIFY2(output.contains(QLatin1String("[257]: \t1")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("[258]: \t2")), qPrintable(output));
}

// Every Modbus model of the shipped catalogue on one line, read the way the
// program's read pass does it: one request per register row.
void TestSimulator::servesEveryShippedModel()
{
    QFile file(TestSupport::shippedCataloguePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray catalogue = QJsonDocument::fromJson(file.readAll()).array();
    // The shipped catalogue file itself. --no-wire-delay keeps the many reads below fast.
    QStringList args{QStringLiteral("--catalogue"), file.fileName(), QStringLiteral("--no-wire-delay")};
    QList<QJsonObject> models;
    for (const QJsonValue &value : catalogue) {
        if (value.toObject().value(QStringLiteral("group")).toInt() != 2)
            continue;
        models.append(value.toObject());
        // Each Modbus model gets the slave ID of its 1-based position; the third Modbus model is
        // started as "name@3".
        args << QStringLiteral("--device")
             << QStringLiteral("%1@%2").arg(value.toObject().value(QStringLiteral("name")).toString()).arg(models.size());
    }
    if (models.isEmpty())
        QSKIP("the shipped catalogue has no Modbus model");
    SimulatorProcess sim;
    QVERIFY2(sim.start(args), qPrintable(sim.errorString()));
    RtuMaster master(sim.devicePath());
    QVERIFY(master.isOpen());
    int requests = 0;
    for (int i = 0; i < models.size(); ++i) {
        const int slave = i + 1;
        const QMap<int, int> baudMap = Catalogue::loadBaudrateMap(models.at(i));
        modbus_set_slave(master.ctx(), slave);
        for (const registerRow_t &row : Catalogue::loadRegisterRows(models.at(i))) {
            const QString where = models.at(i).value(QStringLiteral("name")).toString() + QStringLiteral(": ") + row.description;
            // 125 entries per buffer. qBound maps a valueReg of 0 to 1 and caps large counts at
            // 125, so each read fits.
            uint16_t regs[125] = {};
            uint8_t bits[125] = {};
            const int count = qBound(1, row.valueReg, 125);
            int rc = -1;
            // funCode 1 reads discrete inputs, 2 coils, 3 input registers and 4 holding registers.
            // Rows with any other code are skipped and not counted.
            switch (row.funCode) {
            case 1: rc = modbus_read_input_bits(master.ctx(), row.addr, count, bits); break;
            case 2: rc = modbus_read_bits(master.ctx(), row.addr, count, bits); break;
            case 3: rc = modbus_read_input_registers(master.ctx(), row.addr, count, regs); break;
            case 4: rc = modbus_read_registers(master.ctx(), row.addr, count, regs); break;
            default: continue;
            }
            QVERIFY2(rc == count, qPrintable(where + QStringLiteral(": ") + QString::fromLocal8Bit(modbus_strerror(errno))));
            ++requests;
            // The ID row must hold the slave ID. The baud-rate code must map to 9600, the speed
            // the master is using. Bit reads leave regs at zero.
            if (row.descriptionCode == 1)
                QVERIFY2(regs[0] == slave, qPrintable(where));
            if (row.descriptionCode == 2)
                QVERIFY2(baudMap.value(regs[0]) == 9600, qPrintable(where));
        }
    }
    // Every request sent is logged exactly once.
    QCOMPARE(sim.requestLog().size(), requests);
    // More requests than models shows that at least one model is read through more than one row.
    QVERIFY(requests > models.size());
}

void TestSimulator::refusesUnknownModel()
{
    SimulatorProcess sim;
    // Starting with a name that is not in the catalogue must fail, and the error text must name
    // the model.
    QVERIFY(!sim.start(arguments(QStringLiteral("No Such Model@1"))));
    QVERIFY2(sim.errorString().contains(QLatin1String("No Such Model")), qPrintable(sim.errorString()));
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"

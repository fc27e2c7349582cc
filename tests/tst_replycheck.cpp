// Every answer is checked against its request before a value is used: a
// device (brixel-sim) on a pseudo-terminal or over TCP answers one request
// with an answer that does not fit it: more values than asked, fewer, a bit
// read's byte count for registers, another unit, another function. The
// request fails with one warning that names the slave, the row and what was
// wrong (on a serial line a frame of another unit is not taken for an
// answer and the request times out), and nothing of the answer reaches a
// table, the chart or the console's RX lines. The check itself is also run
// on hand-made answers. A TCP stream that cannot be framed is opened again
// and read on.
#include "modbus/bus/replycheck.h"
#include "modbus/jobs/job.h"
#include "modbus/consoletext.h"
#include "tests/workermodels.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace WorkerTest;

namespace {

enum class Line { Rtu, Tcp };
enum class Work { ReadInfo, Read };

QModbusDataUnit registers(QModbusDataUnit::RegisterType table, int start, int count)
{
    return QModbusDataUnit(table, start, quint16(count));
}

} // namespace

Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(Line)
Q_DECLARE_METATYPE(Work)

class TestReplyCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void check_data();
    void check();
    void answerThatDoesNotFitIsRefused_data();
    void answerThatDoesNotFitIsRefused();
    void writeAnswerThatDoesNotFitIsRefused_data();
    void writeAnswerThatDoesNotFitIsRefused();
    void tcpStreamResynchronises_data();
    void tcpStreamResynchronises();
    void tcpTrafficRecords_data();
    void tcpTrafficRecords();
    void refusalNamesTheRowAsWritten_data();
    void refusalNamesTheRowAsWritten();

private:
    static void startTcp(Rig &rig, const QStringList &simArguments);
};

void TestReplyCheck::initTestCase()
{
    registerMetaTypes();
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim is not built");
}

void TestReplyCheck::check_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QString>("mismatch");

    const Request holding = Request::read(1, registers(QModbusDataUnit::HoldingRegisters, 2, 2));
    const Request coils = Request::read(1, registers(QModbusDataUnit::Coils, 0, 9));
    QModbusDataUnit one(QModbusDataUnit::HoldingRegisters, 5, 1);
    one.setValue(0, 0x1234);
    const Request writeOne = Request::write(7, one);
    QModbusDataUnit three(QModbusDataUnit::HoldingRegisters, 5, 3);
    const Request writeThree = Request::write(7, three);

    QTest::newRow("registers fit") << holding << 1 << QByteArray::fromHex("030400010002") << QString();
    QTest::newRow("too many registers") << holding << 1 << QByteArray::fromHex("0306000100020003")
                                        << QStringLiteral("3 registers for 2 asked");
    QTest::newRow("too few registers") << holding << 1 << QByteArray::fromHex("03020001")
                                       << QStringLiteral("1 register for 2 asked");
    QTest::newRow("byte count and data differ") << holding << 1 << QByteArray::fromHex("0304000100")
                                                << QStringLiteral("byte count 4 with 3 following");
    QTest::newRow("bits for registers") << holding << 1 << QByteArray::fromHex("030101")
                                        << QStringLiteral("byte count 1 for 2 registers");
    QTest::newRow("another unit") << holding << 2 << QByteArray::fromHex("030400010002")
                                  << QStringLiteral("answer from unit 2");
    QTest::newRow("another function") << holding << 1 << QByteArray::fromHex("040400010002")
                                      << QStringLiteral("function 0x04 for 0x03");
    QTest::newRow("exception") << holding << 1 << QByteArray::fromHex("8302") << QString();
    QTest::newRow("exception of another function") << holding << 1 << QByteArray::fromHex("8402")
                                                   << QStringLiteral("function 0x84 for 0x03");
    QTest::newRow("long exception") << holding << 1 << QByteArray::fromHex("830202")
                                    << QStringLiteral("exception of 2 bytes");
    QTest::newRow("empty") << holding << 1 << QByteArray() << QStringLiteral("empty answer");
    QTest::newRow("coils fit") << coils << 1 << QByteArray::fromHex("0102FF01") << QString();
    QTest::newRow("one coil byte too many") << coils << 1 << QByteArray::fromHex("0103FF0100")
                                            << QStringLiteral("byte count 3 for 9 bits (2 expected)");
    QTest::newRow("single write echo") << writeOne << 7 << QByteArray::fromHex("0600051234") << QString();
    QTest::newRow("single write, other value") << writeOne << 7 << QByteArray::fromHex("0600051235")
                                               << QStringLiteral("echo 00 05 12 35 for 00 05 12 34");
    QTest::newRow("multiple write echo") << writeThree << 7 << QByteArray::fromHex("1000050003") << QString();
    QTest::newRow("multiple write, other quantity") << writeThree << 7 << QByteArray::fromHex("1000050004")
                                                    << QStringLiteral("echo 00 05 00 04 for 00 05 00 03");
}

void TestReplyCheck::check()
{
    QFETCH(Request, request);
    QFETCH(int, unit);
    QFETCH(QByteArray, pdu);
    QFETCH(QString, mismatch);
    QCOMPARE(ReplyCheck::mismatch(request, unit, pdu), mismatch);
    if (mismatch.isEmpty() && request.kind == Request::Read && quint8(pdu.at(0)) < 0x80) {
        const QModbusDataUnit values = ReplyCheck::values(request, pdu);
        QCOMPARE(values.valueCount(), request.unit.valueCount());
        QCOMPARE(values.startAddress(), request.unit.startAddress());
        if (request.unit.registerType() == QModbusDataUnit::Coils)
            QCOMPARE(values.values(), (QVector<quint16>{1, 1, 1, 1, 1, 1, 1, 1, 1}));
        else
            QCOMPARE(values.values(), (QVector<quint16>{1, 2}));
    }
}

void TestReplyCheck::answerThatDoesNotFitIsRefused_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<Work>("work");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("warning");

    // Temperature (input register 2) of the "Small" map is the one answered wrongly.
    const QString temperature = QStringLiteral("Read response error: reply refused, slave 1, row Temperature (address 2): ");
    const QString read = QStringLiteral("Read response error: reply refused, slave 1, read (address 2): ");
    for (Line line : {Line::Rtu, Line::Tcp}) {
        const char *name = line == Line::Rtu ? "RTU" : "TCP";
        QTest::addRow("%s: too many values", name) << line << Work::ReadInfo << "extra"
                                                   << temperature + "2 registers for 1 asked";
        QTest::addRow("%s: too few values", name) << line << Work::ReadInfo << "fewer"
                                                  << temperature + "0 registers for 1 asked";
        QTest::addRow("%s: bits for registers", name) << line << Work::ReadInfo << "bits"
                                                      << temperature + "byte count 1 for 1 register";
        QTest::addRow("%s: raw read, too many values", name) << line << Work::Read << "extra"
                                                             << read + "3 registers for 2 asked";
    }
    QTest::newRow("TCP: wrong unit") << Line::Tcp << Work::ReadInfo << "wrongunit" << temperature + "answer from unit 2";
    QTest::newRow("TCP: wrong function") << Line::Tcp << Work::ReadInfo << "wrongfunction"
                                         << temperature + "function 0x03 for 0x04";
    // On a serial line a frame of another unit is not an answer to us: the
    // request times out. An answer of ours with another function is refused.
    const QString timeout = QStringLiteral("Read response error: Request timeout. (code: 0x5)");
    QTest::newRow("RTU: wrong unit") << Line::Rtu << Work::ReadInfo << "wrongunit" << timeout;
    QTest::newRow("RTU: wrong function") << Line::Rtu << Work::ReadInfo << "wrongfunction"
                                         << temperature + "function 0x03 for 0x04";
}

void TestReplyCheck::answerThatDoesNotFitIsRefused()
{
    QFETCH(Line, line);
    QFETCH(Work, work);
    QFETCH(QString, fault);
    QFETCH(QString, warning);

    Rig rig;
    QString error;
    QStringList arguments{"--device", kSmall + "@1", "--no-wire-delay", "--fault", fault + ":register=2"};
    if (line == Line::Tcp)
        arguments << "--tcp";
    QVERIFY2(rig.start(testCatalogue(), kSmall, arguments, &error), qPrintable(error));
    if (line == Line::Tcp) {
        rig.md.connectType = SensorU::TCP;
        rig.md.ipAddress = QStringLiteral("127.0.0.1");
        rig.md.portSever = QString::number(rig.sim.tcpPort());
    }
    rig.md.timeOuts = 500;
    rig.md.sessionLog = true;
    QVERIFY(rig.connectLine());
    QSignalSpy traffic(rig.sensor.get(), &SensorU::traffic);

    int finished = 0;
    if (work == Work::ReadInfo) {
        rig.sensor->readInfo(rig.md);
        QVERIFY(rig.finish(SensorU::READINFO, &finished));
    } else {
        rig.md.funCode = ModbusU::InputRegisters;
        rig.md.startAddr = 2;
        rig.md.valueReg = 2;
        rig.sensor->read(rig.md);
        QVERIFY(rig.finish(SensorU::READ, &finished));
    }
    QCOMPARE(finished, -1);
    const QStringList lines = rig.consoleLines();
    const QString logLine = lines.filter(QStringLiteral("Session log: ")).value(0);
    QVERIFY2(!logLine.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    const QString logPath = logLine.section(QStringLiteral("Session log: "), 1).section(QLatin1Char('<'), 0, 0);
    QCOMPARE(lines.filter(QStringLiteral("Read response error")), QStringList{ConsoleText::warnForm(warning)});

    // The traffic monitor's row of a refused TCP answer tells its class.
    if (line == Line::Tcp) {
        const QMap<QString, int> classes{{"wrongunit", WireRecord::OtherSlave},
                                         {"wrongfunction", WireRecord::WrongFunction}};
        QList<int> failed;
        for (const QList<QVariant> &args : traffic) {
            const WireRecord wire = args.at(0).value<WireRecord>();
            if (wire.failed()) {
                failed << wire.result;
                QVERIFY(!wire.rx().isEmpty());
            }
        }
        QCOMPARE(failed, QList<int>{classes.value(fault, WireRecord::WrongLength)});
    }

    // Nothing of the refused answer is shown: the rows before it are, the
    // refused row and those after it are not.
    QCOMPARE(rig.chart->size(), 0);
    QFile log(logPath);
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(logPath));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(!logged.contains(QLatin1String("Temperature")), qPrintable(logged));
    QCOMPARE(logged.count(QLatin1String("\r\n")), work == Work::ReadInfo ? 2 : 1); // the header (and ID)
    if (work == Work::ReadInfo) {
        QVERIFY(lines.filter(QStringLiteral("[ID]-RX")).size() == 1);
        QVERIFY(lines.filter(QStringLiteral("[Temperature]-RX")).isEmpty());
        const QVector<QVariantList> table = rig.lastTable(*rig.analysis, 0);
        QCOMPARE(table.size(), 2); // the header and ID
        QCOMPARE(table.at(1).at(1).toString(), QStringLiteral("ID"));
    } else {
        QCOMPARE(rig.clearTable->size(), 1);
        QCOMPARE(rig.analysis->size(), 0);
    }

    // The next request, answered as asked, is read as usual.
    QVERIFY(rig.sim.command(QStringLiteral("fault clear")));
    rig.clearSpies();
    if (work == Work::ReadInfo) {
        rig.sensor->readInfo(rig.md);
        QVERIFY(rig.finish(SensorU::READINFO, &finished));
        QCOMPARE(rig.lastTable(*rig.analysis, 0).size(), 4);
    } else {
        rig.sensor->read(rig.md);
        QVERIFY(rig.finish(SensorU::READ, &finished));
        QCOMPARE(rig.lastTable(*rig.analysis, 0).size(), 3);
    }
    QCOMPARE(finished, 0);
}

void TestReplyCheck::tcpTrafficRecords_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("exceptionCode");
    QTest::newRow("good answer") << QString() << int(WireRecord::Ok) << 0;
    QTest::newRow("exception") << "exception:code=2" << int(WireRecord::Exception) << 2;
    QTest::newRow("another unit") << "wrongunit" << int(WireRecord::OtherSlave) << 0;
    QTest::newRow("another function") << "wrongfunction" << int(WireRecord::WrongFunction) << 0;
    QTest::newRow("too many values") << "extra" << int(WireRecord::WrongLength) << 0;
}

// Every TCP transaction reaches the traffic monitor with the frames as they
// went out and came back (MBAP header included), its time and its class.
void TestReplyCheck::tcpTrafficRecords()
{
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(int, exceptionCode);
    Rig rig;
    startTcp(rig, fault.isEmpty() ? QStringList() : QStringList{"--fault", fault + ":register=2"});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(rig.connectLine());
    QSignalSpy traffic(rig.sensor.get(), &SensorU::traffic);
    int finished = -1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &finished));
    WireRecord temperature;
    for (const QList<QVariant> &args : traffic) {
        const WireRecord record = args.at(0).value<WireRecord>();
        if (record.start == 2)
            temperature = record;
    }
    QCOMPARE(int(temperature.result), result);
    QCOMPARE(int(temperature.exceptionCode), exceptionCode);
    QCOMPARE(temperature.slave, quint8(1));
    QCOMPARE(temperature.tx().size(), 12); // MBAP header, unit, function, start, count
    QCOMPARE(temperature.tx().mid(6), QByteArray::fromHex("010400020001"));
    QVERIFY(temperature.rx().size() > 7);
    QCOMPARE(temperature.rx().mid(2, 2), QByteArray::fromHex("0000")); // protocol id
    QVERIFY(temperature.firstRxUs >= 0);
    QVERIFY(temperature.lastRxUs >= temperature.firstRxUs);
    QVERIFY(temperature.timeMs > 0);
}

void TestReplyCheck::writeAnswerThatDoesNotFitIsRefused_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("warning");
    const QString write = QStringLiteral("Write response error: reply refused, slave 1, write (address 0): ");
    QTest::newRow("TCP: wrong function") << Line::Tcp << "wrongfunction" << write + "function 0x05 for 0x06";
    QTest::newRow("TCP: wrong unit") << Line::Tcp << "wrongunit" << write + "answer from unit 2";
    QTest::newRow("RTU: wrong function") << Line::Rtu << "wrongfunction" << write + "function 0x05 for 0x06";
}

// A write's answer is its echo: one of another function or unit fails the
// write with one warning.
void TestReplyCheck::writeAnswerThatDoesNotFitIsRefused()
{
    QFETCH(Line, line);
    QFETCH(QString, fault);
    QFETCH(QString, warning);
    Rig rig;
    if (line == Line::Tcp) {
        startTcp(rig, {"--fault", fault + ":register=0"});
        if (QTest::currentTestFailed())
            return;
    } else {
        QString error;
        QVERIFY2(rig.start(testCatalogue(), kSmall,
                           {"--device", kSmall + "@1", "--no-wire-delay", "--fault", fault + ":register=0"}, &error),
                 qPrintable(error));
    }
    rig.md.timeOuts = 500;
    QVERIFY(rig.connectLine());
    // The device's own ID, written again.
    rig.md.funCode = ModbusU::HoldingRegisters;
    rig.md.startAddr = 0;
    rig.md.valueReg = 1;
    rig.md.dataModbus.values[1] = 1;
    int finished = 0;
    rig.sensor->write(rig.md);
    QVERIFY(rig.finish(SensorU::WRITE, &finished));
    QCOMPARE(finished, -1);
    QCOMPARE(rig.consoleLines().filter(QStringLiteral("Write response error")),
             QStringList{ConsoleText::warnForm(warning)});
}

void TestReplyCheck::startTcp(Rig &rig, const QStringList &simArguments)
{
    QString error;
    QVERIFY2(rig.start(testCatalogue(), kSmall,
                       QStringList{"--device", kSmall + "@1", "--no-wire-delay", "--tcp"} + simArguments, &error),
             qPrintable(error));
    rig.md.connectType = SensorU::TCP;
    rig.md.ipAddress = QStringLiteral("127.0.0.1");
    rig.md.portSever = QString::number(rig.sim.tcpPort());
}

void TestReplyCheck::tcpStreamResynchronises_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("timesOut");
    QTest::addColumn<int>("record"); // the traffic monitor's row of the bytes out of step
    QTest::addColumn<int>("rxBytes");
    QTest::newRow("garbage") << "garbage" << "protocol id 48879" << false << int(WireRecord::Noise) << 9;
    QTest::newRow("bad length") << "badlength" << "frame length 65535" << false << int(WireRecord::Noise) << 11;
    QTest::newRow("half a frame") << "truncate" << "5 bytes of an unfinished frame" << true
                                  << int(WireRecord::WrongLength) << 5;
}

// One answer that cannot be framed: the connection is opened again at once
// (one console line), and a cyclic read is back to full tables within one
// time-out (when the frame was left unfinished) plus a new connection and
// the scan rate, with the line connected all along. The traffic monitor
// gets one failed row with the bytes out of step.
void TestReplyCheck::tcpStreamResynchronises()
{
    QFETCH(QString, fault);
    QFETCH(QString, why);
    QFETCH(bool, timesOut);
    QFETCH(int, record);
    QFETCH(int, rxBytes);
    const int timeout = 1000;
    const int scanRate = 100;
    Rig rig;
    startTcp(rig, {});
    if (QTest::currentTestFailed())
        return;
    rig.md.timeOuts = timeout;
    rig.md.timerBox = true;
    rig.md.timerSend = scanRate;
    QVERIFY(rig.connectLine());
    QSignalSpy traffic(rig.sensor.get(), &SensorU::traffic);

    QElapsedTimer clock;
    clock.start();
    qint64 asked = -1;  // the last request for Temperature before the fault showed
    qint64 noticed = -1;
    qint64 readAgain = -1;
    QObject::connect(rig.sensor.get(), &SensorU::debugConsole, [&](const QString &line) {
        if (noticed < 0 && line.contains(QLatin1String("[Temperature]-TX")))
            asked = clock.elapsed();
        else if (line.contains(QLatin1String("out of step")))
            noticed = clock.elapsed();
        else if (noticed >= 0 && readAgain < 0 && line.contains(QLatin1String("[Temperature]-RX")))
            readAgain = clock.elapsed();
    });
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, [](const QList<QVariant> &a) { return a.at(0).value<QVector<QVariantList>>().size() == 4; }));
    QVERIFY(rig.sim.command(QStringLiteral("fault ") + fault + QStringLiteral(":register=2:times=1")));
    QTRY_VERIFY_WITH_TIMEOUT(readAgain >= 0, 20000);
    const int tables = rig.analysis->size();
    QVERIFY(waitFor(*rig.analysis, [&rig, tables](const QList<QVariant> &a) {
        return rig.analysis->indexOf(a) >= tables && a.at(0).value<QVector<QVariantList>>().size() == 4;
    }));
    QCOMPARE(rig.sensor->stopWork(), 0);

    const QString peer = QStringLiteral("127.0.0.1:%1").arg(rig.sim.tcpPort());
    const QStringList lines = rig.consoleLines();
    QCOMPARE(lines.filter(QStringLiteral("out of step")),
             QStringList{ConsoleText::warnForm(
                 QStringLiteral("TCP stream from %1 out of step (%2): connection opened again").arg(peer, why))});
    QCOMPARE(lines.filter(QStringLiteral("TCP connection to")).size(), 0);
    QCOMPARE(lines.filter(QStringLiteral("Request timeout")).size(), timesOut ? 1 : 0);
    for (const QList<QVariant> &args : *rig.checkConnect)
        QVERIFY(args.at(0).toBool());
    QList<WireRecord> outOfStep;
    for (const QList<QVariant> &args : traffic) {
        const WireRecord wire = args.at(0).value<WireRecord>();
        if (wire.failed())
            outOfStep << wire;
    }
    QCOMPARE(outOfStep.size(), 1);
    QCOMPARE(int(outOfStep.first().result), record);
    QCOMPARE(outOfStep.first().rx().size(), rxBytes);
    qInfo("read again %lld ms after the request whose answer was out of step", readAgain - asked);
    const qint64 bound = (timesOut ? timeout : 0) + scanRate + 500; // 500 ms for a new connection on a loaded machine
    QVERIFY2(readAgain - asked < bound, qPrintable(QStringLiteral("%1 ms, bound %2 ms").arg(readAgain - asked).arg(bound)));
}

// The subject of a refusal line names the catalogue's row as written, even
// when the row's name holds what looks like a place marker.
struct SubjectOf : Job {
    using Job::subject;
};

void TestReplyCheck::refusalNamesTheRowAsWritten_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("subject");
    QTest::newRow("plain") << "row Temperature" << "slave 7, row Temperature (address 40)";
    QTest::newRow("a %1 in the name") << "row Gain %1" << "slave 7, row Gain %1 (address 40)";
    QTest::newRow("a %3 in the name") << "row Step %3 of %2" << "slave 7, row Step %3 of %2 (address 40)";
}

void TestReplyCheck::refusalNamesTheRowAsWritten()
{
    QFETCH(QString, row);
    QFETCH(QString, subject);
    const Request request = Request::read(7, QModbusDataUnit(QModbusDataUnit::HoldingRegisters, 40, 1));
    QCOMPARE(SubjectOf::subject(request, row), subject);
}

QTEST_MAIN(TestReplyCheck)
#include "tst_replycheck.moc"

// The serial RTU link against brixel-sim on a pseudo-terminal: each fault
// of the line ends in its result class with the bytes as received, the
// counters show the pattern and the traffic monitor's hint names it; the
// silence before a request is kept from the last byte on the line.
#include "app/metatypes.h"
#include "devices/sensoru.h"
#include "models/trafficlog.h"
#include "modbus/bus/linkfactory.h"
#include "modbus/bus/rtulink.h"
#include "modbus/bus/tcplink.h"
#include "modbus/consoletext.h"
#include "tests/simulatorfixture.h"
#include "tests/testsupport.h"

#include <QSignalSpy>
#include <QSerialPort>
#include <QtTest>
#include <memory>

namespace {

const QString kModel = QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485");

MainWD_t serialParams(const QString &port, int baud, int timeoutMs)
{
    MainWD_t md;
    md.connectType = SensorU::SERIAL;
    md.portname = port;
    md.baudRate = baud;
    md.dataBits = QSerialPort::Data8;
    md.parity = QSerialPort::NoParity;
    md.stopBits = QSerialPort::OneStop;
    md.timeOuts = timeoutMs;
    return md;
}

Request readInputs(int unit, int start, int count)
{
    return Request::read(unit, QModbusDataUnit(QModbusDataUnit::InputRegisters, start, quint16(count)));
}

} // namespace

class TestRtuLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void faultsAreClassifiedAndHinted_data();
    void faultsAreClassifiedAndHinted();
    void silenceIsKeptFromTheLastByte_data();
    void silenceIsKeptFromTheLastByte();
    void eachLineGetsItsLink();

private:
    std::unique_ptr<RtuLink> openLink(SimulatorProcess &sim, const QStringList &simArguments, int baud = 9600,
                                      int timeoutMs = 300);
};

void TestRtuLink::initTestCase()
{
    registerMetaTypes();
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim is not built");
}

std::unique_ptr<RtuLink> TestRtuLink::openLink(SimulatorProcess &sim, const QStringList &simArguments, int baud,
                                               int timeoutMs)
{
    if (!sim.start(QStringList{"--catalogue", TestSupport::shippedCataloguePath(), "--device", kModel + "@1",
                               "--baud", QString::number(baud)}
                   + simArguments)) {
        qWarning("%s", qPrintable(sim.errorString()));
        return nullptr;
    }
    auto link = std::make_unique<RtuLink>(serialParams(sim.devicePath(), baud, timeoutMs));
    link->open();
    if (link->state() != QModbusDevice::ConnectedState)
        return nullptr;
    return link;
}

void TestRtuLink::faultsAreClassifiedAndHinted_data()
{
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("result");   // of every request
    QTest::addColumn<int>("outcome");  // Reply::Outcome
    QTest::addColumn<QString>("hint"); // a part of it; empty: none
    using W = WireRecord;
    QTest::newRow("healthy") << QStringList() << 1 << int(W::Ok) << int(Reply::Answered) << QString();
    QTest::newRow("bad CRC") << QStringList{"--fault", "badcrc:every=1"} << 1 << int(W::BadCrc)
                             << int(Reply::Failed) << QStringLiteral("CRC errors and noise");
    QTest::newRow("cut short") << QStringList{"--fault", "truncate:every=1"} << 1 << int(W::WrongLength)
                               << int(Reply::Failed) << QString();
    QTest::newRow("noise before the reply") << QStringList{"--fault", "noise:every=1"} << 1 << int(W::NoReply)
                                            << int(Reply::Failed) << QStringLiteral("CRC errors and noise");
    QTest::newRow("another function") << QStringList{"--fault", "wrongfunction:every=1"} << 1
                                      << int(W::WrongFunction) << int(Reply::Rejected) << QString();
    QTest::newRow("too many values") << QStringList{"--fault", "extra:every=1"} << 1 << int(W::WrongLength)
                                     << int(Reply::Rejected) << QString();
    QTest::newRow("exception") << QStringList{"--fault", "exception:every=1:code=2"} << 1 << int(W::Exception)
                               << int(Reply::Exception) << QStringLiteral("exceptions");
    QTest::newRow("nobody at the address") << QStringList() << 5 << int(W::NoReply) << int(Reply::Failed)
                                           << QStringLiteral("Every request timed out");
    QTest::newRow("second slave answers") << QStringList{"--second-slave", "7"} << 1 << int(W::Ok)
                                          << int(Reply::Answered) << QStringLiteral("duplicate slave ID");
}

void TestRtuLink::faultsAreClassifiedAndHinted()
{
    QFETCH(QStringList, simArguments);
    QFETCH(int, unit);
    QFETCH(int, result);
    QFETCH(int, outcome);
    QFETCH(QString, hint);
    SimulatorProcess sim;
    auto link = openLink(sim, simArguments);
    QVERIFY(link);
    TrafficLog log;
    connect(link.get(), &Link::traffic, &log, &TrafficLog::append);
    QSignalSpy traffic(link.get(), &Link::traffic);

    constexpr int kRequests = 4;
    for (int i = 0; i < kRequests; ++i) {
        const Reply reply = link->transact(readInputs(unit, 0, 2));
        QCOMPARE(int(reply.outcome), outcome);
        QCOMPARE(int(reply.wire.result), result);
        QCOMPARE(reply.wire.slave, quint8(unit));
        QCOMPARE(reply.wire.function, quint8(4));
        const QByteArray tx = reply.wire.tx();
        QCOMPARE(tx.size(), 8);
        QVERIFY(ConsoleText::checkCrc(tx));
        QCOMPARE(int(quint8(tx.at(0))), unit);
        QCOMPARE(tx.mid(1, 5), QByteArray::fromHex("0400000002"));
        if (reply.outcome == Reply::Answered) {
            QCOMPARE(reply.values.valueCount(), 2u);
            // The reply last; a second slave's frame may have come before it.
            QVERIFY(reply.wire.rx().size() >= 9);
            QVERIFY(ConsoleText::checkCrc(reply.wire.rx().right(9)));
            QVERIFY(reply.wire.firstRxUs > 0 && reply.wire.firstRxUs <= reply.wire.lastRxUs);
        }
        if (reply.outcome == Reply::Exception)
            QCOMPARE(reply.exceptionCode(), 2);
        if (result == WireRecord::NoReply)
            QCOMPARE(reply.error, QModbusDevice::TimeoutError);
    }
    // Bytes after the last request end as a row of their own, once the line is silent.
    if (simArguments.contains(QLatin1String("--second-slave")))
        QTRY_COMPARE(log.otherSlaveFrames(), kRequests);
    QCOMPARE(log.requests(), kRequests);
    if (hint.isEmpty())
        QCOMPARE(log.hint(), QString());
    else
        QVERIFY2(log.hint().contains(hint), qPrintable(log.hint()));
}

void TestRtuLink::silenceIsKeptFromTheLastByte_data()
{
    QTest::addColumn<int>("baud");
    QTest::newRow("9600 bit/s") << 9600;
    QTest::newRow("115200 bit/s") << 115200;
}

// Request after request, each goes out once the line has been silent for
// 3.5 characters (1750 µs above 19200 bit/s) after the reply's last byte,
// and not much later.
void TestRtuLink::silenceIsKeptFromTheLastByte()
{
    QFETCH(int, baud);
    SimulatorProcess sim;
    auto link = openLink(sim, {}, baud);
    QVERIFY(link);
    const qint64 silence = baud > 19200 ? 1750 : (35 * link->characterUs() + 9) / 10;
    QCOMPARE(link->silenceUs(), silence);
    QElapsedTimer clock;
    clock.start();
    qint64 lastRx = -1;
    QList<qint64> gaps;
    for (int i = 0; i < 20; ++i) {
        const Reply reply = link->transact(readInputs(1, 0, 2));
        QCOMPARE(int(reply.outcome), int(Reply::Answered));
        // Sent at about `before` plus the wait; the reply's last byte came lastRxUs after the send.
        const qint64 after = clock.nsecsElapsed() / 1000;
        const qint64 sent = after - reply.wire.lastRxUs;
        if (lastRx >= 0)
            gaps.append(sent - lastRx);
        lastRx = after;
    }
    std::sort(gaps.begin(), gaps.end());
    const qint64 median = gaps.at(gaps.size() / 2);
    const QString figures = QStringLiteral("silence %1 µs, gaps %2 .. %3, median %4 µs")
                                .arg(silence)
                                .arg(gaps.first())
                                .arg(gaps.last())
                                .arg(median);
    qInfo("%s", qPrintable(figures));
    // Seen from here a gap also holds the difference between two returns'
    // delays after the last byte, so one late return makes the next gap look
    // short: the bounds are on the second-smallest gap and the median, and the
    // smallest may be short by 120 µs (a tenth of a character at 9600 bit/s).
    QVERIFY2(gaps.at(1) >= silence - 50, qPrintable(figures));
    QVERIFY2(median >= silence - 20, qPrintable(figures));
    QVERIFY2(gaps.first() >= silence - 120, qPrintable(figures));
    // No whole milliseconds added: the median gap stays within half a millisecond.
    QVERIFY2(median <= silence + 500, qPrintable(figures));
}

void TestRtuLink::eachLineGetsItsLink()
{
    MainWD_t md;
    md.connectType = SensorU::TCP;
    md.ipAddress = QStringLiteral("127.0.0.1");
    md.portSever = QStringLiteral("502");
    std::unique_ptr<Link> link(LinkFactory::create(md, nullptr));
    QVERIFY(qobject_cast<TcpLink *>(link.get()));
    md.connectType = SensorU::SERIAL;
    link.reset(LinkFactory::create(md, nullptr));
    QVERIFY(qobject_cast<RtuLink *>(link.get()));
}

QTEST_GUILESS_MAIN(TestRtuLink)
#include "tst_rtulink.moc"

// The quiet guard of a serial line after a fault: how long it holds the next
// request, at the edges the simulator cannot time finely enough.
#include "modbus/bus/lineguard.h"

#include <QSerialPort>
#include <QtTest>

class TestLineGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void characterTime_data();
    void characterTime();
    void quietTime_data();
    void quietTime();
};

// The character time is its bits, one start bit plus data, parity and stop bits, over the baud
// rate, rounded to whole microseconds: 10 / 9600 s is 1041.7 us, giving 1042, and 10.5 bits at
// 9600 give 1093.75, giving 1094.
void TestLineGuard::characterTime_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<qint64>("us");
    QTest::newRow("9600 8N1: 10 bits") << 9600 << 8 << int(QSerialPort::NoParity) << 1 << qint64(1042);
    QTest::newRow("9600 8E1: 11 bits") << 9600 << 8 << int(QSerialPort::EvenParity) << 1 << qint64(1146);
    QTest::newRow("19200 8N2: 11 bits") << 19200 << 8 << int(QSerialPort::NoParity) << 2 << qint64(573);
    // Stop bits go in as the QSerialPort value, so one and a half is OneAndHalfStop, 3.
    QTest::newRow("9600 7O1.5: 10.5 bits") << 9600 << 7 << int(QSerialPort::OddParity)
                                           << int(QSerialPort::OneAndHalfStop) << qint64(1094);
    QTest::newRow("115200 8N1") << 115200 << 8 << int(QSerialPort::NoParity) << 1 << qint64(87);
    // A baud rate of 0 gives 0 rather than a division by zero.
    QTest::newRow("no baud rate") << 0 << 8 << int(QSerialPort::NoParity) << 1 << qint64(0);
}

void TestLineGuard::characterTime()
{
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    QFETCH(qint64, us);
    QCOMPARE(LineGuard::characterUs(baud, dataBits, parity, stopBits), us);
}

// A fault at 10 ms with a 500 ms time-out; 9600 8N1 (3.5 characters = 3647 us).
void TestLineGuard::quietTime_data()
{
    QTest::addColumn<bool>("fault");
    QTest::addColumn<qint64>("lastByteUs"); // -1: nothing received
    QTest::addColumn<bool>("released");
    QTest::addColumn<qint64>("atUs");
    QTest::addColumn<qint64>("quietUs");
    // The guard ends at 510000: at 210000 it leaves 300000; bytes at 509000 need silence until
    // 512647, leaving 2647 at 510000; bytes at 1009990 are capped at 1010000, two time-outs after
    // the fault, leaving 500000.
    const qint64 fault = 10000;
    const qint64 t = 500000;
    QTest::newRow("no fault") << false << qint64(-1) << false << fault << qint64(0);
    QTest::newRow("right after the fault: one time-out") << true << qint64(-1) << false << fault << t;
    QTest::newRow("part of it gone") << true << qint64(-1) << false << fault + 200000 << t - 200000;
    QTest::newRow("a time-out after the fault") << true << qint64(-1) << false << fault + t << qint64(0);
    QTest::newRow("a late reply early in the guard changes nothing")
        << true << fault + 250000 << false << fault + 300000 << t - 300000;
    QTest::newRow("bytes near its end: 3.5 characters of silence after them")
        << true << fault + t - 1000 << false << fault + t << qint64(2647);
    QTest::newRow("bytes that never stop: two time-outs at most")
        << true << fault + 2 * t - 10 << false << fault + t << t;
    QTest::newRow("kept: the line is free") << true << qint64(-1) << true << fault << qint64(0);
}

void TestLineGuard::quietTime()
{
    QFETCH(bool, fault);
    QFETCH(qint64, lastByteUs);
    QFETCH(bool, released);
    QFETCH(qint64, atUs);
    QFETCH(qint64, quietUs);
    LineGuard guard;
    // These constants must match the fault and time-out quietTime_data computes its rows from.
    if (fault)
        guard.noteFault(10000, 500000);
    if (lastByteUs >= 0)
        guard.noteBytes(lastByteUs);
    if (released)
        guard.release();
    // The rounded character time of 1042 us is why 3.5 characters count as 3647 us.
    QCOMPARE(guard.quietForUs(atUs, LineGuard::characterUs(9600, 8, QSerialPort::NoParity, 1)), quietUs);
}

QTEST_GUILESS_MAIN(TestLineGuard)
#include "tst_lineguard.moc"

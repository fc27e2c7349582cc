// The value a device's answer to the slave ID probe yields, from raw frames.
#include "modbus/jobs/scanreply.h"

#include <QtTest>

class TestScanReply : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void value_data();
    void value();
};

void TestScanReply::value_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<int>("expected");

    auto row = [](const char *name, const char *hex, bool hasValue, int expected = 0) {
        QTest::newRow(name) << QByteArray::fromHex(hex) << hasValue << expected;
    };
    // Register reads: the first word after the byte count.
    row("holding register", "01 03 02 00 07 F9 86", true, 7);
    row("input register", "07 04 02 00 07 70 F2", true, 7);
    row("two registers, first word", "01 03 04 00 07 00 08 4A 34", true, 7);
    row("from slave 255", "FF 03 02 00 07 D0 52", true, 7);
    row("word zero", "01 03 02 00 00 B8 44", true, 0);
    row("word FFFF", "01 03 02 FF FF B9 F4", true, 0xFFFF);
    row("byte count below two", "01 03 01 07 B1 8A", false);
    row("word cut short before the CRC", "01 03 02 00 F0 B8", false);
    // Write echoes: the word after the address.
    row("write coil echo", "01 05 00 02 FF 00 2D FA", true, 0xFF00);
    row("write register echo", "01 06 00 01 00 03 98 0B", true, 3);
    row("write echo cut short", "01 05 00 02 90 18", false);
    // Bit reads: the first data byte, from a device address only.
    row("coils", "07 01 01 01 90 C0", true, 1);
    row("discrete inputs", "07 02 01 05 61 03", true, 5);
    row("discrete inputs all clear", "07 02 01 00 A1 00", true, 0);
    row("bits from address 0", "00 01 01 01 91 B4", false);
    row("bits without data byte", "07 01 00 C1 91", false);
    // Anything else is no answer.
    row("wrong CRC", "01 03 02 00 07 F9 87", false);
    row("CRC bytes swapped", "01 03 02 00 07 86 F9", false);
    row("exception reply", "01 83 02 C0 F1", false);
    row("function 0", "07 00 02 00 07 71 C2", false);
    row("function 7", "07 07 02 00 07 70 B6", false);
    row("write multiple echo", "07 10 00 01 00 02 10 6E", false);
    row("address and CRC only", "01 7E 80", false);
    row("two bytes", "01 03", false);
    row("empty", "", false);
}

void TestScanReply::value()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, hasValue);
    QFETCH(int, expected);

    const std::optional<int> value = scanReplyValue(reply);
    QCOMPARE(value.has_value(), hasValue);
    if (hasValue)
        QCOMPARE(*value, expected);
}

QTEST_GUILESS_MAIN(TestScanReply)
#include "tst_scanreply.moc"

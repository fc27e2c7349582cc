// Decoding of one raw register value by its row's lineChart rule: the edges
// the simulator's register map does not reach.
#include "modbus/readings/registerdecode.h"

#include <QtTest>

class TestRegisterDecode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void lighterCombinesTheLatestWords();
};

void TestRegisterDecode::decode_data()
{
    // Columns: the row's lineChart rule, the raw 16-bit register, the expected cell, whether the
    // value is charted, and the expected history value. An invalid QVariant means no history value
    // is expected.
    QTest::addColumn<int>("lineChart");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<bool>("charted");
    QTest::addColumn<QVariant>("history");

    QTest::newRow("baud-rate code in the map") << 3 << 2 << QVariant(9600u) << false << QVariant();
    QTest::newRow("baud-rate code not in the map") << 3 << 7 << QVariant(7u) << false << QVariant();
    // Rule 4 reads the register as signed: 0xFFF6 is 65526, minus 65536 gives -10.
    QTest::newRow("calibration is signed") << 4 << 0xFFF6 << QVariant(-10) << false << QVariant();
    QTest::newRow("low temperature in tenths") << 17 << 255 << QVariant(25.5) << false << QVariant();
    // Temperatures are two's complement: a sensor in a freezer reads below zero.
    QTest::newRow("temperature -0.1") << 1 << 0xFFFF << QVariant("<b>-0.1</b>") << true << QVariant(-0.1);
    // 0xFE70 is 65136; minus 65536 gives -400 tenths, which is -40.0, shown as "-40" without a
    // trailing zero.
    QTest::newRow("temperature -40.0") << 1 << 0xFE70 << QVariant("<b>-40</b>") << true << QVariant(-40.0);
    // 0x7FFF is the largest positive 16-bit signed value: 32767 tenths, so 3276.7.
    QTest::newRow("temperature 3276.7, the highest") << 1 << 0x7FFF << QVariant("<b>3276.7</b>") << true
                                                     << QVariant(3276.7);
    QTest::newRow("temperature 25.3") << 1 << 253 << QVariant("<b>25.3</b>") << true << QVariant(25.3);
    QTest::newRow("low temperature limit -5.0") << 17 << 0xFFCE << QVariant(-5.0) << false << QVariant();
    QTest::newRow("temperature hysteresis -0.5") << 18 << 0xFFFB << QVariant(-0.5) << false << QVariant();
    // Rule 2 does not apply the sign: 0xFFFF is 65535 tenths, so 6553.5.
    QTest::newRow("humidity stays unsigned") << 2 << 0xFFFF << QVariant("<b>6553.5</b>") << true << QVariant(6553.5);
    QTest::newRow("pH multiplies") << 24 << 7 << QVariant("<b>70</b>") << true << QVariant(70.0);
    QTest::newRow("relay on") << 26 << 1 << QVariant("<b>ON</b>") << true << QVariant("ON");
    QTest::newRow("relay anything else") << 26 << 2 << QVariant("<b>OFF</b>") << true << QVariant("OFF");
    QTest::newRow("light high word: history only") << 19 << 1 << QVariant("<b>1</b>") << false << QVariant(1.0);
    // A rule with no decoding passes the raw register through as an unsigned number.
    QTest::newRow("unknown rule shows the raw value") << 99 << 0xFFFF << QVariant(65535u) << false << QVariant();
}

void TestRegisterDecode::decode()
{
    QFETCH(int, lineChart);
    QFETCH(int, raw);
    QFETCH(QVariant, cell);
    QFETCH(bool, charted);
    QFETCH(QVariant, history);
    RegisterDecode::LighterWords words;
    // The map {{2, 9600}} turns baud-rate code 2 into 9600; a code missing from it, such as 7, is
    // shown as is. words is new for each row, so no row sees another row's words.
    const RegisterDecode::Value value = RegisterDecode::decode(lineChart, quint16(raw), {{2, 9600}}, words);
    QCOMPARE(value.cell, cell);
    QCOMPARE(value.charted, charted);
    // The history flag must be set exactly when the row expects a history value.
    QCOMPARE(value.history, history.isValid());
    if (history.isValid())
        QCOMPARE(value.historyValue, history);
}

void TestRegisterDecode::lighterCombinesTheLatestWords()
{
    RegisterDecode::LighterWords words;
    // Rule 19 stores the high word 1 and rule 20 the low word 0x86A0 (34464); rule 21 combines
    // them as 1 × 65536 + 34464 = 100000.
    RegisterDecode::decode(19, 0x0001, {}, words);
    RegisterDecode::decode(20, 0x86A0, {}, words);
    RegisterDecode::Value value = RegisterDecode::decode(21, 0, {}, words);
    QVERIFY(value.charted);
    QCOMPARE(value.x, 100000.0);
    QCOMPARE(value.cell, QVariant("<b>100000</b>"));

    // A later low word alone changes only its half.
    RegisterDecode::decode(20, 0, {}, words);
    // The high word 1 is still held, so a low word of 0 gives 1 × 65536 + 0 = 65536.
    value = RegisterDecode::decode(21, 0, {}, words);
    QCOMPARE(value.x, 65536.0);
}

QTEST_GUILESS_MAIN(TestRegisterDecode)
#include "tst_registerdecode.moc"

// Decoding of one raw register value by its row's lineChart rule: the edges
// the simulator's register map does not reach.
#include "registerdecode.h"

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
    QTest::addColumn<int>("lineChart");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<bool>("charted");
    QTest::addColumn<QVariant>("history");

    QTest::newRow("baud-rate code in the map") << 3 << 2 << QVariant(9600u) << false << QVariant();
    QTest::newRow("baud-rate code not in the map") << 3 << 7 << QVariant(7u) << false << QVariant();
    QTest::newRow("calibration is signed") << 4 << 0xFFF6 << QVariant(-10) << false << QVariant();
    QTest::newRow("low temperature in tenths") << 17 << 255 << QVariant(25.5) << false << QVariant();
    QTest::newRow("temperature above 3276.7") << 1 << 0xFFFF << QVariant("<b>6553.5</b>") << true << QVariant(6553.5);
    QTest::newRow("pH multiplies") << 24 << 7 << QVariant("<b>70</b>") << true << QVariant(70.0);
    QTest::newRow("relay on") << 26 << 1 << QVariant("<b>ON</b>") << true << QVariant("ON");
    QTest::newRow("relay anything else") << 26 << 2 << QVariant("<b>OFF</b>") << true << QVariant("OFF");
    QTest::newRow("light high word: history only") << 19 << 1 << QVariant("<b>1</b>") << false << QVariant(1.0);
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
    const RegisterDecode::Value value = RegisterDecode::decode(lineChart, quint16(raw), {{2, 9600}}, words);
    QCOMPARE(value.cell, cell);
    QCOMPARE(value.charted, charted);
    QCOMPARE(value.history, history.isValid());
    if (history.isValid())
        QCOMPARE(value.historyValue, history);
}

void TestRegisterDecode::lighterCombinesTheLatestWords()
{
    RegisterDecode::LighterWords words;
    RegisterDecode::decode(19, 0x0001, {}, words);
    RegisterDecode::decode(20, 0x86A0, {}, words);
    RegisterDecode::Value value = RegisterDecode::decode(21, 0, {}, words);
    QVERIFY(value.charted);
    QCOMPARE(value.x, 100000.0);
    QCOMPARE(value.cell, QVariant("<b>100000</b>"));

    // A later low word alone changes only its half.
    RegisterDecode::decode(20, 0, {}, words);
    value = RegisterDecode::decode(21, 0, {}, words);
    QCOMPARE(value.x, 65536.0);
}

QTEST_GUILESS_MAIN(TestRegisterDecode)
#include "tst_registerdecode.moc"

/*
 * Checks the ConsoleText helpers that turn Modbus traffic and status text into console output.
 * infoForm, warnForm and errorForm wrap HTML-escaped text in a colored font tag whose color
 * depends on a global theme set by setTheme. buildFrame builds a request frame from a
 * QModbusDataUnit, a slave id and a mode, and responseFrame builds a reply for a given function
 * code. appendCrc and checkCrc add and verify the two trailing CRC bytes, and frameText renders a
 * frame as spaced hex. The theme is process state, so init() resets it before every test and every
 * data row.
 */
#include "modbus/consoletext.h"

#include <QtTest>

using namespace ConsoleText;

// Needed so QModbusDataUnit can be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(QModbusDataUnit)

namespace {

QModbusDataUnit unit(QModbusDataUnit::RegisterType table, int address, const QVector<quint16> &values)
{
    return QModbusDataUnit(table, address, values);
}

// Builds a unit of count zeroed values; a read request only uses the address and the count.
QModbusDataUnit unitOfCount(QModbusDataUnit::RegisterType table, int address, int count)
{
    return QModbusDataUnit(table, address, quint16(count));
}

} // namespace

class TestConsoleText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init() before each test function and each of its data rows, so any row that
    // never calls setTheme sees the light colors.
    void init() { setTheme(1); }

    void messageForms_data();
    void messageForms();
    void messageFormsEscapeTheirText();
    void frames_data();
    void frames();
    void responseTakesFunctionOfItsRequest_data();
    void responseTakesFunctionOfItsRequest();
    void crc_data();
    void crc();
    void crcCheck_data();
    void crcCheck();
    void framesAreAlwaysWellFormed_data();
    void framesAreAlwaysWellFormed();
};

void TestConsoleText::messageForms_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("warn");

    // Theme 0 is the dark form; INFO and WARN change color with the theme while the prefix and
    // text stay the same.
    QTest::newRow("dark") << 0 << "<font color='lime'>[INFO]-START READ INFO SLAVE ID: 1</font>"
                          << "<font color='yellow'>[WARN]-START READ INFO SLAVE ID: 1</font>";
    QTest::newRow("light") << 1 << "<font color='#33691e'>[INFO]-START READ INFO SLAVE ID: 1</font>"
                           << "<font color='#d500f9'>[WARN]-START READ INFO SLAVE ID: 1</font>";
    // A theme outside the two known ones falls back to the light forms.
    QTest::newRow("unknown theme") << 7 << "<font color='#33691e'>[INFO]-START READ INFO SLAVE ID: 1</font>"
                                   << "<font color='#d500f9'>[WARN]-START READ INFO SLAVE ID: 1</font>";
}

void TestConsoleText::messageForms()
{
    QFETCH(int, theme);
    QFETCH(QString, info);
    QFETCH(QString, warn);

    setTheme(theme);
    const QString text = QStringLiteral("START READ INFO SLAVE ID: ") + QString::number(1);
    QCOMPARE(infoForm(text), info);
    QCOMPARE(warnForm(text), warn);
    // The error form is red whatever the theme.
    QCOMPARE(errorForm("USB unplugin"), QStringLiteral("<font color='red'>[ERROR]-USB unplugin</font>"));
}

// A port name, a path or a system error in a console line is shown as
// written: the forms are the only markup of the lines that the Data Log and
// a device screen's information line draw as styled text.
void TestConsoleText::messageFormsEscapeTheirText()
{
    // The input holds every character that needs care: angle brackets, an ampersand, single and
    // double quotes.
    const QString outside = QStringLiteral("/tmp/<b>x</b> & 'y' \"z\"");
    // Angle brackets, the ampersand and double quotes are escaped, while single quotes are left as
    // they are.
    const QString escaped = QStringLiteral("/tmp/&lt;b&gt;x&lt;/b&gt; &amp; 'y' &quot;z&quot;");
    QCOMPARE(errorForm(outside), QStringLiteral("<font color='red'>[ERROR]-") + escaped + QStringLiteral("</font>"));
    QCOMPARE(infoForm(outside), QStringLiteral("<font color='#33691e'>[INFO]-") + escaped + QStringLiteral("</font>"));
    QCOMPARE(warnForm(outside), QStringLiteral("<font color='#d500f9'>[WARN]-") + escaped + QStringLiteral("</font>"));
}

void TestConsoleText::frames_data()
{
    QTest::addColumn<QModbusDataUnit>("unit");
    QTest::addColumn<int>("slave");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("frame");

    using T = QModbusDataUnit;
    // Read requests of every table.
    QTest::newRow("read holding") << unitOfCount(T::HoldingRegisters, 0, 1) << 1 << 0
                                  << QByteArray::fromHex("010300000001840A");
    QTest::newRow("read input") << unitOfCount(T::InputRegisters, 1, 2) << 1 << 0
                                << QByteArray::fromHex("010400010002200B");
    QTest::newRow("read coils") << unitOfCount(T::Coils, 19, 19) << 17 << 0
                                << QByteArray::fromHex("1101001300138E92");
    QTest::newRow("read discrete inputs") << unitOfCount(T::DiscreteInputs, 196, 22) << 17 << 0
                                          << QByteArray::fromHex("110200C40016BAA9");
    // Write requests.
    QTest::newRow("write one register") << unit(T::HoldingRegisters, 1, {3}) << 1 << 1
                                        << QByteArray::fromHex("01060001000398 0B");
    QTest::newRow("write one coil on") << unit(T::Coils, 2, {1}) << 1 << 1
                                       << QByteArray::fromHex("01050002FF002DFA");
    QTest::newRow("write one coil off") << unit(T::Coils, 2, {0}) << 1 << 1
                                        << QByteArray::fromHex("010500020000 6C0A");
    QTest::newRow("write registers") << unit(T::HoldingRegisters, 1, {0x000A, 0x0102}) << 17 << 1
                                     << QByteArray::fromHex("1110000100020400 0A0102C6F0");
    // Tables that cannot be written give the slave id and the CRC only.
    QTest::newRow("write input register") << unit(T::InputRegisters, 1, {3}) << 1 << 1
                                          << QByteArray::fromHex("01 7E80");
    QTest::newRow("write discrete input") << unit(T::DiscreteInputs, 1, {1}) << 1 << 1
                                          << QByteArray::fromHex("01 7E80");
    QTest::newRow("invalid table") << unitOfCount(T::Invalid, 0, 1) << 1 << 0 << QByteArray::fromHex("01 7E80");
    QTest::newRow("unknown mode") << unitOfCount(T::HoldingRegisters, 0, 1) << 1 << 3
                                  << QByteArray::fromHex("01 7E80");
}

void TestConsoleText::frames()
{
    QFETCH(QModbusDataUnit, unit);
    QFETCH(int, slave);
    QFETCH(int, mode);
    QFETCH(QByteArray, frame);

    // The slave id is passed as qint8, so ids up to 127 pass through unchanged.
    const QByteArray built = buildFrame(unit, qint8(slave), mode);
    // Both sides go through frameText, so a mismatch shows up as readable hex text; every frame
    // built must also carry a valid CRC.
    QCOMPARE(frameText(built), frameText(frame));
    QVERIFY(checkCrc(built));
}

void TestConsoleText::responseTakesFunctionOfItsRequest_data()
{
    QTest::addColumn<QModbusDataUnit>("request");
    QTest::addColumn<QModbusDataUnit>("reply");
    QTest::addColumn<QString>("text");

    using T = QModbusDataUnit;
    QTest::newRow("holding") << unitOfCount(T::HoldingRegisters, 0, 1) << unit(T::HoldingRegisters, 0, {0x0064})
                             << "01 03 02 00 64 B9 AF";
    QTest::newRow("input") << unitOfCount(T::InputRegisters, 1, 2) << unit(T::InputRegisters, 1, {0x00FA, 0x01F4})
                           << "01 04 04 00 FA 01 F4 DB A2";
    // Bits go on the line packed, the first bit in the least significant position.
    QTest::newRow("coils") << unitOfCount(T::Coils, 0, 10)
                           << unit(T::Coils, 0, {1, 0, 1, 1, 0, 0, 1, 1, 1, 0})
                           << "01 01 02 CD 01 2C AC";
    QTest::newRow("discrete inputs") << unitOfCount(T::DiscreteInputs, 0, 3) << unit(T::DiscreteInputs, 0, {0, 1, 1})
                                     << "01 02 01 06 21 8A";
}

void TestConsoleText::responseTakesFunctionOfItsRequest()
{
    QFETCH(QModbusDataUnit, request);
    QFETCH(QModbusDataUnit, reply);
    QFETCH(QString, text);

    // Byte 1 of the built read request is its function code, and the reply is built with that same
    // code.
    const quint8 function = quint8(buildFrame(request, 1, ReadRequest).at(1));
    QCOMPARE(frameText(responseFrame(reply, 1, function)), text);
}

void TestConsoleText::crc_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("withCrc");

    // Even an empty input gains two CRC bytes.
    QTest::newRow("empty") << QByteArray() << QByteArray::fromHex("FFFF");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray::fromHex("6162634957");
    QTest::newRow("read request") << QByteArray::fromHex("010300000001") << QByteArray::fromHex("010300000001840A");
    // The usual nine-digit CRC check string, with its two CRC bytes appended.
    QTest::newRow("check string") << QByteArray("123456789") << QByteArray("123456789") + QByteArray::fromHex("374B");
}

void TestConsoleText::crc()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, withCrc);

    appendCrc(bytes);
    QCOMPARE(bytes.toHex(), withCrc.toHex());
}

void TestConsoleText::crcCheck_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("valid");

    // The same bytes as the holding-register reply in the response test above.
    QTest::newRow("good reply") << QByteArray::fromHex("01030200 64B9AF") << true;
    // Swapping the two CRC bytes must fail the check, so their byte order matters.
    QTest::newRow("crc bytes swapped") << QByteArray::fromHex("0103020064AFB9") << false;
    QTest::newRow("payload bit flipped") << QByteArray::fromHex("0103020065B9AF") << false;
    // Three bytes, an id plus its CRC, count as a valid frame; this is the form the
    // unwritable-table cases produce.
    QTest::newRow("id and crc only") << QByteArray::fromHex("017E80") << true;
    // Anything shorter than three bytes fails, including the empty frame.
    QTest::newRow("two bytes") << QByteArray::fromHex("FFFF") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestConsoleText::crcCheck()
{
    QFETCH(QByteArray, frame);
    // QTEST compares the result with the row's "valid" column.
    QTEST(ConsoleText::checkCrc(frame), "valid");
}

void TestConsoleText::framesAreAlwaysWellFormed_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("mode");

    // Tables -1 to 5 reach past the enum's named values, the counts include 0 and the quint16
    // maximum, and modes -1 to 3 include unknown ones. That gives 7 × 6 × 5 = 210 rows.
    for (int table = -1; table <= 5; ++table) {
        for (int count : {0, 1, 2, 125, 2000, 65535}) {
            for (int mode = -1; mode <= 3; ++mode) {
                // Rows are named table/count/mode, for example "-1/0/-1".
                const QByteArray name = QByteArray::number(table) + '/' + QByteArray::number(count) + '/'
                    + QByteArray::number(mode);
                QTest::newRow(name.constData()) << table << count << mode;
            }
        }
    }
}

// Any table, count or mode gives a frame that starts with the slave id, ends
// with a valid CRC and carries no more value bytes than the unit holds.
void TestConsoleText::framesAreAlwaysWellFormed()
{
    QFETCH(int, table);
    QFETCH(int, count);
    QFETCH(int, mode);

    // The unit starts at address 7 and holds count zeroed values; 65535 still fits in quint16.
    const QModbusDataUnit u(QModbusDataUnit::RegisterType(table), 7, quint16(count));
    // Mode 2: the response to a read of holding registers.
    const QByteArray frame = mode == 2 ? responseFrame(u, qint8(-3), 0x03) : buildFrame(u, qint8(-3), mode);
    // No frame may be shorter than a slave id plus two CRC bytes.
    QVERIFY(frame.size() >= 3);
    // The slave id -3 as qint8 is the byte 0xFD, so the frame must start with it.
    QCOMPARE(quint8(frame.at(0)), quint8(0xFD));
    QVERIFY(ConsoleText::checkCrc(frame));
    // The size grows by at most two bytes per value. For example, a count of 125 allows at most 1
    // + 6 + 1 + 250 + 2 = 260 bytes.
    QVERIFY(frame.size() <= 1 + 6 + 1 + 2 * count + 2);
}

QTEST_GUILESS_MAIN(TestConsoleText)
#include "tst_consoletext.moc"

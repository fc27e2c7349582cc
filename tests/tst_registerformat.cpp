// Display formats of registers: every format and order both ways on known
// bit patterns, what a typed value may not be, how a block of registers falls
// into values, and the conventional references of addresses.
#include "modbus/registerformat.h"

#include <QtTest>

namespace {

// Both decodes the registers to the text and encodes the text back to the same registers.
// DecodeOnly is for bit patterns that encoding would not produce, such as a NaN with another
// payload. EncodeOnly is for text that is accepted but is not what decode prints, such as blanks,
// a sign or lower case.
enum Direction { Both, DecodeOnly, EncodeOnly };

// "41BC 0000" -> {0x41BC, 0x0000}
QVector<quint16> words(const QString &hex)
{
    QVector<quint16> result;
    // Each part is parsed as base 16; a part that fails to parse becomes 0, because toUShort
    // returns 0 on failure.
    for (const QString &word : hex.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        result.append(quint16(word.toUShort(nullptr, 16)));
    return result;
}

QString hex(const QVector<quint16> &values)
{
    QStringList parts;
    // Pads each register to four upper-case hex digits, so 0x2A becomes "002A" and encoded
    // registers compare as text with the data rows.
    for (quint16 value : values)
        parts.append(QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper());
    return parts.join(QLatin1Char(' '));
}

RegisterFormat format(const QString &name)
{
    bool ok = false;
    const RegisterFormat result = RegisterFormat::fromName(name, &ok);
    // Stops the whole run on an unknown name, so a typo in a data row cannot pass as the default
    // format.
    if (!ok)
        qFatal("no format %s", qPrintable(name));
    return result;
}

void addInAllOrders(const QString &type, const QStringList &orders, const QStringList &patterns, const QString &text)
{
    // Orders and patterns are paired by index, so patterns needs at least as many entries as
    // orders. The row name, for example "Float32 CD AB: 23.5", is the format name followed by the
    // text.
    for (int i = 0; i < orders.size(); ++i) {
        const QString name = type + QLatin1Char(' ') + orders.at(i);
        QTest::newRow(qPrintable(name + QStringLiteral(": ") + text)) << name << patterns.at(i) << text << int(Both);
    }
}

// The 23.5 rows show the layouts. "AB CD" is 41BC 0000, "CD AB" swaps the words to 0000 41BC, "BA
// DC" swaps the bytes in each word to BC41 0000, and "DC BA" does both, giving 0000 BC41.
const QStringList kOrders{"AB CD", "CD AB", "BA DC", "DC BA"};
const QStringList kWideOrders{"AB CD EF GH", "GH EF CD AB", "BA DC FE HG", "HG FE DC BA"};

} // namespace

class TestRegisterFormat : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesInComboOrder();
    void values_data();
    void values();
    void refused_data();
    void refused();
    void blocksFallIntoValues_data();
    void blocksFallIntoValues();
    void references_data();
    void references();
};

void TestRegisterFormat::namesInComboOrder()
{
    const QStringList &names = RegisterFormat::names();
    // There are four one-register formats, plus four multi-register types in four orders each: 4 +
    // 16 = 20.
    QCOMPARE(names.size(), 4 + 4 * 4);
    QCOMPARE(names.mid(0, 5), QStringList({"Unsigned", "Signed", "Hex", "Binary", "Int32 AB CD"}));
    QCOMPARE(names.last(), QStringLiteral("Float64 HG FE DC BA"));
    for (const QString &name : names) {
        bool ok = false;
        // Each listed name must parse back to a format whose name is the same text.
        QCOMPARE(RegisterFormat::fromName(name, &ok).name(), name);
        QVERIFY(ok);
    }
    bool ok = true;
    // An unknown name gives the default format and sets ok to false; the default is Unsigned.
    QCOMPARE(RegisterFormat::fromName(QStringLiteral("Float16 AB"), &ok), RegisterFormat());
    QVERIFY(!ok);
    QCOMPARE(RegisterFormat().name(), QStringLiteral("Unsigned"));
    QCOMPARE(format("Float32 CD AB"), RegisterFormat(RegisterFormat::Float32, RegisterFormat::CD_AB));
    // width counts registers per value: 4 for Float64, 2 for the 32-bit types, 1 for one-register
    // formats.
    QCOMPARE(format("Float64 AB CD EF GH").width(), 4);
    QCOMPARE(format("UInt32 DC BA").width(), 2);
    QCOMPARE(format("Hex").width(), 1);
}

// A value's registers and its text: decoded, typed, or both ways.
void TestRegisterFormat::values_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("registers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("direction");

    QTest::newRow("unsigned 0") << "Unsigned" << "0000" << "0" << int(Both);
    QTest::newRow("unsigned highest") << "Unsigned" << "FFFF" << "65535" << int(Both);
    QTest::newRow("unsigned with blanks and sign") << "Unsigned" << "002A" << " +42 " << int(EncodeOnly);
    QTest::newRow("signed lowest") << "Signed" << "8000" << "-32768" << int(Both);
    QTest::newRow("signed highest") << "Signed" << "7FFF" << "32767" << int(Both);
    QTest::newRow("signed -1") << "Signed" << "FFFF" << "-1" << int(Both);
    QTest::newRow("hex") << "Hex" << "1F2A" << "0x1F2A" << int(Both);
    QTest::newRow("hex zero padded") << "Hex" << "0000" << "0x0000" << int(Both);
    QTest::newRow("hex lower case without prefix") << "Hex" << "1F2A" << "1f2a" << int(EncodeOnly);
    QTest::newRow("hex upper-case prefix") << "Hex" << "00FF" << "0X00ff" << int(EncodeOnly);
    QTest::newRow("binary") << "Binary" << "1F2A" << "0001 1111 0010 1010" << int(Both);
    QTest::newRow("binary highest") << "Binary" << "FFFF" << "1111 1111 1111 1111" << int(Both);
    QTest::newRow("binary short with prefix") << "Binary" << "0005" << "0b101" << int(EncodeOnly);
    QTest::newRow("binary with underscores") << "Binary" << "00F0" << "1111_0000" << int(EncodeOnly);

    // 23.5 is 0x41BC0000 as a float.
    addInAllOrders("Float32", kOrders, {"41BC 0000", "0000 41BC", "BC41 0000", "0000 BC41"}, "23.5");
    // Four different bytes show every order apart.
    addInAllOrders("Int32", kOrders, {"1234 5678", "5678 1234", "3412 7856", "7856 3412"}, "305419896");
    // 0x87654321 is 2271560481, which is above the Int32 range, so it appears only as UInt32.
    addInAllOrders("UInt32", kOrders, {"8765 4321", "4321 8765", "6587 2143", "2143 6587"}, "2271560481");
    // 23.5 is 0x4037800000000000 as a double, pi 0x400921FB54442D18.
    addInAllOrders("Float64", kWideOrders,
                   {"4037 8000 0000 0000", "0000 0000 8000 4037", "3740 0080 0000 0000", "0000 0000 0080 3740"},
                   "23.5");
    addInAllOrders("Float64", kWideOrders,
                   {"4009 21FB 5444 2D18", "2D18 5444 21FB 4009", "0940 FB21 4454 182D", "182D 4454 FB21 0940"},
                   "3.141592653589793");

    QTest::newRow("int32 lowest") << "Int32 AB CD" << "8000 0000" << "-2147483648" << int(Both);
    QTest::newRow("int32 lowest, words swapped") << "Int32 CD AB" << "0000 8000" << "-2147483648" << int(Both);
    QTest::newRow("int32 highest") << "Int32 AB CD" << "7FFF FFFF" << "2147483647" << int(Both);
    QTest::newRow("int32 -1") << "Int32 DC BA" << "FFFF FFFF" << "-1" << int(Both);
    QTest::newRow("uint32 highest") << "UInt32 AB CD" << "FFFF FFFF" << "4294967295" << int(Both);
    QTest::newRow("uint32 zero") << "UInt32 BA DC" << "0000 0000" << "0" << int(Both);
    // CD AB swaps the words back: 86A0 0001 becomes 0x000186A0, which is 100000.
    QTest::newRow("uint32 above 16 bits") << "UInt32 CD AB" << "86A0 0001" << "100000" << int(Both);

    // 0x3DCCCCCD is the float nearest to 0.1; decode prints the shortest text that reads back to
    // the same float.
    QTest::newRow("float32 shortest text") << "Float32 AB CD" << "3DCC CCCD" << "0.1" << int(Both);
    QTest::newRow("float32 negative zero") << "Float32 AB CD" << "8000 0000" << "-0" << int(Both);
    QTest::newRow("float32 zero") << "Float32 AB CD" << "0000 0000" << "0" << int(Both);
    QTest::newRow("float32 largest") << "Float32 AB CD" << "7F7F FFFF" << "3.4028235e+38" << int(Both);
    // CD AB turns FFFF FF7F into FF7F FFFF, the lowest finite float.
    QTest::newRow("float32 lowest") << "Float32 CD AB" << "FFFF FF7F" << "-3.4028235e+38" << int(Both);
    QTest::newRow("float32 smallest subnormal") << "Float32 AB CD" << "0000 0001" << "1e-45" << int(Both);
    QTest::newRow("float32 NaN") << "Float32 AB CD" << "7FC0 0000" << "NaN" << int(Both);
    // Encoding "NaN" gives 7FC0 0000, not this payload, so this row runs one way only.
    QTest::newRow("float32 NaN of another payload") << "Float32 AB CD" << "7F80 0001" << "NaN" << int(DecodeOnly);
    QTest::newRow("float32 NaN swapped") << "Float32 DC BA" << "0000 C07F" << "NaN" << int(Both);
    QTest::newRow("float32 infinity") << "Float32 AB CD" << "7F80 0000" << "Infinity" << int(Both);
    // BA DC turns 80FF 0000 into FF80 0000, which is minus infinity.
    QTest::newRow("float32 minus infinity") << "Float32 BA DC" << "80FF 0000" << "-Infinity" << int(Both);
    QTest::newRow("float32 typed inf") << "Float32 AB CD" << "7F80 0000" << "inf" << int(EncodeOnly);
    QTest::newRow("float32 typed -INFINITY") << "Float32 AB CD" << "FF80 0000" << "-INFINITY" << int(EncodeOnly);
    QTest::newRow("float32 typed nan") << "Float32 AB CD" << "7FC0 0000" << "nan" << int(EncodeOnly);
    QTest::newRow("float32 exponent form") << "Float32 AB CD" << "41BC 0000" << "2.35e1" << int(EncodeOnly);
    QTest::newRow("float32 leading point") << "Float32 AB CD" << "3F00 0000" << ".5" << int(EncodeOnly);
    // 3.4028235e38 rounds to the largest float rather than overflowing to infinity; 3.5e38,
    // further out, is refused.
    QTest::newRow("float32 just above the largest rounds to it") << "Float32 AB CD" << "7F7F FFFF"
                                                                 << "3.4028235e38" << int(EncodeOnly);
    // 1e-50 is below the smallest subnormal and rounds to 0, which is accepted rather than
    // refused.
    QTest::newRow("float32 below the smallest is zero") << "Float32 AB CD" << "0000 0000" << "1e-50" << int(EncodeOnly);
    QTest::newRow("float64 negative zero") << "Float64 AB CD EF GH" << "8000 0000 0000 0000" << "-0" << int(Both);
    QTest::newRow("float64 largest") << "Float64 AB CD EF GH" << "7FEF FFFF FFFF FFFF"
                                     << "1.7976931348623157e+308" << int(Both);
    QTest::newRow("float64 NaN") << "Float64 AB CD EF GH" << "7FF8 0000 0000 0000" << "NaN" << int(Both);
    QTest::newRow("float64 minus infinity") << "Float64 HG FE DC BA" << "0000 0000 0000 F0FF" << "-Infinity"
                                            << int(Both);
    QTest::newRow("float64 shortest text") << "Float64 AB CD EF GH" << "3FB9 9999 9999 999A" << "0.1" << int(Both);
}

void TestRegisterFormat::values()
{
    QFETCH(QString, name);
    QFETCH(QString, registers);
    QFETCH(QString, text);
    QFETCH(int, direction);
    const RegisterFormat f = format(name);
    // EncodeOnly rows skip this decode, and DecodeOnly rows skip the encode below. On a refusal,
    // the format's range text becomes the failure message.
    if (direction != EncodeOnly)
        QCOMPARE(f.decode(words(registers)), text);
    if (direction != DecodeOnly) {
        QVector<quint16> encoded;
        QVERIFY2(f.encode(text, &encoded), qPrintable(f.range()));
        QCOMPARE(hex(encoded), registers);
    }
}

// Text that does not fit the format or its range changes nothing.
void TestRegisterFormat::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("unsigned above the range") << "Unsigned" << "65536";
    QTest::newRow("unsigned negative") << "Unsigned" << "-1";
    QTest::newRow("unsigned empty") << "Unsigned" << "";
    QTest::newRow("unsigned letters") << "Unsigned" << "12a";
    QTest::newRow("unsigned fraction") << "Unsigned" << "1.5";
    QTest::newRow("unsigned hex") << "Unsigned" << "0x10";
    QTest::newRow("signed above") << "Signed" << "32768";
    QTest::newRow("signed below") << "Signed" << "-32769";
    QTest::newRow("hex above 16 bits") << "Hex" << "0x10000";
    QTest::newRow("hex not a digit") << "Hex" << "0xG1";
    QTest::newRow("hex prefix alone") << "Hex" << "0x";
    QTest::newRow("binary of 17 bits") << "Binary" << "1 0000 0000 0000 0000";
    QTest::newRow("binary digit 2") << "Binary" << "102";
    QTest::newRow("int32 above") << "Int32 AB CD" << "2147483648";
    QTest::newRow("int32 below") << "Int32 CD AB" << "-2147483649";
    QTest::newRow("uint32 above") << "UInt32 AB CD" << "4294967296";
    QTest::newRow("uint32 negative") << "UInt32 AB CD" << "-1";
    QTest::newRow("uint32 huge") << "UInt32 AB CD" << "99999999999999999999999";
    QTest::newRow("float32 beyond the largest") << "Float32 AB CD" << "3.5e38";
    QTest::newRow("float32 far beyond") << "Float32 CD AB" << "-1e39";
    // Only a point is accepted as the decimal separator, so "1,5" is refused.
    QTest::newRow("float32 decimal comma") << "Float32 AB CD" << "1,5";
    QTest::newRow("float32 letters") << "Float32 AB CD" << "abc";
    QTest::newRow("float32 empty") << "Float32 AB CD" << "";
    QTest::newRow("float32 two points") << "Float32 AB CD" << "1.2.3";
    QTest::newRow("float64 beyond the largest") << "Float64 AB CD EF GH" << "1e309";
    QTest::newRow("float64 hex") << "Float64 AB CD EF GH" << "0x10";
}

void TestRegisterFormat::refused()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Pre-filled with the marker 0xAAAA; the compare below shows a refused encode leaves the
    // output untouched. The range must not be empty, so it can be shown to the user.
    QVector<quint16> encoded{0xAAAA};
    QVERIFY(!format(name).encode(text, &encoded));
    QCOMPARE(encoded, QVector<quint16>{0xAAAA});
    QVERIFY(!format(name).range().isEmpty());
}

// Values start at the block's first register; registers after the last
// whole value stand alone as Unsigned (an odd count in a pair format).
void TestRegisterFormat::blocksFallIntoValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("spans");

    // spans lists one entry per register: the format's width at the first register of a whole
    // value, 0 inside it, and 1 for a leftover.
    QTest::newRow("one-register format") << "Hex" << 3 << QList<int>{1, 1, 1};
    QTest::newRow("pairs, even count") << "Float32 AB CD" << 4 << QList<int>{2, 0, 2, 0};
    QTest::newRow("pairs, odd count") << "Int32 CD AB" << 5 << QList<int>{2, 0, 2, 0, 1};
    QTest::newRow("pair format, one register") << "UInt32 AB CD" << 1 << QList<int>{1};
    // 6 / 4 * 4 = 4, so registers 0 to 3 form one value and registers 4 and 5 are left over.
    QTest::newRow("four registers, six read") << "Float64 AB CD EF GH" << 6 << QList<int>{4, 0, 0, 0, 1, 1};
    QTest::newRow("four registers, three read") << "Float64 AB CD EF GH" << 3 << QList<int>{1, 1, 1};
}

void TestRegisterFormat::blocksFallIntoValues()
{
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(QList<int>, spans);
    const RegisterFormat f = format(name);
    for (int index = 0; index < count; ++index) {
        QCOMPARE(f.span(count, index), spans.at(index));
        // Integer division gives where the last whole value ends. With 5 registers and width 2
        // this is 4, so index 4 is left over and formatAt gives the default Unsigned.
        const bool leftOver = index >= count / f.width() * f.width();
        QCOMPARE(f.formatAt(count, index), leftOver ? RegisterFormat() : f);
    }
    // An index past the block or below 0 gets a span of 0.
    QCOMPARE(f.span(count, count), 0);
    QCOMPARE(f.span(count, -1), 0);
}

void TestRegisterFormat::references_data()
{
    QTest::addColumn<int>("funCode");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("reference");

    // A reference is the table digit followed by address + 1, zero-padded to four digits: funCode
    // 4 with address 99 gives "4" and "0100".
    QTest::newRow("first coil") << 2 << 0 << "00001";
    QTest::newRow("first discrete input") << 1 << 0 << "10001";
    QTest::newRow("first input register") << 3 << 0 << "30001";
    QTest::newRow("first holding register") << 4 << 0 << "40001";
    QTest::newRow("holding register 99") << 4 << 99 << "40100";
    QTest::newRow("last five-digit reference") << 4 << 9998 << "49999";
    // Address 9999 gives 10000, which no longer fits four digits, so the reference grows to six
    // characters.
    QTest::newRow("six digits beyond") << 4 << 9999 << "410000";
    QTest::newRow("last address") << 3 << 65535 << "365536";
    // funCode 0 names no table, so the text is the address itself, without the + 1.
    QTest::newRow("no table: the address") << 0 << 17 << "17";
}

void TestRegisterFormat::references()
{
    QFETCH(int, funCode);
    QFETCH(int, address);
    QFETCH(QString, reference);
    QCOMPARE(ModbusReference::text(funCode, address), reference);
}

// No event loop is needed here, but the macro still gives the tests a QCoreApplication.
QTEST_GUILESS_MAIN(TestRegisterFormat)
#include "tst_registerformat.moc"

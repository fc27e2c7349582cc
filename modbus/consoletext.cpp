/*
 * Builds the console's coloured HTML lines and the Modbus RTU frames shown beside them. Messages
 * are escaped and wrapped in a font tag whose colour depends on the process-wide theme, which is
 * kept atomic so that any thread may set or read it. A frame is the slave id, then a PDU from
 * buildRequest or buildResponse, then the CRC appended low byte first. The CRC comes from two byte
 * tables computed at compile time and is shared by appendCrc and checkCrc.
 */
#include "modbus/consoletext.h"

#include "modbus/bus/words.h"

#include <array>
#include <atomic>

namespace ConsoleText {
namespace {

// Starts at 1, the light theme; theme() reads any non-zero value as 1.
std::atomic<int> g_theme{1};

// The two 256-entry tables of the Modbus serial line CRC: for each index the
// low and the high byte of the reflected 0xA001 remainder.
struct CrcTables {
    std::array<quint8, 256> lo{};
    std::array<quint8, 256> hi{};
};

// Being constexpr, the tables are built by the compiler: each index goes through eight shift
// steps, XORing 0xA001 whenever the bit shifted out is 1.
constexpr CrcTables makeCrcTables()
{
    CrcTables t;
    for (int i = 0; i < 256; ++i) {
        quint16 r = quint16(i);
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1) ? quint16((r >> 1) ^ 0xA001) : quint16(r >> 1);
        t.lo[i] = quint8(r & 0xFF);
        t.hi[i] = quint8(r >> 8);
    }
    return t;
}

constexpr CrcTables kCrc = makeCrcTables();

// Coil and discrete-input values travel as a byte count and packed bits,
// first bit in the least significant position.
void putBits(QByteArray &frame, const QModbusDataUnit &unit, int count)
{
    // The byte count rounds up: 10 values give 2 bytes, the second holding bits 8 and 9 in its two
    // lowest positions.
    const int byteCount = (count + 7) / 8;
    frame.append(char(byteCount));
    for (int b = 0; b < byteCount; ++b) {
        quint8 packed = 0;
        // Stopping at count leaves the unused high bits of the last byte at 0.
        for (int bit = 0; bit < 8 && b * 8 + bit < count; ++bit) {
            if (unit.value(b * 8 + bit) != 0)
                packed |= quint8(1u << bit);
        }
        frame.append(char(packed));
    }
}

void putRegisters(QByteArray &frame, const QModbusDataUnit &unit, int count)
{
    // Two bytes per register, for example 3 registers give a byte count of 6.
    frame.append(char((2 * count) & 0xFF));
    for (int i = 0; i < count; ++i)
        putWord(frame, unit.value(i));
}

void buildRequest(QByteArray &frame, const QModbusDataUnit &unit, bool write)
{
    const quint16 address = quint16(unit.startAddress());
    // Only the low 16 bits of the value count are kept, as in the quantity field.
    const int count = int(quint16(unit.valueCount()));
    // A function of 0 marks a case with no request: writing discrete inputs or input registers,
    // writing more than one coil, or an unknown table.
    quint8 function = 0;
    switch (unit.registerType()) {
    case QModbusDataUnit::DiscreteInputs:
        function = write ? 0 : 0x02;
        break;
    case QModbusDataUnit::Coils:
        function = write ? (count <= 1 ? 0x05 : 0) : 0x01;
        break;
    case QModbusDataUnit::InputRegisters:
        function = write ? 0 : 0x04;
        break;
    case QModbusDataUnit::HoldingRegisters:
        // A count of 0 or 1 uses the single-register write, so an empty unit still sends value(0).
        function = write ? (count <= 1 ? 0x06 : 0x10) : 0x03;
        break;
    default:
        break;
    }
    if (function == 0)
        return;
    frame.append(char(function));
    putWord(frame, address);
    switch (function) {
    case 0x05:
        // A single-coil write encodes ON as 0xFF00 and OFF as 0x0000.
        putWord(frame, unit.value(0) != 0 ? 0xFF00 : 0x0000);
        break;
    case 0x06:
        putWord(frame, unit.value(0));
        break;
    // The multiple-register write carries the quantity, then a byte count and the register words.
    case 0x10:
        putWord(frame, quint16(count));
        putRegisters(frame, unit, count);
        break;
    // The read functions 0x01 to 0x04 carry only the start address and the quantity.
    default:
        putWord(frame, quint16(count));
        break;
    }
}

// The function byte is the caller's, not derived from the table; an unknown table appends nothing,
// not even the function.
void buildResponse(QByteArray &frame, const QModbusDataUnit &unit, quint8 function)
{
    const int count = int(quint16(unit.valueCount()));
    switch (unit.registerType()) {
    case QModbusDataUnit::DiscreteInputs:
    case QModbusDataUnit::Coils:
        frame.append(char(function));
        putBits(frame, unit, count);
        break;
    case QModbusDataUnit::InputRegisters:
    case QModbusDataUnit::HoldingRegisters:
        frame.append(char(function));
        putRegisters(frame, unit, count);
        break;
    default:
        break;
    }
}

} // namespace

// The text of a message is never markup: names, paths and library error
// strings come from outside and would otherwise be drawn as rich text.
QString errorForm(const QString &text)
{
    return QStringLiteral("<font color='red'>[ERROR]-") + text.toHtmlEscaped() + QStringLiteral("</font>");
}

QString infoForm(const QString &text)
{
    const QString color = theme() == 0 ? QStringLiteral("lime") : QStringLiteral("#33691e");
    return QStringLiteral("<font color='") + color + QStringLiteral("'>[INFO]-") + text.toHtmlEscaped() + QStringLiteral("</font>");
}

QString warnForm(const QString &text)
{
    const QString color = theme() == 0 ? QStringLiteral("yellow") : QStringLiteral("#d500f9");
    return QStringLiteral("<font color='") + color + QStringLiteral("'>[WARN]-") + text.toHtmlEscaped() + QStringLiteral("</font>");
}

void setTheme(int theme)
{
    // Stored as given; theme() folds the value into 0 or 1 on each read.
    g_theme = theme;
}

int theme()
{
    return g_theme.load() == 0 ? 0 : 1;
}

QByteArray buildFrame(const QModbusDataUnit &unit, qint8 slaveId, int mode)
{
    QByteArray frame;
    frame.append(char(slaveId));
    // Any other mode adds no PDU, so the frame is the slave id and its CRC only.
    if (mode == ReadRequest || mode == WriteRequest)
        buildRequest(frame, unit, mode == WriteRequest);
    appendCrc(frame);
    return frame;
}

QByteArray responseFrame(const QModbusDataUnit &unit, qint8 slaveId, quint8 function)
{
    QByteArray frame;
    frame.append(char(slaveId));
    buildResponse(frame, unit, function);
    appendCrc(frame);
    return frame;
}

QString frameText(const QByteArray &frame)
{
    // Bytes become upper-case hex pairs separated by spaces: bytes 0x01 and 0xAB give "01 AB".
    return QString::fromLatin1(frame.toHex(' ').toUpper());
}

quint16 crc16(const char *data, int size)
{
    // The register starts at 0xFFFF. Each data byte XORed into the low byte picks a table entry;
    // the new low byte is the old high byte XOR that entry's lo, and the new high byte is its hi.
    quint8 lo = 0xFF; // low-order byte of the CRC register, sent first
    quint8 hi = 0xFF;
    for (int i = 0; i < size; ++i) {
        const quint8 index = quint8(lo ^ quint8(data[i]));
        lo = quint8(hi ^ kCrc.lo[index]);
        hi = kCrc.hi[index];
    }
    return quint16((hi << 8) | lo);
}

void appendCrc(QByteArray &frame)
{
    const quint16 crc = crc16(frame.constData(), frame.size());
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
}

bool checkCrc(const QByteArray &frame)
{
    // A frame needs at least one body byte plus the two CRC bytes.
    if (frame.size() < 3)
        return false;
    const int body = frame.size() - 2;
    const quint16 crc = crc16(frame.constData(), body);
    // The stored bytes are compared in transmission order: low byte, then high byte.
    return quint8(frame.at(body)) == (crc & 0xFF) && quint8(frame.at(body + 1)) == (crc >> 8);
}

} // namespace ConsoleText

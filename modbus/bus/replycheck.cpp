/*
 * Checks a Modbus answer against the request it is taken for, then turns a checked read answer
 * into values. mismatch() tests in order the answering unit, an empty answer, the exception form,
 * the function code, and then the data: reads go to readMismatch() for byte count against
 * quantity, and writes are compared with the first four data bytes of the request. values() relies
 * on mismatch() having found nothing.
 */
#include "modbus/bus/replycheck.h"

#include "modbus/bus/words.h"

namespace {

constexpr quint8 kExceptionBit = 0x80;

bool readsBits(quint8 function)
{
    return function == QModbusPdu::ReadCoils || function == QModbusPdu::ReadDiscreteInputs;
}

bool readsRegisters(quint8 function)
{
    return function == QModbusPdu::ReadHoldingRegisters || function == QModbusPdu::ReadInputRegisters;
}

QString hex(quint8 byte)
{
    return QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
}

QString plural(int n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// A read answer: a byte count, then exactly that many bytes, as many as the
// quantity asked needs.
QString readMismatch(quint8 function, int asked, const QByteArray &data)
{
    if (data.isEmpty())
        return QStringLiteral("no byte count");
    const int byteCount = quint8(data.at(0));
    // The count must equal the bytes that follow it: data 04 00 0A 00 0B has count 4 with 4
    // following, so it passes on.
    if (data.size() - 1 != byteCount)
        return QStringLiteral("byte count %1 with %2 following").arg(byteCount).arg(data.size() - 1);
    if (readsRegisters(function)) {
        if (byteCount == 2 * asked)
            return {};
        // An odd count cannot be whole registers, so it is named in bytes.
        if (byteCount % 2 != 0)
            return QStringLiteral("byte count %1 for %2").arg(byteCount).arg(plural(asked, "register", "registers"));
        return QStringLiteral("%1 for %2 asked").arg(plural(byteCount / 2, "register", "registers")).arg(asked);
    }
    // Bits are packed eight to a byte, rounded up: 10 coils asked need (10+7)/8 = 2 bytes.
    const int expected = (asked + 7) / 8;
    if (byteCount == expected)
        return {};
    return QStringLiteral("byte count %1 for %2 (%3 expected)")
        .arg(byteCount)
        .arg(plural(asked, "bit", "bits"))
        .arg(expected);
}

} // namespace

namespace ReplyCheck {

QString mismatch(const Request &request, int answeringUnit, const QByteArray &pdu)
{
    if (answeringUnit != request.unitId)
        return QStringLiteral("answer from unit %1").arg(answeringUnit);
    if (pdu.isEmpty())
        return QStringLiteral("empty answer");
    const QModbusRequest asked = request.pdu();
    const auto function = quint8(asked.functionCode());
    const auto answered = quint8(pdu.at(0));
    const QByteArray data = pdu.mid(1);
    // An exception answer carries one byte, its code: function 0x03 answered as 0x83 plus one byte
    // fits.
    if (answered == (function | kExceptionBit))
        return data.size() == 1 ? QString() : QStringLiteral("exception of %1 bytes").arg(data.size());
    if (answered != function)
        return QStringLiteral("function %1 for %2").arg(hex(answered), hex(function));
    if (request.kind == Request::Read)
        return readMismatch(function, int(request.unit.valueCount()), data);
    // A write is answered with an echo: address and value (single), or
    // address and quantity (multiple).
    const QByteArray echo = asked.data().left(4);
    if (data != echo)
        return QStringLiteral("echo %1 for %2")
            .arg(QString::fromLatin1(data.toHex(' ').toUpper()), QString::fromLatin1(echo.toHex(' ').toUpper()));
    return {};
}

QModbusDataUnit values(const Request &request, const QByteArray &pdu)
{
    QModbusDataUnit unit(request.unit.registerType(), request.unit.startAddress(), request.unit.valueCount());
    const auto function = quint8(pdu.at(0));
    // Skips the function code and the byte count, so the values start at the answer's third byte.
    const QByteArray bytes = pdu.mid(2);
    for (int i = 0; i < int(unit.valueCount()); ++i) {
        // Bit i sits in byte i/8 at bit i%8 from the low end: bit 9 is bit 1 of byte 1.
        if (readsBits(function))
            unit.setValue(i, (quint8(bytes.at(i / 8)) >> (i % 8)) & 1u);
        else
            unit.setValue(i, wordAt(bytes, 2 * i));
    }
    return unit;
}

Reply rejected(const QString &mismatch)
{
    Reply reply;
    reply.outcome = Reply::Rejected;
    reply.sent = true;
    reply.error = QModbusDevice::UnknownError;
    reply.errorText = mismatch;
    return reply;
}

} // namespace ReplyCheck

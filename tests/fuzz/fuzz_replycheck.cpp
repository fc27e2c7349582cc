// libFuzzer target over the check of an answer against its request: any
// answer bytes, for any read or write request, come back as fitting or not,
// without a crash, a read out of bounds or undefined behaviour. An answer
// taken as fitting a read holds exactly the values asked for, and an answer
// built to fit is taken with the very values it carries.
#include "modbus/bus/replycheck.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

quint8 take(const uint8_t *&data, size_t &size)
{
    if (size == 0)
        return 0;
    --size;
    return *data++;
}

// The request, from the first bytes: kind, table, unit, start and quantity
// within what Modbus allows for the table.
Request requestFrom(const uint8_t *&data, size_t &size)
{
    const quint8 shape = take(data, size);
    const int unit = take(data, size);
    const int startHigh = take(data, size);
    const int start = startHigh << 8 | take(data, size);
    const int rawHigh = take(data, size);
    const int raw = rawHigh << 8 | take(data, size);
    const auto table = QModbusDataUnit::RegisterType(1 + (shape & 3));
    const bool bits = table == QModbusDataUnit::Coils || table == QModbusDataUnit::DiscreteInputs;
    const int count = 1 + raw % (bits ? 2000 : 125);
    QModbusDataUnit values(table, start, quint16(count));
    for (int i = 0; i < count; ++i)
        values.setValue(i, quint16(bits ? (raw >> (i % 16)) & 1 : raw + i));
    const bool writable = table == QModbusDataUnit::Coils || table == QModbusDataUnit::HoldingRegisters;
    return (shape & 4) && writable ? Request::write(unit, values) : Request::read(unit, values);
}

// The answer a device gives when it does as asked.
QByteArray fittingAnswer(const Request &request, const uint8_t *data, size_t size)
{
    const QModbusRequest asked = request.pdu();
    QByteArray pdu(1, char(asked.functionCode()));
    if (request.kind == Request::Write)
        return pdu + asked.data().left(4);
    const int count = int(request.unit.valueCount());
    const bool bits = request.unit.registerType() == QModbusDataUnit::Coils
                      || request.unit.registerType() == QModbusDataUnit::DiscreteInputs;
    const int bytes = bits ? (count + 7) / 8 : 2 * count;
    pdu.append(char(bytes));
    for (int i = 0; i < bytes; ++i)
        pdu.append(size > 0 ? char(data[size_t(i) % size]) : char(i));
    return pdu;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Request request = requestFrom(data, size);
    const int answeringUnit = take(data, size);
    const QByteArray answer(reinterpret_cast<const char *>(data), int(size));

    if (ReplyCheck::mismatch(request, answeringUnit, answer).isEmpty() && request.kind == Request::Read
        && quint8(answer.at(0)) < 0x80) {
        check(answeringUnit == request.unitId);
        check(ReplyCheck::values(request, answer).valueCount() == request.unit.valueCount());
    }

    const QByteArray fitting = fittingAnswer(request, data, size);
    check(ReplyCheck::mismatch(request, request.unitId, fitting).isEmpty());
    if (request.kind == Request::Read) {
        const QModbusDataUnit values = ReplyCheck::values(request, fitting);
        check(values.valueCount() == request.unit.valueCount());
        check(values.startAddress() == request.unit.startAddress());
        const bool bits = request.unit.registerType() == QModbusDataUnit::Coils
                          || request.unit.registerType() == QModbusDataUnit::DiscreteInputs;
        for (int i = 0; i < int(values.valueCount()); ++i) {
            const quint16 expected = bits ? (quint8(fitting.at(2 + i / 8)) >> (i % 8)) & 1u
                                          : quint16(quint8(fitting.at(2 + 2 * i)) << 8 | quint8(fitting.at(3 + 2 * i)));
            check(values.value(i) == expected);
        }
        // One value (or, for bits, one byte) more never fits.
        QByteArray longer = fitting + fitting.right(bits ? 1 : 2);
        longer[1] = char(quint8(longer.at(1)) + (bits ? 1 : 2));
        check(!ReplyCheck::mismatch(request, request.unitId, longer).isEmpty());
    }
    return 0;
}

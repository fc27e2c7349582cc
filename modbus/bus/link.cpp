/*
 * Builds each request's PDU from its data unit and runs the loop every link shares: transact calls
 * the implementation's attempt, tells each attempt that went out and was not cut through traffic,
 * stamped with the request's slave, function, start and count, and sends again only after a
 * time-out. pauseAfterAnswer counts from the last noteAnswer and subtracts the gap the line keeps
 * anyway.
 */
#include "modbus/bus/link.h"

#include "modbus/bus/words.h"

#include <QDateTime>
#include <QThread>

namespace {

// Any register type outside the four tables gives Invalid.
QModbusPdu::FunctionCode readFunction(QModbusDataUnit::RegisterType table)
{
    switch (table) {
    case QModbusDataUnit::DiscreteInputs:
        return QModbusPdu::ReadDiscreteInputs;
    case QModbusDataUnit::Coils:
        return QModbusPdu::ReadCoils;
    case QModbusDataUnit::InputRegisters:
        return QModbusPdu::ReadInputRegisters;
    case QModbusDataUnit::HoldingRegisters:
        return QModbusPdu::ReadHoldingRegisters;
    default:
        return QModbusPdu::Invalid;
    }
}

} // namespace

QModbusRequest Request::pdu() const
{
    const quint16 address = quint16(unit.startAddress());
    const int count = int(unit.valueCount());
    QByteArray data;
    putWord(data, address);
    if (kind == Read) {
        putWord(data, quint16(count));
        return QModbusRequest(readFunction(unit.registerType()), data);
    }
    switch (unit.registerType()) {
    case QModbusDataUnit::Coils:
        if (count == 1) {
            putWord(data, unit.value(0) != 0 ? 0xFF00 : 0x0000);
            return QModbusRequest(QModbusPdu::WriteSingleCoil, data);
        }
        putWord(data, quint16(count));
        // Byte count of the packed coils: 10 coils give 2 bytes, the second holding coils 8 and 9
        // in bits 0 and 1.
        data.append(char((count + 7) / 8));
        for (int byte = 0; byte < (count + 7) / 8; ++byte) {
            quint8 packed = 0; // the first coil in the least significant bit
            for (int bit = 0; bit < 8 && byte * 8 + bit < count; ++bit)
                packed |= unit.value(byte * 8 + bit) != 0 ? quint8(1u << bit) : 0;
            data.append(char(packed));
        }
        return QModbusRequest(QModbusPdu::WriteMultipleCoils, data);
    case QModbusDataUnit::HoldingRegisters:
        if (count == 1) {
            putWord(data, unit.value(0));
            return QModbusRequest(QModbusPdu::WriteSingleRegister, data);
        }
        putWord(data, quint16(count));
        data.append(char(2 * count));
        for (int i = 0; i < count; ++i)
            putWord(data, unit.value(i));
        return QModbusRequest(QModbusPdu::WriteMultipleRegisters, data);
    // Discrete inputs and input registers cannot be written, so a write to them yields an Invalid
    // request.
    default:
        return QModbusRequest(QModbusPdu::Invalid, data);
    }
}

// An exception answer carries one data byte, its code.
int Reply::exceptionCode() const
{
    return outcome == Exception && answerData.size() == 1 ? quint8(answerData.at(0)) : 0xff;
}

Reply Link::transact(const Request &request)
{
    // retries_ counts repeats after the first sending: 2 allows up to 3 attempts.
    int repeatsLeft = retries_;
    const QModbusRequest pdu = request.pdu();
    for (;;) {
        // Taken before the attempt and used as the record's time only when the link left timeMs at
        // 0.
        const qint64 sentMs = QDateTime::currentMSecsSinceEpoch();
        Reply reply = attempt(request);
        // A request cut short says nothing about the line.
        if (reply.sent && reply.outcome != Reply::Cut) {
            WireRecord &wire = reply.wire;
            if (wire.timeMs == 0)
                wire.timeMs = sentMs;
            wire.slave = quint8(request.unitId);
            wire.function = quint8(pdu.functionCode());
            wire.start = quint16(request.unit.startAddress());
            wire.count = quint16(request.unit.valueCount());
            Q_EMIT traffic(wire);
        }
        // Only a Failed reply with a time-out error is repeated; every other outcome returns at
        // once, and each sending that went out was reported on its own above.
        if (reply.outcome != Reply::Failed || reply.error != QModbusDevice::TimeoutError || repeatsLeft == 0)
            return reply;
        --repeatsLeft;
    }
}

void Link::pauseAfterAnswer(int ms)
{
    // Before the first answer of all there is no arrival to count from: a
    // request cut short by a stop or a lost line then needs no pause.
    if (!lastAnswer_.isValid())
        return;
    // Example: ms 50, an answer 20 ms ago and an own gap of 5000 µs leave 50000 - 20000 - 5000 =
    // 25000 µs of sleep; a result of zero or less sleeps not at all.
    const qint64 pauseUs = qint64(ms) * 1000 - lastAnswer_.nsecsElapsed() / 1000 - ownGapUs();
    if (pauseUs > 0)
        QThread::usleep(ulong(pauseUs));
}

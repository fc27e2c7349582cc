/*
 * Tracks the last fault and the last received byte and turns them into the quiet time a serial
 * Modbus line still owes.
 */
#include "modbus/bus/lineguard.h"

#include <QSerialPort>

void LineGuard::noteFault(qint64 atUs, qint64 timeoutUs)
{
    faultUs_ = atUs;
    timeoutUs_ = qMax<qint64>(0, timeoutUs);
}

void LineGuard::noteBytes(qint64 atUs)
{
    lastByteUs_ = atUs;
}

qint64 LineGuard::quietForUs(qint64 atUs, qint64 characterUs) const
{
    if (faultUs_ < 0)
        return 0;
    qint64 end = faultUs_ + timeoutUs_;
    if (lastByteUs_ >= 0) {
        // 3.5 characters, rounded up: at 1042 µs a character, (36470 + 9) / 10 gives 3647 µs.
        const qint64 silenceEnd = lastByteUs_ + (35 * characterUs + 9) / 10;
        end = qMax(end, qMin(silenceEnd, faultUs_ + 2 * timeoutUs_));
    }
    return qMax<qint64>(0, end - atUs);
}

void LineGuard::release()
{
    faultUs_ = -1;
    lastByteUs_ = -1;
}

qint64 LineGuard::characterUs(int baudRate, int dataBits, int parity, int stopBits)
{
    if (baudRate <= 0)
        return 0;
    // Stop bits in halves: OneAndHalfStop is 3 in QSerialPort's enumeration.
    const int stopHalves = stopBits == QSerialPort::OneAndHalfStop ? 3 : 2 * qMax(1, stopBits);
    const int halfBits = 2 * (1 + qBound(5, dataBits, 8) + (parity == QSerialPort::NoParity ? 0 : 1)) + stopHalves;
    // Example, 9600 baud 8N1: 20 half bits give 10,000,000, and (10,000,000 + 9599) / 9600 = 1042
    // µs, the division rounded up.
    return (qint64(halfBits) * 1000000 / 2 + baudRate - 1) / baudRate;
}

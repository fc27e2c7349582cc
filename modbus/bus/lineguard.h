#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// When a serial Modbus line may carry the next request after one went
// unanswered. RTU replies carry no transaction id, so a client takes any reply
// of the right slave and function for the request it has open: a reply that
// comes after its request timed out would be read as the next request's
// answer. After such a fault the line therefore stays quiet for one more
// response time-out, counted from the fault, and until 3.5 characters of
// silence have followed the last byte received; the late reply arrives
// meanwhile and is dropped, as no request is open. A line that never falls
// silent is waited for no longer than two time-outs after the fault.
//
// Times are microseconds on the guard's own monotonic clock (nowUs()).
class LineGuard
{
public:
    LineGuard() { clock_.start(); }

    qint64 nowUs() const { return clock_.nsecsElapsed() / 1000; }

    // A request ended without a usable reply at `atUs`; the device may still
    // answer it up to `timeoutUs` later than it should have.
    void noteFault(qint64 atUs, qint64 timeoutUs);
    // Bytes were received at `atUs`.
    void noteBytes(qint64 atUs);
    // How long the line must stay quiet from `atUs` on; 0 when it may send.
    qint64 quietForUs(qint64 atUs, qint64 characterUs) const;
    // The guard has been kept: nothing holds the line any more.
    void release();

    // One character on the line (start bit, data bits, parity bit, stop
    // bits) at the given framing, QSerialPort's enumeration values.
    static qint64 characterUs(int baudRate, int dataBits, int parity, int stopBits);

private:
    QElapsedTimer clock_;
    qint64 faultUs_ = -1; // -1: no fault to guard against
    qint64 timeoutUs_ = 0;
    qint64 lastByteUs_ = -1;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A fault the device shows on demand, for every Nth request it hears or for
// requests that touch a given register address, as often as `times` says.
//   KIND:every=N | KIND:register=ADDR  [:code=X] [:delay=MS] [:times=N]
// KIND is one of noreply, exception, badcrc, truncate, noise, late, unplug,
// or a well-framed answer that does not fit its request: extra (one value
// more than asked), fewer (one value less), bits (a register read answered
// with a bit read's byte count), wrongunit (another unit answers),
// wrongfunction (another read or write function); or, on TCP, a stream
// that cannot be framed: garbage (bytes that are no Modbus TCP frame),
// badlength (the header's length field out of bounds).
struct Fault {
    enum class Kind {
        NoReply, Exception, BadCrc, Truncate, Noise, Late, Unplug,
        Extra, Fewer, Bits, WrongUnit, WrongFunction, Garbage, BadLength
    };

    Kind kind = Kind::NoReply;
    int every = 0;      // 0: not by count
    int reg = -1;       // -1: not by address
    int code = 4;       // exception code (server device failure by default)
    int delayMs = 2000; // extra delay of a late reply
    int times = 0;      // how often it shows; 0: for ever
    int shown = 0;

    static bool parse(const QString &text, Fault *fault, QString *error);
    bool matches(quint64 requestNumber, int addr, int count) const;

    // Applies a damaging fault to a reply on its way to the line, framed for
    // TCP (MBAP header) or RTU (address and CRC).
    QByteArray damage(const QByteArray &reply, bool tcp) const;

private:
    QByteArray reshaped(const QByteArray &pdu) const;
};

class FaultList
{
public:
    void add(const Fault &fault) { m_faults.append(fault); }
    void clear() { m_faults.clear(); }
    // The first fault that applies to this request, or null; it counts as shown.
    const Fault *match(quint64 requestNumber, int addr, int count);

private:
    QList<Fault> m_faults;
};

/*
 * Turns fault descriptions written as text into Fault values, picks which fault hits each request,
 * and rewrites reply frames to show that fault. FaultList::match goes through the faults in list
 * order and returns the first one that still has showings left and whose count or address rule
 * fits the request. damage changes a finished reply. For answers that must stay well framed but
 * not fit their request, it hands only the PDU to reshaped, then rebuilds the header, length and
 * CRC. Kinds that damage has no case for, such as noreply, late, exception and unplug, come back
 * unchanged.
 */
#include "tools/brixel-sim/faults.h"

#include "modbus/consoletext.h"

#include <QStringList>

namespace {

struct KindName {
    const char *name;
    Fault::Kind kind;
};

const KindName kKinds[] = {
    {"noreply", Fault::Kind::NoReply}, {"exception", Fault::Kind::Exception},
    {"badcrc", Fault::Kind::BadCrc},   {"truncate", Fault::Kind::Truncate},
    {"noise", Fault::Kind::Noise},     {"late", Fault::Kind::Late},
    {"unplug", Fault::Kind::Unplug},   {"extra", Fault::Kind::Extra},
    {"fewer", Fault::Kind::Fewer},     {"bits", Fault::Kind::Bits},
    {"wrongunit", Fault::Kind::WrongUnit}, {"wrongfunction", Fault::Kind::WrongFunction},
    {"garbage", Fault::Kind::Garbage}, {"badlength", Fault::Kind::BadLength},
};

constexpr int kMbapLength = 7; // transaction, protocol, length, unit

bool readsRegisters(quint8 function)
{
    return function == 0x03 || function == 0x04;
}

bool readsBits(quint8 function)
{
    return function == 0x01 || function == 0x02;
}

bool readNumber(const QString &text, int *number)
{
    bool ok = false;
    *number = text.toInt(&ok, 0); // decimal, or hexadecimal with 0x
    return ok;
}

} // namespace

bool Fault::parse(const QString &text, Fault *fault, QString *error)
{
    // For example, "late:register=0x10:delay=500" gives the kind name and two options: reg 16 and
    // delayMs 500.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    Fault parsed;
    bool known = false;
    for (const KindName &k : kKinds) {
        if (parts.first() == QLatin1String(k.name)) {
            parsed.kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        *error = QStringLiteral("unknown fault kind '%1'").arg(parts.first());
        return false;
    }
    for (int i = 1; i < parts.size(); ++i) {
        const QString name = parts.at(i).section(QLatin1Char('='), 0, 0);
        int number = 0;
        // An option with no '=' leaves an empty value, which fails to parse and is reported as a
        // bad value.
        if (!readNumber(parts.at(i).section(QLatin1Char('='), 1), &number)) {
            *error = QStringLiteral("bad value in '%1'").arg(parts.at(i));
            return false;
        }
        if (name == QLatin1String("every") && number > 0)
            parsed.every = number;
        else if (name == QLatin1String("register") && number >= 0 && number <= 0xFFFF)
            parsed.reg = number;
        else if (name == QLatin1String("code") && number > 0 && number < 256)
            parsed.code = number;
        else if (name == QLatin1String("delay") && number >= 0)
            parsed.delayMs = number;
        else if (name == QLatin1String("times") && number > 0)
            parsed.times = number;
        else {
            *error = QStringLiteral("bad fault option '%1'").arg(parts.at(i));
            return false;
        }
    }
    // A fault needs at least one trigger. Without one it would never match.
    if (parsed.every == 0 && parsed.reg < 0) {
        *error = QStringLiteral("a fault needs every=N or register=ADDR");
        return false;
    }
    *fault = parsed;
    return true;
}

bool Fault::matches(quint64 requestNumber, int addr, int count) const
{
    // With every=3, requests 3, 6, 9 and so on match. When both rules are set, both must hold.
    if (every > 0 && requestNumber % quint64(every) != 0)
        return false;
    // A register fault only hits requests that carry an address. A count of zero still covers one
    // register. For example, reg=10 matches addr 8 with count 3, because 8..10 includes 10.
    if (reg >= 0 && (addr < 0 || reg < addr || reg >= addr + qMax(count, 1)))
        return false;
    return true;
}

QByteArray Fault::damage(const QByteArray &reply, bool tcp) const
{
    // RTU frames are an address byte, the PDU and a 2-byte CRC. TCP frames are a 7-byte MBAP
    // header and the PDU.
    const int head = tcp ? kMbapLength : 1;
    const int tail = tcp ? 0 : 2;
    // This keeps at least one PDU byte, which reshaped reads at index 0.
    if (reply.size() <= head + tail)
        return reply;
    switch (kind) {
    case Kind::BadCrc: {
        QByteArray bad = reply;
        bad[bad.size() - 1] = char(bad.at(bad.size() - 1) ^ 0xFF);
        return bad;
    }
    case Kind::Truncate:
        // A 9-byte reply keeps 4 bytes.
        return reply.left(qMax(1, reply.size() / 2));
    case Kind::Noise:
        return QByteArray::fromHex("FF00A5") + reply;
    case Kind::Garbage:
        return QByteArray::fromHex("DEADBEEF0102030405");
    case Kind::BadLength: {
        QByteArray bad = reply;
        if (tcp) {
            // Bytes 4 and 5 are the MBAP length field. On RTU the reply passes through unchanged.
            bad[4] = char(0xFF);
            bad[5] = char(0xFF);
        }
        return bad;
    }
    case Kind::Extra: case Kind::Fewer: case Kind::Bits: case Kind::WrongUnit: case Kind::WrongFunction: {
        QByteArray frame = reply.left(head);
        const QByteArray pdu = reshaped(reply.mid(head, reply.size() - head - tail));
        // The unit byte is the last header byte on both lines. 255 wraps to 0.
        if (kind == Kind::WrongUnit)
            frame[head - 1] = char(quint8(frame.at(head - 1)) + 1);
        if (tcp) {
            // The MBAP length counts the unit byte plus the PDU.
            frame[4] = char((pdu.size() + 1) >> 8);
            frame[5] = char((pdu.size() + 1) & 0xFF);
        }
        frame += pdu;
        // A fresh CRC makes the frame check out, so only its content is wrong.
        if (!tcp)
            ConsoleText::appendCrc(frame);
        return frame;
    }
    default:
        return reply;
    }
}

// A well-framed answer that does not fit its request; exception answers and
// the answers to writes keep their shape except for the function code.
QByteArray Fault::reshaped(const QByteArray &pdu) const
{
    QByteArray out = pdu;
    const auto function = quint8(pdu.at(0));
    const bool read = readsRegisters(function) || readsBits(function);
    switch (kind) {
    case Kind::WrongFunction: {
        // Its neighbour: 1 and 2, 3 and 4, 5 and 6, 15 and 16 swap.
        const quint8 base = function & 0x7F;
        // 0x0F^0x1F gives 0x10, and the reverse also holds. Otherwise 3 becomes ((2^1)+1)=4, and 4
        // becomes ((3^1)+1)=3. The 0x80 exception bit is kept.
        const quint8 other = base == 0x0F || base == 0x10 ? (base ^ 0x1F) : quint8(((base - 1) ^ 1) + 1);
        out[0] = char((function & 0x80) | other);
        return out;
    }
    case Kind::Extra:
        if (read) {
            // One more register means two more bytes, and one more byte of bits means one byte.
            // The byte count rises by the same amount.
            const int more = readsRegisters(function) ? 2 : 1;
            out[1] = char(quint8(out.at(1)) + more);
            out += QByteArray(more, char(0x5A));
        }
        return out;
    case Kind::Fewer:
        if (read) {
            // The byte count never drops below zero.
            const int less = qMin(int(quint8(out.at(1))), readsRegisters(function) ? 2 : 1);
            out[1] = char(quint8(out.at(1)) - less);
            out.chop(less);
        }
        return out;
    case Kind::Bits:
        if (readsRegisters(function)) {
            // For example, 20 data bytes are 10 registers, which are answered with 2 bytes, as a
            // 10-bit read would be.
            const int registers = quint8(out.at(1)) / 2;
            const int bytes = (registers + 7) / 8;
            out = out.left(2 + bytes);
            out[1] = char(bytes);
        }
        return out;
    default:
        return out;
    }
}

const Fault *FaultList::match(quint64 requestNumber, int addr, int count)
{
    for (Fault &fault : m_faults) {
        // A times of 0 never runs out. The returned pointer points into the list, so read it
        // before any add or clear.
        if ((fault.times == 0 || fault.shown < fault.times) && fault.matches(requestNumber, addr, count)) {
            ++fault.shown;
            return &fault;
        }
    }
    return nullptr;
}

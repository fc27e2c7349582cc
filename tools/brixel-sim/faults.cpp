#include "tools/brixel-sim/faults.h"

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
    {"unplug", Fault::Kind::Unplug},
};

bool readNumber(const QString &text, int *number)
{
    bool ok = false;
    *number = text.toInt(&ok, 0); // decimal, or hexadecimal with 0x
    return ok;
}

} // namespace

bool Fault::parse(const QString &text, Fault *fault, QString *error)
{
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
        else {
            *error = QStringLiteral("bad fault option '%1'").arg(parts.at(i));
            return false;
        }
    }
    if (parsed.every == 0 && parsed.reg < 0) {
        *error = QStringLiteral("a fault needs every=N or register=ADDR");
        return false;
    }
    *fault = parsed;
    return true;
}

bool Fault::matches(quint64 requestNumber, int addr, int count) const
{
    if (every > 0 && requestNumber % quint64(every) != 0)
        return false;
    if (reg >= 0 && (addr < 0 || reg < addr || reg >= addr + qMax(count, 1)))
        return false;
    return true;
}

QByteArray Fault::damage(const QByteArray &reply) const
{
    if (reply.isEmpty())
        return reply;
    switch (kind) {
    case Kind::BadCrc: {
        QByteArray bad = reply;
        bad[bad.size() - 1] = char(bad.at(bad.size() - 1) ^ 0xFF);
        return bad;
    }
    case Kind::Truncate:
        return reply.left(qMax(1, reply.size() / 2));
    case Kind::Noise:
        return QByteArray::fromHex("FF00A5") + reply;
    default:
        return reply;
    }
}

const Fault *FaultList::match(quint64 requestNumber, int addr, int count) const
{
    for (const Fault &fault : m_faults) {
        if (fault.matches(requestNumber, addr, count))
            return &fault;
    }
    return nullptr;
}

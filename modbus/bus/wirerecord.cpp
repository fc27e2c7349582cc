/*
 * Turns a WireRecord's result class into short display text: resultName gives each class a fixed
 * phrase, and resultText adds the exception code or the noise-byte count that the bare class would
 * hide.
 */
#include "modbus/bus/wirerecord.h"

QString WireRecord::resultName(int result)
{
    switch (result) {
    case Ok:
        return QStringLiteral("ok");
    case NoReply:
        return QStringLiteral("no reply");
    case BadCrc:
        return QStringLiteral("bad CRC");
    case OtherSlave:
        return QStringLiteral("other slave");
    case WrongFunction:
        return QStringLiteral("wrong function");
    case WrongLength:
        return QStringLiteral("wrong length");
    case Exception:
        return QStringLiteral("exception");
    case Noise:
        return QStringLiteral("noise");
    case Refused:
        return QStringLiteral("not sent");
    // Values outside the enumeration, ResultCount included, give an empty string.
    default:
        return QString();
    }
}

QString WireRecord::resultText() const
{
    if (result == Exception)
        return QStringLiteral("exception %1").arg(exceptionCode);
    if (result == Ok && noiseBytes > 0)
        return QStringLiteral("ok, %1 noise bytes").arg(noiseBytes);
    return resultName(result);
}

/*
 * Derives wire time from the framing and formats it compactly, as "9600 8N1" for the defaults.
 */
#include "tools/brixel-sim/linesettings.h"

qint64 LineSettings::wireTimeUs(int characters) const
{
    if (baud <= 0)
        return 0;
    return qint64(bitsPerCharacter()) * characters * 1000000 / baud;
}

QString LineSettings::toString() const
{
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(dataBits).arg(QChar(parity)).arg(stopBits);
}

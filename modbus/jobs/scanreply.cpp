#include "modbus/jobs/scanreply.h"

#include "modbus/consoletext.h"

namespace {

quint8 byteAt(const QByteArray &frame, int offset)
{
    return quint8(frame.at(offset));
}

int wordAt(const QByteArray &frame, int offset)
{
    return (byteAt(frame, offset) << 8) | byteAt(frame, offset + 1);
}

} // namespace

std::optional<int> scanReplyValue(const QByteArray &reply)
{
    if (!ConsoleText::checkCrc(reply))
        return std::nullopt;
    // Only the bytes before the CRC carry data: a value never comes from it.
    const int payload = reply.size() - 2;
    if (payload < 2)
        return std::nullopt;
    switch (byteAt(reply, 1)) {
    case 3:
    case 4:
        if (payload >= 5 && byteAt(reply, 2) >= 2)
            return wordAt(reply, 3);
        break;
    case 5:
    case 6:
        if (payload >= 6)
            return wordAt(reply, 4);
        break;
    case 1:
    case 2:
        // A bit reply counts only from a device address (1 and up).
        if (payload >= 4 && byteAt(reply, 0) >= 1)
            return byteAt(reply, 3);
        break;
    default:
        break;
    }
    return std::nullopt;
}

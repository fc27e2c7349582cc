// libFuzzer target over what the slave ID scan does with bytes from the bus:
// the CRC check and the reply value parser. Any frame must come back as a
// value or as none, without a crash, a read out of bounds or undefined
// behaviour, and a value only ever from a frame with a correct CRC.
#include "modbus/consoletext.h"
#include "modbus/jobs/scanreply.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void parse(const QByteArray &frame)
{
    const std::optional<int> value = scanReplyValue(frame);
    if (value) {
        check(ConsoleText::checkCrc(frame));
        check(*value >= 0 && *value <= 0xFFFF);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray frame(reinterpret_cast<const char *>(data), int(size));
    parse(frame);

    // Random bytes rarely end in their CRC; sealing them reaches the parser's
    // function cases too.
    QByteArray sealed = frame;
    ConsoleText::appendCrc(sealed);
    check(ConsoleText::checkCrc(sealed) == !frame.isEmpty());
    parse(sealed);
    return 0;
}

#pragma once

#include <QByteArray>
#include <optional>

// The value a device sends back to the slave ID probe: the word of a register
// read (functions 3, 4), the echoed word of a write (5, 6) or the first data
// byte of a bit read (1, 2). A reply without a correct CRC, with an exception
// or any other function, or too short to hold its value, yields none.
// Kept free of QObject so that it can be fuzzed on its own.
std::optional<int> scanReplyValue(const QByteArray &reply);

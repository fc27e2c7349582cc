#pragma once

#include <QString>

// Serial framing of one side of the line. A device hears a request only when
// the master's framing equals its own; otherwise it sees garbage.
struct LineSettings {
    int baud = 9600;
    char parity = 'N'; // 'N', 'E', 'O'; anything else (mark/space) never matches
    int dataBits = 8;
    int stopBits = 1;

    bool operator==(const LineSettings &other) const
    {
        return baud == other.baud && parity == other.parity && dataBits == other.dataBits
            && stopBits == other.stopBits;
    }
    bool operator!=(const LineSettings &other) const { return !(*this == other); }

    // Start bit + data bits + parity bit + stop bits.
    int bitsPerCharacter() const { return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits; }

    // Time the given number of characters take on the wire, in microseconds.
    qint64 wireTimeUs(int characters) const;

    QString toString() const;
};

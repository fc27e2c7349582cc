#pragma once

// The register maps the worker's tests read, on the simulator and on the
// scripted line alike.

#include "tests/workerrig.h"

namespace WorkerTest {

const QString kEveryRule = QStringLiteral("Every Rule");
const QString kSmall = QStringLiteral("Small");
const QString kBlocks = QStringLiteral("Blocks");

// One row per decoding rule, plus a multi-value row, a coil, a factory row
// and an unknown rule.
inline QJsonArray everyRuleRows()
{
    return {
        row("ID", 0, 0, 4, 1, 0, "Read/Write", 1),
        row("Baud Rate", 1, 3, 4, 1, 0, "Read/Write", 2),
        row("Temperature", 2, 1, 3, 1, 0, "Read", 0, QString::fromUtf8("°C")),
        row("Humidity", 3, 2, 3, 1, 0, "Read", 0, "%"),
        row("Temperature Calib", 4, 4, 4, 1, 0, "Read/Write", 3),
        row("CO2", 5, 5, 4, 1, 0, "Read", 0, "ppm"),
        row("Nitrogen", 6, 6, 4, 3, 0, "Read", 0, "mg/kg"),
        row("Phosphorus", 9, 7),
        row("Kali", 10, 8),
        row("Wind", 11, 9, 4, 1, 0, "Read", 0, "m/s"),
        row("EC", 12, 10),
        row("CH4", 13, 11),
        row("H2S", 14, 12),
        row("O2", 15, 13),
        row("Smoke", 16, 14),
        row("Motion", 17, 15),
        row("Rain", 18, 16),
        row("Low Temp", 19, 17, 4, 1, 0, "Read/Write", 8),
        row("Hysteresis", 20, 18, 4, 1, 0, "Read/Write", 9),
        row("Light High", 21, 19),
        row("Light Low", 22, 20),
        row("Light", 23, 21, 4, 1, 0, "Read", 0, "lux"),
        row("Leak", 24, 22),
        row("NH3", 25, 23),
        row("PH", 26, 24),
        row("Rain10", 27, 25),
        row("Relay On", 28, 26),
        row("Relay Off", 29, 26),
        row("Factory Offset", 30, 0, 4, 1, 1, "Read/Write"),
        row("Alarm", 0, 0, 2),
        row("Odd Rule", 31, 99),
    };
}

inline QJsonArray smallRows()
{
    return {row("ID", 0, 0, 4, 1, 0, "Read/Write", 1), row("Temperature", 2, 1, 3), row("Humidity", 3, 2, 3)};
}

// Eight rows of eight input registers each, all read alike (function code,
// length, plain values), so a reply that lands on the wrong request is taken.
constexpr int kBlockRows = 8;
constexpr int kBlockLength = 8;

inline QJsonArray blockRows()
{
    QJsonArray rows;
    for (int i = 0; i < kBlockRows; ++i)
        rows.append(row(QStringLiteral("Block %1").arg(i), i * kBlockLength, 0, 3, kBlockLength));
    return rows;
}

// The value a "Blocks" device holds at an input register: unique on the line.
inline int blockValue(int slave, int address)
{
    return slave * 1000 + address;
}

inline QByteArray testCatalogue()
{
    return catalogue({model(kEveryRule, everyRuleRows()), model(kSmall, smallRows()), model(kBlocks, blockRows())});
}

} // namespace WorkerTest

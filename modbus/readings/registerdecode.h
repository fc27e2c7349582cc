#pragma once

#include <QMap>
#include <QVariant>

// Turns one raw 16-bit register value into what the tables, the charts and
// the export show, by the register row's lineChart rule.
namespace RegisterDecode {

// The two halves of a 32-bit light reading arrive in separate rows; the
// latest of each is kept until the row that combines them.
struct LighterWords {
    quint16 high = 0;
    quint16 low = 0;
};

struct Value {
    QVariant cell;         // the table's value cell
    bool charted = false;  // goes to the chart (and the history)
    bool history = false;  // goes to the chart history
    double x = 0;          // the chart value
    QVariant historyValue; // a number, or "ON"/"OFF" for a relay
};

Value decode(int lineChart, quint16 raw, const QMap<int, int> &baudMap, LighterWords &words);

// Decimals a value of the row carries: 1 for the rows read in tenths of
// their unit, 0 for the others.
int decimals(int lineChart);

} // namespace RegisterDecode

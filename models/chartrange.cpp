/*
 * Pure helpers that turn a view range, the start, the newest reading and the clock into the time
 * axis' window and label format, and values into the value axis' edges; they hold no state.
 */
#include "models/chartrange.h"

#include <QDateTime>

namespace ChartRange {

namespace {
constexpr double kHeadroom = 10.0;
constexpr qint64 kMinimumSpanMs = 1000;
const QString kFullFormat = QStringLiteral("hh:mm:ss dd/MM/yyyy");
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
} // namespace

qint64 span(int range)
{
    switch (range) {
    case LastMinute: return 60 * 1000LL;
    case Last10Minutes: return 10 * 60 * 1000LL;
    case LastHour: return 60 * 60 * 1000LL;
    case LastDay: return 24 * 60 * 60 * 1000LL;
    default: return 0;
    }
}

Window timeWindow(int range, qint64 start, qint64 newest, qint64 now)
{
    const qint64 last = span(range);
    if (last > 0) {
        // A last-N view with no reading yet ends at the clock instead.
        const qint64 to = newest >= 0 ? newest : now;
        return {to - last, to};
    }
    if (newest < 0)
        return {start, start + kMinimumSpanMs};
    // Example: start 0, newest 500 gives [-500, 500], still one second wide.
    return {qMin(start, newest - kMinimumSpanMs), newest};
}

QString timeFormat(int range, const Window &window)
{
    if (span(range) == 0)
        return kFullFormat;
    const QDate from = QDateTime::fromMSecsSinceEpoch(window.from).date();
    const QDate to = QDateTime::fromMSecsSinceEpoch(window.to).date();
    // The date is dropped only when both ends fall on the same local day.
    return from == to ? kTimeFormat : kFullFormat;
}

void grow(Values &values, double value)
{
    // Edges only move outward, so a value already inside leaves the axis unchanged.
    if (values.top < value)
        values.top = value + kHeadroom;
    if (values.bottom > value)
        values.bottom = value - kHeadroom;
}

Values fit(double lo, double hi)
{
    Values values{0, 0};
    if (lo <= hi) {
        // Example: lo 5, hi 30 gives [0, 40]; the bottom stays 0 because 5 is not below it.
        grow(values, hi);
        grow(values, lo);
    }
    return values;
}

} // namespace ChartRange

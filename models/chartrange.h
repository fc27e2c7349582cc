#pragma once

#include <QString>
#include <QtGlobal>

// How the chart's axes follow the readings: the view range the user chose
// ("All", or the last minute, ten minutes, hour or day) and the value axis'
// headroom rule. Plain functions of times and values; ChartFeeder applies
// them to the axes.
namespace ChartRange {

enum Range { All, LastMinute, Last10Minutes, LastHour, LastDay };
constexpr int kRangeCount = 5;

// Length of a last-N range in ms; 0 for All and for any unknown range.
qint64 span(int range);

struct Window {
    qint64 from;
    qint64 to;
};

// The time axis of a live view. All: from `start` (the frame's creation,
// the first reading after the trace was emptied, or an earlier reading kept
// for a shown series) to the newest reading, at least one second wide (the
// second after `start` while there is no reading, `newest` < 0). Last N: the
// N before the newest reading, or before `now` while there is none.
Window timeWindow(int range, qint64 start, qint64 newest, qint64 now);

// "hh:mm:ss dd/MM/yyyy"; a last-N view whose ends lie on one day leaves out
// the date.
QString timeFormat(int range, const Window &window);

// The value axis: after a set-up it is [0, 0]; a value above the top raises
// the top to the value + 10, one below the bottom lowers the bottom to the
// value - 10.
struct Values {
    double bottom;
    double top;
};
void grow(Values &values, double value);
// What the rule gives for shown values between lo and hi (a refit after a
// series is taken out or put back); [0, 0] when nothing is shown (lo > hi).
Values fit(double lo, double hi);

} // namespace ChartRange

#pragma once

#include <QPointF>
#include <QVector>
#include <QtGlobal>

#include <memory>
#include <vector>

// The kept points of one chart series: time (ms since the epoch) and value,
// 16 bytes a point in fixed-size chunks (no growth slack beyond one chunk),
// plus a min/max summary (about 3.5 bytes a point) per block of 8, 8^2, ...
// points so that the extremes of any index range are found in a few dozen
// steps whatever the history's length. Breaks (a time without readings)
// split the points into segments that are drawn apart.
class PointStore
{
public:
    // Appends a point. Times never go backwards in the store: a point older
    // than the newest one (a clock set back) is kept at the newest time, as
    // the binary searches of the view rely on the order. A value that is not
    // a finite number is not kept; returns false then.
    bool append(qint64 timeMs, double value);
    void clear();
    // The next point appended starts a new segment: no line joins it to the
    // points before. Nothing happens while the store is empty.
    void breakHere();
    bool breakPending() const { return breakPending_; }
    // Whether point i starts a segment other than the first.
    bool startsSegment(qsizetype i) const;

    qsizetype size() const { return size_; }
    qint64 time(qsizetype i) const { return at(i).time; }
    double value(qsizetype i) const { return at(i).value; }
    // First index whose time is not before timeMs (size() if none).
    qsizetype lowerBound(qint64 timeMs) const;
    // First index whose time is after timeMs (size() if none).
    qsizetype upperBound(qint64 timeMs) const;
    // The point nearest in time to timeMs (the earlier one of two as near),
    // or -1 when the store is empty.
    qsizetype nearest(qint64 timeMs) const;

    // The points to draw for the time range [fromMs, toMs] on `columns`
    // pixel columns: every point when there are few, otherwise the minimum
    // and the maximum of each column in time order, plus the nearest point
    // outside each edge so that the line runs to the plot's border. Each
    // segment is decimated on its own; *segmentStarts receives the index in
    // the result where each segment after the first begins. A reading alone
    // between two breaks is drawn as a dash one column to each side of it.
    QVector<QPointF> view(qint64 fromMs, qint64 toMs, int columns, QVector<int> *segmentStarts = nullptr) const;

    // Heap bytes held for the points and their summaries.
    std::size_t bytes() const;

private:
    struct Point {
        qint64 time;
        double value;
    };
    // The values are kept beside their indices: a column's search then reads
    // the summaries alone instead of jumping around the points.
    struct Extremes {
        double min;
        double max;
        quint32 iMin;
        quint32 iMax;
    };
    static constexpr int kChunkBits = 12;
    static constexpr qsizetype kChunk = qsizetype(1) << kChunkBits;
    static constexpr int kBlockBits = 3;
    static constexpr int kLevels = 8;

    const Point &at(qsizetype i) const { return chunks_[std::size_t(i >> kChunkBits)][i & (kChunk - 1)]; }
    void extremes(qsizetype from, qsizetype to, qsizetype &iMin, qsizetype &iMax) const;
    void emitPoint(QVector<QPointF> &out, qsizetype i) const;
    bool isLone(qsizetype i) const;
    void decimate(QVector<QPointF> &out, qsizetype first, qsizetype last, qint64 fromMs, qint64 span,
                  int columns) const;

    std::vector<std::unique_ptr<Point[]>> chunks_;
    std::vector<Extremes> levels_[kLevels];
    qsizetype size_ = 0;
    // Indices of the points that start a segment, ascending; breaks are rare
    // (a failed pass, a disconnect), so they cost nothing per point.
    std::vector<qsizetype> breaks_;
    bool breakPending_ = false;
};

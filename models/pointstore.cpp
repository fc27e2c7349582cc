/*
 * Points live in chunks of kChunk (4096) allocated one at a time, and each of kLevels summary
 * levels holds the min and max of every block of 8^(level+1) points, updated on each append.
 * extremes combines whole blocks from these levels to cover an index range; decimate calls it once
 * per pixel column; view cuts the requested window at the breaks and hands each piece to decimate.
 * Every binary search relies on times never decreasing, which append keeps by clamping.
 */
#include "models/pointstore.h"

#include <algorithm>
#include <cmath>

bool PointStore::append(qint64 timeMs, double value)
{
    // NaN or infinities would upset the < and > comparisons that the summaries rely on.
    if (!std::isfinite(value))
        return false;
    // With the newest point at 1000 ms, a point at 900 ms is stored at 1000 ms.
    if (size_ > 0 && timeMs < time(size_ - 1))
        timeMs = time(size_ - 1);
    // A size of 0, 4096, 8192, ... means the last chunk is full or absent, so a new one is needed.
    if ((size_ & (kChunk - 1)) == 0)
        chunks_.emplace_back(new Point[kChunk]);
    const qsizetype index = size_;
    // The pending break is attached to this point's index; indices only grow, so breaks_ stays
    // ascending.
    if (breakPending_) {
        breaks_.push_back(index);
        breakPending_ = false;
    }
    chunks_.back()[index & (kChunk - 1)] = Point{timeMs, value};
    ++size_;

    for (int level = 0; level < kLevels; ++level) {
        // Level 0 blocks span 8 points and level 1 blocks span 64: index 70 falls in block 8 at
        // level 0 and block 1 at level 1. Points arrive in order, so the block equals
        // summaries.size() exactly when this index opens a new block.
        const std::size_t block = std::size_t(index >> (kBlockBits * (level + 1)));
        std::vector<Extremes> &summaries = levels_[level];
        if (block == summaries.size()) {
            // The first point of a block seeds both extremes; indices are kept as 32-bit values.
            summaries.push_back({value, value, quint32(index), quint32(index)});
            continue;
        }
        Extremes &e = summaries[block];
        if (value < e.min) {
            e.min = value;
            e.iMin = quint32(index);
        }
        if (value > e.max) {
            e.max = value;
            e.iMax = quint32(index);
        }
    }
    return true;
}

void PointStore::clear()
{
    // shrink_to_fit returns the memory, so bytes() drops after a clear.
    chunks_.clear();
    chunks_.shrink_to_fit();
    for (auto &summaries : levels_) {
        summaries.clear();
        summaries.shrink_to_fit();
    }
    size_ = 0;
    breaks_.clear();
    breaks_.shrink_to_fit();
    breakPending_ = false;
}

void PointStore::breakHere()
{
    // Several calls before the next append still produce a single break.
    breakPending_ = size_ > 0;
}

bool PointStore::startsSegment(qsizetype i) const
{
    // Relies on breaks_ being ascending.
    return std::binary_search(breaks_.cbegin(), breaks_.cend(), i);
}

// A reading with a break on each side (or a break on one side and the
// store's end on the other).
bool PointStore::isLone(qsizetype i) const
{
    const bool breakBefore = i == 0 || startsSegment(i);
    const bool breakAfter = i + 1 == size_ || startsSegment(i + 1);
    // In a store of one point that point is not lone, even though both ends are store edges.
    return breakBefore && breakAfter && size_ > 1;
}

qsizetype PointStore::lowerBound(qint64 timeMs) const
{
    qsizetype lo = 0;
    qsizetype hi = size_;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (time(mid) < timeMs)
            lo = mid + 1;
        else
            hi = mid;
    }
    // For times 10, 20, 20, 30, lowerBound(20) is 1 and upperBound(20) is 3.
    return lo;
}

qsizetype PointStore::upperBound(qint64 timeMs) const
{
    qsizetype lo = 0;
    qsizetype hi = size_;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (time(mid) <= timeMs)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

qsizetype PointStore::nearest(qint64 timeMs) const
{
    if (size_ == 0)
        return -1;
    const qsizetype i = lowerBound(timeMs);
    if (i == size_)
        return size_ - 1;
    // Ties go to the earlier point: for times 10 and 20 and timeMs 15, both gaps are 5, so the
    // index of 10 is returned.
    if (i > 0 && timeMs - time(i - 1) <= time(i) - timeMs)
        return i - 1;
    return i;
}

void PointStore::extremes(qsizetype from, qsizetype to, qsizetype &iMin, qsizetype &iMax) const
{
    // Requires from < to: point from seeds both extremes, and ties keep the earlier index.
    iMin = iMax = from;
    double lo = value(from);
    double hi = lo;
    const auto blockSpan = [](int level) { return qsizetype(1) << (kBlockBits * (level + 1)); };
    // Walks up the summary levels while the position is aligned to the next
    // block and that block fits, and down again near the end; each step
    // takes one whole block (or one point at level -1). The position stays
    // aligned to the current level's block.
    int level = -1;
    qsizetype i = from;
    while (i < to) {
        // For from 64 and to 200, the walk takes the level-1 block [64,128) and the level-1 block
        // [128,192), then drops to the level-0 block [192,200).
        while (level + 1 < kLevels && (i & (blockSpan(level + 1) - 1)) == 0 && i + blockSpan(level + 1) <= to)
            ++level;
        while (level >= 0 && i + blockSpan(level) > to)
            --level;
        if (level >= 0) {
            const Extremes &e = levels_[level][std::size_t(i >> (kBlockBits * (level + 1)))];
            if (e.min < lo) {
                lo = e.min;
                iMin = e.iMin;
            }
            if (e.max > hi) {
                hi = e.max;
                iMax = e.iMax;
            }
            i += blockSpan(level);
        } else {
            const double v = value(i);
            if (v < lo) {
                lo = v;
                iMin = i;
            }
            if (v > hi) {
                hi = v;
                iMax = i;
            }
            ++i;
        }
    }
}

void PointStore::emitPoint(QVector<QPointF> &out, qsizetype i) const
{
    const Point &p = at(i);
    out.append(QPointF(qreal(p.time), p.value));
}

QVector<QPointF> PointStore::view(qint64 fromMs, qint64 toMs, int columns, QVector<int> *segmentStarts) const
{
    QVector<QPointF> out;
    if (size_ == 0)
        return out;
    columns = qMax(1, columns);
    if (toMs < fromMs)
        std::swap(fromMs, toMs);

    // The range is widened by one point on each side so the drawn line runs on to the plot's
    // border.
    qsizetype first = lowerBound(fromMs);
    if (first > 0)
        --first;
    qsizetype last = upperBound(toMs); // exclusive
    if (last < size_)
        ++last;
    if (last <= first)
        return out;

    const qint64 span = qMax<qint64>(1, toMs - fromMs);
    out.reserve(int(qMin<qsizetype>(last - first, 2 * qsizetype(columns) + 2)));
    // Breaks at or before first are skipped; the piece starting at first begins there anyway.
    auto nextBreak = std::upper_bound(breaks_.cbegin(), breaks_.cend(), first);
    qsizetype a = first;
    while (a < last) {
        // A piece ends at the next break inside the range, or at last.
        const qsizetype b = nextBreak != breaks_.cend() && *nextBreak < last ? *nextBreak++ : last;
        // A lone neighbour beyond the window's edge has nothing to join.
        const bool outside = b - a == 1 && (time(a) < fromMs || time(a) > toMs);
        if (!outside) {
            if (segmentStarts && !out.isEmpty())
                segmentStarts->append(out.size());
            if (b - a == 1 && isLone(a)) {
                // A reading between two breaks: a short dash, so it is seen.
                const qreal column = qreal(span) / columns;
                const Point &p = at(a);
                out.append(QPointF(qreal(p.time) - column, p.value));
                out.append(QPointF(qreal(p.time) + column, p.value));
            } else {
                decimate(out, a, b, fromMs, span, columns);
            }
        }
        a = b;
    }
    return out;
}

// [first, last) holds no break: every point when they are few, else the
// first, each column's extremes in time order and the last.
void PointStore::decimate(QVector<QPointF> &out, qsizetype first, qsizetype last, qint64 fromMs, qint64 span,
                          int columns) const
{
    // Below this count, decimating would emit about as many points as it saves.
    if (last - first <= 2 * qsizetype(columns) + 2) {
        for (qsizetype i = first; i < last; ++i)
            emitPoint(out, i);
        return;
    }
    // With fromMs 0, span 1000 and 10 columns, columnEnd(0) is 100 and columnEnd(9) is 1000.
    const auto columnEnd = [&](int c) { return fromMs + qint64(double(span) * (c + 1) / columns); };
    emitPoint(out, first);
    const qsizetype innerEnd = last - 1;
    qsizetype a = first + 1;
    // The column of the piece's first inner point: the first whose end lies
    // after it, on the grid shared by all pieces.
    int c = int(qBound<qint64>(0, (time(a) - fromMs) * columns / span, columns - 1));
    // The integer estimate may differ from columnEnd's floating-point rounding, so it is nudged
    // until columnEnd(c-1) <= time(a) < columnEnd(c).
    while (c > 0 && columnEnd(c - 1) > time(a))
        --c;
    while (c + 1 < columns && columnEnd(c) <= time(a))
        ++c;
    for (; c < columns && a < innerEnd; ++c) {
        qsizetype b = innerEnd;
        if (c + 1 < columns)
            b = qBound(a, lowerBound(columnEnd(c)), innerEnd);
        if (b > a) {
            qsizetype iMin = 0;
            qsizetype iMax = 0;
            extremes(a, b, iMin, iMax);
            // Emitting the lower index first keeps the column's two points in time order.
            emitPoint(out, qMin(iMin, iMax));
            if (iMin != iMax)
                emitPoint(out, qMax(iMin, iMax));
        }
        a = b;
    }
    emitPoint(out, innerEnd);
}

std::size_t PointStore::bytes() const
{
    // Every chunk counts in full, even the partly filled last one.
    std::size_t total = chunks_.size() * std::size_t(kChunk) * sizeof(Point)
                        + chunks_.capacity() * sizeof(chunks_[0]);
    for (const auto &summaries : levels_)
        total += summaries.capacity() * sizeof(Extremes);
    return total + breaks_.capacity() * sizeof(qsizetype);
}

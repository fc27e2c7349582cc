/*
 * Keeps the traffic monitor's rows in a ring of WireRecords that views read as a flat list, along
 * with the counters and the hint derived from every record appended. append() counts a record
 * first, then stores it or, while paused, holds it aside. store() inserts rows at the end and
 * drops a batch of the oldest when the ring is full, and resuming passes the held rows through the
 * same path. record() maps a view row to its ring slot for data() and csvLine().
 */
#include "models/trafficlog.h"

#include <QDateTime>
#include <cmath>

namespace {

QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString timeOf(qint64 ms, const QString &format)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(format);
}

QString msOf(qint32 us)
{
    // Microseconds as milliseconds with two decimals, so 1234 becomes "1.23"; a negative time
    // means none was measured and gives an empty field.
    return us < 0 ? QString() : QString::number(us / 1000.0, 'f', 2);
}

} // namespace

// ------------------------------------------------------------ the counters

void TrafficCounters::add(const WireRecord &record)
{
    // Noise bytes beside the frame count for every result, refused and foreign frames included.
    noiseBytes += record.noiseBytes;
    switch (record.result) {
    case WireRecord::Noise:
        // A pure noise record holds no request: every byte past the transmitted part is noise, and
        // no request is counted.
        noiseBytes += record.bytes.size() - record.txSize;
        ++noiseEvents;
        return;
    // A refused record adds only its noise bytes and is not counted as a request.
    case WireRecord::Refused:
        return;
    case WireRecord::OtherSlave:
        ++otherSlave;
        if (record.txSize == 0)
            return; // a frame of another slave outside any request of ours
        break;
    case WireRecord::Ok:
        ++good;
        break;
    case WireRecord::NoReply:
        ++timeouts;
        break;
    case WireRecord::BadCrc:
        ++crcErrors;
        break;
    case WireRecord::Exception:
        ++exceptions;
        break;
    default:
        ++badReplies;
        break;
    }
    ++requests;
    if (record.noiseBytes > 0)
        ++noiseEvents;
    if (record.lastRxUs >= 0 && (record.result == WireRecord::Ok || record.result == WireRecord::Exception)) {
        // Buckets are 1 % steps of the logarithm: 1000 µs gives ln 1000 × 100 = 690. Times of 0 or
        // 1 µs go to bucket 0, and anything past the last bucket is clamped into it.
        const int bucket = record.lastRxUs <= 1 ? 0 : int(std::log(double(record.lastRxUs)) * 100);
        ++rtt_[size_t(qBound(0, bucket, kBuckets - 1))];
        ++rttCount_;
    }
}

qint64 TrafficCounters::rttPercentileUs(int percent) const
{
    if (rttCount_ == 0)
        return -1;
    // The rank of the wanted sample, rounded up: 10 samples at 95 % give (950 + 99) / 100 = 10,
    // the slowest; at 50 % they give 5.
    const qint64 wanted = qMax<qint64>(1, (qint64(rttCount_) * percent + 99) / 100);
    qint64 seen = 0;
    for (int bucket = 0; bucket < kBuckets; ++bucket) {
        seen += rtt_[size_t(bucket)];
        // Bucket 690 returns e^6.905, about 997 µs, so a time comes back within about half a
        // percent.
        if (seen >= wanted)
            return qint64(std::exp((bucket + 0.5) / 100.0)); // the middle of its 1 % step
    }
    return -1;
}

// Patterns in the order a field engineer would check them: a foreign frame
// is the plainest sign, then a line that garbles bytes, then a line where
// nobody answers at all.
QString TrafficCounters::hint() const
{
    if (otherSlave > 0)
        return QStringLiteral("Frames from another slave address: two devices answer on this bus; "
                              "look for a duplicate slave ID.");
    const bool manyGarbled = crcErrors >= 3 || (noiseBytes >= 16 && noiseEvents >= 3);
    // The garbled pattern must also reach one in twenty requests: 100 requests with 4 CRC errors
    // and 1 noise event give 5 × 20 = 100 and qualify.
    if (manyGarbled && (crcErrors + noiseEvents) * 20 >= qMax(requests, 1))
        return QStringLiteral("Many CRC errors and noise bytes: check the baud rate, the parity and the "
                              "bus termination.");
    if (requests >= 3 && timeouts == requests)
        return QStringLiteral("Every request timed out: check the wiring (A/B), the slave ID and the baud rate.");
    if (exceptions >= 3 && exceptions * 2 >= requests)
        return QStringLiteral("The device refuses most requests with exceptions: check the sensor model "
                              "and its register map.");
    return QString();
}

QString TrafficCounters::summary() const
{
    const auto ms = [this](int percent) {
        const qint64 us = rttPercentileUs(percent);
        return us < 0 ? QStringLiteral("-") : QString::number(us / 1000.0, 'f', 2);
    };
    return QStringLiteral("Requests %1 · good %2 · time-outs %3 · CRC errors %4 · other slave %5 · "
                          "exceptions %6 · noise %7 B · RTT median %8 ms, 95 %: %9 ms")
        .arg(requests)
        .arg(good)
        .arg(timeouts)
        .arg(crcErrors)
        .arg(otherSlave)
        .arg(exceptions)
        .arg(noiseBytes)
        .arg(ms(50), ms(95));
}

// ------------------------------------------------------------ the store

TrafficLog::TrafficLog(QObject *parent)
    : QAbstractListModel(parent)
{
}

int TrafficLog::rowCount(const QModelIndex &parent) const
{
    // Only the root has rows, and the count is size_, not the ring's length, which still holds
    // slots already dropped.
    return parent.isValid() ? 0 : size_;
}

const WireRecord &TrafficLog::record(int row) const
{
    // Row 0 is the oldest record. Before the first drop head_ is 0 and slots are in order; with
    // 101 slots and head_ at 1, row 100 is slot 0.
    return ring_.at((head_ + row) % ring_.size());
}

QVariant TrafficLog::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const WireRecord &r = record(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return csvLine(r);
    case TimeRole:
        return timeOf(r.timeMs, QStringLiteral("hh:mm:ss.zzz"));
    case SlaveRole:
        return int(r.slave);
    case FunctionRole:
        // A noise record has no request, so its function and register fields stay blank, as in
        // csvLine.
        return r.result == WireRecord::Noise ? QString() : QString::number(r.function);
    case StartCountRole:
        return r.result == WireRecord::Noise ? QString() : QStringLiteral("%1 / %2").arg(r.start).arg(r.count);
    case TxRole:
        return hexOf(r.tx());
    case RxRole:
        return hexOf(r.rx());
    case RttRole:
        return r.lastRxUs < 0 ? QString() : msOf(r.lastRxUs) + QStringLiteral(" ms");
    case ResultRole:
        return r.resultText();
    case FailedRole:
        return r.failed() || r.noiseBytes > 0;
    case ResultClassRole:
        return int(r.result);
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> TrafficLog::roleNames() const
{
    return {{TimeRole, "time"},     {SlaveRole, "slave"},   {FunctionRole, "fn"},
            {StartCountRole, "startCount"}, {TxRole, "tx"}, {RxRole, "rx"},
            {RttRole, "rtt"},       {ResultRole, "result"}, {FailedRole, "failed"},
            {ResultClassRole, "resultClass"}};
}

QString TrafficLog::csvHeader()
{
    return QStringLiteral("time,slave,function,start,count,tx,rx,first_rx_ms,rtt_ms,result");
}

// Every field is digits, hex or a result name: none needs quoting.
QString TrafficLog::csvLine(const WireRecord &r)
{
    const bool noise = r.result == WireRecord::Noise;
    return QStringList{timeOf(r.timeMs, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                       QString::number(r.slave),
                       noise ? QString() : QString::number(r.function),
                       noise ? QString() : QString::number(r.start),
                       noise ? QString() : QString::number(r.count),
                       hexOf(r.tx()),
                       hexOf(r.rx()),
                       msOf(r.firstRxUs),
                       msOf(r.lastRxUs),
                       r.resultText()}
        .join(QLatin1Char(','));
}

void TrafficLog::setCapacity(int capacity)
{
    // A capacity of at least one row. A new capacity empties the ring, whose layout depends on it;
    // held rows and counters are untouched.
    capacity = qMax(1, capacity);
    if (capacity == capacity_)
        return;
    beginResetModel();
    capacity_ = capacity;
    ring_.clear();
    head_ = size_ = 0;
    endResetModel();
    Q_EMIT capacityChanged();
}

void TrafficLog::setPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    // Held rows go through store(), so when more are held than the ring takes, only the newest are
    // added.
    if (!paused_ && !held_.isEmpty()) {
        store(held_);
        held_.clear();
        Q_EMIT heldRowsChanged();
    }
    Q_EMIT pausedChanged();
}

void TrafficLog::append(const WireRecord &record)
{
    // Counting comes before the pause check, so the counters, the hint and the slave list follow
    // the line even while rows wait.
    counters_.add(record);
    // slaveSeen_ has 256 entries indexed by the slave address; the slave list changes only the
    // first time an address appears.
    if (!slaveSeen_.at(record.slave)) {
        slaveSeen_[record.slave] = true;
        Q_EMIT slavesChanged();
    }
    Q_EMIT countersChanged();
    updateHint();
    if (paused_) {
        // While paused, at most capacity_ rows wait, and the oldest held row goes first.
        if (held_.size() >= capacity_)
            held_.removeFirst();
        held_.append(record);
        Q_EMIT heldRowsChanged();
        return;
    }
    store({record});
}

// Rows beyond the capacity go a hundredth at a time, so that the views'
// bookkeeping of a removal is paid once per thousand rows, not per row.
void TrafficLog::store(const QVector<WireRecord> &records)
{
    // With the default capacity of 100000, the slack is 1000 and the ring has 101000 slots. Once
    // full it shrinks to 100000 rows in one removal, so the row count stays between capacity_ and
    // capacity_ + slack.
    const int slack = qMax(1, capacity_ / 100);
    const int ringSize = capacity_ + slack;
    // Records this same call would drop are skipped: 150000 records into an empty ring of 101000
    // slots insert only the last 101000.
    int from = qMax(0, records.size() - ringSize);
    while (from < records.size()) {
        if (size_ == ringSize)
            dropOldest(slack);
        // Each pass inserts as many rows as there are free slots and announces them as one block
        // at the end of the list.
        const int take = qMin(records.size() - from, ringSize - size_);
        beginInsertRows(QModelIndex(), size_, size_ + take - 1);
        for (int i = from; i < from + take; ++i) {
            // The vector grows until it first reaches ringSize; from then on, slots past the
            // current end are overwritten.
            if (ring_.size() < ringSize)
                ring_.append(records.at(i));
            else
                ring_[(head_ + size_) % ringSize] = records.at(i);
            ++size_;
        }
        endInsertRows();
        from += take;
    }
}

void TrafficLog::dropOldest(int count)
{
    count = qMin(count, size_);
    if (count <= 0)
        return;
    beginRemoveRows(QModelIndex(), 0, count - 1);
    for (int row = 0; row < count; ++row)
        ring_[(head_ + row) % ring_.size()].bytes = QByteArray(); // their bytes freed at once
    head_ = (head_ + count) % ring_.size();
    size_ -= count;
    endRemoveRows();
}

void TrafficLog::resetCounters()
{
    counters_.clear();
    Q_EMIT countersChanged();
    updateHint();
}

void TrafficLog::clear()
{
    // Unlike resetCounters, this also empties the rows, the held rows and the slave list.
    beginResetModel();
    ring_.clear();
    head_ = size_ = 0;
    endResetModel();
    if (!held_.isEmpty()) {
        held_.clear();
        Q_EMIT heldRowsChanged();
    }
    slaveSeen_.fill(false);
    Q_EMIT slavesChanged();
    resetCounters();
}

void TrafficLog::updateHint()
{
    const QString hint = counters_.hint();
    // hintChanged fires only when the text changes, not on every record.
    if (hint == hint_)
        return;
    hint_ = hint;
    Q_EMIT hintChanged();
}

double TrafficLog::rttMedianMs() const
{
    const qint64 us = counters_.rttPercentileUs(50);
    return us < 0 ? -1 : us / 1000.0;
}

double TrafficLog::rttP95Ms() const
{
    const qint64 us = counters_.rttPercentileUs(95);
    return us < 0 ? -1 : us / 1000.0;
}

QVariantList TrafficLog::slaves() const
{
    QVariantList list;
    for (int id = 0; id < slaveSeen_.size(); ++id) {
        if (slaveSeen_.at(id))
            list.append(id);
    }
    return list;
}

#pragma once

#include "modbus/bus/wirerecord.h"

#include <QAbstractListModel>
#include <QVector>
#include <array>

// Counters of the traffic since the line was connected (or since they were
// reset), with the round-trip times kept as a histogram of 1 % steps so that
// median and 95th percentile cost no list of every time.
class TrafficCounters
{
public:
    void add(const WireRecord &record);
    void clear() { *this = TrafficCounters(); }

    int requests = 0;
    int good = 0;
    int timeouts = 0;
    int crcErrors = 0;
    int otherSlave = 0;
    int exceptions = 0;
    int badReplies = 0; // wrong function or length
    qint64 noiseBytes = 0;
    int noiseEvents = 0;

    // -1 when no answer came yet.
    qint64 rttPercentileUs(int percent) const;
    // One line a field engineer knows the pattern of, or empty.
    QString hint() const;
    QString summary() const;

private:
    static constexpr int kBuckets = 2100; // e^(2100/100) µs: beyond any time-out
    std::array<quint32, kBuckets> rtt_{};
    int rttCount_ = 0;
};

// The traffic monitor's store: every transaction of the worker's line as a
// row, oldest dropped beyond the capacity. While paused, new rows wait
// aside (still counted) so that a user scrolling back sees no row move; they
// join when the pause ends.
class TrafficLog : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int capacity READ capacity WRITE setCapacity NOTIFY capacityChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(int heldRows READ heldRows NOTIFY heldRowsChanged)
    Q_PROPERTY(int requests READ requests NOTIFY countersChanged)
    Q_PROPERTY(int goodReplies READ goodReplies NOTIFY countersChanged)
    Q_PROPERTY(int timeouts READ timeouts NOTIFY countersChanged)
    Q_PROPERTY(int crcErrors READ crcErrors NOTIFY countersChanged)
    Q_PROPERTY(int otherSlaveFrames READ otherSlaveFrames NOTIFY countersChanged)
    Q_PROPERTY(int exceptions READ exceptions NOTIFY countersChanged)
    Q_PROPERTY(qint64 noiseBytes READ noiseBytes NOTIFY countersChanged)
    Q_PROPERTY(double rttMedianMs READ rttMedianMs NOTIFY countersChanged)
    Q_PROPERTY(double rttP95Ms READ rttP95Ms NOTIFY countersChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY countersChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY hintChanged)
    Q_PROPERTY(QVariantList slaves READ slaves NOTIFY slavesChanged)

public:
    enum Roles {
        TimeRole = Qt::UserRole + 1,
        SlaveRole,
        FunctionRole,
        StartCountRole,
        TxRole,
        RxRole,
        RttRole,
        ResultRole,
        FailedRole,
        ResultClassRole,
    };
    Q_ENUM(Roles)

    static constexpr int kDefaultCapacity = 100000;

    explicit TrafficLog(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const WireRecord &record(int row) const;
    // One row as a line of comma-separated values, and the line of their names.
    static QString csvLine(const WireRecord &record);
    static QString csvHeader();

    int capacity() const { return capacity_; }
    void setCapacity(int capacity);
    bool paused() const { return paused_; }
    void setPaused(bool paused);
    int heldRows() const { return held_.size(); }

    int requests() const { return counters_.requests; }
    int goodReplies() const { return counters_.good; }
    int timeouts() const { return counters_.timeouts; }
    int crcErrors() const { return counters_.crcErrors; }
    int otherSlaveFrames() const { return counters_.otherSlave; }
    int exceptions() const { return counters_.exceptions; }
    qint64 noiseBytes() const { return counters_.noiseBytes; }
    double rttMedianMs() const;
    double rttP95Ms() const;
    QString summary() const { return counters_.summary(); }
    QString hint() const { return hint_; }
    QVariantList slaves() const;

public Q_SLOTS:
    void append(const WireRecord &record);
    // Counters start again; the rows stay.
    void resetCounters();
    // Rows and counters start again.
    void clear();

Q_SIGNALS:
    void capacityChanged();
    void pausedChanged();
    void heldRowsChanged();
    void countersChanged();
    void hintChanged();
    void slavesChanged();

private:
    void store(const QVector<WireRecord> &records);
    void dropOldest(int count);
    void updateHint();

    // A ring: row r is ring_[(head_ + r) % ring_.size()] once the ring is full.
    QVector<WireRecord> ring_;
    int head_ = 0;
    int size_ = 0;
    int capacity_ = kDefaultCapacity;
    bool paused_ = false;
    QVector<WireRecord> held_;
    TrafficCounters counters_;
    QString hint_;
    QVector<bool> slaveSeen_ = QVector<bool>(256, false);
};

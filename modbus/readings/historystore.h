#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <map>
#include <memory>
#include <vector>

// The charted readings of one screen, kept for the workbook export and the
// chart: per register description, its readings oldest first. A reading takes
// 16 bytes (its instant and its value); the description, unit and address are
// kept once per register, not per reading. Readings live in fixed chunks, so
// a long run grows by whole chunks and never copies what it already holds.
class HistoryStore
{
public:
    // Readings of one description. Normally one register; should two rows of
    // a map share a description (or a sensor switch bring the same description
    // with another unit), each reading keeps the unit and kind it came with.
    class Series
    {
    public:
        int size() const { return count_; }
        qint64 msecs(int i) const;   // the reading's instant, ms since the epoch (UTC)
        double number(int i) const;  // the chart value (1 or 0 for a relay)
        bool isOnOff(int i) const;   // a relay: exported as the text ON or OFF
        QVariant value(int i) const; // a double, or the text "ON"/"OFF"
        const QString &unit(int i) const;
        int address(int i) const;

    private:
        friend class HistoryStore;
        struct Reading {
            quint64 stamp; // low 48 bits: ms since the epoch; high 16 bits: register index
            double value;
        };
        struct Register {
            QString unit;
            int address = 0;
            bool onOff = false;
        };
        static constexpr int kChunkShift = 12; // 4096 readings, 64 KiB a chunk
        static constexpr int kChunk = 1 << kChunkShift;

        const Reading &at(int i) const { return chunks_[size_t(i >> kChunkShift)][i & (kChunk - 1)]; }
        int registerIndex(const QString &unit, int address, bool onOff);

        std::vector<std::unique_ptr<Reading[]>> chunks_;
        std::vector<Register> registers_;
        int count_ = 0;
    };

    // value: a number, or the text "ON"/"OFF" of a relay. Readings beyond
    // INT_MAX per description are not kept.
    void append(const QString &description, const QString &unit, int address, qint64 msecs, const QVariant &value);

    bool isEmpty() const { return series_.empty(); }
    qint64 readingCount() const;
    // Descriptions in ascending (case-sensitive) order, as the workbook has them.
    const std::map<QString, Series> &series() const { return series_; }

private:
    std::map<QString, Series> series_;
};

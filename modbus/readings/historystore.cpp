/*
 * Keeps chart readings per description as packed records: each reading's 64-bit stamp holds its
 * series' register-table index in the top 16 bits and a signed 48-bit millisecond time below,
 * beside a double value. append finds or adds the reading's register (unit, address, on/off),
 * opens a new chunk at each multiple of kChunk and fills the slot. The Series accessors unpack
 * those fields by index.
 */
#include "modbus/readings/historystore.h"

#include <climits>

namespace {

// Signed 48 bits cover ±2^47 ms, about ±4,460 years around the epoch.
constexpr int kStampBits = 48; // ms since the epoch, signed: some 4,000 years either way
constexpr quint64 kStampMask = (quint64(1) << kStampBits) - 1;
// The 16 bits above the stamp allow 65,536 registers per series; past that registerIndex returns
// -1 and append drops the reading.
constexpr size_t kMaxRegisters = 1 << (64 - kStampBits);

const QString kOn = QStringLiteral("ON");
const QString kOff = QStringLiteral("OFF");

} // namespace

qint64 HistoryStore::Series::msecs(int i) const
{
    // Shifted up and back down again: the 48-bit field's sign returns.
    return qint64(at(i).stamp << (64 - kStampBits)) >> (64 - kStampBits);
}

double HistoryStore::Series::number(int i) const
{
    return at(i).value;
}

bool HistoryStore::Series::isOnOff(int i) const
{
    return registers_[size_t(at(i).stamp >> kStampBits)].onOff;
}

QVariant HistoryStore::Series::value(int i) const
{
    if (isOnOff(i))
        return number(i) != 0 ? kOn : kOff;
    return number(i);
}

const QString &HistoryStore::Series::unit(int i) const
{
    return registers_[size_t(at(i).stamp >> kStampBits)].unit;
}

int HistoryStore::Series::address(int i) const
{
    return registers_[size_t(at(i).stamp >> kStampBits)].address;
}

int HistoryStore::Series::registerIndex(const QString &unit, int address, bool onOff)
{
    // The register of the previous reading, nearly always.
    for (size_t r = registers_.size(); r-- > 0;) {
        const Register &known = registers_[r];
        if (known.address == address && known.onOff == onOff && known.unit == unit)
            return int(r);
    }
    // Only reached when no known register matched.
    if (registers_.size() == kMaxRegisters)
        return -1;
    registers_.push_back({unit, address, onOff});
    return int(registers_.size() - 1);
}

void HistoryStore::append(const QString &description, const QString &unit, int address, qint64 msecs,
                          const QVariant &value)
{
    Series &series = series_[description];
    // The count stays at most INT_MAX so int indices remain valid; later readings are dropped.
    if (series.count_ == INT_MAX)
        return;
    // A relay's reading arrives as its text; it is kept as 1 or 0.
    const bool onOff = value.userType() == QMetaType::QString;
    const int reg = series.registerIndex(unit, address, onOff);
    if (reg < 0)
        return;
    const int i = series.count_;
    if ((i & (Series::kChunk - 1)) == 0)
        series.chunks_.emplace_back(new Series::Reading[Series::kChunk]); // left unset: untouched pages cost nothing
    Series::Reading &slot = series.chunks_.back()[i & (Series::kChunk - 1)];
    slot.stamp = (quint64(reg) << kStampBits) | (quint64(msecs) & kStampMask);
    // Any text other than "ON", such as "OFF", is stored as 0.0.
    slot.value = onOff ? (value.toString() == kOn ? 1.0 : 0.0) : value.toDouble();
    ++series.count_;
}

qint64 HistoryStore::readingCount() const
{
    // The sum over all series can pass INT_MAX, hence qint64.
    qint64 count = 0;
    for (const auto &entry : series_)
        count += entry.second.size();
    return count;
}

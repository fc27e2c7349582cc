/*
 * Holds one simulated device's four Modbus tables in a libmodbus mapping, sized from the catalogue
 * rows it serves. refresh() rewrites measured registers from smooth functions of time, skipping
 * every address in m_held. The master's writes (through noteWrite) and setValue() add addresses to
 * m_held. ID and baud-rate registers are special: they always show the device's current settings,
 * and an accepted new ID or baud rate waits in pending fields until applyPendingSettings(), which
 * the simulator calls after the reply has left. The mapping is created in the constructor and
 * freed in the destructor; every access checks contains() first.
 */
#include "tools/brixel-sim/simdevice.h"

#include <QtMath>

namespace {

// Every table has at least this many addresses, so generic reads and writes
// near the register map (and the write grid) reach real storage.
const int kMinTableSize = 256;

const int kIdDescription = 1;
const int kBaudDescription = 2;
const int kLineBaudrate = 3;

// Packs table and address into one set key; for example, HoldingRegisters (4) at 0x0102 gives
// 0x00040102.
quint32 key(Table table, int addr)
{
    return (quint32(table) << 16) | quint32(addr & 0xFFFF);
}

// A sine between -1 and 1 that repeats every `period` seconds.
double wave(double seconds, double period)
{
    return qSin(2.0 * M_PI * seconds / period);
}

// Alternates each halfPeriod: at 5 s with a half period of 4, the index is 1, so it is on.
bool toggles(double seconds, double halfPeriod)
{
    return (qint64(seconds / halfPeriod) % 2) == 1;
}

// Brightness in lux swinging across 65535, so both words of the value change.
qint64 brightness(double seconds)
{
    // Ranges from 35536 to 95536, so the high word alternates between 0 and 1.
    return 65536 + qRound64(30000.0 * wave(seconds, 20.0));
}

// A row is the ID register by its description code or by the text "ID".
bool isIdRow(const registerRow_t &row)
{
    return row.descriptionCode == kIdDescription || row.description == QLatin1String("ID");
}

bool isBaudRow(const registerRow_t &row)
{
    return row.descriptionCode == kBaudDescription || row.lineChart == kLineBaudrate;
}

// A combined row (brightness from its two words) reads nothing itself.
bool holdsRegisters(const registerRow_t &row)
{
    const int kLineCombined = 21;
    // funCode 1 to 4 is exactly the Table numbering, so it can index the tables directly.
    return row.funCode >= 1 && row.funCode <= 4 && row.valueReg > 0 && row.lineChart != kLineCombined;
}

} // namespace

SimDevice::SimDevice(const QString &model, int slaveId, const LineSettings &settings,
                     const QList<registerRow_t> &rows, const QMap<int, int> &baudMap)
    : m_model(model)
    , m_slaveId(slaveId)
    , m_settings(settings)
    , m_rows(rows)
    , m_baudMap(baudMap)
{
    // Indexed by funCode; slot 0 is unused. Each real table starts at kMinTableSize.
    int sizes[5] = {0, kMinTableSize, kMinTableSize, kMinTableSize, kMinTableSize};
    for (const registerRow_t &row : m_rows) {
        if (!holdsRegisters(row))
            continue;
        // A row grows its table to cover its last word: addr 0x0100 with 2 words gives 258. The
        // bound keeps the size within a 16-bit address space.
        const int end = qBound(0, row.addr + row.valueReg, 0x10000);
        sizes[row.funCode] = qMax(sizes[row.funCode], end);
        // Only the first word of an ID or baud-rate row is tracked.
        const Place place{Table(row.funCode), row.addr};
        if (isIdRow(row))
            m_idPlaces.append(place);
        else if (isBaudRow(row))
            m_baudPlaces.append(place);
    }
    // libmodbus takes the sizes in the order coils, discrete inputs, holding registers, input
    // registers.
    m_map = modbus_mapping_new(sizes[int(Table::Coils)], sizes[int(Table::DiscreteInputs)],
                               sizes[int(Table::HoldingRegisters)], sizes[int(Table::InputRegisters)]);
    // Fills the tables once so the device answers with sensible values before any time has passed.
    refresh(0.0);
}

SimDevice::~SimDevice()
{
    modbus_mapping_free(m_map);
}

// Example: slave 3, value index 1, 10 s after start gives t = 10 + 3 + 74 = 87.
int SimDevice::rawValue(const registerRow_t &row, int index, double seconds) const
{
    // Several values of one row differ a little, and so do devices of one model.
    const double t = seconds + 3.0 * index + 37.0 * (m_slaveId - 1);
    switch (row.lineChart) {
    case 1: return qRound(250 + 30 * wave(t, 120) + 3 * wave(t, 7));     // temperature ×10, °C
    case 2: return qRound(600 + 100 * wave(t, 180) + 5 * wave(t, 11));   // humidity ×10, %
    case 5: return qRound(450 + 150 * wave(t, 90) + 10 * wave(t, 5));    // CO2, ppm
    case 6: case 7: case 8: return qRound(40 + 10 * wave(t, 60));        // N, P, K
    case 9: return qRound(35 + 20 * wave(t, 13));                        // wind ×10
    case 10: return qRound(800 + 100 * wave(t, 45));                     // EC
    case 11: case 12: case 14: case 23: return qRound(5 + 5 * wave(t, 30)); // gas levels
    case 13: return qRound(209 + 2 * wave(t, 17));                       // O2 ×10
    case 15: return toggles(t, 4.0) ? 1 : 0;                             // motion
    case 16: return qRound(3 + 3 * wave(t, 40));                         // rain
    case 19: return int(brightness(t) >> 16);                            // brightness, high word
    case 20: return int(brightness(t) & 0xFFFF);                         // brightness, low word
    case 22: return toggles(t, 10.0) ? 1 : 0;                            // leak
    case 24: return 7;                                                   // pH
    case 25: return qRound(12 + 10 * wave(t, 60));                       // rain ×10
    case 26: return toggles(t, 2.0) ? 1 : 0;                             // relay
    default:
        // Settings (calibration, thresholds, …): a steady value within the edit range.
        return row.editMax > row.editMin ? qBound(row.editMin, 0, row.editMax) : 0;
    }
}

void SimDevice::refresh(double seconds)
{
    for (const registerRow_t &row : m_rows) {
        // ID and baud-rate rows are skipped here because showSettings() rewrites them below.
        if (!holdsRegisters(row) || isIdRow(row) || isBaudRow(row))
            continue;
        const Table table = Table(row.funCode);
        for (int i = 0; i < row.valueReg; ++i) {
            const int addr = row.addr + i;
            // contains() guards rows whose addresses fall outside the table, such as negative
            // ones; held addresses keep the value that was written.
            if (contains(table, addr) && !m_held.contains(key(table, addr)))
                store(table, addr, rawValue(row, i, seconds));
        }
    }
    showSettings();
}

// Overwrites every ID and baud-rate place with the current settings, including a value set with
// setValue, which therefore lasts only until the next refresh.
void SimDevice::showSettings()
{
    for (const Place &place : qAsConst(m_idPlaces)) {
        if (contains(place.table, place.addr))
            store(place.table, place.addr, m_slaveId);
    }
    const int code = baudCode();
    for (const Place &place : qAsConst(m_baudPlaces)) {
        if (contains(place.table, place.addr))
            store(place.table, place.addr, code);
    }
}

// Reverse lookup in ascending key order; the first code mapping to the current baud rate wins, and
// 0 means the rate is not in the map.
int SimDevice::baudCode() const
{
    for (auto it = m_baudMap.cbegin(); it != m_baudMap.cend(); ++it) {
        if (it.value() == m_settings.baud)
            return it.key();
    }
    return 0;
}

// Register tables give the 16-bit word; bit tables give 0 or 1.
bool SimDevice::value(Table table, int addr, int *value) const
{
    if (!contains(table, addr))
        return false;
    if (uint16_t *regs = registers(table))
        *value = regs[addr];
    else
        *value = bits(table)[addr];
    return true;
}

// The held mark stops refresh() from overwriting the value.
bool SimDevice::setValue(Table table, int addr, int value)
{
    if (!contains(table, addr))
        return false;
    store(table, addr, value);
    m_held.insert(key(table, addr));
    return true;
}

// libmodbus has already stored the written values in the mapping; this reads them back from there.
bool SimDevice::noteWrite(Table table, int addr, int count)
{
    for (int a = addr; a < addr + count; ++a) {
        if (contains(table, a))
            m_held.insert(key(table, a));
    }
    auto written = [&](const Place &place) {
        return place.table == table && place.addr >= addr && place.addr < addr + count;
    };
    bool changed = false;
    for (const Place &place : qAsConst(m_idPlaces)) {
        if (!written(place))
            continue;
        int id = 0;
        value(place.table, place.addr, &id);
        // Example: writing 5 to the ID register of slave 1 sets m_pendingId to 5, but 0, 248 or 1
        // itself is ignored. A later accepted write replaces the pending one.
        if (id >= 1 && id <= 247 && id != m_slaveId) {
            m_pendingId = id;
            changed = true;
        }
    }
    for (const Place &place : qAsConst(m_baudPlaces)) {
        if (!written(place))
            continue;
        int code = 0;
        value(place.table, place.addr, &code);
        // The code must be in the baud map, map to a positive rate and differ from the current
        // rate.
        if (m_baudMap.contains(code) && m_baudMap.value(code) > 0 && m_baudMap.value(code) != m_settings.baud) {
            m_pendingBaud = m_baudMap.value(code);
            changed = true;
        }
    }
    // A code or ID the device does not take is dropped: its registers show the settings again.
    for (const Place &place : qAsConst(m_idPlaces))
        m_held.remove(key(place.table, place.addr));
    for (const Place &place : qAsConst(m_baudPlaces))
        m_held.remove(key(place.table, place.addr));
    showSettings();
    return changed;
}

// Only positive pending values are applied; both are reset to -1, so a second call changes
// nothing.
void SimDevice::applyPendingSettings()
{
    if (m_pendingId > 0)
        m_slaveId = m_pendingId;
    if (m_pendingBaud > 0)
        m_settings.baud = m_pendingBaud;
    m_pendingId = m_pendingBaud = -1;
    showSettings();
}

// Null for the bit tables, which is how value() and store() choose between words and bits.
uint16_t *SimDevice::registers(Table table) const
{
    switch (table) {
    case Table::HoldingRegisters: return m_map->tab_registers;
    case Table::InputRegisters: return m_map->tab_input_registers;
    default: return nullptr;
    }
}

// Any table except Coils maps to the discrete inputs, so it must only be called for bit tables.
uint8_t *SimDevice::bits(Table table) const
{
    return table == Table::Coils ? m_map->tab_bits : m_map->tab_input_bits;
}

int SimDevice::tableSize(Table table) const
{
    switch (table) {
    case Table::DiscreteInputs: return m_map->nb_input_bits;
    case Table::Coils: return m_map->nb_bits;
    case Table::InputRegisters: return m_map->nb_input_registers;
    case Table::HoldingRegisters: return m_map->nb_registers;
    }
    return 0;
}

bool SimDevice::contains(Table table, int addr) const
{
    // A failed modbus_mapping_new leaves m_map null, and then every address is outside.
    return m_map && addr >= 0 && addr < tableSize(table);
}

// Callers check contains() first; this does no bounds check.
void SimDevice::store(Table table, int addr, int value)
{
    if (uint16_t *regs = registers(table))
        regs[addr] = uint16_t(value);
    else
        bits(table)[addr] = value != 0 ? 1 : 0;
}

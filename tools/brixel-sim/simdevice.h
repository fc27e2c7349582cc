#pragma once

#include "modbus/catalogue.h"
#include "tools/brixel-sim/linesettings.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <modbus/modbus.h>

// Modbus tables, numbered as the catalogue's funCode.
enum class Table { DiscreteInputs = 1, Coils = 2, InputRegisters = 3, HoldingRegisters = 4 };

// One simulated sensor on the line: a slave ID serving the register map of a
// catalogue model. Measured values move with time; a register or coil that the
// master (or a `set` command) wrote keeps the written value. The ID and
// baud-rate registers show the device's own settings.
class SimDevice
{
public:
    SimDevice(const QString &model, int slaveId, const LineSettings &settings,
              const QList<registerRow_t> &rows, const QMap<int, int> &baudMap);
    ~SimDevice();
    SimDevice(const SimDevice &) = delete;
    SimDevice &operator=(const SimDevice &) = delete;

    QString model() const { return m_model; }
    int slaveId() const { return m_slaveId; }
    LineSettings settings() const { return m_settings; }
    modbus_mapping_t *mapping() const { return m_map; }

    // Moves the measured values to where they are `seconds` after start.
    void refresh(double seconds);

    bool value(Table table, int addr, int *value) const;
    // Stores a value as if the master had written it; false outside the tables.
    bool setValue(Table table, int addr, int value);

    // After a request went through libmodbus: remembers the addresses it wrote
    // and returns true when it wrote the ID or the baud-rate code with a value
    // the device accepts. The new settings take effect only through
    // applyPendingSettings(), after the reply has left with the old ones.
    bool noteWrite(Table table, int addr, int count);
    void applyPendingSettings();

private:
    struct Place {
        Table table;
        int addr;
    };

    int rawValue(const registerRow_t &row, int index, double seconds) const;
    uint16_t *registers(Table table) const;
    uint8_t *bits(Table table) const;
    int tableSize(Table table) const;
    bool contains(Table table, int addr) const;
    void store(Table table, int addr, int value);
    void showSettings();
    int baudCode() const;

    QString m_model;
    int m_slaveId;
    LineSettings m_settings;
    QList<registerRow_t> m_rows;
    QMap<int, int> m_baudMap;
    modbus_mapping_t *m_map = nullptr;
    QSet<quint32> m_held; // (table << 16 | addr) of values written by the master
    QList<Place> m_idPlaces;
    QList<Place> m_baudPlaces;
    int m_pendingId = -1;
    int m_pendingBaud = -1;
};

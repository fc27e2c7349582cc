#pragma once

#include <QVariantList>

struct registerRow_t;

// The rows of the tables a read fills, as the table models take them: a
// header row, then one row per value read.
namespace TableRows {

// The Edit cell of a writable register's row; the table models draw a pencil there.
constexpr int kEditMark = 77777;

// The tables a master can write: coils and holding registers (funCode in
// the QModbusDataUnit numbering).
bool isWritable(int funCode);

// The header of a register map's table (analysis and factory).
QVariantList mapHeader();
// The header of a plain read of a Modbus table, by its function code
// (1 to 4, the QModbusDataUnit numbering); no cells for any other.
QVariantList readHeader(int funCode);

// A register map row's value: number, description, address, value cell,
// unit, access, edit mark, function code, description code, edit bounds.
QVariantList mapRow(int number, const registerRow_t &row, int address, const QVariant &cell);
// A plain read's value: number, address, raw value, the edit mark for the
// writable tables, function code.
QVariantList readRow(int number, int address, quint16 raw, int funCode);

} // namespace TableRows

/*
 * Builds the table rows as QVariantLists, with header and row cells in the same column order.
 * readRow() matches readHeader() for the same function code. mapRow() appends description code and
 * edit bounds after the eight cells mapHeader() names.
 */
#include "modbus/readings/tablerows.h"

#include "modbus/catalogue.h"

#include <QModbusDataUnit>

namespace TableRows {
namespace {

const QString &editMark()
{
    // Built once, so every edit cell shares the same text.
    static const QString mark = QString::number(kEditMark);
    return mark;
}

} // namespace

bool isWritable(int funCode)
{
    // Discrete inputs and input registers are read-only.
    return funCode == QModbusDataUnit::Coils || funCode == QModbusDataUnit::HoldingRegisters;
}

QVariantList mapHeader()
{
    return {QString(), QStringLiteral("Description"), QStringLiteral("Address"), QStringLiteral("Value"),
            QStringLiteral("Unit"), QStringLiteral("Read/Write"), QStringLiteral("Edit"), QStringLiteral("FC")};
}

QVariantList readHeader(int funCode)
{
    switch (funCode) {
    case QModbusDataUnit::DiscreteInputs:
        return {QStringLiteral("Coil"), QStringLiteral("Address"), QStringLiteral("Value"), QStringLiteral("FC")};
    case QModbusDataUnit::Coils:
        return {QStringLiteral("Coil"), QStringLiteral("Address"), QStringLiteral("Value"), QStringLiteral("Edit"),
                QStringLiteral("FC")};
    case QModbusDataUnit::InputRegisters:
        return {QString(), QStringLiteral("Address"), QStringLiteral("Value"), QStringLiteral("FC")};
    case QModbusDataUnit::HoldingRegisters:
        return {QString(), QStringLiteral("Address"), QStringLiteral("Value"), QStringLiteral("Edit"),
                QStringLiteral("FC")};
    default:
        // Any other function code gives an empty header.
        return {};
    }
}

QVariantList mapRow(int number, const registerRow_t &row, int address, const QVariant &cell)
{
    // Only the exact text "Read/Write" gets the edit mark.
    const QString mark = row.TypeRW == QLatin1String("Read/Write") ? editMark() : QString();
    return {number, row.description, uint(address), cell, row.Unit, row.TypeRW, mark, row.funCode,
            row.descriptionCode, row.editMin, row.editMax};
}

QVariantList readRow(int number, int address, quint16 raw, int funCode)
{
    // The raw word is stored as an int, so 65535 stays 65535 rather than -1.
    QVariantList row{number, uint(address), int(raw)};
    if (isWritable(funCode))
        row.append(editMark());
    row.append(funCode);
    return row;
}

} // namespace TableRows

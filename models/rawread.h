#pragma once

#include <QVariantList>
#include <QVector>

// A raw register read as the worker sends it to the data frame (the same
// signal also carries a catalogue sensor's register map): a header row
// ending in "FC", then one row per value of number, address, value, the edit
// mark of a writable table, and the function code.
struct RawRead {
    int funCode = 0; // ModbusU::FuncCode of the table read
    QVector<int> addresses;
    QVector<quint16> values;

    // True, and the read taken apart, for the table of a raw read; false for
    // any other table.
    static bool parse(const QVector<QVariantList> &rows, RawRead *read);
};

/*
 * Recognises a raw read table by its header: 4 or 5 cells, "Address" in cell 1 and "FC" in the
 * last. Each following row must match the header's length, carry an integer address and a function
 * code from 1 to 4, and share the first data row's code. *read is written only when every row
 * passes.
 */
#include "models/rawread.h"

#include <QString>

namespace {

constexpr int kAddressCell = 1;
constexpr int kValueCell = 2;
// Discrete inputs and input registers carry no edit mark.
constexpr int kReadOnlyRowCells = 4;
constexpr int kWritableRowCells = 5;

} // namespace

bool RawRead::parse(const QVector<QVariantList> &rows, RawRead *read)
{
    if (rows.isEmpty())
        return false;
    const QVariantList &header = rows.first();
    const int cells = header.size();
    if ((cells != kReadOnlyRowCells && cells != kWritableRowCells)
        || header.at(kAddressCell).toString() != QLatin1String("Address")
        || header.last().toString() != QLatin1String("FC"))
        return false;
    // A header with no data rows succeeds, with funCode 0 and empty vectors.
    RawRead parsed;
    for (int r = 1; r < rows.size(); ++r) {
        const QVariantList &row = rows.at(r);
        bool addressOk = false;
        bool codeOk = false;
        const int address = row.value(kAddressCell).toInt(&addressOk);
        const int funCode = row.value(cells - 1).toInt(&codeOk);
        // A missing cell gives an invalid QVariant, whose toInt reports failure.
        if (row.size() != cells || !addressOk || !codeOk || funCode < 1 || funCode > 4
            || (r > 1 && funCode != parsed.funCode))
            return false;
        parsed.funCode = funCode;
        parsed.addresses.append(address);
        // toUInt is cut to 16 bits, and a cell that does not convert gives 0.
        parsed.values.append(quint16(row.at(kValueCell).toUInt()));
    }
    *read = parsed;
    return true;
}

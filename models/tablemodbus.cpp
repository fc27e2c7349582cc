/*
 * A fixed grid of kGridRows rows and two columns for a manual write, with row 0 as the header and
 * rows 1..valueCount_ in use. addressColumn_, valueColumn_ and edited_ share one index per row.
 * setHeader switches between coils and holding registers and clears the values. setAddress and
 * setValueReg lay out consecutive addresses. setData and setValueText store typed values and mark
 * them edited. takeRead fills the rows that are not edited from a raw read, and markWritten clears
 * the marks so later reads fill every row again.
 */
#include "models/tablemodbus.h"

#include "modbus/consoletext.h"
#include "modbus/modbusu.h"
#include "models/rawread.h"

#include <algorithm>

namespace {

const QString kAddressHeader = QStringLiteral("Address");
const QString kCoilsHeader = QStringLiteral("Coils");
const QString kRegistersHeader = QStringLiteral("Hoildings");

} // namespace

TableModbus::TableModbus(QObject *parent)
    : QAbstractTableModel(parent)
{
    // Only row 0 is set here; address rows stay invalid, and show as empty text, until setAddress
    // or a growing setValueReg fills them.
    addressColumn_[0] = kAddressHeader;
    valueColumn_[0] = kCoilsHeader;
}

int TableModbus::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kGridRows;
}

int TableModbus::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

Qt::ItemFlags TableModbus::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags;
}

QHash<int, QByteArray> TableModbus::roleNames() const
{
    return {{TextDisplayRole, "textDisplay"},   {ColorBackgroundRole, "colorBackground"},
            {HideTextRole, "hideText"},         {HideCheckBoxRole, "hideCheckBox"},
            {HideTextInputRole, "hideTextInput"}, {HideRectRole, "hideRect"},
            {Col1Role, "col1"},                 {ValueCheckRole, "valueCheck"},
            {ValueSpinRole, "valueSpin"},       {ValueTextRole, "valueText"},
            {RowSpanRole, "rowSpan"},           {EditedRole, "edited"}};
}

bool TableModbus::isValueCell(int row, int column) const
{
    // Value cells are column 1 of rows 1 and below; row 0 is the header and column 0 holds the
    // addresses.
    return row >= 1 && column >= 1;
}

QVariant TableModbus::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= kGridRows)
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case TextDisplayRole:
        if (column == 0)
            return addressText(row);
        return row == 0 ? valueColumn_[0].toString() : QString();
    case HideTextRole:
        return row == 0 || column == 0;
    case HideCheckBoxRole:
        return isValueCell(row, column) && coilMode_;
    case HideTextInputRole:
        return isValueCell(row, column) && registerMode_;
    case HideRectRole:
        // True for the header and the rows in use: with valueCount_ 5, rows 0..5.
        return row <= valueCount_;
    case ColorBackgroundRole:
        return row == 0 ? QStringLiteral("#212121") : column == 0 ? QStringLiteral("#303030") : QStringLiteral("#757575");
    case Col1Role:
        return column == 0;
    case ValueCheckRole:
        // A coil read is stored as a bool, whose toInt is 1, so it shows as checked.
        return isValueCell(row, column) && valueColumn_[row].toInt() > 0;
    case ValueSpinRole:
        return isValueCell(row, column) ? valueColumn_[row].toInt() : 0;
    case ValueTextRole:
        return isValueCell(row, column) ? valueTextOf(row) : QString();
    case RowSpanRole:
        return isValueCell(row, column) && registerMode_ ? spanOf(row) : 1;
    case EditedRole:
        return isValueCell(row, column) && edited_[row];
    default:
        return {};
    }
}

// The delegate that writes a value already shows it, so only its mark as
// typed changes; a formatted value may fill more rows than its own.
bool TableModbus::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= kGridRows)
        return false;
    // Typed register text goes through the display format's encoder; every other role stores the
    // value as it comes.
    if (role == ValueTextRole)
        return isValueCell(index.row(), index.column()) && setValueText(index.row(), value.toString());
    // An unchanged value returns false and leaves the edited mark alone.
    if (data(index, role) == value)
        return false;
    valueColumn_[index.row()] = value;
    if (index.row() >= 1) {
        edited_[index.row()] = true;
        valuesChanged(index.row(), index.row(), {EditedRole});
    }
    return true;
}

// Coils are table 2 of the wire, holding registers table 4.
int TableModbus::tableFunCode() const
{
    // Also decides which reads takeRead accepts.
    return registerMode_ ? ModbusU::HoldingRegisters : ModbusU::Coils;
}

QString TableModbus::addressText(int row) const
{
    const QVariant &address = addressColumn_[row];
    // The header, a row not yet filled, or references switched off show the address as it is
    // stored.
    if (row == 0 || !references_ || !address.isValid())
        return address.toString();
    return ModbusReference::text(tableFunCode(), address.toInt());
}

int TableModbus::spanOf(int row) const
{
    // Row 1 is index 0 of the format's layout across the valueCount_ registers in use.
    return format_.span(valueCount_, row - 1);
}

// The value that starts in this row, from the registers it spans (an
// untouched register counts as 0, as the write sends it).
QString TableModbus::valueTextOf(int row) const
{
    if (!registerMode_ || spanOf(row) == 0)
        return QString();
    const RegisterFormat format = format_.formatAt(valueCount_, row - 1);
    QVector<quint16> words;
    // Reads format.width() consecutive rows starting here: a two-register value at row 3 reads
    // rows 3 and 4.
    for (int r = row; r < row + format.width(); ++r)
        words.append(quint16(valueColumn_[r].toUInt()));
    return format.decode(words);
}

bool TableModbus::setValueText(int row, const QString &text)
{
    // Retyping the shown value changes nothing and marks nothing edited.
    if (!registerMode_ || spanOf(row) == 0 || text == valueTextOf(row))
        return false;
    const RegisterFormat format = format_.formatAt(valueCount_, row - 1);
    QVector<quint16> words;
    if (!format.encode(text, &words)) {
        const int last = row + format.width() - 1;
        // The warning names the register or the range, for example "Registers 10-11".
        const QString cell = format.width() == 1
                                 ? QStringLiteral("Register ") + addressText(row)
                                 : QStringLiteral("Registers ") + addressText(row) + QLatin1Char('-') + addressText(last);
        emit warning(ConsoleText::warnForm(cell + QStringLiteral(" (") + format.name() + QStringLiteral("): \"")
                                           + text + QStringLiteral("\" refused, allowed ") + format.range()));
        return false;
    }
    // Each word fills its own row and is marked edited, so a cyclic read does not overwrite it.
    for (int i = 0; i < words.size(); ++i) {
        valueColumn_[row + i] = int(words.at(i));
        edited_[row + i] = true;
    }
    // An empty role list announces every role of those rows.
    valuesChanged(row, row + words.size() - 1);
    return true;
}

void TableModbus::valuesChanged(int first, int last, const QVector<int> &roles)
{
    emit dataChanged(index(first, 1), index(last, 1), roles);
}

// The header arrives by value: it may be the very cell being cleared.
void TableModbus::clearValues(QVariant header)
{
    valueColumn_.fill(QVariant());
    valueColumn_[0] = header;
    // Clearing also drops every edited mark, so the next read fills every row.
    edited_.reset();
}

void TableModbus::fillAddresses()
{
    // With start 100 and three values, rows 1..3 get 100, 101 and 102; rows past valueCount_ keep
    // what they held.
    for (int row = 1; row <= valueCount_; ++row)
        addressColumn_[row] = startAddress_ + row - 1;
}

void TableModbus::setHeader(int chooserIndex)
{
    beginResetModel();
    if (chooserIndex == COILS_CHOICE) {
        coilMode_ = true;
        registerMode_ = false;
        clearValues(kCoilsHeader);
    } else if (chooserIndex == HOLDING_REGISTERS_CHOICE) {
        coilMode_ = false;
        registerMode_ = true;
        clearValues(kRegistersHeader);
    }
    endResetModel();
}

void TableModbus::setAddress(int start)
{
    // The last address, start + valueCount_ - 1, must not pass 65535: with five values, the
    // highest start is 65531.
    if (start < 0 || start > kMaxAddress - (valueCount_ - 1))
        return;
    beginResetModel();
    startAddress_ = start;
    fillAddresses();
    endResetModel();
}

void TableModbus::setValueReg(int count)
{
    // With start 65530 and a count of 20, the count becomes min(100, 6) = 6.
    const int fitting = std::clamp(count, 1, std::min(kMaxValueCount, kMaxAddress - startAddress_ + 1));
    beginResetModel();
    if (fitting != valueCount_) {
        clearValues(valueColumn_[0]);
        const bool grows = fitting > valueCount_;
        valueCount_ = fitting;
        // A shrink leaves the earlier rows' addresses valid; only new rows need filling.
        if (grows)
            fillAddresses();
    }
    endResetModel();
}

dataModel_t TableModbus::getData() const
{
    dataModel_t grid;
    // The copy holds all rows, including the header and the rows not in use.
    grid.addresses = addressColumn_;
    grid.values = valueColumn_;
    return grid;
}

void TableModbus::resetTable()
{
    beginResetModel();
    endResetModel();
}

int TableModbus::valueCount() const
{
    return valueCount_;
}

bool TableModbus::takeRead(const QVector<QVariantList> &rows)
{
    RawRead read;
    if (!RawRead::parse(rows, &read) || read.funCode != tableFunCode())
        return false;
    for (int i = 0; i < read.values.size(); ++i) {
        // Address to row: with start 100, address 103 lands in row 4.
        const int row = read.addresses.at(i) - startAddress_ + 1;
        if (row < 1 || row > valueCount_ || edited_[row])
            continue;
        const quint16 value = read.values.at(i);
        valueColumn_[row] = coilMode_ ? QVariant(value != 0) : QVariant(int(value));
    }
    // Announces the whole range in use, even when only some rows changed.
    valuesChanged(1, valueCount_);
    return true;
}

void TableModbus::markWritten()
{
    if (edited_.none())
        return;
    edited_.reset();
    // kMaxValueCount covers every row that could carry a mark.
    valuesChanged(1, kMaxValueCount, {EditedRole});
}

QString TableModbus::displayFormat() const
{
    return format_.name();
}

void TableModbus::setDisplayFormat(const QString &name)
{
    bool known = false;
    const RegisterFormat format = RegisterFormat::fromName(name, &known);
    if (!known || format == format_)
        return;
    format_ = format;
    // A format change can alter the decoded text and the span of every row.
    valuesChanged(1, kMaxValueCount);
    emit displayFormatChanged(name);
}

QStringList TableModbus::formatNames()
{
    return RegisterFormat::names();
}

bool TableModbus::referenceAddresses() const
{
    return references_;
}

void TableModbus::setReferenceAddresses(bool references)
{
    if (references == references_)
        return;
    references_ = references;
    emit dataChanged(index(1, 0), index(kMaxValueCount, 0), {TextDisplayRole});
    emit referenceAddressesChanged(references);
}

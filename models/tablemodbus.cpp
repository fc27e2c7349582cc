#include "tablemodbus.h"

#include <algorithm>

namespace {

const QString kAddressHeader = QStringLiteral("Address");
const QString kCoilsHeader = QStringLiteral("Coils");
const QString kRegistersHeader = QStringLiteral("Hoildings");

} // namespace

TableModbus::TableModbus(QObject *parent)
    : QAbstractTableModel(parent)
{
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
            {ValueSpinRole, "valueSpin"}};
}

bool TableModbus::isValueCell(int row, int column) const
{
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
            return addressColumn_[row].toString();
        return row == 0 ? valueColumn_[0].toString() : QString();
    case HideTextRole:
        return row == 0 || column == 0;
    case HideCheckBoxRole:
        return isValueCell(row, column) && coilMode_;
    case HideTextInputRole:
        return isValueCell(row, column) && registerMode_;
    case HideRectRole:
        return row <= valueCount_;
    case ColorBackgroundRole:
        return row == 0 ? QStringLiteral("#212121") : column == 0 ? QStringLiteral("#303030") : QStringLiteral("#757575");
    case Col1Role:
        return column == 0;
    case ValueCheckRole:
        return isValueCell(row, column) && valueColumn_[row].toInt() > 0;
    case ValueSpinRole:
        return isValueCell(row, column) ? valueColumn_[row].toInt() : 0;
    default:
        return {};
    }
}

// The delegate that writes a value already shows it, so no dataChanged.
bool TableModbus::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= kGridRows)
        return false;
    if (data(index, role) == value)
        return false;
    valueColumn_[index.row()] = value;
    return true;
}

// The header arrives by value: it may be the very cell being cleared.
void TableModbus::clearValues(QVariant header)
{
    valueColumn_.fill(QVariant());
    valueColumn_[0] = header;
}

void TableModbus::fillAddresses()
{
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
    if (start < 0 || start > kMaxAddress - (valueCount_ - 1))
        return;
    beginResetModel();
    startAddress_ = start;
    fillAddresses();
    endResetModel();
}

void TableModbus::setValueReg(int count)
{
    const int fitting = std::clamp(count, 1, std::min(kMaxValueCount, kMaxAddress - startAddress_ + 1));
    beginResetModel();
    if (fitting != valueCount_) {
        clearValues(valueColumn_[0]);
        const bool grows = fitting > valueCount_;
        valueCount_ = fitting;
        if (grows)
            fillAddresses();
    }
    endResetModel();
}

dataModel_t TableModbus::getData() const
{
    dataModel_t grid;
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

#include "tablemodbus.h"

TableModbus::TableModbus(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int TableModbus::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 101;
}

int TableModbus::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TableModbus::data(const QModelIndex &, int) const
{
    return {};
}

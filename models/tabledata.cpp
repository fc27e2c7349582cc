#include "tabledata.h"

TableData::TableData(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int TableData::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : datas_.size();
}

int TableData::columnCount(const QModelIndex &) const
{
    return 0;
}

QVariant TableData::data(const QModelIndex &, int) const
{
    return {};
}

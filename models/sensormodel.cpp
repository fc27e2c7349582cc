#include "sensormodel.h"

SensorModel::SensorModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int SensorModel::rowCount(const QModelIndex &) const
{
    return 0;
}

QVariant SensorModel::data(const QModelIndex &, int) const
{
    return {};
}

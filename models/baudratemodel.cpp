/*
 * Holds a baud rate and its register code as two QML properties, whose setters store the value
 * without emitting signals.
 */
#include "models/baudratemodel.h"

baudRateModel::baudRateModel(const int &map, const int &baud, QObject *parent)
    : QObject(parent)
    , map_(map)
    , baud_(baud)
{
}

int baudRateModel::map() const
{
    return map_;
}

void baudRateModel::setMap(int map)
{
    map_ = map;
}

int baudRateModel::baud() const
{
    return baud_;
}

void baudRateModel::setBaud(int baud)
{
    baud_ = baud;
}

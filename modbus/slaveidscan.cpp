/*
 * Stores the connection parameters, register rows, baud-rate map and stop callback given at
 * construction; run() reports -1.
 */
#include "slaveidscan.h"

SlaveIdScan::SlaveIdScan(const MainWD_t &params, const QList<registerRow_t> &rows, const QMap<int, int> &baudMap,
                         std::function<bool()> stopRequested, QObject *parent)
    : QObject(parent)
    , params_(params)
    , rows_(rows)
    , baudMap_(baudMap)
    , stopRequested_(std::move(stopRequested))
{
}

int SlaveIdScan::run()
{
    return -1;
}

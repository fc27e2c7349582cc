/*
 * Keeps the base state of every sensor: catalogue fields set by loadCatalogueEntry, a state
 * changed under a mutex, and handlers that update that state from a worker's connect, start and
 * finish reports before passing each report on through the matching signal.
 */
#include "devices/sensoru.h"

#include "modbus/catalogue.h"

#include <QMutexLocker>

SensorU::SensorU(QObject *parent)
    : QObject(parent)
{
}

void SensorU::loadCatalogueEntry(const QJsonObject &entry, const QString &name)
{
    name_ = name;
    group_ = entry.value(QStringLiteral("group")).toInt(0);
    connectTypes_ = entry.value(QStringLiteral("connectTypes")).toArray();
    chartType_ = Catalogue::chartType(entry); // outside the enumeration: no chart
}

bool SensorU::isSupportConnect(int connectType) const
{
    // Only numeric entries count; an empty or missing connectTypes array gives false for every
    // type.
    for (const QJsonValue &value : connectTypes_) {
        if (value.isDouble() && value.toDouble() == connectType)
            return true;
    }
    return false;
}

SensorU::SensorState SensorU::getState() const
{
    return state_;
}

void SensorU::setState(SensorState state)
{
    QMutexLocker lock(&stateMutex_);
    state_ = state;
}

void SensorU::handleCheckConnect(bool msg)
{
    setState(msg ? READY : DISCONNECT);
    Q_EMIT checkConnect(msg);
}

void SensorU::handleStartWork(int msg, int idScreen)
{
    // Example: a cyclic READ leaves the sensor BUSY; an export started over it stores BUSY here,
    // so its finish restores BUSY.
    prevState_ = state_;
    setState(BUSY);
    currentWork_ = WorkType(msg);
    Q_EMIT startWork(msg, idScreen);
}

void SensorU::handleFinishWork(int msg, int error, int idScreen)
{
    // Side jobs (export, scan, screen bookkeeping) return to the state they
    // interrupted, so a cyclic read that was running stays BUSY.
    const bool sideJob = currentWork_ >= EXPORT_EXCELL && currentWork_ <= REMOVE_SCREEN;
    setState(sideJob ? prevState_ : READY);
    currentWork_ = UNKNOWN;
    Q_EMIT finishWork(msg, error, idScreen);
}

#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Process-wide store of the current configuration: key -> {"id", "value"}.
// Written from the GUI thread: the property setters, and the sensor object
// with the device screens its worker reports; a configuration file is a
// snapshot of it.
class ConfigStore
{
public:
    static ConfigStore &instance();

    void setValue(const QString &key, int id, const QVariant &value);
    // The device screens, each {"Name Screen", "Slave ID"}, in the order of
    // creation: kept by the worker, emptied by the controller.
    void setScreenList(const QVariantList &screens);
    QJsonObject snapshot() const;

private:
    ConfigStore() = default;
    mutable QMutex mutex_;
    QJsonObject store_;
};

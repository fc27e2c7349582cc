/*
 * Holds the configuration as one JSON object behind a mutex. setValue replaces the {"id", "value"}
 * entry under a key, snapshot returns the whole object, and setScreenList files the screen list
 * under the device-screens setting's key and id.
 */
#include "settings/configstore.h"

#include "settings/settingrules.h"
#include "settings/settingtable.h"

#include <QJsonValue>
#include <QMutexLocker>

ConfigStore &ConfigStore::instance()
{
    // Function-local static: creation is thread-safe and happens on first use.
    static ConfigStore store;
    return store;
}

void ConfigStore::setValue(const QString &key, int id, const QVariant &value)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("id"), id);
    entry.insert(QStringLiteral("value"), QJsonValue::fromVariant(value));
    QMutexLocker lock(&mutex_);
    store_.insert(key, entry);
}

QJsonObject ConfigStore::snapshot() const
{
    QMutexLocker lock(&mutex_);
    return store_;
}

void ConfigStore::setScreenList(const QVariantList &screens)
{
    const SettingTable::Row *row = SettingTable::find(SettingRules::DeviceScreens);
    setValue(row->key, row->id, screens);
}

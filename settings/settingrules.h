#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The allowed values of every connection setting, in one place: the property
// setters, the configuration loading and the device-screen commands all ask
// here, so a value refused by one is refused by all. Each setting's rule is
// its row of the setting table (settingtable.h).
namespace SettingRules {

// The settings, numbered as the configuration entries' "id" where they have
// one (AppEnum::TypeUpdateInterface); the two request settings follow.
enum Setting {
    BaudRate = 0,
    Theme = 1,
    SensorName = 2,
    SlaveId = 3,
    ScanRate = 4,
    ScanRateBox = 5,
    MoreDevicesBox = 6,
    DeviceScreens = 7,
    DataBits = 8,
    Parity = 9,
    StopBits = 10,
    TimeOut = 11,
    ConnectType = 18,
    IpAddress = 19,
    TcpPort = 20,
    AutoReconnect = 21,
    SessionLog = 22,
    DisplayFormat = 23,
    StartAddress = 100,
    ValueCount = 101,
    Table = 102
};

// How the console names a setting, and the values it allows, as text.
QString name(Setting setting);
QString allowed(Setting setting);

// True when the integer is an allowed value of a numeric setting.
bool accepts(Setting setting, qint64 value);

// A value given to a setting's property: an empty text when the rule allows
// it, else the console warning that refuses it.
QString check(Setting setting, const QVariant &value);

// The text of the console warning for a refused value (plain text: the
// console forms escape it, as the value may come from a file someone sent).
QString refusal(Setting setting, const QString &given);

// A device screen's name: a text of at most kMaxScreenName characters; an
// empty name titles the screen by its slave ID alone.
constexpr int kMaxScreenName = 100;
bool acceptsScreenName(const QString &name);
// Start address and value count of a request together stay inside the
// 65536 addresses of a table.
bool withinAddressSpace(qint64 startAddress, qint64 count);

// A configuration member's value checked against its setting: true and the
// value in the setting's type, or false and the console warning. Device
// screens: the list of the acceptable elements; each refused element adds
// its own warning to problems and the list is accepted with the rest.
bool checkConfigValue(int id, const QJsonValue &value, QVariant *accepted, QStringList *problems);

// The JSON value as a short text for a warning.
QString describe(const QJsonValue &value);

} // namespace SettingRules

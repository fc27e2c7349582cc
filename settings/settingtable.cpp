/*
 * Holds the one table of setting rows and the lookup by id that the rules, the loading and the
 * setters share. Each row pairs a setting's id with its settings-store key, its console name, a
 * Rule and the controller property that holds it, plus two flags for when the rule is enforced.
 * The three small builders fill the Rule fields so that the table reads one setting per entry.
 * find() is the only way out of this file: it hands back a pointer into the static table, which
 * lives as long as the program.
 */
#include "settings/settingtable.h"

#include "modbus/registerformat.h"
#include "settings/settingrules.h"


namespace SettingTable {
namespace {

using SR = SettingRules::Setting;

// A numeric rule: values from min to max inclusive, with no choice list; for example number(1,
// 254, ...) gives the Slave ID its range.
constexpr Rule number(qint64 min, qint64 max, const char *allowed)
{
    return {Kind::Number, min, max, allowed, nullptr};
}

// A rule for the kinds that are not ranges (text, flag, screens, host, port); its bounds are left
// at zero.
constexpr Rule of(Kind kind, const char *allowed)
{
    return {kind, 0, 0, allowed, nullptr};
}

// Keeps a function returning the list, not the list itself, because the rule must stay constexpr
// while the list is a QStringList built at run time; RegisterFormat::names is passed this way for
// the display format.
constexpr Rule choice(const QStringList &(*choices)(), const char *allowed)
{
    return {Kind::Choice, 0, 0, allowed, choices};
}

// Shared allowed-value texts, so every flag and every text setting words its warning the same way.
constexpr const char *kFlag = "true or false";
constexpr const char *kText = "a text";

// In the order of their ids. The ids below 100 are also the scene's update
// types (AppEnum::TypeUpdateInterface); the request settings have no key.
const Row kRows[] = {
    {SR::BaudRate, QLatin1String("mainAppWD/Baud Rate"), "Baud Rate",
     number(300, 4000000, "300 to 4000000 bit/s"), "baudRate", true, false},
    {SR::Theme, QLatin1String("mainAppWD/Themes"), "Theme",
     number(0, 1, "0 (dark) or 1 (light)"), nullptr, false, false},
    {SR::SensorName, QLatin1String("mainAppWD/Name Sensor"), "Name Sensor",
     of(Kind::Text, kText), "nameSensor", false, false},
    {SR::SlaveId, QLatin1String("mainAppWD/Slave ID"), "Slave ID",
     number(1, 254, "1 to 254"), "deviceAdd", true, false},
    {SR::ScanRate, QLatin1String("mainAppWD/Scan Rate"), "Scan Rate",
     number(500, 86400000, "500 to 86400000 ms"), "timerSend", true, false},
    {SR::ScanRateBox, QLatin1String("mainAppWD/Check Box Scan Rate"), "Check Box Scan Rate",
     of(Kind::Flag, kFlag), "timerBox", false, false},
    {SR::MoreDevicesBox, QLatin1String("mainAppWD/Check Box More Devices"), "Check Box More Devices",
     of(Kind::Flag, kFlag), "checkBoxMoreDevice", false, false},
    // The worker keeps this list as screens come and go; no property holds it.
    {SR::DeviceScreens, QLatin1String("mainAppWD/Total Screens More Devices"), "Device screen",
     of(Kind::Screens, "a \"Name Screen\" of at most %1 characters and a \"Slave ID\" from 1 to 254"), nullptr,
     false, false},
    {SR::DataBits, QLatin1String("connectOptionsWindow/Data Bits"), "Data Bits",
     number(5, 8, "5 to 8"), "dataBits", true, false},
    {SR::Parity, QLatin1String("connectOptionsWindow/Parity"), "Parity",
     number(0, 5, "0 (none), 2 (even), 3 (odd), 4 (space) or 5 (mark)"), "parity", true, false},
    {SR::StopBits, QLatin1String("connectOptionsWindow/Stop Bits"), "Stop Bits",
     number(1, 3, "1, 2 or 3 (one and a half)"), "stopBits", true, false},
    {SR::TimeOut, QLatin1String("connectOptionsWindow/TimeOuts"), "Response time-out",
     number(0, 60000, "0 to 60000 ms"), "timeOuts", true, false},
    {SR::ConnectType, QLatin1String("connectOptionsWindow/Connect Type"), "Connect Type",
     number(1, 2, "1 (serial) or 2 (TCP)"), "connectType", false, false},
    {SR::IpAddress, QLatin1String("connectOptionsWindow/IP Address"), "IP Address",
     of(Kind::Host, kText), "ipAddress", true, false},
    {SR::TcpPort, QLatin1String("connectOptionsWindow/Port"), "TCP Port",
     of(Kind::TcpPort, kText), "portSever", true, false},
    {SR::AutoReconnect, QLatin1String("connectOptionsWindow/Reconnect Automatically"), "Reconnect automatically",
     of(Kind::Flag, kFlag), "autoReconnect", false, false},
    // No control of the scene need show it: loading applies it.
    {SR::SessionLog, QLatin1String("mainAppWD/Session Log"), "Session Log",
     of(Kind::Flag, kFlag), "sessionLog", false, true},
    {SR::DisplayFormat, QLatin1String("modbusWD/Display Format"), "Display Format",
     choice(RegisterFormat::names, "a display format of the Modbus window, such as \"Hex\" or \"Float32 CD AB\""),
     "displayFormat", true, false},
    {SR::StartAddress, QLatin1String(), "Start address",
     number(0, 65535, "0 to 65535"), "startAddr", true, false},
    {SR::ValueCount, QLatin1String(), "Value count",
     number(1, 100, "1 to 100, ending at address 65535 at most"), "valueReg", true, false},
    {SR::Table, QLatin1String(), "Modbus table",
     number(0, 4, "1 (discrete inputs), 2 (coils), 3 (input registers) or 4 (holding registers)"), "funCode", true,
     false},
};

} // namespace

// Linear search over the rows in table order; the first row with a matching id wins, and each id
// appears once. find(19) yields the IP Address row, while find(12) yields nullptr because no row
// uses the ids 12 to 17.
const Row *find(int id)
{
    for (const Row &row : kRows) {
        if (row.id == id)
            return &row;
    }
    // An unknown id is not an error here; each caller decides what a missing row means.
    return nullptr;
}

} // namespace SettingTable

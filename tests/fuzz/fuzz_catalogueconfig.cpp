// libFuzzer target over the two files a user may be handed: the sensor
// catalogue and a configuration. Any bytes must parse to a refusal or to
// values that are safe to use: no crash, no undefined behaviour, and every
// register row and every setting that comes through inside its range.
#include "modbus/catalogue.h"
#include "modbus/registerformat.h"
#include "settings/configfile.h"
#include "settings/settingrules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>
#include <cstddef>
#include <cstdint>

namespace {

// Traps instead of asserting, so the check still holds in release builds and libFuzzer reports the
// input as a crash.
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Every parsed model goes through all the loaders, even one that checkModel refuses, so these
// loaders must cope with refused models too.
void catalogue(const QByteArray &text)
{
    QString problem;
    const QJsonArray models = Catalogue::parse(text, &problem);
    for (const QJsonValue &value : models) {
        const QJsonObject model = value.toObject();
        QStringList problems;
        QString refusal;
        Catalogue::checkModel(model, &problems, &refusal);
        const int chart = Catalogue::chartType(model);
        check(chart >= 0 && chart <= 17);
        Catalogue::loadBaudrateMap(model);
        for (const registerRow_t &row : Catalogue::loadRegisterRows(model)) {
            check(row.funCode >= 1 && row.funCode <= 4);
            check(row.addr >= 0 && row.addr <= 65535);
            // The count limit depends on the table: function codes 1 and 2 (bits) allow up to
            // 2000, and 3 and 4 (registers) allow up to 125. For example, funCode 3 with valueReg
            // 126 traps.
            check(row.valueReg >= 1 && row.valueReg <= (row.funCode <= 2 ? 2000 : 125));
            // The row must end inside the address space. Address 65535 with one value ends at
            // 65536 and passes; with two values it traps.
            check(row.addr + row.valueReg <= 65536);
            check(row.lineChart >= 0 && row.lineChart <= 26);
        }
    }
}

// Text that ConfigFile refuses ends the run here; otherwise each member is checked, and a refused
// value is skipped with its problems ignored.
void configuration(const QByteArray &text)
{
    QJsonObject config;
    if (!ConfigFile::parse(text, &config))
        return;
    for (auto it = config.constBegin(); it != config.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // A missing or non-numeric id reads as 0, so such an entry is checked as the baud rate.
        const int id = entry.value(QStringLiteral("id")).toInt(0);
        QVariant accepted;
        QStringList problems;
        if (!SettingRules::checkConfigValue(id, entry.value(QStringLiteral("value")), &accepted, &problems))
            continue;
        // Each accepted value must come back in its setting's type and, where the setting has a
        // rule, inside that rule.
        switch (id) {
        case SettingRules::SensorName:
        case SettingRules::IpAddress: // the controller checks address and port
        case SettingRules::TcpPort:
            check(accepted.userType() == QMetaType::QString);
            break;
        case SettingRules::DisplayFormat:
            check(RegisterFormat::names().contains(accepted.toString()));
            break;
        case SettingRules::ScanRateBox:
        case SettingRules::MoreDevicesBox:
        case SettingRules::AutoReconnect:
        case SettingRules::SessionLog:
            check(accepted.userType() == QMetaType::Bool);
            break;
        // Device screens come back as a list of maps; each surviving element must have an
        // acceptable Slave ID and name.
        case SettingRules::DeviceScreens:
            for (const QVariant &screen : accepted.toList()) {
                const QVariantMap map = screen.toMap();
                check(SettingRules::accepts(SettingRules::SlaveId, map.value(QStringLiteral("Slave ID")).toInt()));
                check(SettingRules::acceptsScreenName(map.value(QStringLiteral("Name Screen")).toString()));
            }
            break;
        // The remaining settings are numeric, so the accepted value must pass the same accepts()
        // check the setters use.
        default:
            check(SettingRules::accepts(SettingRules::Setting(id), accepted.toInt()));
            break;
        }
    }
}

} // namespace

// Feeds the same bytes to both parsers, so one corpus exercises the catalogue and the
// configuration alike.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    catalogue(text);
    configuration(text);
    return 0;
}

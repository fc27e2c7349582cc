#include "settingrules.h"

#include "registerformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>
#include <cmath>

namespace SettingRules {
namespace {

const QString kScreenNameKey = QStringLiteral("Name Screen");
const QString kScreenSlaveKey = QStringLiteral("Slave ID");
constexpr int kMaxDescribed = 120; // a warning quotes at most this much of a value

struct Bounds {
    qint64 min;
    qint64 max;
};

bool bounds(Setting setting, Bounds *b)
{
    switch (setting) {
    case BaudRate:
        *b = {300, 4000000};
        return true;
    case Theme:
        *b = {0, 1};
        return true;
    case SlaveId:
        *b = {1, 254};
        return true;
    case ScanRate:
        *b = {500, 86400000};
        return true;
    case DataBits:
        *b = {5, 8};
        return true;
    case Parity:
        *b = {0, 5};
        return true;
    case StopBits:
        *b = {1, 3};
        return true;
    case TimeOut:
        *b = {0, 60000};
        return true;
    case ConnectType:
        *b = {1, 2};
        return true;
    case StartAddress:
        *b = {0, 65535};
        return true;
    case ValueCount:
        *b = {1, 100};
        return true;
    case Table:
        *b = {0, 4};
        return true;
    default:
        return false;
    }
}

// An integral JSON number, or nothing.
bool integral(const QJsonValue &value, qint64 *out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // Beyond 2^53 a double is no exact integer; no setting goes near it.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
        return false;
    *out = qint64(d);
    return true;
}

bool checkScreen(const QJsonValue &element, QVariantMap *screen)
{
    const QJsonObject object = element.toObject();
    const QJsonValue name = object.value(kScreenNameKey);
    qint64 slave = 0;
    if (!element.isObject() || !name.isString() || !acceptsScreenName(name.toString())
        || !integral(object.value(kScreenSlaveKey), &slave) || !accepts(SlaveId, slave))
        return false;
    screen->insert(kScreenNameKey, name.toString());
    screen->insert(kScreenSlaveKey, int(slave));
    return true;
}

} // namespace

QString name(Setting setting)
{
    switch (setting) {
    case BaudRate: return QStringLiteral("Baud Rate");
    case Theme: return QStringLiteral("Theme");
    case SensorName: return QStringLiteral("Name Sensor");
    case SlaveId: return QStringLiteral("Slave ID");
    case ScanRate: return QStringLiteral("Scan Rate");
    case ScanRateBox: return QStringLiteral("Check Box Scan Rate");
    case MoreDevicesBox: return QStringLiteral("Check Box More Devices");
    case DeviceScreens: return QStringLiteral("Device screen");
    case DataBits: return QStringLiteral("Data Bits");
    case Parity: return QStringLiteral("Parity");
    case StopBits: return QStringLiteral("Stop Bits");
    case TimeOut: return QStringLiteral("Response time-out");
    case ConnectType: return QStringLiteral("Connect Type");
    case IpAddress: return QStringLiteral("IP Address");
    case TcpPort: return QStringLiteral("TCP Port");
    case AutoReconnect: return QStringLiteral("Reconnect automatically");
    case SessionLog: return QStringLiteral("Session Log");
    case DisplayFormat: return QStringLiteral("Display Format");
    case StartAddress: return QStringLiteral("Start address");
    case ValueCount: return QStringLiteral("Value count");
    case Table: return QStringLiteral("Modbus table");
    }
    return QString();
}

QString allowed(Setting setting)
{
    switch (setting) {
    case BaudRate: return QStringLiteral("300 to 4000000 bit/s");
    case Theme: return QStringLiteral("0 (dark) or 1 (light)");
    case SensorName: return QStringLiteral("a text");
    case SlaveId: return QStringLiteral("1 to 254");
    case ScanRate: return QStringLiteral("500 to 86400000 ms");
    case ScanRateBox:
    case MoreDevicesBox:
    case AutoReconnect:
    case SessionLog: return QStringLiteral("true or false");
    case ConnectType: return QStringLiteral("1 (serial) or 2 (TCP)");
    case IpAddress:
    case TcpPort: return QStringLiteral("a text");
    case DisplayFormat:
        return QStringLiteral("a display format of the Modbus window, such as \"Hex\" or \"Float32 CD AB\"");
    case DeviceScreens:
        return QStringLiteral("a \"Name Screen\" of at most %1 characters and a \"Slave ID\" from 1 to 254")
            .arg(kMaxScreenName);
    case DataBits: return QStringLiteral("5 to 8");
    case Parity: return QStringLiteral("0 (none), 2 (even), 3 (odd), 4 (space) or 5 (mark)");
    case StopBits: return QStringLiteral("1, 2 or 3 (one and a half)");
    case TimeOut: return QStringLiteral("0 to 60000 ms");
    case StartAddress: return QStringLiteral("0 to 65535");
    case ValueCount: return QStringLiteral("1 to 100, ending at address 65535 at most");
    case Table:
        return QStringLiteral("1 (discrete inputs), 2 (coils), 3 (input registers) or 4 (holding registers)");
    }
    return QString();
}

bool accepts(Setting setting, qint64 value)
{
    Bounds b{0, 0};
    if (!bounds(setting, &b) || value < b.min || value > b.max)
        return false;
    if (setting == Parity)
        return value != 1; // QSerialPort has no parity 1
    return true;
}

QString refusal(Setting setting, const QString &given)
{
    return name(setting) + QStringLiteral(": ") + given + QStringLiteral(" refused, allowed ") + allowed(setting);
}

bool acceptsScreenName(const QString &name)
{
    return name.size() <= kMaxScreenName;
}

bool withinAddressSpace(qint64 startAddress, qint64 count)
{
    return accepts(StartAddress, startAddress) && count >= 0 && startAddress + count <= 65536;
}

QString describe(const QJsonValue &value)
{
    QString text;
    switch (value.type()) {
    case QJsonValue::Undefined:
        return QStringLiteral("(missing)");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        text = QString::number(value.toDouble(), 'g', 15);
        break;
    case QJsonValue::String:
        text = QLatin1Char('"') + value.toString() + QLatin1Char('"');
        break;
    case QJsonValue::Array:
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
        break;
    case QJsonValue::Object:
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        break;
    }
    if (text.size() > kMaxDescribed)
        text = text.left(kMaxDescribed) + QStringLiteral("...");
    return text;
}

bool checkConfigValue(int id, const QJsonValue &value, QVariant *accepted, QStringList *problems)
{
    const Setting setting = Setting(id);
    auto refuse = [&] {
        problems->append(refusal(setting, describe(value)));
        return false;
    };
    switch (id) {
    case SensorName:
    case IpAddress: // the property checks the address and the port itself
    case TcpPort:
        if (!value.isString())
            return refuse();
        *accepted = value.toString();
        return true;
    case DisplayFormat:
        if (!value.isString() || !RegisterFormat::names().contains(value.toString()))
            return refuse();
        *accepted = value.toString();
        return true;
    case ScanRateBox:
    case MoreDevicesBox:
    case AutoReconnect:
    case SessionLog:
        if (!value.isBool())
            return refuse();
        *accepted = value.toBool();
        return true;
    case DeviceScreens: {
        if (!value.isArray())
            return refuse();
        QVariantList screens;
        for (const QJsonValue &element : value.toArray()) {
            QVariantMap screen;
            if (checkScreen(element, &screen))
                screens.append(screen);
            else
                problems->append(refusal(DeviceScreens, describe(element)));
        }
        *accepted = screens;
        return true;
    }
    case BaudRate:
    case Theme:
    case SlaveId:
    case ScanRate:
    case DataBits:
    case Parity:
    case StopBits:
    case TimeOut:
    case ConnectType: {
        qint64 number = 0;
        if (!integral(value, &number) || !accepts(setting, number))
            return refuse();
        *accepted = int(number);
        return true;
    }
    default:
        return false;
    }
}

} // namespace SettingRules

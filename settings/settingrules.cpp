/*
 * Decides which values each setting accepts, from the rule kind, range and choices SettingTable
 * keeps per setting. check() tests a value typed into a field and returns an empty string or a
 * message. checkConfigValue() tests a value read from a configuration file, converts an accepted
 * one for the setting's property and appends each refusal to problems. accepts() holds the numeric
 * ranges both use, while refusal() and describe() build the messages.
 */
#include "settings/settingrules.h"

#include "settings/settingtable.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariantMap>
#include <cmath>

namespace SettingRules {
namespace {

using SettingTable::Kind;

const QString kScreenNameKey = QStringLiteral("Name Screen");
const QString kScreenSlaveKey = QStringLiteral("Slave ID");
constexpr int kMaxDescribed = 120; // a warning quotes at most this much of a value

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
    // toObject() of a non-object is empty, so the isObject test is what refuses it. The name must
    // be a string of at most kMaxScreenName characters, and the slave ID an integral number
    // SlaveId accepts.
    if (!element.isObject() || !name.isString() || !acceptsScreenName(name.toString())
        || !integral(object.value(kScreenSlaveKey), &slave) || !accepts(SlaveId, slave))
        return false;
    screen->insert(kScreenNameKey, name.toString());
    screen->insert(kScreenSlaveKey, int(slave));
    return true;
}

// A dotted IPv4 address of four numbers, an IPv6 address, or a host name
// (letters, digits, hyphens, dots). Short IPv4 forms such as "10.0.1" are
// refused: on a plant network they are typing errors.
bool validHost(const QString &text)
{
    static const QRegularExpression ipv4(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"));
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    static const QRegularExpression hostName(QStringLiteral(
        "^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    QHostAddress address;
    if (numeric.match(text).hasMatch())
        return ipv4.match(text).hasMatch() && address.setAddress(text);
    // A colon can only mean IPv6 here, so an IPv4 address followed by a port is refused.
    if (text.contains(QLatin1Char(':')))
        return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol;
    // Labels of 1 to 63 characters, with no hyphen at either end and at most 253 characters in
    // all.
    return hostName.match(text).hasMatch();
}

bool validTcpPort(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    // Up to five digits in 1..65535: "0", "70000" and "+502" are refused.
    return digits.match(text).hasMatch() && text.toInt() >= 1 && text.toInt() <= 65535;
}

} // namespace

QString name(Setting setting)
{
    const SettingTable::Row *row = SettingTable::find(setting);
    return row ? QString::fromLatin1(row->name) : QString();
}

QString allowed(Setting setting)
{
    const SettingTable::Row *row = SettingTable::find(setting);
    if (!row)
        return QString();
    const QString text = QString::fromLatin1(row->rule.allowed);
    // The screen rule's text takes the name limit as its %1.
    return row->rule.kind == Kind::Screens ? text.arg(kMaxScreenName) : text;
}

bool accepts(Setting setting, qint64 value)
{
    const SettingTable::Row *row = SettingTable::find(setting);
    // Only numeric settings have a range; any other kind, or an unknown setting, accepts no
    // number.
    if (!row || row->rule.kind != Kind::Number || value < row->rule.min || value > row->rule.max)
        return false;
    if (setting == Parity)
        return value != 1; // QSerialPort has no parity 1
    return true;
}

QString check(Setting setting, const QVariant &value)
{
    const SettingTable::Row *row = SettingTable::find(setting);
    if (!row)
        return QString();
    const QString text = value.toString();
    switch (row->rule.kind) {
    case Kind::Number:
        // A value that does not convert to a number is tested as 0.
        return accepts(setting, value.toLongLong()) ? QString() : refusal(setting, QString::number(value.toLongLong()));
    case Kind::Host:
        // An empty text clears the field.
        return text.isEmpty() || validHost(text) ? QString() : QStringLiteral("Invalid IP address: ") + text;
    case Kind::TcpPort:
        return text.isEmpty() || validTcpPort(text) ? QString()
                                                    : QStringLiteral("Invalid TCP port: ") + text
                                                          + QStringLiteral(" (1 to 65535)");
    case Kind::Choice:
        return row->rule.choices().contains(text) ? QString() : refusal(setting, describe(QJsonValue(text)));
    case Kind::Text:
    case Kind::Flag:
    // These kinds get no check while typing.
    case Kind::Screens:
        break;
    }
    return QString();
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
    // The block must end inside the 16-bit register space: with a start StartAddress accepts,
    // 65530 and count 6 reach 65536 and pass, while count 7 does not.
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
        // Up to 15 significant digits, so an integral value such as 7 prints as 7.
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
    // Long values are cut to 120 characters plus "...", so one bad entry keeps its message short.
    if (text.size() > kMaxDescribed)
        text = text.left(kMaxDescribed) + QStringLiteral("...");
    return text;
}

bool checkConfigValue(int id, const QJsonValue &value, QVariant *accepted, QStringList *problems)
{
    const SettingTable::Row *row = SettingTable::find(id);
    // An unknown id, or a setting with no key in files, returns false without adding a problem.
    if (!row || row->key.isEmpty())
        return false;
    const Setting setting = Setting(id);
    auto refuse = [&] {
        problems->append(refusal(setting, describe(value)));
        return false;
    };
    switch (row->rule.kind) {
    case Kind::Text:
    case Kind::Host: // the property checks the address and the port itself
    case Kind::TcpPort:
        // For these kinds only the JSON type is checked.
        if (!value.isString())
            return refuse();
        *accepted = value.toString();
        return true;
    case Kind::Choice:
        if (!value.isString() || !row->rule.choices().contains(value.toString()))
            return refuse();
        *accepted = value.toString();
        return true;
    case Kind::Flag:
        if (!value.isBool())
            return refuse();
        *accepted = value.toBool();
        return true;
    case Kind::Screens: {
        if (!value.isArray())
            return refuse();
        QVariantList screens;
        // Each bad screen is reported and left out while good ones are kept, so an array returns
        // true even when every element was refused.
        for (const QJsonValue &element : value.toArray()) {
            QVariantMap screen;
            if (checkScreen(element, &screen))
                screens.append(screen);
            else
                problems->append(refusal(setting, describe(element)));
        }
        *accepted = screens;
        return true;
    }
    case Kind::Number: {
        qint64 number = 0;
        if (!integral(value, &number) || !accepts(setting, number))
            return refuse();
        *accepted = int(number);
        return true;
    }
    }
    return false;
}

} // namespace SettingRules

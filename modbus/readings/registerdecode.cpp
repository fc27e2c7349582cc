/*
 * Turns a raw register word into a Value by the row's lineChart rule. Sensor rows are scaled for
 * their kind and go to the chart, the history and a bold table cell. The two light halves go only
 * to the history and are also kept in the caller's LighterWords. Settings rows give just a plain
 * cell. The high and low rows must be decoded into the same LighterWords before the combined row,
 * or it uses stale or zero halves.
 */
#include "modbus/readings/registerdecode.h"

#include "devices/sensoru.h"

namespace RegisterDecode {
namespace {

QString bold(const QString &text)
{
    return QStringLiteral("<b>") + text + QStringLiteral("</b>");
}

Value charted(double x)
{
    Value v;
    v.charted = true;
    v.history = true;
    v.x = x;
    // QVariant's text of the double, e.g. 25 rather than 25.0.
    v.cell = bold(QVariant(x).toString());
    v.historyValue = x;
    return v;
}

Value historyOnly(quint16 raw)
{
    Value v;
    v.history = true;
    v.x = raw;
    v.cell = bold(QString::number(raw));
    v.historyValue = double(raw);
    return v;
}

Value plain(const QVariant &cell)
{
    Value v;
    v.cell = cell;
    return v;
}

} // namespace

Value decode(int lineChart, quint16 raw, const QMap<int, int> &baudMap, LighterWords &words)
{
    switch (lineChart) {
    case SensorU::LINE_TEMP:
        // Temperature sensors send two's complement: 0xFFFF is -0.1 degrees.
        return charted(qint16(raw) / 10.0);
    case SensorU::LINE_HUMI:
    case SensorU::LINE_WIND:
    case SensorU::LINE_O2:
    case SensorU::LINE_RAIN10:
        return charted(raw / 10.0);
    case SensorU::LINE_CO2:
    case SensorU::LINE_NITO:
    case SensorU::LINE_PHOTPHO:
    case SensorU::LINE_KALI:
    case SensorU::LINE_EC:
    case SensorU::LINE_CH4:
    case SensorU::LINE_H2S:
    case SensorU::LINE_SMOKE:
    case SensorU::LINE_MOTION:
    case SensorU::LINE_RAIN:
    case SensorU::LINE_LEAK_WATER:
    case SensorU::LINE_NH3:
        return charted(raw);
    case SensorU::LINE_PH:
        // Scaled up, not down: raw 7 is charted as 70.
        return charted(raw * 10.0);
    case SensorU::LINE_RELAY: {
        Value v = charted(raw);
        // Only raw 1 counts as ON, any other word as OFF; the chart still gets the raw number.
        const QString state = raw == 1 ? QStringLiteral("ON") : QStringLiteral("OFF");
        v.cell = bold(state);
        v.historyValue = state;
        return v;
    }
    case SensorU::LINE_LIGHTER_HIGH:
        words.high = raw;
        return historyOnly(raw);
    case SensorU::LINE_LIGHTER_LOW:
        words.low = raw;
        return historyOnly(raw);
    case SensorU::LINE_LIGHTER:
        // Example: high 1 and low 2 give 65536 + 2 = 65538.
        return charted(double(words.high) * 65536.0 + words.low);
    case SensorU::LINE_BAUDRATE:
        // An unmapped raw code is shown as the number itself.
        return plain(uint(baudMap.value(raw, raw)));
    case SensorU::LINE_CALIB:
        return plain(int(qint16(raw)));
    case SensorU::LINE_LOW_TEMP:
    case SensorU::LINE_TEMP_HYTERESIS:
        return plain(qint16(raw) / 10.0);
    default:
        return plain(uint(raw));
    }
}

int decimals(int lineChart)
{
    switch (lineChart) {
    case SensorU::LINE_TEMP:
    case SensorU::LINE_HUMI:
    case SensorU::LINE_WIND:
    case SensorU::LINE_O2:
    case SensorU::LINE_RAIN10:
    case SensorU::LINE_LOW_TEMP:
    case SensorU::LINE_TEMP_HYTERESIS:
        return 1;
    default:
        return 0;
    }
}

} // namespace RegisterDecode

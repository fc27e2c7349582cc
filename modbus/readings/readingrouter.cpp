/*
 * Sends each decoded reading to its screen's table, the chart signal, the screen's history for
 * export and the session log, and builds the TX/RX console lines from request frames. route()
 * handles register map rows and needs reading.row set; routeRead() handles plain table reads,
 * which have no row. The log opens only if logWanted_ is still set when openLog() runs, and log()
 * writes only while it is open. Every console line is emitted with screen id 0.
 */
#include "modbus/readings/readingrouter.h"

#include "devices/sensoru.h"
#include "modbus/catalogue.h"
#include "modbus/consoletext.h"
#include "modbus/readings/tablerows.h"
#include "modbus/screens/screenbook.h"

ReadingRouter::ReadingRouter(ScreenBook &screens, QObject *parent)
    : QObject(parent)
    , screens_(screens)
{
}

void ReadingRouter::setLogWanted(bool wanted)
{
    logWanted_ = wanted;
}

void ReadingRouter::openLog()
{
    // With the log switched off, no file is made, so every later log() call finds it closed and
    // drops its line.
    if (!logWanted_)
        return;
    if (log_.open(SessionLog::folder()))
        Q_EMIT consoleLine(ConsoleText::infoForm(QStringLiteral("Session log: ") + log_.path()), 0);
    else
        Q_EMIT consoleLine(ConsoleText::warnForm(QStringLiteral("Session log off: ") + log_.error()), 0);
}

void ReadingRouter::closeLog()
{
    log_.close();
}

void ReadingRouter::flushLog()
{
    // A failed flush closes the log through SessionLog::fail(), so this warning comes once and
    // later lines are dropped.
    if (!log_.flush())
        Q_EMIT consoleLine(ConsoleText::warnForm(QStringLiteral("Session log stopped: ") + log_.error()), 0);
}

QString ReadingRouter::requestLine(const QString &label, const Request &request)
{
    const int mode = request.kind == Request::Write ? ConsoleText::WriteRequest : ConsoleText::ReadRequest;
    return QStringLiteral("[") + label.toHtmlEscaped() + QStringLiteral("]-TX: ")
           + ConsoleText::frameText(ConsoleText::buildFrame(request.unit, qint8(request.unitId), mode));
}

QString ReadingRouter::replyLine(const QString &label, const Request &request, const QModbusDataUnit &values)
{
    // The reply frame takes its function code from the request's PDU, so RX shows the same
    // function TX asked for.
    const quint8 function = quint8(request.pdu().functionCode());
    return QStringLiteral("[") + label.toHtmlEscaped() + QStringLiteral("]-RX: ")
           + ConsoleText::frameText(ConsoleText::responseFrame(values, qint8(request.unitId), function));
}

void ReadingRouter::route(const Reading &reading, int number, bool factoryMode, const QString &rxLine)
{
    // Dereferenced without a check: a reading without a register map row must go to routeRead()
    // instead.
    const registerRow_t &row = *reading.row;
    const RegisterDecode::Value &value = reading.value;
    const bool factoryRow = row.factory != 0;
    const bool combined = row.lineChart == SensorU::LINE_LIGHTER;
    if (value.charted)
        Q_EMIT chartPoint(row.lineChart, reading.time, value.x, row.Unit, reading.screen);
    if (value.history)
        screens_.appendHistory(reading.screen, row.description, row.Unit, reading.address,
                               reading.time.toMSecsSinceEpoch(), value.historyValue);
    // What the tables or the chart show is logged; factory rows in factory mode only.
    if (factoryRow ? factoryMode : (!combined || value.charted))
        log(reading, row.description, value.history ? value.historyValue.toString() : value.cell.toString(), row.Unit);
    // The combined row shows on the chart alone.
    if (!combined)
        screens_.appendRow(reading.screen, TableRows::mapRow(number, row, reading.address, value.cell), !factoryRow, true);
    // The reply's frame goes to the console with each value it placed;
    // factory frames only while factory mode is on.
    if (factoryRow ? factoryMode : !combined)
        Q_EMIT consoleLine(rxLine + QStringLiteral("\n"), 0);
}

void ReadingRouter::routeRead(const Reading &reading, int number, int funCode)
{
    // A plain read has no description or unit; the raw word is logged as a decimal number.
    log(reading, QString(), QString::number(reading.raw), QString());
    screens_.appendRow(reading.screen, TableRows::readRow(number, reading.address, reading.raw, funCode), true, false);
}

void ReadingRouter::log(const Reading &reading, const QString &description, const QString &value, const QString &unit)
{
    // Lines are only collected here; they reach the file when flushLog() writes them.
    if (log_.isOpen())
        log_.append(reading.time, screens_.name(reading.screen), reading.slave, reading.address, description, value,
                    unit);
}

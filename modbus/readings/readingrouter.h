#pragma once

#include "modbus/bus/link.h"
#include "modbus/readings/reading.h"
#include "modbus/readings/sessionlog.h"

#include <QObject>

class ScreenBook;

// Where a reading goes: its screen's table row, a chart point, the screen's
// history (for the export), a line of the session log and, for a register
// map's rows, the console lines of the frames it travelled in. The one place
// that makes console lines of frames.
class ReadingRouter : public QObject
{
    Q_OBJECT
public:
    explicit ReadingRouter(ScreenBook &screens, QObject *parent = nullptr);

    // The session log: one file per connection, unless switched off for it.
    // A log that cannot be written is told once and the reading goes on
    // without it.
    void setLogWanted(bool wanted);
    void openLog();
    void closeLog();
    void flushLog();

    // "[label]-TX: " and the request's frame.
    static QString requestLine(const QString &label, const Request &request);
    // "[label]-RX: " and the frame of the values read in answer to request.
    static QString replyLine(const QString &label, const Request &request, const QModbusDataUnit &values);

    // A value of a register map row: its place in the tables, the chart and
    // the history by the row's rule; the reply's line (rxLine) to the
    // console with each value placed. Factory rows show only in factory mode.
    void route(const Reading &reading, int number, bool factoryMode, const QString &rxLine);
    // A value of a plain read of a Modbus table (funCode): a table row.
    void routeRead(const Reading &reading, int number, int funCode);

Q_SIGNALS:
    void chartPoint(int type, QDateTime time, qreal value, QString unit, int idScreen);
    void consoleLine(QString line, int idScreen);

private:
    void log(const Reading &reading, const QString &description, const QString &value, const QString &unit);

    ScreenBook &screens_;
    SessionLog log_;
    bool logWanted_ = true;
};

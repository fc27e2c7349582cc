/*
 * A plain read as a job: one request per pass, its values routed raw to the main screen's table.
 * Then the table is sent and the cycle is armed or the work closed.
 */
#include "modbus/jobs/readjob.h"

#include "devices/sensoru.h"
#include "modbus/jobs/jobrunner.h"
#include "modbus/readings/readingrouter.h"
#include "modbus/readings/tablerows.h"
#include "modbus/screens/screenbook.h"

bool ReadJob::begin()
{
    ctx_.screens.clearRows(0, true);
    ctx_.runner.beginPass(SensorU::READ);
    return true;
}

std::optional<Request> ReadJob::next()
{
    // exchange yields the old flag, so the first call builds the request and every later call ends
    // the pass.
    if (std::exchange(asked_, true))
        return std::nullopt;
    const MainWD_t &p = ctx_.params;
    request_ = Request::read(p.deviceAdd, QModbusDataUnit(QModbusDataUnit::RegisterType(p.funCode), p.startAddr, p.valueReg));
    return request_;
}

void ReadJob::take(const Reply &reply)
{
    // A failed read routes nothing.
    if (!judge(reply, {QStringLiteral("Send data error: "), QStringLiteral("Read response error: "), QString(), 0,
                       subject(request_, QStringLiteral("read"))}))
        return;
    const MainWD_t &p = ctx_.params;
    Reading reading;
    reading.slave = p.deviceAdd;
    reading.time = QDateTime::currentDateTime();
    for (uint i = 0; i < reply.values.valueCount(); ++i) {
        // Value i sits at startAddr + i and is numbered i + 1: start 100 with three values gives
        // addresses 100 to 102, numbered 1 to 3.
        reading.address = int(p.startAddr + i);
        reading.raw = reply.values.value(int(i));
        ctx_.router.routeRead(reading, int(i) + 1, p.funCode);
    }
}

void ReadJob::end()
{
    const QVector<QVariantList> table = ctx_.screens.tables(0, TableRows::readHeader(ctx_.params.funCode)).analysis;
    if (table.isEmpty())
        Q_EMIT clearTable(0);
    else
        Q_EMIT dataAnalysConsole(table, 0);
    ctx_.router.flushLog();
    if (ctx_.runner.stopRequested() || !ctx_.params.timerBox)
        ctx_.runner.endWork(error_, 0);
    else
        ctx_.runner.armCycle(ctx_.params.timerSend);
}

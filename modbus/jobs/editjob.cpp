/*
 * Writes one edit-dialog value to one register. begin() checks the input and prepares one write
 * request; next() hands it out once and logs it; take() judges the answer; end() closes the work.
 * JobRunner calls them in that order.
 */
#include "modbus/jobs/editjob.h"

#include "devices/sensoru.h"
#include "modbus/consoletext.h"
#include "modbus/jobs/jobrunner.h"
#include "modbus/readings/readingrouter.h"
#include "modbus/readings/tablerows.h"
#include "modbus/screens/screenbook.h"
#include "settings/settingrules.h"

EditJob::EditJob(WorkContext &context, const QVariantList &edit, int idScreen)
    : Job(context)
    , edit_(edit)
    , screen_(idScreen)
{
}

bool EditJob::begin()
{
    // The work is started before any check, so that refuse()'s endWork always answers a startWork.
    ctx_.runner.beginWork(SensorU::WRITE_DIALOG);
    // The edit must hold exactly six items, and the screen must exist.
    if (edit_.size() != 6 || !ctx_.screens.contains(screen_))
        return refuse();

    int table = edit_.at(2).toInt();
    if (table == QModbusDataUnit::InputRegisters)
        table = QModbusDataUnit::HoldingRegisters; // input registers are written through their holding twin
    const int address = edit_.at(0).toInt();
    if (!TableRows::isWritable(table) || !SettingRules::accepts(SettingRules::StartAddress, address)) {
        Q_EMIT debugConsole(
            ConsoleText::warnForm(QStringLiteral("Edit refused: table %1, address %2").arg(table).arg(address)), 0);
        return refuse();
    }
    // The resume screen is set only once the edit has been accepted.
    ctx_.progress.resumeScreenId = screen_;
    QModbusDataUnit unit(QModbusDataUnit::RegisterType(table), address, 1);
    // The value is cut to 16 bits: 70000 becomes 4464.
    unit.setValue(0, quint16(edit_.at(1).toUInt()));
    request_ = Request::write(ctx_.screens.slaveId(screen_), unit);
    return true;
}

std::optional<Request> EditJob::next()
{
    if (request_) {
        Q_EMIT debugConsole(QStringLiteral("\n") + ReadingRouter::requestLine(QStringLiteral("Edit"), *request_), 0);
        // The request is kept so that take() can name the slave and address it asked.
        sent_ = *request_;
    }
    // exchange clears request_, so the second call returns none and the runner's loop ends after
    // one request.
    return std::exchange(request_, std::nullopt);
}

void EditJob::take(const Reply &reply)
{
    // With an empty no-answer text, an unanswered edit is dropped silently, and judge() then
    // leaves error_ at 0.
    judge(reply, {QStringLiteral("Edit error: "), QStringLiteral("Edit response error: "), QString(), 0,
                  subject(sent_, QStringLiteral("edit"))});
}

void EditJob::end()
{
    ctx_.runner.endWork(error_, 0);
}

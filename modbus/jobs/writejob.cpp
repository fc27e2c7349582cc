/*
 * Writes the grid as a job. begin sizes the run; next sends up to 15 values per request, from
 * consecutive grid rows and addresses; take only judges each reply; end closes the work with no
 * cycle.
 */
#include "modbus/jobs/writejob.h"

#include "devices/sensoru.h"
#include "modbus/jobs/jobrunner.h"

namespace {
constexpr int kMaxValuesPerWrite = 15;
constexpr int kGridRows = dataModel_t::kSize - 1;
} // namespace

bool WriteJob::begin()
{
    ctx_.runner.beginPass(SensorU::WRITE);
    // The grid has 100 rows; nothing beyond it is ever sent.
    remaining_ = qMin(int(ctx_.params.valueReg), kGridRows);
    // One request per full 15 values, plus one for a remainder or an empty run: 32 values give 15,
    // 15 and 2; 30 give two requests; 0 gives one request of no values.
    requests_ = remaining_ / kMaxValuesPerWrite + (remaining_ == 0 || remaining_ % kMaxValuesPerWrite ? 1 : 0);
    address_ = ctx_.params.startAddr;
    return true;
}

std::optional<Request> WriteJob::next()
{
    if (sent_ >= requests_ || ctx_.runner.stopRequested())
        return std::nullopt;
    ++sent_;
    const int n = qMin(remaining_, kMaxValuesPerWrite);
    remaining_ -= n;
    QModbusDataUnit unit(QModbusDataUnit::RegisterType(ctx_.params.funCode), address_, quint16(n));
    for (int j = 0; j < n; ++j)
        unit.setValue(j, quint16(ctx_.params.dataModbus.values[size_t(valueIndex_ + j)].toUInt()));
    address_ += n;
    valueIndex_ += n;
    // Checked again after building, so a stop that came in meanwhile still sends nothing.
    if (ctx_.runner.stopRequested())
        return std::nullopt;
    request_ = Request::write(ctx_.params.deviceAdd, unit);
    return request_;
}

void WriteJob::take(const Reply &reply)
{
    judge(reply, {QStringLiteral("Write error: "), QStringLiteral("Write response error: "), QString(), 0,
                  subject(request_, QStringLiteral("write"))});
}

void WriteJob::end()
{
    ctx_.runner.endWork(error_, 0);
}

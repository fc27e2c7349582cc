/*
 * Runs read info as a job. next walks the screens in id order, opening each one and yielding one
 * read per register row; take places each reply's values; end arms the next pass or closes the
 * work. Each screen's tables go out when next finds its rows done, before the next screen's first
 * request.
 */
#include "modbus/jobs/readinfojob.h"

#include "devices/sensoru.h"
#include "modbus/consoletext.h"
#include "modbus/jobs/jobrunner.h"
#include "modbus/readings/readingrouter.h"
#include "modbus/readings/tablerows.h"
#include "modbus/screens/screenbook.h"

namespace {
constexpr int kPauseAfterRowMs = 10; // lets slow devices breathe between requests
} // namespace

bool ReadInfoJob::begin()
{
    // Retries are set only when this pass opens the work: two with added screens, none with the
    // main screen alone. Later passes of a cycle keep them.
    if (ctx_.runner.beginPass(SensorU::READINFO)) {
        if (Link *link = ctx_.runner.link())
            link->setRetries(ctx_.screens.size() > 1 ? 2 : 0);
    }
    ids_ = ctx_.screens.ids();
    // Add and remove screen jobs leave here the screen that was in hand when they began, so this
    // pass goes on from it. It is cleared so that only one pass resumes.
    const int resume = ctx_.progress.resumeScreenId;
    if (resume != -1 && ids_.contains(resume))
        position_ = ids_.indexOf(resume);
    ctx_.progress.resumeScreenId = -1;
    return true;
}

std::optional<Request> ReadInfoJob::next()
{
    for (;;) {
        if (!inScreen_) {
            if (position_ >= ids_.size() || ctx_.runner.stopRequested())
                return std::nullopt;
            // A screen removed since ids_ was taken is skipped.
            if (!beginScreen(ids_.at(position_))) {
                ++position_;
                continue;
            }
        }
        // A failed row leaves error_ non-zero and ends this screen's rows; a stop ends them too.
        if (rowIndex_ < ctx_.rows.size() && error_ == 0 && !ctx_.runner.stopRequested()) {
            const registerRow_t &row = ctx_.rows.at(rowIndex_);
            request_ = Request::read(slaveId_, QModbusDataUnit(QModbusDataUnit::RegisterType(row.funCode), row.addr,
                                                               quint16(row.valueReg)));
            // Lighter rows, and factory rows without factory login, are still read but not echoed
            // to the console.
            const bool hidden = row.lineChart == SensorU::LINE_LIGHTER || (row.factory != 0 && !ctx_.params.loginFactory);
            if (!hidden)
                Q_EMIT debugConsole(QStringLiteral("\n") + ReadingRouter::requestLine(row.description, request_), 0);
            return request_;
        }
        endScreen();
        ++position_;
    }
}

void ReadInfoJob::take(const Reply &reply)
{
    const registerRow_t &row = ctx_.rows.at(rowIndex_);
    // A device screen's silent device shows in its own label.
    if (judge(reply, {QStringLiteral("Send data error: "), QStringLiteral("Read response error: "),
                      QStringLiteral("broadcast replies return immediately"), screenId_,
                      subject(request_, QStringLiteral("row ") + row.description)}))
        place(row, reply.values);
    if (Link *link = ctx_.runner.link(); link && reply.waited())
        link->pauseAfterAnswer(kPauseAfterRowMs);
    // Moves on even after a failure; next then sees error_ and closes the screen.
    ++rowIndex_;
}

void ReadInfoJob::end()
{
    ctx_.router.flushLog();
    // The cycle keeps the work open between passes. endWork gets error_ as the last screen left
    // it, since beginScreen zeroes it.
    if (!ctx_.runner.stopRequested() && ctx_.params.timerBox)
        ctx_.runner.armCycle(ctx_.params.timerSend);
    else
        ctx_.runner.endWork(error_, 0);
}

bool ReadInfoJob::beginScreen(int id)
{
    if (!ctx_.screens.contains(id))
        return false;
    inScreen_ = true;
    screenId_ = id;
    slaveId_ = ctx_.screens.slaveId(id);
    ctx_.screens.clearRows(id);
    // Recorded so that an add or remove screen job can have the next pass resume here.
    ctx_.progress.screenId = id;
    const QString slave = QString::number(slaveId_);
    if (ids_.size() > 1)
        Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("START READ INFO SLAVE ID: ") + slave), 0);
    if (id != 0)
        Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("Reading Slave ID: ") + slave + QStringLiteral(" ...")),
                            id);
    // Each screen starts afresh: its row, its value count and its error.
    rowIndex_ = 0;
    rowNumber_ = 1;
    error_ = 0;
    return true;
}

void ReadInfoJob::endScreen()
{
    inScreen_ = false;
    const ScreenBook::Tables tables = ctx_.screens.tables(screenId_, TableRows::mapHeader());
    if (tables.analysis.isEmpty()) {
        Q_EMIT clearTable(screenId_);
    } else {
        Q_EMIT dataAnalysConsole(tables.analysis, screenId_);
        Q_EMIT dataFactory(tables.factory, screenId_);
    }
    if (ids_.size() > 1)
        Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("END READ INFO SLAVE ID: ") + QString::number(slaveId_)),
                            0);
    // An added screen's console gets an empty line after its rows.
    if (screenId_ != 0)
        Q_EMIT debugConsole(QString(), screenId_);
}

void ReadInfoJob::place(const registerRow_t &row, const QModbusDataUnit &values)
{
    if (values.values().isEmpty())
        return;
    const QString rx = ReadingRouter::replyLine(row.description, request_, values);
    Reading reading;
    reading.screen = screenId_;
    reading.slave = slaveId_;
    reading.row = &row;
    reading.time = QDateTime::currentDateTime();
    // rowNumber_ goes up once per value, so a row of two values at rowNumber_ 3 places numbers 3
    // and 4.
    for (uint i = 0; i < values.valueCount(); ++i) {
        reading.address = values.startAddress() + int(i);
        reading.raw = values.value(int(i));
        reading.value = RegisterDecode::decode(row.lineChart, reading.raw, ctx_.baudMap, ctx_.progress.lighterWords);
        ctx_.router.route(reading, rowNumber_++, ctx_.params.loginFactory, rx);
    }
}

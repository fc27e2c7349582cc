/*
 * Keeps scripted Modbus devices in memory and answers the requests of links that run on the
 * worker's thread. ScriptedBus holds each slave's registers keyed by table and address, a fault
 * list, a request counter, a log and the plugged flag, all under one mutex, because test commands
 * and link requests arrive from different threads. A ScriptedLink's attempt() has the bus hear a
 * request, then waits in a local event loop for the answer's delay or the time-out, a wait that
 * cut() can end early. Unplugging, by command or by an unplug fault, emits unplugged, which each
 * link handles on its own thread.
 */
#include "tests/scriptedlink.h"

#include "devices/sensoru.h"
#include "modbus/consoletext.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>

namespace {

// "4:10" -> table 4, address 10.
bool tableAddress(const QString &text, int *table, int *address)
{
    bool tableOk = false;
    bool addressOk = false;
    *table = text.section(QLatin1Char(':'), 0, 0).toInt(&tableOk);
    *address = text.section(QLatin1Char(':'), 1).toInt(&addressOk);
    // Both parts must parse and fit: "4:10" gives table 4, address 10, while "5:1" fails on the
    // table and "4:256" on the address (0 to kTableSize - 1).
    return tableOk && addressOk && *table >= 1 && *table <= 4 && *address >= 0
           && *address < ScriptedBus::kTableSize;
}

} // namespace

ScriptedBus::ScriptedBus(QObject *parent)
    : QObject(parent)
{
}

void ScriptedBus::addDevice(int unitId)
{
    QMutexLocker lock(&mutex_);
    // operator[] inserts an empty memory, so unset values read as 0; adding an id again keeps its
    // values.
    devices_[unitId];
}

bool ScriptedBus::command(const QString &line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Handled before the lock, since unplug() takes the mutex itself and a second lock on the same
    // mutex in this thread would block.
    if (words == QStringList{QStringLiteral("unplug")}) {
        unplug();
        return true;
    }
    QMutexLocker lock(&mutex_);
    if (words == QStringList{QStringLiteral("plug")}) {
        plugged_ = true;
        return true;
    }
    if (words == QStringList{QStringLiteral("fault"), QStringLiteral("clear")}) {
        faults_.clear();
        return true;
    }
    if (words.size() == 2 && words.first() == QLatin1String("fault")) {
        Fault fault;
        QString error;
        // A malformed fault spec returns false and leaves the fault list unchanged.
        if (!Fault::parse(words.at(1), &fault, &error))
            return false;
        faults_.add(fault);
        return true;
    }
    int table = 0;
    int address = 0;
    bool slaveOk = false;
    bool valueOk = false;
    if (words.size() == 4 && words.first() == QLatin1String("set") && tableAddress(words.at(2), &table, &address)) {
        const int slave = words.at(1).toInt(&slaveOk);
        const int value = words.at(3).toInt(&valueOk);
        if (slaveOk && valueOk && devices_.contains(slave)) {
            // "set 1 4:10 55" stores 55 under key(4, 10) = 4 << 16 | 10 for slave 1; the cast
            // wraps, so 70000 is stored as 4464.
            devices_[slave][key(table, address)] = quint16(value);
            return true;
        }
    }
    return false;
}

int ScriptedBus::value(int unitId, const QString &tableAddress) const
{
    int table = 0;
    int address = 0;
    QMutexLocker lock(&mutex_);
    // -1 for an unknown slave or a bad address; an address never set gives 0.
    if (!::tableAddress(tableAddress, &table, &address) || !devices_.contains(unitId))
        return -1;
    return devices_.value(unitId).value(key(table, address));
}

QStringList ScriptedBus::requestLog() const
{
    QMutexLocker lock(&mutex_);
    return log_;
}

void ScriptedBus::clearRequestLog()
{
    QMutexLocker lock(&mutex_);
    log_.clear();
}

Link::Factory ScriptedBus::factory()
{
    return [this](const MainWD_t &params, QObject *parent) -> Link * {
        if (params.connectType != SensorU::SERIAL && params.connectType != SensorU::TCP)
            return nullptr;
        // The link keeps a reference to this bus, so the bus must outlive every link it makes.
        return new ScriptedLink(*this, params.timeOuts, parent);
    };
}

bool ScriptedBus::plugged() const
{
    QMutexLocker lock(&mutex_);
    return plugged_;
}

void ScriptedBus::unplug()
{
    {
        QMutexLocker lock(&mutex_);
        plugged_ = false;
    }
    Q_EMIT unplugged();
}

// The device hears the request: it goes to the log, counts for the faults
// by number, and is answered from the device's memory unless a fault holds.
ScriptedBus::Answer ScriptedBus::hear(const Request &request)
{
    // The frame (unit id, function code, data, CRC) is built only for the log's text.
    const QModbusRequest pdu = request.pdu();
    QByteArray frame;
    frame.append(char(request.unitId));
    frame.append(char(pdu.functionCode()));
    frame.append(pdu.data());
    ConsoleText::appendCrc(frame);

    Answer answer;
    const int table = request.unit.registerType();
    const int start = request.unit.startAddress();
    const int count = int(request.unit.valueCount());
    {
        QMutexLocker lock(&mutex_);
        log_.append(ConsoleText::frameText(frame));
        // Counts every request heard, unanswered ones too, and faults match against this number.
        ++requests_;
        if (!plugged_ || !devices_.contains(request.unitId)) {
            answer.faulty = true; // nobody answers
            return answer;
        }
        if (const Fault *fault = faults_.match(requests_, start, count)) {
            answer.faulty = true;
            answer.kind = fault->kind;
            answer.code = fault->code;
            answer.delayMs = fault->delayMs;
        }
        // A late fault still reads or writes memory; noreply, exception and unplug faults leave it
        // untouched.
        if (!answer.faulty || answer.kind == Fault::Kind::Late) {
            // Start 250 with count 10 reaches 260 > 256, so exception 2 answers, even over a late
            // fault.
            if (start < 0 || start + count > kTableSize) {
                answer.faulty = true;
                answer.kind = Fault::Kind::Exception;
                answer.code = QModbusPdu::IllegalDataAddress;
            } else {
                QMap<quint32, quint16> &memory = devices_[request.unitId];
                answer.values = QModbusDataUnit(QModbusDataUnit::RegisterType(table), start, quint16(count));
                for (int i = 0; i < count; ++i) {
                    if (request.kind == Request::Write)
                        memory[key(table, start + i)] = request.unit.value(i);
                    else
                        answer.values.setValue(i, memory.value(key(table, start + i)));
                }
                // A write is answered without values.
                if (request.kind == Request::Write)
                    answer.values = QModbusDataUnit();
            }
        }
    }
    // Outside the lock, since unplug() locks the mutex.
    if (answer.faulty && answer.kind == Fault::Kind::Unplug)
        unplug();
    return answer;
}

ScriptedLink::ScriptedLink(ScriptedBus &bus, int timeoutMs, QObject *parent)
    : Link(parent)
    , bus_(bus)
    , timeoutMs_(timeoutMs)
{
    // Queued, so loseLine runs on the link's thread even when the test's thread or hear() unplugs.
    connect(&bus_, &ScriptedBus::unplugged, this, &ScriptedLink::loseLine, Qt::QueuedConnection);
}

// As Qt's serial client: connecting, then connected, or the line's loss and
// unconnected again, before open() returns.
void ScriptedLink::open()
{
    setState(QModbusDevice::ConnectingState);
    if (bus_.plugged()) {
        setState(QModbusDevice::ConnectedState);
        return;
    }
    Q_EMIT lost(QStringLiteral("Serial port could not be opened: No such file or directory"));
    setState(QModbusDevice::UnconnectedState);
}

void ScriptedLink::close()
{
    if (state_ == QModbusDevice::UnconnectedState)
        return;
    setState(QModbusDevice::ClosingState);
    setState(QModbusDevice::UnconnectedState);
}

void ScriptedLink::loseLine()
{
    if (state_ == QModbusDevice::ConnectedState)
        Q_EMIT lost(QStringLiteral("USB unplugin"));
}

void ScriptedLink::setState(QModbusDevice::State state)
{
    if (state_ == state)
        return;
    state_ = state;
    Q_EMIT stateChanged(state);
}

Reply ScriptedLink::attempt(const Request &request)
{
    const ScriptedBus::Answer answer = bus_.hear(request);
    const bool late = answer.faulty && answer.kind == Fault::Kind::Late;
    // With a 1000 ms time-out, a late answer of 300 ms comes after 300 ms; one of 1500 ms waits
    // the full 1000 ms and times out.
    const bool answers = !answer.faulty || answer.kind == Fault::Kind::Exception || (late && answer.delayMs < timeoutMs_);
    Reply reply;
    reply.sent = true;
    reply.outcome = Reply::Cut;
    // A cut during the wait gives Cut, with sent set and no answer noted.
    if (!wait(answers ? (late ? answer.delayMs : 0) : timeoutMs_))
        return reply;
    noteAnswer();
    if (!answers) {
        reply.outcome = Reply::Failed;
        reply.error = QModbusDevice::TimeoutError;
        reply.errorText = QStringLiteral("Request timeout.");
    } else if (answer.faulty && answer.kind == Fault::Kind::Exception) {
        reply.outcome = Reply::Exception;
        reply.error = QModbusDevice::ProtocolError;
        reply.errorText = QStringLiteral("Modbus Exception Response.");
        reply.answerData = QByteArray(1, char(answer.code));
    } else {
        reply.outcome = Reply::Answered;
        reply.error = QModbusDevice::NoError;
        reply.values = answer.values;
    }
    return reply;
}

bool ScriptedLink::wait(int ms)
{
    // Zero or less returns at once, without an event loop.
    if (ms <= 0)
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    wait_ = &loop;
    // While exec() runs, wait_ lets cut() quit this loop; a timer still active afterwards means
    // the loop ended before the time was up.
    loop.exec();
    wait_ = nullptr;
    // Cut, or the thread's end, before the time was up.
    return !timer.isActive();
}

void ScriptedLink::cut()
{
    // A cut with no wait in progress does nothing.
    if (wait_)
        wait_->quit();
}

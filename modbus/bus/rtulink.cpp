#include "modbus/bus/rtulink.h"

#include "modbus/bus/replycheck.h"
#include "modbus/consoletext.h"

#include <QDateTime>
#include <QEventLoop>
#include <QSerialPort>
#include <QThread>
#include <climits>

namespace {

// Above this rate the silence between frames is a fixed 1750 µs.
constexpr int kFixedSilenceAboveBaud = 19200;
constexpr qint64 kFixedSilenceUs = 1750;
// Waits longer than this are spent in an event loop, so that queued calls
// (a cut among them) are served; the rest is slept to the microsecond.
constexpr qint64 kSleepBelowUs = 3000;
constexpr qint64 kSpinUs = 120;

qint32 since(qint64 fromUs, qint64 atUs)
{
    return atUs < 0 ? -1 : qint32(qBound<qint64>(0, atUs - fromUs, INT_MAX));
}

} // namespace

RtuLink::RtuLink(const MainWD_t &params, QObject *parent)
    : Link(parent)
    , port_(new QSerialPort(this))
    , portName_(params.portname)
    , timeoutMs_(qMax(0, params.timeOuts))
    , characterUs_(LineGuard::characterUs(params.baudRate, params.dataBits, params.parity, params.stopBits))
    , baudRate_(params.baudRate)
{
    port_->setPortName(params.portname);
    port_->setBaudRate(params.baudRate);
    port_->setParity(QSerialPort::Parity(params.parity));
    port_->setDataBits(QSerialPort::DataBits(params.dataBits));
    port_->setStopBits(QSerialPort::StopBits(params.stopBits));
    port_->setFlowControl(QSerialPort::NoFlowControl);
    connect(port_, &QSerialPort::readyRead, this, &RtuLink::onReadyRead);
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onPortError(e); });
    silence_.setSingleShot(true);
    silence_.setTimerType(Qt::PreciseTimer);
    connect(&silence_, &QTimer::timeout, this, &RtuLink::onSilence);
}

// The port is dropped without a word: its state belongs to a connection
// that no longer exists.
RtuLink::~RtuLink()
{
    disconnect(port_, nullptr, this, nullptr);
    if (wait_)
        wait_->quit();
}

qint64 RtuLink::silenceUs() const
{
    if (baudRate_ > kFixedSilenceAboveBaud)
        return kFixedSilenceUs;
    return (35 * characterUs_ + 9) / 10;
}

void RtuLink::setState(QModbusDevice::State state)
{
    if (state == state_)
        return;
    state_ = state;
    if (state == QModbusDevice::ConnectedState)
        wasUp_ = true;
    Q_EMIT stateChanged(state);
}

// As Qt's client does: connecting, then connected, or the reason and back
// to unconnected.
void RtuLink::open()
{
    if (state_ != QModbusDevice::UnconnectedState)
        return;
    setState(QModbusDevice::ConnectingState);
    if (!port_->open(QIODevice::ReadWrite)) {
        // In the words of Qt's client, which the console has used so far.
        const QString reason = port_->error() == QSerialPort::DeviceNotFoundError
            ? QStringLiteral("Referenced serial device does not exist.")
            : port_->errorString();
        Q_EMIT lost(QStringLiteral("Serial port %1 could not be opened: %2").arg(portName_, reason));
        setState(QModbusDevice::UnconnectedState);
        return;
    }
    port_->clear();
    lastWireUs_ = guard_.nowUs();
    setState(QModbusDevice::ConnectedState);
}

void RtuLink::close()
{
    if (state_ == QModbusDevice::UnconnectedState)
        return;
    setState(QModbusDevice::ClosingState);
    cut();
    abandonedUntilUs_ = -1;
    silence_.stop();
    port_->close();
    stray_.clear();
    setState(QModbusDevice::UnconnectedState);
}

// A vanished device does not close itself and keeps failing every read:
// the port is closed at once and the loss told once.
void RtuLink::onPortError(int error)
{
    if (error == QSerialPort::NoError || state_ != QModbusDevice::ConnectedState)
        return;
    if (error != QSerialPort::ResourceError && error != QSerialPort::PermissionError
        && error != QSerialPort::ReadError && error != QSerialPort::WriteError)
        return;
    port_->close();
    Q_EMIT lost(wasUp_ ? QStringLiteral("USB unplugin")
                       : QStringLiteral("Serial port %1 could not be opened: %2").arg(portName_, port_->errorString()));
}

void RtuLink::cut()
{
    if (t_.open) {
        // The device may still answer within its time-out; the line is
        // held until it does, or as after a time-out.
        abandonedUntilUs_ = t_.txEndUs + qint64(timeoutMs_) * 1000;
        t_.open = false;
        t_.reply.outcome = Reply::Cut;
    }
    if (wait_)
        wait_->quit();
}

// ------------------------------------------------------------ one request

Reply RtuLink::attempt(const Request &request)
{
    Reply reply;
    reply.outcome = Reply::Cut;
    if (state_ != QModbusDevice::ConnectedState || !port_->isOpen()) {
        if (!stopRequested()) {
            reply.outcome = Reply::Refused;
            reply.errorText = tr("Device not connected.");
        }
        return reply;
    }
    if (!waitForQuietLine())
        return reply;

    const QModbusRequest pdu = request.pdu();
    t_ = Transaction();
    t_.request = request;
    t_.unit = quint8(request.unitId);
    t_.function = quint8(pdu.functionCode());
    t_.count = int(request.unit.valueCount());
    t_.tx.append(char(t_.unit));
    t_.tx.append(char(t_.function));
    t_.tx.append(pdu.data());
    ConsoleText::appendCrc(t_.tx);
    t_.reply.sent = true;
    t_.reply.outcome = Reply::Failed;
    lastUnit_ = t_.unit;

    const qint64 wallMs = QDateTime::currentMSecsSinceEpoch();
    t_.sentUs = guard_.nowUs();
    if (port_->write(t_.tx) != t_.tx.size()) {
        reply.outcome = Reply::Refused;
        reply.errorText = port_->errorString();
        return reply;
    }
    port_->flush();
    t_.txEndUs = t_.sentUs + t_.tx.size() * characterUs_;
    lastWireUs_ = t_.txEndUs;
    t_.reply.wire.timeMs = wallMs;

    if (t_.unit == 0) { // a broadcast: nobody answers
        t_.reply.outcome = Reply::NoAnswer;
        t_.reply.wire.setBytes(t_.tx, {});
        return t_.reply;
    }

    t_.open = true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, this, [this] {
        if (!t_.open)
            return;
        if (!t_.frame.isEmpty())
            frameEnded();
        if (t_.open)
            finish(WireRecord::NoReply);
    });
    deadline.start(int((t_.txEndUs - t_.sentUs + 999) / 1000) + timeoutMs_);
    wait_ = &loop;
    if (t_.open)
        loop.exec();
    wait_ = nullptr;
    if (t_.open) { // the thread ended or the link went away meanwhile
        t_.open = false;
        t_.reply.outcome = Reply::Cut;
    }
    if (t_.reply.outcome == Reply::Cut)
        t_.reply.sent = true;
    return t_.reply;
}

// Holds the request until the line has been silent long enough after its
// last byte, and after a fault as long as the guard says. False when a
// stop came first.
bool RtuLink::waitForQuietLine()
{
    for (;;) {
        if (stopRequested())
            return false;
        const qint64 now = guard_.nowUs();
        qint64 abandonedFor = 0;
        if (abandonedUntilUs_ >= 0 && now < abandonedUntilUs_) {
            abandonedFor = abandonedUntilUs_ - now;
        } else if (abandonedUntilUs_ >= 0) { // no answer came: a time-out
            guard_.noteFault(abandonedUntilUs_, qint64(timeoutMs_) * 1000);
            abandonedUntilUs_ = -1;
        }
        const qint64 silenceEnd = lastWireUs_ < 0 ? now : lastWireUs_ + silenceUs();
        const qint64 waitUs = qMax(qMax(abandonedFor, guard_.quietForUs(now, characterUs_)), silenceEnd - now);
        if (waitUs <= 0) {
            // Bytes already in the port's buffer belong to no request.
            const qint64 before = lastWireUs_;
            port_->waitForReadyRead(0);
            if (lastWireUs_ == before)
                break;
            continue;
        }
        if (waitUs < kSleepBelowUs) {
            // A sleep wakes up late by some tens of µs: the last stretch is
            // spun, so the request leaves when the silence ends.
            if (waitUs > kSpinUs)
                QThread::usleep(ulong(waitUs - kSpinUs));
            const qint64 end = now + waitUs;
            while (guard_.nowUs() < end) {
            }
            continue;
        }
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int((waitUs - kSleepBelowUs / 2) / 1000));
        wait_ = &loop;
        loop.exec();
        wait_ = nullptr;
        if (state_ != QModbusDevice::ConnectedState || !port_->isOpen())
            return false;
    }
    guard_.release();
    if (!stray_.isEmpty())
        endStray();
    return true;
}

void RtuLink::onReadyRead()
{
    const QByteArray bytes = port_->readAll();
    if (bytes.isEmpty())
        return;
    const qint64 now = guard_.nowUs();
    guard_.noteBytes(now);
    lastWireUs_ = now;
    if (!t_.open) {
        if (stray_.isEmpty())
            strayMs_ = QDateTime::currentMSecsSinceEpoch();
        stray_.append(bytes);
        silence_.start(int(qMax<qint64>(1, (silenceUs() + 999) / 1000)));
        return;
    }
    // The chunk's first byte came earlier than the chunk, by the time the
    // rest of it took on the wire.
    if (t_.firstRxUs < 0)
        t_.firstRxUs = qMax(t_.txEndUs, now - (bytes.size() - 1) * characterUs_);
    t_.lastRxUs = now;
    t_.rx.append(bytes);
    t_.frame.append(bytes);
    if (!tryComplete())
        silence_.start(int(qMax<qint64>(1, (silenceUs() + 999) / 1000)));
}

void RtuLink::onSilence()
{
    if (t_.open)
        frameEnded();
    else if (!stray_.isEmpty())
        endStray();
}

// The length the frame will have by its function code; 0 while unknown.
int RtuLink::expectedLength(const QByteArray &frame) const
{
    if (frame.size() < 2)
        return 0;
    const quint8 function = quint8(frame.at(1));
    if (function & 0x80)
        return 5;
    switch (function) {
    case QModbusPdu::ReadCoils:
    case QModbusPdu::ReadDiscreteInputs:
    case QModbusPdu::ReadHoldingRegisters:
    case QModbusPdu::ReadInputRegisters:
        return frame.size() < 3 ? 0 : 5 + quint8(frame.at(2));
    case QModbusPdu::WriteSingleCoil:
    case QModbusPdu::WriteSingleRegister:
    case QModbusPdu::WriteMultipleCoils:
    case QModbusPdu::WriteMultipleRegisters:
        return 8;
    default:
        return 0;
    }
}

// A frame of ours that is whole and sound ends the transaction at once,
// without waiting for the silence after it.
bool RtuLink::tryComplete()
{
    const QByteArray &frame = t_.frame;
    if (frame.size() < 5 || quint8(frame.at(0)) != t_.unit)
        return false;
    const quint8 function = quint8(frame.at(1));
    if (function != t_.function && function != (t_.function | 0x80))
        return false;
    const int length = expectedLength(frame);
    if (length == 0 || frame.size() < length || !ConsoleText::checkCrc(frame.left(length)))
        return false;
    if (frame.size() > length) { // what follows belongs to no request of ours
        strayMs_ = QDateTime::currentMSecsSinceEpoch();
        stray_ = frame.mid(length);
        t_.rx.chop(stray_.size());
    }
    const QByteArray reply = frame.left(length);
    const QString wrong = ReplyCheck::mismatch(t_.request, t_.unit, reply.mid(1, length - 3));
    if (!wrong.isEmpty())
        finish(WireRecord::WrongLength, reply, wrong);
    else
        finish(function & 0x80 ? WireRecord::Exception : WireRecord::Ok, reply);
    if (!stray_.isEmpty())
        silence_.start(int(qMax<qint64>(1, (silenceUs() + 999) / 1000)));
    return true;
}

// 3.5 characters of silence ended a frame that was not a sound reply of ours.
void RtuLink::frameEnded()
{
    const QByteArray frame = t_.frame;
    t_.frame.clear();
    if (frame.isEmpty())
        return;
    const bool sound = frame.size() >= 4 && ConsoleText::checkCrc(frame);
    const quint8 address = quint8(frame.at(0));
    if (address != t_.unit) {
        if (sound) { // another slave's frame: a row of its own, and we wait on
            WireRecord other;
            other.timeMs = QDateTime::currentMSecsSinceEpoch();
            other.slave = address;
            other.function = frame.size() > 1 ? quint8(frame.at(1)) : 0;
            other.result = WireRecord::OtherSlave;
            other.setBytes({}, frame);
            Q_EMIT traffic(other);
        } else {
            t_.noise += frame.size();
        }
        return;
    }
    const quint8 function = frame.size() > 1 ? quint8(frame.at(1)) : 0;
    const bool ourFunction = function == t_.function || function == (t_.function | 0x80);
    if (sound) // a frame of ours, whole, that does not fit the request
        finish(ourFunction ? WireRecord::WrongLength : WireRecord::WrongFunction, frame,
               ReplyCheck::mismatch(t_.request, t_.unit, frame.mid(1, frame.size() - 3)));
    else if (!ourFunction)
        finish(WireRecord::BadCrc, frame);
    else
        finish(frame.size() < expectedLength(frame) || expectedLength(frame) == 0 ? WireRecord::WrongLength
                                                                                   : WireRecord::BadCrc,
               frame);
}

void RtuLink::finish(WireRecord::Result result, const QByteArray &frame, const QString &mismatch)
{
    silence_.stop();
    t_.open = false;
    Reply &reply = t_.reply;
    WireRecord &wire = reply.wire;
    wire.result = result;
    wire.setBytes(t_.tx, t_.rx);
    wire.firstRxUs = since(t_.sentUs, t_.firstRxUs);
    wire.lastRxUs = since(t_.sentUs, t_.lastRxUs);
    wire.noiseBytes = quint16(qMin(t_.noise, 0xFFFF));
    if (result != WireRecord::NoReply)
        noteAnswer();
    switch (result) {
    case WireRecord::Ok:
        reply.outcome = Reply::Answered;
        reply.answerData = frame.mid(2, frame.size() - 4);
        if (t_.request.kind == Request::Read)
            reply.values = ReplyCheck::values(t_.request, frame.mid(1, frame.size() - 3));
        else
            reply.values = t_.request.unit;
        break;
    case WireRecord::Exception:
        reply.outcome = Reply::Exception;
        reply.error = QModbusDevice::ProtocolError;
        reply.errorText = tr("Modbus Exception Response.");
        reply.answerData = frame.mid(2, 1);
        wire.exceptionCode = quint8(frame.at(2));
        break;
    case WireRecord::WrongLength:
    case WireRecord::WrongFunction:
        if (!mismatch.isEmpty()) { // refused: nothing of it is used
            const WireRecord seen = wire;
            reply = ReplyCheck::rejected(mismatch);
            reply.wire = seen;
            break;
        }
        Q_FALLTHROUGH();
    default:
        // Towards the jobs, as Qt's client tells any reply it cannot use.
        reply.outcome = Reply::Failed;
        reply.error = QModbusDevice::TimeoutError;
        reply.errorText = tr("Request timeout.");
        if (result == WireRecord::NoReply)
            guard_.noteFault(guard_.nowUs(), qint64(timeoutMs_) * 1000);
        break;
    }
    if (wait_)
        wait_->quit();
}

// Bytes outside any request: a late reply of ours, another slave's frame,
// or noise; one row when the line falls silent.
void RtuLink::endStray()
{
    silence_.stop();
    const QByteArray bytes = stray_;
    stray_.clear();
    WireRecord record;
    record.timeMs = strayMs_;
    record.result = WireRecord::Noise;
    if (bytes.size() >= 4 && ConsoleText::checkCrc(bytes)) {
        record.slave = quint8(bytes.at(0));
        record.function = quint8(bytes.at(1));
        if (record.slave != lastUnit_)
            record.result = WireRecord::OtherSlave;
        else if (abandonedUntilUs_ >= 0) { // the answer to the request cut short
            abandonedUntilUs_ = -1;
            if (wait_)
                wait_->quit();
        }
    }
    record.setBytes({}, bytes);
    Q_EMIT traffic(record);
}

#include "modbus/bus/tcplink.h"

#include "modbus/bus/replycheck.h"
#include "modbus/bus/words.h"

#include <QDateTime>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <climits>
#include <utility>

namespace {

constexpr int kHeaderLength = 7; // transaction id, protocol id, length (2 bytes each), unit id
constexpr int kShortestLength = 2;   // the unit id and a function code
constexpr int kLongestLength = 254;  // the unit id and the longest PDU

} // namespace

TcpLink::TcpLink(const QString &host, quint16 port, int timeoutMs, QObject *parent)
    : Link(parent)
    , socket_(new QTcpSocket(this))
    , host_(host)
    , port_(port)
    , timeoutMs_(timeoutMs)
{
    connect(socket_, &QTcpSocket::connected, this, &TcpLink::onConnected);
    connect(socket_, &QTcpSocket::readyRead, this, &TcpLink::takeBytes);
    connect(socket_, &QTcpSocket::disconnected, this, &TcpLink::onSocketGone);
    connect(socket_, &QAbstractSocket::errorOccurred, this, &TcpLink::onSocketGone);
}

// The socket is dropped without a word: its signals belong to a connection
// that no longer exists.
TcpLink::~TcpLink()
{
    disconnect(socket_, nullptr, this, nullptr);
}

void TcpLink::open()
{
    if (state_ != QModbusDevice::UnconnectedState)
        return;
    lossTold_ = false;
    setState(QModbusDevice::ConnectingState);
    socket_->connectToHost(host_, port_);
}

void TcpLink::close()
{
    if (state_ == QModbusDevice::UnconnectedState)
        return;
    setState(QModbusDevice::ClosingState);
    reconnecting_ = false;
    awaiting_ = false;
    drop();
    endWait();
    setState(QModbusDevice::UnconnectedState);
}

// Ends the connection without taking its end for a loss.
void TcpLink::drop()
{
    const bool wasDropping = std::exchange(dropping_, true);
    socket_->abort();
    dropping_ = wasDropping;
    buffer_.clear();
}

void TcpLink::setState(QModbusDevice::State state)
{
    if (state_ == state)
        return;
    state_ = state;
    Q_EMIT stateChanged(state);
}

void TcpLink::onConnected()
{
    buffer_.clear();
    wasUp_ = true;
    if (std::exchange(reconnecting_, false)) {
        endWait(); // a request waits for the new connection
        return;
    }
    setState(QModbusDevice::ConnectedState);
}

// The connection failed, was refused or closed by the peer: the line's loss,
// said once. A request that waits on it is cut short.
void TcpLink::onSocketGone()
{
    if (dropping_ || state_ == QModbusDevice::UnconnectedState || state_ == QModbusDevice::ClosingState)
        return;
    reconnecting_ = false;
    awaiting_ = false;
    tellLoss();
    drop();
    endWait();
    setState(QModbusDevice::UnconnectedState);
}

// One line for a failed link: the peer and the system's reason
// ("Connection refused", "The remote host closed the connection", ...).
void TcpLink::tellLoss()
{
    if (std::exchange(lossTold_, true))
        return;
    const QString peer = host_ + QLatin1Char(':') + QString::number(port_);
    const QString what = wasUp_ ? QStringLiteral("TCP connection to %1 lost: %2")
                                : QStringLiteral("TCP connection to %1 failed: %2");
    Q_EMIT lost(what.arg(peer, socket_->errorString()));
}

Reply TcpLink::attempt(const Request &request)
{
    Reply reply;
    reply.outcome = Reply::Cut;
    // After a stream out of step the request waits for the new connection.
    if (reconnecting_) {
        const bool timedOut = !wait(timeoutMs_);
        if (reconnecting_) {
            if (timedOut) {
                reply.outcome = Reply::Failed;
                reply.error = QModbusDevice::TimeoutError;
                reply.errorText = QStringLiteral("Request timeout.");
            }
            return reply;
        }
    }
    if (stopRequested() || state_ == QModbusDevice::UnconnectedState || state_ == QModbusDevice::ClosingState)
        return reply;
    if (state_ != QModbusDevice::ConnectedState) {
        reply.outcome = Reply::Refused;
        reply.errorText = QStringLiteral("Device not connected.");
        return reply;
    }

    const QModbusRequest pdu = request.pdu();
    QByteArray frame;
    putWord(frame, ++transaction_);
    putWord(frame, 0); // Modbus
    putWord(frame, quint16(pdu.size() + 1)); // the unit id and the PDU
    frame.append(char(request.unitId));
    frame.append(char(pdu.functionCode()));
    frame.append(pdu.data());
    request_ = request;
    awaiting_ = true;
    result_ = Reply();
    result_.outcome = Reply::Cut;
    result_.sent = true;
    sentFrame_ = frame;
    result_.wire.setBytes(frame, {});
    result_.wire.result = WireRecord::NoReply;
    sentAt_.start();
    socket_->write(frame);
    if (!wait(timeoutMs_) && awaiting_) {
        awaiting_ = false;
        result_.outcome = Reply::Failed;
        result_.error = QModbusDevice::TimeoutError;
        result_.errorText = QStringLiteral("Request timeout.");
        // A frame begun and never ended leaves the stream without its boundaries.
        if (!buffer_.isEmpty()) {
            const QString why = QStringLiteral("%1 bytes of an unfinished frame").arg(buffer_.size());
            result_.wire.setBytes(frame, std::exchange(buffer_, {}));
            result_.wire.result = WireRecord::WrongLength;
            resynchronise(why);
        }
    }
    awaiting_ = false;
    return result_;
}

// Cuts the stream into frames by their headers.
void TcpLink::takeBytes()
{
    if (awaiting_ && buffer_.isEmpty() && result_.wire.firstRxUs < 0)
        result_.wire.firstRxUs = sinceSent();
    buffer_.append(socket_->readAll());
    while (buffer_.size() >= kHeaderLength) {
        const quint16 protocol = wordAt(buffer_, 2);
        const int length = wordAt(buffer_, 4);
        if (protocol != 0) {
            resynchronise(QStringLiteral("protocol id %1").arg(protocol));
            return;
        }
        if (length < kShortestLength || length > kLongestLength) {
            resynchronise(QStringLiteral("frame length %1").arg(length));
            return;
        }
        if (buffer_.size() < 6 + length)
            return;
        const quint16 transaction = wordAt(buffer_, 0);
        const int unit = quint8(buffer_.at(6));
        const QByteArray frame = buffer_.left(6 + length);
        buffer_.remove(0, 6 + length);
        take(transaction, unit, frame);
    }
}

// One framed answer: taken for the request that waits when it carries that
// request's id, and then only when it fits it.
void TcpLink::take(quint16 transaction, int unit, const QByteArray &frame)
{
    if (!awaiting_ || transaction != transaction_) {
        tellStray(frame); // a late answer to a request that is over
        return;
    }
    awaiting_ = false;
    noteAnswer();
    const QByteArray pdu = frame.mid(kHeaderLength);
    WireRecord wire = result_.wire;
    wire.setBytes(sentFrame_, frame);
    wire.lastRxUs = sinceSent();
    const quint8 function = quint8(pdu.at(0));
    const quint8 asked = quint8(request_.pdu().functionCode());
    if (const QString wrong = ReplyCheck::mismatch(request_, unit, pdu); !wrong.isEmpty()) {
        result_ = ReplyCheck::rejected(wrong);
        result_.sent = true;
        wire.result = unit != request_.unitId                           ? WireRecord::OtherSlave
                      : (function & 0x7F) != asked                      ? WireRecord::WrongFunction
                                                                        : WireRecord::WrongLength;
    } else if (function & 0x80) {
        wire.result = WireRecord::Exception;
        wire.exceptionCode = quint8(pdu.at(1));
        result_.outcome = Reply::Exception;
        result_.error = QModbusDevice::ProtocolError;
        result_.errorText = QStringLiteral("Modbus Exception Response.");
        result_.answerData = pdu.mid(1);
    } else {
        result_.outcome = Reply::Answered;
        result_.error = QModbusDevice::NoError;
        result_.answerData = pdu.mid(1);
        if (request_.kind == Request::Read)
            result_.values = ReplyCheck::values(request_, pdu);
        wire.result = WireRecord::Ok;
    }
    result_.wire = wire;
    endWait();
}

// Bytes that answer no request in hand: a row of their own in the traffic.
void TcpLink::tellStray(const QByteArray &bytes)
{
    WireRecord record;
    record.timeMs = QDateTime::currentMSecsSinceEpoch();
    record.result = WireRecord::Noise;
    if (bytes.size() > kHeaderLength) {
        record.slave = quint8(bytes.at(6));
        record.function = quint8(bytes.at(kHeaderLength));
    }
    record.setBytes({}, bytes);
    Q_EMIT traffic(record);
}

qint32 TcpLink::sinceSent() const
{
    return qint32(qMin<qint64>(sentAt_.nsecsElapsed() / 1000, INT_MAX));
}

// Closes the connection and opens it again at once. A request that waited
// on the old one ends as cut: the console line here is its only word.
void TcpLink::resynchronise(const QString &why)
{
    if (!buffer_.isEmpty())
        tellStray(buffer_);
    awaiting_ = false;
    reconnecting_ = true;
    Q_EMIT notice(QStringLiteral("TCP stream from %1:%2 out of step (%3): connection opened again")
                      .arg(host_, QString::number(port_), why));
    drop();
    socket_->connectToHost(host_, port_);
    endWait();
}

void TcpLink::cut()
{
    awaiting_ = false;
    endWait();
}

bool TcpLink::wait(int ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a coarse one may end a time-out 5 % early
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    wait_ = &loop;
    loop.exec();
    wait_ = nullptr;
    return timer.isActive();
}

void TcpLink::endWait()
{
    if (wait_)
        wait_->quit();
}

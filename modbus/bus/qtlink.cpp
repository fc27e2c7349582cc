#include "modbus/bus/qtlink.h"

#include "modbus/bus/replycheck.h"

#include <QEventLoop>
#include <QModbusReply>
#include <QModbusRtuSerialMaster>
#include <QSerialPort>
#include <QTimer>
#include <limits>

namespace {
constexpr int kReplyBoundSlackMs = 1000;
} // namespace

Link *QtLink::create(const MainWD_t &params, QObject *parent)
{
    auto *client = new QModbusRtuSerialMaster;
    client->setConnectionParameter(QModbusDevice::SerialPortNameParameter, params.portname);
    client->setConnectionParameter(QModbusDevice::SerialParityParameter, params.parity);
    client->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, params.baudRate);
    client->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, params.dataBits);
    client->setConnectionParameter(QModbusDevice::SerialStopBitsParameter, params.stopBits);
    return new QtLink(client, params.timeOuts, parent);
}

QtLink::QtLink(QModbusRtuSerialMaster *client, int timeoutMs, QObject *parent)
    : Link(parent)
    , client_(client)
{
    client_->setParent(this);
    connect(client_, &QModbusDevice::stateChanged, this, [this](QModbusDevice::State state) {
        if (state == QModbusDevice::ConnectedState)
            linkWasUp_ = true;
        Q_EMIT stateChanged(state);
    });
    connect(client_, &QModbusDevice::errorOccurred, this, &QtLink::onClientError);
    // The client's own port: the bytes it receives tell when the line fell silent.
    if (auto *port = client_->findChild<QSerialPort *>())
        connect(port, &QSerialPort::readyRead, this, [this] { lineGuard_.noteBytes(lineGuard_.nowUs()); });
    client_->setTimeout(timeoutMs);
    // The client would repeat a timed-out request at once, straight into the
    // path of the late reply: the link repeats it, after the guard.
    client_->setNumberOfRetries(0);
}

// The client is dropped without a word: its state changes and errors belong
// to a connection that no longer exists.
QtLink::~QtLink()
{
    disconnect(client_, nullptr, this, nullptr);
    delete client_;
}

void QtLink::open()
{
    client_->connectDevice();
}

void QtLink::close()
{
    if (client_->state() != QModbusDevice::UnconnectedState)
        client_->disconnectDevice();
}

QModbusDevice::State QtLink::state() const
{
    return client_->state();
}

// A vanished serial device does not close itself: the client keeps raising
// ReadError and ConnectionError, hundreds of thousands a second. Either one
// means the line is gone: it is told once, and the rest are not listened to.
void QtLink::onClientError(QModbusDevice::Error error)
{
    if (error != QModbusDevice::ConnectionError && error != QModbusDevice::ReadError) {
        Q_EMIT errorOccurred(error);
        return;
    }
    disconnect(client_, &QModbusDevice::errorOccurred, this, &QtLink::onClientError);
    Q_EMIT lost(lossText());
}

// One line for a failed link: a serial line that was up and vanished is
// "USB unplugin"; one that never opened is named with the system's reason
// ("Permission denied", ...).
QString QtLink::lossText() const
{
    if (linkWasUp_)
        return QStringLiteral("USB unplugin");
    const QString port = client_->connectionParameter(QModbusDevice::SerialPortNameParameter).toString();
    return QStringLiteral("Serial port %1 could not be opened: %2").arg(port, client_->errorString());
}

// The RTU client waits its inter-frame delay before sending each request.
qint64 QtLink::ownGapUs() const
{
    return qint64((client_->interFrameDelay() + 999) / 1000) * 1000;
}

// Only asked while a reply of the device is outstanding.
int QtLink::replyBoundMs() const
{
    // In 64 bits: a huge time-out must not wrap into a short or negative bound.
    const qint64 bound = qint64(qMax(0, client_->numberOfRetries()) + 1) * (qint64(client_->timeout()) + kReplyBoundSlackMs);
    return int(qBound<qint64>(0, bound, std::numeric_limits<int>::max()));
}

// Every request goes out here, once the line is quiet. A stop that ends the
// wait for quiet, or comes with the client's refusal, cuts the request.
Reply QtLink::attempt(const Request &request)
{
    Reply reply;
    reply.outcome = Reply::Cut;
    if (!waitForQuietLine())
        return reply;
    request_ = request;
    QModbusReply *pending = request.kind == Request::Write ? client_->sendWriteRequest(request.unit, request.unitId)
                                                        : client_->sendReadRequest(request.unit, request.unitId);
    if (!pending) {
        if (!stopRequested()) {
            reply.outcome = Reply::Refused;
            reply.errorText = client_->errorString();
        }
        return reply;
    }
    if (pending->isFinished()) {
        pending->deleteLater();
        reply.sent = true;
        reply.outcome = Reply::NoAnswer;
        return reply;
    }
    return waitForReply(pending);
}

// The nested loop runs until the reply is handled, bounded by the client's
// time-out and retries so that a reply the client forgets still ends with a
// time-out.
Reply QtLink::waitForReply(QModbusReply *reply)
{
    result_ = Reply();
    result_.outcome = Reply::Cut;
    result_.sent = true;
    currentReply_ = reply;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(&bound, &QTimer::timeout, reply, [reply] {
        if (!reply->isFinished())
            reply->setError(QModbusDevice::TimeoutError, QModbusClient::tr("Request timeout."));
    });
    connect(reply, &QModbusReply::finished, this, &QtLink::readReady);
    bound.start(replyBoundMs());
    replyWait_ = &loop;
    loop.exec();
    replyWait_ = nullptr;

    // The loop also ends when the thread quits or the client is deleted.
    if (currentReply_ == reply) {
        disconnect(reply, nullptr, this, nullptr);
        reply->deleteLater();
    }
    currentReply_ = nullptr;
    return result_;
}

void QtLink::readReady()
{
    auto *reply = qobject_cast<QModbusReply *>(sender());
    if (!reply || reply != currentReply_)
        return;
    noteAnswer();
    disconnect(reply, nullptr, this, nullptr);
    currentReply_ = nullptr;
    noteLineFault(reply->error());

    result_.error = reply->error();
    // The data alone: QtSerialBus stores the function code of a received
    // answer sign-extended, and loading that as its enumeration (as copying
    // the PDU does) is undefined behaviour.
    result_.answerData = reply->rawResult().data();
    if (const QString wrong = mismatch(reply); !wrong.isEmpty()) {
        const bool sent = result_.sent;
        result_ = ReplyCheck::rejected(wrong);
        result_.sent = sent;
        reply->deleteLater();
        if (replyWait_)
            replyWait_->quit();
        return;
    }
    switch (reply->error()) {
    case QModbusDevice::NoError:
        result_.outcome = Reply::Answered;
        result_.values = reply->result();
        break;
    case QModbusDevice::ProtocolError:
        result_.outcome = Reply::Exception;
        result_.errorText = reply->errorString();
        break;
    default:
        result_.outcome = Reply::Failed;
        result_.errorText = reply->errorString();
        break;
    }
    reply->deleteLater();
    if (replyWait_)
        replyWait_->quit();
}

// What Qt shows of an answer, checked against the request: the client
// matches an answer's unit and function to the open request itself (an RTU
// answer of another unit or function is left unread, and the request times
// out), so the unit is the request's and the function code is the request's
// or its exception form; the byte count and the data, from which the client
// takes the values, are the answer's own.
QString QtLink::mismatch(const QModbusReply *reply) const
{
    const QModbusDevice::Error error = reply->error();
    const QByteArray data = reply->rawResult().data();
    // An answer Qt found malformed still has its data to say what was wrong.
    const bool answered = error == QModbusDevice::NoError || error == QModbusDevice::ProtocolError
                          || (error == QModbusDevice::UnknownError && !data.isEmpty());
    if (!answered)
        return {};
    auto function = quint8(request_.pdu().functionCode());
    if (error == QModbusDevice::ProtocolError)
        function |= 0x80;
    QString wrong = ReplyCheck::mismatch(request_, reply->serverAddress(), char(function) + data);
    if (wrong.isEmpty() && error == QModbusDevice::UnknownError)
        wrong = reply->errorString();
    return wrong;
}

void QtLink::cut()
{
    if (currentReply_ && !currentReply_->isFinished())
        abandon(currentReply_);
    if (quietWait_)
        quietWait_->quit();
}

// Ends the wait for a reply without an answer. The client keeps the request
// open until it is answered or times out; how it ends is still watched, as
// a time-out then calls for the guard.
void QtLink::abandon(QModbusReply *reply)
{
    disconnect(reply, nullptr, this, nullptr);
    currentReply_ = nullptr;
    abandoned_ = reply;
    abandonedUntilUs_ = lineGuard_.nowUs() + qint64(replyBoundMs()) * 1000;
    connect(reply, &QModbusReply::finished, this, [this, reply] {
        disconnect(reply, nullptr, this, nullptr);
        noteLineFault(reply->error());
        reply->deleteLater();
        if (quietWait_)
            quietWait_->quit();
    });
    if (replyWait_)
        replyWait_->quit();
}

// Holds the next request while a request cut short by a
// stop may still be answered, and after a fault while the guard lasts.
// False when a stop came first.
bool QtLink::waitForQuietLine()
{
    bool stopped = false;
    for (qint64 waitUs; (waitUs = quietForUs()) > 0;) {
        if ((stopped = stopRequested()))
            break;
        // Ends early when the cut request ends or cut() runs.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int((waitUs + 999) / 1000));
        quietWait_ = &loop;
        loop.exec();
        quietWait_ = nullptr;
    }
    if (!stopped)
        lineGuard_.release();
    return !stopped;
}

// How long the serial line must stay quiet from now on.
qint64 QtLink::quietForUs()
{
    const qint64 now = lineGuard_.nowUs();
    if (abandoned_ && !abandoned_->isFinished()) {
        if (now < abandonedUntilUs_)
            return abandonedUntilUs_ - now;
        abandoned_ = nullptr; // the client never told how it ended: taken as timed out
        lineGuard_.noteFault(now, qint64(client_->timeout()) * 1000);
    }
    const auto parameter = [this](QModbusDevice::ConnectionParameter p) {
        return client_->connectionParameter(p).toInt();
    };
    return lineGuard_.quietForUs(now, LineGuard::characterUs(parameter(QModbusDevice::SerialBaudRateParameter),
                                                             parameter(QModbusDevice::SerialDataBitsParameter),
                                                             parameter(QModbusDevice::SerialParityParameter),
                                                             parameter(QModbusDevice::SerialStopBitsParameter)));
}

// A request that ended without a usable answer may still be answered late.
// An exception reply is an answer; an aborted request went with its connection.
void QtLink::noteLineFault(QModbusDevice::Error error)
{
    if (error != QModbusDevice::NoError && error != QModbusDevice::ProtocolError
        && error != QModbusDevice::ReplyAbortedError)
        lineGuard_.noteFault(lineGuard_.nowUs(), qint64(client_->timeout()) * 1000);
}

#include "modbusobj.h"

#include "appenum.h"
#include "configstore.h"
#include "consoletext.h"
#include "excelexport.h"
#include "sensoru.h"
#include "settingrules.h"
#include "slaveidscan.h"

#include <QEventLoop>
#include <QModbusReply>
#include <QModbusRtuSerialMaster>
#include <QModbusTcpClient>
#include <QMutexLocker>
#include <QSerialPort>
#include <QThread>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int kMaxValuesPerWrite = 15;
constexpr int kGridRows = dataModel_t::kSize - 1;
constexpr int kPauseAfterRowMs = 10; // lets slow devices breathe between requests
constexpr int kReplyBoundSlackMs = 1000;
const QString kEditMark = QStringLiteral("77777");
const QString kMainScreenName = QStringLiteral("Main"); // the main window's screen, in the session log

QVariantList readInfoHeader()
{
    return {QString(), QStringLiteral("Description"), QStringLiteral("Address"), QStringLiteral("Value"),
            QStringLiteral("Unit"), QStringLiteral("Read/Write"), QStringLiteral("Edit"), QStringLiteral("FC")};
}

QVariantList readHeader(int funCode)
{
    switch (funCode) {
    case QModbusDataUnit::DiscreteInputs:
        return {QStringLiteral("Coil"), QStringLiteral("Address"), QStringLiteral("Value"), QStringLiteral("FC")};
    case QModbusDataUnit::Coils:
        return {QStringLiteral("Coil"), QStringLiteral("Address"), QStringLiteral("Value"), QStringLiteral("Edit"),
                QStringLiteral("FC")};
    case QModbusDataUnit::InputRegisters:
        return {QString(), QStringLiteral("Address"), QStringLiteral("Value"), QStringLiteral("FC")};
    case QModbusDataUnit::HoldingRegisters:
        return {QString(), QStringLiteral("Address"), QStringLiteral("Value"), QStringLiteral("Edit"),
                QStringLiteral("FC")};
    default:
        return {};
    }
}

// An exception response carries one data byte, its exception code; 0xff
// stands for a reply that is not an exception. Read from the data because
// QtSerialBus stores the function code of a received reply sign-extended, and
// loading it as its enumeration is undefined behaviour.
QString exceptionCodeText(const QModbusReply &reply)
{
    const QByteArray data = reply.rawResult().data();
    return QString::number(data.size() == 1 ? quint8(data.at(0)) : 0xff, 16);
}

bool isWritableTable(int funCode)
{
    return funCode == QModbusDataUnit::Coils || funCode == QModbusDataUnit::HoldingRegisters;
}

} // namespace

// Marks a work slot as running; requests that reach the worker through the
// nested event loop of a waiting work are run, in order, once it returns.
class ModbusObj::WorkScope
{
public:
    explicit WorkScope(ModbusObj &worker) : worker_(worker) { worker_.inWork_ = true; }
    ~WorkScope()
    {
        worker_.inWork_ = false;
        if (worker_.thread_->isInterruptionRequested())
            worker_.deferred_.clear(); // the worker is being shut down
        while (!worker_.inWork_ && !worker_.deferred_.isEmpty())
            worker_.deferred_.takeFirst()();
    }

private:
    ModbusObj &worker_;
};

ModbusObj::ModbusObj(const QJsonObject &sensor, QObject *parent)
    : QObject(parent)
    , thread_(new QThread)
    , cycleTimer_(this)
{
    screens_.insert(0, ScreenRead());
    screens_[0].name = kMainScreenName;
    baudMap_ = Catalogue::loadBaudrateMap(sensor);
    rows_ = Catalogue::loadRegisterRows(sensor);

    cycleTimer_.setSingleShot(true);
    moveToThread(thread_); // the timer moves with it, being a child
    connect(this, &QObject::destroyed, thread_, &QThread::quit);
    connect(thread_, &QThread::finished, this, &QObject::deleteLater);
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_->start(QThread::InheritPriority);
}

ModbusObj::~ModbusObj()
{
    forgetDevice();
}

bool ModbusObj::shutdown(ModbusObj *worker, int boundMs)
{
    if (!worker)
        return true;
    QThread *thread = worker->thread_;
    thread->requestInterruption(); // reads as a stop request from now on
    thread->quit();                // ends every event loop of the thread, nested ones too
    if (!thread->wait(unsigned(qMax(0, boundMs))))
        return false;
    delete thread;
    return true;
}

void ModbusObj::requestStop()
{
    QMutexLocker lock(&mutex_);
    stop_ = true;
}

bool ModbusObj::stopRequested() const
{
    QMutexLocker lock(&mutex_);
    return stop_ || thread_->isInterruptionRequested();
}

void ModbusObj::clearStop()
{
    QMutexLocker lock(&mutex_);
    stop_ = false;
}

bool ModbusObj::isIdle() const
{
    QMutexLocker lock(&mutex_);
    return idle_;
}

void ModbusObj::setIdle(bool idle)
{
    QMutexLocker lock(&mutex_);
    idle_ = idle;
}

bool ModbusObj::screenHistoryEmpty(int idScreen) const
{
    QMutexLocker lock(&screensMutex_);
    const auto it = screens_.constFind(idScreen);
    return it != screens_.constEnd() && it->history->isEmpty();
}

// ---------------------------------------------------------------- connection

void ModbusObj::connectSensor(MainWD_t md)
{
    forgetDevice();
    tcpPeer_.clear();
    linkWasUp_ = false;
    if (md.connectType == SensorU::SERIAL) {
        device_ = new QModbusRtuSerialMaster(this);
        device_->setConnectionParameter(QModbusDevice::SerialPortNameParameter, md.portname);
        device_->setConnectionParameter(QModbusDevice::SerialParityParameter, md.parity);
        device_->setConnectionParameter(QModbusDevice::SerialBaudRateParameter, md.baudRate);
        device_->setConnectionParameter(QModbusDevice::SerialDataBitsParameter, md.dataBits);
        device_->setConnectionParameter(QModbusDevice::SerialStopBitsParameter, md.stopBits);
    } else if (md.connectType == SensorU::TCP) {
        device_ = new QModbusTcpClient(this);
        device_->setConnectionParameter(QModbusDevice::NetworkPortParameter, md.portSever.toInt());
        device_->setConnectionParameter(QModbusDevice::NetworkAddressParameter, md.ipAddress);
        tcpPeer_ = md.ipAddress + QLatin1Char(':') + md.portSever;
    } else {
        return;
    }
    connect(device_, &QModbusDevice::stateChanged, this, &ModbusObj::handleStateChanged);
    connect(device_, &QModbusDevice::errorOccurred, this, &ModbusObj::onDeviceError);
    // The client's own port: the bytes it receives tell when the line fell silent.
    if (auto *port = device_->findChild<QSerialPort *>())
        connect(port, &QSerialPort::readyRead, this, [this] { lineGuard_.noteBytes(lineGuard_.nowUs()); });
    closeWhenWorkEnds_ = false;
    logWanted_ = md.sessionLog;
    device_->setTimeout(md.timeOuts);
    setRetries(0);
    device_->connectDevice();
}

// The old client is dropped without a word: its state changes and errors
// belong to a connection that no longer exists.
void ModbusObj::forgetDevice()
{
    if (!device_)
        return;
    disconnect(device_, nullptr, this, nullptr);
    delete device_;
    device_ = nullptr;
}

void ModbusObj::disconnectSensor()
{
    if (device_ && device_->state() != QModbusDevice::UnconnectedState)
        device_->disconnectDevice();
}

void ModbusObj::handleStateChanged(QModbusDevice::State state)
{
    if (state == QModbusDevice::UnconnectedState) {
        log_.close();
        Q_EMIT checkConnect(false);
    } else if (state == QModbusDevice::ConnectedState) {
        linkWasUp_ = true;
        openLog();
        Q_EMIT checkConnect(true);
    }
}

// ---------------------------------------------------------------- session log

// One file per connection; a log that cannot be written is reported once and
// the reading goes on without it.
void ModbusObj::openLog()
{
    if (!logWanted_)
        return;
    if (log_.open(SessionLog::folder()))
        Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("Session log: ") + log_.path()), 0);
    else
        Q_EMIT debugConsole(ConsoleText::warnForm(QStringLiteral("Session log off: ") + log_.error()), 0);
}

void ModbusObj::logReading(const QDateTime &now, int address, const QString &description, const QString &value,
                           const QString &unit)
{
    if (log_.isOpen())
        log_.append(now, screens_.constFind(currentScreenId_)->name, currentSlaveId_, address, description, value, unit);
}

void ModbusObj::flushLog()
{
    if (!log_.flush())
        Q_EMIT debugConsole(ConsoleText::warnForm(QStringLiteral("Session log stopped: ") + log_.error()),
                            0);
}

// A vanished serial device does not close itself: the client keeps raising
// ReadError and ConnectionError, hundreds of thousands a second. Either one
// means the line is gone: it is reported once, as the ConnectionError it
// amounts to; the rest are not listened to, the running work is cut short
// and the device is closed as soon as that work has ended, so its
// finishWork reaches the sensor before checkConnect(false).
void ModbusObj::onDeviceError(QModbusDevice::Error error)
{
    if (error != QModbusDevice::ConnectionError && error != QModbusDevice::ReadError) {
        Q_EMIT errorOccurred(error);
        return;
    }
    disconnect(device_, &QModbusDevice::errorOccurred, this, &ModbusObj::onDeviceError);
    reportLinkError();
    Q_EMIT errorOccurred(QModbusDevice::ConnectionError);
    if (workOpen_ || !isIdle()) { // a work runs, or a cyclic read waits for its next pass
        closeWhenWorkEnds_ = true;
        requestStop();
        finishTimer();
    } else {
        QMetaObject::invokeMethod(this, &ModbusObj::closeLostDevice, Qt::QueuedConnection);
    }
}

// One line for a failed link. TCP: the peer and the system's reason
// ("Connection refused", "The remote host closed the connection", ...). A
// serial line that was up and vanished is "USB unplugin"; one that never
// opened is named with the system's reason ("Permission denied", ...).
void ModbusObj::reportLinkError()
{
    QString reason = device_->errorString();
    if (tcpPeer_.isEmpty()) {
        const QString port = device_->connectionParameter(QModbusDevice::SerialPortNameParameter).toString();
        Q_EMIT debugConsole(ConsoleText::errorForm(
                                linkWasUp_ ? QStringLiteral("USB unplugin")
                                           : QStringLiteral("Serial port %1 could not be opened: %2").arg(port, reason)),
                            0);
        return;
    }
    const int open = reason.indexOf(QLatin1Char('('));
    const int close = reason.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open) // Qt wraps it: "TCP socket error (reason)."
        reason = reason.mid(open + 1, close - open - 1);
    const QString what = linkWasUp_ ? QStringLiteral("TCP connection to %1 lost: %2")
                                    : QStringLiteral("TCP connection to %1 failed: %2");
    Q_EMIT debugConsole(ConsoleText::errorForm(what.arg(tcpPeer_, reason)), 0);
}

void ModbusObj::closeLostDevice()
{
    closeWhenWorkEnds_ = false;
    disconnectSensor();
}

void ModbusObj::copyMainData(MainWD_t md)
{
    if (deferWhileWorking([this, md] { copyMainData(md); }))
        return;
    params_ = md;
    // Switched off, the log ends at once; switched on, it starts with the next connection.
    if (!md.sessionLog)
        log_.close();
    QMutexLocker lock(&screensMutex_);
    screens_[0].slaveId = md.deviceAdd;
}

// ---------------------------------------------------------------- work bracket

bool ModbusObj::deferWhileWorking(std::function<void()> call)
{
    if (!inWork_)
        return false;
    deferred_.append(std::move(call));
    return true;
}

// A stop request belongs to the work that was running when it was made; a new
// work starts without one.
void ModbusObj::beginWork(int work, int idScreen)
{
    clearStop();
    workOpen_ = true;
    currentWork_ = work;
    Q_EMIT startWork(work, idScreen);
}

void ModbusObj::endWork(int work, int error, int idScreen)
{
    workOpen_ = false;
    Q_EMIT finishWork(work, error, idScreen);
    clearStop();
    if (closeWhenWorkEnds_)
        QMetaObject::invokeMethod(this, &ModbusObj::closeLostDevice, Qt::QueuedConnection);
}

void ModbusObj::armCycle(int (ModbusObj::*pass)())
{
    disconnect(&cycleTimer_, &QTimer::timeout, nullptr, nullptr);
    connect(&cycleTimer_, &QTimer::timeout, this, pass);
    cycleTimer_.start(qMax(0, params_.timerSend)); // a negative interval would never fire
}

void ModbusObj::finishTimer()
{
    if (currentReply_ && !currentReply_->isFinished()) {
        workError_ = -1;
        abandon(currentReply_);
    }
    if (quietWait_)
        quietWait_->quit();
    if (cycleTimer_.isActive()) {
        cycleTimer_.stop();
        setIdle(true);
        endWork(currentWork_, 0, 0);
    }
    disconnect(&cycleTimer_, &QTimer::timeout, nullptr, nullptr);
}

// ---------------------------------------------------------------- one request

// Only asked while a reply of the device is outstanding.
int ModbusObj::replyBoundMs() const
{
    // In 64 bits: a huge time-out must not wrap into a short or negative bound.
    const qint64 bound = qint64(qMax(0, device_->numberOfRetries()) + 1) * (qint64(device_->timeout()) + kReplyBoundSlackMs);
    return int(qBound<qint64>(0, bound, std::numeric_limits<int>::max()));
}

QModbusReply *ModbusObj::sendRead(const QModbusDataUnit &unit, int slaveId)
{
    return send([this, unit, slaveId] { return device_->sendReadRequest(unit, slaveId); });
}

QModbusReply *ModbusObj::sendWrite(const QModbusDataUnit &unit, int slaveId)
{
    return send([this, unit, slaveId] { return device_->sendWriteRequest(unit, slaveId); });
}

// Every request goes out here, once the line is quiet. Null when the client
// refuses it, or when a stop ends the wait for quiet.
QModbusReply *ModbusObj::send(std::function<QModbusReply *()> request)
{
    lastRequest_ = std::move(request);
    if (!waitForQuietLine() || !device_)
        return nullptr;
    return lastRequest_();
}

// A serial client would repeat a timed-out request at once, straight into
// the path of the late reply: there the worker repeats it, after the guard.
void ModbusObj::setRetries(int retries)
{
    retries_ = retries;
    if (device_)
        device_->setNumberOfRetries(onSerialLine() ? 0 : retries);
}

bool ModbusObj::onSerialLine() const
{
    return qobject_cast<const QModbusRtuSerialMaster *>(device_) != nullptr;
}

// Holds the next request on a serial line while a request cut short by a
// stop may still be answered, and after a fault while the guard lasts.
// False when a stop came first.
bool ModbusObj::waitForQuietLine()
{
    bool stopped = false;
    for (qint64 waitUs; onSerialLine() && (waitUs = quietForUs()) > 0;) {
        if ((stopped = stopRequested()))
            break;
        // Ends early when the cut request ends or finishTimer() runs.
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
qint64 ModbusObj::quietForUs()
{
    const qint64 now = lineGuard_.nowUs();
    if (abandoned_ && !abandoned_->isFinished()) {
        if (now < abandonedUntilUs_)
            return abandonedUntilUs_ - now;
        abandoned_ = nullptr; // the client never told how it ended: taken as timed out
        lineGuard_.noteFault(now, qint64(device_->timeout()) * 1000);
    }
    const auto parameter = [this](QModbusDevice::ConnectionParameter p) {
        return device_->connectionParameter(p).toInt();
    };
    return lineGuard_.quietForUs(now, LineGuard::characterUs(parameter(QModbusDevice::SerialBaudRateParameter),
                                                             parameter(QModbusDevice::SerialDataBitsParameter),
                                                             parameter(QModbusDevice::SerialParityParameter),
                                                             parameter(QModbusDevice::SerialStopBitsParameter)));
}

// A request that ended without a usable answer may still be answered late.
// An exception reply is an answer; an aborted request went with its connection.
void ModbusObj::noteLineFault(QModbusDevice::Error error)
{
    if (error != QModbusDevice::NoError && error != QModbusDevice::ProtocolError
        && error != QModbusDevice::ReplyAbortedError && onSerialLine())
        lineGuard_.noteFault(lineGuard_.nowUs(), qint64(device_->timeout()) * 1000);
}

// Ends the wait for a reply without an answer. The client keeps the request
// open until it is answered or times out; how it ends is still watched, as
// a time-out then calls for the guard.
void ModbusObj::abandon(QModbusReply *reply)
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
    Q_EMIT finishReply();
}

// The one way a request is waited for. A serial line repeats a timed-out
// request here, as often as the client would have.
void ModbusObj::transact(QModbusReply *reply, const ReplyJob &job)
{
    repeatsLeft_ = onSerialLine() ? retries_ : 0;
    repeat_ = false;
    waitForReply(reply, job);
    while (std::exchange(repeat_, false))
        waitForReply(send(lastRequest_), job);
}

// No reply is a refusal (silent when a stop held the request back); a reply
// that is finished at once carries no answer; otherwise the nested loop runs
// until the reply is handled, bounded by the client's time-out and retries so
// that a reply the client forgets still ends with a time-out.
void ModbusObj::waitForReply(QModbusReply *reply, const ReplyJob &job)
{
    if (!reply) {
        workError_ = -1;
        if (stopRequested())
            return;
        const QString reason = device_ ? device_->errorString() : tr("Device not connected.");
        Q_EMIT debugConsole(ConsoleText::warnForm(job.sendError + reason), job.consoleScreen);
        return;
    }
    if (reply->isFinished()) {
        if (!job.finishedAtOnce.isEmpty()) {
            Q_EMIT debugConsole(ConsoleText::warnForm(job.finishedAtOnce), job.consoleScreen);
            workError_ = -1;
        }
        reply->deleteLater();
        return;
    }

    replyJob_ = job;
    currentReply_ = reply;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(this, &ModbusObj::finishReply, &loop, &QEventLoop::quit);
    connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(&bound, &QTimer::timeout, reply, [reply] {
        if (!reply->isFinished())
            reply->setError(QModbusDevice::TimeoutError, QModbusClient::tr("Request timeout."));
    });
    connect(reply, &QModbusReply::finished, this, &ModbusObj::readReady);
    bound.start(replyBoundMs());
    loop.exec();

    // The loop also ends when the thread quits or the client is deleted.
    if (currentReply_ == reply) {
        workError_ = -1;
        disconnect(reply, nullptr, this, nullptr);
        reply->deleteLater();
    }
    currentReply_ = nullptr;
}

void ModbusObj::readReady()
{
    auto *reply = qobject_cast<QModbusReply *>(sender());
    if (!reply || reply != currentReply_)
        return;
    replyArrival_.start();
    disconnect(reply, nullptr, this, nullptr);
    currentReply_ = nullptr;
    noteLineFault(reply->error());

    switch (reply->error()) {
    case QModbusDevice::NoError:
        if (replyJob_.onResult)
            replyJob_.onResult(reply->result());
        break;
    case QModbusDevice::ProtocolError:
        workError_ = -1;
        Q_EMIT debugConsole(ConsoleText::warnForm(replyJob_.responseError + reply->errorString()
                                                  + QStringLiteral(" (Mobus exception: 0x")
                                                  + exceptionCodeText(*reply)
                                                  + QStringLiteral(")")),
                            replyJob_.consoleScreen);
        break;
    case QModbusDevice::TimeoutError:
        if (repeatsLeft_ > 0) { // transact() sends it again
            --repeatsLeft_;
            repeat_ = true;
            break;
        }
        Q_FALLTHROUGH();
    default:
        workError_ = -1;
        Q_EMIT debugConsole(ConsoleText::warnForm(replyJob_.responseError + reply->errorString()
                                                  + QStringLiteral(" (code: 0x")
                                                  + QString::number(int(reply->error()), 16) + QStringLiteral(")")),
                            replyJob_.consoleScreen);
        break;
    }
    reply->deleteLater();
    Q_EMIT finishReply();
}

// ---------------------------------------------------------------- read info

int ModbusObj::readInfoSensor()
{
    if (deferWhileWorking([this] { readInfoSensor(); }))
        return 0;
    WorkScope scope(*this);

    if (isIdle()) {
        beginWork(SensorU::READINFO);
        setIdle(false);
        if (device_)
            setRetries(screens_.size() > 1 ? 2 : 0);
    }

    QList<int> ids;
    {
        QMutexLocker lock(&screensMutex_);
        ids = screens_.keys();
    }
    int first = 0;
    if (resumeScreenId_ != -1 && ids.contains(resumeScreenId_))
        first = ids.indexOf(resumeScreenId_);
    resumeScreenId_ = -1;

    const bool severalScreens = ids.size() > 1;
    for (int i = first; i < ids.size() && !stopRequested(); ++i)
        readScreen(ids.at(i), severalScreens);
    flushLog();

    if (!stopRequested() && params_.timerBox) {
        armCycle(&ModbusObj::readInfoSensor);
    } else {
        setIdle(true);
        endWork(currentWork_, workError_, 0);
    }
    return 0;
}

void ModbusObj::readScreen(int idScreen, bool severalScreens)
{
    {
        QMutexLocker lock(&screensMutex_);
        if (!screens_.contains(idScreen))
            return;
        ScreenRead &screen = screens_[idScreen];
        currentSlaveId_ = screen.slaveId;
        screen.analysisRows.clear();
        screen.factoryRows.clear();
    }
    currentScreenId_ = idScreen;
    const QString slave = QString::number(currentSlaveId_);
    if (severalScreens)
        Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("START READ INFO SLAVE ID: ") + slave), 0);
    if (idScreen != 0)
        Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("Reading Slave ID: ") + slave + QStringLiteral(" ...")),
                            idScreen);

    rowIndex_ = 0;
    rowCounter_ = 1;
    workError_ = 0;
    for (; rowIndex_ < rows_.size() && workError_ == 0 && !stopRequested(); ++rowIndex_)
        readRow(rows_.at(rowIndex_));

    QVector<QVariantList> analysis;
    QVector<QVariantList> factory;
    {
        QMutexLocker lock(&screensMutex_);
        ScreenRead &screen = screens_[idScreen];
        if (!screen.analysisRows.isEmpty()) {
            screen.analysisRows.prepend(readInfoHeader());
            screen.factoryRows.prepend(readInfoHeader());
        }
        analysis = screen.analysisRows;
        factory = screen.factoryRows;
    }
    if (analysis.isEmpty()) {
        Q_EMIT clearTable(idScreen);
    } else {
        Q_EMIT dataAnalysConsole(analysis, idScreen);
        Q_EMIT dataFactory(factory, idScreen);
    }

    if (severalScreens)
        Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("END READ INFO SLAVE ID: ") + slave), 0);
    if (idScreen != 0)
        Q_EMIT debugConsole(QString(), idScreen);
}

void ModbusObj::readRow(const registerRow_t &row)
{
    const QModbusDataUnit unit(QModbusDataUnit::RegisterType(row.funCode), row.addr, quint16(row.valueReg));
    const QString tx = QStringLiteral("[") + row.description.toHtmlEscaped() + QStringLiteral("]-TX: ")
                       + ConsoleText::frameText(ConsoleText::buildFrame(unit, qint8(currentSlaveId_),
                                                                        ConsoleText::ReadRequest));
    const bool hidden = row.lineChart == SensorU::LINE_LIGHTER || (row.factory != 0 && !params_.loginFactory);
    if (!hidden)
        Q_EMIT debugConsole(QStringLiteral("\n") + tx, 0);

    QModbusReply *reply = sendRead(unit, currentSlaveId_);
    const bool waits = reply && !reply->isFinished();
    transact(reply, {QStringLiteral("Send data error: "), QStringLiteral("Read response error: "),
                     QStringLiteral("broadcast replies return immediately"),
                     [this](const QModbusDataUnit &result) { decodeReadInfo(result); },
                     // A device screen's silent device shows in its own label.
                     currentScreenId_});
    if (waits)
        pauseAfterRow();
}

// Slow devices get at least 10 ms of quiet between a reply and the next
// request, counted from the reply's arrival. The RTU client itself waits its
// inter-frame delay before sending the next request, so that share of the
// pause is left to it.
void ModbusObj::pauseAfterRow()
{
    // Before the first answer of all there is no arrival to count from: a
    // request cut short by a stop or a lost line then needs no pause.
    if (!replyArrival_.isValid())
        return;
    qint64 pauseUs = kPauseAfterRowMs * 1000 - replyArrival_.nsecsElapsed() / 1000;
    if (const auto *rtu = qobject_cast<const QModbusRtuSerialMaster *>(device_))
        pauseUs -= qint64((rtu->interFrameDelay() + 999) / 1000) * 1000;
    if (pauseUs > 0)
        QThread::usleep(ulong(pauseUs));
}

void ModbusObj::decodeReadInfo(const QModbusDataUnit &unit)
{
    const registerRow_t &row = rows_.at(rowIndex_);
    const QDateTime now = QDateTime::currentDateTime();
    const QString rx = QStringLiteral("[") + row.description.toHtmlEscaped() + QStringLiteral("]-RX: ")
                       + ConsoleText::frameText(ConsoleText::buildFrame(unit, qint8(currentSlaveId_),
                                                                        ConsoleText::ReadResponse));
    if (unit.values().isEmpty())
        return;

    const bool factoryRow = row.factory != 0;
    const bool combined = row.lineChart == SensorU::LINE_LIGHTER;
    const QString editMark = row.TypeRW == QLatin1String("Read/Write") ? kEditMark : QString();
    QVector<QVariantList> placedAnalysis;
    QVector<QVariantList> placedFactory;
    const bool showRx = factoryRow ? params_.loginFactory : !combined;
    for (uint i = 0; i < unit.valueCount(); ++i) {
        const quint16 raw = unit.value(int(i));
        const int address = unit.startAddress() + int(i);
        const RegisterDecode::Value value = RegisterDecode::decode(row.lineChart, raw, baudMap_, lighterWords_);
        if (value.charted)
            Q_EMIT dataAnalysChart(row.lineChart, now, value.x, row.Unit, currentScreenId_);
        if (value.history)
            appendHistory(row, address, now, value.historyValue);
        // What the tables or the chart show is logged; factory rows in factory mode only.
        if (factoryRow ? params_.loginFactory : (!combined || value.charted))
            logReading(now, address, row.description,
                       value.history ? value.historyValue.toString() : value.cell.toString(), row.Unit);

        const QVariantList tableRow{rowCounter_, row.description, uint(address), value.cell,
                                    row.Unit, row.TypeRW, editMark, row.funCode, row.descriptionCode,
                                    row.editMin, row.editMax};
        if (!combined) {
            if (!factoryRow)
                placedAnalysis.append(tableRow);
            placedFactory.append(tableRow);
        }
        // The reply's frame goes to the console with each value it placed;
        // factory frames only while factory mode is on.
        if (showRx)
            Q_EMIT debugConsole(rx + QStringLiteral("\n"), 0);
        ++rowCounter_;
    }

    QMutexLocker lock(&screensMutex_);
    ScreenRead &screen = screens_[currentScreenId_];
    screen.analysisRows += placedAnalysis;
    screen.factoryRows += placedFactory;
}

void ModbusObj::appendHistory(const registerRow_t &row, int address, const QDateTime &now, const QVariant &value)
{
    QMutexLocker lock(&screensMutex_);
    screens_[currentScreenId_].history->append(row.description, row.Unit, address, now.toMSecsSinceEpoch(), value);
}

// ---------------------------------------------------------------- generic read

int ModbusObj::readSensor()
{
    if (deferWhileWorking([this] { readSensor(); }))
        return 0;
    WorkScope scope(*this);

    {
        QMutexLocker lock(&screensMutex_);
        screens_[0].analysisRows.clear();
    }
    rowCounter_ = 1;
    workError_ = 0;
    if (isIdle()) {
        beginWork(SensorU::READ);
        setIdle(false);
    }

    const QModbusDataUnit unit(QModbusDataUnit::RegisterType(params_.funCode), params_.startAddr, params_.valueReg);
    transact(sendRead(unit, params_.deviceAdd),
             {QStringLiteral("Send data error: "), QStringLiteral("Read response error: "), QString(),
              [this](const QModbusDataUnit &result) { decodeRead(result); }});

    QVector<QVariantList> rows;
    {
        QMutexLocker lock(&screensMutex_);
        rows = screens_[0].analysisRows;
    }
    if (rows.isEmpty()) {
        Q_EMIT clearTable(0);
    } else {
        rows.prepend(readHeader(params_.funCode));
        Q_EMIT dataAnalysConsole(rows, 0);
    }

    flushLog();
    if (stopRequested() || !params_.timerBox) {
        setIdle(true);
        endWork(currentWork_, workError_, 0);
    } else {
        armCycle(&ModbusObj::readSensor);
    }
    return 0;
}

void ModbusObj::decodeRead(const QModbusDataUnit &unit)
{
    const int funCode = params_.funCode;
    const QDateTime now = QDateTime::currentDateTime();
    QVector<QVariantList> rows;
    for (uint i = 0; i < unit.valueCount(); ++i) {
        if (log_.isOpen())
            log_.append(now, kMainScreenName, params_.deviceAdd, int(params_.startAddr + i), QString(),
                        QString::number(unit.value(int(i))), QString());
        QVariantList row{rowCounter_, uint(params_.startAddr) + i, int(unit.value(int(i)))};
        if (isWritableTable(funCode))
            row.append(kEditMark);
        row.append(funCode);
        rows.append(row);
        ++rowCounter_;
    }
    QMutexLocker lock(&screensMutex_);
    screens_[0].analysisRows += rows;
}

// ---------------------------------------------------------------- write and edit

int ModbusObj::writeSensor()
{
    if (deferWhileWorking([this] { writeSensor(); }))
        return 0;
    WorkScope scope(*this);

    if (isIdle()) {
        beginWork(SensorU::WRITE);
        setIdle(false);
    }
    // The grid has 100 rows; nothing beyond it is ever sent.
    int remaining = qMin(int(params_.valueReg), kGridRows);
    const int requests = remaining / kMaxValuesPerWrite + (remaining == 0 || remaining % kMaxValuesPerWrite ? 1 : 0);
    int valueIndex = 1;
    int address = params_.startAddr;
    // One refused request fails the whole write, even if later ones succeed.
    workError_ = 0;
    for (int r = 0; r < requests && !stopRequested(); ++r) {
        const int n = qMin(remaining, kMaxValuesPerWrite);
        remaining -= n;
        QModbusDataUnit unit(QModbusDataUnit::RegisterType(params_.funCode), address, quint16(n));
        for (int j = 0; j < n; ++j)
            unit.setValue(j, quint16(params_.dataModbus.values[size_t(valueIndex + j)].toUInt()));
        address += n;
        valueIndex += n;
        if (stopRequested())
            break;
        transact(sendWrite(unit, params_.deviceAdd),
                 {QStringLiteral("Write error: "), QStringLiteral("Write response error: "), QString(), {}});
    }

    setIdle(true);
    endWork(currentWork_, workError_, 0);
    return 0;
}

int ModbusObj::writeDialogSensor(QVariantList list, int idSceen)
{
    if (deferWhileWorking([this, list, idSceen] { writeDialogSensor(list, idSceen); }))
        return 0;
    WorkScope scope(*this);

    beginWork(SensorU::WRITE_DIALOG);
    workError_ = 0;
    int slaveId = 0;
    bool known = false;
    {
        QMutexLocker lock(&screensMutex_);
        known = screens_.contains(idSceen);
        slaveId = known ? screens_.value(idSceen).slaveId : 0;
    }
    if (list.size() != 6 || !known) {
        endWork(SensorU::WRITE_DIALOG, -1, 0);
        return -1;
    }

    int table = list.at(2).toInt();
    if (table == QModbusDataUnit::InputRegisters)
        table = QModbusDataUnit::HoldingRegisters; // input registers are written through their holding twin
    const int address = list.at(0).toInt();
    if (!isWritableTable(table) || !SettingRules::accepts(SettingRules::StartAddress, address)) {
        Q_EMIT debugConsole(ConsoleText::warnForm(QStringLiteral("Edit refused: table %1, address %2").arg(table).arg(address)), 0);
        endWork(SensorU::WRITE_DIALOG, -1, 0);
        return -1;
    }
    const quint16 value = quint16(list.at(1).toUInt());
    resumeScreenId_ = idSceen;
    currentSlaveId_ = slaveId;

    QModbusDataUnit unit(QModbusDataUnit::RegisterType(table), address, 1);
    unit.setValue(0, value);
    Q_EMIT debugConsole(QStringLiteral("\n[Edit]-TX: ")
                            + ConsoleText::frameText(ConsoleText::buildFrame(unit, qint8(slaveId),
                                                                             ConsoleText::WriteRequest)),
                        0);
    transact(sendWrite(unit, slaveId), {QStringLiteral("Edit error: "), QStringLiteral("Edit response error: "), QString(), {}});

    endWork(currentWork_, workError_, 0);
    return 0;
}

// ---------------------------------------------------------------- export and scan

int ModbusObj::exportExcell(QString path, int idSceen)
{
    if (deferWhileWorking([this, path, idSceen] { exportExcell(path, idSceen); }))
        return 0;
    WorkScope scope(*this);

    beginWork(SensorU::EXPORT_EXCELL, idSceen);
    workError_ = 0;
    // Only this thread adds readings, and not while the export runs.
    std::shared_ptr<const HistoryStore> history;
    {
        QMutexLocker lock(&screensMutex_);
        if (screens_.contains(idSceen))
            history = screens_.value(idSceen).history;
    }
    if (!history) {
        Q_EMIT debugConsole(ConsoleText::warnForm(QStringLiteral("Data is empty !!!")), idSceen);
        endWork(SensorU::EXPORT_EXCELL, -1, idSceen);
        return -1;
    }
    resumeScreenId_ = currentScreenId_;

    QString reason;
    switch (ExcelExport::write(path, *history, [this] { return stopRequested(); }, &reason)) {
    case ExcelExport::Saved:
        Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("Path save excell: ") + path), 0);
        break;
    case ExcelExport::SaveFailed:
        Q_EMIT debugConsole(ConsoleText::warnForm(QStringLiteral("Save file excell failed: %1: %2").arg(path, reason)),
                            idSceen);
        workError_ = -1;
        break;
    case ExcelExport::Stopped:
        break;
    }
    endWork(SensorU::EXPORT_EXCELL, workError_, idSceen);
    return 0;
}

int ModbusObj::scanID()
{
    if (deferWhileWorking([this] { scanID(); }))
        return 0;
    WorkScope scope(*this);

    beginWork(SensorU::SCAN_ID);
    workError_ = -1;
    SlaveIdScan scan(params_, rows_, baudMap_, [this] { return stopRequested(); });
    connect(&scan, &SlaveIdScan::updateInterfaceMainApp, this, &ModbusObj::updateInterfaceMainApp);
    connect(&scan, &SlaveIdScan::debugConsole, this, &ModbusObj::debugConsole);
    workError_ = scan.run() == 0 ? 0 : -1;
    endWork(SensorU::SCAN_ID, workError_, 0);
    return 0;
}

// ---------------------------------------------------------------- device screens

int ModbusObj::addScreenRead(int id, QString screenName)
{
    if (deferWhileWorking([this, id, screenName] { addScreenRead(id, screenName); }))
        return 0;
    WorkScope scope(*this);

    beginWork(SensorU::ADD_SCREEN);
    workError_ = 0;
    resumeScreenId_ = currentScreenId_;
    if (!SettingRules::accepts(SettingRules::SlaveId, id) || !SettingRules::acceptsScreenName(screenName)) {
        Q_EMIT debugConsole(ConsoleText::warnForm(SettingRules::refusal(
                                SettingRules::DeviceScreens,
                                QStringLiteral("\"%1\", Slave ID %2").arg(screenName.left(SettingRules::kMaxScreenName)).arg(id))),
                            0);
        workError_ = -1;
        endWork(SensorU::ADD_SCREEN, -1, 0);
        return -1;
    }

    // Only the added screens count: the main screen's slave id follows the
    // connection's parameters.
    const auto added = std::next(screens_.cbegin());
    const bool stopped = added != screens_.cend() && stopRequested();
    const bool duplicate =
        !stopped && std::any_of(added, screens_.cend(), [id](const ScreenRead &screen) { return screen.slaveId == id; });
    if (stopped || duplicate) {
        if (duplicate)
            Q_EMIT debugConsole(QStringLiteral("Id Already Exists"), AppEnum::SCREEN_DIALOG_FILL_ID);
        workError_ = -1;
        endWork(SensorU::ADD_SCREEN, -1, 0);
        return -1;
    }
    ScreenRead screen;
    screen.slaveId = id;
    screen.name = screenName;
    const int newId = screens_.lastKey() + 1;
    {
        QMutexLocker lock(&screensMutex_);
        screens_.insert(newId, screen);
    }
    screenList_.append(QVariantMap{{QStringLiteral("Name Screen"), screenName}, {QStringLiteral("Slave ID"), id}});
    storeScreenList();

    Q_EMIT addScreenDataAnalsys(screenName, newId, id);
    endWork(SensorU::ADD_SCREEN, workError_, 0);
    return 0;
}

int ModbusObj::removeScreenRead(int idScreen)
{
    if (deferWhileWorking([this, idScreen] { removeScreenRead(idScreen); }))
        return 0;
    WorkScope scope(*this);

    beginWork(SensorU::REMOVE_SCREEN);
    workError_ = 0;
    resumeScreenId_ = currentScreenId_;
    int screensLeft = 0;
    if (stopRequested()) {
        workError_ = -1;
    } else if (idScreen == 0) {
        workError_ = -1; // the main screen carries the main device and always stays
    } else {
        QMutexLocker lock(&screensMutex_);
        const auto it = screens_.find(idScreen);
        if (it != screens_.end()) {
            const int slaveId = it->slaveId;
            screens_.erase(it);
            for (int i = 0; i < screenList_.size(); ++i) {
                if (screenList_.at(i).toMap().value(QStringLiteral("Slave ID")).toInt() == slaveId) {
                    screenList_.removeAt(i);
                    break;
                }
            }
            lock.unlock();
            storeScreenList();
        }
    }
    {
        QMutexLocker lock(&screensMutex_);
        screensLeft = screens_.size();
    }
    if (screensLeft == 1)
        Q_EMIT updateInterfaceMainApp(AppEnum::CHECKBOX_MULTI_DEVICES, false);
    endWork(SensorU::REMOVE_SCREEN, workError_, 0);
    return 0;
}

void ModbusObj::storeScreenList()
{
    ConfigStore::instance().setScreenList(screenList_);
}

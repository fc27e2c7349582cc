#include "modbus/jobs/slaveidscan.h"

#include "app/appenum.h"
#include "devices/sensoru.h"
#include "modbus/consoletext.h"

#include <QEventLoop>
#include <QModbusDataUnit>
#include <QSerialPort>
#include <QTimer>

namespace {

constexpr int kFirstProbeSlave = 255;
constexpr int kSecondProbeSlave = 0;
constexpr int kAttemptsPerBaud = 2;
// A reply keeps growing while its next bytes follow within this gap.
constexpr int kReplyGapMs = 200;

// A register read answers with 7 bytes (id, function, count, word, CRC), a
// bit read with 6; any other table has no answer the scan can take.
int expectedReplyLength(int funCode)
{
    switch (funCode) {
    case QModbusDataUnit::DiscreteInputs:
    case QModbusDataUnit::Coils:
        return 6;
    case QModbusDataUnit::InputRegisters:
    case QModbusDataUnit::HoldingRegisters:
        return 7;
    default:
        return 0;
    }
}

QByteArray probeFrame(const registerRow_t &idRow, int probeSlave)
{
    const QModbusDataUnit unit(QModbusDataUnit::RegisterType(idRow.funCode), idRow.addr, 1);
    return ConsoleText::buildFrame(unit, qint8(probeSlave), ConsoleText::ReadRequest);
}

} // namespace

// Waits for the first bytes of a reply, for the time-out, or for quit().
class SlaveIdScan::ReplyWait
{
public:
    ReplyWait(QSerialPort &port, int timeoutMs)
    {
        timer_.setSingleShot(true);
        // A coarse timer may fire 5 % late, on every rate of a silent bus.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(timeoutMs);
        QObject::connect(&port, &QSerialPort::readyRead, &loop_, &QEventLoop::quit);
        QObject::connect(&port, &QSerialPort::readyRead, &timer_, &QTimer::stop);
        QObject::connect(&timer_, &QTimer::timeout, &loop_, [this] {
            timedOut_ = true;
            loop_.quit();
        });
    }

    // False when the time-out came first.
    bool firstBytes()
    {
        timedOut_ = false;
        timer_.start();
        loop_.exec();
        timer_.stop();
        return !timedOut_;
    }

    void quit() { loop_.quit(); }

private:
    QEventLoop loop_;
    QTimer timer_;
    bool timedOut_ = false;
};

SlaveIdScan::SlaveIdScan(const MainWD_t &params, const QList<registerRow_t> &rows, const QMap<int, int> &baudMap,
                         std::function<bool()> stopRequested, QObject *parent)
    : QObject(parent)
    , params_(params)
    , rows_(rows)
    , baudMap_(baudMap)
    , stopRequested_(std::move(stopRequested))
{
}

int SlaveIdScan::run()
{
    const registerRow_t *row = idRow();
    if (!row || stopRequested_() || params_.connectType != SensorU::SERIAL)
        return -1;
    // The port keeps its default framing: 8 data bits, no parity, one stop bit.
    QSerialPort port(params_.portname);
    if (!port.open(QIODevice::ReadWrite)) {
        emit debugConsole(ConsoleText::warnForm(QStringLiteral("Can't open COM port/ check permission: %1: %2")
                                                    .arg(params_.portname, port.errorString())),
                          0);
        return -1;
    }
    return scanPort(port, *row);
}

const registerRow_t *SlaveIdScan::idRow() const
{
    for (const registerRow_t &row : rows_) {
        if (stopRequested_())
            return nullptr;
        if (row.description == QLatin1String("ID"))
            return &row;
    }
    return nullptr;
}

int SlaveIdScan::scanPort(QSerialPort &port, const registerRow_t &idRow)
{
    ReplyWait wait(port, params_.timeOuts);
    running_ = true;
    connect(&port, &QSerialPort::errorOccurred, this, [this, &wait](QSerialPort::SerialPortError error) {
        // The adapter was pulled: there is nothing left to scan.
        if (error != QSerialPort::ResourceError)
            return;
        if (running_)
            emit debugConsole(ConsoleText::errorForm(QStringLiteral("USB unplugin")), 0);
        running_ = false;
        wait.quit();
    });

    const int expectedLength = expectedReplyLength(idRow.funCode);
    int step = 1;
    for (int probeSlave : {kFirstProbeSlave, kSecondProbeSlave}) {
        const QByteArray frame = probeFrame(idRow, probeSlave);
        for (auto it = baudMap_.cbegin(); it != baudMap_.cend(); ++it, ++step) {
            if (!running_ || stopRequested_())
                return -1;
            const int baud = it.value();
            port.setBaudRate(baud);
            reportProgress(baud, probeSlave, step);
            for (int attempt = 0; attempt < kAttemptsPerBaud && running_; ++attempt) {
                int id = 0;
                const Probe result = probe(port, wait, frame, expectedLength, &id);
                if (result == Probe::Found) {
                    reportFound(baud, id);
                    running_ = false;
                    return 0;
                }
                // Silence at this rate is not worth a second try.
                if (result == Probe::TimedOut)
                    break;
            }
        }
    }
    return -1;
}

SlaveIdScan::Probe SlaveIdScan::probe(QSerialPort &port, ReplyWait &wait, const QByteArray &frame,
                                      int expectedLength, int *id)
{
    port.clear(QSerialPort::AllDirections);
    port.write(frame);
    // Clearing the buffers of a pulled adapter already reports it.
    if (!running_)
        return Probe::NoAnswer;
    if (!wait.firstBytes())
        return Probe::TimedOut;
    const QByteArray reply = readReply(port, expectedLength);
    if (reply.size() != expectedLength)
        return Probe::NoAnswer;
    const std::optional<int> value = scanReplyValue(reply);
    if (!value || *value == 0)
        return Probe::NoAnswer;
    *id = qint16(*value);
    return Probe::Found;
}

QByteArray SlaveIdScan::readReply(QSerialPort &port, int expectedLength)
{
    QByteArray reply = port.readAll();
    // Once the reply is longer than a probe answer it can no longer be one;
    // stop listening there, or a bus that never falls silent would hold the
    // scan for ever.
    while (reply.size() <= expectedLength && port.waitForReadyRead(kReplyGapMs))
        reply += port.readAll();
    return reply;
}

void SlaveIdScan::reportProgress(int baud, int probeSlave, int step)
{
    emit updateInterfaceMainApp(AppEnum::DIALOG_TEXT_PROCESSBAR_SCAN,
                                QStringLiteral("Scan Port: ") + params_.portname + QStringLiteral(" - Baudrate: ")
                                    + QString::number(baud) + QStringLiteral(" - Slave ID: ")
                                    + QString::number(probeSlave));
    emit updateInterfaceMainApp(AppEnum::DIALOG_PROCESSBAR_SCAN, (100 * step) / (2 * baudMap_.size()));
}

void SlaveIdScan::reportFound(int baud, int id)
{
    emit updateInterfaceMainApp(AppEnum::DIALOG_TEXT_PROCESSBAR_SCAN,
                                QStringLiteral("Port: ") + params_.portname + QStringLiteral(" - Baudrate: ")
                                    + QString::number(baud) + QStringLiteral(" - Slave ID: ") + QString::number(id));
    emit updateInterfaceMainApp(AppEnum::MAIN_APP_BAUDRATE, baud);
    emit updateInterfaceMainApp(AppEnum::MAIN_APP_SLAVE_ID, id);
    emit updateInterfaceMainApp(AppEnum::DIALOG_PROCESSBAR_SCAN, 100);
}

#pragma once

#include "modbus/bus/lineguard.h"
#include "modbus/bus/link.h"

#include <QByteArray>
#include <QTimer>

class QEventLoop;
class QSerialPort;

// Modbus RTU on a serial port, framed and checked here, so that every byte
// on the line is seen: a reply with a bad checksum, a frame of another
// slave, noise and late replies are classified instead of being dropped
// without a trace.
//
// Before each request the line is kept silent for 3.5 character times
// (1750 µs above 19200 bit/s) after the last byte on it, to the
// microsecond, and no longer. A reply ends as soon as its length is
// complete; anything else ends at 3.5 characters of silence. After a
// request that got no answer, or was cut short, the line stays quiet as
// LineGuard says, so a late reply is taken for what it is.
//
// Towards the jobs, a whole frame of ours that does not fit its request is
// Rejected (ReplyCheck says why); a reply that could not be framed (bad CRC,
// cut short, noise) ends as a time-out ("Request timeout."), and its wire
// record says why.
class RtuLink : public Link
{
    Q_OBJECT
public:
    RtuLink(const MainWD_t &params, QObject *parent = nullptr);
    ~RtuLink() override;

    void open() override;
    void close() override;
    QModbusDevice::State state() const override { return state_; }
    void cut() override;

    // One character on the line and the silence between frames, in µs.
    qint64 characterUs() const { return characterUs_; }
    qint64 silenceUs() const;

protected:
    Reply attempt(const Request &request) override;
    qint64 ownGapUs() const override { return silenceUs(); }

private:
    struct Transaction {
        bool open = false;
        quint8 unit = 0;
        quint8 function = 0;
        int count = 0;
        Request request;
        QByteArray tx;
        qint64 sentUs = 0;      // the write, on the guard's clock
        qint64 txEndUs = 0;     // the request's last byte left the wire
        QByteArray frame;       // bytes since the last silence
        QByteArray rx;          // every byte received during the transaction
        qint64 firstRxUs = -1;
        qint64 lastRxUs = -1;
        int noise = 0;
        Reply reply;
    };

    void setState(QModbusDevice::State state);
    void onReadyRead();
    void onPortError(int error);
    void onSilence();
    bool waitForQuietLine();
    bool tryComplete();
    void frameEnded();
    // Ends the transaction; a whole frame of ours that does not fit the
    // request comes with the mismatch and is refused.
    void finish(WireRecord::Result result, const QByteArray &frame = QByteArray(), const QString &mismatch = QString());
    void endStray();
    int expectedLength(const QByteArray &frame) const;

    QSerialPort *port_ = nullptr;
    QString portName_;
    int timeoutMs_ = 1000;
    qint64 characterUs_ = 0;
    int baudRate_ = 0;
    QModbusDevice::State state_ = QModbusDevice::UnconnectedState;
    bool wasUp_ = false;
    LineGuard guard_;
    qint64 lastWireUs_ = -1; // the last byte on the line ended here, on the guard's clock
    Transaction t_;
    QEventLoop *wait_ = nullptr;
    QTimer silence_;  // frame end: 3.5 characters without a byte
    QByteArray stray_; // bytes outside any transaction, until the line falls silent
    qint64 strayMs_ = 0;
    int lastUnit_ = -1; // whose late reply a stray frame may be
    qint64 abandonedUntilUs_ = -1; // a request cut short may be answered until then; -1: none
};

#pragma once

#include "modbus/bus/lineguard.h"
#include "modbus/bus/link.h"

#include <QPointer>

class QEventLoop;
class QModbusClient;
class QModbusReply;

// Modbus RTU over a serial port and Modbus TCP, through Qt SerialBus's
// clients (QModbusRtuSerialMaster, QModbusTcpClient).
//
// On a serial line RTU replies carry no transaction id, so the client takes
// any reply of the right slave and function for the request it has open.
// This link therefore keeps the line quiet after a request went unanswered
// (LineGuard), repeats timed-out requests itself, after that quiet, rather
// than letting the client repeat them at once, and watches a request cut
// short by a stop until the client has given up on it.
class QtLink : public Link
{
    Q_OBJECT
public:
    // A serial or TCP link for the parameters; null for another connect type.
    static Link *create(const MainWD_t &params, QObject *parent);

    ~QtLink() override;

    void open() override;
    void close() override;
    QModbusDevice::State state() const override;
    void cut() override;
    void setRetries(int retries) override;

protected:
    Reply attempt(const Request &request) override;
    int repeats() const override;
    qint64 ownGapUs() const override;

private Q_SLOTS:
    void readReady();

private:
    QtLink(QModbusClient *client, const QString &tcpPeer, int timeoutMs, QObject *parent);

    Reply waitForReply(QModbusReply *reply);
    int replyBoundMs() const;
    bool onSerialLine() const;
    bool waitForQuietLine();
    qint64 quietForUs();
    void noteLineFault(QModbusDevice::Error error);
    void abandon(QModbusReply *reply);
    void onClientError(QModbusDevice::Error error);
    QString mismatch(const QModbusReply *reply) const;
    QString lossText() const;

    QModbusClient *client_ = nullptr;
    QString tcpPeer_;       // "host:port" of a TCP client, empty for a serial one
    bool linkWasUp_ = false; // the client had connected
    LineGuard lineGuard_;
    Request request_; // the request sent last
    QPointer<QModbusReply> currentReply_; // set only while waitForReply() waits for it
    Reply result_;                        // how the current reply ended
    QByteArray sentFrame_;                // the current request as it went out
    QElapsedTimer sentAt_;
    QEventLoop *replyWait_ = nullptr;
    QPointer<QModbusReply> abandoned_; // cut short; the client still waits for its answer
    qint64 abandonedUntilUs_ = 0;      // when the client has given up on it at the latest
    QEventLoop *quietWait_ = nullptr;
};

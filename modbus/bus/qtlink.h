#pragma once

#include "modbus/bus/lineguard.h"
#include "modbus/bus/link.h"

#include <QPointer>

class QEventLoop;
class QModbusReply;
class QModbusRtuSerialMaster;

// Modbus RTU over a serial port, through Qt SerialBus's client
// (QModbusRtuSerialMaster).
//
// RTU replies carry no transaction id, so the client takes
// any reply of the right slave and function for the request it has open.
// This link therefore keeps the line quiet after a request went unanswered
// (LineGuard), repeats timed-out requests itself, after that quiet, rather
// than letting the client repeat them at once, and watches a request cut
// short by a stop until the client has given up on it.
class QtLink : public Link
{
    Q_OBJECT
public:
    // The serial link for the parameters.
    static Link *create(const MainWD_t &params, QObject *parent);

    ~QtLink() override;

    void open() override;
    void close() override;
    QModbusDevice::State state() const override;
    void cut() override;

protected:
    Reply attempt(const Request &request) override;
    qint64 ownGapUs() const override;

private Q_SLOTS:
    void readReady();

private:
    QtLink(QModbusRtuSerialMaster *client, int timeoutMs, QObject *parent);

    Reply waitForReply(QModbusReply *reply);
    int replyBoundMs() const;
    bool waitForQuietLine();
    qint64 quietForUs();
    void noteLineFault(QModbusDevice::Error error);
    void abandon(QModbusReply *reply);
    void onClientError(QModbusDevice::Error error);
    QString mismatch(const QModbusReply *reply) const;
    QString lossText() const;

    QModbusRtuSerialMaster *client_ = nullptr;
    bool linkWasUp_ = false; // the client had connected
    LineGuard lineGuard_;
    Request request_; // the request sent last
    QPointer<QModbusReply> currentReply_; // set only while waitForReply() waits for it
    Reply result_;                        // how the current reply ended
    QEventLoop *replyWait_ = nullptr;
    QPointer<QModbusReply> abandoned_; // cut short; the client still waits for its answer
    qint64 abandonedUntilUs_ = 0;      // when the client has given up on it at the latest
    QEventLoop *quietWait_ = nullptr;
};

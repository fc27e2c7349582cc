#pragma once

#include "modbus/bus/link.h"

class QEventLoop;
class QTcpSocket;

// Modbus TCP on a socket of its own: each request goes out in an MBAP frame
// with a transaction id of its own, and the stream that comes back is cut
// into frames by their headers. An answer is taken only with the id of the
// request that waits (a late answer to an earlier one is dropped) and only
// when it fits that request (ReplyCheck, the unit id included).
//
// A stream that cannot be framed (a header with another protocol id or a
// length no Modbus frame has, or a partial frame left when a request timed
// out) has lost its frame boundaries for good: the connection is closed
// and opened again at once, said in one console line, and the next request
// goes out on the new connection. To the worker the line stays connected
// meanwhile; if the new connection fails, that is the line's loss.
class TcpLink : public Link
{
    Q_OBJECT
public:
    TcpLink(const QString &host, quint16 port, int timeoutMs, QObject *parent);
    ~TcpLink() override;

    void open() override;
    void close() override;
    QModbusDevice::State state() const override { return state_; }
    void cut() override;

protected:
    Reply attempt(const Request &request) override;

private:
    void setState(QModbusDevice::State state);
    void onConnected();
    void onSocketGone();
    void drop();
    void takeBytes();
    void take(quint16 transaction, int unit, const QByteArray &pdu);
    void resynchronise(const QString &why);
    void tellLoss();
    // Runs a nested loop until endWait() or ms have passed; false on the time-out.
    bool wait(int ms);
    void endWait();

    QTcpSocket *socket_ = nullptr;
    QString host_;
    quint16 port_ = 0;
    int timeoutMs_ = 0;
    QModbusDevice::State state_ = QModbusDevice::UnconnectedState;
    bool wasUp_ = false;       // the connection had been made
    bool reconnecting_ = false; // a new connection is being made after a stream out of step
    bool lossTold_ = false;
    bool dropping_ = false;     // the link ends the connection itself
    QByteArray buffer_;        // bytes received, not yet framed
    quint16 transaction_ = 0;  // the id of the request sent last
    bool awaiting_ = false;    // an answer to request_ is awaited
    Request request_;
    Reply result_;
    QEventLoop *wait_ = nullptr;
};

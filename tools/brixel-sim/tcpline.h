#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

class QTcpServer;
class QTcpSocket;

// Modbus TCP on 127.0.0.1: cuts each connection's byte stream into request
// frames by the MBAP header's length field.
class TcpLine : public QObject
{
    Q_OBJECT
public:
    explicit TcpLine(QObject *parent = nullptr);

    // Listens on the port, or on a free one when port is 0. A reopened line
    // keeps the port it had.
    bool open(quint16 port, QString *error);
    // The server disappears: listening stops and every connection is closed.
    void close();
    bool isOpen() const;
    quint16 port() const { return m_port; }

signals:
    void frameReceived(const QByteArray &frame, QTcpSocket *peer);

private:
    void acceptConnections();
    void readPeer(QTcpSocket *peer);

    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, QByteArray> m_pending;
    quint16 m_port = 0;
};

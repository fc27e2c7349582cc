/*
 * Serves Modbus TCP on localhost: each accepted socket gets a byte buffer in m_pending, and
 * readPeer emits frameReceived once per complete MBAP frame. The buffer is dropped when the peer
 * disconnects or the line closes.
 */
#include "tools/brixel-sim/tcpline.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {
const int kMbapHeaderLength = 7; // transaction, protocol, length (2 bytes each), unit id
}

TcpLine::TcpLine(QObject *parent)
    : QObject(parent)
{
}

bool TcpLine::open(quint16 port, QString *error)
{
    // Closing first makes a reopen discard the old server and all its peers.
    close();
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        *error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    // With port 0 the system picks a free port, and serverPort reports it.
    m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, &TcpLine::acceptConnections);
    return true;
}

void TcpLine::close()
{
    const QList<QTcpSocket *> peers = m_pending.keys();
    m_pending.clear();
    for (QTcpSocket *peer : peers) {
        // Detaching first keeps the disconnected handler from running on these aborted sockets.
        peer->disconnect(this);
        peer->abort();
        peer->deleteLater();
    }
    delete m_server;
    m_server = nullptr;
}

bool TcpLine::isOpen() const
{
    return m_server && m_server->isListening();
}

void TcpLine::acceptConnections()
{
    while (QTcpSocket *peer = m_server->nextPendingConnection()) {
        m_pending.insert(peer, QByteArray());
        connect(peer, &QTcpSocket::readyRead, this, [this, peer] { readPeer(peer); });
        connect(peer, &QTcpSocket::disconnected, this, [this, peer] {
            m_pending.remove(peer);
            peer->deleteLater();
        });
    }
}

void TcpLine::readPeer(QTcpSocket *peer)
{
    auto it = m_pending.find(peer);
    if (it == m_pending.end())
        return;
    it->append(peer->readAll());
    while (it->size() >= kMbapHeaderLength) {
        const auto *bytes = reinterpret_cast<const uchar *>(it->constData());
        const int length = (bytes[4] << 8) | bytes[5]; // unit id + PDU
        // The length field counts the unit id and PDU, so 6 header bytes precede it: length 6
        // gives a 12-byte frame.
        const int total = 6 + length;
        if (length < 2 || length > 254) {
            // Not Modbus TCP: a real server drops such a connection.
            peer->abort();
            return;
        }
        if (it->size() < total)
            break;
        const QByteArray frame = it->left(total);
        it->remove(0, total);
        emit frameReceived(frame, peer);
        // A frameReceived slot may abort the peer or change the hash, so the iterator is looked up
        // again.
        it = m_pending.find(peer);
        if (it == m_pending.end())
            return;
    }
}

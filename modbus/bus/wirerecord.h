#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

// What one transaction put on the wire and got back, and how it ended; also
// bytes the line carried outside any request. Small on purpose: the worker
// hands one to the GUI thread per request, and the traffic monitor keeps up
// to a hundred thousand of them.
struct WireRecord {
    enum Result : quint8 {
        Ok,            // a good answer (values or write echo)
        NoReply,       // nothing came within the time-out
        BadCrc,        // a frame came whose checksum is wrong
        OtherSlave,    // a frame came from another slave address
        WrongFunction, // the answer's function is not the request's
        WrongLength,   // the answer's length or count does not fit the request
        Exception,     // the device answered with an exception (its code in exceptionCode)
        Noise,         // bytes outside any request: noise or a late reply
        Refused,       // never sent: the line could not take it
        ResultCount
    };

    qint64 timeMs = 0;     // wall clock, ms since the epoch, when the request went out (or the bytes came)
    qint32 firstRxUs = -1; // first byte received, after the request went out; -1: none
    qint32 lastRxUs = -1;  // last byte received (the round-trip time); -1: none
    quint16 start = 0;
    quint16 count = 0;
    quint16 noiseBytes = 0; // bytes received that belong to no frame of this transaction
    quint16 txSize = 0;     // the first txSize bytes of `bytes` went out, the rest came in
    quint8 slave = 0;
    quint8 function = 0;
    quint8 result = Ok;
    quint8 exceptionCode = 0;
    QByteArray bytes; // TX then RX, in one allocation

    QByteArray tx() const { return bytes.left(txSize); }
    QByteArray rx() const { return bytes.mid(txSize); }
    void setBytes(const QByteArray &txBytes, const QByteArray &rxBytes)
    {
        txSize = quint16(txBytes.size());
        bytes = txBytes + rxBytes;
    }
    bool failed() const { return result != Ok; }

    // The result class in a few words ("ok", "bad CRC", "exception 2", ...).
    QString resultText() const;
    static QString resultName(int result);
};

Q_DECLARE_METATYPE(WireRecord)

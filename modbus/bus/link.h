#pragma once

#include "app/records.h"
#include "modbus/bus/wirerecord.h"

#include <QElapsedTimer>
#include <QModbusDataUnit>
#include <QModbusDevice>
#include <QModbusPdu>
#include <QObject>
#include <QString>
#include <functional>

// One request on the bus: the device it is for and what it reads or writes.
struct Request {
    enum Kind { Read, Write };

    static Request read(int unitId, const QModbusDataUnit &unit) { return {Read, unitId, unit}; }
    static Request write(int unitId, const QModbusDataUnit &unit) { return {Write, unitId, unit}; }

    // The request as it goes on the wire, without address and checksum:
    // function code and data. Writes of one value use the single-value
    // functions (5, 6), longer ones the multiple-value functions (15, 16).
    QModbusRequest pdu() const;

    Kind kind = Read;
    int unitId = 0;
    QModbusDataUnit unit;
};

// How one transaction ended and what came back.
struct Reply {
    enum Outcome {
        Answered,  // an answer that is no exception; a read's values are in `values`
        Exception, // the device answered with a Modbus exception (its code in answerData)
        Failed,    // no usable answer: a time-out or another error of the line
        Refused,   // never sent: the link could not take the request
        NoAnswer,  // sent, but no answer is to come (a broadcast)
        Cut,       // ended early: a stop, the line's loss or the thread's end
        Rejected,  // an answer came that does not fit the request (what was wrong in errorText);
                   // none of its values is used
    };

    // The request went out and an answer was waited for.
    bool waited() const { return sent && outcome != NoAnswer; }
    // The exception code of an exception answer; 0xff for any other.
    int exceptionCode() const;

    Outcome outcome = Failed;
    bool sent = false; // the request went out (a cut one too, when cut after that)
    QModbusDevice::Error error = QModbusDevice::NoError;
    QString errorText;      // the link's words for the error or the refusal
    QByteArray answerData;  // the answer's PDU after its function code, when one came
    QModbusDataUnit values; // what a read returned, by the request's table and start
    WireRecord wire;        // the bytes on the wire, their times and the result class
};

// A Modbus line: opens and closes, and runs one transaction at a time on the
// thread it lives on. A line that vanishes or cannot be opened says so once,
// through lost(). Implementations hold everything of their line's timing:
// time-outs, repeats of a timed-out request, quiet after a fault.
//
// Every answer is checked against its request (ReplyCheck: unit, function,
// count) before its values are handed on; one that does not fit comes back
// Rejected. Each request that went out is told through traffic(), with its
// bytes, times and result class; so are bytes that arrive outside any
// request.
class Link : public QObject
{
    Q_OBJECT
public:
    // Makes the link for the connection parameters; null for a connect type
    // no link serves.
    using Factory = std::function<Link *(const MainWD_t &params, QObject *parent)>;

    using QObject::QObject;

    // Starts opening; the outcome arrives through stateChanged() or lost().
    virtual void open() = 0;
    virtual void close() = 0;
    virtual QModbusDevice::State state() const = 0;

    // Sends one request and returns how it ended; a request that timed out
    // is sent again, as often as the retries say. Waits in nested event
    // loops of the link's thread, so queued calls (cut() among them) run
    // meanwhile.
    Reply transact(const Request &request);
    // Ends the transaction in progress, or the wait for a quiet line before
    // it, as Cut.
    virtual void cut() = 0;
    // How often a timed-out request is sent again.
    void setRetries(int retries) { retries_ = retries; }

    // Polled while the link holds a request back; a stop makes it Cut.
    void setStopCheck(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }
    // Holds the thread until ms have passed since the last answer arrived,
    // counting the gap the line keeps before each request anyway. Slow
    // devices get that breath between a reply and the next request.
    void pauseAfterAnswer(int ms);

Q_SIGNALS:
    void stateChanged(QModbusDevice::State state);
    // The line vanished or could not be opened; reason is the console's
    // words for it.
    void lost(const QString &reason);
    // Any other error the line reports outside a transaction's outcome.
    void errorOccurred(QModbusDevice::Error error);
    // Something the line did by itself that the console tells as a warning
    // (a connection opened again after its stream fell out of step).
    void notice(const QString &text);
    // One transaction on the wire, or bytes outside any (result Noise).
    void traffic(const WireRecord &record);

protected:
    // One sending of the request and the wait for its answer.
    virtual Reply attempt(const Request &request) = 0;
    bool stopRequested() const { return stopRequested_ && stopRequested_(); }
    void noteAnswer() { lastAnswer_.start(); }
    // The gap before each request that the line keeps by itself.
    virtual qint64 ownGapUs() const { return 0; }

private:
    int retries_ = 0;
    std::function<bool()> stopRequested_;
    QElapsedTimer lastAnswer_;
};

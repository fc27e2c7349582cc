#pragma once

#include <QAtomicInt>
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>

class QThread;

// Puts what has been written to a file onto the disk itself, on a thread of
// its own, so that the reading never waits for the disk. It opens the file a
// second time: syncing any handle of a file syncs the file.
class DiskSync : public QObject
{
    Q_OBJECT
public:
    explicit DiskSync(const QString &path);
    // Thread-safe: asks for a sync; requests made while one waits are one.
    void request();

public Q_SLOTS:
    void sync();

private:
    QFile file_;
    QAtomicInt pending_;
};

// The readings of one connection session as a CSV file (RFC 4180, UTF-8,
// CRLF line ends): a header line, then one line per reading with its local
// ISO-8601 time with milliseconds and UTC offset, screen, slave ID, register
// address, description, value and unit. Lines are buffered during a read pass
// and written by flush(): once written they survive a crash of the program,
// and they reach the disk within about a second, so a power loss costs at
// most the last second. After a failure the log stays closed and its file
// ends with the last line written whole. Files and the folders made for them
// are their owner's alone (0600, 0700); a log that never held a reading is
// removed when it ends.
class SessionLog
{
public:
    SessionLog() = default;
    ~SessionLog();
    SessionLog(const SessionLog &) = delete;
    SessionLog &operator=(const SessionLog &) = delete;

    // <application data>/logs.
    static QString folder();
    // Removes the logs (*.csv) of folder last written more than maxAgeDays
    // before now, then the oldest ones until at most maxBytes remain.
    static void prune(const QString &folder, const QDateTime &now, int maxAgeDays = 30,
                      qint64 maxBytes = qint64(1) << 30);

    // Starts a new file in folder (created if missing), named after the
    // moment of connection; false with error() when it cannot.
    bool open(const QString &folder);
    // Starts the log in exactly this file, which must not exist unless it is
    // a device (for tests of a failing disk). error() names the file and the
    // system's reason when it cannot.
    bool openFile(const QString &path);
    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return file_.fileName(); }
    QString error() const { return error_; }

    void append(const QDateTime &time, const QString &screen, int slaveId, int address, const QString &description,
                const QString &value, const QString &unit);
    // Writes the buffered lines. False when that failed; the log is then
    // closed and error() names the file and the system's reason.
    bool flush();
    void close();

    static QByteArray header();

private:
    bool fail(const QString &what);
    void removeIfNoReading();
    void stopSync();

    QFile file_;
    bool created_ = false;   // the file is this log's own, not a device
    qint64 headerSize_ = 0;
    qint64 keptSize_ = 0;    // bytes of whole lines in the file
    QByteArray buffer_;
    QString error_;
    QThread *syncThread_ = nullptr;
    DiskSync *sync_ = nullptr;
};

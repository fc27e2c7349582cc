#pragma once

#include "tools/brixel-sim/linesettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The simulated RS-485 line: a pseudo-terminal pair that the simulator creates
// itself. It serves the controlling side and keeps the terminal side open too,
// so it can read the framing that the program under test set on that side
// (a pseudo-terminal ignores the baud rate but stores it). All the POSIX
// terminal code of the simulator lives here.
class PtyLine : public QObject
{
    Q_OBJECT
public:
    explicit PtyLine(const QString &linkPath, QObject *parent = nullptr);
    ~PtyLine() override;

    // Creates the pair with the given framing on the terminal side and places
    // the symlink, if any. False with *error set when that fails.
    bool open(const LineSettings &initial, QString *error);
    // The line disappears: both sides closed and the symlink removed, as when a
    // USB adapter is pulled.
    void close();
    bool isOpen() const { return m_master >= 0; }

    QString devicePath() const { return m_devicePath; }
    QString linkPath() const { return m_linkPath; }

    // Framing currently set on the terminal side by whoever opened it last.
    LineSettings masterSettings() const;
    // Whether a device with this framing hears the master. The Linux
    // pseudo-terminal driver forces 8 data bits and clears the parity-enable
    // bit of whatever the master sets, so only the baud rate, the stop bits
    // and odd (or mark/space) parity can be told; even parity and none, and
    // 7 data bits and 8, look the same.
    bool deviceHearsMaster(const LineSettings &device) const;

    void write(const QByteArray &bytes);

signals:
    void bytesReceived(const QByteArray &bytes);

private:
    void readMaster();

    QString m_linkPath;
    QString m_devicePath;
    int m_master = -1;
    int m_slave = -1;
    QSocketNotifier *m_notifier = nullptr;
};

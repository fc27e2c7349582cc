#pragma once

#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>

class QThread;
class QTimer;

// Keeps the scene's list of serial ports current: once a second, on a
// low-priority thread of its own (enumeration can be slow on Windows), it
// lists the ports and reports the list when it changed, or every time while
// no port exists.
class ScanPort : public QObject
{
    Q_OBJECT
public:
    // Port names in the order the system enumerates them.
    using PortLister = std::function<QStringList()>;
    struct Ports {
        QStringList names;
        bool adapter = false; // one of them is an adapter, not a built-in port
    };

    // Without parent: the watcher moves to its own thread, which Qt refuses
    // for an object that has a parent.
    ScanPort();
    ~ScanPort() override;

    // Pause and resume polling; main thread only, where the timer lives.
    void resumePolling();
    void pausePolling();

    // Entries listed while their path exists (a simulated line), as (name,
    // path) pairs: after the system's ports when one of them is an adapter
    // (USB or PCI, with a vendor identifier), else before the built-in
    // ports, so that they are the first entry. Any thread.
    void setExtraPorts(const QList<QPair<QString, QString>> &ports);

    // The last poll found no serial port.
    bool noPortFound() const { return error_.load() == -1; }

    // For tests: the source of port names for watchers constructed afterwards;
    // an empty function restores the system's enumeration.
    static void setPortListerForTests(const PortLister &lister);

public Q_SLOTS:
    void getPorts();

Q_SIGNALS:
    void updatePortComPlugin(QVariant listCom, int error);
    // Every poll's port names, changed or not (empty when there is none).
    void polled(QStringList names);

private:
    QThread *thread_;
    QTimer *timer_;
    QString lastText_;
    std::atomic<qint8> error_{0};
    std::function<Ports()> lister_;
    QMutex extraMutex_;
    QList<QPair<QString, QString>> extraPorts_;
};

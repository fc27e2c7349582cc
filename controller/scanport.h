#pragma once

#include "controller/portidentity.h"

#include <QList>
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
// no port exists. Where the system has a cheap listing of its serial devices
// (Platform::serialDeviceListing), the ports are enumerated only when that
// listing changed, on the few polls after, and every kFullEveryPolls polls;
// other polls take the last enumeration.
class ScanPort : public QObject
{
    Q_OBJECT
public:
    // Port names in the order the system enumerates them.
    using PortLister = std::function<QStringList()>;
    // The same with what the system tells of each port.
    using IdentityLister = std::function<QList<PortIdentity>()>;
    // A listing of the devices that changes when a port may have changed.
    using DeviceListing = std::function<QByteArray()>;

    // Polls that enumerate after the device listing changed: the system may
    // still be filling in what it tells of a new device.
    static constexpr int kSettlePolls = 3;
    // An unchanged listing is still enumerated at least this often.
    static constexpr int kFullEveryPolls = 30;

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

    // What the system tells now of the port the controller names port (a
    // name, a system location or an extra entry's path); its name alone when
    // the system does not list it. Enumerates on the calling thread.
    PortIdentity identify(const QString &port) const;

    // For tests: the source of port names (all counted as adapters, with
    // nothing but their names) or of identities, for watchers constructed
    // afterwards; an empty function restores the system's enumeration.
    static void setPortListerForTests(const PortLister &lister);
    static void setIdentityListerForTests(const IdentityLister &lister);
    // For tests: the device listing for watchers constructed afterwards. A
    // watcher with a test lister and none set here enumerates every poll.
    static void setDeviceListingForTests(const DeviceListing &listing);

public Q_SLOTS:
    void getPorts();

Q_SIGNALS:
    void updatePortComPlugin(QVariant listCom, int error);
    // Every poll's ports, extra entries included, changed or not (empty when
    // there is none).
    void polled(QList<PortIdentity> ports);

private:
    QList<PortIdentity> withExtraPorts(QList<PortIdentity> ports) const;
    QList<PortIdentity> systemPortsForPoll();

    QThread *thread_;
    QTimer *timer_;
    QString lastText_;
    std::atomic<qint8> error_{0};
    IdentityLister lister_;
    DeviceListing listing_;
    // The watcher thread's own: the last enumeration and its listing.
    QList<PortIdentity> lastPorts_;
    QByteArray lastListing_;
    int settlePolls_ = 0;
    int pollsSinceFull_ = 0;
    mutable QMutex extraMutex_;
    QList<QPair<QString, QString>> extraPorts_;
};

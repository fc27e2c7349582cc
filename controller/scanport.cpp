#include "controller/scanport.h"

#include "app/platform.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QSerialPortInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {

const QString kNoPort = QStringLiteral("No Port !");

QList<PortIdentity> systemPorts()
{
    QList<PortIdentity> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append(PortIdentity::of(info));
    return ports;
}

ScanPort::IdentityLister &testLister()
{
    static ScanPort::IdentityLister lister;
    return lister;
}

ScanPort::DeviceListing &testListing()
{
    static ScanPort::DeviceListing listing;
    return listing;
}

ScanPort::DeviceListing chooseListing()
{
    if (testListing())
        return testListing();
    if (testLister())
        return {};
    return Platform::serialDeviceListing;
}

} // namespace

ScanPort::ScanPort()
    : thread_(new QThread)
    , timer_(new QTimer)
    , lister_(testLister() ? testLister() : systemPorts)
    , listing_(chooseListing())
{
    qRegisterMetaType<QList<PortIdentity>>();
    moveToThread(thread_);
    timer_->setInterval(1000);
    // The timer stays on the constructing thread; each tick is queued to the
    // watcher's thread.
    connect(timer_, SIGNAL(timeout()), this, SLOT(getPorts()));
    thread_->start(QThread::InheritPriority);
    thread_->setPriority(QThread::LowPriority);
    timer_->start();
}

// No poll may run during or after destruction: stop the ticks, end the
// thread's loop and wait for a poll in progress to finish.
ScanPort::~ScanPort()
{
    timer_->stop();
    delete timer_;
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void ScanPort::resumePolling()
{
    if (!timer_->isActive())
        timer_->start();
}

void ScanPort::pausePolling()
{
    if (timer_->isActive())
        timer_->stop();
}

void ScanPort::setPortListerForTests(const PortLister &lister)
{
    if (!lister) {
        testLister() = {};
        return;
    }
    // Every name counts as an adapter, one that tells nothing but its id.
    testLister() = [lister] {
        QList<PortIdentity> ports;
        for (const QString &name : lister()) {
            PortIdentity port = PortIdentity::named(name);
            port.hasVendorId = true;
            ports.append(port);
        }
        return ports;
    };
}

void ScanPort::setIdentityListerForTests(const IdentityLister &lister)
{
    testLister() = lister;
}

void ScanPort::setDeviceListingForTests(const DeviceListing &listing)
{
    testListing() = listing;
}

void ScanPort::setExtraPorts(const QList<QPair<QString, QString>> &ports)
{
    QMutexLocker lock(&extraMutex_);
    extraPorts_ = ports;
}

// Built-in UARTs (ttyS0, COM1) have no vendor identifier; USB and PCI
// adapters do.
QList<PortIdentity> ScanPort::withExtraPorts(QList<PortIdentity> ports) const
{
    bool adapter = false;
    for (const PortIdentity &port : qAsConst(ports))
        adapter = adapter || port.isAdapter();
    QMutexLocker lock(&extraMutex_);
    int at = adapter ? ports.size() : 0;
    for (const auto &extra : extraPorts_) {
        if (!QFileInfo::exists(extra.second))
            continue;
        PortIdentity port = PortIdentity::named(extra.second);
        port.name = extra.first;
        ports.insert(at++, port);
    }
    return ports;
}

PortIdentity ScanPort::identify(const QString &port) const
{
    const QList<PortIdentity> ports = withExtraPorts(lister_());
    for (const PortIdentity &listed : ports) {
        if (listed.answersTo(port))
            return listed;
    }
    return PortIdentity::named(port);
}

// Enumerating opens and reads files of every tty the system has, about
// three quarters of the program's CPU at rest; reading the device listing is
// one directory read.
QList<PortIdentity> ScanPort::systemPortsForPoll()
{
    const QByteArray listing = listing_ ? listing_() : QByteArray();
    if (listing.isEmpty() || listing != lastListing_) {
        lastListing_ = listing;
        settlePolls_ = kSettlePolls;
    }
    if (listing.isEmpty() || settlePolls_ > 0 || pollsSinceFull_ >= kFullEveryPolls - 1) {
        lastPorts_ = lister_();
        pollsSinceFull_ = 0;
        settlePolls_ = std::max(0, settlePolls_ - 1);
    } else {
        ++pollsSinceFull_;
    }
    return lastPorts_;
}

void ScanPort::getPorts()
{
    qint8 error = 0;
    const QList<PortIdentity> ports = withExtraPorts(systemPortsForPoll());
    Q_EMIT polled(ports);
    QStringList names;
    for (const PortIdentity &port : ports)
        names.append(port.name);
    QString text = names.join(QString());
    if (names.isEmpty()) {
        names = QStringList{kNoPort};
        text = kNoPort;
        error = -1;
    }
    error_ = error;
    // An unchanged list is not reported again, so the scene's port list is not
    // rebuilt every second; "no port" is repeated until a port appears.
    if (text != lastText_ || error != 0) {
        Q_EMIT updatePortComPlugin(QVariant(names), error);
        lastText_ = text;
    }
}

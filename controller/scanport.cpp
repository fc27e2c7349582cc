#include "controller/scanport.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QSerialPortInfo>
#include <QThread>
#include <QTimer>

namespace {

const QString kNoPort = QStringLiteral("No Port !");

// Built-in UARTs (ttyS0, COM1) have no vendor identifier; USB and PCI
// adapters do.
ScanPort::Ports systemPorts()
{
    ScanPort::Ports ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        ports.names.append(info.portName());
        ports.adapter = ports.adapter || info.hasVendorIdentifier();
    }
    return ports;
}

ScanPort::PortLister &testLister()
{
    static ScanPort::PortLister lister;
    return lister;
}

} // namespace

ScanPort::ScanPort()
    : thread_(new QThread)
    , timer_(new QTimer)
{
    // A test's port names all count as adapters.
    if (const PortLister test = testLister()) {
        lister_ = [test] {
            Ports ports;
            ports.names = test();
            ports.adapter = !ports.names.isEmpty();
            return ports;
        };
    } else {
        lister_ = systemPorts;
    }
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
    testLister() = lister;
}

void ScanPort::setExtraPorts(const QList<QPair<QString, QString>> &ports)
{
    QMutexLocker lock(&extraMutex_);
    extraPorts_ = ports;
}

void ScanPort::getPorts()
{
    qint8 error = 0;
    const Ports system = lister_();
    QStringList names = system.names;
    {
        QMutexLocker lock(&extraMutex_);
        int at = system.adapter ? names.size() : 0;
        for (const auto &port : qAsConst(extraPorts_)) {
            if (QFileInfo::exists(port.second))
                names.insert(at++, port.first);
        }
    }
    Q_EMIT polled(names);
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

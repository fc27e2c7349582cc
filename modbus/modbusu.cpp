#include "modbus/modbusu.h"

#include "modbus/bus/linkfactory.h"
#include "modbus/consoletext.h"
#include "modbus/modbusobj.h"
#include "settings/configstore.h"

#include <QEventLoop>
#include <QTimer>

namespace {
constexpr int kStopBoundMs = 5000;     // how long a running job gets to end
constexpr int kShutdownBoundMs = 3000; // how long the worker's thread gets to end
} // namespace

ModbusU::ModbusU(const QJsonObject &entry, const QString &name, QObject *parent)
    : ModbusU(entry, name, &LinkFactory::create, parent)
{
}

ModbusU::ModbusU(const QJsonObject &entry, const QString &name, Link::Factory makeLink, QObject *parent)
    : SensorU(parent)
    , makeLink_(std::move(makeLink))
{
    setupSensor(entry, name);
}

// No nested wait for the running job here: the sensor may go with the scene,
// whose half-destroyed windows such a loop would serve. The worker's thread
// ends its job itself when told to quit (a bounded wait, no events served).
ModbusU::~ModbusU()
{
    releaseWorker();
}

void ModbusU::releaseWorker()
{
    if (!worker_)
        return;
    ModbusObj *worker = worker_;
    worker_ = nullptr;
    disconnect(worker, nullptr, this, nullptr);
    ModbusObj::shutdown(worker, kShutdownBoundMs);
}

void ModbusU::setupSensor(const QJsonObject &entry, const QString &name)
{
    loadCatalogueEntry(entry, name);
    releaseWorker();
    worker_ = new ModbusObj(entry, makeLink_);
    ModbusObj *w = worker_;

    connect(w, &ModbusObj::debugConsole, this, &SensorU::debugConsole);
    connect(w, &ModbusObj::dataSendConsole, this, &SensorU::dataSendConsole);
    connect(w, &ModbusObj::dataReadConsole, this, &SensorU::dataReadConsole);
    connect(w, &ModbusObj::dataAnalysConsole, this, &SensorU::dataAnalysConsole);
    connect(w, &ModbusObj::dataFactory, this, &SensorU::dataFactory);
    connect(w, &ModbusObj::dataAnalysChart, this, &SensorU::dataAnalysChart);
    connect(w, &ModbusObj::clearTable, this, &SensorU::clearTable);
    connect(w, &ModbusObj::updateInterfaceMainApp, this, &SensorU::updateInterfaceMainApp);
    connect(w, &ModbusObj::addScreenDataAnalsys, this, &SensorU::addScreenDataAnalsys);
    connect(w, &ModbusObj::checkConnect, this, &SensorU::handleCheckConnect);
    connect(w, &ModbusObj::startWork, this, &SensorU::handleStartWork);
    connect(w, &ModbusObj::finishWork, this, &SensorU::handleFinishWork);
    connect(w, &ModbusObj::errorOccurred, this, &ModbusU::handleError);
    connect(w, &ModbusObj::screenListChanged, this, &ModbusU::storeScreenList);

    connect(this, &ModbusU::connectThread, w, &ModbusObj::connectSensor);
    connect(this, &ModbusU::disconnectThread, w, &ModbusObj::disconnectSensor);
    connect(this, &ModbusU::readInfoThread, w, &ModbusObj::readInfoSensor);
    connect(this, &ModbusU::readThread, w, &ModbusObj::readSensor);
    connect(this, &ModbusU::writeThread, w, &ModbusObj::writeSensor);
    connect(this, &ModbusU::writeDialogThread, w, &ModbusObj::writeDialogSensor);
    connect(this, &ModbusU::exportExcellThread, w, &ModbusObj::exportExcell);
    connect(this, &ModbusU::addScreenThread, w, &ModbusObj::addScreenRead);
    connect(this, &ModbusU::removeScreenThread, w, &ModbusObj::removeScreenRead);
    connect(this, &ModbusU::scanIDthread, w, &ModbusObj::scanID);
    connect(this, &SensorU::sendCurrentMainData, w, &ModbusObj::copyMainData);
    connect(this, &ModbusU::finishWorkRequest, w, &ModbusObj::finishTimer);
}

void ModbusU::connectDevice(const MainWD_t &data)
{
    linkType_ = data.connectType;
    Q_EMIT connectThread(data);
}

void ModbusU::disconnectDevice()
{
    QPointer<ModbusU> alive(this);
    if (stopWork() == 0 && alive)
        Q_EMIT disconnectThread();
}

// The cycle period travels in the parameter copy; the worker arms its own
// timer after each pass.
void ModbusU::readInfo(const MainWD_t &data)
{
    Q_EMIT sendCurrentMainData(data);
    Q_EMIT readInfoThread();
}

void ModbusU::read(const MainWD_t &data)
{
    Q_EMIT sendCurrentMainData(data);
    Q_EMIT readThread();
}

void ModbusU::write(const MainWD_t &data)
{
    Q_EMIT sendCurrentMainData(data);
    Q_EMIT writeThread();
}

void ModbusU::writeDialog(const MainWD_t &data, const QVariantList &values, int idScreen)
{
    Q_EMIT sendCurrentMainData(data);
    Q_EMIT writeDialogThread(values, idScreen);
}

void ModbusU::exportExcel(const MainWD_t &data, const QString &path, int idScreen)
{
    Q_EMIT sendCurrentMainData(data);
    Q_EMIT exportExcellThread(path, idScreen);
}

void ModbusU::scanSlaveId(const MainWD_t &data)
{
    Q_EMIT sendCurrentMainData(data);
    Q_EMIT scanIDthread();
}

bool ModbusU::screenDataEmpty(int idScreen)
{
    return worker_ && worker_->screenHistoryEmpty(idScreen);
}

int ModbusU::addScreen(int idScreen, const QString &screenName)
{
    Q_EMIT addScreenThread(idScreen, screenName);
    return 0;
}

int ModbusU::removeScreen(int idScreen)
{
    Q_EMIT removeScreenThread(idScreen);
    return 0;
}

int ModbusU::stopWork()
{
    if (getState() != BUSY || !worker_) {
        setKeepPending(false);
        return 0;
    }
    if (getKeepPending()) {
        setPendingWork(getCurrentWork());
        setKeepPending(false);
    }
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(this, &SensorU::finishWork, &loop, &QEventLoop::quit);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The caller may delete this sensor while the loop runs.
    QPointer<ModbusU> alive(this);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    worker_->requestStop();
    // A scan polls the stop flag itself; everything else may be waiting on a
    // reply or on the cycle timer.
    if (getCurrentWork() != SCAN_ID)
        Q_EMIT finishWorkRequest();
    bound.start(kStopBoundMs);
    // The finishWork that ends the wait may already be posted, delivered by
    // the event loop this call is nested in: on some event dispatchers
    // (glib) a nested loop serves such events only once something new is
    // posted, so something is.
    QMetaObject::invokeMethod(&loop, [] {}, Qt::QueuedConnection);
    loop.exec();
    if (!alive)
        return -1;
    return getState() == READY ? 0 : -1;
}

// The settings store takes the device screens on this thread, in order with
// the worker's other reports.
void ModbusU::storeScreenList(const QVariantList &screens)
{
    ConfigStore::instance().setScreenList(screens);
}

void ModbusU::handleError(QModbusDevice::Error error)
{
    if (error != QModbusDevice::ConnectionError)
        return;
    // The worker has told the console what failed (a vanished serial line, a
    // port that would not open, a network peer with its reason), has cut its
    // work short and closes the line itself once that work has ended; waiting
    // here for it would only hold up the window.
    if (linkType_ != TCP)
        Q_EMIT linkLost();
}

#include "modbus/modbusobj.h"

#include "modbus/bus/linkfactory.h"
#include "modbus/consoletext.h"
#include "modbus/jobs/editjob.h"
#include "modbus/jobs/exportjob.h"
#include "modbus/jobs/readinfojob.h"
#include "modbus/jobs/readjob.h"
#include "modbus/jobs/scanjob.h"
#include "modbus/jobs/screenjobs.h"
#include "modbus/jobs/writejob.h"

#include <QThread>

ModbusObj::ModbusObj(const QJsonObject &sensor, QObject *parent)
    : ModbusObj(sensor, &LinkFactory::create, parent)
{
}

ModbusObj::ModbusObj(const QJsonObject &sensor, Link::Factory makeLink, QObject *parent)
    : QObject(parent)
    , thread_(new QThread)
    , rows_(Catalogue::loadRegisterRows(sensor))
    , baudMap_(Catalogue::loadBaudrateMap(sensor))
    , makeLink_(std::move(makeLink))
    , router_(screens_, this)
    , runner_(this)
    , context_{runner_, screens_, router_, params_, rows_, baudMap_, progress_}
{
    connect(&router_, &ReadingRouter::chartPoint, this, &ModbusObj::dataAnalysChart);
    connect(&router_, &ReadingRouter::consoleLine, this, &ModbusObj::debugConsole);
    connect(&runner_, &JobRunner::startWork, this, &ModbusObj::startWork);
    connect(&runner_, &JobRunner::finishWork, this, &ModbusObj::finishWork);
    // A vanished line is closed once its work has ended, so that work's
    // finishWork reaches the sensor before checkConnect(false).
    connect(&runner_, &JobRunner::finishWork, this, [this] {
        if (closeWhenWorkEnds_)
            QMetaObject::invokeMethod(this, &ModbusObj::closeLostLine, Qt::QueuedConnection);
    });

    moveToThread(thread_); // the rooms move with it, being its children
    connect(this, &QObject::destroyed, thread_, &QThread::quit);
    connect(thread_, &QThread::finished, this, &QObject::deleteLater);
    connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    thread_->start(QThread::InheritPriority);
}

ModbusObj::~ModbusObj()
{
    forgetLink();
}

bool ModbusObj::shutdown(ModbusObj *worker, int boundMs)
{
    if (!worker)
        return true;
    QThread *thread = worker->thread_;
    thread->requestInterruption(); // reads as a stop request from now on
    thread->quit();                // ends every event loop of the thread, nested ones too
    if (!thread->wait(unsigned(qMax(0, boundMs))))
        return false;
    delete thread;
    return true;
}

void ModbusObj::requestStop()
{
    runner_.requestStop();
}

bool ModbusObj::screenHistoryEmpty(int idScreen) const
{
    return screens_.historyEmpty(idScreen);
}

// ---------------------------------------------------------------- the line

// A connect that arrives while a work waits on the line replaces the line
// once that work has returned.
void ModbusObj::connectSensor(MainWD_t md)
{
    if (runner_.deferWhileRunning([this, md] { connectSensor(md); }))
        return;
    forgetLink();
    link_ = makeLink_(md, this);
    runner_.setLink(link_);
    if (!link_)
        return;
    connect(link_, &Link::stateChanged, this, &ModbusObj::handleStateChanged);
    connect(link_, &Link::lost, this, &ModbusObj::onLinkLost);
    connect(link_, &Link::errorOccurred, this, &ModbusObj::errorOccurred);
    connect(link_, &Link::notice, this, [this](const QString &text) { Q_EMIT debugConsole(ConsoleText::warnForm(text), 0); });
    link_->setStopCheck([this] { return runner_.stopRequested(); });
    closeWhenWorkEnds_ = false;
    router_.setLogWanted(md.sessionLog);
    link_->open();
}

// The old line is dropped without a word: its state changes and errors
// belong to a connection that no longer exists.
void ModbusObj::forgetLink()
{
    if (!link_)
        return;
    disconnect(link_, nullptr, this, nullptr);
    delete link_;
    link_ = nullptr;
}

void ModbusObj::disconnectSensor()
{
    if (link_)
        link_->close();
}

void ModbusObj::handleStateChanged(QModbusDevice::State state)
{
    if (state == QModbusDevice::UnconnectedState) {
        router_.closeLog();
        Q_EMIT checkConnect(false);
    } else if (state == QModbusDevice::ConnectedState) {
        router_.openLog();
        Q_EMIT checkConnect(true);
    }
}

// The line is gone: said once, as the ConnectionError it amounts to. The
// running work is cut short and the line closed as soon as that work has
// ended.
void ModbusObj::onLinkLost(const QString &reason)
{
    if (!reason.isEmpty())
        Q_EMIT debugConsole(ConsoleText::errorForm(reason), 0);
    Q_EMIT errorOccurred(QModbusDevice::ConnectionError);
    if (runner_.phase() != JobRunner::Phase::Idle) { // a work runs, or a cyclic read waits for its next pass
        closeWhenWorkEnds_ = true;
        requestStop();
        finishTimer();
    } else {
        QMetaObject::invokeMethod(this, &ModbusObj::closeLostLine, Qt::QueuedConnection);
    }
}

void ModbusObj::closeLostLine()
{
    closeWhenWorkEnds_ = false;
    disconnectSensor();
}

void ModbusObj::copyMainData(MainWD_t md)
{
    if (runner_.deferWhileRunning([this, md] { copyMainData(md); }))
        return;
    params_ = md;
    // Switched off, the log ends at once; switched on, it starts with the next connection.
    if (!md.sessionLog)
        router_.closeLog();
    screens_.setMainSlave(md.deviceAdd);
}

// Cuts short a work that waits on the line, and ends a cyclic read between
// its passes.
void ModbusObj::finishTimer()
{
    if (link_)
        link_->cut();
    runner_.endCycle();
}

// ---------------------------------------------------------------- jobs

template <typename T, typename... Args>
int ModbusObj::run(Args... args)
{
    return runner_.run([this, args...]() -> std::unique_ptr<Job> {
        auto job = std::make_unique<T>(context_, args...);
        attach(*job);
        return job;
    });
}

void ModbusObj::attach(Job &job)
{
    connect(&job, &Job::debugConsole, this, &ModbusObj::debugConsole);
    connect(&job, &Job::dataAnalysConsole, this, &ModbusObj::dataAnalysConsole);
    connect(&job, &Job::dataFactory, this, &ModbusObj::dataFactory);
    connect(&job, &Job::clearTable, this, &ModbusObj::clearTable);
    connect(&job, &Job::updateInterfaceMainApp, this, &ModbusObj::updateInterfaceMainApp);
    connect(&job, &Job::addScreenDataAnalsys, this, &ModbusObj::addScreenDataAnalsys);
    connect(&job, &Job::screenListChanged, this, &ModbusObj::screenListChanged);
}

int ModbusObj::readInfoSensor()
{
    return run<ReadInfoJob>();
}

int ModbusObj::readSensor()
{
    return run<ReadJob>();
}

int ModbusObj::writeSensor()
{
    return run<WriteJob>();
}

int ModbusObj::writeDialogSensor(QVariantList list, int idSceen)
{
    return run<EditJob>(list, idSceen);
}

int ModbusObj::exportExcell(QString path, int idSceen)
{
    return run<ExportJob>(path, idSceen);
}

int ModbusObj::addScreenRead(int id, QString screenName)
{
    return run<AddScreenJob>(id, screenName);
}

int ModbusObj::removeScreenRead(int idScreen)
{
    return run<RemoveScreenJob>(idScreen);
}

int ModbusObj::scanID()
{
    return run<ScanJob>();
}

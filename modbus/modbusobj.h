#pragma once

#include "app/records.h"
#include "modbus/bus/link.h"
#include "modbus/catalogue.h"
#include "modbus/jobs/job.h"
#include "modbus/jobs/jobrunner.h"
#include "modbus/readings/readingrouter.h"
#include "modbus/screens/screenbook.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QModbusDevice>
#include <QObject>
#include <QVariant>
#include <QVector>

class QThread;

// The Modbus worker, on a thread of its own: fed value copies of the
// parameters and requests as queued calls, it reports back only through
// signals. It is the front of its rooms: the link carries each request on
// the line (modbus/bus), the job runner runs one job at a time as a plan of
// requests (modbus/jobs), the reading router sends each value read where it
// goes (modbus/readings), the screen book keeps the device screens
// (modbus/screens).
class ModbusObj : public QObject
{
    Q_OBJECT
public:
    explicit ModbusObj(const QJsonObject &sensor, QObject *parent = nullptr);
    // A worker whose lines makeLink makes, instead of LinkFactory's.
    ModbusObj(const QJsonObject &sensor, Link::Factory makeLink, QObject *parent = nullptr);
    ~ModbusObj() override;

    // Thread-safe: called from the owner's thread while a work runs.
    void requestStop();
    // Thread-safe. True when the screen exists and has charted nothing yet.
    bool screenHistoryEmpty(int idScreen) const;

    // Ends the worker from the owner's thread: the running work is told to
    // stop, the thread's loops end, the worker is deleted on its own thread as
    // that finishes, and the thread object once it has. Waits at most boundMs;
    // false when the thread had not ended by then (it then deletes itself).
    static bool shutdown(ModbusObj *worker, int boundMs);

Q_SIGNALS:
    void debugConsole(QString msg, int idScreen = 0);
    void dataSendConsole(QString msg, int idScreen = 0);
    void dataReadConsole(QString msg, int idScreen = 0);
    void dataAnalysConsole(QVector<QVariantList> msg, int idScreen = 0);
    void dataFactory(QVector<QVariantList> msg, int idScreen = 0);
    void dataAnalysChart(int type, QDateTime time, qreal value, QString unit, int idScreen = 0);
    void clearTable(int idScreen = 0);
    void checkConnect(bool msg);
    void startWork(int work, int idScreen = 0);
    void finishWork(int work, int error, int idScreen = 0);
    void errorOccurred(QModbusDevice::Error error);
    void updateInterfaceMainApp(int type, QVariant value);
    void addScreenDataAnalsys(QString screenName, int idScreen, int idDevice);
    // The added screens changed; for the settings store, which the owner's
    // thread writes.
    void screenListChanged(QVariantList screens);
    // One transaction on the line, or bytes outside any.
    void traffic(const WireRecord &record);

public Q_SLOTS:
    void connectSensor(MainWD_t md);
    void disconnectSensor();
    int readInfoSensor();
    int readSensor();
    int writeSensor();
    int writeDialogSensor(QVariantList list, int idSceen = 0);
    int exportExcell(QString path, int idSceen = 0);
    int addScreenRead(int id, QString screenName);
    int removeScreenRead(int idScreen);
    int scanID();
    void handleStateChanged(QModbusDevice::State state);
    void copyMainData(MainWD_t md);
    void finishTimer();

private:
    template <typename T, typename... Args>
    int run(Args... args);
    void attach(Job &job);
    void onLinkLost(const QString &reason);
    void closeLostLine();
    void forgetLink();

    QThread *thread_ = nullptr;
    QList<registerRow_t> rows_;
    QMap<int, int> baudMap_;
    MainWD_t params_;
    Link::Factory makeLink_;
    Link *link_ = nullptr;
    bool closeWhenWorkEnds_ = false; // the line vanished during a work
    ScreenBook screens_;
    ReadingRouter router_;
    JobRunner runner_;
    WorkProgress progress_;
    WorkContext context_;
};

#pragma once

#include "catalogue.h"
#include "historystore.h"
#include "lineguard.h"
#include "records.h"
#include "registerdecode.h"
#include "sensoru.h"
#include "sessionlog.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QModbusDataUnit>
#include <QModbusDevice>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QEventLoop;
class QModbusClient;
class QModbusReply;
class QThread;

// The Modbus worker: owns the Modbus client and performs every bus
// transaction on a thread of its own. It is fed value copies of the
// parameters and reports back only through signals.
class ModbusObj : public QObject
{
    Q_OBJECT
public:
    explicit ModbusObj(const QJsonObject &sensor, QObject *parent = nullptr);
    ~ModbusObj() override;

    // Thread-safe: called from the owner's thread while a work runs.
    void requestStop();
    // True when the screen exists and has charted nothing yet.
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
    void finishReply();
    void errorOccurred(QModbusDevice::Error error);
    void updateInterfaceMainApp(int type, QVariant value);
    void addScreenDataAnalsys(QString screenName, int idScreen, int idDevice);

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
    void readReady();
    void copyMainData(MainWD_t md);
    void finishTimer();

private:
    struct ScreenRead {
        int slaveId = 0;
        QString name;
        QVector<QVariantList> analysisRows;
        QVector<QVariantList> factoryRows;
        std::shared_ptr<HistoryStore> history = std::make_shared<HistoryStore>();
    };

    // What a request's reply means to the work that sent it: the texts of its
    // failures and what to do with a good result.
    struct ReplyJob {
        QString sendError;      // client refused the request
        QString responseError;  // the reply came back with an error
        QString finishedAtOnce; // empty: a reply finished at once is just dropped
        std::function<void(const QModbusDataUnit &)> onResult;
        int consoleScreen = 0;  // screen whose console shows the errors
    };

    class WorkScope;

    void transact(QModbusReply *reply, const ReplyJob &job);
    void waitForReply(QModbusReply *reply, const ReplyJob &job);
    int replyBoundMs() const;
    QModbusReply *sendRead(const QModbusDataUnit &unit, int slaveId);
    QModbusReply *sendWrite(const QModbusDataUnit &unit, int slaveId);
    QModbusReply *send(std::function<QModbusReply *()> request);
    void setRetries(int retries);

    bool onSerialLine() const;
    bool waitForQuietLine();
    qint64 quietForUs();
    void noteLineFault(QModbusDevice::Error error);
    void abandon(QModbusReply *reply);

    void readScreen(int idScreen, bool severalScreens);
    void readRow(const registerRow_t &row);
    void pauseAfterRow();
    void decodeReadInfo(const QModbusDataUnit &unit);
    void decodeRead(const QModbusDataUnit &unit);
    void appendHistory(const registerRow_t &row, int address, const QDateTime &now, const QVariant &value);
    void logReading(const QDateTime &now, int address, const QString &description, const QString &value,
                    const QString &unit);
    void openLog();
    void flushLog();
    void storeScreenList();

    bool deferWhileWorking(std::function<void()> call);
    void beginWork(int work, int idScreen = 0);
    void endWork(int work, int error, int idScreen = 0);
    void armCycle(int (ModbusObj::*pass)());

    bool stopRequested() const;
    void clearStop();
    bool isIdle() const;
    void setIdle(bool idle);

    void onDeviceError(QModbusDevice::Error error);
    void reportLinkError();
    void closeLostDevice();
    void forgetDevice();

    QThread *thread_ = nullptr;
    QList<registerRow_t> rows_;
    QModbusClient *device_ = nullptr;
    QString tcpPeer_;          // "host:port" of a TCP device, empty for a serial one
    bool linkWasUp_ = false;   // the device had connected
    QTimer cycleTimer_;
    bool stop_ = false;
    MainWD_t params_;
    mutable QMutex mutex_;
    bool idle_ = true;
    QPointer<QModbusReply> currentReply_; // set only while transact() waits for it
    QMap<int, int> baudMap_;
    QMap<int, ScreenRead> screens_;
    QVariantList screenList_;

    // Progress of the work in hand.
    int currentWork_ = SensorU::UNKNOWN;
    int workError_ = 0;
    int currentSlaveId_ = 0;
    int currentScreenId_ = 0;
    int rowCounter_ = 1;
    int rowIndex_ = 0;
    int resumeScreenId_ = -1;
    RegisterDecode::LighterWords lighterWords_;

    ReplyJob replyJob_;
    QElapsedTimer replyArrival_;
    // Serial lines: the quiet guard after a fault, and requests repeated by
    // the worker (after the guard) rather than by the client (at once).
    LineGuard lineGuard_;
    std::function<QModbusReply *()> lastRequest_; // sends the latest request again
    int retries_ = 0;                             // repeats of a timed-out request
    int repeatsLeft_ = 0;
    bool repeat_ = false;
    QPointer<QModbusReply> abandoned_; // cut short by a stop; the client still waits for its answer
    qint64 abandonedUntilUs_ = 0;      // when the client has given up on it at the latest
    QEventLoop *quietWait_ = nullptr;
    bool inWork_ = false;                     // a work slot is on the stack
    bool workOpen_ = false;                   // startWork sent, finishWork not yet
    bool closeWhenWorkEnds_ = false;          // the line vanished during a work
    QList<std::function<void()>> deferred_;   // requests that arrived while a work waited
    mutable QMutex screensMutex_;             // screens_ is read from the owner's thread; written here under it
    SessionLog log_;                          // open while connected, unless switched off
    bool logWanted_ = true;
};

/*
 * Declares the base of every sensor family: the enumerations the scene and workers share, the
 * catalogue fields and work bookkeeping, pure virtual slots each family implements, and the
 * signals through which results, console lines, traffic and link changes reach the controller. The
 * handle slots sit between a worker and the controller: they change the state first, then emit the
 * signal of the same meaning, so the state is current when the controller hears it.
 */
#pragma once

#include "app/records.h"
#include "modbus/bus/wirerecord.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QVariant>

// The sensor chosen in the scene: what the catalogue says about it, whether
// it is connected, idle or busy, and the relay of its worker's signals.
class SensorU : public QObject
{
    Q_OBJECT
public:
    // group_ falls back to 0 when the catalogue entry has no group, a value none of these names.
    enum GroupSensor { TEMPHUMD_GROUP = 1, MODBUS_GROUP = 2, UNKNOWN_GROUP = -1 };
    Q_ENUM(GroupSensor)

    enum SensorState { READY = 0, BUSY = 1, DISCONNECT = 2 };
    Q_ENUM(SensorState)

    enum ConnectType { SERIAL = 1, TCP = 2 };
    // isSupportConnect compares these values with the numbers in the catalogue's connectTypes
    // array.
    Q_ENUM(ConnectType)

    enum WorkType {
        READINFO = 1,
        READ = 2,
        WRITE = 3,
        WRITE_DIALOG = 4,
        // handleFinishWork treats EXPORT_EXCELL through REMOVE_SCREEN as side jobs by numeric
        // range, so those four must stay contiguous; a side job numbered outside 5 to 8 would end
        // in READY instead of the state it interrupted.
        EXPORT_EXCELL = 5,
        SCAN_ID = 6,
        ADD_SCREEN = 7,
        REMOVE_SCREEN = 8,
        // No work in progress: the initial value of currentWork_ and pendingWork_, and what
        // handleFinishWork sets when a job ends.
        UNKNOWN = 9
    };
    Q_ENUM(WorkType)

    enum ChartType {
        UNKOWN = 0,
        TEMP_HUMI_CHART = 1,
        TEMP_HUMI_C02_CHART = 2,
        NPK = 3,
        WIND = 4,
        C02 = 5,
        TEMP_HUMI_EC_CHART = 6,
        CH4 = 7,
        H2S = 8,
        O2 = 9,
        SMOKE = 10,
        MOTION = 11,
        RAIN = 12,
        LIGHTER = 13,
        LEAK_WATER = 14,
        NH3 = 15,
        PH = 16,
        SOIL_7IN1 = 17
    };
    Q_ENUM(ChartType)

    enum LineChartType {
        NO_LINE = 0,
        LINE_TEMP = 1,
        LINE_HUMI = 2,
        LINE_BAUDRATE = 3,
        LINE_CALIB = 4,
        LINE_CO2 = 5,
        LINE_NITO = 6,
        LINE_PHOTPHO = 7,
        LINE_KALI = 8,
        LINE_WIND = 9,
        LINE_EC = 10,
        LINE_CH4 = 11,
        LINE_H2S = 12,
        LINE_O2 = 13,
        LINE_SMOKE = 14,
        LINE_MOTION = 15,
        LINE_RAIN = 16,
        LINE_LOW_TEMP = 17,
        LINE_TEMP_HYTERESIS = 18,
        LINE_LIGHTER_HIGH = 19,
        LINE_LIGHTER_LOW = 20,
        LINE_LIGHTER = 21,
        LINE_LEAK_WATER = 22,
        LINE_NH3 = 23,
        LINE_PH = 24,
        LINE_RAIN10 = 25,
        LINE_RELAY = 26
    };
    Q_ENUM(LineChartType)

    enum DescriptionCode {
        UNKNOW = 0,
        ID_DES = 1,
        BAUDRATE_DES = 2,
        TEMP_CALIB_DES = 3,
        HUMIDITY_CALIB_DES = 4,
        CH4_DES = 5,
        H2S_DES = 6,
        SMOKE_DES = 7,
        LOW_TEMP_HEATING_DES = 8,
        DIFF_TEMP_DES = 9,
        SENSITIVITY_DES = 10,
        LEAK_WATER_DES = 11
    };
    Q_ENUM(DescriptionCode)

    explicit SensorU(QObject *parent = nullptr);
    ~SensorU() override = default;

    // Overwrites name, group, connect types and chart type from a catalogue entry; a missing group
    // becomes 0 and missing connect types an empty array.
    void loadCatalogueEntry(const QJsonObject &entry, const QString &name);
    bool isSupportConnect(int connectType) const;

    SensorState getState() const;
    // Writes under stateMutex_; the accessors below read and write their fields without it.
    void setState(SensorState state);

    SensorState getPrevState() const { return prevState_; }
    void setPrevState(SensorState state) { prevState_ = state; }
    WorkType getCurrentWork() const { return currentWork_; }
    void setCurrentWork(WorkType work) { currentWork_ = work; }
    WorkType getPendingWork() const { return pendingWork_; }
    // pendingWork_ and keepPending_ are only stored here; nothing in the base acts on them.
    void setPendingWork(WorkType work) { pendingWork_ = work; }
    bool getKeepPending() const { return keepPending_; }
    void setKeepPending(bool keep) { keepPending_ = keep; }
    QString getName() const { return name_; }
    void setName(const QString &name) { name_ = name; }
    int getGroup() const { return group_; }
    void setGroup(int group) { group_ = group; }
    QJsonArray getConnectTypes() const { return connectTypes_; }
    void setConnectTypes(const QJsonArray &types) { connectTypes_ = types; }
    int getChartType() const { return chartType_; }
    void setChartType(int chartType) { chartType_ = chartType; }

public Q_SLOTS:
    // Each family implements these; HumiU leaves most of them empty.
    virtual void setupSensor(const QJsonObject &entry, const QString &name) = 0;
    virtual void readInfo(const MainWD_t &data) = 0;
    virtual void read(const MainWD_t &data) = 0;
    virtual void write(const MainWD_t &data) = 0;
    virtual void writeDialog(const MainWD_t &data, const QVariantList &values, int idScreen) = 0;
    virtual void connectDevice(const MainWD_t &data) = 0;
    virtual void disconnectDevice() = 0;
    virtual int stopWork() = 0;
    virtual void exportExcel(const MainWD_t &data, const QString &path, int idScreen) = 0;
    virtual void scanSlaveId(const MainWD_t &data) = 0;
    virtual bool screenDataEmpty(int idScreen) = 0;
    virtual int addScreen(int idScreen, const QString &screenName) = 0;
    virtual int removeScreen(int idScreen) = 0;

    // true sets READY, false sets DISCONNECT, and then checkConnect is emitted with the same
    // value.
    void handleCheckConnect(bool msg);
    // Saves the current state as prevState_, sets BUSY and records msg as the work in progress
    // before emitting startWork.
    void handleStartWork(int msg, int idScreen = 0);
    void handleFinishWork(int msg, int error, int idScreen = 0);

Q_SIGNALS:
    void debugConsole(QString msg, int idScreen = 0);
    void dataSendConsole(QString msg, int idScreen = 0);
    void dataReadConsole(QString msg, int idScreen = 0);
    void dataAnalysConsole(QVector<QVariantList> msg, int idScreen = 0);
    void dataFactory(QVector<QVariantList> msg, int idScreen = 0);
    void dataAnalysChart(int type, QDateTime time, double value, QString unit, int idScreen = 0);
    void clearTable(int idScreen = 0);
    void updateInterfaceMainApp(int type, QVariant value);
    void addScreenDataAnalsys(QString screenName, int idScreen, int idDevice);
    void checkConnect(bool msg);
    void startWork(int msg, int idScreen = 0);
    void finishWork(int msg, int error, int idScreen = 0);
    void sendCurrentMainData(MainWD_t data);
    // A serial line that was in use vanished (the adapter was pulled).
    void linkLost();
    // One transaction on the line, for the traffic monitor.
    void traffic(const WireRecord &record);

private:
    // A new sensor is DISCONNECT until a checkConnect(true) passes through handleCheckConnect.
    SensorState state_ = DISCONNECT;
    SensorState prevState_ = DISCONNECT;
    WorkType currentWork_ = UNKNOWN;
    WorkType pendingWork_ = UNKNOWN;
    bool keepPending_ = false;
    QString name_;
    int group_ = 0;
    QJsonArray connectTypes_;
    int chartType_ = 0;
    QMutex stateMutex_;
};

#pragma once

#include "app/records.h"
#include "controller/configactions.h"
#include "controller/demobus.h"
#include "controller/demobuscontrol.h"
#include "controller/reconnectwatch.h"
#include "controller/scanport.h"
#include "devices/sensoru.h"
#include "modbus/modbusu.h"
#include "models/trafficfilter.h"
#include "models/trafficlog.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QQuickItemGrabResult>
#include <QSharedPointer>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <type_traits>

// The one object the scene talks to: it holds the connection settings, owns
// the sensor object of the chosen model and the serial port watcher, and turns
// the scene's button presses into work for the sensor object. Its side jobs
// have rooms of their own: the reconnect watch, the demo bus and the
// configuration files. Every setting is a row of settings/settingtable.h.
class MainWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString nameSensor READ nameSensor WRITE setNameSensor NOTIFY nameSensorChanged)
    Q_PROPERTY(QString portname READ portname WRITE setPortname NOTIFY portnameChanged)
    Q_PROPERTY(QSerialPort::BaudRate baudRate READ baudRate WRITE setBaudRate NOTIFY baudRateChanged)
    Q_PROPERTY(ushort deviceAdd READ deviceAdd WRITE setDeviceAdd NOTIFY deviceAddChanged)
    Q_PROPERTY(SensorU::ConnectType connectType READ connectType WRITE setConnectType NOTIFY connectTypeChanged)
    Q_PROPERTY(QSerialPort::DataBits dataBits READ dataBits WRITE setDataBits NOTIFY dataBitsChanged)
    Q_PROPERTY(QSerialPort::Parity parity READ parity WRITE setParity NOTIFY parityChanged)
    Q_PROPERTY(QSerialPort::StopBits stopBits READ stopBits WRITE setStopBits NOTIFY stopBitsChanged)
    Q_PROPERTY(QString ipAddress READ ipAddress WRITE setIpAddress NOTIFY ipAddressChanged)
    Q_PROPERTY(QString portSever READ portSever WRITE setPortSever NOTIFY portSeverChanged)
    Q_PROPERTY(int timeOuts READ timeOuts WRITE setTimeOuts NOTIFY timeOutsChanged)
    Q_PROPERTY(int timerSend READ timerSend WRITE setTimerSend NOTIFY retriesChanged)
    Q_PROPERTY(ModbusU::FuncCode funCode READ funCode WRITE setFunCode NOTIFY funCodeChanged)
    Q_PROPERTY(int startAddr READ startAddr WRITE setStartAddr NOTIFY startAddrChanged)
    Q_PROPERTY(ushort valueReg READ valueReg WRITE setValueReg NOTIFY valueRegChanged)
    Q_PROPERTY(dataModel_t dataModbus READ getDataModbus WRITE setDataModbus)
    Q_PROPERTY(bool timerBox READ timerBox WRITE setTimerBox NOTIFY timerBoxChanged)
    Q_PROPERTY(bool loginFactory READ loginFactory WRITE setLoginFactory NOTIFY loginFactoryChanged)
    Q_PROPERTY(bool checkBoxMoreDevice READ checkBoxMoreDevice WRITE setCheckBoxMoreDevice NOTIFY
                   checkBoxMoreDeviceChanged)
    // The session log (a CSV file of every reading per connection); on by
    // default. Like the others, a change made by loading a configuration
    // reaches the scene through updateInterfaceMainApp.
    Q_PROPERTY(bool sessionLog READ sessionLog WRITE setSessionLog NOTIFY sessionLogChanged)
    // After a serial line vanishes, wait for the same port and connect again.
    Q_PROPERTY(bool autoReconnect READ autoReconnect WRITE setAutoReconnect NOTIFY autoReconnectChanged)
    // How the Modbus window and the raw register table show registers: a
    // name of RegisterFormat::names() ("Unsigned" at start); saved with the
    // configuration.
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat NOTIFY displayFormatChanged)
    Q_PROPERTY(bool demoBusRunning READ demoBusRunning NOTIFY demoBusRunningChanged)
    Q_PROPERTY(QString demoBusPortName READ demoBusPortName CONSTANT)
    // Every transaction of the line, its counters since connect and the hint;
    // the traffic monitor shows them through trafficView, filtered.
    Q_PROPERTY(TrafficLog *traffic READ traffic CONSTANT)
    Q_PROPERTY(TrafficFilter *trafficView READ trafficView CONSTANT)
    // A line is connected: the counters' one-line summary is shown.
    Q_PROPERTY(bool lineConnected READ lineConnected NOTIFY lineConnectedChanged)

public:
    explicit MainWindow(QObject *parent = nullptr);
    ~MainWindow() override;

    QString nameSensor() const { return d_.nameSensor; }
    QString portname() const { return d_.portname; }
    QSerialPort::BaudRate baudRate() const { return QSerialPort::BaudRate(d_.baudRate); }
    ushort deviceAdd() const { return d_.deviceAdd; }
    SensorU::ConnectType connectType() const { return SensorU::ConnectType(d_.connectType); }
    QSerialPort::DataBits dataBits() const { return QSerialPort::DataBits(d_.dataBits); }
    QSerialPort::Parity parity() const { return QSerialPort::Parity(d_.parity); }
    QSerialPort::StopBits stopBits() const { return QSerialPort::StopBits(d_.stopBits); }
    QString ipAddress() const { return d_.ipAddress; }
    QString portSever() const { return d_.portSever; }
    int timeOuts() const { return d_.timeOuts; }
    int timerSend() const { return d_.timerSend; }
    ModbusU::FuncCode funCode() const { return ModbusU::FuncCode(d_.funCode); }
    int startAddr() const { return d_.startAddr; }
    ushort valueReg() const { return d_.valueReg; }
    bool timerBox() const { return d_.timerBox; }
    bool loginFactory() const { return d_.loginFactory; }
    bool checkBoxMoreDevice() const { return d_.checkBoxMoreDevice; }
    bool sessionLog() const { return d_.sessionLog; }
    bool autoReconnect() const { return watch_.enabled(); }
    QString displayFormat() const { return displayFormat_; }
    bool demoBusRunning() const { return demo_.running(); }
    static QString demoBusPortName() { return DemoBus::portName(); }

    void setNameSensor(const QString &name);
    void setPortname(const QString &name);
    void setBaudRate(QSerialPort::BaudRate baudRate);
    void setDeviceAdd(ushort deviceAdd);
    void setConnectType(SensorU::ConnectType connectType);
    void setDataBits(QSerialPort::DataBits dataBits);
    void setParity(QSerialPort::Parity parity);
    void setStopBits(QSerialPort::StopBits stopBits);
    void setIpAddress(const QString &ipAddress);
    void setPortSever(const QString &portSever);
    void setTimeOuts(int timeOuts);
    void setTimerSend(int timerSend);
    void setFunCode(ModbusU::FuncCode funCode);
    void setStartAddr(int startAddr);
    void setValueReg(ushort valueReg);
    void setTimerBox(bool timerBox);
    void setLoginFactory(bool loginFactory);
    void setCheckBoxMoreDevice(bool checkBoxMoreDevice);
    void setSessionLog(bool sessionLog);
    void setAutoReconnect(bool autoReconnect);
    void setDisplayFormat(const QString &displayFormat);

    // The demo bus: the simulator as a child process, its line in the port
    // list (or, with tcp, a server on 127.0.0.1), the model at slave ID 1
    // selected. 0 when started or already running, -1 when it cannot start.
    Q_INVOKABLE int startDemoBus(bool tcp = false);
    Q_INVOKABLE int stopDemoBus();
    // Set by main before the scene exists: the first MainWindow starts the
    // demo bus once the event loop runs.
    static void startDemoBusWithFirstWindow(DemoBus::Mode mode);
    // For tests: how long a vanished port is waited for (10 minutes).
    static void setReconnectWindowForTests(int ms);

    // For the controller's side jobs, by setting id (settings/settingtable.h).
    // The setting has this value now.
    bool settingIs(int id, const QVariant &value) const;
    // Sets it through its property, as the scene would.
    void setSetting(int id, const QVariant &value);
    // A sensor object exists and its link is not down.
    bool linkUp() const;
    // Asks for the disconnection as the scene's button does; then(true) once
    // the link is down, then(false) when it is still up after 1000 ms; at
    // once without a link.
    void whenLinkDown(const std::function<void(bool down)> &then);
    // Closes the device screens and deletes the sensor object, if any.
    void removeSensorObject();

    // Accessors.
    Q_INVOKABLE void getDataTableModbusChange(int index, QVariant value);
    Q_INVOKABLE void setThemeLog(int theme);
    Q_INVOKABLE int getChartType();
    Q_INVOKABLE int getPendingWork();
    Q_INVOKABLE void setPendingWork(int work);

    // Commands of the scene's buttons: 0 when handed to the sensor object,
    // -1 when refused (the reason goes to the console).
    Q_INVOKABLE int buttonReadInfoClick();
    Q_INVOKABLE int buttonReadClick();
    Q_INVOKABLE int buttonWriteClick();
    Q_INVOKABLE int buttonEditDialogClick(QVariantList dataEdit, int idSceen = 0);
    Q_INVOKABLE int buttonAddDeviceModbusClick(int idChoose, QString screenName);
    Q_INVOKABLE int buttonRemoveDeviceModbusClick(int idScreen);
    Q_INVOKABLE int buttonExportExcel(QString nameSave = QString(), int idScreen = 0);
    // Saves the chart item as a PNG picture of its current size at a path
    // chosen in the save dialog, which proposes the model, the slave ID
    // (idDevice on a device screen) and the time. The file is written once
    // the item has been drawn; the console says where, or that it failed.
    Q_INVOKABLE int buttonSaveChartImageClick(QObject *chart, int idScreen = 0, int idDevice = 0);
    Q_INVOKABLE int doneWorks();

    // Sensor selection and catalogue queries.
    Q_INVOKABLE int getGroupSensor();
    Q_INVOKABLE QVariant getListBaudrate();
    Q_INVOKABLE int buttonConnectClick(bool state);
    Q_INVOKABLE int buttonScanIDclick();

    // Serial port watcher.
    Q_INVOKABLE void startScanPort();
    Q_INVOKABLE void stopScanPort();
    Q_INVOKABLE bool checkPortExist(QVariant listPort);
    // What the system tells of each port of a port list (description and
    // maker), in the list's order; empty where it tells nothing.
    Q_INVOKABLE QStringList portDescriptions(const QVariant &listPort) const;

    // Configuration files, chosen in the native dialogs.
    Q_INVOKABLE void saveConfig();
    Q_INVOKABLE void openConfig();

    // Factory login: checks the typed text against the key stored beside the
    // program; the text itself is neither logged nor kept.
    Q_INVOKABLE bool checkFactoryPassword(const QString &typed);

    TrafficLog *traffic() { return &traffic_; }
    TrafficFilter *trafficView() { return &trafficView_; }
    bool lineConnected() const { return lineConnected_; }
    // Saves the rows the traffic monitor shows as CSV, in the native dialog.
    Q_INVOKABLE int buttonSaveTrafficClick();

public Q_SLOTS:
    dataModel_t getDataModbus() const { return d_.dataModbus; }
    void setDataModbus(dataModel_t value) { d_.dataModbus = value; }
    void resetDataModbus();

Q_SIGNALS:
    void debugConsole(QString msg, int idScreen = 0);
    void dataSendConsole(QString msg, int idScreen = 0);
    void dataReadConsole(QString msg, int idScreen = 0);
    void dataAnalysConsole(QVector<QVariantList> msg, int idScreen = 0);
    void dataFactory(QVector<QVariantList> msg, int idScreen = 0);
    void dataAnalysChart(int type, QDateTime time, double value, QString unit, int idScreen = 0);
    void settupAnalysChart(int type, int idScreen = 0);

    // Emitted when a property's value changes, and only then. The scene is
    // also told of changes made by the application through
    // updateInterfaceMainApp.
    void nameSensorChanged(QString);
    void portnameChanged(QString);
    void baudRateChanged(QSerialPort::BaudRate);
    void deviceAddChanged(ushort);
    void connectTypeChanged(SensorU::ConnectType);
    void dataBitsChanged(QSerialPort::DataBits);
    void parityChanged(QSerialPort::Parity);
    void stopBitsChanged(QSerialPort::StopBits);
    void ipAddressChanged(QString);
    void portSeverChanged(QString);
    void timeOutsChanged(int);
    void retriesChanged(int);
    void funCodeChanged(ModbusU::FuncCode);
    void startAddrChanged(ushort);
    void valueRegChanged(ushort);
    void timerBoxChanged(bool);
    void checkBoxMoreDeviceChanged(bool);

    void checkConnect(bool msg);
    void checkReadInfo(bool msg);
    void clearTable(int idScreen = 0);
    void startWork(int msg, int idScreen = 0);
    void finishWork(int msg, int error, int idScreen = 0);
    void updatePortComPlugin(QVariant listCom, int error);
    void updateInterfaceMainApp(int type, QVariant value);
    void addScreenDataAnalsys(QString screenName, int idScreen, int idDevice);
    void loginFactoryChanged();
    void sessionLogChanged(bool sessionLog);
    void autoReconnectChanged(bool autoReconnect);
    void demoBusRunningChanged(bool running);
    // Where a file the user asked for went (an export, a configuration), or
    // which one failed, in plain words; the scene keeps it in view a while.
    void fileNote(QString text, bool ok, int idScreen);
    void displayFormatChanged(const QString &displayFormat);
    void lineConnectedChanged();

private:
    // Takes value for the setting whose field is field when it differs and
    // its rule allows it; records it when the setting has a key. True when
    // the field changed.
    template <typename Field, typename Value>
    bool take(int id, Field &field, const Value &value)
    {
        if (value == field || !admits(id, plain(value)))
            return false;
        field = Field(value);
        recordSetting(id, plain(field));
        return true;
    }
    template <typename Value>
    static QVariant plain(const Value &value)
    {
        constexpr bool number = std::is_integral<Value>::value && !std::is_same<Value, bool>::value;
        if constexpr (std::is_enum<Value>::value || number)
            return int(value);
        else
            return QVariant::fromValue(value);
    }
    bool admits(int id, const QVariant &value);
    void recordSetting(int id, const QVariant &value);
    bool requestFitsTable();
    void reportCatalogueProblems(const QStringList &problems);
    MainWD_t record() const;
    void finishLinkDownWait();
    int createSensorObject();
    static QJsonObject findSensorEntry(const QJsonArray &catalogue, const QString &name);
    int relaySensorSignals();
    void relayInterfaceUpdate(int type, const QVariant &value);
    void reportScanResult(int work, int error);
    void reportExportResult(int work, int error, int idScreen);
    int gateWork(bool tableRequest = false);
    int stopKeepingPending(const QString &failure, int idScreen = 0);
    void consoleError(const QString &text, int idScreen = 0);
    void consoleInfo(const QString &text, int idScreen = 0);
    void consoleWarn(const QString &text, int idScreen = 0);
    void consoleDisconnected();
    void warnNotSupported();
    void followTraffic(SensorU *sensor);

    MainWD_t d_;
    // Why the last sensor object could not be made, when the catalogue says
    // so; empty for a model that is simply not in it.
    QString catalogueFailure_;
    QStringList reportedCatalogueProblems_; // each is printed once
    SensorU *sensor_ = nullptr;
    QString displayFormat_;
    QString lastScanText_; // the scan dialog's last information line
    QHash<int, QString> exportPaths_; // screen id -> the workbook being written
    ScanPort scanPort_;
    DemoBus demoBus_;
    ReconnectWatch watch_{scanPort_, demoBus_};
    DemoBusControl demo_{*this, demoBus_, scanPort_, watch_};
    ConfigActions config_{*this};
    // Waiting for the link to go down (whenLinkDown).
    QTimer linkDownTimer_;
    QVector<std::function<void(bool)>> linkDownWaiters_;

    TrafficLog traffic_;
    TrafficFilter trafficView_{&traffic_};
    bool lineConnected_ = false;

    // Chart pictures being drawn for saving.
    QVector<QSharedPointer<QQuickItemGrabResult>> chartGrabs_;
};

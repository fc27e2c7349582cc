#include "mainwindow.h"

#include "appenum.h"
#include "baudratemodel.h"
#include "catalogue.h"
#include "configfile.h"
#include "configstore.h"
#include "consoletext.h"
#include "factorypassword.h"
#include "filedialogs.h"
#include "humiu.h"
#include "registerformat.h"
#include "settingrules.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {

// Settings-store keys of the recorded properties.
const QString kKeyBaudRate = QStringLiteral("mainAppWD/Baud Rate");
const QString kKeyThemes = QStringLiteral("mainAppWD/Themes");
const QString kKeyNameSensor = QStringLiteral("mainAppWD/Name Sensor");
const QString kKeySlaveId = QStringLiteral("mainAppWD/Slave ID");
const QString kKeyScanRate = QStringLiteral("mainAppWD/Scan Rate");
const QString kKeyCheckBoxScanRate = QStringLiteral("mainAppWD/Check Box Scan Rate");
const QString kKeyCheckBoxMoreDevices = QStringLiteral("mainAppWD/Check Box More Devices");
const QString kKeySessionLog = QStringLiteral("mainAppWD/Session Log");
const QString kKeyDataBits = QStringLiteral("connectOptionsWindow/Data Bits");
const QString kKeyParity = QStringLiteral("connectOptionsWindow/Parity");
const QString kKeyStopBits = QStringLiteral("connectOptionsWindow/Stop Bits");
const QString kKeyTimeOuts = QStringLiteral("connectOptionsWindow/TimeOuts");
const QString kKeyConnectType = QStringLiteral("connectOptionsWindow/Connect Type");
const QString kKeyIpAddress = QStringLiteral("connectOptionsWindow/IP Address");
const QString kKeyTcpPort = QStringLiteral("connectOptionsWindow/Port");
const QString kKeyAutoReconnect = QStringLiteral("connectOptionsWindow/Reconnect Automatically");
const QString kKeyDisplayFormat = QStringLiteral("modbusWD/Display Format");

int reconnectWindowMs = 10 * 60 * 1000;
DemoBus::Mode demoOnStart = DemoBus::Off;

const QString kDeviceDisconnected = QStringLiteral("Device is disconnected !");
const QString kJsonFilter = QStringLiteral("Json files (*.json)");
const QString kXlsxFilter = QStringLiteral("xlsx files (*.xlsx)");
const QString kPngFilter = QStringLiteral("PNG images (*.png)");

// Proposed file names carry the moment of the proposal.
QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("hhmmss ddMMyyyy"));
}

// A device screen proposes its title as the export file name. ":" and path
// separators become blanks, so the proposal stays a plain file name inside the
// remembered directory.
QString plainFileName(QString name)
{
    name.replace(QLatin1Char(':'), QLatin1Char(' '));
    name.replace(QLatin1Char('/'), QLatin1Char(' '));
    name.replace(QLatin1Char('\\'), QLatin1Char(' '));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name.fill(QLatin1Char(' '));
    return name;
}

// A dotted IPv4 address of four numbers, an IPv6 address, or a host name
// (letters, digits, hyphens, dots). Short IPv4 forms such as "10.0.1" are
// refused: on a plant network they are typing errors.
bool validHost(const QString &text)
{
    static const QRegularExpression ipv4(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"));
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    static const QRegularExpression hostName(QStringLiteral(
        "^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    QHostAddress address;
    if (numeric.match(text).hasMatch())
        return ipv4.match(text).hasMatch() && address.setAddress(text);
    if (text.contains(QLatin1Char(':')))
        return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol;
    return hostName.match(text).hasMatch();
}

bool validTcpPort(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    return digits.match(text).hasMatch() && text.toInt() >= 1 && text.toInt() <= 65535;
}

// Present in the watcher's list, or (a path such as a simulator's link) on disk.
bool portPresent(const QString &port, const QStringList &names)
{
    QString name = port;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    return names.contains(name) || (QDir::isAbsolutePath(port) && QFileInfo::exists(port));
}

} // namespace

MainWindow::MainWindow(QObject *parent)
    : QObject(parent)
{
    d_.parity = -1;
    d_.startAddr = 0;
    d_.loginFactory = false;
    d_.checkBoxMoreDevice = true;
    displayFormat_ = RegisterFormat().name();
    connect(&scanPort_, &ScanPort::updatePortComPlugin, this, &MainWindow::onPortList);
    connect(&scanPort_, &ScanPort::polled, this, &MainWindow::onPortsPolled);
    connect(&demoBus_, &DemoBus::started, this, &MainWindow::onDemoStarted);
    connect(&demoBus_, &DemoBus::failed, this, &MainWindow::onDemoFailed);
    if (demoOnStart != DemoBus::Off) {
        const bool tcp = demoOnStart == DemoBus::Tcp;
        demoOnStart = DemoBus::Off;
        // After the scene has written its defaults.
        QTimer::singleShot(0, this, [this, tcp] { startDemoBus(tcp); });
    }
}

void MainWindow::startDemoBusWithFirstWindow(DemoBus::Mode mode)
{
    demoOnStart = mode;
}

void MainWindow::setReconnectWindowForTests(int ms)
{
    reconnectWindowMs = ms;
}

// The running job gets its bounded time to stop before the worker goes, and
// only then the port watcher.
MainWindow::~MainWindow()
{
    SensorU *sensor = sensor_;
    sensor_ = nullptr;
    delete sensor;
}

// ---------------------------------------------------------------- properties

void MainWindow::recordSetting(const QString &key, int id, const QVariant &value)
{
    ConfigStore::instance().setValue(key, id, value);
}

// A value outside its setting's range is refused with a warning that names
// the setting and its range; the property keeps its value.
bool MainWindow::acceptSetting(int setting, qint64 value)
{
    const auto rule = SettingRules::Setting(setting);
    if (SettingRules::accepts(rule, value))
        return true;
    consoleWarn(SettingRules::refusal(rule, QString::number(value)));
    return false;
}

void MainWindow::setNameSensor(const QString &name)
{
    if (name == d_.nameSensor)
        return;
    d_.nameSensor = name;
    recordSetting(kKeyNameSensor, AppEnum::MAIN_APP_NAME_SENSOR, name);
    if (sensor_ && sensor_->getName() != name)
        dismantleSensorObject();
    consoleInfo(QStringLiteral("Sensor select is: ") + name);
    Q_EMIT nameSensorChanged(d_.nameSensor);
}

void MainWindow::setPortname(const QString &name)
{
    if (name == d_.portname)
        return;
    const QString previous = d_.portname;
    d_.portname = name;
    if (name.startsWith(QLatin1String("tty")))
        d_.portname.prepend(QLatin1String("/dev/"));
    if (d_.portname != previous)
        Q_EMIT portnameChanged(d_.portname);
}

void MainWindow::setBaudRate(QSerialPort::BaudRate baudRate)
{
    if (baudRate == d_.baudRate || !acceptSetting(SettingRules::BaudRate, baudRate))
        return;
    d_.baudRate = baudRate;
    recordSetting(kKeyBaudRate, AppEnum::MAIN_APP_BAUDRATE, int(baudRate));
    Q_EMIT baudRateChanged(baudRate);
}

void MainWindow::setDeviceAdd(ushort deviceAdd)
{
    if (deviceAdd == d_.deviceAdd || !acceptSetting(SettingRules::SlaveId, deviceAdd))
        return;
    d_.deviceAdd = quint8(deviceAdd);
    recordSetting(kKeySlaveId, AppEnum::MAIN_APP_SLAVE_ID, int(deviceAdd));
    Q_EMIT deviceAddChanged(deviceAdd);
}

void MainWindow::setConnectType(SensorU::ConnectType connectType)
{
    if (connectType == d_.connectType)
        return;
    d_.connectType = qint8(connectType);
    recordSetting(kKeyConnectType, AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE, int(d_.connectType));
    Q_EMIT connectTypeChanged(connectType);
}

void MainWindow::setDataBits(QSerialPort::DataBits dataBits)
{
    if (dataBits == d_.dataBits || !acceptSetting(SettingRules::DataBits, dataBits))
        return;
    d_.dataBits = dataBits;
    recordSetting(kKeyDataBits, AppEnum::CONNECT_OPTION_WINDOW_DATABIT, int(dataBits));
    Q_EMIT dataBitsChanged(dataBits);
}

void MainWindow::setParity(QSerialPort::Parity parity)
{
    if (parity == d_.parity || !acceptSetting(SettingRules::Parity, parity))
        return;
    d_.parity = parity;
    recordSetting(kKeyParity, AppEnum::CONNECT_OPTION_WINDOW_PARITY, int(parity));
    Q_EMIT parityChanged(parity);
}

void MainWindow::setStopBits(QSerialPort::StopBits stopBits)
{
    if (stopBits == d_.stopBits || !acceptSetting(SettingRules::StopBits, stopBits))
        return;
    d_.stopBits = stopBits;
    recordSetting(kKeyStopBits, AppEnum::CONNECT_OPTION_WINDOW_STOPBIT, int(stopBits));
    Q_EMIT stopBitsChanged(stopBits);
}

// An address or port that cannot be one is refused with a warning; an empty
// text clears the field.
void MainWindow::setIpAddress(const QString &ipAddress)
{
    if (ipAddress == d_.ipAddress)
        return;
    if (!ipAddress.isEmpty() && !validHost(ipAddress)) {
        consoleWarn(QStringLiteral("Invalid IP address: ") + ipAddress);
        return;
    }
    d_.ipAddress = ipAddress;
    recordSetting(kKeyIpAddress, AppEnum::CONNECT_OPTION_WINDOW_IP_ADDRESS, ipAddress);
    Q_EMIT ipAddressChanged(ipAddress);
}

void MainWindow::setPortSever(const QString &portSever)
{
    if (portSever == d_.portSever)
        return;
    if (!portSever.isEmpty() && !validTcpPort(portSever)) {
        consoleWarn(QStringLiteral("Invalid TCP port: ") + portSever
                    + QStringLiteral(" (1 to 65535)"));
        return;
    }
    d_.portSever = portSever;
    recordSetting(kKeyTcpPort, AppEnum::CONNECT_OPTION_WINDOW_TCP_PORT, portSever);
    Q_EMIT portSeverChanged(portSever);
}

void MainWindow::setTimeOuts(int timeOuts)
{
    if (timeOuts == d_.timeOuts || !acceptSetting(SettingRules::TimeOut, timeOuts))
        return;
    d_.timeOuts = timeOuts;
    recordSetting(kKeyTimeOuts, AppEnum::CONNECT_OPTION_WINDOW_TIMEOUT, timeOuts);
    Q_EMIT timeOutsChanged(timeOuts);
}

void MainWindow::setTimerSend(int timerSend)
{
    if (timerSend == d_.timerSend || !acceptSetting(SettingRules::ScanRate, timerSend))
        return;
    d_.timerSend = timerSend;
    recordSetting(kKeyScanRate, AppEnum::MAIN_APP_SCAN_RATE, timerSend);
    Q_EMIT retriesChanged(timerSend);
}

void MainWindow::setFunCode(ModbusU::FuncCode funCode)
{
    if (funCode == d_.funCode || !acceptSetting(SettingRules::Table, funCode))
        return;
    d_.funCode = qint8(funCode);
    Q_EMIT funCodeChanged(funCode);
}

void MainWindow::setStartAddr(int startAddr)
{
    if (startAddr == d_.startAddr || !acceptSetting(SettingRules::StartAddress, startAddr))
        return;
    d_.startAddr = quint16(startAddr);
    Q_EMIT startAddrChanged(d_.startAddr);
}

void MainWindow::setValueReg(ushort valueReg)
{
    if (valueReg == d_.valueReg || !acceptSetting(SettingRules::ValueCount, valueReg))
        return;
    d_.valueReg = valueReg;
    Q_EMIT valueRegChanged(valueReg);
}

void MainWindow::setTimerBox(bool timerBox)
{
    if (timerBox == d_.timerBox)
        return;
    d_.timerBox = timerBox;
    recordSetting(kKeyCheckBoxScanRate, AppEnum::MAIN_APP_CHECKBOX_SCAN_RATE, timerBox);
    Q_EMIT timerBoxChanged(timerBox);
}

void MainWindow::setLoginFactory(bool loginFactory)
{
    if (loginFactory == d_.loginFactory)
        return;
    d_.loginFactory = loginFactory;
    Q_EMIT loginFactoryChanged();
}

void MainWindow::setCheckBoxMoreDevice(bool checkBoxMoreDevice)
{
    if (checkBoxMoreDevice == d_.checkBoxMoreDevice)
        return;
    d_.checkBoxMoreDevice = checkBoxMoreDevice;
    recordSetting(kKeyCheckBoxMoreDevices, AppEnum::MAIN_APP_CHECKBOX_MORE_DEVICE, checkBoxMoreDevice);
    Q_EMIT checkBoxMoreDeviceChanged(checkBoxMoreDevice);
}

// Reaches the worker with the parameters of the next job or connection.
void MainWindow::setSessionLog(bool sessionLog)
{
    if (sessionLog == d_.sessionLog)
        return;
    d_.sessionLog = sessionLog;
    recordSetting(kKeySessionLog, AppEnum::MAIN_APP_SESSION_LOG, sessionLog);
    Q_EMIT sessionLogChanged(sessionLog);
}

void MainWindow::setAutoReconnect(bool autoReconnect)
{
    if (autoReconnect == autoReconnect_)
        return;
    autoReconnect_ = autoReconnect;
    recordSetting(kKeyAutoReconnect, AppEnum::CONNECT_OPTION_WINDOW_AUTO_RECONNECT, autoReconnect);
    if (!autoReconnect)
        stopWatching();
    Q_EMIT autoReconnectChanged(autoReconnect);
}

void MainWindow::setDisplayFormat(const QString &displayFormat)
{
    if (displayFormat == displayFormat_)
        return;
    if (!RegisterFormat::names().contains(displayFormat)) {
        consoleWarn(SettingRules::refusal(SettingRules::DisplayFormat, SettingRules::describe(QJsonValue(displayFormat))));
        return;
    }
    displayFormat_ = displayFormat;
    recordSetting(kKeyDisplayFormat, AppEnum::MODBUS_WINDOW_DISPLAY_FORMAT, displayFormat);
    Q_EMIT displayFormatChanged(displayFormat);
}

// ----------------------------------------------------------------- accessors

void MainWindow::resetDataModbus()
{
    for (QVariant &value : d_.dataModbus.values)
        value = QVariant();
}

void MainWindow::getDataTableModbusChange(int index, QVariant value)
{
    if (index < 0 || index >= dataModel_t::kSize)
        return;
    d_.dataModbus.values[size_t(index)] = value;
}

void MainWindow::setThemeLog(int theme)
{
    if (theme == ConsoleText::theme())
        return;
    ConsoleText::setTheme(theme);
    recordSetting(kKeyThemes, AppEnum::MAIN_APP_THEME, theme);
}

int MainWindow::getChartType()
{
    return sensor_ ? sensor_->getChartType() : SensorU::UNKOWN;
}

int MainWindow::getPendingWork()
{
    return sensor_ ? sensor_->getPendingWork() : SensorU::UNKNOWN;
}

void MainWindow::setPendingWork(int work)
{
    if (sensor_)
        sensor_->setPendingWork(SensorU::WorkType(work));
}

void MainWindow::consoleError(const QString &text, int idScreen)
{
    Q_EMIT debugConsole(ConsoleText::errorForm(text), idScreen);
}

void MainWindow::consoleInfo(const QString &text, int idScreen)
{
    Q_EMIT debugConsole(ConsoleText::infoForm(text), idScreen);
}

void MainWindow::consoleWarn(const QString &text, int idScreen)
{
    Q_EMIT debugConsole(ConsoleText::warnForm(text), idScreen);
}

// A catalogue that cannot be read, or a model it refuses, is named as the
// cause; "not supported" is left for a model the catalogue does not have.
void MainWindow::warnNotSupported()
{
    if (!catalogueFailure_.isEmpty())
        consoleWarn(catalogueFailure_);
    else
        consoleWarn(QStringLiteral("Sensor: ") + d_.nameSensor + QStringLiteral(" is not supported"));
}

void MainWindow::reportCatalogueProblems(const QStringList &problems)
{
    for (const QString &problem : problems) {
        if (reportedCatalogueProblems_.contains(problem))
            continue;
        reportedCatalogueProblems_.append(problem);
        consoleWarn(problem);
    }
}

// ------------------------------------------------------------------ commands

// A job started by hand needs a link and cancels any pending resumption; a
// read or write request must fit its table; the running job is stopped first.
int MainWindow::gateWork(bool tableRequest)
{
    if (!sensor_) {
        consoleError(kDeviceDisconnected);
        return -1;
    }
    sensor_->setPendingWork(SensorU::UNKNOWN);
    if (sensor_->getState() == SensorU::DISCONNECT) {
        consoleError(kDeviceDisconnected);
        return -1;
    }
    if (tableRequest && !requestFitsTable())
        return -1;
    return sensor_->stopWork() == 0 ? 0 : -1;
}

int MainWindow::buttonReadInfoClick()
{
    if (gateWork() != 0)
        return -1;
    sensor_->readInfo(record());
    return 0;
}

// The request of the read and write buttons must fit one Modbus table.
bool MainWindow::requestFitsTable()
{
    if (d_.funCode < 1 || d_.funCode > 4) {
        consoleWarn(SettingRules::refusal(SettingRules::Table, QString::number(d_.funCode)));
        return false;
    }
    if (!SettingRules::accepts(SettingRules::ValueCount, d_.valueReg)
        || !SettingRules::withinAddressSpace(d_.startAddr, d_.valueReg)) {
        consoleWarn(SettingRules::refusal(SettingRules::ValueCount, QString::number(d_.valueReg)));
        return false;
    }
    return true;
}

int MainWindow::buttonReadClick()
{
    if (gateWork(true) != 0)
        return -1;
    sensor_->read(record());
    return 0;
}

int MainWindow::buttonWriteClick()
{
    if (gateWork(true) != 0)
        return -1;
    sensor_->write(record());
    return 0;
}

int MainWindow::buttonEditDialogClick(QVariantList dataEdit, int idSceen)
{
    if (gateWork() != 0)
        return -1;
    sensor_->writeDialog(record(), dataEdit, idSceen);
    return 0;
}

// A cyclic job interrupted for a screen change or an export becomes pending
// work, which the scene resumes once that is done.
int MainWindow::stopKeepingPending(const QString &failure, int idScreen)
{
    if (!sensor_)
        return -1;
    sensor_->setKeepPending(true);
    if (sensor_->stopWork() != 0) {
        consoleWarn(failure, idScreen);
        return -1;
    }
    return 0;
}

int MainWindow::buttonAddDeviceModbusClick(int idChoose, QString screenName)
{
    if (!acceptSetting(SettingRules::SlaveId, idChoose))
        return -1;
    if (!SettingRules::acceptsScreenName(screenName)) {
        consoleWarn(SettingRules::refusal(SettingRules::DeviceScreens, QLatin1Char('"') + screenName + QLatin1Char('"')));
        return -1;
    }
    if (stopKeepingPending(QStringLiteral("An error occurred while add device")) != 0)
        return -1;
    sensor_->addScreen(idChoose, screenName);
    return 0;
}

int MainWindow::buttonRemoveDeviceModbusClick(int idScreen)
{
    if (stopKeepingPending(QStringLiteral("An error occurred while removing device")) != 0)
        return -1;
    sensor_->removeScreen(idScreen);
    return 0;
}

int MainWindow::buttonExportExcel(QString nameSave, int idScreen)
{
    if (!sensor_ || sensor_->screenDataEmpty(idScreen)) {
        consoleWarn(QStringLiteral("No data to export to excell"), idScreen);
        return -1;
    }
    const QString fileName = nameSave.isEmpty() ? QStringLiteral("export_Excell_") + timeStamp() : nameSave;
    const QString proposed = FileDialogs::rememberedDirectory() + QLatin1Char('/') + plainFileName(fileName);
    const QString path = FileDialogs::current().saveFileName(QStringLiteral("Save File"), proposed, kXlsxFilter);
    // The dialog runs its own event loop: the sensor object may be gone now.
    if (path.isEmpty()) {
        consoleWarn(QStringLiteral("Path is empty"));
        return 0;
    }
    FileDialogs::rememberDirectoryOf(path);
    if (stopKeepingPending(QStringLiteral("An error occurred while exporting excell"), idScreen) != 0)
        return -1;
    sensor_->exportExcel(record(), path, idScreen);
    return 0;
}

int MainWindow::buttonSaveChartImageClick(QObject *chart, int idScreen, int idDevice)
{
    QPointer<QQuickItem> item = qobject_cast<QQuickItem *>(chart);
    if (!item || !item->isVisible() || item->width() < 1 || item->height() < 1) {
        consoleWarn(QStringLiteral("No chart to save"), idScreen);
        return -1;
    }
    const QString model = d_.nameSensor.section(QStringLiteral(" - "), 0, 0).trimmed();
    const int slave = idScreen == AppEnum::SCREEN_MAIN ? int(d_.deviceAdd) : idDevice;
    const QString name = QStringLiteral("chart_%1_ID%2_%3.png").arg(model).arg(slave).arg(timeStamp());
    const QString proposed = FileDialogs::rememberedDirectory() + QLatin1Char('/') + plainFileName(name);
    QString path = FileDialogs::current().saveFileName(QStringLiteral("Save Chart Image"), proposed, kPngFilter);
    if (path.isEmpty())
        return 0;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    FileDialogs::rememberDirectoryOf(path);
    // The dialog runs its own event loop: the chart may be gone now.
    const QSharedPointer<QQuickItemGrabResult> grab = item ? item->grabToImage() : nullptr;
    if (!grab) {
        consoleWarn(QStringLiteral("Save chart image failed: ") + path, idScreen);
        return -1;
    }
    chartGrabs_.append(grab);
    QQuickItemGrabResult *result = grab.data();
    connect(result, &QQuickItemGrabResult::ready, this, [this, result, path, idScreen] {
        if (result->image().save(path, "PNG"))
            consoleInfo(QStringLiteral("Chart image saved: ") + path, idScreen);
        else
            consoleWarn(QStringLiteral("Save chart image failed: ") + path, idScreen);
        // Released once its signal has returned.
        QTimer::singleShot(0, this, [this, result] {
            chartGrabs_.erase(std::remove_if(chartGrabs_.begin(), chartGrabs_.end(),
                                             [result](const auto &held) { return held.data() == result; }),
                              chartGrabs_.end());
        });
    });
    return 0;
}

int MainWindow::doneWorks()
{
    if (!sensor_)
        return -1;
    sensor_->stopWork();
    return 0;
}

// The sensor object's results reach the scene under the same names.
int MainWindow::relaySensorSignals()
{
    if (!sensor_)
        return -1;
    connect(sensor_, &SensorU::debugConsole, this, &MainWindow::debugConsole);
    connect(sensor_, &SensorU::dataSendConsole, this, &MainWindow::dataSendConsole);
    connect(sensor_, &SensorU::dataReadConsole, this, &MainWindow::dataReadConsole);
    connect(sensor_, &SensorU::dataAnalysConsole, this, &MainWindow::dataAnalysConsole);
    connect(sensor_, &SensorU::dataFactory, this, &MainWindow::dataFactory);
    connect(sensor_, &SensorU::dataAnalysChart, this, &MainWindow::dataAnalysChart);
    connect(sensor_, &SensorU::clearTable, this, &MainWindow::clearTable);
    // The reconnect bookkeeping sees a change of the link before the scene does.
    connect(sensor_, &SensorU::checkConnect, this, &MainWindow::onSensorConnect);
    connect(sensor_, &SensorU::linkLost, this, &MainWindow::onLinkLost);
    connect(sensor_, &SensorU::checkConnect, this, &MainWindow::checkConnect);
    connect(sensor_, &SensorU::startWork, this, &MainWindow::startWork);
    connect(sensor_, &SensorU::finishWork, this, &MainWindow::finishWork);
    connect(sensor_, &SensorU::updateInterfaceMainApp, this, &MainWindow::updateInterfaceMainApp);
    connect(sensor_, &SensorU::addScreenDataAnalsys, this, &MainWindow::addScreenDataAnalsys);
    Q_EMIT settupAnalysChart(sensor_->getChartType(), AppEnum::SCREEN_ALL);
    return 0;
}

// ---------------------------------------------------------- sensor selection

// Closes the device screens and deletes the sensor object (its destructor
// gives the running job its bounded time to stop); the device-screen list of
// the configuration starts empty again.
void MainWindow::dismantleSensorObject()
{
    stopWatching();
    Q_EMIT updateInterfaceMainApp(AppEnum::REMOVE_ALL_SUBSCREEN_READINFO, -1);
    Q_EMIT updateInterfaceMainApp(AppEnum::RESET_SIZE_TABLE_DATA, -1);
    // Cleared before the delete: the delete may run a nested event loop that
    // calls back into this object.
    SensorU *sensor = sensor_;
    sensor_ = nullptr;
    delete sensor;
    Q_EMIT updateInterfaceMainApp(AppEnum::CHECKBOX_MULTI_DEVICES, false);
    ConfigStore::instance().setScreenList({});
}

QJsonObject MainWindow::findSensorEntry(const QJsonArray &catalogue, const QString &name)
{
    return Catalogue::findEntry(catalogue, name);
}

int MainWindow::createSensorObject()
{
    const QString name = d_.nameSensor;
    if (sensor_)
        dismantleSensorObject();
    catalogueFailure_.clear();
    const QJsonArray catalogue = Catalogue::read(nullptr, &catalogueFailure_);
    if (!catalogueFailure_.isEmpty())
        return -1;
    const QJsonObject entry = findSensorEntry(catalogue, name);
    if (!entry.contains(QStringLiteral("group")))
        return -1;
    QStringList problems;
    const bool usable = Catalogue::checkModel(entry, &problems, &catalogueFailure_);
    reportCatalogueProblems(problems);
    if (!usable)
        return -1;
    switch (entry.value(QStringLiteral("group")).toInt()) {
    case SensorU::TEMPHUMD_GROUP:
        sensor_ = new HumiU(entry, name, nullptr);
        break;
    case SensorU::MODBUS_GROUP:
        sensor_ = new ModbusU(entry, name, nullptr);
        break;
    default:
        return -1;
    }
    return relaySensorSignals();
}

int MainWindow::getGroupSensor()
{
    if (!sensor_ && createSensorObject() != 0) {
        warnNotSupported();
        return SensorU::UNKNOWN_GROUP;
    }
    return sensor_->getGroup();
}

QVariant MainWindow::getListBaudrate()
{
    QList<QObject *> list;
    bool opened = false;
    const QJsonArray catalogue = Catalogue::read(&opened);
    if (!opened) {
        list.append(new baudRateModel(0, 0, nullptr));
    } else {
        const QJsonObject entry = findSensorEntry(catalogue, d_.nameSensor);
        const QJsonArray rates = entry.value(QStringLiteral("baudrate")).toArray();
        for (const QJsonValue &rate : rates) {
            const QJsonObject element = rate.toObject();
            list.append(new baudRateModel(element.value(QStringLiteral("map")).toInt(0),
                                          element.value(QStringLiteral("value")).toInt(0), nullptr));
        }
    }
    // The list belongs to the scene: its garbage collector frees the objects
    // once the baud-rate dialog lets go of them.
    for (QObject *object : qAsConst(list))
        QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
    return QVariant::fromValue(list);
}

int MainWindow::buttonConnectClick(bool state)
{
    if (!state) {
        if (!sensor_) {
            consoleError(kDeviceDisconnected);
            return -1;
        }
        // The user's own disconnect is never undone by the reconnect watch.
        userDisconnect_ = true;
        stopWatching();
        sensor_->setPendingWork(SensorU::UNKNOWN);
        sensor_->disconnectDevice();
        return 0;
    }
    if ((!sensor_ || sensor_->getName() != d_.nameSensor) && createSensorObject() != 0) {
        warnNotSupported();
        return -1;
    }
    if (!sensor_->isSupportConnect(d_.connectType)) {
        // A model the catalogue gives no connection type at all says so; one
        // that lacks only this type is refused quietly.
        if (!sensor_->isSupportConnect(SensorU::SERIAL) && !sensor_->isSupportConnect(SensorU::TCP))
            consoleWarn(Catalogue::noConnectTypes(QJsonObject{{QStringLiteral("name"), sensor_->getName()}}));
        return -1;
    }
    if (sensor_->getState() != SensorU::DISCONNECT)
        return 0;
    if (d_.connectType == SensorU::TCP && (d_.ipAddress.isEmpty() || d_.portSever.isEmpty())) {
        consoleError(QStringLiteral("Enter the IP address and port of the Modbus TCP server"));
        return -1;
    }
    userDisconnect_ = false;
    stopWatching();
    linkRecord_ = record();
    linkWasUp_ = false;
    sensor_->connectDevice(linkRecord_);
    return 0;
}

int MainWindow::buttonScanIDclick()
{
    if (scanPort_.noPortFound()) {
        consoleError(QStringLiteral("Please select COM port"));
        return -1;
    }
    // The scan opens the port itself: never while a link or a work holds it.
    if (sensor_ && sensor_->getState() != SensorU::DISCONNECT) {
        consoleWarn(QStringLiteral("Disconnect before scanning"));
        return -1;
    }
    if (!sensor_ && createSensorObject() != 0) {
        warnNotSupported();
        return -1;
    }
    if (sensor_->getGroup() != SensorU::MODBUS_GROUP) {
        consoleWarn(QStringLiteral("Sensor no support scan ID"));
        return -1;
    }
    sensor_->scanSlaveId(record());
    return 0;
}

// --------------------------------------------------------- port watcher

void MainWindow::startScanPort()
{
    scanPort_.resumePolling();
}

void MainWindow::stopScanPort()
{
    scanPort_.pausePolling();
}

bool MainWindow::checkPortExist(QVariant listPort)
{
    QString name = d_.portname;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    const QVariantList ports = listPort.toList();
    for (const QVariant &port : ports) {
        if (port == QVariant(name))
            return true;
    }
    return false;
}

// ------------------------------------------------------ automatic reconnect

// The record handed to the sensor object: the demo bus's port-list entry
// stands for the simulator's line.
MainWD_t MainWindow::record() const
{
    MainWD_t r = d_;
    if (r.portname == DemoBus::portName() && demoBus_.mode() == DemoBus::Serial)
        r.portname = demoBus_.linkPath();
    return r;
}

void MainWindow::onSensorConnect(bool up)
{
    if (up) {
        linkWasUp_ = true;
        if (watching_ && reconnecting_) {
            const qint64 seconds = watchClock_.elapsed() / 1000;
            stopWatching();
            consoleInfo(QStringLiteral("Reconnected to %1 after %2 s").arg(linkRecord_.portname).arg(seconds));
        }
    } else {
        reconnecting_ = false; // a failed attempt; the next tick tries again
    }
}

// A serial line that was up vanished: watch for the same port (the watcher
// polls once a second) for a bounded time. The scene's read-info on the
// reconnect resumes the reading of every screen.
void MainWindow::onLinkLost()
{
    if (!autoReconnect_ || userDisconnect_ || linkRecord_.connectType != SensorU::SERIAL)
        return;
    if (!linkWasUp_ && !watching_)
        return; // a port that never opened is not waited for
    linkWasUp_ = false;
    reconnecting_ = false;
    if (!watching_) {
        watching_ = true;
        watchClock_.start();
    }
    scanPort_.resumePolling();
}

// A demo bus started while nothing was connected becomes the chosen port when
// its line heads the list, that is when no adapter is plugged in.
void MainWindow::onPortList(QVariant listCom, int error)
{
    if (preselectDemo_ && error == 0 && listCom.toStringList().contains(DemoBus::portName())) {
        preselectDemo_ = false;
        if (listCom.toStringList().constFirst() == DemoBus::portName() && !linkUp())
            setPortname(DemoBus::portName());
    }
    Q_EMIT updatePortComPlugin(listCom, error);
}

void MainWindow::onPortsPolled(const QStringList &names)
{
    if (!watching_)
        return;
    if (watchClock_.elapsed() > reconnectWindowMs) {
        stopWatching();
        consoleWarn(QStringLiteral("%1 did not come back within %2 minutes; press Connect to try again")
                        .arg(linkRecord_.portname)
                        .arg(reconnectWindowMs / 60000));
        return;
    }
    if (reconnecting_ || !sensor_ || sensor_->getState() != SensorU::DISCONNECT)
        return;
    if (!portPresent(linkRecord_.portname, names))
        return;
    reconnecting_ = true;
    sensor_->connectDevice(linkRecord_);
}

void MainWindow::stopWatching()
{
    watching_ = false;
    reconnecting_ = false;
}

// ------------------------------------------------------------------ demo bus

int MainWindow::startDemoBus(bool tcp)
{
    const DemoBus::Mode mode = tcp ? DemoBus::Tcp : DemoBus::Serial;
    if (demoBus_.mode() == mode)
        return 0;
    if (demoBus_.mode() != DemoBus::Off)
        stopDemoBus();
    QString why;
    if (!demoBus_.start(mode, &why)) {
        consoleError(QStringLiteral("Demo bus (simulated) unavailable: ") + why);
        return -1;
    }
    return 0;
}

int MainWindow::stopDemoBus()
{
    if (demoBus_.mode() == DemoBus::Off)
        return 0;
    const bool onDemo = linkRecord_.connectType == SensorU::TCP
                            ? linkRecord_.portSever == QString::number(demoBus_.tcpPort())
                            : linkRecord_.portname == demoBus_.linkPath();
    if (onDemo && linkUp())
        disconnectForLoading();
    demoBus_.stop();
    scanPort_.setExtraPorts({});
    consoleInfo(QStringLiteral("Demo bus (simulated) stopped"));
    setDemoBusShown(false);
    return 0;
}

// Sets a setting as the scene would and tells the scene to show it.
void MainWindow::applyForDemo(int id, const QVariant &value)
{
    switch (id) {
    case AppEnum::MAIN_APP_NAME_SENSOR:
        if (value.toString() == d_.nameSensor)
            return;
        setNameSensor(value.toString());
        break;
    case AppEnum::MAIN_APP_SLAVE_ID:
        if (value.toInt() == d_.deviceAdd)
            return;
        setDeviceAdd(ushort(value.toInt()));
        break;
    case AppEnum::MAIN_APP_BAUDRATE:
        if (value.toInt() == d_.baudRate)
            return;
        setBaudRate(QSerialPort::BaudRate(value.toInt()));
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_DATABIT:
        if (value.toInt() == d_.dataBits)
            return;
        setDataBits(QSerialPort::DataBits(value.toInt()));
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_PARITY:
        if (value.toInt() == d_.parity)
            return;
        setParity(QSerialPort::Parity(value.toInt()));
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_STOPBIT:
        if (value.toInt() == d_.stopBits)
            return;
        setStopBits(QSerialPort::StopBits(value.toInt()));
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE:
        if (value.toInt() == d_.connectType)
            return;
        setConnectType(SensorU::ConnectType(value.toInt()));
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_IP_ADDRESS:
        if (value.toString() == d_.ipAddress)
            return;
        setIpAddress(value.toString());
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_TCP_PORT:
        if (value.toString() == d_.portSever)
            return;
        setPortSever(value.toString());
        break;
    default:
        return;
    }
    Q_EMIT updateInterfaceMainApp(id, value);
}

// A link in use is left alone; otherwise the demo's line and the model at
// slave ID 1 are selected, with the simulator's framing.
void MainWindow::onDemoStarted()
{
    const QStringList models = DemoBus::models();
    QStringList shortNames;
    for (const QString &model : models)
        shortNames.append(model.section(QLatin1Char(' '), 0, 0));
    const bool tcp = demoBus_.mode() == DemoBus::Tcp;
    if (!tcp)
        scanPort_.setExtraPorts({{DemoBus::portName(), demoBus_.linkPath()}});
    if (!linkUp()) {
        applyForDemo(AppEnum::MAIN_APP_NAME_SENSOR, models.first());
        applyForDemo(AppEnum::MAIN_APP_SLAVE_ID, 1);
        if (tcp) {
            applyForDemo(AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE, int(SensorU::TCP));
            applyForDemo(AppEnum::CONNECT_OPTION_WINDOW_IP_ADDRESS, QStringLiteral("127.0.0.1"));
            applyForDemo(AppEnum::CONNECT_OPTION_WINDOW_TCP_PORT, QString::number(demoBus_.tcpPort()));
        } else {
            applyForDemo(AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE, int(SensorU::SERIAL));
            applyForDemo(AppEnum::MAIN_APP_BAUDRATE, int(QSerialPort::Baud9600));
            applyForDemo(AppEnum::CONNECT_OPTION_WINDOW_DATABIT, int(QSerialPort::Data8));
            applyForDemo(AppEnum::CONNECT_OPTION_WINDOW_PARITY, int(QSerialPort::NoParity));
            applyForDemo(AppEnum::CONNECT_OPTION_WINDOW_STOPBIT, int(QSerialPort::OneStop));
            preselectDemo_ = true;
            // The list with the demo line now rather than at the next tick.
            QMetaObject::invokeMethod(&scanPort_, "getPorts", Qt::QueuedConnection);
        }
    }
    const QString where = tcp ? QStringLiteral("Modbus TCP server 127.0.0.1:%1").arg(demoBus_.tcpPort())
                              : QStringLiteral("port \"%1\"").arg(DemoBus::portName());
    consoleInfo(QStringLiteral("Demo bus (simulated) on %1: %2 at slave IDs 1, 2 and 3")
                    .arg(where, shortNames.join(QStringLiteral(", "))));
    setDemoBusShown(true);
}

void MainWindow::onDemoFailed(const QString &reason)
{
    scanPort_.setExtraPorts({});
    consoleError(QStringLiteral("Demo bus (simulated) failed: ") + reason);
    setDemoBusShown(false);
}

void MainWindow::setDemoBusShown(bool running)
{
    if (running == demoBusShown_)
        return;
    demoBusShown_ = running;
    Q_EMIT demoBusRunningChanged(running);
}

// --------------------------------------------------------- configuration

void MainWindow::saveConfig()
{
    const QString proposed = FileDialogs::rememberedDirectory() + QStringLiteral("/config_") + timeStamp();
    const QString path = FileDialogs::current().saveFileName(QStringLiteral("Save Config"), proposed, kJsonFilter);
    if (path.isEmpty())
        return;
    FileDialogs::rememberDirectoryOf(path);
    if (!ConfigFile::save(path, ConfigStore::instance().snapshot())) {
        consoleWarn(QStringLiteral("File save failed"));
        return;
    }
    consoleInfo(QStringLiteral("Config file is saved at: ") + path);
}

void MainWindow::openConfig()
{
    const QString path = FileDialogs::current().openFileName(QStringLiteral("Open Config"),
                                                             FileDialogs::rememberedDirectory(), kJsonFilter);
    if (path.isEmpty())
        return;
    FileDialogs::rememberDirectoryOf(path);
    QJsonObject config;
    if (!ConfigFile::load(path, &config)) {
        consoleWarn(QStringLiteral("File open failed"));
        return;
    }
    loadConfig(config);
}

bool MainWindow::linkUp() const
{
    return sensor_ && sensor_->getState() != SensorU::DISCONNECT;
}

// Asks for the disconnection as the scene's button does and gives the link up
// to 1000 ms to go down; true when it is down.
bool MainWindow::disconnectForLoading()
{
    if (!linkUp())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(1000);
    connect(this, &MainWindow::checkConnect, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    buttonConnectClick(false);
    if (linkUp()) {
        timer.start();
        // A checkConnect already posted is served by the nested loop only
        // once something new is posted (glib event dispatcher).
        QMetaObject::invokeMethod(&loop, [] {}, Qt::QueuedConnection);
        loop.exec();
    }
    return !linkUp();
}

// The link goes down first; then every setting that differs from the current
// one is pushed to the scene, which sets the property and so records it
// again. Members come in key order: serial settings and check boxes before the
// model name, the device screens last.
void MainWindow::loadConfig(const QJsonObject &config)
{
    if (!disconnectForLoading()) {
        consoleWarn(QStringLiteral("Load file config failed"));
        return;
    }
    consoleInfo(QStringLiteral("Load config file success"));
    if (sensor_)
        dismantleSensorObject();
    for (auto it = config.constBegin(); it != config.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        applySetting(entry.value(QStringLiteral("id")).toInt(0), entry.value(QStringLiteral("value")));
    }
}

// A value of the wrong type or outside its range is refused with a warning
// and the current setting stays; the other members load as written.
void MainWindow::applySetting(int id, const QJsonValue &value)
{
    if ((id < AppEnum::MAIN_APP_BAUDRATE || id > AppEnum::CONNECT_OPTION_WINDOW_TIMEOUT)
        && (id < AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE || id > AppEnum::MODBUS_WINDOW_DISPLAY_FORMAT))
        return;
    QVariant loaded;
    QStringList problems;
    const bool accepted = SettingRules::checkConfigValue(id, value, &loaded, &problems);
    for (const QString &problem : qAsConst(problems))
        consoleWarn(problem);
    if (!accepted)
        return;
    QVariant current;
    switch (id) {
    case AppEnum::MAIN_APP_BAUDRATE:
        current = int(d_.baudRate);
        break;
    case AppEnum::MAIN_APP_THEME:
        current = ConsoleText::theme();
        break;
    case AppEnum::MAIN_APP_NAME_SENSOR:
        current = d_.nameSensor;
        break;
    case AppEnum::MAIN_APP_SLAVE_ID:
        current = int(d_.deviceAdd);
        break;
    case AppEnum::MAIN_APP_SCAN_RATE:
        current = d_.timerSend;
        break;
    case AppEnum::MAIN_APP_CHECKBOX_SCAN_RATE:
        current = d_.timerBox;
        break;
    case AppEnum::MAIN_APP_CHECKBOX_MORE_DEVICE:
        current = d_.checkBoxMoreDevice;
        break;
    case AppEnum::MAIN_APP_SCREENS_MORE_DEVICE:
        // No comparison: the screens were closed before loading.
        if (!loaded.toList().isEmpty())
            Q_EMIT updateInterfaceMainApp(id, loaded);
        return;
    case AppEnum::CONNECT_OPTION_WINDOW_DATABIT:
        current = int(d_.dataBits);
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_PARITY:
        current = int(d_.parity);
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_STOPBIT:
        current = int(d_.stopBits);
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_TIMEOUT:
        current = d_.timeOuts;
        break;
    case AppEnum::MAIN_APP_SESSION_LOG:
        // Applied here, as no control of the scene may carry it; a control
        // that shows it follows the update.
        if (loaded.toBool() != d_.sessionLog) {
            setSessionLog(loaded.toBool());
            Q_EMIT updateInterfaceMainApp(id, loaded);
        }
        return;
    case AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE:
        current = int(d_.connectType);
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_IP_ADDRESS:
        current = d_.ipAddress;
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_TCP_PORT:
        current = d_.portSever;
        break;
    case AppEnum::CONNECT_OPTION_WINDOW_AUTO_RECONNECT:
        current = autoReconnect_;
        break;
    case AppEnum::MODBUS_WINDOW_DISPLAY_FORMAT:
        current = displayFormat_;
        break;
    default:
        return;
    }
    if (loaded != current)
        Q_EMIT updateInterfaceMainApp(id, loaded);
}

// ------------------------------------------------------------ factory login

bool MainWindow::checkFactoryPassword(const QString &typed)
{
    return FactoryPassword::matches(typed);
}

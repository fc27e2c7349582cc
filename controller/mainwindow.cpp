#include "mainwindow.h"

#include "appenum.h"
#include "baudratemodel.h"
#include "catalogue.h"
#include "configstore.h"
#include "consoletext.h"
#include "factorypassword.h"
#include "filedialogs.h"
#include "humiu.h"
#include "settingrules.h"
#include "settingtable.h"

#include <QQmlEngine>

namespace {

const QString kDeviceDisconnected = QStringLiteral("Device is disconnected !");
const QString kXlsxFilter = QStringLiteral("xlsx files (*.xlsx)");
constexpr int kLinkDownBoundMs = 1000;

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

} // namespace

MainWindow::MainWindow(QObject *parent)
    : QObject(parent)
{
    d_.parity = -1;
    d_.startAddr = 0;
    d_.loginFactory = false;
    d_.checkBoxMoreDevice = true;
    // The demo bus may choose its line before the scene sees the list.
    connect(&scanPort_, &ScanPort::updatePortComPlugin, this, [this](const QVariant &listCom, int error) {
        demo_.takePortList(listCom, error);
        Q_EMIT updatePortComPlugin(listCom, error);
    });
    connect(&watch_, &ReconnectWatch::debugConsole, this, &MainWindow::debugConsole);
    connect(&demo_, &DemoBusControl::debugConsole, this, &MainWindow::debugConsole);
    connect(&demo_, &DemoBusControl::updateInterfaceMainApp, this, &MainWindow::updateInterfaceMainApp);
    connect(&demo_, &DemoBusControl::runningChanged, this, &MainWindow::demoBusRunningChanged);
    connect(&config_, &ConfigActions::debugConsole, this, &MainWindow::debugConsole);
    connect(&config_, &ConfigActions::updateInterfaceMainApp, this, &MainWindow::updateInterfaceMainApp);
    // A waiter continues once every receiver of the link's change has seen it.
    linkDownTimer_.setSingleShot(true);
    linkDownTimer_.setInterval(kLinkDownBoundMs);
    connect(&linkDownTimer_, &QTimer::timeout, this, &MainWindow::onLinkChange);
    connect(this, &MainWindow::checkConnect, this, &MainWindow::onLinkChange, Qt::QueuedConnection);
}

void MainWindow::startDemoBusWithFirstWindow(DemoBus::Mode mode)
{
    DemoBusControl::startWithFirstWindow(mode);
}

void MainWindow::setReconnectWindowForTests(int ms)
{
    ReconnectWatch::setWindowForTests(ms);
}

// The running job gets its bounded time to stop before the worker goes, and
// only then the port watcher.
MainWindow::~MainWindow()
{
    watch_.setSensor(nullptr);
    SensorU *sensor = sensor_;
    sensor_ = nullptr;
    delete sensor;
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
    if (!admits(SettingRules::SlaveId, idChoose))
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
    const QString proposed = nameSave.isEmpty()
                                 ? FileDialogs::proposal(QStringLiteral("export_Excell_"))
                                 : FileDialogs::rememberedDirectory() + QLatin1Char('/') + plainFileName(nameSave);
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
    // The reconnect watch sees a change of the link before the scene does.
    watch_.setSensor(sensor_);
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
void MainWindow::removeSensorObject()
{
    if (!sensor_)
        return;
    watch_.setSensor(nullptr);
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
    removeSensorObject();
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
        watch_.disconnectRequested();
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
    const MainWD_t linkRecord = record();
    watch_.connectRequested(linkRecord);
    sensor_->connectDevice(linkRecord);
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

// ------------------------------------------------------------------ the link

bool MainWindow::linkUp() const
{
    return sensor_ && sensor_->getState() != SensorU::DISCONNECT;
}

// The record handed to the sensor object.
MainWD_t MainWindow::record() const
{
    return demo_.resolve(d_);
}

void MainWindow::whenLinkDown(const std::function<void(bool)> &then)
{
    if (!linkUp()) {
        then(true);
        return;
    }
    linkDownWaiters_.append(then);
    if (linkDownTimer_.isActive())
        return;
    buttonConnectClick(false);
    linkDownTimer_.start();
}

// Any change of the link, or the bound, ends the wait: the waiters learn
// whether the link is down now.
void MainWindow::onLinkChange()
{
    if (linkDownWaiters_.isEmpty())
        return;
    linkDownTimer_.stop();
    const QVector<std::function<void(bool)>> waiters = linkDownWaiters_;
    linkDownWaiters_.clear();
    const bool down = !linkUp();
    for (const auto &then : waiters)
        then(down);
}

// ------------------------------------------------------- side jobs and login

int MainWindow::startDemoBus(bool tcp)
{
    return demo_.start(tcp);
}

int MainWindow::stopDemoBus()
{
    return demo_.stop();
}

void MainWindow::saveConfig()
{
    config_.save();
}

void MainWindow::openConfig()
{
    config_.open();
}

bool MainWindow::checkFactoryPassword(const QString &typed)
{
    return FactoryPassword::matches(typed);
}

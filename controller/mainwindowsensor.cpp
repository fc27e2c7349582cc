#include "controller/mainwindow.h"

#include "app/appenum.h"
#include "devices/humiu.h"
#include "modbus/catalogue.h"
#include "modbus/consoletext.h"
#include "models/baudratemodel.h"
#include "settings/configstore.h"

#include <QQmlEngine>

// MainWindow's sensor selection: the sensor object of the chosen model, made
// from its catalogue entry, its signals relayed to the scene; the catalogue
// queries; the connect and scan commands, which need the object.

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
    connect(sensor_, &SensorU::finishWork, this, &MainWindow::reportScanResult);
    connect(sensor_, &SensorU::finishWork, this, &MainWindow::reportExportResult);
    connect(sensor_, &SensorU::updateInterfaceMainApp, this, &MainWindow::relayInterfaceUpdate);
    connect(sensor_, &SensorU::addScreenDataAnalsys, this, &MainWindow::addScreenDataAnalsys);
    followTraffic(sensor_);
    Q_EMIT settupAnalysChart(sensor_->getChartType(), AppEnum::SCREEN_ALL);
    return 0;
}

// The scan's texts name the port as the port list shows it (the demo bus's
// line by its entry, not by the path behind it); the last one is kept for
// the scan's console line.
void MainWindow::relayInterfaceUpdate(int type, const QVariant &value)
{
    if (type != AppEnum::DIALOG_TEXT_PROCESSBAR_SCAN) {
        Q_EMIT updateInterfaceMainApp(type, value);
        return;
    }
    QString text = value.toString();
    const QString linkPath = demoBus_.linkPath();
    if (!linkPath.isEmpty())
        text.replace(linkPath, DemoBus::portName());
    lastScanText_ = text;
    Q_EMIT updateInterfaceMainApp(type, text);
}

// The scan dialog closes by itself: its result stays on the console.
void MainWindow::reportScanResult(int work, int error)
{
    if (work != SensorU::SCAN_ID)
        return;
    if (error == 0)
        consoleInfo(QStringLiteral("Scan success - ") + lastScanText_);
    else if (d_.connectType == SensorU::TCP)
        consoleWarn(QStringLiteral("Scan fail: the slave ID scan needs a serial connection"));
    else
        consoleWarn(QStringLiteral("Scan fail on port ") + d_.portname + QStringLiteral(": no slave ID found"));
    lastScanText_.clear();
}

// The console's line of a finished export is soon cleared away: where the
// workbook went is a file note too.
void MainWindow::reportExportResult(int work, int error, int idScreen)
{
    if (work != SensorU::EXPORT_EXCELL || !exportPaths_.contains(idScreen))
        return;
    const QString path = exportPaths_.take(idScreen);
    if (error == 0)
        Q_EMIT fileNote(QStringLiteral("Workbook saved to ") + path, true, idScreen);
    else
        Q_EMIT fileNote(QStringLiteral("Workbook not saved: ") + path, false, idScreen);
}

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
            consoleDisconnected();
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


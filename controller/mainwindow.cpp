/*
 * Implements the controller's accessors, button commands, port-watcher glue and link waiting. The
 * constructor routes the signals of the port watcher, reconnect watch, demo bus and configuration
 * actions out through this object's own signals. Each button command first passes a gate
 * (gateWork, or stopKeepingPending for screen changes and exports) and then hands the sensor
 * object a record resolved through the demo bus. whenLinkDown queues callbacks, asks for a
 * disconnection and finishes on a queued checkConnect or after 1000 ms. Dialog-driven saves
 * re-check their targets afterwards, because a dialog runs its own event loop.
 */
#include "controller/mainwindow.h"

#include "app/appenum.h"
#include "controller/filedialogs.h"
#include "modbus/consoletext.h"
#include "modbus/registerformat.h"
#include "settings/factorypassword.h"
#include "settings/settingrules.h"

#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

#include <algorithm>

namespace {

const QString kXlsxFilter = QStringLiteral("xlsx files (*.xlsx)");
// Upper bound in milliseconds on waiting for the link to go down in whenLinkDown.
constexpr int kLinkDownBoundMs = 1000;
const QString kPngFilter = QStringLiteral("PNG images (*.png)");

// A device screen proposes its title as the export file name. ":" and path
// separators become blanks, so the proposal stays a plain file name inside the
// remembered directory.
QString plainFileName(QString name)
{
    name.replace(QLatin1Char(':'), QLatin1Char(' '));
    name.replace(QLatin1Char('/'), QLatin1Char(' '));
    name.replace(QLatin1Char('\\'), QLatin1Char(' '));
    // A title of "." or ".." would name a directory rather than a file, so it becomes blanks of
    // the same length; for example ".." becomes two spaces.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name.fill(QLatin1Char(' '));
    return name;
}

} // namespace

MainWindow::MainWindow(QObject *parent)
    : QObject(parent)
{
    // Start values for fields the scene may not set at once. take() stores a value only when it
    // differs from the current field.
    d_.parity = -1;
    d_.startAddr = 0;
    d_.loginFactory = false;
    d_.checkBoxMoreDevice = true;
    // Starts from the name of a default-constructed RegisterFormat.
    displayFormat_ = RegisterFormat().name();
    // The demo bus may choose its line before the scene sees the list.
    connect(&scanPort_, &ScanPort::updatePortComPlugin, this, [this](const QVariant &listCom, int error) {
        // The demo bus sees the list before it is relayed unchanged to the scene.
        demo_.takePortList(listCom, error);
        Q_EMIT updatePortComPlugin(listCom, error);
    });
    connect(&watch_, &ReconnectWatch::debugConsole, this, &MainWindow::debugConsole);
    connect(&demo_, &DemoBusControl::debugConsole, this, &MainWindow::debugConsole);
    connect(&demo_, &DemoBusControl::updateInterfaceMainApp, this, &MainWindow::updateInterfaceMainApp);
    connect(&demo_, &DemoBusControl::runningChanged, this, &MainWindow::demoBusRunningChanged);
    connect(&config_, &ConfigActions::debugConsole, this, &MainWindow::debugConsole);
    // Configuration notes always go to screen 0.
    connect(&config_, &ConfigActions::fileNote, this, [this](const QString &text, bool ok) { Q_EMIT fileNote(text, ok, 0); });
    connect(&config_, &ConfigActions::updateInterfaceMainApp, this, &MainWindow::updateInterfaceMainApp);
    // A waiter continues once every receiver of the link's change has seen it.
    linkDownTimer_.setSingleShot(true);
    linkDownTimer_.setInterval(kLinkDownBoundMs);
    connect(&linkDownTimer_, &QTimer::timeout, this, &MainWindow::finishLinkDownWait);
    connect(
        this, &MainWindow::checkConnect, this,
        [this] {
            // The connection is queued, so this runs after the emit returns and every direct
            // receiver has seen the change. A checkConnect while the link is still up leaves the
            // wait to the timer.
            if (!linkDownWaiters_.isEmpty() && !linkUp())
                finishLinkDownWait();
        },
        Qt::QueuedConnection);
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
    // The watch is detached first so it keeps no pointer to the object being deleted. sensor_ is
    // cleared before the delete so anything running during deletion sees no sensor object.
    watch_.setSensor(nullptr);
    SensorU *sensor = sensor_;
    sensor_ = nullptr;
    delete sensor;
}

// ----------------------------------------------------------------- accessors

void MainWindow::resetDataModbus()
{
    // Each value becomes an invalid QVariant. The table keeps its size.
    for (QVariant &value : d_.dataModbus.values)
        value = QVariant();
}

void MainWindow::getDataTableModbusChange(int index, QVariant value)
{
    // Indices outside the table are ignored without a message.
    if (index < 0 || index >= dataModel_t::kSize)
        return;
    d_.dataModbus.values[size_t(index)] = value;
}

int MainWindow::getChartType()
{
    // Without a sensor object the answer is UNKOWN, as the enum spells it.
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

// A command that needs a link, without one.
void MainWindow::consoleDisconnected()
{
    consoleError(QStringLiteral("Device is disconnected !"));
}

// ------------------------------------------------------------------ commands

// A job started by hand needs a link and cancels any pending resumption; a
// read or write request must fit its table; the running job is stopped first.
int MainWindow::gateWork(bool tableRequest)
{
    if (!sensor_) {
        consoleDisconnected();
        return -1;
    }
    // Pending work is cancelled as soon as a sensor object exists, even when the command is then
    // refused because the link is down.
    sensor_->setPendingWork(SensorU::UNKNOWN);
    if (sensor_->getState() == SensorU::DISCONNECT) {
        consoleDisconnected();
        return -1;
    }
    if (tableRequest && !requestFitsTable())
        return -1;
    // A failed stop refuses the command without a console message from this method.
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
    // Only function codes 1 through 4 pass; for example, code 6 is refused with its number shown.
    if (d_.funCode < 1 || d_.funCode > 4) {
        consoleWarn(SettingRules::refusal(SettingRules::Table, QString::number(d_.funCode)));
        return false;
    }
    // The count must pass its own rule, and the span from startAddr over valueReg registers must
    // stay inside the address space. Either failure is reported as a count refusal.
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
    // Without a sensor object the result is -1 and nothing is printed.
    if (!sensor_)
        return -1;
    // Set before stopping, so the stop leaves the interrupted cyclic job pending instead of
    // dropping it.
    sensor_->setKeepPending(true);
    if (sensor_->stopWork() != 0) {
        consoleWarn(failure, idScreen);
        return -1;
    }
    return 0;
}

int MainWindow::buttonAddDeviceModbusClick(int idChoose, QString screenName)
{
    // The slave ID is checked before the screen name, and both checks run before anything is
    // stopped.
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
    // With no name, the proposal carries a time stamp. Otherwise the screen's title is used with
    // ":", "/" and "\" made blank.
    const QString proposed = nameSave.isEmpty()
                                 ? FileDialogs::proposal(QStringLiteral("export_Excell_"))
                                 : FileDialogs::rememberedDirectory() + QLatin1Char('/') + plainFileName(nameSave);
    const QString path = FileDialogs::current().saveFileName(QStringLiteral("Save File"), proposed, kXlsxFilter);
    // The dialog runs its own event loop: the sensor object may be gone now.
    if (path.isEmpty()) {
        consoleWarn(QStringLiteral("Path is empty"));
        // A cancelled dialog is not a refusal, so the result is 0.
        return 0;
    }
    FileDialogs::rememberDirectoryOf(path);
    // stopKeepingPending checks sensor_ again, which covers a sensor object deleted while the
    // dialog was open.
    if (stopKeepingPending(QStringLiteral("An error occurred while exporting excell"), idScreen) != 0)
        return -1;
    // One path per screen; a second export on the same screen replaces the first entry.
    exportPaths_.insert(idScreen, path);
    sensor_->exportExcel(record(), path, idScreen);
    return 0;
}

int MainWindow::buttonSaveChartImageClick(QObject *chart, int idScreen, int idDevice)
{
    // QPointer becomes null if the item is destroyed while the dialog's event loop runs.
    QPointer<QQuickItem> item = qobject_cast<QQuickItem *>(chart);
    if (!item || !item->isVisible() || item->width() < 1 || item->height() < 1) {
        consoleWarn(QStringLiteral("No chart to save"), idScreen);
        return -1;
    }
    // The model is the part of nameSensor before the first " - ", trimmed; for example "ABC -
    // probe" gives "ABC".
    const QString model = d_.nameSensor.section(QStringLiteral(" - "), 0, 0).trimmed();
    // The main screen uses the connection's slave address; a device screen uses idDevice.
    const int slave = idScreen == AppEnum::SCREEN_MAIN ? int(d_.deviceAdd) : idDevice;
    const QString name = QStringLiteral("chart_%1_ID%2_%3.png").arg(model, QString::number(slave), FileDialogs::timeStamp());
    const QString proposed = FileDialogs::rememberedDirectory() + QLatin1Char('/') + plainFileName(name);
    QString path = FileDialogs::current().saveFileName(QStringLiteral("Save Chart Image"), proposed, kPngFilter);
    if (path.isEmpty())
        return 0;
    // A suffix is added only when none was typed. A typed ".jpg" is kept, and the file is still
    // written as PNG.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    FileDialogs::rememberDirectoryOf(path);
    // The dialog runs its own event loop: the chart may be gone now.
    const QSharedPointer<QQuickItemGrabResult> grab = item ? item->grabToImage() : nullptr;
    if (!grab) {
        consoleWarn(QStringLiteral("Save chart image failed: ") + path, idScreen);
        return -1;
    }
    // Holding the shared pointer keeps the result alive until ready fires; without it the grab
    // result would be freed early.
    chartGrabs_.append(grab);
    QQuickItemGrabResult *result = grab.data();
    // The raw pointer stays valid while its shared pointer is held in chartGrabs_.
    connect(result, &QQuickItemGrabResult::ready, this, [this, result, path, idScreen] {
        if (result->image().save(path, "PNG"))
            consoleInfo(QStringLiteral("Chart image saved: ") + path, idScreen);
        else
            consoleWarn(QStringLiteral("Save chart image failed: ") + path, idScreen);
        // Released once its signal has returned.
        QTimer::singleShot(0, this, [this, result] {
            // Only the entry holding this result is removed; other grabs still in progress stay
            // held.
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
    // The result of stopWork is ignored; the method returns 0 whenever a sensor object exists.
    sensor_->stopWork();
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
    // The list holds bare names, so "/dev/ttyUSB0" matches the entry "ttyUSB0".
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    const QVariantList ports = listPort.toList();
    for (const QVariant &port : ports) {
        // Entries are compared as QVariant strings, so an entry of another type never matches.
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
    // d_ itself stays unchanged; only the copy handed over is resolved through the demo bus.
    return demo_.resolve(d_);
}

void MainWindow::whenLinkDown(const std::function<void(bool)> &then)
{
    if (!linkUp()) {
        // Without a link the callback runs synchronously, before whenLinkDown returns.
        then(true);
        return;
    }
    linkDownWaiters_.append(then);
    // A wait already under way absorbs the new waiter: no second disconnect request is made, and
    // the original 1000 ms bound still applies.
    if (linkDownTimer_.isActive())
        return;
    buttonConnectClick(false);
    linkDownTimer_.start();
}

// The link went down, or the bound has passed: the waiters learn whether the
// link is down now.
void MainWindow::finishLinkDownWait()
{
    // Stopping the timer matters when checkConnect ends the wait; otherwise a leftover timeout
    // could end a later wait early.
    linkDownTimer_.stop();
    // The list is copied and cleared before the calls, so a callback that calls whenLinkDown
    // starts a fresh wait and is not called again in this loop.
    const QVector<std::function<void(bool)>> waiters = linkDownWaiters_;
    linkDownWaiters_.clear();
    // Evaluated once, so every waiter learns the same answer.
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

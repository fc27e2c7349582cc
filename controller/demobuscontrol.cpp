/*
 * Couples the demo bus to the main window. It starts and stops the simulator on request, and once
 * the simulator serves, it fills the connection settings with the demo's line or TCP server unless
 * a link is already up. A stop while a link runs on the demo waits for the window's link to go
 * down. A start asked for meanwhile is kept in startAfterStop_ and run by finishStop(). The port
 * list holds the demo entry while serial mode serves, takePortList() selects it once when it
 * appears, and resolve() turns its name into the simulator's link path.
 */
#include "controller/demobuscontrol.h"

#include "app/appenum.h"
#include "controller/mainwindow.h"
#include "controller/reconnectwatch.h"
#include "controller/scanport.h"
#include "devices/sensoru.h"
#include "modbus/consoletext.h"

#include <QSerialPort>
#include <QStringList>
#include <QTimer>

namespace {

// Set by startWithFirstWindow before any control exists. The first control built consumes it.
DemoBus::Mode demoOnStart = DemoBus::Off;

} // namespace

DemoBusControl::DemoBusControl(MainWindow &window, DemoBus &bus, ScanPort &ports, ReconnectWatch &watch)
    : window_(window)
    , bus_(bus)
    , ports_(ports)
    , watch_(watch)
{
    connect(&bus_, &DemoBus::started, this, &DemoBusControl::onStarted);
    connect(&bus_, &DemoBus::failed, this, &DemoBusControl::onFailed);
    if (demoOnStart != DemoBus::Off) {
        const bool tcp = demoOnStart == DemoBus::Tcp;
        // Reset before the deferred start, so a later control does not start the demo again.
        demoOnStart = DemoBus::Off;
        // After the scene has written its defaults.
        QTimer::singleShot(0, this, [this, tcp] { start(tcp); });
    }
}

void DemoBusControl::startWithFirstWindow(DemoBus::Mode mode)
{
    demoOnStart = mode;
}

// Returns 0 both when a start is under way and when nothing had to be done. It returns -1 only
// when the simulator cannot be launched, after an error line.
int DemoBusControl::start(bool tcp)
{
    const DemoBus::Mode mode = tcp ? DemoBus::Tcp : DemoBus::Serial;
    // During a deferred stop the request only replaces the pending mode; the last one asked wins.
    if (stopping_) {
        startAfterStop_ = mode;
        return 0;
    }
    // The bus is already in the asked mode, started or still starting.
    if (bus_.mode() == mode)
        return 0;
    if (bus_.mode() != DemoBus::Off) {
        // Switching modes: if the stop must wait for the link, finishStop() starts the new mode
        // later.
        stop();
        if (stopping_) {
            startAfterStop_ = mode;
            return 0;
        }
    }
    QString why;
    if (!bus_.start(mode, &why)) {
        Q_EMIT debugConsole(ConsoleText::errorForm(QStringLiteral("Demo bus (simulated) unavailable: ") + why), 0);
        return -1;
    }
    return 0;
}

int DemoBusControl::stop()
{
    if (bus_.mode() == DemoBus::Off || stopping_)
        return 0;
    // Decides whether the recorded link runs on the demo. For TCP the port text must equal the
    // simulator's port; for serial the port name must equal its link path. E.g. TCP on port "1502"
    // while the simulator listens on 1502 counts as on the demo.
    const MainWD_t &link = watch_.linkRecord();
    const bool onDemo = link.connectType == SensorU::TCP ? link.portSever == QString::number(bus_.tcpPort())
                                                         : link.portname == bus_.linkPath();
    // A link elsewhere, or no link up, lets the simulator end at once.
    if (!onDemo || !window_.linkUp()) {
        finishStop();
        return 0;
    }
    // Ended only once the link on it is down, so that its end is no lost line.
    stopping_ = true;
    // The callback's argument is ignored: the bus stops whether or not the link went down.
    window_.whenLinkDown([this](bool) {
        stopping_ = false;
        finishStop();
    });
    return 0;
}

void DemoBusControl::finishStop()
{
    // The bus may already be Off after a failure; then only a pending start is run.
    if (bus_.mode() != DemoBus::Off) {
        bus_.stop();
        ports_.setExtraPorts({});
        Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("Demo bus (simulated) stopped")), 0);
        setRunning(false);
    }
    // A start asked for while stopping runs here, after the old simulator has ended.
    if (startAfterStop_ != DemoBus::Off) {
        const bool tcp = startAfterStop_ == DemoBus::Tcp;
        startAfterStop_ = DemoBus::Off;
        start(tcp);
    }
}

MainWD_t DemoBusControl::resolve(MainWD_t record) const
{
    // Only in serial mode; otherwise the record comes back unchanged.
    if (record.portname == DemoBus::portName() && bus_.mode() == DemoBus::Serial)
        record.portname = bus_.linkPath();
    return record;
}

void DemoBusControl::takePortList(const QVariant &listCom, int error)
{
    const QStringList names = listCom.toStringList();
    // Acts once after onStarted() asked for it, and only on an error-free list that holds the demo
    // entry.
    if (!preselect_ || error != 0 || !names.contains(DemoBus::portName()))
        return;
    preselect_ = false;
    // The demo's port is selected only when it heads the list and no link is up, so a running link
    // keeps its port.
    if (names.constFirst() == DemoBus::portName() && !window_.linkUp())
        window_.setPortname(DemoBus::portName());
}

// Sets a setting as the scene would and tells the scene to show it.
void DemoBusControl::show(int id, const QVariant &value)
{
    // An unchanged setting sends nothing to the scene.
    if (window_.settingIs(id, value))
        return;
    window_.setSetting(id, value);
    Q_EMIT updateInterfaceMainApp(id, value);
}

// A link in use is left alone; otherwise the demo's line and the model at
// slave ID 1 are selected, with the simulator's framing.
void DemoBusControl::onStarted()
{
    const QStringList models = DemoBus::models();
    // "BX-TH485 at slave IDs 1, 2 and 3, BX-THC485 at 4, ..."
    QStringList served;
    for (const DemoBus::Device &device : DemoBus::devices()) {
        QStringList ids;
        for (int id : device.ids)
            ids.append(QString::number(id));
        // Builds "1, 2 and 3" for IDs 1, 2 and 3, and just "4" for a single ID.
        const QString last = ids.takeLast();
        const QString at = ids.isEmpty() ? last : ids.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
        // Keeps only the model's first word. Only the first entry says "slave IDs".
        served.append(device.model.section(QLatin1Char(' '), 0, 0)
                      + (served.isEmpty() ? QStringLiteral(" at slave IDs ") : QStringLiteral(" at ")) + at);
    }
    const bool tcp = bus_.mode() == DemoBus::Tcp;
    // Only serial mode adds the demo entry, mapped to the link path.
    if (!tcp)
        ports_.setExtraPorts({{DemoBus::portName(), bus_.linkPath()}});
    if (!window_.linkUp()) {
        show(AppEnum::MAIN_APP_NAME_SENSOR, models.first());
        show(AppEnum::MAIN_APP_SLAVE_ID, 1);
        if (tcp) {
            show(AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE, int(SensorU::TCP));
            show(AppEnum::CONNECT_OPTION_WINDOW_IP_ADDRESS, QStringLiteral("127.0.0.1"));
            show(AppEnum::CONNECT_OPTION_WINDOW_TCP_PORT, QString::number(bus_.tcpPort()));
        } else {
            show(AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE, int(SensorU::SERIAL));
            show(AppEnum::MAIN_APP_BAUDRATE, int(QSerialPort::Baud9600));
            show(AppEnum::CONNECT_OPTION_WINDOW_DATABIT, int(QSerialPort::Data8));
            show(AppEnum::CONNECT_OPTION_WINDOW_PARITY, int(QSerialPort::NoParity));
            show(AppEnum::CONNECT_OPTION_WINDOW_STOPBIT, int(QSerialPort::OneStop));
            // takePortList() then selects the demo entry when the refreshed list arrives.
            preselect_ = true;
            // The list with the demo line now rather than at the next tick.
            QMetaObject::invokeMethod(&ports_, "getPorts", Qt::QueuedConnection);
        }
    }
    const QString where = tcp ? QStringLiteral("Modbus TCP server 127.0.0.1:%1").arg(bus_.tcpPort())
                              : QStringLiteral("port \"%1\"").arg(DemoBus::portName());
    Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("Demo bus (simulated) on %1: %2")
                                                  .arg(where, served.join(QStringLiteral(", ")))),
                        0);
    setRunning(true);
}

// The simulator's line is gone with it: so is its entry in the port list, and
// a watch for that line ends.
void DemoBusControl::onFailed(const QString &reason)
{
    // DemoBus has already stopped itself before failed(), so only the port list, the console, the
    // running state and the watch remain to update.
    ports_.setExtraPorts({});
    Q_EMIT debugConsole(ConsoleText::errorForm(QStringLiteral("Demo bus (simulated) failed: ") + reason), 0);
    setRunning(false);
    watch_.demoEnded();
}

void DemoBusControl::setRunning(bool running)
{
    // runningChanged is emitted only when the state really changes.
    if (running == running_)
        return;
    running_ = running;
    Q_EMIT runningChanged(running);
}

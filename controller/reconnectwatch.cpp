#include "controller/reconnectwatch.h"

#include "controller/demobus.h"
#include "controller/scanport.h"
#include "devices/sensoru.h"
#include "modbus/consoletext.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

int windowMs = 10 * 60 * 1000;

} // namespace

ReconnectWatch::ReconnectWatch(ScanPort &ports, const DemoBus &demo, QObject *parent)
    : QObject(parent)
    , ports_(ports)
    , demo_(demo)
{
    connect(&ports_, &ScanPort::polled, this, &ReconnectWatch::onPortsPolled);
}

void ReconnectWatch::setWindowForTests(int ms)
{
    windowMs = ms;
}

void ReconnectWatch::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled)
        stop();
}

// The watch sees a change of the link before the scene does: connected
// ahead of the controller's relay.
void ReconnectWatch::setSensor(SensorU *sensor)
{
    stop();
    if (sensor_)
        sensor_->disconnect(this);
    sensor_ = sensor;
    if (!sensor)
        return;
    connect(sensor, &SensorU::checkConnect, this, &ReconnectWatch::onConnect);
    connect(sensor, &SensorU::linkLost, this, &ReconnectWatch::onLinkLost);
}

void ReconnectWatch::connectRequested(const MainWD_t &record)
{
    userDisconnect_ = false;
    stop();
    linkRecord_ = record;
    linkWasUp_ = false;
    onDemo_ = record.connectType == SensorU::SERIAL && demo_.mode() == DemoBus::Serial
              && record.portname == demo_.linkPath();
    // Asked of the system once per Connect, on this thread.
    identity_ = record.connectType == SensorU::SERIAL && !onDemo_ ? ports_.identify(record.portname) : PortIdentity();
}

// The user's own disconnect is never undone.
void ReconnectWatch::disconnectRequested()
{
    userDisconnect_ = true;
    stop();
}

void ReconnectWatch::onConnect(bool up)
{
    if (up) {
        linkWasUp_ = true;
        if (watching_ && reconnecting_) {
            const qint64 seconds = clock_.elapsed() / 1000;
            stop();
            tell(ConsoleText::infoForm(
                QStringLiteral("Reconnected to %1 after %2 s").arg(linkRecord_.portname, QString::number(seconds))));
        }
    } else {
        reconnecting_ = false; // a failed attempt; the next tick tries again
    }
}

// A serial line that was up vanished: watch for the same device (the port
// watcher polls once a second) for a bounded time. The scene's read-info on
// the reconnect resumes the reading of every screen.
void ReconnectWatch::onLinkLost()
{
    if (!enabled_ || userDisconnect_ || linkRecord_.connectType != SensorU::SERIAL)
        return;
    if (!linkWasUp_ && !watching_)
        return; // a port that never opened is not waited for
    linkWasUp_ = false;
    reconnecting_ = false;
    if (onDemo_ && !demo_.servesLine(linkRecord_.portname)) {
        giveUpOnDemo();
        return;
    }
    if (!watching_) {
        watching_ = true;
        refused_.clear();
        clock_.start();
    }
    ports_.resumePolling();
}

void ReconnectWatch::demoEnded()
{
    if (watching_ && onDemo_)
        giveUpOnDemo();
}

// Whatever now appears behind the demo line's path is not the program's own
// simulator.
void ReconnectWatch::giveUpOnDemo()
{
    stop();
    onDemo_ = false;
    tell(ConsoleText::warnForm(
        QStringLiteral("Stopped waiting for %1: its simulator has ended").arg(DemoBus::portName())));
}

void ReconnectWatch::onPortsPolled(const QList<PortIdentity> &ports)
{
    if (!watching_)
        return;
    if (clock_.elapsed() > windowMs) {
        stop();
        tell(ConsoleText::warnForm(
            QStringLiteral("%1 did not come back within %2 minutes; press Connect to try again")
                .arg(linkRecord_.portname)
                .arg(windowMs / 60000)));
        return;
    }
    if (reconnecting_ || !sensor_ || sensor_->getState() != SensorU::DISCONNECT)
        return;
    if (!cameBack(ports))
        return;
    reconnecting_ = true;
    sensor_->connectDevice(linkRecord_);
}

// The lost device is back: the demo line served by the program's own
// simulator; a listed port with the identity it had at the connect; a path
// the system does not list (a link to a line) present again.
bool ReconnectWatch::cameBack(const QList<PortIdentity> &ports)
{
    const QString &port = linkRecord_.portname;
    if (onDemo_)
        return demo_.servesLine(port);
    for (const PortIdentity &listed : ports) {
        if (!listed.answersTo(port))
            continue;
        if (listed.sameDevice(identity_))
            return true;
        const bool told = std::any_of(refused_.cbegin(), refused_.cend(),
                                      [&](const PortIdentity &seen) { return seen.sameDevice(listed); });
        if (!told) {
            refused_.append(listed);
            tell(ConsoleText::warnForm(
                QStringLiteral("%1 came back as another device (%2); it is not opened, waiting for %3")
                    .arg(port, listed.description(), identity_.description())));
        }
        return false;
    }
    return !identity_.isIdentified() && QDir::isAbsolutePath(port) && QFileInfo::exists(port);
}

void ReconnectWatch::tell(const QString &line)
{
    Q_EMIT debugConsole(line, 0);
}

void ReconnectWatch::stop()
{
    watching_ = false;
    reconnecting_ = false;
}

#pragma once

#include "app/records.h"
#include "controller/portidentity.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class DemoBus;
class ScanPort;
class SensorU;

// After a serial line that was up vanishes ("USB unplugin"), waits with the
// port watcher for the same device to come back, for a bounded time, and then
// connects again with the settings of the last Connect. "The same device" is
// the port's identity as the system tells it when the user connected (serial
// number, vendor and product ids, location); for the demo bus's line, the
// program's own simulator serving it. The user's own Disconnect is never
// undone, and TCP links are left alone.
class ReconnectWatch : public QObject
{
    Q_OBJECT
public:
    ReconnectWatch(ScanPort &ports, const DemoBus &demo, QObject *parent = nullptr);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // The sensor object whose link is watched; nullptr (before it is
    // dismantled) ends any watch.
    void setSensor(SensorU *sensor);

    // The user pressed Connect with these settings, or Disconnect.
    void connectRequested(const MainWD_t &record);
    void disconnectRequested();
    // The settings of the last Connect.
    const MainWD_t &linkRecord() const { return linkRecord_; }

    // The demo bus's simulator has ended: a lost demo line will not come back.
    void demoEnded();

    // For tests: how long a vanished port is waited for (10 minutes).
    static void setWindowForTests(int ms);

Q_SIGNALS:
    void debugConsole(QString msg, int idScreen);

private:
    void onConnect(bool up);
    void onLinkLost();
    void onPortsPolled(const QList<PortIdentity> &ports);
    bool cameBack(const QList<PortIdentity> &ports);
    void stop();
    void giveUpOnDemo();
    void tell(const QString &line);

    ScanPort &ports_;
    const DemoBus &demo_;
    QPointer<SensorU> sensor_;
    bool enabled_ = true;
    MainWD_t linkRecord_;       // the settings of the last connect
    PortIdentity identity_;     // its port, as the system told at that connect
    bool onDemo_ = false;       // that port is the demo bus's line
    bool linkWasUp_ = false;    // that connect came up
    bool userDisconnect_ = false;
    bool watching_ = false;     // waiting for the port to come back
    bool reconnecting_ = false; // a reconnect is under way
    QList<PortIdentity> refused_; // other devices seen at the port, each told once
    QElapsedTimer clock_;
};

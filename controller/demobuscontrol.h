#pragma once

#include "app/records.h"
#include "controller/demobus.h"

#include <QObject>
#include <QString>
#include <QVariant>

class MainWindow;
class ReconnectWatch;
class ScanPort;

// The demo bus as the controller runs it: starts and stops the simulator,
// lists its line among the ports, selects its model and framing in the
// controller (and so in the scene) and says on the console what it does.
class DemoBusControl : public QObject
{
    Q_OBJECT
public:
    DemoBusControl(MainWindow &window, DemoBus &bus, ScanPort &ports, ReconnectWatch &watch);

    // The last demoBusRunningChanged.
    bool running() const { return running_; }

    // 0 when started, already running or to start once the running one has
    // stopped; -1 when it cannot start.
    int start(bool tcp);
    // Disconnects first when the link is on the demo bus, then ends the
    // simulator.
    int stop();

    // The record handed to the sensor object: the demo bus's port-list entry
    // stands for the simulator's line.
    MainWD_t resolve(MainWD_t record) const;
    // A port list of the watcher: a demo bus started while nothing was
    // connected becomes the chosen port when its line heads the list, that is
    // when no adapter is plugged in.
    void takePortList(const QVariant &listCom, int error);

    // Set by main before the scene exists: the first controller starts the
    // demo bus once the event loop runs.
    static void startWithFirstWindow(DemoBus::Mode mode);

Q_SIGNALS:
    void debugConsole(QString msg, int idScreen);
    void updateInterfaceMainApp(int type, QVariant value);
    void runningChanged(bool running);

private:
    void onStarted();
    void onFailed(const QString &reason);
    void finishStop();
    void show(int id, const QVariant &value);
    void setRunning(bool running);

    MainWindow &window_;
    DemoBus &bus_;
    ScanPort &ports_;
    ReconnectWatch &watch_;
    bool running_ = false;
    bool preselect_ = false;  // choose the demo line when it first heads the list
    bool stopping_ = false;   // waiting for the link on it to go down
    DemoBus::Mode startAfterStop_ = DemoBus::Off;
};

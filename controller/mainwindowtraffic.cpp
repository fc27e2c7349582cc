// MainWindow: the traffic monitor's store, its counters and the CSV file.
#include "controller/filedialogs.h"
#include "controller/mainwindow.h"
#include "modbus/consoletext.h"

void MainWindow::followTraffic(SensorU *sensor)
{
    connect(sensor, &SensorU::traffic, &traffic_, &TrafficLog::append);
    // Sends lineConnectedChanged only when the flag really changes.
    const auto setConnected = [this](bool connected) {
        if (connected == lineConnected_)
            return;
        lineConnected_ = connected;
        Q_EMIT lineConnectedChanged();
    };
    // The counters count since connect; the rows stay for scrolling back.
    connect(sensor, &SensorU::checkConnect, this, [this, setConnected](bool connected) {
        // Tested before setConnected updates the flag, so the counters reset only on a change from
        // down to up, not on a repeated up report.
        if (connected && !lineConnected_)
            traffic_.resetCounters();
        setConnected(connected);
    });
    // A deleted sensor object leaves the line shown as down.
    connect(sensor, &QObject::destroyed, this, [setConnected] { setConnected(false); });
}

int MainWindow::buttonSaveTrafficClick()
{
    const QString path = FileDialogs::current().saveFileName(
        QStringLiteral("Save File"), FileDialogs::proposal(QStringLiteral("traffic_")) + QStringLiteral(".csv"),
        QStringLiteral("CSV files (*.csv)"));
    // An empty path returns -1 and nothing is written.
    if (path.isEmpty())
        return -1;
    // The directory is remembered even when the save then fails.
    FileDialogs::rememberDirectoryOf(path);
    if (!trafficView_.saveCsv(path)) {
        consoleWarn(QStringLiteral("Traffic could not be saved at %1: %2").arg(path, trafficView_.lastError()));
        return -1;
    }
    Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("Traffic is saved at: ") + path), 0);
    return 0;
}

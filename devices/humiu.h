/*
 * Declares a sensor family that overrides every slot of SensorU: the constructor fills the base
 * from a catalogue entry, connect and disconnect emit checkConnect with true or false at once, and
 * the other slots do nothing or return 0 or false.
 */
#pragma once

#include "devices/sensoru.h"

// Temperature and humidity family: no bus traffic of its own.
class HumiU : public SensorU
{
    Q_OBJECT
public:
    // The entry and name go to loadCatalogueEntry; setupSensor itself does nothing.
    HumiU(const QJsonObject &entry, const QString &name, QObject *parent = nullptr);

public Q_SLOTS:
    void setupSensor(const QJsonObject &entry, const QString &name) override;
    void readInfo(const MainWD_t &data) override;
    void read(const MainWD_t &data) override;
    void write(const MainWD_t &data) override;
    void writeDialog(const MainWD_t &data, const QVariantList &values, int idScreen) override;
    void connectDevice(const MainWD_t &data) override;
    void disconnectDevice() override;
    int stopWork() override;
    void exportExcel(const MainWD_t &data, const QString &path, int idScreen) override;
    void scanSlaveId(const MainWD_t &data) override;
    bool screenDataEmpty(int idScreen) override;
    int addScreen(int idScreen, const QString &screenName) override;
    int removeScreen(int idScreen) override;
};

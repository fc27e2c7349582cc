#include "modbusu.h"

ModbusU::ModbusU(const QJsonObject &entry, const QString &name, QObject *parent)
    : SensorU(parent)
{
    setupSensor(entry, name);
}

void ModbusU::setupSensor(const QJsonObject &entry, const QString &name)
{
    loadCatalogueEntry(entry, name);
}

void ModbusU::readInfo(const MainWD_t &) {}
void ModbusU::read(const MainWD_t &) {}
void ModbusU::write(const MainWD_t &) {}
void ModbusU::writeDialog(const MainWD_t &, const QVariantList &, int) {}
void ModbusU::connectDevice(const MainWD_t &) {}
void ModbusU::disconnectDevice() {}
int ModbusU::stopWork() { return 0; }
void ModbusU::exportExcel(const MainWD_t &, const QString &, int) {}
void ModbusU::scanSlaveId(const MainWD_t &) {}
bool ModbusU::screenDataEmpty(int) { return false; }
int ModbusU::addScreen(int, const QString &) { return 0; }
int ModbusU::removeScreen(int) { return 0; }

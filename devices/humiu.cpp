#include "devices/humiu.h"

HumiU::HumiU(const QJsonObject &entry, const QString &name, QObject *parent)
    : SensorU(parent)
{
    loadCatalogueEntry(entry, name);
}

void HumiU::setupSensor(const QJsonObject &, const QString &) {}
void HumiU::readInfo(const MainWD_t &) {}
void HumiU::read(const MainWD_t &) {}
void HumiU::write(const MainWD_t &) {}
void HumiU::writeDialog(const MainWD_t &, const QVariantList &, int) {}

// Without a worker the link is reported at once; the state stays DISCONNECT
// because the signal goes straight to the controller.
void HumiU::connectDevice(const MainWD_t &)
{
    Q_EMIT checkConnect(true);
}

void HumiU::disconnectDevice()
{
    Q_EMIT checkConnect(false);
}

int HumiU::stopWork()
{
    return 0;
}

void HumiU::exportExcel(const MainWD_t &, const QString &, int) {}
void HumiU::scanSlaveId(const MainWD_t &) {}

bool HumiU::screenDataEmpty(int)
{
    return false;
}

int HumiU::addScreen(int, const QString &)
{
    return 0;
}

int HumiU::removeScreen(int)
{
    return 0;
}

#pragma once

#include "devices/sensoru.h"
#include "modbus/bus/link.h"

#include <QModbusDevice>
#include <QPointer>

class ModbusObj;

// A Modbus register device. Lives on the main thread and hands every job to
// its worker, which runs on a thread of its own, as queued requests carrying
// copies of the parameters.
class ModbusU : public SensorU
{
    Q_OBJECT
public:
    // Same numbering as QModbusDataUnit::RegisterType.
    enum FuncCode { Invalid = 0, DiscreteInputs = 1, Coils = 2, InputRegisters = 3, HoldingRegisters = 4 };
    Q_ENUM(FuncCode)

    ModbusU(const QJsonObject &entry, const QString &name, QObject *parent = nullptr);
    // A sensor whose worker's lines makeLink makes, instead of LinkFactory's.
    ModbusU(const QJsonObject &entry, const QString &name, Link::Factory makeLink, QObject *parent = nullptr);
    ~ModbusU() override;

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

    void handleError(QModbusDevice::Error error);

Q_SIGNALS:
    void connectThread(MainWD_t data);
    void disconnectThread();
    void readInfoThread();
    void readThread();
    void writeThread();
    void writeDialogThread(QVariantList values, int idScreen);
    void exportExcellThread(QString path, int idScreen);
    void scanIDthread();
    void addScreenThread(int id, QString screenName);
    void removeScreenThread(int idScreen);
    void finishWorkRequest();

private:
    void releaseWorker();
    static void storeScreenList(const QVariantList &screens);

    Link::Factory makeLink_;
    QPointer<ModbusObj> worker_;
    int linkType_ = SERIAL; // connect type of the last connect
};

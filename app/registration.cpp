#include "registration.h"

#include "appenum.h"
#include "contactinfo.h"
#include "mainwindow.h"
#include "modbusu.h"
#include "records.h"
#include "sensormodel.h"
#include "sensorsearchmodel.h"
#include "sensoru.h"
#include "tabledata.h"
#include "tablemodbus.h"

#include <QModbusDevice>
#include <QSerialPort>
#include <QtQml>

void registerApplicationTypes()
{
    qmlRegisterType<MainWindow>("my_mainWindow", 1, 0, "MainWindow");

    qRegisterMetaType<AppEnum::TypeUpdateInterface>("AppEnum::TypeUpdateInterface");
    qmlRegisterUncreatableType<AppEnum>("app.allEnum", 1, 0, "AppEnum",
                                        QStringLiteral("Not creatable as it is an enum type"));

    qRegisterMetaType<QSerialPort::BaudRate>("QSerialPort::BaudRate");
    qRegisterMetaType<QSerialPort::DataBits>("QSerialPort::DataBits");
    qRegisterMetaType<QSerialPort::Parity>("QSerialPort::Parity");
    qRegisterMetaType<QSerialPort::StopBits>("QSerialPort::StopBits");
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    qmlRegisterUncreatableType<QSerialPort>("serialEnum", 1, 0, "QSerialPort",
                                            QStringLiteral("enum in class QSerialPort"));

    qRegisterMetaType<SensorU::ConnectType>("SensorU::ConnectType");
    qRegisterMetaType<SensorU::WorkType>("SensorU::WorkType");
    qmlRegisterUncreatableType<SensorU>("enumSensor", 1, 0, "SENSOR", QStringLiteral("Error: only enums"));

    qRegisterMetaType<ModbusU::FuncCode>("ModbusU::FuncCode");
    qmlRegisterUncreatableType<ModbusU>("enumFucModbusDevice", 1, 0, "FC", QStringLiteral("Error: only enums"));

    qRegisterMetaType<MainWD_t>("MainWD_t");
    qRegisterMetaType<QVector<QVariantList>>("QVector<QVariantList>");
    qRegisterMetaType<dataModel_t>("dataModel_t");
    qRegisterMetaType<QModbusDevice::Error>("QModbusDevice::Error");
}

void registerQmlTypes()
{
    qmlRegisterType<SensorModel>("mySensorModel", 1, 0, "SensorModel");
    qmlRegisterType<SensorSearchModel>("mySensorModel", 1, 0, "SensorSearchModel");
    registerApplicationTypes();
    qmlRegisterType<TableData>("my_tabledata", 1, 0, "TableData");
    qmlRegisterType<TableModbus>("my_tableModbus", 1, 0, "TableModbus");
    qmlRegisterType<ContactInfo>("myContactInfo", 1, 0, "ContactInfo");
}

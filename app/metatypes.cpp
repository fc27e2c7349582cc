/*
 * Registers, under their written names, the enumerations and records that cross threads in queued
 * signals. With these names Qt can copy the values into events and match a signal's signature,
 * which spells the types qualified, such as "AppEnum::TypeUpdateInterface".
 */
#include "app/metatypes.h"

#include "app/appenum.h"
#include "app/records.h"
#include "devices/sensoru.h"
#include "modbus/bus/wirerecord.h"
#include "modbus/modbusu.h"

#include <QModbusDevice>
#include <QSerialPort>

void registerMetaTypes()
{
    qRegisterMetaType<AppEnum::TypeUpdateInterface>("AppEnum::TypeUpdateInterface");
    qRegisterMetaType<QSerialPort::BaudRate>("QSerialPort::BaudRate");
    qRegisterMetaType<QSerialPort::DataBits>("QSerialPort::DataBits");
    qRegisterMetaType<QSerialPort::Parity>("QSerialPort::Parity");
    qRegisterMetaType<QSerialPort::StopBits>("QSerialPort::StopBits");
    qRegisterMetaType<QSerialPort::SerialPortError>("QSerialPort::SerialPortError");
    qRegisterMetaType<SensorU::ConnectType>("SensorU::ConnectType");
    qRegisterMetaType<SensorU::WorkType>("SensorU::WorkType");
    qRegisterMetaType<ModbusU::FuncCode>("ModbusU::FuncCode");
    qRegisterMetaType<MainWD_t>("MainWD_t");
    // The template gets its own name because a signal's signature spells it out this way.
    qRegisterMetaType<QVector<QVariantList>>("QVector<QVariantList>");
    qRegisterMetaType<dataModel_t>("dataModel_t");
    qRegisterMetaType<QModbusDevice::Error>("QModbusDevice::Error");
    qRegisterMetaType<WireRecord>("WireRecord");
}

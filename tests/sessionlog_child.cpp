// Reads a device cyclically with the session log on, until it is killed: the
// session log's test kills it mid-run and checks what is left on disk.
// Arguments: catalogue path, model name, serial port, slave ID.
#include "app/metatypes.h"
#include "modbus/catalogue.h"
#include "modbus/modbusu.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSerialPort>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    registerMetaTypes();
    QFile file(args.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QJsonObject entry = Catalogue::findEntry(QJsonDocument::fromJson(file.readAll()).array(), args.at(2));

    MainWD_t md;
    md.nameSensor = args.at(2);
    md.portname = args.at(3);
    md.baudRate = QSerialPort::Baud9600;
    md.dataBits = QSerialPort::Data8;
    md.parity = QSerialPort::NoParity;
    md.stopBits = QSerialPort::OneStop;
    md.timeOuts = 1000;
    md.timerSend = 10;
    md.timerBox = true;
    md.deviceAdd = quint8(args.at(4).toInt());
    md.connectType = SensorU::SERIAL;
    md.sessionLog = true;

    ModbusU sensor(entry, md.nameSensor);
    QObject::connect(&sensor, &SensorU::checkConnect, &app, [&](bool up) {
        if (!up)
            QCoreApplication::exit(1);
        sensor.readInfo(md);
    });
    sensor.connectDevice(md);
    return app.exec();
}

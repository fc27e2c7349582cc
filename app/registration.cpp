/*
 * Registers the application's types with QML under several import names, and adds a converter so
 * that a JavaScript array of rows reaches C++ as a QVector<QVariantList>. registerQmlTypes is the
 * start-up routine; it calls registerApplicationTypes between its own model registrations, and
 * that routine calls registerMetaTypes first. The enumeration holders are registered as
 * uncreatable: QML reads their enums but cannot make instances.
 */
#include "app/registration.h"

#include "app/appenum.h"
#include "app/metatypes.h"
#include "controller/mainwindow.h"
#include "devices/sensoru.h"
#include "modbus/modbusu.h"
#include "models/chartfeeder.h"
#include "models/contactinfo.h"
#include "models/logfeed.h"
#include "models/screenfeed.h"
#include "models/sensormodel.h"
#include "models/sensorsearchmodel.h"
#include "models/tabledata.h"
#include "models/tablemodbus.h"
#include "models/trafficfilter.h"
#include "models/trafficlog.h"

#include <QSerialPort>
#include <QtQml>

void registerApplicationTypes()
{
    // Coming first, this makes the queued-signal types known whether the routine runs on its own
    // or from registerQmlTypes.
    registerMetaTypes();
    qmlRegisterType<MainWindow>("my_mainWindow", 1, 0, "MainWindow");
    qmlRegisterUncreatableType<AppEnum>("app.allEnum", 1, 0, "AppEnum",
                                        QStringLiteral("Not creatable as it is an enum type"));
    qmlRegisterUncreatableType<QSerialPort>("serialEnum", 1, 0, "QSerialPort",
                                            QStringLiteral("enum in class QSerialPort"));
    // QML uses these as namespaces, as SENSOR.x and FC.x; the message is the error QML reports if
    // a script tries to create one.
    qmlRegisterUncreatableType<SensorU>("enumSensor", 1, 0, "SENSOR", QStringLiteral("Error: only enums"));
    qmlRegisterUncreatableType<ModbusU>("enumFucModbusDevice", 1, 0, "FC", QStringLiteral("Error: only enums"));
    qmlRegisterUncreatableType<TrafficLog>("myTraffic", 1, 0, "TrafficLog", QStringLiteral("MainWindow's traffic"));
    qmlRegisterUncreatableType<TrafficFilter>("myTraffic", 1, 0, "TrafficFilter",
                                              QStringLiteral("MainWindow's trafficView"));

    // A table written in QML as an array of rows reaches the table models too.
    if (!QMetaType::hasRegisteredConverterFunction<QVariantList, QVector<QVariantList>>()) {
        QMetaType::registerConverter<QVariantList, QVector<QVariantList>>([](const QVariantList &rows) {
            QVector<QVariantList> table;
            table.reserve(rows.size());
            // Each element is read as a row: an element that is not a list becomes an empty row,
            // so [[1,2], 3] gives two rows, the second of them empty.
            for (const QVariant &row : rows)
                table.append(row.toList());
            return table;
        });
    }
}

void registerQmlTypes()
{
    qmlRegisterType<SensorModel>("mySensorModel", 1, 0, "SensorModel");
    qmlRegisterType<SensorSearchModel>("mySensorModel", 1, 0, "SensorSearchModel");
    registerApplicationTypes();
    qmlRegisterType<TableData>("my_tabledata", 1, 0, "TableData");
    qmlRegisterType<ScreenFeed>("my_tabledata", 1, 0, "ScreenFeed");
    qmlRegisterType<LogFeed>("my_tabledata", 1, 0, "LogFeed");
    qmlRegisterType<TableModbus>("my_tableModbus", 1, 0, "TableModbus");
    qmlRegisterType<ChartFeeder>("my_chartFeeder", 1, 0, "ChartFeeder");
    qmlRegisterType<ContactInfo>("myContactInfo", 1, 0, "ContactInfo");
}

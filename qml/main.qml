import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import my_mainWindow 1.0
import mySensorModel 1.0
import my_tabledata 1.0
import my_tableModbus 1.0
import app.allEnum 1.0
import serialEnum 1.0
import enumSensor 1.0
import enumFucModbusDevice 1.0

ApplicationWindow {
    id: mainAppWD
    visible: true
    width: 1024
    height: 640
    title: "Brixel Sensor"

    MainWindow { id: mainWD }
    SensorModel { id: sensorModel }
    TableData { id: tableData }
    TableModbus { id: tableModbus }

    Label {
        anchors.centerIn: parent
        text: "Brixel Sensor"
    }
}

import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import enumSensor 1.0
import "../components"

// The raw register read/write window.
Window {
    id: modbusOptionsWD
    objectName: "modbusOptionsWD"
    title: "Modbus"
    width: 700
    height: 500
    color: colorMainWD
    Material.theme: themeWD
    Material.background: colorMainWD

    function pressRead() {
        if (mainWD.getGroupSensor() === SENSOR.MODBUS_GROUP)
            mainWD.buttonReadClick()
    }
    function pressWrite() {
        if (mainWD.getGroupSensor() === SENSOR.MODBUS_GROUP)
            mainWD.buttonWriteClick()
    }
}

import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import enumSensor 1.0
import enumFucModbusDevice 1.0
import my_tableModbus 1.0
import "../components"

// "Modbus Setup": a raw register read/write tool over a register table.
Window {
    id: modbusWD
    objectName: "modbusWD"
    title: "Modbus Setup"
    visible: false
    color: colorMainWD
    Material.theme: themeWD
    Material.background: colorMainWD
    height: 372
    minimumHeight: 372
    maximumHeight: 372

    property bool readModbusState: true    // "Read" idle
    property bool writeModbusState: true   // "Write" idle
    // Coils and holding registers can be written; the others only read.
    readonly property bool writable: funcCode.combobox1.currentIndex === 0
                                     || funcCode.combobox1.currentIndex === 3

    readonly property var funcCodeList: [
        { text: "Coils", value: FC.Coils },
        { text: "DiscreteInputs", value: FC.DiscreteInputs },
        { text: "InputRegisters", value: FC.InputRegisters },
        { text: "HoldingRegisters", value: FC.HoldingRegisters }
    ]

    function pressRead() { buttonReadModbus.clicked() }
    function pressWrite() { buttonWriteModbus.clicked() }

    // Every change of the start address text: 0..9998 is taken, anything
    // else is refused with a console warning and the old address stays.
    function applyStartAddress(text) {
        var address = /^\s*\d+\s*$/.test(text) ? parseInt(text, 10) : -1
        if (address < 0 || address > 9998) {
            mainWD.debugConsole(logWarning("Error Start Address") + "<br>", 0)
            return
        }
        numberValues.spinBox1.to = Math.min(100, 9999 - address)
        mainWD.startAddr = address
        tableModbus.setAddress(address)
    }

    Component.onCompleted: {
        mainWD.funCode = FC.Coils
        mainWD.valueReg = 1
        tableModbus.setHeader(0)
        tableModbus.setValueReg(1)
        tableModbus.setAddress(0)
        mainWD.dataModbus = tableModbus.getData()
        var w = 2 * 10 + optionsFrame.width + 10 + 250
        minimumWidth = w
        maximumWidth = w
        width = w
    }

    TableModbus {
        id: tableModbus
        objectName: "tableModbus"
    }

    GroupBoxStyle {
        id: optionsFrame
        objectName: "optionsFrame"
        boxName: "Modbus Options"
        x: 10
        y: 10
        width: optionsColumn.width + 20
        height: optionsColumn.height + 30 + topPadding

        Column {
            id: optionsColumn
            objectName: "optionsColumn"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10

            ComboboxStyle {
                id: funcCode
                objectName: "funcCode"
                textObj.text: "Funtion Code:          "
                combobox1.width: 170
                typeDisplay: 1
                combobox1.textRole: "text"
                combobox1.model: modbusWD.funcCodeList
                combobox1.currentIndex: 0
                onChangeCurrentIndex: {
                    var index = combobox1.currentIndex
                    if (index < 0)
                        return
                    mainWD.funCode = modbusWD.funcCodeList[index].value
                    tableModbus.setHeader(index)
                    mainWD.resetDataModbus()
                }
            }
            TextInputSyle {
                id: startAddress
                objectName: "startAddress"
                textObj.text: "Start Adrress:          "
                inputWidth: 170
            }
            SpinBoxStyle {
                id: numberValues
                objectName: "numberValues"
                textObj.text: "Number of Values: "
                spinBox1.width: 170
                spinBox1.from: 1
                spinBox1.to: 100
                spinBox1.value: 1
            }
        }
    }

    Connections {
        target: startAddress.textInput1
        function onTextChanged() { modbusWD.applyStartAddress(startAddress.textInput1.text) }
    }
    Connections {
        target: numberValues.spinBox1
        function onValueChanged() {
            var value = numberValues.spinBox1.value
            mainWD.valueReg = value
            tableModbus.setValueReg(value)
        }
    }

    Row {
        id: buttonRow
        objectName: "buttonRow"
        anchors.horizontalCenter: optionsFrame.horizontalCenter
        y: optionsFrame.y + optionsFrame.height + 30
        spacing: 20

        ButtonStyle {
            id: buttonReadModbus
            objectName: "buttonReadModbus"
            width: optionsFrame.width / 3 - 20
            height: heightTextBox
            text: modbusWD.readModbusState ? "Read" : "Reading ..."
            Accessible.name: text
            busy: !modbusWD.readModbusState
            onClicked: {
                if (mainWD.getGroupSensor() !== SENSOR.MODBUS_GROUP)
                    return
                if (!modbusWD.readModbusState) {
                    mainWD.doneWorks()
                    return
                }
                dataAnalysWD.hideViewBK = 1
                if (dataAnalysWD.hideView !== 3)
                    dataAnalysWD.hideView = 1
                mainWD.buttonReadClick()
            }
        }
        ButtonStyle {
            id: buttonWriteModbus
            objectName: "buttonWriteModbus"
            width: optionsFrame.width / 3 - 20
            height: heightTextBox
            enabled: modbusWD.writable
            text: modbusWD.writeModbusState ? "Write" : "Writting ..."
            Accessible.name: text
            busy: !modbusWD.writeModbusState
            onClicked: {
                if (mainWD.getGroupSensor() !== SENSOR.MODBUS_GROUP)
                    return
                if (!modbusWD.writeModbusState) {
                    mainWD.doneWorks()
                    return
                }
                mainWD.dataModbus = tableModbus.getData()
                mainWD.buttonWriteClick()
            }
        }
        ButtonStyle {
            id: buttonCancel
            objectName: "buttonCancel"
            width: optionsFrame.width / 3 - 20
            height: heightTextBox
            text: "Cancel"
            Accessible.name: text
            onClicked: modbusWD.hide()
        }
    }

    GroupBoxStyle {
        id: registerFrame
        objectName: "registerFrame"
        boxName: "Cols/Holings Setup"
        x: optionsFrame.x + optionsFrame.width + 10
        y: 10
        width: 250
        height: modbusWD.height - 20

        RegisterTableView {
            id: registerTable
            objectName: "registerTable"
            anchors.fill: parent
            enabled: modbusWD.writable
            model: tableModbus
        }
    }

    Connections {
        target: mainWD
        function onStateRead() { modbusWD.readModbusState = false }
        function onStateRead_f(error) { modbusWD.readModbusState = true }
        function onStateWrite() { modbusWD.writeModbusState = false }
        // Every write, successful or not, is followed by a read.
        function onStateWrite_f(error) {
            modbusWD.writeModbusState = true
            buttonReadModbus.clicked()
        }
    }
}

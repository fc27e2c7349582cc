import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import enumSensor 1.0
import enumFucModbusDevice 1.0
import my_tableModbus 1.0
import app.allEnum 1.0
import "../components"
import "../frames"

// "Modbus Setup": a raw register read/write tool over a register table.
// A read of the grid's table fills the grid; registers are shown and typed
// in the display format, and addresses as 0-based protocol addresses or as
// conventional references (the request on the wire is the same).
Window {
    id: modbusWD
    objectName: "modbusWD"
    title: "Modbus Setup"
    visible: false
    color: colorMainWD
    Material.theme: themeWD
    Material.background: colorMainWD
    // Room for the five option fields and the buttons under them.
    height: 482
    minimumHeight: height
    maximumHeight: height

    property bool readModbusState: true    // "Read" idle
    property bool writeModbusState: true   // "Write" idle
    // The function code's row in funcCodeList, followed by the combo box.
    property int funcIndex: 0
    // The largest value count the start address leaves room for.
    property int countCap: 100
    // Coils and holding registers can be written; the others only read.
    readonly property bool writable: funcIndex === 0 || funcIndex === 3
    // Addresses in the grid and the raw table as references (40001 ...).
    property bool referenceAddresses: false
    readonly property var addressChoices: ["0-based", "Reference"]
    // Width of every option field: the longest display format
    // ("Float64 HG FE DC BA") shows whole.
    readonly property int fieldWidth: 210

    readonly property var funcCodeList: [
        { text: "Coils", value: FC.Coils },
        { text: "DiscreteInputs", value: FC.DiscreteInputs },
        { text: "InputRegisters", value: FC.InputRegisters },
        { text: "HoldingRegisters", value: FC.HoldingRegisters }
    ]

    // The window's controls are made on its first showing, or when a
    // function needs them before; they then stay. Returns them.
    function loadContent() {
        contentLoader.active = true
        return contentLoader.item
    }

    function pressRead() { loadContent().pressRead() }
    function pressWrite() { loadContent().pressWrite() }

    // Every change of the start address text: 0..9998 is taken, anything
    // else is refused with a console warning and the old address stays.
    function applyStartAddress(text) {
        var address = /^\s*\d+\s*$/.test(text) ? parseInt(text, 10) : -1
        if (address < 0 || address > 9998) {
            mainWD.debugConsole(logWarning("Error Start Address") + "\n", 0)
            return
        }
        countCap = Math.min(100, 9999 - address)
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
    }

    onVisibleChanged: {
        if (visible)
            loadContent()
    }

    // Escape is "Cancel": the window hides.
    Shortcut {
        id: cancelShortcut
        objectName: "cancelShortcut"
        sequence: "Escape"
        onActivated: modbusWD.hide()
    }

    TableModbus {
        id: tableModbus
        objectName: "tableModbus"
        displayFormat: mainWD.displayFormat
        referenceAddresses: modbusWD.referenceAddresses
        onWarning: function (line) { mainWD.debugConsole(line, 0) }
    }

    Loader {
        id: contentLoader
        objectName: "contentLoader"
        anchors.fill: parent
        active: false

        sourceComponent: Item {
            id: content
            objectName: "content"

            function pressRead() { buttonReadModbus.clicked() }
            function pressWrite() { buttonWriteModbus.clicked() }

            Component.onCompleted: {
                var w = 2 * 10 + optionsFrame.width + 10 + registerFrame.width
                modbusWD.minimumWidth = w
                modbusWD.maximumWidth = w
                modbusWD.width = w
            }

        GroupBoxStyle {
            id: optionsFrame
            objectName: "optionsFrame"
            colors: vitualWindow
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
                    colors: vitualWindow
                    textObj.text: "Funtion Code:          "
                    combobox1.width: modbusWD.fieldWidth
                    typeDisplay: 1
                    combobox1.textRole: "text"
                    combobox1.model: modbusWD.funcCodeList
                    combobox1.currentIndex: modbusWD.funcIndex
                    onChangeCurrentIndex: {
                        var index = combobox1.currentIndex
                        if (index < 0)
                            return
                        modbusWD.funcIndex = index
                        mainWD.funCode = modbusWD.funcCodeList[index].value
                        tableModbus.setHeader(index)
                        mainWD.resetDataModbus()
                    }
                }
                TextInputSyle {
                    id: startAddress
                    objectName: "startAddress"
                    colors: vitualWindow
                    textObj.text: "Start Adrress:          "
                    inputWidth: modbusWD.fieldWidth
                }
                SpinBoxStyle {
                    id: numberValues
                    objectName: "numberValues"
                    colors: vitualWindow
                    textObj.text: "Number of Values: "
                    spinBox1.width: modbusWD.fieldWidth
                    spinBox1.from: 1
                    spinBox1.to: modbusWD.countCap
                    spinBox1.value: 1
                }
                ComboboxStyle {
                    id: displayFormat
                    objectName: "displayFormat"
                    colors: vitualWindow
                    textObj.text: "Display Format:"
                    textObj.width: funcCode.textObj.width
                    combobox1.width: modbusWD.fieldWidth
                    combobox1.model: tableModbus.formatNames
                    combobox1.currentIndex: tableModbus.formatNames.indexOf(mainWD.displayFormat)
                }
                ComboboxStyle {
                    id: addressMode
                    objectName: "addressMode"
                    colors: vitualWindow
                    textObj.text: "Addresses:"
                    textObj.width: funcCode.textObj.width
                    combobox1.width: modbusWD.fieldWidth
                    combobox1.model: modbusWD.addressChoices
                    combobox1.currentIndex: modbusWD.referenceAddresses ? 1 : 0
                }
            }
        }

        Connections {
            target: displayFormat.combobox1
            function onActivated(index) { mainWD.displayFormat = tableModbus.formatNames[index] }
        }
        Connections {
            target: addressMode.combobox1
            function onActivated(index) { modbusWD.referenceAddresses = index === 1 }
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
                colors: vitualWindow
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
                    dataAnalysWD.hideViewBK = FrameDataAnalys.ViewAnalysis
                    if (dataAnalysWD.hideView !== FrameDataAnalys.ViewChart)
                        dataAnalysWD.hideView = FrameDataAnalys.ViewAnalysis
                    mainWD.buttonReadClick()
                }
            }
            ButtonStyle {
                id: buttonWriteModbus
                objectName: "buttonWriteModbus"
                colors: vitualWindow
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
                colors: vitualWindow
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
            colors: vitualWindow
            boxName: "Cols/Holings Setup"
            x: optionsFrame.x + optionsFrame.width + 10
            y: 10
            // The grid's two columns, its scroll bar and the frame's padding.
            width: widthCol1 + registerTable.valueWidth + 40
            height: modbusWD.height - 20

            RegisterTableView {
                id: registerTable
                objectName: "registerTable"
                anchors.fill: parent
                enabled: modbusWD.writable
                model: tableModbus
            }
        }
        }
    }

    Connections {
        target: mainWD
        function onStateRead() { modbusWD.readModbusState = false }
        function onStateRead_f(error) { modbusWD.readModbusState = true }
        function onStateWrite() { modbusWD.writeModbusState = false }
        // Every write, successful or not, is followed by a read. What was
        // typed stays in the grid until a write of it succeeds.
        function onStateWrite_f(error) {
            modbusWD.writeModbusState = true
            if (error === 0)
                tableModbus.markWritten()
            modbusWD.pressRead()
        }
        function onDataAnalysConsole(msg, idScreen) {
            if (idScreen === AppEnum.SCREEN_MAIN)
                tableModbus.takeRead(msg)
        }
    }
}

import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import QtTest 1.15
import enumSensor 1.0
import app.allEnum 1.0
import my_tabledata 1.0
import serialEnum 1.0

// Every updateInterfaceMainApp row reaches the control it names; a value
// that matches no entry changes nothing and prints no warning.
SceneTestCase {
    id: interfaceUpdate
    name: "InterfaceUpdate"

    readonly property string modbusSensor: "BX-TH485 - Temperature & humidity transmitter RS485"

    SignalSpy { id: removeScreenSpy; signalName: "removeScreen" }
    SignalSpy { id: resetSizeSpy; signalName: "resetSizeDataTables" }
    SignalSpy { id: addScreenSpy; signalName: "addScreenDataAnalsys" }

    function initTestCase() {
        loadScene()
        removeScreenSpy.target = find("mainAppWD")
        resetSizeSpy.target = find("mainAppWD")
        addScreenSpy.target = mainWD
    }

    function cleanupTestCase() {
        removeScreenSpy.target = null
        resetSizeSpy.target = null
        addScreenSpy.target = null
        unloadScene()
    }

    // owner: which object holds the property ("mainWD", "scene" or an objectName).
    function owner(name) {
        return name === "mainWD" ? mainWD : name === "scene" ? scene : find(name)
    }

    function test_update_data() {
        const O = AppEnum
        return [
            { tag: "baud rate", type: O.MAIN_APP_BAUDRATE, value: 19200, owner: "mainWD", property: "baudRate", start: 9600, expected: 19200 },
            { tag: "baud rate -1", type: O.MAIN_APP_BAUDRATE, value: -1, owner: "mainWD", property: "baudRate", start: 9600, expected: 9600 },
            { tag: "baud rate not in list", type: O.MAIN_APP_BAUDRATE, value: 12345, owner: "mainWD", property: "baudRate", start: 9600, expected: 9600 },
            { tag: "slave id", type: O.MAIN_APP_SLAVE_ID, value: 7, owner: "mainWD", property: "deviceAdd", start: 1, expected: 7 },
            { tag: "slave id -1", type: O.MAIN_APP_SLAVE_ID, value: -1, owner: "mainWD", property: "deviceAdd", start: 1, expected: 1 },
            { tag: "scan rate", type: O.MAIN_APP_SCAN_RATE, value: 2500, owner: "mainWD", property: "timerSend", start: 1000, expected: 2500 },
            { tag: "scan rate box", type: O.MAIN_APP_CHECKBOX_SCAN_RATE, value: true, owner: "mainWD", property: "timerBox", start: false, expected: true },
            { tag: "more devices box", type: O.MAIN_APP_CHECKBOX_MORE_DEVICE, value: true, owner: "mainWD", property: "checkBoxMoreDevice", start: false, expected: true },
            { tag: "multi devices off", type: O.CHECKBOX_MULTI_DEVICES, value: false, owner: "mainWD", property: "checkBoxMoreDevice", start: true, expected: false },
            { tag: "multi devices on", type: O.CHECKBOX_MULTI_DEVICES, value: true, owner: "mainWD", property: "checkBoxMoreDevice", start: true, expected: true },
            { tag: "sensor name", type: O.MAIN_APP_NAME_SENSOR, value: modbusSensor, owner: "mainWD", property: "nameSensor",
              start: find("modelSensor").getName(-1), expected: modbusSensor },
            { tag: "sensor name unknown", type: O.MAIN_APP_NAME_SENSOR, value: "No such sensor", owner: "mainWD", property: "nameSensor",
              start: find("modelSensor").getName(-1), expected: find("modelSensor").getName(-1) },
            { tag: "theme light", type: O.MAIN_APP_THEME, value: TableData.THEME_LIGHT, owner: "scene", property: "themeWD",
              start: Material.Dark, expected: Material.Light },
            { tag: "theme dark", type: O.MAIN_APP_THEME, value: TableData.THEME_DARK, owner: "scene", property: "themeWD",
              start: Material.Light, expected: Material.Dark },
            { tag: "theme unknown", type: O.MAIN_APP_THEME, value: 7, owner: "scene", property: "themeWD",
              start: Material.Dark, expected: Material.Dark },
            { tag: "data bits", type: O.CONNECT_OPTION_WINDOW_DATABIT, value: QSerialPort.Data7, owner: "mainWD", property: "dataBits",
              start: QSerialPort.Data8, expected: QSerialPort.Data7 },
            { tag: "data bits unknown", type: O.CONNECT_OPTION_WINDOW_DATABIT, value: 9, owner: "mainWD", property: "dataBits",
              start: QSerialPort.Data8, expected: QSerialPort.Data8 },
            { tag: "parity", type: O.CONNECT_OPTION_WINDOW_PARITY, value: QSerialPort.EvenParity, owner: "mainWD", property: "parity",
              start: QSerialPort.NoParity, expected: QSerialPort.EvenParity },
            { tag: "parity unknown", type: O.CONNECT_OPTION_WINDOW_PARITY, value: 9, owner: "mainWD", property: "parity",
              start: QSerialPort.NoParity, expected: QSerialPort.NoParity },
            { tag: "stop bits", type: O.CONNECT_OPTION_WINDOW_STOPBIT, value: QSerialPort.TwoStop, owner: "mainWD", property: "stopBits",
              start: QSerialPort.OneStop, expected: QSerialPort.TwoStop },
            { tag: "stop bits unknown", type: O.CONNECT_OPTION_WINDOW_STOPBIT, value: 9, owner: "mainWD", property: "stopBits",
              start: QSerialPort.OneStop, expected: QSerialPort.OneStop },
            { tag: "time-out", type: O.CONNECT_OPTION_WINDOW_TIMEOUT, value: 3000, owner: "mainWD", property: "timeOuts", start: 1000, expected: 3000 },
            { tag: "scan progress", type: O.DIALOG_PROCESSBAR_SCAN, value: 40, owner: "dialogScanID", property: "progress", start: 0, expected: 40 },
            { tag: "scan text", type: O.DIALOG_TEXT_PROCESSBAR_SCAN, value: "Baudrate 9600", owner: "dialogScanID", property: "infoText",
              start: "", expected: "Baudrate 9600" },
            { tag: "unknown type", type: O.UNKNOW, value: 19200, owner: "mainWD", property: "baudRate", start: 9600, expected: 9600 },
            { tag: "type out of range", type: 99, value: 19200, owner: "mainWD", property: "baudRate", start: 9600, expected: 9600 }
        ]
    }

    function test_update(data) {
        const target = owner(data.owner)
        if (data.property === "themeWD") {
            if (data.start === Material.Dark)
                scene.themeDarkSetup()
            else
                scene.themeLightSetup()
        } else {
            target[data.property] = data.start
        }
        compare(target[data.property], data.start)
        mainWD.updateInterfaceMainApp(data.type, data.value)
        compare(target[data.property], data.expected)
    }

    // A sensor chosen by name is selected as a click in the search list does.
    function test_sensorNameSelectsLinkAndPicture() {
        const modelSensor = find("modelSensor")
        const listSensor = find("listSensor")
        listSensor.text = "BX"
        mainWD.updateInterfaceMainApp(AppEnum.MAIN_APP_NAME_SENSOR, modelSensor.getName(2))
        compare(mainWD.nameSensor, modelSensor.getName(2))
        compare(listSensor.placeholderText, modelSensor.getName(2))
        compare(scene.httpCurrent, modelSensor.getLink(2))
        compare(scene.sourceImageCurrent, modelSensor.getImage(2))
        compare(listSensor.text, "")
        verify(!find("popupSensor").opened)
    }

    function test_screenSignals() {
        removeScreenSpy.clear()
        resetSizeSpy.clear()
        mainWD.updateInterfaceMainApp(AppEnum.REMOVE_ALL_SUBSCREEN_READINFO, AppEnum.SCREEN_ALL)
        compare(removeScreenSpy.count, 1)
        compare(removeScreenSpy.signalArguments[0][0], AppEnum.SCREEN_ALL)
        mainWD.updateInterfaceMainApp(AppEnum.RESET_SIZE_TABLE_DATA, undefined)
        compare(resetSizeSpy.count, 1)
    }

    // Device screens of a configuration: none for a sensor outside the Modbus
    // group, one per entry in list order for a Modbus sensor.
    function test_screensOfConfiguration() {
        const screens = [{ "Name Screen": "Boiler", "Slave ID": 5 }, { "Name Screen": "", "Slave ID": 6 }]
        addScreenSpy.clear()
        mainWD.nameSensor = find("modelSensor").getName(-1)
        compare(mainWD.getGroupSensor(), SENSOR.TEMPHUMD_GROUP)
        mainWD.updateInterfaceMainApp(AppEnum.MAIN_APP_SCREENS_MORE_DEVICE, screens)

        mainWD.nameSensor = modbusSensor
        compare(mainWD.getGroupSensor(), SENSOR.MODBUS_GROUP)
        mainWD.updateInterfaceMainApp(AppEnum.MAIN_APP_SCREENS_MORE_DEVICE, screens)
        tryCompare(addScreenSpy, "count", 2, 10000)
        compare(addScreenSpy.signalArguments[0][0], "Boiler")
        compare(addScreenSpy.signalArguments[0][2], 5)
        compare(addScreenSpy.signalArguments[1][0], "")
        compare(addScreenSpy.signalArguments[1][2], 6)
    }
}

import QtQuick 2.15
import serialEnum 1.0
import enumSensor 1.0

// What "Connection Setup" offers and how a value from a configuration, the
// saved settings or the demo bus is taken: checked here and written to the
// controller whether the window is made yet or not. The window, once made
// (`window`), shows the controller's value again.
QtObject {
    id: connectOptionsValues
    objectName: "connectOptionsValues"

    // The connection window, or null until it is first used.
    property QtObject window: null

    // The response time-out's range, as its spin box offers it.
    readonly property int timeOutFrom: 0
    readonly property int timeOutTo: 60000

    readonly property var dataBitsList: [
        { text: "7", value: QSerialPort.Data7 },
        { text: "8", value: QSerialPort.Data8 }
    ]
    readonly property var parityList: [
        { text: "No Parity", value: QSerialPort.NoParity },
        { text: "Even Parity", value: QSerialPort.EvenParity },
        { text: "Odd Parity", value: QSerialPort.OddParity }
    ]
    readonly property var stopBitsList: [
        { text: "1 stop", value: QSerialPort.OneStop },
        { text: "2 stop", value: QSerialPort.TwoStop }
    ]

    function indexOfValue(list, value) {
        for (var i = 0; i < list.length; ++i) {
            if (list[i].value === value)
                return i
        }
        return -1
    }

    // A value the lists do not offer changes nothing.
    function selectDataBits(v) {
        if (indexOfValue(dataBitsList, v) < 0)
            return
        mainWD.dataBits = v
        if (window)
            window.showDataBits()
    }
    function selectParity(v) {
        if (indexOfValue(parityList, v) < 0)
            return
        mainWD.parity = v
        if (window)
            window.showParity()
    }
    function selectStopBits(v) {
        if (indexOfValue(stopBitsList, v) < 0)
            return
        mainWD.stopBits = v
        if (window)
            window.showStopBits()
    }
    // As the spin box takes a number: its whole part (0 when it is no int at
    // all), held to the range.
    function setTimeOut(ms) {
        var n = Number(ms)
        var whole = n >= -2147483648 && n <= 2147483647 ? Math.trunc(n) : 0
        mainWD.timeOuts = Math.max(timeOutFrom, Math.min(timeOutTo, whole))
        if (window)
            window.showTimeOut()
    }

    // The window's radio buttons follow the controller by themselves.
    function selectConnectType(v) {
        if (Number(v) === SENSOR.TCP || Number(v) === SENSOR.SERIAL)
            mainWD.connectType = Number(v)
    }
    // The controller refuses what cannot be an address or port; the field
    // then shows the kept value again.
    function setIpAddress(text) {
        mainWD.ipAddress = "" + text
        if (window)
            window.showIpAddress()
    }
    function setTcpPort(text) {
        mainWD.portSever = "" + text
        if (window)
            window.showTcpPort()
    }
    function setAutoReconnect(on) {
        mainWD.autoReconnect = !!on
        if (window)
            window.showAutoReconnect()
    }

    Component.onCompleted: {
        mainWD.connectType = SENSOR.SERIAL
        mainWD.dataBits = QSerialPort.Data8
        mainWD.parity = QSerialPort.NoParity
        mainWD.stopBits = QSerialPort.OneStop
        mainWD.timeOuts = 1000
    }
}

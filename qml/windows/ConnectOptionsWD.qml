import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import enumSensor 1.0
import "../components"

// "Connection Setup": the full serial framing and the response time-out,
// applied with a (re)connect. Port, baud rate, slave ID and scan rate mirror
// the settings frame in both directions. Below: Serial or TCP with the
// server's address and port (written when a field is left; the controller
// refuses what cannot be an address or port, and the field shows its value
// again), and "Reconnect automatically".
Window {
    id: connectOptionsWindow
    objectName: "connectOptionsWindow"
    title: "Connection Setup"
    visible: false
    color: colorMainWD
    Material.theme: themeWD
    Material.background: colorMainWD

    // The press feedback of "Apply".
    property int applyFeedbackMs: 200
    property bool changeIndex: false

    // Snapshot taken each time the window is shown.
    property int saveValueSlaveID: 1
    property int saveValueResponeTimeout: 1000
    property int saveValueTimeRepeat: 1000
    property int savePortName: 0
    property int saveIndexBaudRateWD2: 3
    property int saveIndexDataBits: 1
    property int saveIndexParity: 0
    property int saveIndexStopBits: 0

    // Set while the settings frame pushes a value here: not an edit.
    property bool mirroring: false
    property var portList: []

    // The controller's values, shown again after a configuration set them
    // (connectOptions writes them) and when the window is made.
    function showChoice(box, list, value) {
        var index = connectOptions.indexOfValue(list, value)
        if (index >= 0)
            box.combobox1.currentIndex = index
    }
    function showDataBits() {
        showChoice(connectOptionDataBits, connectOptions.dataBitsList, mainWD.dataBits)
    }
    function showParity() {
        showChoice(connectOptionParity, connectOptions.parityList, mainWD.parity)
    }
    function showStopBits() {
        showChoice(connectOptionStopBits, connectOptions.stopBitsList, mainWD.stopBits)
    }
    function showTimeOut() {
        connectOptionTimeoutSpin.spinBox1.value = mainWD.timeOuts
    }
    function showConnectType() {
        if (mainWD.connectType === SENSOR.TCP)
            connectTypeTcp.checked = true
        else
            connectTypeSerial.checked = true
    }
    function showIpAddress() {
        ipAddressWD2.textInput1.text = mainWD.ipAddress
    }
    function showTcpPort() {
        tcpPortWD2.textInput1.text = mainWD.portSever
    }
    function showAutoReconnect() {
        autoReconnectBox.checked = mainWD.autoReconnect
    }

    // Mirrors of the settings frame: the field and its snapshot follow.
    function setPortList(ports) {
        mirroring = true
        portList = ports
        mirroring = false
    }
    function mirrorPortIndex(index) {
        mirroring = true
        portCOMWD2.combobox1.currentIndex = index
        savePortName = index
        mirroring = false
    }
    function mirrorBaudIndex(index) {
        mirroring = true
        baudRateWD2.combobox1.currentIndex = index
        saveIndexBaudRateWD2 = index
        mirroring = false
    }
    function mirrorSlaveId(id) {
        mirroring = true
        deviceAddWD2.spinBox1.value = id
        saveValueSlaveID = id
        mirroring = false
    }
    function mirrorScanRate(ms) {
        mirroring = true
        timerSendWD2.spinBox1.value = ms
        saveValueTimeRepeat = ms
        mirroring = false
    }

    function markChanged() {
        if (!mirroring)
            changeIndex = true
    }

    function takeSnapshot() {
        saveValueSlaveID = deviceAddWD2.spinBox1.value
        saveValueResponeTimeout = connectOptionTimeoutSpin.spinBox1.value
        saveValueTimeRepeat = timerSendWD2.spinBox1.value
        savePortName = portCOMWD2.combobox1.currentIndex
        saveIndexBaudRateWD2 = baudRateWD2.combobox1.currentIndex
        saveIndexDataBits = connectOptionDataBits.combobox1.currentIndex
        saveIndexParity = connectOptionParity.combobox1.currentIndex
        saveIndexStopBits = connectOptionStopBits.combobox1.currentIndex
    }

    function applyChanges() {
        if (!changeIndex)
            return
        var baudIndex = baudRateWD2.combobox1.currentIndex
        var portIndex = portCOMWD2.combobox1.currentIndex
        var scanRate = timerSendWD2.spinBox1.value
        var slaveId = deviceAddWD2.spinBox1.value
        if (baudIndex !== saveIndexBaudRateWD2)
            serialSettingWD.selectBaudrate(serialSettingWD.baudRates[baudIndex])
        if (portIndex !== savePortName)
            serialSettingWD.selectPortIndex(portIndex)
        if (scanRate !== saveValueTimeRepeat)
            serialSettingWD.setScanRate(scanRate)
        if (slaveId !== saveValueSlaveID)
            serialSettingWD.setSlaveId(slaveId)
        takeSnapshot()
        mainWD.dataBits = connectOptions.dataBitsList[connectOptionDataBits.combobox1.currentIndex].value
        mainWD.parity = connectOptions.parityList[connectOptionParity.combobox1.currentIndex].value
        mainWD.stopBits = connectOptions.stopBitsList[connectOptionStopBits.combobox1.currentIndex].value
        mainWD.timeOuts = connectOptionTimeoutSpin.spinBox1.value
        changeIndex = false
    }

    function restoreSnapshot() {
        if (!changeIndex)
            return
        deviceAddWD2.spinBox1.value = saveValueSlaveID
        connectOptionTimeoutSpin.spinBox1.value = saveValueResponeTimeout
        timerSendWD2.spinBox1.value = saveValueTimeRepeat
        portCOMWD2.combobox1.currentIndex = savePortName
        baudRateWD2.combobox1.currentIndex = saveIndexBaudRateWD2
        connectOptionDataBits.combobox1.currentIndex = saveIndexDataBits
        connectOptionParity.combobox1.currentIndex = saveIndexParity
        connectOptionStopBits.combobox1.currentIndex = saveIndexStopBits
        changeIndex = false
    }

    onVisibleChanged: {
        if (visible) {
            changeIndex = false
            takeSnapshot()
        }
    }
    // Closing by the frame is a "Cancel".
    onClosing: restoreSnapshot()

    // Made on first use: it starts from what the settings frame and the
    // controller hold now, as if it had followed them all along.
    Component.onCompleted: {
        setPortList(serialSettingWD.portList)
        mirrorPortIndex(serialSettingWD.portIndex)
        mirrorBaudIndex(serialSettingWD.baudIndex)
        mirrorSlaveId(serialSettingWD.slaveId)
        mirrorScanRate(serialSettingWD.scanRate)
        showDataBits()
        showParity()
        showStopBits()
        showTimeOut()
        showConnectType()
        showIpAddress()
        showTcpPort()
        var h = tcpFrame.y + tcpFrame.height + 10
        var w = serialFrame.width + 20 + 20 + 2 * buttonCancel.width + 10
        minimumHeight = h
        maximumHeight = h
        height = h
        minimumWidth = w
        maximumWidth = w
        width = w
    }

    // Escape is "Cancel".
    Shortcut {
        id: cancelShortcut
        objectName: "cancelShortcut"
        sequence: "Escape"
        onActivated: buttonCancel.clicked()
    }

    GroupBoxStyle {
        id: serialFrame
        objectName: "serialFrame"
        colors: vitualWindow
        boxName: "Serial Settings"
        x: 10
        y: 10
        width: 250
        height: serialColumn.implicitHeight + topPadding + bottomPadding
        enabled: hideSerial

        Column {
            id: serialColumn
            objectName: "serialColumn"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10

            ComboboxStyle {
                id: portCOMWD2
                objectName: "portCOMWD2"
                colors: vitualWindow
                textObj.text: "Port:"
                textObj.width: baudRateWD2.textObj.width
                // Drawn by portLineWD2; wider than the others for a port's name.
                textHidden: true
                combobox1.width: 150
                typeDisplay: 0
                combobox1.model: connectOptionsWindow.portList
                onChangeCurrentIndex: connectOptionsWindow.markChanged()
            }
            ComboboxStyle {
                id: baudRateWD2
                objectName: "baudRateWD2"
                colors: vitualWindow
                textObj.text: "Baud Rate:"
                typeDisplay: 0
                combobox1.model: serialSettingWD.baudRates
                combobox1.currentIndex: 3
                onChangeCurrentIndex: connectOptionsWindow.markChanged()
            }
            ComboboxStyle {
                id: connectOptionDataBits
                objectName: "connectOptionDataBits"
                colors: vitualWindow
                textObj.text: "Data Bits:"
                textObj.width: baudRateWD2.textObj.width
                typeDisplay: 1
                combobox1.textRole: "text"
                combobox1.model: connectOptions.dataBitsList
                combobox1.currentIndex: 1
                onChangeCurrentIndex: connectOptionsWindow.markChanged()
            }
            ComboboxStyle {
                id: connectOptionParity
                objectName: "connectOptionParity"
                colors: vitualWindow
                textObj.text: "Parity:"
                textObj.width: baudRateWD2.textObj.width
                typeDisplay: 1
                combobox1.textRole: "text"
                combobox1.model: connectOptions.parityList
                combobox1.currentIndex: 0
                onChangeCurrentIndex: connectOptionsWindow.markChanged()
            }
            ComboboxStyle {
                id: connectOptionStopBits
                objectName: "connectOptionStopBits"
                colors: vitualWindow
                textObj.text: "Stop Bits:"
                textObj.width: baudRateWD2.textObj.width
                typeDisplay: 1
                combobox1.textRole: "text"
                combobox1.model: connectOptions.stopBitsList
                combobox1.currentIndex: 0
                onChangeCurrentIndex: connectOptionsWindow.markChanged()
            }
            SpinBoxStyle {
                id: deviceAddWD2
                objectName: "deviceAddWD2"
                colors: vitualWindow
                textObj.text: "Slave ID:"
                textObj.width: baudRateWD2.textObj.width
                spinBox1.from: 1
                spinBox1.to: 254
                spinBox1.stepSize: 1
                spinBox1.value: 1
            }
        }
    }

    // The port's name whole ("Demo bus (simulated)"): on two lines where one
    // is too narrow.
    Text {
        id: portLineWD2
        objectName: "portLineWD2"
        readonly property Item box: portCOMWD2.combobox1
        // Where the box lies in the window, as a binding that follows the
        // column's layout.
        x: serialFrame.x + serialFrame.leftPadding + serialColumn.x + portCOMWD2.x + box.x + box.leftPadding + 8
        y: serialFrame.y + serialFrame.topPadding + serialColumn.y + portCOMWD2.y + box.y
        width: box.availableWidth - 8
        height: box.height
        text: portCOMWD2.lineText
        textFormat: Text.PlainText // port names come from the system
        font.pixelSize: fontSize14
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        fontSizeMode: Text.Fit
        minimumPixelSize: 9
        verticalAlignment: Text.AlignVCenter
        color: colorTextBox
        opacity: serialFrame.enabled ? 1 : 0.5
    }

    GroupBoxStyle {
        id: timeoutFrame
        objectName: "timeoutFrame"
        colors: vitualWindow
        boxName: "Timeout Response (ms)"
        x: serialFrame.x + serialFrame.width + 20
        y: 10
        // Its spin box + 20, or wider where its title needs it.
        width: Math.max(connectOptionTimeoutSpin.spinBox1.width + 20, textObj.implicitWidth + leftPadding + rightPadding)
        height: connectOptionTimeoutSpin.spinBox1.height + 39
        enabled: hideSerial

        SpinBoxStyle {
            id: connectOptionTimeoutSpin
            objectName: "connectOptionTimeoutSpin"
            colors: vitualWindow
            anchors.centerIn: parent
            textObj.text: ""
            spinBox1.width: 150
            spinBox1.from: connectOptions.timeOutFrom
            spinBox1.to: connectOptions.timeOutTo
            spinBox1.stepSize: 100
            spinBox1.value: 1000
        }
    }

    GroupBoxStyle {
        id: scanRateFrame
        objectName: "scanRateFrame"
        colors: vitualWindow
        boxName: "Scan Rate (ms)"
        x: timeoutFrame.x
        y: timeoutFrame.y + timeoutFrame.height + 20
        width: timeoutFrame.width
        height: timerSendWD2.spinBox1.height + 39
        enabled: hideSerial

        SpinBoxStyle {
            id: timerSendWD2
            objectName: "timerSendWD2"
            colors: vitualWindow
            anchors.centerIn: parent
            textObj.text: ""
            spinBox1.width: 150
            spinBox1.from: 500
            spinBox1.to: 86400000
            spinBox1.stepSize: 100
            spinBox1.value: 1000
        }
    }

    // The connection type may change elsewhere (a port chosen in the
    // settings frame, a configuration, the demo bus).
    Connections {
        target: mainWD
        function onConnectTypeChanged() {
            connectOptionsWindow.showConnectType()
        }
    }

    Connections {
        target: deviceAddWD2.spinBox1
        function onValueChanged() {
            connectOptionsWindow.markChanged()
        }
    }
    Connections {
        target: connectOptionTimeoutSpin.spinBox1
        function onValueChanged() {
            connectOptionsWindow.markChanged()
        }
    }
    Connections {
        target: timerSendWD2.spinBox1
        function onValueChanged() {
            connectOptionsWindow.markChanged()
        }
    }

    GroupBoxStyle {
        id: tcpFrame
        objectName: "tcpFrame"
        colors: vitualWindow
        boxName: "Connection Type"
        x: 10
        y: serialFrame.y + serialFrame.height + 20
        width: buttonCancel.x + buttonCancel.width - x
        height: tcpColumn.implicitHeight + topPadding + bottomPadding

        Column {
            id: tcpColumn
            objectName: "tcpColumn"
            spacing: 10

            Row {
                id: connectTypeRow
                objectName: "connectTypeRow"
                spacing: 20
                enabled: hideSerial

                RadioButton {
                    id: connectTypeSerial
                    objectName: "connectTypeSerial"
                    text: "Serial"
                    checked: true
                    font.pixelSize: fontSize14
                    Material.accent: colorCheckBoxOn
                    Material.foreground: colorTextBox
                    onToggled: mainWD.connectType = SENSOR.SERIAL
                }
                RadioButton {
                    id: connectTypeTcp
                    objectName: "connectTypeTcp"
                    text: "TCP"
                    font.pixelSize: fontSize14
                    Material.accent: colorCheckBoxOn
                    Material.foreground: colorTextBox
                    onToggled: mainWD.connectType = SENSOR.TCP
                }
            }
            Row {
                id: tcpFieldsRow
                objectName: "tcpFieldsRow"
                spacing: 20
                enabled: hideSerial && connectTypeTcp.checked
                opacity: enabled ? 1 : 0.5

                TextInputSyle {
                    id: ipAddressWD2
                    objectName: "ipAddressWD2"
                    colors: vitualWindow
                    textObj.text: "IP Address:"
                    inputWidth: 170
                    textInput1.onEditingFinished: connectOptions.setIpAddress(textInput1.text)
                }
                TextInputSyle {
                    id: tcpPortWD2
                    objectName: "tcpPortWD2"
                    colors: vitualWindow
                    textObj.text: "Port:"
                    inputWidth: 70
                    textInput1.inputMethodHints: Qt.ImhDigitsOnly
                    textInput1.onEditingFinished: connectOptions.setTcpPort(textInput1.text)
                }
            }
            CheckBox {
                id: autoReconnectBox
                objectName: "autoReconnectBox"
                text: "Reconnect automatically"
                font.pixelSize: fontSize14
                checked: mainWD.autoReconnect
                Material.accent: colorCheckBoxOn
                Material.foreground: colorTextBox
                onToggled: mainWD.autoReconnect = checked
            }
        }
    }

    ButtonStyle {
        id: buttonApply
        objectName: "buttonApply"
        colors: vitualWindow
        property bool isPressed: false
        x: serialFrame.x + serialFrame.width + 20
        y: serialFrame.y + serialFrame.height - height
        width: 90
        height: heightTextBox
        text: "Apply"
        Accessible.name: text
        enabled: hideSerial
        busy: isPressed
        onClicked: {
            isPressed = true
            connectOptionsWindow.applyChanges()
            delay(connectOptionsWindow.applyFeedbackMs, function() {
                buttonApply.isPressed = false
                serialSettingWD.triggerResetConnect()
            })
        }
    }

    ButtonStyle {
        id: buttonCancel
        objectName: "buttonCancel"
        colors: vitualWindow
        x: buttonApply.x + buttonApply.width + 10
        y: buttonApply.y
        width: 90
        height: heightTextBox
        text: "Cancel"
        Accessible.name: text
        onClicked: {
            connectOptionsWindow.restoreSnapshot()
            connectOptionsWindow.hide()
        }
    }
}

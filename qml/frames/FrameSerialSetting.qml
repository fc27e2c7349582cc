import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import enumSensor 1.0
import "../components"
import "../dialogs"

// The settings frame: port, baud rate, slave ID and scan rate, the Connect
// button that drives the connection state of the whole scene, "Auto Scan" /
// "Add Device" and the hidden read-info button.
GroupBoxStyle {
    id: serialSettingWD
    objectName: "serialSettingWD"
    colors: vitualWindow
    boxName: "Setting "

    property bool stateConnect: true      // the button offers "Connect"
    property bool stateScan: true         // "Auto Scan" idle
    property bool stateReadInfo: true     // read-info idle
    property bool dialogTriggerReset: false
    readonly property bool hideTimerSend: timerCheckbox.checked
    property bool moreDevicesLocked: false
    property var portList: []
    // What the system tells of each port, in portList's order.
    property var portNotes: []
    // The TCP server in use, or "" while the serial line is chosen.
    readonly property string tcpTarget: mainWD.connectType === SENSOR.TCP ? "TCP " + mainWD.ipAddress + ":" + mainWD.portSever : ""
    property bool portsChanging: false   // a new port list is being taken
    readonly property bool connected: !stateConnect
    readonly property var baudRates: [1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200]
    // What the fields show, for the connection window when it is made.
    readonly property int portIndex: portCOMWD.combobox1.currentIndex
    readonly property int baudIndex: baudRate1.combobox1.currentIndex
    readonly property int slaveId: deviceAdd.spinBox1.value
    readonly property int scanRate: timerSendDataWD.value

    // A reconnect with the settings now shown (Apply, password, edit dialogs).
    signal triggerResetConnect()

    onTriggerResetConnect: {
        if (connected)
            dialogTriggerReset = true
        buttonConnect.clicked()
    }

    // Public API used by the scene root and the connection window.
    function selectBaudrate(rate) {
        var index = baudRates.indexOf(Number(rate))
        if (index >= 0)
            baudRate1.combobox1.currentIndex = index
    }
    function selectPortIndex(index) {
        if (index >= 0 && index < portList.length)
            portCOMWD.combobox1.currentIndex = index
    }
    function showChosenPort() {
        var current = portList.indexOf(mainWD.portname.replace(/^\/dev\//, ""))
        if (current >= 0) {
            portCOMWD.combobox1.currentIndex = current
            serialSettingWD.mirrorInWindow(w => w.mirrorPortIndex(current))
        }
    }
    function setSlaveId(id) { deviceAdd.spinBox1.value = id }
    function setScanRate(ms) { timerSendDataWD.value = ms }
    // The controller is written even when the box already shows the value,
    // so both always agree afterwards.
    function setScanRateChecked(checked) {
        timerCheckbox.checked = checked
        mainWD.timerBox = checked
    }
    function setMoreDevicesChecked(checked) {
        var locked = moreDevicesLocked
        moreDevicesLocked = false
        chooseMultiDevice.checked = checked
        mainWD.checkBoxMoreDevice = checked
        moreDevicesLocked = locked
    }
    function unlockMoreDevices() {
        moreDevicesLocked = false
        chooseMultiDevice.checked = false
    }
    function lockMoreDevices() { moreDevicesLocked = true }
    // Hidden, not closed: the dialog refuses a close while its add runs,
    // and the screen is announced before the add has ended.
    function hideAddDeviceDialog() { dialogChooseIDOnUse.hide() }
    function pressReadInfo() { buttonReadInfo.clicked() }
    // Passes a change of these fields to the connection window if it is
    // made; a window made later starts from the fields as they are then.
    function mirrorInWindow(mirror) {
        if (connectOptionsWindowOnUse.window !== null)
            mirror(connectOptionsWindowOnUse.window)
    }

    Component.onCompleted: {
        mainWD.baudRate = 9600
        mainWD.deviceAdd = 1
        mainWD.timerBox = true
        mainWD.checkBoxMoreDevice = false
        mainWD.timerSend = 1000
    }

    // In the title row, right: while connected, when the main screen's
    // values were last read (amber once they are stale).
    Label {
        id: lastReadingLabel
        objectName: "lastReadingLabel"
        readonly property var when: dataAnalysWD.lastReading
        anchors.right: parent.right
        y: serialSettingWD.textObj.y - serialSettingWD.topPadding
        visible: serialSettingWD.connected && when !== null
        text: when !== null ? "Last reading " + Qt.formatTime(when, "hh:mm:ss") : ""
        textFormat: Text.PlainText
        font.pixelSize: fontSize13
        color: dataAnalysWD.stale ? colorStale : colorTextAllGroupBox
    }

    // ------------------------------------------------------------ left half
    Item {
        id: leftHalf
        objectName: "leftHalf"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width / 2

        ComboboxStyle {
            id: portCOMWD
            objectName: "portCOMWD"
            colors: vitualWindow
            x: 15
            anchors.top: parent.top
            enabled: hideSerial
            textObj.text: "Port:"
            textObj.width: baudRate1.textObj.width
            // The connection in use, whole: the rest of the half.
            combobox1.width: leftHalf.width - x - textObj.width - spacing - 5
            typeDisplay: 0
            combobox1.model: serialSettingWD.portList
            notes: serialSettingWD.portNotes
            shownText: serialSettingWD.tcpTarget
            // While TCP is chosen its server is drawn by tcpLine instead.
            textHidden: true
            // Choosing a port is choosing the serial line.
            onElementClicked: {
                if (mainWD.connectType === SENSOR.TCP)
                    connectOptions.selectConnectType(SENSOR.SERIAL)
            }
            onChangeCurrentIndex: {
                if (serialSettingWD.portsChanging)
                    return
                var index = combobox1.currentIndex
                if (index >= 0 && index < serialSettingWD.portList.length)
                    mainWD.portname = serialSettingWD.portList[index]
                serialSettingWD.mirrorInWindow(w => w.mirrorPortIndex(index))
            }
        }
        // The Port field's text (the port, or the TCP server), whole: on two
        // lines and in a smaller type where one line is too narrow for it.
        Text {
            id: portLine
            objectName: "portLine"
            readonly property Item box: portCOMWD.combobox1
            x: portCOMWD.x + box.x + box.leftPadding + 8
            y: portCOMWD.y + box.y
            width: box.availableWidth - 8
            height: box.height
            text: portCOMWD.lineText
            textFormat: Text.PlainText // port names come from the system
            font.pixelSize: fontSize14
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            fontSizeMode: Text.Fit
            minimumPixelSize: 9
            verticalAlignment: Text.AlignVCenter
            color: colorTextBox
            opacity: portCOMWD.enabled ? 1 : 0.5
        }
        ComboboxStyle {
            id: baudRate1
            objectName: "baudRate1"
            colors: vitualWindow
            x: 15
            anchors.verticalCenter: parent.verticalCenter
            enabled: hideSerial
            textObj.text: "Baud Rate:"
            typeDisplay: 0
            combobox1.model: serialSettingWD.baudRates
            combobox1.currentIndex: 3
            onChangeCurrentIndex: {
                if (serialSettingWD.portsChanging)
                    return
                var index = combobox1.currentIndex
                if (index < 0)
                    return
                mainWD.baudRate = serialSettingWD.baudRates[index]
                serialSettingWD.mirrorInWindow(w => w.mirrorBaudIndex(index))
            }
        }
        SpinBoxStyle {
            id: deviceAdd
            objectName: "deviceAdd"
            colors: vitualWindow
            x: 15
            anchors.bottom: parent.bottom
            enabled: hideSerial
            textObj.text: "Slave ID:"
            textObj.width: baudRate1.textObj.width
            spinBox1.from: 1
            spinBox1.to: 254
            spinBox1.value: 1
        }
        Connections {
            target: deviceAdd.spinBox1
            function onValueChanged() {
                var value = deviceAdd.spinBox1.value
                mainWD.deviceAdd = value
                serialSettingWD.mirrorInWindow(w => w.mirrorSlaveId(value))
            }
        }
    }

    // ----------------------------------------------------------- right half
    Item {
        id: rightHalf
        objectName: "rightHalf"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width / 2

        // Check box and spin box fit the half only without the check box's
        // side paddings.
        Row {
            id: scanRateRow
            objectName: "scanRateRow"
            anchors.top: parent.top
            CheckBox {
                id: timerCheckbox
                objectName: "timerCheckbox"
                text: "Scan Rate (ms):"
                font.pixelSize: fontSize14
                leftPadding: 0
                rightPadding: 0
                spacing: 4
                checked: true
                enabled: hideSerial
                anchors.verticalCenter: parent.verticalCenter
                Material.accent: colorCheckBoxOn
                Material.foreground: colorTextBox
                onCheckedChanged: mainWD.timerBox = checked
            }
            SpinBoxCustomize {
                id: timerSendDataWD
                objectName: "timerSendDataWD"
                colors: vitualWindow
                width: 135
                height: heightTextBox
                from: 500
                to: 86400000
                stepSize: 100
                value: 1000
                enabled: hideSerial && serialSettingWD.hideTimerSend
                onValueChanged: {
                    mainWD.timerSend = value
                    serialSettingWD.mirrorInWindow(w => w.mirrorScanRate(value))
                }
            }
        }

        ButtonStyle {
            id: buttonConnect
            objectName: "buttonConnect"
            colors: vitualWindow
            x: 5
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 20
            height: 60
            text: serialSettingWD.stateConnect ? "Connect" : "Disconnect"
            Accessible.name: text
            busy: !serialSettingWD.stateConnect
            onClicked: mainWD.buttonConnectClick(serialSettingWD.stateConnect)
        }

        CheckBox {
            id: chooseMultiDevice
            objectName: "chooseMultiDevice"
            anchors.bottom: parent.bottom
            text: "More Devices"
            font.pixelSize: fontSize14
            // Without side paddings its text ends before "Auto Scan" /
            // "Add Device".
            leftPadding: 0
            rightPadding: 0
            checked: false
            enabled: hideSerial
            Material.accent: colorCheckBoxOn
            Material.foreground: colorTextBox
            // While device screens exist the user cannot toggle it.
            nextCheckState: function() {
                if (serialSettingWD.moreDevicesLocked)
                    return checkState
                return checkState === Qt.Checked ? Qt.Unchecked : Qt.Checked
            }
            onCheckedChanged: mainWD.checkBoxMoreDevice = checked
        }

        ButtonStyle {
            id: buttonScanId
            objectName: "buttonScanId"
            colors: vitualWindow
            anchors.right: buttonConnect.right
            anchors.verticalCenter: chooseMultiDevice.verticalCenter
            width: buttonConnect.width / 2
            height: heightTextBox
            visible: !chooseMultiDevice.checked
            enabled: hideSerial
            text: serialSettingWD.stateScan ? "Auto Scan" : "Scanning ..."
            Accessible.name: text
            busy: !serialSettingWD.stateScan
            onClicked: {
                if (serialSettingWD.stateScan)
                    mainWD.buttonScanIDclick()
            }
        }

        ButtonStyle {
            id: buttonAddDevice
            objectName: "buttonAddDevice"
            colors: vitualWindow
            anchors.right: buttonConnect.right
            anchors.verticalCenter: chooseMultiDevice.verticalCenter
            width: buttonConnect.width / 2
            height: heightTextBox
            visible: chooseMultiDevice.checked
            text: "Add Device"
            Accessible.name: text
            onClicked: {
                if (mainWD.getGroupSensor() === SENSOR.MODBUS_GROUP)
                    dialogChooseIDOnUse.show()
                else
                    mainWD.debugConsole(logWarning("Device does not support multi-screen reading\n"), 0)
            }
        }

        // Never shown: the scene presses it after a connect and to resume
        // pending read-info work.
        ButtonStyle {
            id: buttonReadInfo
            objectName: "buttonReadInfo"
            colors: vitualWindow
            visible: false
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: portCOMWD.combobox1.width
            height: 50
            text: "Read info"
            Accessible.name: text
            busy: !serialSettingWD.stateReadInfo
            onClicked: {
                if (!serialSettingWD.stateReadInfo) {
                    mainWD.doneWorks()
                    return
                }
                dataAnalysWD.hideViewBK = loginAccept ? FrameDataAnalys.ViewFactory : FrameDataAnalys.ViewAnalysis
                if (dataAnalysWD.hideView !== FrameDataAnalys.ViewChart)
                    dataAnalysWD.hideView = dataAnalysWD.hideViewBK
                mainWD.buttonReadInfoClick()
            }
        }
    }

    // Made on first use, not with the frame.
    WindowOnUse {
        id: dialogChooseIDOnUse
        objectName: "dialogChooseIDOnUse"
        host: mainAppWD
        source: Qt.resolvedUrl("../dialogs/DialogFillID.qml")
        properties: ({ objectName: "dialogChooseID" })
    }

    Connections {
        target: mainWD
        function onCheckConnect(msg) {
            if (msg) {
                hideSerial = false
                serialSettingWD.stateConnect = false
                stateConnectDevice.statusText = "<i>Device is connected</i>"
                stateConnectDevice.dotColor = "#9cff57"
                buttonReadInfo.clicked()
                mainWD.stopScanPort()
                connectOptionsWindowOnUse.close()
                return
            }
            hideSerial = true
            serialSettingWD.stateConnect = true
            stateConnectDevice.statusText = "<i>Device is disconnected</i>"
            stateConnectDevice.dotColor = "#f44336"
            if (serialSettingWD.dialogTriggerReset) {
                serialSettingWD.dialogTriggerReset = false
                buttonConnect.clicked()
            } else {
                mainWD.startScanPort()
            }
        }
        function onUpdatePortComPlugin(listCom, error) {
            var ports = []
            for (var i = 0; i < listCom.length; ++i)
                ports.push(String(listCom[i]))
            // A new list resets the combo box to its first entry: that is no
            // choice of the user's, so it does not reach the controller.
            serialSettingWD.portsChanging = true
            serialSettingWD.portList = ports
            serialSettingWD.portNotes = error === 0 ? mainWD.portDescriptions(ports) : []
            serialSettingWD.portsChanging = false
            serialSettingWD.mirrorInWindow(w => w.setPortList(ports))
            if (error === 0 && ports.length > 0 && !mainWD.checkPortExist(ports)) {
                portCOMWD.combobox1.currentIndex = 0
                mainWD.portname = ports[0]
                serialSettingWD.mirrorInWindow(w => w.mirrorPortIndex(0))
            } else if (error === 0 && ports.length > 0) {
                serialSettingWD.showChosenPort() // still listed, maybe elsewhere
            } else if (error !== 0 && mainWD.portname !== "") {
                mainWD.portname = ""
            }
        }
        function onStateReadInfo() {
            serialSettingWD.stateReadInfo = false
            stateConnectDevice.statusText = "<i>Device is reading ...</i>"
        }
        function onStateReadInfo_f(error) {
            serialSettingWD.stateReadInfo = true
            stateConnectDevice.statusText = "<i>...</i>"
            if (!timerCheckbox.checked && serialSettingWD.connected
                    && mainWD.getPendingWork() === SENSOR.UNKNOWN)
                buttonConnect.clicked()
        }
        function onStateScanIDStart() {
            serialSettingWD.stateScan = false
            mainWD.stopScanPort()
        }
        function onStateScanID_f(error) {
            serialSettingWD.stateScan = true
            mainWD.startScanPort()
        }
    }
}

import QtQuick 2.15
import QtTest 1.15
import serialEnum 1.0
import enumSensor 1.0
import app.allEnum 1.0

// The connection panels on the real scene: the settings frame, the
// connection window, the Modbus window and the password, scan and add-device
// dialogs. A connection here is the built-in temperature/humidity model's,
// which needs no bus (the simulator runs in tst_sceneconnect).
SceneTestCase {
    id: connectionPanels
    name: "ConnectionPanels"

    readonly property string modbusModel: "BX-TH485 - Temperature & humidity transmitter RS485"
    readonly property string humidityModel: "HT40-RX (SHT35) - Cảm biến nhiệt độ, độ ẩm"

    SignalSpy { id: consoleSpy; signalName: "debugConsole" }
    SignalSpy { id: readPresses; signalName: "clicked" }

    // A window that makes its controls on demand (loadContent) makes them
    // first, so that they can be looked at before it is shown.
    function within(parentName, name) {
        const parent = find(parentName)
        if (typeof parent.loadContent === "function")
            parent.loadContent()
        return sceneSupport.find(parent, name)
    }

    function consoleLines() {
        const lines = []
        for (let i = 0; i < consoleSpy.count; ++i)
            lines.push("" + consoleSpy.signalArguments[i][0])
        return lines
    }

    function connectScene() {
        find("buttonConnect").clicked()
        tryCompare(find("serialSettingWD"), "connected", true)
    }

    function disconnectScene() {
        if (find("serialSettingWD").connected)
            find("buttonConnect").clicked()
        tryCompare(find("serialSettingWD"), "connected", false)
    }

    function init() {
        mainWD.nameSensor = humidityModel
        consoleSpy.target = mainWD
        consoleSpy.clear()
    }

    function cleanup() {
        consoleSpy.target = null
        disconnectScene()
        find("connectOptionsWindow").hide()
        find("modbusWD").hide()
        verifyNoWarnings()
    }

    // ------------------------------------------------------ settings frame

    function test_defaultsWrittenAtStart() {
        compare(mainWD.baudRate, 9600)
        compare(mainWD.deviceAdd, 1)
        compare(mainWD.timerBox, true)
        compare(mainWD.timerSend, 1000)
        compare(mainWD.checkBoxMoreDevice, false)
        compare(mainWD.connectType, SENSOR.SERIAL)
        compare(mainWD.dataBits, QSerialPort.Data8)
        compare(mainWD.parity, QSerialPort.NoParity)
        compare(mainWD.stopBits, QSerialPort.OneStop)
        compare(mainWD.timeOuts, 1000)
        compare(find("buttonConnect").text, "Connect")
        verify(find("buttonScanId").visible)
        verify(!find("buttonAddDevice").visible)
        verify(!find("buttonReadInfo").visible)
    }

    function test_connectAndDisconnectStates() {
        const status = find("stateConnectDevice")
        mouseClick(find("buttonConnect"))
        tryCompare(find("serialSettingWD"), "connected", true)
        compare(find("buttonConnect").text, "Disconnect")
        verify(find("buttonConnect").busy)
        compare(scene.hideSerial, false)
        compare(status.statusText, "<i>Device is connected</i>")
        verify(Qt.colorEqual(status.dotColor, "#9cff57"))
        verify(!find("baudRate1").enabled)
        verify(!find("sensorSelectWD").enabled)

        mouseClick(find("buttonConnect"))
        tryCompare(find("serialSettingWD"), "connected", false)
        compare(find("buttonConnect").text, "Connect")
        verify(!find("buttonConnect").busy)
        compare(scene.hideSerial, true)
        compare(status.statusText, "<i>Device is disconnected</i>")
        verify(Qt.colorEqual(status.dotColor, "#f44336"))
        verify(find("baudRate1").enabled)
    }

    // A finished read-info work disconnects only with the scan-rate box
    // unticked and nothing pending.
    function test_readInfoFinished_data() {
        return [
            { tag: "unticked: read once, then disconnect", ticked: false, pending: SENSOR.UNKNOWN, connected: false },
            { tag: "ticked: stays connected", ticked: true, pending: SENSOR.UNKNOWN, connected: true },
            { tag: "unticked with pending work: stays connected", ticked: false, pending: SENSOR.READ, connected: true }
        ]
    }

    function test_readInfoFinished(data) {
        find("serialSettingWD").setScanRateChecked(data.ticked)
        connectScene()
        mainWD.startWork(SENSOR.READINFO, 0)
        compare(find("stateConnectDevice").statusText, "<i>Device is reading ...</i>")
        compare(find("buttonReadInfo").busy, true)
        mainWD.setPendingWork(data.pending)
        mainWD.finishWork(SENSOR.READINFO, 0, 0)
        compare(find("buttonReadInfo").busy, false)
        tryCompare(find("serialSettingWD"), "connected", data.connected)
        if (data.connected)
            compare(find("stateConnectDevice").statusText, "<i>...</i>")
        mainWD.setPendingWork(SENSOR.UNKNOWN)
        find("serialSettingWD").setScanRateChecked(true)
    }

    // The read-info press picks the table: the factory one after a login,
    // and leaves a shown chart alone.
    function test_readInfoPressChoosesTheTable_data() {
        return [
            { tag: "analysis table", login: false, view: 1, expectedBK: 1, expectedView: 1 },
            { tag: "factory table", login: true, view: 1, expectedBK: 2, expectedView: 2 },
            { tag: "chart stays", login: true, view: 3, expectedBK: 2, expectedView: 3 }
        ]
    }

    function test_readInfoPressChoosesTheTable(data) {
        const frame = find("dataAnalysWD")
        scene.loginAccept = data.login
        frame.hideView = data.view
        find("serialSettingWD").pressReadInfo()
        compare(frame.hideViewBK, data.expectedBK)
        compare(frame.hideView, data.expectedView)
        scene.loginAccept = false
        frame.hideView = 1
        frame.hideViewBK = 1
    }

    function test_autoScanAndAddDeviceWhileConnected() {
        find("serialSettingWD").setMoreDevicesChecked(false)
        connectScene()
        verify(!find("buttonScanId").enabled)
        disconnectScene()
        find("serialSettingWD").setMoreDevicesChecked(true)
        verify(find("buttonAddDevice").visible)
        verify(!find("buttonScanId").visible)
        connectScene()
        verify(find("buttonAddDevice").enabled)
        disconnectScene()
        find("serialSettingWD").setMoreDevicesChecked(false)
    }

    function test_addDeviceForAnotherFamilyOnlyWarns() {
        find("serialSettingWD").setMoreDevicesChecked(true)
        find("buttonAddDevice").clicked()
        verify(!find("dialogChooseID").visible)
        verify(consoleLines().some(line => line.indexOf("Device does not support multi-screen reading") >= 0))
        find("serialSettingWD").setMoreDevicesChecked(false)
    }

    function test_moreDevicesLock() {
        const settings = find("serialSettingWD")
        const box = find("chooseMultiDevice")
        settings.setMoreDevicesChecked(true)
        settings.lockMoreDevices()
        mouseClick(box)
        compare(box.checked, true)
        compare(mainWD.checkBoxMoreDevice, true)
        // A loaded configuration still sets it, and the lock stays.
        settings.setMoreDevicesChecked(false)
        compare(box.checked, false)
        mouseClick(box)
        compare(box.checked, false)
        settings.unlockMoreDevices()
        mouseClick(box)
        compare(box.checked, true)
        settings.unlockMoreDevices()
        compare(box.checked, false)
        compare(mainWD.checkBoxMoreDevice, false)
    }

    // ---------------------------------------------------- connection window

    function test_applyWithNothingConnectedConnects() {
        const window = find("connectOptionsWindow")
        window.applyFeedbackMs = 20
        window.show()
        tryCompare(window, "visible", true)
        const apply = within("connectOptionsWindow", "buttonApply")
        apply.clicked()
        verify(apply.busy)
        tryCompare(find("serialSettingWD"), "connected", true)
        tryCompare(window, "visible", false)
        compare(apply.busy, false)
        window.applyFeedbackMs = 200
    }

    function test_cancelAndApplyOfDataBits_data() {
        return [
            { tag: "Cancel restores the snapshot", how: "cancel", expectedIndex: 1, expected: QSerialPort.Data8 },
            { tag: "closing by the frame restores it", how: "close", expectedIndex: 1, expected: QSerialPort.Data8 },
            { tag: "Apply writes it", how: "apply", expectedIndex: 0, expected: QSerialPort.Data7 }
        ]
    }

    function test_cancelAndApplyOfDataBits(data) {
        const window = find("connectOptionsWindow")
        const dataBits = within("connectOptionsWindow", "connectOptionDataBits").combobox1
        window.applyFeedbackMs = 20
        window.show()
        compare(dataBits.currentIndex, 1)
        dataBits.currentIndex = 0
        verify(window.changeIndex)
        compare(mainWD.dataBits, QSerialPort.Data8)
        if (data.how === "cancel")
            within("connectOptionsWindow", "buttonCancel").clicked()
        else if (data.how === "close")
            window.close()
        else
            within("connectOptionsWindow", "buttonApply").clicked()
        compare(dataBits.currentIndex, data.expectedIndex)
        compare(mainWD.dataBits, data.expected)
        verify(!window.changeIndex)
        if (data.how === "apply") {
            tryCompare(find("serialSettingWD"), "connected", true)
            disconnectScene()
            find("connectOptions").selectDataBits(QSerialPort.Data8)
            compare(dataBits.currentIndex, 1)
        }
        window.hide()
        window.applyFeedbackMs = 200
    }

    // Port, baud rate, slave ID and scan rate mirror each other both ways.
    function test_mirroring_data() {
        return [
            { tag: "baud rate", set: s => s.selectBaudrate(19200), field: "baudRateWD2",
              read: f => f.combobox1.currentText, expected: "19200", property: "baudRate", value: 19200 },
            { tag: "slave id", set: s => s.setSlaveId(17), field: "deviceAddWD2",
              read: f => f.spinBox1.value, expected: 17, property: "deviceAdd", value: 17 },
            { tag: "scan rate", set: s => s.setScanRate(2500), field: "timerSendWD2",
              read: f => f.spinBox1.value, expected: 2500, property: "timerSend", value: 2500 }
        ]
    }

    function test_mirroring(data) {
        const window = find("connectOptionsWindow")
        const field = within("connectOptionsWindow", data.field)
        const settings = find("serialSettingWD")
        data.set(settings)
        compare(mainWD[data.property], data.value)
        compare(data.read(field), data.expected)
        window.show()
        compare(data.read(field), data.expected)
        verify(!window.changeIndex)
        within("connectOptionsWindow", "buttonCancel").clicked()
        compare(data.read(field), data.expected)
        settings.selectBaudrate(9600)
        settings.setSlaveId(1)
        settings.setScanRate(1000)
    }

    function test_applyPassesEditsToTheSettingsFrame() {
        const window = find("connectOptionsWindow")
        window.applyFeedbackMs = 20
        window.show()
        within("connectOptionsWindow", "baudRateWD2").combobox1.currentIndex = 9 // 115200
        within("connectOptionsWindow", "deviceAddWD2").spinBox1.value = 42
        within("connectOptionsWindow", "connectOptionTimeoutSpin").spinBox1.value = 300
        within("connectOptionsWindow", "buttonApply").clicked()
        compare(mainWD.baudRate, 115200)
        compare(find("baudRate1").combobox1.currentText, "115200")
        compare(mainWD.deviceAdd, 42)
        compare(find("deviceAdd").spinBox1.value, 42)
        compare(mainWD.timeOuts, 300)
        tryCompare(find("serialSettingWD"), "connected", true)
        disconnectScene()
        find("serialSettingWD").selectBaudrate(9600)
        find("serialSettingWD").setSlaveId(1)
        find("connectOptions").setTimeOut(1000)
        window.applyFeedbackMs = 200
    }

    function test_applyAndFramingDisabledWhileConnected() {
        const window = find("connectOptionsWindow")
        connectScene()
        window.show()
        verify(!within("connectOptionsWindow", "buttonApply").enabled)
        verify(!within("connectOptionsWindow", "serialFrame").enabled)
        verify(within("connectOptionsWindow", "buttonCancel").enabled)
        window.hide()
    }

    // -------------------------------------------------------- Modbus window

    function test_startAddress_data() {
        return [
            { tag: "9990 caps the count at 9", text: "9990", accepted: true, cap: 9 },
            { tag: "9998 caps the count at 1", text: "9998", accepted: true, cap: 1 },
            { tag: "0 keeps 100", text: "0", accepted: true, cap: 100 },
            { tag: "9999 is refused", text: "9999", accepted: false, cap: 100 },
            { tag: "letters are refused", text: "12a", accepted: false, cap: 100 },
            { tag: "negative is refused", text: "-5", accepted: false, cap: 100 },
            { tag: "empty is refused", text: "", accepted: false, cap: 100 }
        ]
    }

    function test_startAddress(data) {
        const input = within("modbusWD", "startAddress").textInput1
        const count = within("modbusWD", "numberValues").spinBox1
        input.text = "0"
        mainWD.startAddr = 0
        consoleSpy.clear()
        input.text = data.text
        compare(count.to, data.cap)
        compare(mainWD.startAddr, data.accepted ? Number(data.text) : 0)
        const warnings = consoleLines().filter(line => line.indexOf("Error Start Address") >= 0)
        compare(warnings.length, data.accepted ? 0 : 1)
        input.text = "0"
    }

    function test_functionCodeEnablement_data() {
        return [
            { tag: "Coils", index: 0, writable: true },
            { tag: "DiscreteInputs", index: 1, writable: false },
            { tag: "InputRegisters", index: 2, writable: false },
            { tag: "HoldingRegisters", index: 3, writable: true }
        ]
    }

    function test_functionCodeEnablement(data) {
        const combo = within("modbusWD", "funcCode").combobox1
        combo.currentIndex = data.index
        compare(mainWD.funCode, [2, 1, 3, 4][data.index])
        verify(within("modbusWD", "buttonReadModbus").enabled)
        compare(within("modbusWD", "buttonWriteModbus").enabled, data.writable)
        compare(within("modbusWD", "registerTable").enabled, data.writable)
        combo.currentIndex = 0
    }

    // Every finished write is followed by a read, also a failed one.
    function test_writeFinishedPressesRead_data() {
        return [
            { tag: "write succeeded", error: 0 },
            { tag: "write failed", error: -1 }
        ]
    }

    function test_writeFinishedPressesRead(data) {
        const write = within("modbusWD", "buttonWriteModbus")
        readPresses.target = within("modbusWD", "buttonReadModbus")
        readPresses.clear()
        mainWD.stateWrite()
        compare(write.text, "Writting ...")
        verify(write.busy)
        mainWD.stateWrite_f(data.error)
        compare(write.text, "Write")
        verify(!write.busy)
        compare(readPresses.count, 1)
        readPresses.target = null
    }

    function test_readBusyText() {
        const read = within("modbusWD", "buttonReadModbus")
        mainWD.stateRead()
        compare(read.text, "Reading ...")
        verify(read.busy)
        mainWD.stateRead_f(0)
        compare(read.text, "Read")
        verify(!read.busy)
    }

    // A number typed into a register cell reaches the model once the cell
    // is left (Return or focus elsewhere).
    function test_registerCellTypedValueReachesTheModel() {
        const window = find("modbusWD")
        const table = within("modbusWD", "registerTable")
        const model = within("modbusWD", "tableModbus")
        within("modbusWD", "funcCode").combobox1.currentIndex = 3
        within("modbusWD", "numberValues").spinBox1.value = 2
        window.show()
        tryCompare(window, "visible", true)
        let edit = null
        tryVerify(() => {
            const cells = table.contentItem.children
            for (let i = 0; i < cells.length; ++i) {
                const candidate = sceneSupport.find(cells[i], "cellEdit")
                if (candidate && candidate.enabled && cells[i].enabled && cells[i].gridRow === 2)
                    edit = candidate
            }
            return edit !== null
        }, 5000, "a register cell with a text field")
        edit.text = "1234"
        edit.editingFinished()
        const valueSpinRole = 264
        compare(model.data(model.index(2, 1), valueSpinRole), 1234)
        compare(edit.text, "1234")
        within("modbusWD", "funcCode").combobox1.currentIndex = 0
        within("modbusWD", "numberValues").spinBox1.value = 1
        window.hide()
    }

    function test_modbusMenuEntryShowsTheWindow() {
        find("actionModbus").trigger()
        tryCompare(find("modbusWD"), "visible", true)
        within("modbusWD", "buttonCancel").clicked()
        compare(find("modbusWD").visible, false)
    }

    // ------------------------------------------------------------- dialogs

    function test_passwordReturnSubmits() {
        const dialog = find("dialogPass")
        dialog.enterFeedbackMs = 50
        dialog.show()
        tryCompare(dialog, "visible", true)
        const field = sceneSupport.find(dialog, "passwordField")
        tryCompare(field, "activeFocus", true)
        sceneSupport.keyClick(dialog, Qt.Key_Return)
        compare(sceneSupport.find(dialog, "warningLabel").text, "<i>Incorrect</i>")
        compare(field.text, "")
        verify(dialog.visible)
        verify(!scene.loginAccept)
        compare(mainWD.loginFactory, false)
        tryCompare(sceneSupport.find(dialog, "warningLabel"), "text", "")
        dialog.close()
        dialog.enterFeedbackMs = 500
    }

    function test_scanDialog_data() {
        return [
            { tag: "a failed scan", error: -1, result: "<i>Scan fail</i>", flag: false },
            { tag: "a successful scan", error: 0, result: "<i>Scan success</i>", flag: true }
        ]
    }

    // The result shows, the dialog closes by itself and the next scan starts at 0 %.
    function test_scanDialog(data) {
        const dialog = find("dialogScanID")
        dialog.closeDelayMs = 50
        mainWD.startWork(SENSOR.SCAN_ID, 0)
        tryCompare(dialog, "visible", true)
        compare(find("buttonScanId").text, "Scanning ...")
        mainWD.updateInterfaceMainApp(AppEnum.DIALOG_PROCESSBAR_SCAN, 40)
        mainWD.updateInterfaceMainApp(AppEnum.DIALOG_TEXT_PROCESSBAR_SCAN, "Baudrate 4800")
        compare(sceneSupport.find(dialog, "percentText").text, "40%")
        compare(sceneSupport.find(dialog, "infoLine").text, "Baudrate 4800")
        mainWD.finishWork(SENSOR.SCAN_ID, data.error, 0)
        compare(sceneSupport.find(dialog, "warnText").text, data.result)
        compare(dialog.scanFlag, data.flag)
        compare(find("buttonScanId").text, "Auto Scan")
        tryCompare(dialog, "visible", false)
        compare(dialog.progress, 0)
        compare(dialog.infoText, "")
        compare(sceneSupport.find(dialog, "warnText").text, "")

        mainWD.startWork(SENSOR.SCAN_ID, 0)
        tryCompare(dialog, "visible", true)
        compare(sceneSupport.find(dialog, "percentText").text, "0%")
        mainWD.finishWork(SENSOR.SCAN_ID, -1, 0)
        tryCompare(dialog, "visible", false)
        dialog.closeDelayMs = 2000
    }

    function test_scanCancelOnlyOnce() {
        const dialog = find("dialogScanID")
        const cancel = sceneSupport.find(dialog, "buttonCancel")
        mainWD.startWork(SENSOR.SCAN_ID, 0)
        tryCompare(dialog, "visible", true)
        cancel.clicked()
        compare(cancel.text, "Canceling")
        verify(cancel.busy)
        cancel.clicked()
        compare(cancel.text, "Canceling")
        dialog.close()
        compare(cancel.text, "Cancel")
        verify(!cancel.busy)
        mainWD.finishWork(SENSOR.SCAN_ID, -1, 0)
        dialog.close()
    }

    function test_addDeviceDialog() {
        const dialog = find("dialogChooseID")
        const apply = sceneSupport.find(dialog, "buttonApply")
        const warning = sceneSupport.find(dialog, "warningLabel")
        mainWD.nameSensor = modbusModel
        find("serialSettingWD").setMoreDevicesChecked(true)
        find("buttonAddDevice").clicked()
        tryCompare(dialog, "visible", true)
        compare(sceneSupport.find(dialog, "screenName").text, "")

        // The controller's reason for a refusal shows in the warning line.
        mainWD.debugConsole("Id Already Exists", AppEnum.SCREEN_DIALOG_FILL_ID)
        compare(warning.text, "<i>Id Already Exists</i>")
        mainWD.debugConsole("for the console only", 0)
        compare(warning.text, "<i>Id Already Exists</i>")

        mainWD.stateAddScreenStart()
        compare(warning.text, "")
        compare(apply.text, "Applying ...")
        verify(!dialog.buttonApplyState)
        // Busy: neither the frame nor Cancel closes it.
        dialog.close()
        verify(dialog.visible)
        sceneSupport.find(dialog, "buttonCancel").clicked()
        verify(dialog.visible)

        mainWD.stateAddScreen_f(0)
        compare(apply.text, "Apply")
        compare(warning.text, "<i>Success</i>")
        find("serialSettingWD").hideAddDeviceDialog()
        compare(dialog.visible, false)
        compare(warning.text, "")
        find("serialSettingWD").setMoreDevicesChecked(false)
    }

    function test_addDeviceWarningClearsItself() {
        const dialog = find("dialogChooseID")
        const warning = sceneSupport.find(dialog, "warningLabel")
        dialog.warningInterval = 50
        dialog.show()
        mainWD.debugConsole("Id Already Exists", AppEnum.SCREEN_DIALOG_FILL_ID)
        compare(warning.text, "<i>Id Already Exists</i>")
        tryCompare(warning, "text", "")
        sceneSupport.find(dialog, "buttonCancel").clicked()
        compare(dialog.visible, false)
        dialog.warningInterval = 5000
    }
}

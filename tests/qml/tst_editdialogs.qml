import QtQuick 2.15
import QtTest 1.15
import enumSensor 1.0
import my_tabledata 1.0

// The baud-rate and value dialogs, opened from the edit icons of the main
// data frame's analysis table, with the controller's dialog-write
// notifications emitted by the test.
SceneTestCase {
    name: "EditDialogs"

    readonly property string sensorName: "BX-TH485 - Temperature & humidity transmitter RS485"
    readonly property var registerMap: [
        ["", "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"],
        [1, "Temperature", 0, "<b>23.5</b>", "°C", "Read", "", 3, 0, 0, 0],
        [2, "ID", 0, 1, "", "Read/Write", "77777", 4, SENSOR.ID_DES, 1, 247],
        [3, "Baud Rate", 1, 9600, "bit/s", "Read/Write", "77777", 4, SENSOR.BAUDRATE_DES, 0, 6],
        [4, "Temperature calibration", 2, -5, "°C", "Read/Write", "77777", 4, SENSOR.TEMP_CALIB_DES, -100, 100]]
    readonly property int rowId: 2
    readonly property int rowBaud: 3
    readonly property int rowCalib: 4

    // Settings seen by the controller when the scene asks for a reconnect.
    property var atReconnect: null

    function frame() { return find("dataAnalysWD") }
    function settings() { return find("serialSettingWD") }

    function openRow(row) {
        frame().modelAnalsys.editTable(mainWD.getGroupSensor(), row, 6)
    }

    // The controller's notifications of a dialog write that ends with `error`.
    function finishDialogWrite(error) {
        mainWD.startWork(SENSOR.WRITE_DIALOG, 0)
        mainWD.finishWork(SENSOR.WRITE_DIALOG, error, 0)
    }

    function recordReconnect() {
        atReconnect = { baudRate: mainWD.baudRate, deviceAdd: mainWD.deviceAdd }
    }

    function initTestCase() {
        loadScene()
        mainWD.nameSensor = sensorName
        compare(mainWD.getGroupSensor(), SENSOR.MODBUS_GROUP)
        settings().triggerResetConnect.connect(recordReconnect)
    }

    function init() {
        mainWD.dataAnalysConsole(registerMap, 0)
        settings().selectBaudrate(9600)
        settings().setSlaveId(1)
        atReconnect = null
    }

    function cleanup() {
        if (frame().dialogBaudrate) {
            frame().dialogBaudrate.busy = false
            frame().dialogBaudrate.close()
        }
        if (frame().dialogEditValue) {
            frame().dialogEditValue.busy = false
            frame().dialogEditValue.close()
        }
        verifyNoWarnings()
    }

    function test_baudrateDialogOpensOnTheDeviceRate() {
        const dialog = find("dialogBaudrate", frame())
        openRow(rowBaud)
        verify(dialog.visible)
        compare(scene.numberIDdialog, TableData.BAUDRATE_DIA)
        compare(dialog.title, "Edit Baudrate")
        compare(dialog.textCurrentValue.text, "Current Value: 9600")
        compare(dialog.textAddress.text, "Register Address: 1")
        compare(dialog.comboBaudrate.combobox1.currentText, "9600")
        compare(dialog.currentValue, 2)
        compare(dialog.comboBaudrate.combobox1.count, 7)
    }

    function test_baudrateUnchangedIsNotSent() {
        const dialog = find("dialogBaudrate", frame())
        openRow(rowBaud)
        dialog.buttonApply.clicked()
        compare(dialog.warnText, "<i>Value edit is not different</i>")
        compare(dialog.dataEdit[1], 9600, "the edit list is left as it was")
    }

    function test_baudrateWrite_data() {
        return [
            { tag: "success", error: 0, warning: "<i>Success - <b>Please Reboot Device</b></i>", baudRate: 115200,
              current: "Current Value: 115200", currentValue: 6 },
            { tag: "failure", error: -1, warning: "<i>Edit Fail</i>", baudRate: 9600,
              current: "Current Value: 9600", currentValue: 2 }
        ]
    }
    function test_baudrateWrite(data) {
        const dialog = find("dialogBaudrate", frame())
        openRow(rowBaud)
        dialog.comboBaudrate.combobox1.currentIndex = 6
        dialog.buttonApply.clicked()
        compare(dialog.dataEdit[1], 6, "the device's code for 115200 is sent")
        compare(dialog.warnText, "")

        mainWD.startWork(SENSOR.WRITE_DIALOG, 0)
        verify(dialog.busy)
        verify(!dialog.editDialogState)
        compare(dialog.buttonApply.text, "Applying ...")
        mainWD.finishWork(SENSOR.WRITE_DIALOG, data.error, 0)
        verify(!dialog.busy)
        compare(dialog.buttonApply.text, "Apply")
        compare(dialog.warnText, data.warning)
        compare(dialog.textCurrentValue.text, data.current)
        compare(dialog.currentValue, data.currentValue)
        // The scene reconnects either way, with the settings already moved.
        verify(atReconnect !== null, "reconnect asked")
        compare(atReconnect.baudRate, data.baudRate)
    }

    function test_valueDialog() {
        const dialog = find("dialogEditValue", frame())
        const spin = dialog.spinValue.spinBox1
        openRow(rowId)
        verify(dialog.visible)
        compare(scene.numberIDdialog, TableData.EDIT_DIA)
        compare(dialog.title, "Edit")
        compare(spin.from, 1)
        compare(spin.to, 247)
        compare(spin.value, 1)
        compare(dialog.textCurrentValue.text, "Current Value: 1")
        compare(dialog.textAddress.text, "Register Address: 0")

        // Typing outside the bounds warns at once; back inside clears it.
        spin.textUpdate = "300"
        compare(dialog.warnText, "<i>Value out of scope: [1 - 247]</i>")
        spin.textUpdate = "20"
        compare(dialog.warnText, "")
        spin.textUpdate = "1"
        dialog.buttonApply.clicked()
        compare(dialog.warnText, "<i>Value edit is not different</i>")
        compare(dialog.dataEdit[1], 1, "nothing sent")
    }

    function test_valueWrite_data() {
        return [
            { tag: "slave ID, success", row: rowId, value: 20, error: 0, warning: "<i>Success</i>", deviceAdd: 20,
              current: "Current Value: 20" },
            { tag: "slave ID, failure", row: rowId, value: 20, error: -1, warning: "<i>Edit Fail</i>", deviceAdd: 1,
              current: "Current Value: 1" },
            { tag: "calibration, success", row: rowCalib, value: 7, error: 0, warning: "<i>Success</i>", deviceAdd: 1,
              current: "Current Value: 7" }
        ]
    }
    function test_valueWrite(data) {
        const dialog = find("dialogEditValue", frame())
        openRow(data.row)
        // What is typed is taken at once, without the spin box's pause.
        dialog.spinValue.spinBox1.textUpdate = "" + data.value
        dialog.buttonApply.clicked()
        compare(dialog.dataEdit[1], data.value, "sent")
        compare(dialog.warnText, "")
        mainWD.startWork(SENSOR.WRITE_DIALOG, 0)
        verify(dialog.busy)
        mainWD.finishWork(SENSOR.WRITE_DIALOG, data.error, 0)
        verify(!dialog.busy)
        compare(dialog.warnText, data.warning)
        compare(dialog.textCurrentValue.text, data.current)
        verify(atReconnect !== null, "reconnect asked")
        compare(atReconnect.deviceAdd, data.deviceAdd)
    }

    function test_applyOutOfScopeIsNotSent() {
        const dialog = find("dialogEditValue", frame())
        openRow(rowCalib)
        dialog.spinValue.spinBox1.textUpdate = "250"
        dialog.buttonApply.clicked()
        compare(dialog.warnText, "<i>Value out of scope: [-100 - 100]</i>")
        compare(dialog.dataEdit[1], -5, "nothing sent")
    }

    function test_writeStartOnlyForTheDialogSetUpLast() {
        const baud = find("dialogBaudrate", frame())
        const edit = find("dialogEditValue", frame())
        openRow(rowBaud)
        openRow(rowId)
        verify(baud.visible && edit.visible)
        mainWD.startWork(SENSOR.WRITE_DIALOG, 0)
        verify(edit.busy)
        verify(!baud.busy)
        mainWD.finishWork(SENSOR.WRITE_DIALOG, 0, 0)
        verify(!edit.busy)
        compare(baud.warnText, "")
    }

    function test_cancelWhileWritingStopsAndCloses() {
        const dialog = find("dialogEditValue", frame())
        openRow(rowCalib)
        mainWD.startWork(SENSOR.WRITE_DIALOG, 0)
        verify(dialog.busy)
        dialog.buttonCancel.clicked()
        verify(!dialog.visible)
    }

    function test_editListsOfAnotherLengthOpenNothing_data() {
        return [
            { tag: "plain register read", table: [["", "Address", "Value", "Edit", "FC"], [1, 100, 42, "77777", 4]], row: 1 },
            { tag: "short row", table: [["", "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"],
                                        [1, "ID", 0]], row: 1 }
        ]
    }
    function test_editListsOfAnotherLengthOpenNothing(data) {
        mainWD.dataAnalysConsole(data.table, 0)
        frame().modelAnalsys.editTable(SENSOR.MODBUS_GROUP, data.row, 2)
        find("dialogBaudrate", frame()).setupDialog(TableData.BAUDRATE_DIA, [1, 9600, 4, 0, 6])
        verify(!find("dialogEditValue", frame()).visible)
        verify(!find("dialogBaudrate", frame()).visible)
    }
}

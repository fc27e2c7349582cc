import QtQuick 2.15
import QtTest 1.15
import enumSensor 1.0
import app.allEnum 1.0
import my_tabledata 1.0

// The controller's work notifications become the scene state signals, one
// pair per kind of work; interface updates reach the controls they name.
SceneTestCase {
    id: sceneEvents
    name: "SceneEvents"

    readonly property var stateSignals: [
        "stateReadInfo", "stateRead", "stateWrite", "stateWriteDialog", "stateExportStart",
        "stateScanIDStart", "stateAddScreenStart", "stateRemoveScreenStart", "stateReadInfo_f",
        "stateRead_f", "stateWrite_f", "stateExport_f", "stateScanID_f", "stateAddScreen_f",
        "stateRemoveScreen_f", "stateWriteDialogBaudrate_f", "stateWriteDialogEdit_f"
    ]

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // One spy per scene state signal, keyed by signal name, for the whole file.
    property var spies: ({})

    function initTestCase() {
        loadScene()
        stateSignals.forEach(name => {
            spies[name] = spyComponent.createObject(sceneEvents, { target: mainWD, signalName: name })
        })
    }

    function cleanupTestCase() {
        stateSignals.forEach(name => spies[name].destroy())
        unloadScene()
    }

    function spyAll() {
        stateSignals.forEach(name => spies[name].clear())
        return spies
    }

    // Exactly the expected signal fired, once, with the expected arguments.
    function verifyOnly(spies, expected, args) {
        stateSignals.forEach(name => {
            compare(spies[name].count, name === expected ? 1 : 0, name)
        })
        if (expected !== "")
            compare(Array.from(spies[expected].signalArguments[0]), args)
    }

    function init() {
        scene.numberIDdialog = TableData.UNKNOWN_DIA
    }

    function test_startWork_data() {
        return [
            { tag: "READINFO", work: SENSOR.READINFO, expected: "stateReadInfo", args: [] },
            { tag: "READ", work: SENSOR.READ, expected: "stateRead", args: [] },
            { tag: "WRITE", work: SENSOR.WRITE, expected: "stateWrite", args: [] },
            { tag: "WRITE_DIALOG", work: SENSOR.WRITE_DIALOG, expected: "stateWriteDialog", args: [] },
            { tag: "EXPORT_EXCELL", work: SENSOR.EXPORT_EXCELL, expected: "stateExportStart", args: [2] },
            { tag: "SCAN_ID", work: SENSOR.SCAN_ID, expected: "stateScanIDStart", args: [] },
            { tag: "ADD_SCREEN", work: SENSOR.ADD_SCREEN, expected: "stateAddScreenStart", args: [] },
            { tag: "REMOVE_SCREEN", work: SENSOR.REMOVE_SCREEN, expected: "stateRemoveScreenStart", args: [] },
            { tag: "UNKNOWN", work: SENSOR.UNKNOWN, expected: "", args: [] },
            { tag: "out of range", work: 42, expected: "", args: [] }
        ]
    }

    function test_startWork(data) {
        const spies = spyAll()
        mainWD.startWork(data.work, 2)
        verifyOnly(spies, data.expected, data.args)
        compare(find("timerBlink").running, data.work === SENSOR.READINFO)
        compare(find("dialogScanID").visible, data.work === SENSOR.SCAN_ID)
        find("dialogScanID").hide()
        mainWD.finishWork(SENSOR.READINFO, 0, 0)
    }

    function test_finishWork_data() {
        return [
            { tag: "READINFO", work: SENSOR.READINFO, dialog: TableData.UNKNOWN_DIA, expected: "stateReadInfo_f", args: [-1] },
            { tag: "READ", work: SENSOR.READ, dialog: TableData.UNKNOWN_DIA, expected: "stateRead_f", args: [-1] },
            { tag: "WRITE", work: SENSOR.WRITE, dialog: TableData.UNKNOWN_DIA, expected: "stateWrite_f", args: [-1] },
            { tag: "WRITE_DIALOG baud rate", work: SENSOR.WRITE_DIALOG, dialog: TableData.BAUDRATE_DIA,
              expected: "stateWriteDialogBaudrate_f", args: [-1] },
            { tag: "WRITE_DIALOG edit", work: SENSOR.WRITE_DIALOG, dialog: TableData.EDIT_DIA,
              expected: "stateWriteDialogEdit_f", args: [-1] },
            { tag: "WRITE_DIALOG no dialog", work: SENSOR.WRITE_DIALOG, dialog: TableData.UNKNOWN_DIA, expected: "", args: [] },
            { tag: "EXPORT_EXCELL", work: SENSOR.EXPORT_EXCELL, dialog: TableData.UNKNOWN_DIA, expected: "stateExport_f", args: [-1, 2] },
            { tag: "SCAN_ID", work: SENSOR.SCAN_ID, dialog: TableData.UNKNOWN_DIA, expected: "stateScanID_f", args: [-1] },
            { tag: "ADD_SCREEN", work: SENSOR.ADD_SCREEN, dialog: TableData.UNKNOWN_DIA, expected: "stateAddScreen_f", args: [-1] },
            { tag: "REMOVE_SCREEN", work: SENSOR.REMOVE_SCREEN, dialog: TableData.UNKNOWN_DIA, expected: "stateRemoveScreen_f", args: [-1] },
            { tag: "UNKNOWN", work: SENSOR.UNKNOWN, dialog: TableData.UNKNOWN_DIA, expected: "", args: [] },
            { tag: "out of range", work: 42, dialog: TableData.BAUDRATE_DIA, expected: "", args: [] }
        ]
    }

    // The error goes on unchanged; the status dot stops blinking at full opacity.
    function test_finishWork(data) {
        mainWD.startWork(SENSOR.READINFO, 0)
        find("statusDot").opacity = 0.2
        scene.numberIDdialog = data.dialog
        const spies = spyAll()
        mainWD.finishWork(data.work, -1, 2)
        verifyOnly(spies, data.expected, data.args)
        compare(find("timerBlink").running, data.work !== SENSOR.READINFO)
        compare(find("statusDot").opacity, data.work === SENSOR.READINFO ? 1 : 0.2)
        mainWD.finishWork(SENSOR.READINFO, 0, 0)
    }

    function test_statusDotBlinks() {
        const timerBlink = find("timerBlink")
        const statusDot = find("statusDot")
        compare(timerBlink.interval, 1000)
        timerBlink.interval = 20
        mainWD.startWork(SENSOR.READINFO, 0)
        tryVerify(() => statusDot.opacity < 1, 5000)
        tryVerify(() => statusDot.opacity === 1, 5000)
        mainWD.finishWork(SENSOR.READINFO, 0, 0)
        compare(statusDot.opacity, 1)
        timerBlink.interval = 1000
    }

    // Pending work resumes only while a device is connected; the press
    // reaches the controller, which answers "Device is disconnected !" here
    // because the simulated connection is only the scene's.
    SignalSpy { id: consoleSpy; signalName: "debugConsole" }

    function refusals() {
        let count = 0
        for (let i = 0; i < consoleSpy.count; ++i) {
            if (("" + consoleSpy.signalArguments[i][0]).indexOf("Device is disconnected !") >= 0)
                ++count
        }
        return count
    }

    function test_triggerPending_data() {
        const modbus = "BX-TH485 - Temperature & humidity transmitter RS485"
        const humidity = "HT40-RX (SHT35) - Cảm biến nhiệt độ, độ ẩm"
        return [
            { tag: "nothing pending", sensor: modbus, connected: true, work: SENSOR.UNKNOWN, via: "call", presses: 0 },
            { tag: "read-info, connected", sensor: humidity, connected: true, work: SENSOR.READINFO, via: "call", presses: 1 },
            { tag: "read-info, not connected", sensor: humidity, connected: false, work: SENSOR.READINFO, via: "call", presses: 0 },
            { tag: "read, Modbus sensor", sensor: modbus, connected: true, work: SENSOR.READ, via: "call", presses: 1 },
            { tag: "read, other sensor", sensor: humidity, connected: true, work: SENSOR.READ, via: "call", presses: 0 },
            { tag: "write, Modbus sensor", sensor: modbus, connected: true, work: SENSOR.WRITE, via: "call", presses: 1 },
            { tag: "write, not connected", sensor: modbus, connected: false, work: SENSOR.WRITE, via: "call", presses: 0 },
            { tag: "other work", sensor: modbus, connected: true, work: SENSOR.SCAN_ID, via: "call", presses: 0 },
            { tag: "after an export, connected", sensor: humidity, connected: true, work: SENSOR.READINFO,
              via: SENSOR.EXPORT_EXCELL, presses: 1 },
            { tag: "after an export, not connected", sensor: humidity, connected: false, work: SENSOR.READINFO,
              via: SENSOR.EXPORT_EXCELL, presses: 0 },
            { tag: "after an added screen", sensor: humidity, connected: true, work: SENSOR.READINFO,
              via: SENSOR.ADD_SCREEN, presses: 1 },
            { tag: "not after a removed screen", sensor: humidity, connected: true, work: SENSOR.READINFO,
              via: SENSOR.REMOVE_SCREEN, presses: 0 }
        ]
    }

    function test_triggerPending(data) {
        mainWD.nameSensor = data.sensor
        mainWD.getGroupSensor()
        mainWD.checkConnect(data.connected)
        compare(find("serialSettingWD").connected, data.connected)
        mainWD.setPendingWork(data.work)
        compare(mainWD.getPendingWork(), data.work)
        consoleSpy.target = mainWD
        consoleSpy.clear()
        if (data.via === "call")
            scene.triggerPending()
        else
            mainWD.finishWork(data.via, 0, 0)
        compare(refusals(), data.presses)
        // Resumed or dropped, the pending work is gone (it stays after a removed screen).
        compare(mainWD.getPendingWork(), data.via === SENSOR.REMOVE_SCREEN ? data.work : SENSOR.UNKNOWN)
        consoleSpy.target = null
        mainWD.setPendingWork(SENSOR.UNKNOWN)
        mainWD.checkConnect(false)
    }
}

import QtQuick 2.15
import QtTest 1.15
import enumSensor 1.0
import app.allEnum 1.0
import my_tabledata 1.0

// Feedback that stays and ways out by keyboard: Escape closes every dialog
// and option window as its Cancel would; dialogs that report a success
// close by themselves a moment later; the add-device dialog hides when its
// screen is created, also while its add is still running.
SceneTestCase {
    name: "DialogFeedback"

    readonly property string sensorName: "BX-TH485 - Temperature & humidity transmitter RS485"
    readonly property var registerMap: [
        ["", "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"],
        [1, "Temperature", 0, "23.5", "°C", "Read", "", 3, 0, 0, 0],
        [2, "Temperature calibration", 2, -5, "°C", "Read/Write", "77777", 4, SENSOR.TEMP_CALIB_DES, -100, 100]]

    function frame() { return find("dataAnalysWD") }

    function initTestCase() {
        loadScene()
        mainWD.nameSensor = sensorName
        compare(mainWD.getGroupSensor(), SENSOR.MODBUS_GROUP)
    }

    function cleanup() {
        ;["dialogChooseID", "dialogPass", "dialogScanID", "connectOptionsWindow", "modbusWD"].forEach(name => {
            const window = find(name)
            if (window.busy !== undefined)
                window.busy = false
            window.hide()
        })
        if (frame().dialogEditValue) {
            frame().dialogEditValue.busy = false
            frame().dialogEditValue.hide()
        }
        if (frame().dialogExitChoose)
            frame().dialogExitChoose.hide()
        find("mainAppWD").removeScreen(AppEnum.SCREEN_ALL)
        tryVerify(() => find("screenDataAnalsys") === null)
        verifyNoWarnings()
    }

    function showActive(window) {
        window.show()
        window.requestActivate()
        tryVerify(() => sceneSupport.hasKeyboard(window), 5000, "the window has the keyboard")
    }

    function test_escape_data() {
        return [
            { tag: "add device", name: "dialogChooseID" },
            { tag: "password", name: "dialogPass" },
            { tag: "edit value", frameDialog: "dialogEditValue" },
            { tag: "exit", frameDialog: "dialogExitChoose" },
            { tag: "connection window", name: "connectOptionsWindow" },
            { tag: "Modbus window", name: "modbusWD" }
        ]
    }

    function test_escape(data) {
        const window = data.name ? find(data.name) : find(data.frameDialog, frame())
        showActive(window)
        sceneSupport.keyClick(window, Qt.Key_Escape)
        tryVerify(() => !window.visible, 5000, "Escape closes it")
    }

    // A running add or removal is not left by Escape, as by "Cancel".
    function test_escapeWhileBusyStays() {
        const dialog = find("dialogChooseID")
        showActive(dialog)
        mainWD.stateAddScreenStart()
        verify(dialog.busy)
        sceneSupport.keyClick(dialog, Qt.Key_Escape)
        verify(dialog.visible)
        mainWD.stateAddScreen_f(-1)
        verify(!dialog.busy)
    }

    // Escape in the scan dialog is its "Cancel": the scan is asked to stop.
    function test_escapeCancelsTheScan() {
        const dialog = find("dialogScanID")
        dialog.closeDelayMs = 100
        showActive(dialog)
        sceneSupport.keyClick(dialog, Qt.Key_Escape)
        compare(dialog.buttonCancelState, false)
        mainWD.stateScanID_f(-1)
        tryVerify(() => !dialog.visible)
    }

    function test_successClosesTheDialog() {
        const dialog = find("dialogChooseID")
        dialog.successCloseMs = 300
        dialog.show()
        mainWD.stateAddScreenStart()
        mainWD.stateAddScreen_f(0)
        compare(dialog.warnText, "<i>Success</i>")
        verify(dialog.visible, "the success shows first")
        tryVerify(() => !dialog.visible, 5000, "then the dialog closes by itself")
    }

    function test_editSuccessClosesTheDialog() {
        const dialog = find("dialogEditValue", frame())
        dialog.successCloseMs = 300
        mainWD.dataAnalysConsole(registerMap, 0)
        frame().modelAnalsys.editTable(SENSOR.MODBUS_GROUP, 2, 6)
        tryVerify(() => dialog.visible)
        dialog.busy = true
        mainWD.stateWriteDialogEdit_f(0)
        compare(dialog.warnText, "<i>Success</i>")
        tryVerify(() => !dialog.visible, 5000, "the dialog closes by itself")
        // A failure stays until the user leaves.
        frame().modelAnalsys.editTable(SENSOR.MODBUS_GROUP, 2, 6)
        tryVerify(() => dialog.visible)
        dialog.busy = true
        mainWD.stateWriteDialogEdit_f(-1)
        compare(dialog.warnText, "<i>Edit Fail</i>")
        verify(dialog.visible)
    }

    // The screen is announced while the add still runs: the dialog hides all
    // the same, and its add then ends as usual.
    function test_addDeviceHidesWhenTheScreenComes() {
        const dialog = find("dialogChooseID")
        dialog.show()
        mainWD.stateAddScreenStart()
        verify(dialog.busy)
        mainWD.addScreenDataAnalsys("Boiler room", 1, 2)
        verify(!dialog.visible, "hidden as the screen opens")
        mainWD.stateAddScreen_f(0)
        verify(!dialog.busy)
        verify(!dialog.visible)
    }

    // Where an export or a configuration went stays in view, in the main
    // window or on the device screen it came from, and then goes.
    function test_fileNotes() {
        const note = find("fileNoteMain")
        note.shownMs = 400
        verify(!note.visible)
        mainWD.fileNote("Workbook saved to /home/engineer/export_Excell_101010 13122026.xlsx", true, 0)
        verify(note.visible)
        compare(note.text, "Workbook saved to /home/engineer/export_Excell_101010 13122026.xlsx")
        verify(Qt.colorEqual(note.color, scene.colorText))
        const window = find("mainAppWD")
        waitForRendering(window.contentItem)
        compare(sceneSupport.clippedTexts(window).join("\n"), "")
        tryVerify(() => !note.visible, 5000, "the note goes after a while")
        mainWD.fileNote("Configuration not saved: /root/config.json", false, 0)
        verify(Qt.colorEqual(note.color, scene.colorStale))

        mainWD.addScreenDataAnalsys("Boiler room", 1, 2)
        const screen = find("screenDataAnalsys")
        const screenNote = sceneSupport.find(screen, "fileNote")
        mainWD.debugConsole("Reading Slave ID: 2 ...", 1)
        mainWD.fileNote("Workbook saved to /tmp/Boiler room - Slave ID: 2.xlsx", true, 1)
        verify(screenNote.visible)
        verify(!screen.infoLabel.visible)
        mainWD.debugConsole("", 1)
        verify(screenNote.visible, "a reading pass does not wipe it")
    }
}

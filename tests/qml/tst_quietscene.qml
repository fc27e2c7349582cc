import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.15
import enumSensor 1.0

// What the scene does while nothing changes or nobody looks: the link strip
// steps only while the program is the active one and its window shows; a
// table takes a reading into the cells it has; a hidden table follows no
// reading and catches up when shown; dialogs and drop-down lists not shown
// at start are made on first use, once.
SceneTestCase {
    name: "QuietScene"

    readonly property var header: ["", "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"]

    function registerMap(temperature, id) {
        return [header,
                [1, "Temperature", 0, "<b>" + temperature + "</b>", "°C", "Read", "", 3, 0, 0, 0],
                [2, "ID", 0, id, "", "Read/Write", "77777", 4, 1, 1, 247]]
    }

    function frame() { return find("dataAnalysWD") }

    // The table's cell item now showing (row, column), or null.
    function cellAt(table, row, column) {
        const cells = table.contentItem.children
        for (let i = 0; i < cells.length; ++i) {
            const cell = cells[i]
            if (cell.objectName === "cell" && !cell.pooled && cell.visible
                    && cell.rowIndex === row && cell.colIndex === column)
                return cell
        }
        return null
    }
    function cellText(cell) { return sceneSupport.find(cell, "cellText").text }

    function init() {
        mainWD.clearTable(0)
        frame().hideView = 1
        frame().hideViewBK = 1
    }

    function open(dialogName) {
        if (dialogName === "dialogPass") {
            find("actionFactory").trigger()
        } else if (dialogName === "trafficWD") {
            find("actionTrafficMonitor").trigger()
        } else if (dialogName === "connectOptionsWindow") {
            find("actionConnection").trigger()
        } else if (dialogName === "modbusWD") {
            find("actionModbus").trigger()
        } else if (dialogName === "dialogAbout") {
            find("actionAbout").trigger()
        } else if (dialogName === "dialogChooseID") {
            // A Modbus model: the button adds screens only for those.
            mainWD.nameSensor = "BX-TH485 - Temperature & humidity transmitter RS485"
            find("buttonAddDevice").clicked()
        } else {
            mainWD.startWork(SENSOR.SCAN_ID, 0)
            mainWD.finishWork(SENSOR.SCAN_ID, 0, 0)
        }
    }

    function test_dialogsMadeOnFirstUse_data() {
        return [{ tag: "factory login", name: "dialogPass", host: "mainAppWD" },
                { tag: "slave ID scan", name: "dialogScanID", host: "mainAppWD" },
                { tag: "add device", name: "dialogChooseID", host: "mainAppWD" },
                { tag: "traffic monitor", name: "trafficWD", host: "vitualWindow" },
                { tag: "connection window", name: "connectOptionsWindow", host: "vitualWindow" },
                { tag: "Modbus window", name: "modbusWD", host: "vitualWindow" },
                { tag: "about page", name: "dialogAbout", host: "mainAppWD" }]
    }

    function test_dialogsMadeOnFirstUse(data) {
        const onUse = sceneSupport.find(scene, data.name + "OnUse")
        verify(onUse)
        compare(onUse.window, null, "not made with the scene")
        open(data.name)
        const dialog = onUse.window
        verify(dialog !== null)
        compare(dialog.objectName, data.name)
        verify(dialog.visible)
        compare(dialog.transientParent, find(data.host))
        dialog.hide()
        open(data.name)
        compare(onUse.window, dialog, "made once")
        verify(dialog.visible)
        dialog.hide()
    }

    // A menu's entries are made when it first opens; its actions and their
    // shortcuts work before.
    function test_menuEntriesMadeOnFirstOpen() {
        const menu = find("menuView")
        compare(menu.count, 0, "no entry made with the scene")
        const mainAppWD = find("mainAppWD")
        mainAppWD.requestActivate()
        tryVerify(() => mainAppWD.active)
        sceneSupport.keyClick(mainAppWD, Qt.Key_L, Qt.ControlModifier)
        tryCompare(scene, "themeDataLog", 1)
        sceneSupport.keyClick(mainAppWD, Qt.Key_D, Qt.ControlModifier)
        tryCompare(scene, "themeDataLog", 0)
        compare(menu.count, 0)
        menu.open()
        tryVerify(() => menu.opened)
        compare(menu.count, 2)
        compare(menu.itemAt(0).text, "Dark")
        compare(menu.itemAt(1).text, "Light")
        compare(sceneSupport.find(menu.itemAt(1), "itemShortcut").text, "Ctrl+L")
        verify(menu.height >= 2 * menu.itemAt(0).height, "the opened menu holds its entries")
        menu.close()
        tryVerify(() => !menu.visible)
        menu.open()
        compare(menu.count, 2, "made once")
        menu.close()
        tryVerify(() => !menu.visible)
    }

    // A combo box's drop-down list is made when it first opens, not with
    // the scene; it is made once.
    function test_boxListMadeOnFirstOpen() {
        const box = find("baudRate1")
        compare(sceneSupport.find(box, "boxPopup"), null, "not made with the scene")
        compare(sceneSupport.find(box, "boxList"), null, "not made with the scene")
        box.combobox1.popup.open()
        const popup = sceneSupport.find(box, "boxPopup")
        verify(popup !== null)
        tryVerify(() => popup.opened)
        tryCompare(sceneSupport.find(box, "boxList"), "count", 10)
        compare(popup.width, box.combobox1.width, "entries without notes fit the box")
        popup.close()
        tryVerify(() => !popup.visible)
        box.combobox1.popup.open()
        compare(sceneSupport.find(box, "boxPopup"), popup, "made once")
        popup.close()
        tryVerify(() => !popup.visible)
    }

    function test_editDialogsMadeOnFirstUse_data() {
        return [{ tag: "edit value", name: "dialogEditValue", row: 1, host: "mainAppWD" },
                { tag: "baud rate", name: "dialogBaudrate", row: 2, host: "mainAppWD" }]
    }

    function test_editDialogsMadeOnFirstUse(data) {
        const onUse = sceneSupport.find(frame(), data.name + "OnUse")
        verify(onUse)
        compare(onUse.window, null, "not made with the frame")
        compare(sceneSupport.find(frame(), "dialogExitChooseOnUse").window, null, "not made with the frame")
        mainWD.dataAnalysConsole([header,
                                  [1, "ID", 0, 1, "", "Read/Write", "77777", 4, SENSOR.ID_DES, 1, 247],
                                  [2, "Baud Rate", 1, 9600, "bit/s", "Read/Write", "77777", 4, SENSOR.BAUDRATE_DES, 0, 6]], 0)
        frame().modelAnalsys.editTable(SENSOR.MODBUS_GROUP, data.row, 6)
        const dialog = onUse.window
        verify(dialog !== null)
        compare(dialog.objectName, data.name)
        compare(frame()[data.name], dialog)
        tryVerify(() => dialog.visible)
        waitForRendering(dialog.contentItem)
        compare(dialog.transientParent, find(data.host))
        dialog.close()
        tryVerify(() => !dialog.visible)
        frame().modelAnalsys.editTable(SENSOR.MODBUS_GROUP, data.row, 6)
        compare(onUse.window, dialog, "made once")
        tryVerify(() => dialog.visible)
        waitForRendering(dialog.contentItem)
        dialog.close()
        tryVerify(() => !dialog.visible)
    }

    function test_linkStripStepsOnlyWhileWatched() {
        const window = find("mainAppWD")
        const step = find("linkStep")
        const text = find("linkText")
        window.requestActivate()
        tryVerify(() => window.active && Qt.application.state === Qt.ApplicationActive)
        tryVerify(() => step.running)
        const x = text.x
        tryVerify(() => text.x < x, 2000, "the link moves left in steps")

        window.showMinimized()
        tryVerify(() => window.visibility === Window.Minimized)
        verify(!step.running, "no step while minimised")

        window.showNormal()
        window.requestActivate()
        tryVerify(() => step.running)
    }

    function test_cellsTakeAReadingInPlace() {
        const table = frame().tableAnalsys
        mainWD.dataAnalysConsole(registerMap("23.5", 1), 0)
        tryCompare(table, "rows", 3)
        let cell = null
        tryVerify(() => (cell = cellAt(table, 1, 3)) !== null)
        compare(cellText(cell), "<b>23.5</b>")
        const idCell = cellAt(table, 2, 3)

        mainWD.dataAnalysConsole(registerMap("24.0", 1), 0)
        compare(cellAt(table, 1, 3), cell, "the same cell object")
        compare(cellAt(table, 2, 3), idCell)
        compare(cellText(cell), "<b>24.0</b>")
    }

    function test_hiddenTableCatchesUpWhenShown() {
        const f = frame()
        const table = f.tableAnalsys
        mainWD.dataAnalysConsole(registerMap("23.5", 1), 0)
        tryCompare(table, "rows", 3)

        // Behind the chart the table has no cells to rebuild.
        f.hideView = 3
        verify(!table.visible)
        verify(table.model === null)
        tryCompare(table, "rows", 0)
        mainWD.dataAnalysConsole(registerMap("30.1", 1), 0)
        mainWD.dataAnalysConsole(registerMap("30.2", 2), 0)
        waitForRendering(f)
        compare(table.rows, 0)
        compare(f.modelAnalsys.rowCount(), 3)

        f.hideView = 1
        tryCompare(table, "rows", 3)
        let cell = null
        tryVerify(() => (cell = cellAt(table, 1, 3)) !== null)
        compare(cellText(cell), "<b>30.2</b>")
        compare(cellText(cellAt(table, 2, 3)), "2")
    }
}

import QtQuick 2.15
import QtTest 1.15
import app.allEnum 1.0
import enumSensor 1.0
import my_tabledata 1.0

// The windows under a user's hands. Every control answers where it is
// drawn: in each window of the scene and each dialog, in both themes, a
// press at the centre of every visible, enabled button, check box, combo
// box, spin box and text field, and at points inset from its four corners,
// reaches that control (no frame or other item declared later lies over
// it), and the control lies inside its window. Device screens fill their
// window and follow its size.
SceneTestCase {
    id: windowLayout
    name: "WindowLayout"

    readonly property string modbusModel: "BX-TH485 - Temperature & humidity transmitter RS485"
    readonly property var header: ["", "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"]
    readonly property var registerMap: [header,
        [1, "Temperature", 0, "23.5", "°C", "Read", "", 3, 0, 0, 0],
        [2, "ID", 0, 1, "", "Read/Write", "77777", 4, 1, 1, 247]]

    function initTestCase() {
        loadScene()
        mainWD.nameSensor = modbusModel
    }

    function cleanup() {
        find("connectOptionsWindow").hide()
        find("modbusWD").hide()
        find("trafficWD").hide()
        find("dialogPass").hide()
        find("dialogScanID").hide()
        find("dialogChooseID").hide()
        const frame = find("dataAnalysWD")
        if (frame.dialogBaudrate)
            frame.dialogBaudrate.hide()
        if (frame.dialogEditValue)
            frame.dialogEditValue.hide()
        if (frame.dialogExitChoose)
            frame.dialogExitChoose.hide()
        frame.hideView = 1
        find("chooseMultiDevice").checked = false
        find("mainAppWD").removeScreen(AppEnum.SCREEN_ALL)
        tryVerify(() => find("screenDataAnalsys") === null)
        scene.themeDarkSetup()
        verifyNoWarnings()
    }

    // The faults of every control of window, plus the extra items named,
    // once the window has laid out and drawn its items.
    function faultsOf(window, extras) {
        tryVerify(() => window.contentItem.width === window.width)
        waitForRendering(window.contentItem)
        const controls = sceneSupport.controls(window)
        verify(controls.length > 0, window.title + " has controls")
        const faults = []
        controls.concat(extras || []).forEach(control => {
            sceneSupport.unreachable(window, control).forEach(fault => faults.push(fault))
        })
        return faults
    }

    function deviceScreen() {
        mainWD.addScreenDataAnalsys("Boiler room", 1, 2)
        const screen = find("screenDataAnalsys")
        verify(screen, "the device screen")
        mainWD.dataAnalysConsole(registerMap, 1)
        tryVerify(() => screen.buttonView.visible)
        return screen
    }

    function setTheme(theme) {
        if (theme === "light")
            scene.themeLightSetup()
        else
            scene.themeDarkSetup()
    }

    function test_windows_data() {
        const rows = []
        ;["dark", "light"].forEach(theme => {
            rows.push({ tag: "main window, " + theme, theme: theme, view: "table" })
            rows.push({ tag: "main window with its chart and More Devices, " + theme, theme: theme, view: "chart" })
            rows.push({ tag: "connection window, " + theme, theme: theme, window: "connectOptionsWindow" })
            rows.push({ tag: "Modbus window, " + theme, theme: theme, window: "modbusWD" })
            rows.push({ tag: "traffic monitor, " + theme, theme: theme, window: "trafficWD" })
            rows.push({ tag: "device screen, " + theme, theme: theme, device: true })
            rows.push({ tag: "about page, " + theme, theme: theme, window: "dialogAbout", noControls: true })
        })
        return rows
    }

    function test_windows(data) {
        setTheme(data.theme)
        let window = null
        let extras = []
        if (data.view) {
            window = find("mainAppWD")
            mainWD.dataAnalysConsole(registerMap, 0)
            tryVerify(() => find("buttonChooseView").visible)
            if (data.view === "chart") {
                find("dataAnalysWD").hideView = 3
                find("chooseMultiDevice").checked = true
                tryVerify(() => find("buttonAddDevice").visible)
            }
            extras = [find("buttonDropDown")]
        } else if (data.device) {
            window = deviceScreen()
        } else {
            window = find(data.window)
            window.show()
            tryVerify(() => window.visible)
        }
        if (data.noControls) {
            compare(sceneSupport.controls(window).length, 0)
            return
        }
        compare(faultsOf(window, extras).join("\n"), "")
    }

    function test_dialogs_data() {
        const rows = []
        ;["dark", "light"].forEach(theme => {
            rows.push({ tag: "password, " + theme, theme: theme, dialog: "dialogPass" })
            rows.push({ tag: "scan, " + theme, theme: theme, dialog: "dialogScanID" })
            rows.push({ tag: "add device, " + theme, theme: theme, dialog: "dialogChooseID" })
            rows.push({ tag: "baud rate, " + theme, theme: theme, frameDialog: "dialogBaudrate" })
            rows.push({ tag: "edit value, " + theme, theme: theme, frameDialog: "dialogEditValue" })
            rows.push({ tag: "exit, " + theme, theme: theme, frameDialog: "dialogExitChoose" })
        })
        return rows
    }

    function test_dialogs(data) {
        setTheme(data.theme)
        const dialog = data.dialog ? find(data.dialog) : find(data.frameDialog, find("dataAnalysWD"))
        dialog.show()
        tryVerify(() => dialog.visible)
        compare(faultsOf(dialog).join("\n"), "")
    }

    // The overlaps that took presses away before: the lower halves of the
    // view toggle, of the sensor list's arrow and of "Export Excel".
    function test_topRowLowerHalves() {
        const window = find("mainAppWD")
        mainWD.dataAnalysConsole(registerMap, 0)
        tryVerify(() => find("buttonChooseView").visible)
        ;["buttonChooseView", "buttonDropDown", "buttonExportExcel"].forEach(name => {
            const control = find(name)
            compare(sceneSupport.unreachable(window, control, control.height / 4).join("\n"), "", name)
        })
    }

    // A device screen's frame fills the window under its top row, at the
    // window's first size and after a resize; table, chart and toggle lie
    // inside the window.
    function test_deviceScreenFillsItsWindow_data() {
        return [
            { tag: "as created", width: 0, height: 0 },
            { tag: "wider and higher", width: 1000, height: 700 },
            { tag: "smallest", width: 480, height: 300 }
        ]
    }

    function test_deviceScreenFillsItsWindow(data) {
        const screen = deviceScreen()
        compare(screen.width, 712)
        compare(screen.height, 425)
        if (data.width > 0) {
            screen.width = data.width
            screen.height = data.height
        }
        tryVerify(() => screen.contentItem.width === screen.width && screen.contentItem.height === screen.height)
        const frame = screen.dataFrame
        const margin = 10
        compare(frame.x, margin)
        compare(frame.y, screen.buttonExport.y + screen.buttonExport.height + margin)
        compare(frame.width, screen.width - 2 * margin)
        compare(frame.y + frame.height, screen.height - margin)
        // The table takes the frame's room, the chart too once shown.
        compare(frame.tableAnalsys.width, frame.availableWidth)
        frame.hideView = 3
        tryVerify(() => frame.chartAnalsys !== null && frame.chartAnalsys.visible)
        ;[frame.tableAnalsys, frame.chartAnalsys, screen.buttonView, screen.buttonExport, screen.infoLabel].forEach(item => {
            const r = item.mapToItem(null, 0, 0, item.width, item.height)
            verify(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width && r.y + r.height <= screen.height,
                   item.objectName + " lies inside the window: " + r)
        })
        compare(frame.chartAnalsys.width, frame.availableWidth)
        compare(frame.chartAnalsys.height, frame.availableHeight)
    }

    // No label or field text is cut or elided in any window at its size,
    // in either theme, with texts as the program shows them.
    function test_textsWhole_data() {
        const rows = []
        ;["dark", "light"].forEach(theme => {
            rows.push({ tag: "main window, " + theme, theme: theme, window: "mainAppWD" })
            rows.push({ tag: "connection window, " + theme, theme: theme, window: "connectOptionsWindow" })
            rows.push({ tag: "Modbus window, " + theme, theme: theme, window: "modbusWD" })
            rows.push({ tag: "traffic monitor, " + theme, theme: theme, window: "trafficWD" })
            rows.push({ tag: "device screen, " + theme, theme: theme, device: true })
            rows.push({ tag: "password, " + theme, theme: theme, window: "dialogPass" })
            rows.push({ tag: "scan, " + theme, theme: theme, window: "dialogScanID" })
            rows.push({ tag: "add device, " + theme, theme: theme, window: "dialogChooseID" })
            rows.push({ tag: "baud rate, " + theme, theme: theme, frameDialog: "dialogBaudrate" })
            rows.push({ tag: "edit value, " + theme, theme: theme, frameDialog: "dialogEditValue" })
            rows.push({ tag: "exit, " + theme, theme: theme, frameDialog: "dialogExitChoose" })
        })
        return rows
    }

    function test_textsWhole(data) {
        setTheme(data.theme)
        // The longest texts the program puts there.
        mainWD.updatePortComPlugin(["Demo bus (simulated)", "ttyS0"], 0)
        mainWD.dataAnalysConsole(registerMap, 0)
        const scan = find("dialogScanID")
        scan.infoText = "Scan Port: Demo bus (simulated) - Baudrate: 115200 - Slave ID: 255"
        scan.progress = 100
        let window = null
        if (data.device) {
            window = deviceScreen()
            mainWD.debugConsole("<font color='#33691e'>[INFO]-Reading Slave ID: 254 ...</font>", 1)
        } else {
            window = data.window ? find(data.window) : find(data.frameDialog, find("dataAnalysWD"))
            window.show()
        }
        if (window === find("dialogChooseID"))
            window.warnText = "<i>Screen name \"Boiler room 2\" is refused: at most 40 characters</i>"
        tryVerify(() => window.visible)
        tryVerify(() => window.contentItem.width === window.width)
        waitForRendering(window.contentItem)
        compare(sceneSupport.clippedTexts(window).join("\n"), "")
    }

    // The Port field shows the connection in use, whole: the TCP server
    // when TCP is chosen, the port otherwise, with what the system tells of
    // each port in the drop-down; a port chosen there is the serial line.
    function test_portFieldShowsTheConnection() {
        const port = find("portCOMWD")
        mainWD.updatePortComPlugin(["Demo bus (simulated)", "ttyS0"], 0)
        port.combobox1.currentIndex = 0
        compare(port.lineText, "Demo bus (simulated)")
        compare(find("serialSettingWD").portNotes[0], "simulated sensors at slave IDs 1 to 5")
        mainWD.ipAddress = "192.168.100.200"
        mainWD.portSever = "50213"
        mainWD.connectType = SENSOR.TCP
        compare(port.lineText, "TCP 192.168.100.200:50213")
        compare(find("portLine").text, "TCP 192.168.100.200:50213")
        verify(find("connectTypeTcp", find("connectOptionsWindow")).checked)
        const window = find("mainAppWD")
        waitForRendering(window.contentItem)
        compare(sceneSupport.clippedTexts(window).join("\n"), "")
        port.combobox1.popup.open()
        const list = port.combobox1.popup.contentItem
        tryVerify(() => list.itemAtIndex(0) !== null)
        compare(list.itemAtIndex(0).note, "simulated sensors at slave IDs 1 to 5")
        list.itemAtIndex(0).clicked()
        port.combobox1.popup.close()
        compare(mainWD.connectType, SENSOR.SERIAL)
        verify(find("connectTypeSerial", find("connectOptionsWindow")).checked)
        compare(port.lineText, "Demo bus (simulated)")
    }

    // Values that are no longer fresh stay on show, dimmed, with the time
    // they were read, until a fresh reading replaces them: after a
    // disconnect, a failed pass, or a pass that does not come in time.
    function test_staleValues_data() {
        return [
            { tag: "disconnect", cause: "disconnect" },
            { tag: "failed pass", cause: "failed" },
            { tag: "late pass", cause: "late" }
        ]
    }

    function test_staleValues(data) {
        const frame = find("dataAnalysWD")
        const chart = lookAtChart(frame)
        const settings = find("serialSettingWD")
        mainWD.timerSend = 500
        mainWD.timeOuts = 0
        mainWD.checkConnect(true)
        tryVerify(() => settings.connected)
        mainWD.dataAnalysConsole(registerMap, 0)
        verify(!frame.stale)
        compare(frame.tableAnalsys.opacity, 1)
        verify(!find("staleLabel").visible)
        const read = Qt.formatTime(frame.lastReading, "hh:mm:ss")
        verify(find("lastReadingLabel").visible)
        compare(find("lastReadingLabel").text, "Last reading " + read)
        if (data.cause === "disconnect")
            mainWD.checkConnect(false)
        else if (data.cause === "failed")
            mainWD.finishWork(SENSOR.READINFO, -1, 0)
        else
            tryVerify(() => frame.stale, 5000, "a pass that does not come marks the values stale")
        verify(frame.stale)
        compare(frame.tableAnalsys.opacity, 0.5)
        compare(frame.tableFactory.opacity, 0.5)
        verify(find("staleLabel").visible)
        compare(find("staleLabel").text, "Stale · read at " + read)
        verify(Qt.colorEqual(chart.legend.labelColor, "#a0a0a0"))
        // A fresh reading replaces them.
        mainWD.dataAnalysConsole(registerMap, 0)
        verify(!frame.stale)
        compare(frame.tableAnalsys.opacity, 1)
        verify(!find("staleLabel").visible)
        verify(Qt.colorEqual(chart.legend.labelColor, "#ffffff"))
        if (settings.connected)
            mainWD.checkConnect(false)
        tryVerify(() => !settings.connected)
        mainWD.timerSend = 1000
        mainWD.timeOuts = 1000
    }

    // WCAG contrast of two opaque colours.
    function contrast(a, b) {
        const channel = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
        const luminance = c => 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
        const la = luminance(Qt.lighter(a, 1.0))
        const lb = luminance(Qt.lighter(b, 1.0))
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    // The texts and backgrounds this program chose itself (beyond the
    // palette's written colours) read at 4.5:1 or better in both themes.
    function test_contrast_data() {
        return [{ tag: "dark", theme: "dark" }, { tag: "light", theme: "light" }]
    }

    function test_contrast(data) {
        setTheme(data.theme)
        const frame = find("dataAnalysWD")
        const pairs = [
            ["stale time on the window", scene.colorStale, scene.colorMainWD],
            ["stale time on a frame", scene.colorStale, scene.colorAllGroupBox],
        ]
        // The chart themes' backgrounds.
        const chart = lookAtChart(frame)
        const chartBackground = data.theme === "dark" ? chart.backgroundColor : "white"
        pairs.push(["fresh legend on the chart", chart.legend.labelColor, chartBackground])
        frame.stale = true
        pairs.push(["stale legend on the chart", chart.legend.labelColor, chartBackground])
        frame.stale = false
        const field = find("ipAddressWD2", find("connectOptionsWindow"))
        pairs.push(["text field", field.textInput1.color, sceneSupport.find(field, "inputBox").color])
        pairs.push(["spin box buttons", sceneSupport.find(find("timerSendDataWD"), "upSign").color, scene.colorAllGroupBox])
        if (data.theme === "dark") {
            pairs.push(["link strip text", scene.colorLinkStripText, scene.colorAllGroupBox])
            pairs.push(["link strip link", scene.colorLinkStripLink, scene.colorAllGroupBox])
        } else {
            pairs.push(["ticked check box mark", "white", scene.colorCheckBoxOn])
            pairs.push(["Modbus grid header", scene.colorTextTable, "#e0e0e0"])
            pairs.push(["Modbus grid cell", scene.colorTextTable, "white"])
        }
        const low = pairs.filter(pair => contrast(pair[1], pair[2]) < 4.5)
                         .map(pair => pair[0] + ": " + pair[1] + " on " + pair[2] + " is " + contrast(pair[1], pair[2]).toFixed(2))
        compare(low.join("\n"), "")
    }

    // The Modbus window's grid, its text fields and the sensor frame's link
    // follow the theme.
    function test_themeFollowers() {
        const modbus = find("modbusWD")
        modbus.loadContent()
        modbus.show()
        tryVerify(() => modbus.visible)
        waitForRendering(modbus.contentItem)
        const grid = sceneSupport.find(modbus, "registerTable")
        verify(grid !== null)
        // Grid cells are items of the view's content, not its QObject children.
        const firstCell = () => {
            const items = grid.contentItem.children
            for (let i = 0; i < items.length; ++i)
                if (items[i].objectName === "cell" && items[i].visible)
                    return items[i]
            return null
        }
        tryVerify(() => firstCell() !== null)
        scene.themeLightSetup()
        const cell = firstCell()
        verify(Qt.colorEqual(cell.color, cell.gridRow === 0 ? "#e0e0e0" : "white"), "light grid cell " + cell.color)
        scene.themeDarkSetup()
        verify(!Qt.colorEqual(cell.color, "white") && !Qt.colorEqual(cell.color, "#e0e0e0"), "dark grid cell " + cell.color)
        const box = sceneSupport.find(find("startAddress"), "inputBox")
        verify(Qt.colorEqual(box.color, scene.colorBox), "dark text field " + box.color)
        scene.themeLightSetup()
        verify(Qt.colorEqual(box.color, "white"))
        const link = find("linkText")
        verify(link.text.indexOf("<font color=\"#008000\">") > 0, link.text)
        scene.themeDarkSetup()
        verify(link.text.indexOf("<font color=\"#69f0ae\">") > 0, link.text)
        modbus.hide()
    }
}

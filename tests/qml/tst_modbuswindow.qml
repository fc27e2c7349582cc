import QtQuick 2.15
import QtTest 1.15
import app.allEnum 1.0

// The Modbus window as a register tool on the real scene: the display format
// and address switch, values typed into the grid in a format (and refused
// with a console warning), the raw table's formatted column, and that every
// new control can be seen and reached. The read from a device is in
// tst_scenemodbuswindow (against the simulator).
SceneTestCase {
    id: modbusWindow
    name: "ModbusWindow"

    SignalSpy { id: consoleSpy; signalName: "debugConsole" }

    readonly property int valueSpinRole: 264

    function modbusWD() { return find("modbusWD") }

    function within(name) {
        modbusWD().loadContent()
        return sceneSupport.find(modbusWD(), name)
    }

    function consoleLines() {
        const lines = []
        for (let i = 0; i < consoleSpy.count; ++i)
            lines.push("" + consoleSpy.signalArguments[i][0])
        return lines
    }

    // The grid with holding registers from start, count rows, in a format.
    function holdingGrid(start, count, format) {
        within("funcCode").combobox1.currentIndex = 3
        within("startAddress").textInput1.text = "" + start
        within("numberValues").spinBox1.value = count
        mainWD.displayFormat = format
    }

    function showWindow() {
        const window = modbusWD()
        window.show()
        tryCompare(window, "visible", true)
        waitForRendering(within("registerTable"))
        return window
    }

    // The delegate of a grid cell, once the view has made it.
    function gridCell(row, column) {
        const table = within("registerTable")
        let found = null
        tryVerify(() => {
            const cells = table.contentItem.children
            for (let i = 0; i < cells.length; ++i) {
                if (cells[i].gridRow === row && cells[i].gridColumn === column)
                    found = cells[i]
            }
            return found !== null
        }, 5000, "grid cell " + row + "," + column)
        return found
    }

    function typeInto(row, text) {
        const edit = sceneSupport.find(gridCell(row, 1), "cellEdit")
        verify(edit.enabled, "row " + row + " takes text")
        edit.text = text
        edit.editingFinished()
        return edit
    }

    // The topmost item under a point of the window's content.
    function topmostAt(window, x, y) {
        let item = window.contentItem
        let point = { x: x, y: y }
        for (;;) {
            const child = item.childAt(point.x, point.y)
            if (!child)
                return item
            point = item.mapToItem(child, point.x, point.y)
            item = child
        }
    }

    function isWithin(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }

    // Inside the window, and the topmost item at its centre and near its
    // corners is the control (or a part of it).
    function verifyReachable(window, item, what) {
        const origin = item.mapToItem(window.contentItem, 0, 0)
        verify(origin.x >= 0 && origin.y >= 0 && origin.x + item.width <= window.width
               && origin.y + item.height <= window.height, what + " inside the window")
        const inset = 4
        const points = [[item.width / 2, item.height / 2], [inset, inset], [item.width - inset, inset],
                        [inset, item.height - inset], [item.width - inset, item.height - inset]]
        for (const p of points) {
            const top = topmostAt(window, origin.x + p[0], origin.y + p[1])
            verify(isWithin(top, item), what + " is under a click at " + p)
        }
    }

    function init() {
        consoleSpy.target = mainWD
        consoleSpy.clear()
    }

    function cleanup() {
        consoleSpy.target = null
        mainWD.displayFormat = "Unsigned"
        modbusWD().referenceAddresses = false
        within("funcCode").combobox1.currentIndex = 0
        within("numberValues").spinBox1.value = 1
        within("startAddress").textInput1.text = "0"
        mainWD.clearTable(0)
        modbusWD().hide()
        verifyNoWarnings()
    }

    function test_controlsCanBeSeenAndReached() {
        const window = showWindow()
        const names = ["funcCode", "startAddress", "numberValues", "displayFormat", "addressMode"]
        for (const name of names) {
            const field = within(name)
            verify(!field.textObj.truncated, name + " label")
            const control = field.combobox1 || field.textInput1 || field.spinBox1
            verifyReachable(window, control, name)
        }
        for (const name of ["buttonReadModbus", "buttonWriteModbus", "buttonCancel", "registerTable"])
            verifyReachable(window, within(name), name)
        // Every format's name shows whole in its combo.
        const combo = within("displayFormat").combobox1
        const text = combo.contentItem
        for (const format of within("tableModbus").formatNames) {
            mainWD.displayFormat = format
            compare(combo.displayText, format)
            verify(text.contentWidth <= text.width - text.leftPadding - text.rightPadding, format + " is cut")
        }
        const addresses = within("addressMode").combobox1
        for (let i = 0; i < addresses.count; ++i) {
            modbusWD().referenceAddresses = i === 1
            verify(addresses.contentItem.contentWidth
                   <= addresses.contentItem.width - addresses.contentItem.leftPadding
                      - addresses.contentItem.rightPadding, addresses.displayText + " is cut")
        }
    }

    // The combo, and a configuration file through the interface update, set
    // the controller's format; the grid and the raw table follow it.
    function test_displayFormatFromTheComboAndFromAFile() {
        const combo = within("displayFormat").combobox1
        const names = within("tableModbus").formatNames
        compare(names.length, 20)
        compare(combo.displayText, "Unsigned")
        combo.activated(names.indexOf("Float32 CD AB"))
        compare(mainWD.displayFormat, "Float32 CD AB")
        compare(within("tableModbus").displayFormat, "Float32 CD AB")
        compare(find("modelAnalsys").displayFormat, "Float32 CD AB")

        mainWD.updateInterfaceMainApp(AppEnum.MODBUS_WINDOW_DISPLAY_FORMAT, "Hex")
        compare(mainWD.displayFormat, "Hex")
        compare(combo.displayText, "Hex")
        compare(within("tableModbus").displayFormat, "Hex")
    }

    function test_typedValues_data() {
        return [
            { tag: "float32 fills two registers", format: "Float32 CD AB", row: 1, text: "23.5",
              registers: [0, 0x41BC, 0, 0], shown: "23.5", warning: "" },
            { tag: "hex", format: "Hex", row: 3, text: "0x1F2A", registers: [0, 0, 0x1F2A, 0], shown: "0x1F2A",
              warning: "" },
            { tag: "float32 beyond its range", format: "Float32 CD AB", row: 3, text: "1e39",
              registers: [0, 0, 0, 0], shown: "0",
              warning: "Registers 102-103 (Float32 CD AB): &quot;1e39&quot; refused, allowed -3.4028235e+38 to "
                       + "3.4028235e+38, NaN, Infinity or -Infinity" },
            { tag: "unsigned beyond 16 bits", format: "Unsigned", row: 2, text: "70000", registers: [0, 0, 0, 0],
              shown: "0", warning: "Register 101 (Unsigned): &quot;70000&quot; refused, allowed 0 to 65535" },
            { tag: "markup stays text", format: "Signed", row: 4, text: "<img src=x>", registers: [0, 0, 0, 0],
              shown: "0",
              warning: "Register 103 (Signed): &quot;&lt;img src=x&gt;&quot; refused, allowed -32768 to 32767" }
        ]
    }

    function test_typedValues(data) {
        holdingGrid(100, 4, data.format)
        showWindow()
        const edit = typeInto(data.row, data.text)
        const model = within("tableModbus")
        for (let row = 1; row <= 4; ++row)
            compare(model.data(model.index(row, 1), valueSpinRole), data.registers[row - 1], "register " + row)
        compare(edit.text, data.shown)
        const warnings = consoleLines().filter(line => line.indexOf("refused") >= 0)
        if (data.warning === "") {
            compare(warnings.length, 0)
            verify(edit.font.bold, "a typed value is marked until written")
        } else {
            compare(warnings.length, 1)
            verify(warnings[0].indexOf("[WARN]-" + data.warning) >= 0, warnings[0])
        }
    }

    // A value of a pair is one box over both rows; its text fits.
    function test_gridCellSpansItsRegisters() {
        holdingGrid(0, 4, "Float64 AB CD EF GH")
        showWindow()
        typeInto(1, "-1.7976931348623157e+308")
        const head = gridCell(1, 1)
        const spanBox = sceneSupport.find(head, "spanBox")
        verify(spanBox.visible)
        compare(spanBox.height, head.height * 4)
        const edit = sceneSupport.find(head, "cellEdit")
        compare(edit.text, "-1.7976931348623157e+308")
        const shown = sceneSupport.find(head, "cellShown")
        verify(shown.visible)
        compare(shown.text.replace("\u200b", ""), edit.text)
        verify(!shown.truncated && shown.contentHeight <= shown.height && shown.contentWidth <= shown.width,
               "the value shows whole")
        // A click on the third row lands in the value's field.
        const inner = gridCell(3, 1)
        verify(!sceneSupport.find(inner, "cellEdit").visible)
        verify(head.z > inner.z)
        mouseClick(inner, inner.width / 2, inner.height / 2)
        tryVerify(() => edit.activeFocus, 5000, "the click focuses the value's field")
        verify(!shown.visible)
    }

    function test_addressSwitch_data() {
        return [
            { tag: "0-based", choice: 0, grid: ["100", "101"], table: ["100", "101"] },
            { tag: "references", choice: 1, grid: ["40101", "40102"], table: ["40101", "40102"] }
        ]
    }

    function test_addressSwitch(data) {
        holdingGrid(100, 2, "Unsigned")
        showWindow()
        within("addressMode").combobox1.activated(data.choice)
        compare(modbusWD().referenceAddresses, data.choice === 1)
        const model = within("tableModbus")
        compare(model.data(model.index(1, 0)), data.grid[0])
        compare(model.data(model.index(2, 0)), data.grid[1])
        compare(sceneSupport.find(gridCell(1, 0), "cellText").text, data.grid[0])
        // The request keeps the protocol address.
        compare(mainWD.startAddr, 100)

        mainWD.dataAnalysConsole([["", "Address", "Value", "Edit", "FC"], [1, 100, 7, "77777", 4],
                                  [2, 101, 8, "77777", 4]], 0)
        const table = find("modelAnalsys")
        compare(String(table.data(table.index(1, 1), 257)), data.table[0])
        compare(String(table.data(table.index(2, 1), 257)), data.table[1])
    }

    // The data frame's raw table: the formatted value beside the raw one, a
    // pair in one box over its two addresses, drawn over the second row.
    function test_rawTableShowsTheFormattedValue() {
        mainWD.displayFormat = "Float32 CD AB"
        mainWD.dataAnalysConsole([["", "Address", "Value", "Edit", "FC"], [1, 100, 0, "77777", 4],
                                  [2, 101, 0x41BC, "77777", 4], [3, 102, 0, "77777", 4],
                                  [4, 103, 0x7FC0, "77777", 4]], 0)
        const frame = find("dataAnalysWD")
        const view = frame.tableAnalsys
        tryCompare(view, "columns", 5)
        waitForRendering(view)
        const cells = view.contentItem.children
        const at = (row, column) => {
            for (let i = 0; i < cells.length; ++i) {
                if (cells[i].rowIndex === row && cells[i].colIndex === column)
                    return cells[i]
            }
            return null
        }
        compare(sceneSupport.find(at(0, 3), "cellText").text, "Float32 CD AB")
        compare(sceneSupport.find(at(1, 2), "cellText").text, "0")
        compare(sceneSupport.find(at(2, 2), "cellText").text, "16828")
        const pair = at(1, 3)
        compare(sceneSupport.find(pair, "cellText").text, "23.5")
        compare(sceneSupport.find(at(3, 3), "cellText").text, "NaN")
        compare(sceneSupport.find(at(2, 3), "cellText").text, "")
        const box = sceneSupport.find(pair, "spanBox")
        verify(box.visible)
        compare(box.height, pair.height * 2)
        // The second row's cell lies under the pair's box.
        const second = at(2, 3)
        verify(pair.z > second.z)
        const covered = box.mapFromItem(second, second.width / 2, second.height / 2)
        verify(box.contains(covered))
        const text = sceneSupport.find(pair, "cellText")
        verify(text.contentWidth <= pair.width, "the value fits its column")
        // The edit column moved right and keeps its pencils.
        verify(sceneSupport.find(at(1, 4), "editIcon").visible)

        // The longest value there is fits the column too.
        mainWD.displayFormat = "Float64 AB CD EF GH"
        mainWD.dataAnalysConsole([["", "Address", "Value", "FC"], [1, 0, 0xFFEF, 3], [2, 1, 0xFFFF, 3],
                                  [3, 2, 0xFFFF, 3], [4, 3, 0xFFFF, 3]], 0)
        tryVerify(() => at(1, 3) !== null && sceneSupport.find(at(1, 3), "cellText").text
                        === "-1.7976931348623157e+308", 5000, "the Float64 value shows")
        const longest = at(1, 3)
        verify(sceneSupport.find(longest, "cellText").contentWidth <= longest.width, "the longest value fits")
        compare(sceneSupport.find(longest, "spanBox").height, longest.height * 4)
    }
}

import QtQuick 2.15
import QtTest 1.15
import QtCharts 2.15
import enumSensor 1.0
import app.allEnum 1.0

// The chart of a data frame as an engineer uses it: the view range, pausing
// by zoom or drag and returning to live, the readout under the mouse, series
// taken out and put back, readings below zero; on the main window and on a
// device screen, at the widths a frame may have.
SceneTestCase {
    name: "ChartView"

    readonly property var registerMap: [["", "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"],
        [1, "Temperature", 0, "<b>23.5</b>", "°C", "Read", "", 3, 0, 0, 0]]
    readonly property int temperature: 0
    readonly property int humidity: 1
    readonly property int co2: 2
    // Readings of the tests start here, one a second.
    property date origin: new Date(Date.now() + 3600 * 1000)

    function frame() { return find("dataAnalysWD") }
    function mainWindow() { return find("mainAppWD") }
    function series(f, index) { return f.chartAnalsys.series(index) }
    function at(second) { return new Date(origin.getTime() + second * 1000) }
    function read(f, second, temp, humi, carbon) {
        mainWD.dataAnalysChart(SENSOR.LINE_TEMP, at(second), temp, "°C", f.idScreen)
        mainWD.dataAnalysChart(SENSOR.LINE_HUMI, at(second), humi, "%RH", f.idScreen)
        mainWD.dataAnalysChart(SENSOR.LINE_CO2, at(second), carbon, "ppm", f.idScreen)
        mainWD.dataAnalysConsole(registerMap, f.idScreen)
    }
    // The frame's chart shown with readings of temperature, humidity and CO2
    // over `seconds`.
    function showChart(f, seconds) {
        mainWD.settupAnalysChart(SENSOR.TEMP_HUMI_C02_CHART, f.idScreen)
        mainWD.dataAnalysConsole(registerMap, f.idScreen)
        f.hideView = 3
        for (let s = 0; s < seconds; ++s)
            read(f, s, 20 + s / 10, 50, 400 + s)
        tryVerify(() => f.chartAnalsys.plotArea.width > 0)
        f.chartFeeder.refresh()
    }
    // The topmost visible item under a point of a window, found as Qt Quick
    // finds the receiver of a press: children before their parent, the
    // higher z (then the later) first, also children that lie outside their
    // parent's rectangle (the chart's controls sit in the frame's title row,
    // above its content) unless the parent clips.
    function topmostAt(window, x, y) {
        return itemAt(window.contentItem, x, y)
    }
    function itemAt(item, x, y) {
        if (!item.visible)
            return null
        const inside = x >= 0 && y >= 0 && x < item.width && y < item.height
        if (item.clip && !inside)
            return null
        const children = Array.from(item.children).map((child, i) => ({ child: child, i: i }))
        children.sort((a, b) => b.child.z - a.child.z || b.i - a.i)
        for (const entry of children) {
            const p = item.mapToItem(entry.child, x, y)
            const hit = itemAt(entry.child, p.x, p.y)
            if (hit)
                return hit
        }
        return inside ? item : null
    }
    function contains(ancestor, item) {
        for (; item; item = item.parent)
            if (item === ancestor)
                return true
        return false
    }
    // The control lies inside the frame and its window, and the mouse at its
    // centre and near its corners reaches it.
    function verifyReachable(control, f, window) {
        waitForRendering(control) // a Row places a child made visible when it is next drawn
        const inFrame = control.mapToItem(f, 0, 0)
        verify(inFrame.x >= 0 && inFrame.y >= 0 && inFrame.x + control.width <= f.width
               && inFrame.y + control.height <= f.height, control.objectName + " inside its frame")
        const inWindow = control.mapToItem(window.contentItem, 0, 0)
        verify(inWindow.x >= 0 && inWindow.y >= 0 && inWindow.x + control.width <= window.width
               && inWindow.y + control.height <= window.height, control.objectName + " inside its window")
        for (const p of [[0.5, 0.5], [0.1, 0.2], [0.9, 0.2], [0.1, 0.8], [0.9, 0.8]]) {
            const x = inWindow.x + control.width * p[0]
            const y = inWindow.y + control.height * p[1]
            verify(contains(control, topmostAt(window, x, y)), control.objectName + " under the mouse at " + p)
        }
    }
    function plotPoint(f, fraction) {
        const plot = f.chartAnalsys.plotArea
        return f.chartAnalsys.mapToItem(f.chartMouse, plot.x + plot.width * fraction, plot.y + plot.height / 2)
    }
    function screenWindow(idScreen) {
        for (let screen = find("screenDataAnalsys"); screen; screen = find("screenDataAnalsys")) {
            if (screen.idScreen === idScreen)
                return screen
            screen.objectName = "screenSeen"
        }
        return null
    }

    function init() {
        const f = frame()
        mainAppWDRemoveScreens()
        f.chartFeeder.range = 0
        mouseMove(mainWindow().contentItem, 5, 500)
    }
    function mainAppWDRemoveScreens() {
        mainWindow().removeScreen(AppEnum.SCREEN_ALL)
        for (let screen = find("screenSeen"); screen; screen = find("screenSeen"))
            screen.objectName = "screenDataAnalsys"
        tryVerify(() => find("screenDataAnalsys") === null)
    }

    function test_rangeControl_data() {
        return [
            { tag: "last minute", index: 1, text: "Last 1 min", span: 60 },
            { tag: "ten minutes", index: 2, text: "10 min", span: 600 },
            { tag: "an hour", index: 3, text: "1 h", span: 3600 },
            { tag: "a day", index: 4, text: "24 h", span: 86400 },
            { tag: "all", index: 0, text: "All", span: 0 }
        ]
    }
    function test_rangeControl(data) {
        const f = frame()
        showChart(f, 5)
        const box = f.chartToolbar.rangeBox
        verify(f.chartToolbar.visible)
        verifyReachable(box, f, mainWindow())

        mouseClick(box)
        tryVerify(() => box.popup.opened)
        let entry = null
        tryVerify(() => (entry = box.popup.contentItem.itemAtIndex(data.index)) !== null)
        compare(entry.text, data.text)
        mouseClick(entry)
        tryVerify(() => !box.popup.visible)
        compare(f.chartFeeder.range, data.index)
        compare(box.displayText, data.text)
        verify(!box.contentItem.truncated, data.text + " is not cut")

        read(f, 5, 21, 50, 405)
        compare(f.axisTime.max.getTime(), at(5).getTime())
        if (data.span > 0) {
            compare(f.axisTime.min.getTime(), at(5).getTime() - data.span * 1000)
            compare(f.axisTime.format, at(5).getDate() === new Date(at(5).getTime() - data.span * 1000).getDate()
                    ? "hh:mm:ss" : "hh:mm:ss dd/MM/yyyy")
        } else {
            compare(f.axisTime.format, "hh:mm:ss dd/MM/yyyy")
        }
    }

    // A wheel turn or a drag pauses; "Paused — Live" or a double click
    // returns to the live view, which has kept taking readings meanwhile.
    function test_pauseAndLive_data() {
        return [ { tag: "wheel" }, { tag: "drag" } ]
    }
    function test_pauseAndLive(data) {
        const f = frame()
        showChart(f, 30)
        const live = f.chartToolbar.buttonLive
        verify(!live.visible)
        const p = plotPoint(f, 0.3)
        if (data.tag === "wheel") {
            mouseWheel(f.chartMouse, p.x, p.y, 0, 120)
        } else {
            mousePress(f.chartMouse, p.x, p.y)
            mouseMove(f.chartMouse, p.x + 30, p.y)
            mouseRelease(f.chartMouse, p.x + 30, p.y)
        }
        verify(!f.chartFeeder.live)
        verify(live.visible)
        compare(live.text, "Paused — Live")
        verifyReachable(live, f, mainWindow())
        const max = f.axisTime.max.getTime()
        read(f, 30, 30, 50, 430)
        compare(f.axisTime.max.getTime(), max, "the view stays")
        compare(f.chartFeeder.count(series(f, temperature)), 31)

        mouseClick(live)
        verify(f.chartFeeder.live)
        verify(!live.visible)
        compare(f.axisTime.max.getTime(), at(30).getTime())

        // A double click on the plot returns too.
        mouseWheel(f.chartMouse, p.x, p.y, 0, -120)
        verify(!f.chartFeeder.live)
        mouseDoubleClickSequence(f.chartMouse, p.x, p.y)
        verify(f.chartFeeder.live)
        compare(f.axisTime.max.getTime(), at(30).getTime())
    }

    function test_readout() {
        const f = frame()
        showChart(f, 60)
        f.chartFeeder.range = 1 // the last minute: the readings fill the plot
        const readout = f.chartReadout
        verify(!readout.visible)
        const p = plotPoint(f, 0.5)
        mouseMove(f.chartMouse, p.x, p.y)
        tryVerify(() => readout.visible)
        // The line at the nearest reading, the time and each shown series'
        // value there in the legend's number form.
        const second = Math.round((f.chartFeeder.readout.x - f.chartAnalsys.plotArea.x) / f.chartAnalsys.plotArea.width
                                  * (f.axisTime.max - f.axisTime.min) / 1000 + (f.axisTime.min - origin) / 1000)
        verify(Math.abs(readout.readoutLine.x - (f.chartAnalsys.plotArea.x + f.chartAnalsys.plotArea.width / 2)) < 8)
        compare(readout.readoutTime.text, Qt.formatDateTime(at(second), "hh:mm:ss dd/MM/yyyy"))
        const rows = f.chartFeeder.readout.rows
        compare(rows.length, 3)
        compare(rows[0].text, "Temperature: " + (20 + second / 10).toFixed(1) + " °C")
        compare(rows[1].text, "Humidity: 50.0 %RH")
        compare(rows[2].text, "C02: " + (400 + second) + " ppm")
        verify(readout.readoutBox.x >= f.chartAnalsys.plotArea.x)
        verify(readout.readoutBox.x + readout.readoutBox.width <= f.chartAnalsys.width)

        // A series taken out leaves the readout; the mouse gone, so is it.
        f.chartFeeder.toggleSeries(co2)
        tryCompare(f.chartFeeder.readout.rows, "length", 2)
        f.chartFeeder.toggleSeries(co2)
        mouseMove(mainWindow().contentItem, 5, 500)
        tryVerify(() => !readout.visible)
    }

    // Taking CO2 out lets the value axis fit temperature and humidity; the
    // legend keeps CO2's entry; putting it back fits all three again.
    function test_seriesOnAndOff() {
        const f = frame()
        showChart(f, 20)
        compare(f.axisValue.max, 411 + 10) // raised at 400 and 411
        f.chartFeeder.toggleSeries(co2)
        verify(!f.chartFeeder.isSeriesOn(co2))
        compare(f.axisValue.max, 50 + 10)
        tryCompare(series(f, co2), "count", 0)
        verify(series(f, co2).visible, "the legend keeps the entry")
        read(f, 20, 22, 50, 2000)
        compare(f.axisValue.max, 60, "a series taken out grows nothing")
        f.chartFeeder.toggleSeries(co2)
        compare(f.axisValue.max, 2010)
        tryVerify(() => series(f, co2).count > 0)
    }

    // A freezer: readings below zero take the value axis down, with the same
    // headroom as the top, and are drawn.
    function test_negativeAxis() {
        const f = frame()
        mainWD.settupAnalysChart(SENSOR.TEMP_HUMI_CHART, 0)
        mainWD.dataAnalysConsole(registerMap, 0)
        f.hideView = 3
        for (let s = 0; s < 10; ++s)
            mainWD.dataAnalysChart(SENSOR.LINE_TEMP, at(s), 4 - 3 * s, "°C", 0)
        compare(f.axisValue.min, -14 - 10) // lowered at -2 and -14, within the headroom after
        compare(f.axisValue.max, 14)
        tryVerify(() => series(f, temperature).count === 10)
        let lowest = 0
        for (let i = 0; i < series(f, temperature).count; ++i)
            lowest = Math.min(lowest, series(f, temperature).at(i).y)
        compare(lowest, -23)
        compare(series(f, temperature).name, "Temperature: <span style='font-size:18px;'>-23.0 °C</span>")
        // The next set-up starts the axis at 0 again.
        mainWD.settupAnalysChart(SENSOR.TEMP_HUMI_CHART, 0)
        compare(f.axisValue.min, 0)
    }

    // A failed pass or the end of the readings breaks the line.
    function test_breaks() {
        const f = frame()
        showChart(f, 10)
        mainWD.dataAnalysChart(SENSOR.LINE_TEMP, at(10), 21, "°C", 0)
        mainWD.clearTable(0) // a pass that read nothing
        read(f, 20, 22, 50, 420)
        mainWD.finishWork(SENSOR.READINFO, -1, 0)
        read(f, 30, 23, 50, 430)
        mainWD.checkConnect(false)
        mainWD.checkConnect(true)
        read(f, 40, 24, 50, 440)
        f.chartFeeder.refresh()
        // The temperature was read in the pass that read nothing else.
        compare(f.chartFeeder.drawnSegments(series(f, temperature)), 3)
        compare(f.chartFeeder.drawnSegments(series(f, humidity)), 4)
    }

    // Every series keeps its colour in both themes.
    function test_stableColours() {
        const f = frame()
        showChart(f, 3)
        const colours = [0, 1, 2].map(i => String(series(f, i).color))
        compare(colours, scene.seriesColors.slice(0, 3))
        scene.themeLightSetup()
        compare([0, 1, 2].map(i => String(series(f, i).color)), colours)
        scene.themeDarkSetup()
        compare([0, 1, 2].map(i => String(series(f, i).color)), colours)
    }

    // On a device screen, with its data frame as made (narrow) and at other
    // widths, the controls stay inside the frame and reachable, their texts
    // whole.
    function test_deviceScreenControls_data() {
        return [ { tag: "as made", width: 0 }, { tag: "half", width: 340 }, { tag: "full", width: 692 } ]
    }
    function test_deviceScreenControls(data) {
        mainWD.addScreenDataAnalsys("Cold room", 1, 4)
        const screen = screenWindow(1)
        verify(screen)
        const f = screen.dataFrame
        if (data.width > 0)
            f.width = data.width
        verify(waitForRendering(screen.contentItem))
        showChart(f, 30)
        const p = plotPoint(f, 0.5)
        mouseWheel(f.chartMouse, p.x, p.y, 0, 120)
        verify(!f.chartFeeder.live)
        const toolbar = f.chartToolbar
        tryVerify(() => toolbar.buttonLive.visible)
        verifyReachable(toolbar.rangeBox, f, screen)
        verifyReachable(toolbar.buttonLive, f, screen)
        verify(toolbar.buttonLive.contentItem.implicitWidth <= toolbar.buttonLive.availableWidth + 0.5,
               toolbar.buttonLive.text + " is not cut")
        verify(!toolbar.rangeBox.contentItem.truncated, "the range is not cut")
        const left = toolbar.mapToItem(f, 0, 0).x
        verify(left >= 0 && left + toolbar.width <= f.width, "the controls lie in the frame")
        mouseClick(toolbar.buttonLive)
        verify(f.chartFeeder.live)
    }
}

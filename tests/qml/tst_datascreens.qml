import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import QtTest 1.15
import QtCharts 2.15
import enumSensor 1.0
import app.allEnum 1.0
import my_tabledata 1.0

// The data frame, its chart and tables, the console and the device screens,
// driven by the controller's own signals on the real scene.
SceneTestCase {
    name: "DataScreens"

    readonly property var header: ["", "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"]
    readonly property var registerMap: [header,
        [1, "Temperature", 0, "<b>23.5</b>", "°C", "Read", "", 3, 0, 0, 0],
        [2, "ID", 0, 1, "", "Read/Write", "77777", 4, 1, 1, 247],
        [3, "Baud Rate", 1, 9600, "bit/s", "Read/Write", "77777", 4, 2, 0, 6]]

    property var screens: []

    function frame() { return find("dataAnalysWD") }
    function series(f, index) { return f.chartAnalsys.series(index) }
    function shownNames(f) {
        const names = []
        for (let i = 0; i < f.chartFeeder.seriesCount(); ++i)
            if (series(f, i).visible)
                names.push(f.chartFeeder.seriesName(i))
        return names
    }
    function addScreen(name, idScreen, idDevice) {
        mainWD.addScreenDataAnalsys(name, idScreen, idDevice)
        const screen = screenWindow(idScreen)
        verify(screen, "device screen " + idScreen)
        return screen
    }
    // Every device screen window; they share one objectName, so each found
    // one is renamed for a moment to find the next.
    function allScreens() {
        const found = []
        for (let screen = find("screenDataAnalsys"); screen; screen = find("screenDataAnalsys")) {
            screen.objectName = "screenCounted"
            found.push(screen)
        }
        found.forEach(screen => screen.objectName = "screenDataAnalsys")
        return found
    }
    function screenWindow(idScreen) {
        return allScreens().find(screen => screen.idScreen === idScreen) || null
    }
    function screenCount() {
        return allScreens().length
    }
    function mainAppWD() { return find("mainAppWD") }

    function init() {
        mainWD.clearTable(0)
        frame().hideView = 1
        frame().hideViewBK = 1
        mainAppWD().removeScreen(AppEnum.SCREEN_ALL)
        tryVerify(() => screenCount() === 0)
        scene.loginAccept = false
        // The main frame's chart, as it is once the user has looked at it.
        lookAtChart(frame())
    }

    function test_chartSetup_data() {
        return [
            { tag: "temp humi EC", type: SENSOR.TEMP_HUMI_EC_CHART, shown: ["Temperature", "Humidity", "EC"] },
            { tag: "NPK", type: SENSOR.NPK, shown: ["Nito", "Phosphorus", "Kali"] },
            { tag: "rain", type: SENSOR.RAIN, shown: ["Rain"] },
            { tag: "soil 7 in 1", type: SENSOR.SOIL_7IN1, shown: ["Temperature", "Humidity"] }
        ]
    }
    function test_chartSetup(data) {
        const f = frame()
        mainWD.settupAnalysChart(SENSOR.TEMP_HUMI_EC_CHART, 0)
        mainWD.dataAnalysChart(SENSOR.LINE_TEMP, new Date(), 21.5, "°C", 0)
        compare(f.chartFeeder.count(series(f, 0)), 1)

        mainWD.settupAnalysChart(data.type, 0)
        compare(shownNames(f), data.shown)
        compare(f.axisValue.max, 0)
        for (let i = 0; i < f.chartFeeder.seriesCount(); ++i)
            if (series(f, i).visible)
                compare(f.chartFeeder.count(series(f, i)), 0, "emptied: " + f.chartFeeder.seriesName(i))
    }

    function test_unknownSetupOnlyZeroesTheValueAxis() {
        const f = frame()
        mainWD.settupAnalysChart(SENSOR.TEMP_HUMI_CHART, 0)
        mainWD.dataAnalysChart(SENSOR.LINE_HUMI, new Date(), 55, "%RH", 0)
        mainWD.settupAnalysChart(SENSOR.UNKOWN, 0)
        compare(f.axisValue.max, 0)
        compare(shownNames(f), ["Temperature", "Humidity"])
        compare(f.chartFeeder.count(series(f, 1)), 1, "the series keep their points")
        mainWD.dataAnalysChart(SENSOR.LINE_HUMI, new Date(), 61, "%RH", 0)
        compare(f.axisValue.max, 71)
    }

    function test_chartPoint() {
        const f = frame()
        mainWD.settupAnalysChart(SENSOR.TEMP_HUMI_CHART, 0)
        const time = new Date(Date.now() + 5000)
        mainWD.dataAnalysChart(SENSOR.LINE_TEMP, time, 35.2, "°C", 0)
        compare(series(f, 0).name, "Temperature: <span style='font-size:18px;'>35.2 °C</span>")
        fuzzyCompare(f.axisValue.max, 45.2, 1e-9)
        compare(f.axisTime.max.getTime(), time.getTime())
        // A lower value leaves the maximum; a negative one lowers the minimum
        // to 10 below it.
        mainWD.dataAnalysChart(SENSOR.LINE_TEMP, time, 30, "°C", 0)
        mainWD.dataAnalysChart(SENSOR.LINE_TEMP, time, -12.5, "°C", 0)
        fuzzyCompare(f.axisValue.max, 45.2, 1e-9)
        compare(f.axisValue.min, -22.5)
        compare(series(f, 0).name, "Temperature: <span style='font-size:18px;'>-12.5 °C</span>")
        compare(f.chartFeeder.count(series(f, 0)), 3)
        // Drawn once the chart is shown.
        compare(series(f, 0).count, 0)
        mainWD.dataAnalysConsole(registerMap, 0)
        f.hideView = 3
        tryVerify(() => series(f, 0).count === 3)
    }

    function test_rainLinesFeedOneSeries() {
        const f = frame()
        mainWD.settupAnalysChart(SENSOR.RAIN, 0)
        const rain = series(f, f.chartFeeder.seriesOfLine(SENSOR.LINE_RAIN))
        mainWD.dataAnalysChart(SENSOR.LINE_RAIN, new Date(), 1.5, "mm", 0)
        mainWD.dataAnalysChart(SENSOR.LINE_RAIN10, new Date(), 2.5, "mm", 0)
        compare(f.chartFeeder.count(rain), 2)
        compare(rain.name, "Rain: <span style='font-size:18px;'>2.5 mm</span>")
    }

    function test_pointOfNoSeriesOnlyMovesTheTimeAxis() {
        const f = frame()
        mainWD.settupAnalysChart(SENSOR.TEMP_HUMI_CHART, 0)
        const later = new Date(Date.now() + 60000)
        mainWD.dataAnalysChart(SENSOR.LINE_BAUDRATE, later, 9600, "bit/s", 0)
        compare(f.axisTime.max.getTime(), later.getTime())
        compare(f.axisValue.max, 0)
        compare(f.chartFeeder.count(series(f, 0)) + f.chartFeeder.count(series(f, 1)), 0)
    }

    function test_tablesAndNotice() {
        const f = frame()
        const toggle = find("buttonChooseView")
        verify(f.noticeShown)
        verify(!toggle.visible)
        mainWD.dataAnalysConsole(registerMap, 0)
        verify(!f.noticeShown)
        compare(f.modelAnalsys.rowCount(), 4)
        verify(toggle.visible)

        // The chart is chosen; a clear hides it and the toggle until new data.
        toggle.clicked()
        compare(f.hideView, 3)
        verify(f.chartAnalsys.visible)
        mainWD.clearTable(0)
        verify(f.noticeShown)
        verify(!f.chartAnalsys.visible)
        verify(!toggle.visible)
        compare(f.modelAnalsys.rowCount(), 0)
        mainWD.dataFactory(registerMap, 0)
        verify(f.chartAnalsys.visible)
        compare(f.modelFactory.rowCount(), 4)
        toggle.clicked()
        compare(f.hideView, 1)
        compare(toggle.text, "Chart")
    }

    function test_columnOneKeepsItsWidestCell() {
        const f = frame()
        mainWD.dataAnalysConsole([header, [1, "A description longer than thirty characters", 0, 1, "", "Read", "", 3, 0, 0, 0]], 0)
        tryCompare(f.tableAnalsys, "maxCol1", 240)
        mainWD.dataAnalysConsole(registerMap, 0)
        tryCompare(f.tableAnalsys, "rows", 4)
        waitForRendering(f.tableAnalsys)
        compare(f.tableAnalsys.maxCol1, 240)
        // The reset lets it narrow to the widest cell shown now.
        find("mainAppWD").resetSizeDataTables()
        tryCompare(f.tableAnalsys, "maxCol1", 155)
    }

    function test_signalsForOtherScreensChangeNothing() {
        const f = frame()
        mainWD.settupAnalysChart(SENSOR.TEMP_HUMI_CHART, 0)
        const timeMax = f.axisTime.max.getTime()
        mainWD.dataAnalysConsole(registerMap, 3)
        mainWD.dataFactory(registerMap, 3)
        mainWD.dataAnalysChart(SENSOR.LINE_TEMP, new Date(Date.now() + 99000), 50, "°C", 3)
        mainWD.settupAnalysChart(SENSOR.NPK, 3)
        verify(f.noticeShown)
        compare(f.modelAnalsys.rowCount(), 0)
        compare(f.modelFactory.rowCount(), 0)
        compare(f.chartFeeder.count(series(f, 0)), 0)
        compare(f.axisTime.max.getTime(), timeMax)
        compare(shownNames(f), ["Temperature", "Humidity"])
        mainWD.dataAnalysConsole(registerMap, 0)
        mainWD.clearTable(3)
        verify(!f.noticeShown)
    }

    function test_factoryLogin() {
        const f = frame()
        find("dialogPass").loginFactoryAccepted()
        compare(f.hideView, 2)
        compare(f.hideViewBK, 2)
        // Not while the chart is shown.
        f.hideView = 3
        f.hideViewBK = 1
        find("dialogPass").loginFactoryAccepted()
        compare(f.hideView, 3)
        compare(f.hideViewBK, 1)
    }

    function test_themeReachesChartAndTables() {
        const f = frame()
        scene.themeLightSetup()
        compare(f.chartAnalsys.theme, ChartView.ChartThemeLight)
        compare(f.chartAnalsys.legend.font.pixelSize, 14)
        compare(f.axisTime.labelsFont.pixelSize, f.axisLabelSize)
        scene.themeDarkSetup()
        compare(f.chartAnalsys.theme, ChartView.ChartThemeDark)
        compare(f.axisTime.labelsFont.pixelSize, f.axisLabelSize)
        compare(f.axisValue.labelsFont.pixelSize, f.axisLabelSize)
        // A screen created now takes the current theme, also when its chart
        // is made later.
        const screen = addScreen("", 1, 7)
        lookAtChart(screen.dataFrame)
        compare(screen.dataFrame.chartAnalsys.theme, ChartView.ChartThemeDark)
        compare(screen.dataFrame.axisValue.labelsFont.pixelSize, f.axisLabelSize)
    }

    // A history denser than the plot's columns is drawn 1 pixel wide in the
    // theme's colour, also after a theme switch.
    function test_denseChartKeepsThemeColours() {
        const f = frame()
        mainWD.settupAnalysChart(SENSOR.TEMP_HUMI_CHART, 0)
        mainWD.dataAnalysConsole(registerMap, 0)
        f.hideView = 3
        tryVerify(() => f.chartAnalsys.plotArea.width > 0)
        const temperature = series(f, 0)
        const wide = temperature.width
        verify(wide > 1, "the theme's pen is " + wide)
        const start = f.axisTime.min.getTime()
        const count = 4 * Math.ceil(f.chartAnalsys.plotArea.width)
        for (let i = 0; i < count; ++i)
            f.chartFeeder.append(temperature, new Date(start + i * 1000), 20 + i % 7)
        mainWD.dataAnalysChart(SENSOR.LINE_TEMP, new Date(start + count * 1000), 21, "°C", 0)
        tryVerify(() => temperature.width === 1)
        const darkColour = String(temperature.color)

        scene.themeLightSetup()
        compare(String(temperature.color), darkColour, "a series keeps its colour in both themes")
        mainWD.dataAnalysChart(SENSOR.LINE_TEMP, new Date(start + (count + 1) * 1000), 21, "°C", 0)
        tryVerify(() => temperature.width === 1)
        scene.themeDarkSetup()
        compare(String(temperature.color), darkColour)
        mainWD.dataAnalysChart(SENSOR.LINE_TEMP, new Date(start + (count + 2) * 1000), 21, "°C", 0)
        tryVerify(() => temperature.width === 1)

        mainWD.settupAnalysChart(SENSOR.TEMP_HUMI_CHART, 0)
        compare(temperature.width, wide, "an emptied series draws with the theme's pen again")
    }

    // The widest time label fits between two ticks of the main window's
    // chart, so no date is cut short.
    function test_timeLabelsFit() {
        const f = frame()
        f.hideView = 3
        const metrics = Qt.createQmlObject("import QtQuick 2.15; TextMetrics {}", f)
        metrics.font = f.axisTime.labelsFont
        metrics.text = Qt.formatDateTime(new Date(2026, 11, 28, 23, 58, 58), f.axisTime.format)
        tryVerify(() => f.chartAnalsys.plotArea.width > 0)
        verify(metrics.advanceWidth < f.chartAnalsys.plotArea.width / (f.axisTime.tickCount - 1),
               metrics.advanceWidth + " px in " + f.chartAnalsys.plotArea.width)
        metrics.destroy()
    }

    function test_console() {
        const console = find("debugConsoleWD")
        // Lines of earlier tests still waiting go first.
        console.logFeed.flush()
        console.contentDebug.clear()
        mainWD.debugConsole("<font color='white'>[INFO]-line one</font>", 0)
        mainWD.debugConsole("for another screen", 2)
        mainWD.debugConsole("for the add-device dialog", AppEnum.SCREEN_DIALOG_FILL_ID)
        // The lines reach the text together, a moment later.
        tryVerify(() => console.contentDebug.text.indexOf("line one") >= 0)
        verify(console.contentDebug.getText(0, console.contentDebug.length).indexOf("another") < 0)
        verify(console.contentDebug.getText(0, console.contentDebug.length).indexOf("add-device") < 0)
        compare(console.contentDebug.cursorPosition, console.contentDebug.length)

        // Markup does not count; the line that crosses 5000 characters empties it.
        const chunk = "<b>" + "x".repeat(990) + "</b>"
        for (let i = 0; i < 5; ++i)
            mainWD.debugConsole(chunk, 0)
        console.logFeed.flush()
        verify(console.contentDebug.length > 4900 && console.contentDebug.length <= 5000, "" + console.contentDebug.length)
        mainWD.debugConsole("x".repeat(100), 0)
        console.logFeed.flush()
        compare(console.contentDebug.length, 0)
        mainWD.debugConsole("after", 0)
        console.logFeed.flush()
        compare(console.contentDebug.getText(0, console.contentDebug.length), "after\u2028")
    }

    // Each message ends with its line break, which counts: four lines of 1000
    // characters and one of 996 make 5001 characters, and the fifth empties
    // the console; one character less and it stays.
    function test_consoleLineBreakCounts_data() {
        return [
            { tag: "5001 characters", last: 996, length: 0 },
            { tag: "5000 characters", last: 995, length: 5000 }
        ]
    }
    function test_consoleLineBreakCounts(data) {
        const console = find("debugConsoleWD")
        console.contentDebug.clear()
        mainWD.debugConsole("first", 0)
        console.logFeed.flush()
        compare(console.contentDebug.length, "first".length + 1)
        console.contentDebug.clear()
        for (let i = 0; i < 4; ++i)
            mainWD.debugConsole("x".repeat(1000), 0)
        console.logFeed.flush()
        compare(console.contentDebug.length, 4004)
        mainWD.debugConsole("y".repeat(data.last), 0)
        console.logFeed.flush()
        compare(console.contentDebug.length, data.length)
    }

    function test_deviceScreenTitles_data() {
        return [
            { tag: "named", name: "Boiler room", idDevice: 5, title: "Boiler room - Slave ID: 5" },
            { tag: "no name", name: "", idDevice: 5, title: "Slave ID: 5" }
        ]
    }
    function test_deviceScreenTitles(data) {
        const screen = addScreen(data.name, 1, data.idDevice)
        compare(screen.title, data.title)
        compare(screen.idDevice, data.idDevice)
        compare(screen.dataFrame.idScreen, 1)
        compare(screen.dataFrame.idDevice, data.idDevice)
        compare(find("dialogExitChoose", screen.dataFrame).idScreen, 1)
        compare(find("dialogEditValue", screen.dataFrame).idScreen, 1)
        compare(find("dialogBaudrate", screen.dataFrame).idScreen, 1)
        compare(screen.width, 712)
        compare(screen.height, 425)
        verify(screen.visible)
        // A child of the host: closing the main window ends the program with it.
        verify(screen.transientParent === scene)
    }

    function test_deviceScreenChartFollowsTheSensor() {
        mainWD.nameSensor = "BX-THC485 - CO2, temperature & humidity sensor"
        compare(mainWD.getGroupSensor(), SENSOR.MODBUS_GROUP) // prepares the sensor object
        const screen = addScreen("", 2, 9)
        // The chart is made when first shown, with the sensor's series on.
        verify(screen.dataFrame.chartAnalsys === null)
        lookAtChart(screen.dataFrame)
        compare(shownNames(screen.dataFrame), ["Temperature", "Humidity", "C02"])
        // A set-up for all screens reaches the main frame and every device
        // screen, also one whose chart is made after it.
        const other = addScreen("", 3, 10)
        mainWD.settupAnalysChart(SENSOR.NPK, AppEnum.SCREEN_ALL)
        lookAtChart(other.dataFrame)
        for (const f of [frame(), screen.dataFrame, other.dataFrame])
            compare(shownNames(f), ["Nito", "Phosphorus", "Kali"])
    }

    function test_deviceScreenAfterFactoryLogin() {
        scene.loginAccept = true
        const screen = addScreen("", 1, 5)
        compare(screen.dataFrame.hideView, 2)
        compare(screen.dataFrame.hideViewBK, 2)
    }

    function test_deviceScreenOwnSignals() {
        const first = addScreen("", 1, 5)
        const second = addScreen("", 2, 6)
        mainWD.debugConsole("<i>Time out</i>", 1)
        compare(first.infoLabel.text, "<i>Time out</i>")
        compare(second.infoLabel.text, "")
        mainWD.dataAnalysConsole(registerMap, 2)
        verify(first.dataFrame.noticeShown)
        verify(!second.dataFrame.noticeShown)
        verify(!first.buttonView.visible)
        verify(second.buttonView.visible)
        verify(frame().noticeShown)
        second.buttonView.clicked()
        compare(second.dataFrame.hideView, 3)
        compare(second.buttonView.text, "Table")
        second.buttonView.clicked()
        compare(second.dataFrame.hideView, 1)
        compare(second.buttonView.text, "Chart")
    }

    function test_deviceScreenExportStates() {
        const screen = addScreen("", 1, 5)
        const mainExport = find("buttonExportExcel")
        compare(screen.buttonExport.text, "Export Excel")
        mainWD.startWork(SENSOR.EXPORT_EXCELL, 1)
        verify(screen.exportState)
        compare(screen.buttonExport.text, "Exporting ...")
        verify(!mainExport.busy)
        mainWD.finishWork(SENSOR.EXPORT_EXCELL, 0, 1)
        verify(!screen.exportState)
        compare(screen.buttonExport.text, "Export excel")

        // Destroyed while its export runs: nothing is left busy.
        mainWD.startWork(SENSOR.EXPORT_EXCELL, 1)
        mainAppWD().removeScreen(AppEnum.SCREEN_ALL)
        tryVerify(() => screenCount() === 0)
        mainWD.finishWork(SENSOR.EXPORT_EXCELL, 0, 1)
        verify(!mainExport.busy)
    }

    function test_closingGoesThroughTheExitDialog() {
        const screen = addScreen("", 1, 5)
        compare(screen.dataFrame.dialogExitChoose, null, "not made with the screen")
        screen.close()
        const exit = screen.dataFrame.dialogExitChoose
        verify(exit !== null, "made when the screen is first closed")
        verify(screen.visible)
        verify(exit.visible)
        compare(exit.textQuestion.text, "Do you want to erase this slave id: 5 ?")

        // A removal that fails keeps the screen; closing is refused while busy.
        exit.buttonApply.clicked()
        mainWD.startWork(SENSOR.REMOVE_SCREEN, 1)
        verify(exit.busy)
        compare(exit.buttonApply.text, "Applying ...")
        exit.close()
        verify(exit.visible)
        exit.buttonCancel.clicked()
        verify(exit.visible)
        mainWD.finishWork(SENSOR.REMOVE_SCREEN, -1, 1)
        verify(!exit.busy)
        compare(exit.warnText, "<i>Fail</i>")
        verify(screenWindow(1) !== null)

        // Success destroys the screen with its dialog.
        mainWD.startWork(SENSOR.REMOVE_SCREEN, 1)
        mainWD.finishWork(SENSOR.REMOVE_SCREEN, 0, 1)
        tryVerify(() => screenCount() === 0)
    }

    function test_removeScreenNeedsTheOpenExitDialog() {
        const first = addScreen("", 1, 5)
        const second = addScreen("", 2, 6)
        mainAppWD().removeScreen(1)
        wait(0)
        compare(screenCount(), 2, "not while its exit dialog is closed")
        find("dialogExitChoose", first.dataFrame).show()
        mainAppWD().removeScreen(1)
        tryVerify(() => screenWindow(1) === null)
        verify(screenWindow(2) !== null)
    }
}

import QtQuick 2.15
import QtTest 1.15

SceneTestCase {
    name: "SceneShell"

    function test_mainWindow() {
        const mainAppWD = find("mainAppWD")
        verify(mainAppWD)
        compare(mainAppWD.title, "Brixel Sensor")
        compare(mainAppWD.width, 1172)
        compare(mainAppWD.minimumHeight, mainAppWD.maximumHeight)
        compare(mainAppWD.height, mainAppWD.maximumHeight)
    }

    // Start-up makes no chart: the main screen opens on its table. Showing
    // the chart makes it with its series; its shadow is drawn only while it
    // is on show.
    function test_chartMadeWhenFirstShown() {
        const frame = find("dataAnalysWD")
        compare(frame.hideView, 1)
        compare(frame.chartAnalsys, null)
        compare(sceneSupport.find(frame, "chartAnalsys"), null)
        frame.noticeVisible = false
        frame.hideView = 3
        const chart = frame.chartAnalsys
        verify(chart !== null)
        compare(chart.count, frame.chartFeeder.seriesCount())
        verify(chart.visible)
        verify(chart.dropShadowEnabled)
        frame.hideView = 1
        frame.noticeVisible = true
        verify(!chart.visible)
        verify(!chart.dropShadowEnabled)
        // It stays made.
        frame.noticeVisible = false
        frame.hideView = 3
        compare(frame.chartAnalsys, chart)
        frame.hideView = 1
        frame.noticeVisible = true
    }

    function test_objectGraph_data() {
        return ["vitualWindow", "mainAppWD", "dialogAbout", "modelSensor", "proxyModel", "listSensor",
                "sensorSelectWD", "serialSettingWD", "dataAnalysWD", "debugConsoleWD", "buttonExportExcel",
                "buttonChooseView", "stateConnectDevice", "dialogPass", "dialogScanID",
                "connectOptionsWindow", "modbusWD", "mainWD", "timer"].map(name => ({ tag: name, name: name }))
    }

    function test_objectGraph(data) {
        verify(find(data.name) !== null, data.name)
    }
}

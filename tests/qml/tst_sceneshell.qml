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

    // Start-up makes no chart series and draws no chart shadow: the main
    // screen opens on its table. Showing the chart makes both.
    function test_chartMadeWhenFirstShown() {
        const frame = find("dataAnalysWD")
        compare(frame.hideView, 1)
        compare(frame.chartAnalsys.count, 0)
        verify(!frame.chartAnalsys.dropShadowEnabled)
        frame.noticeVisible = false
        frame.hideView = 3
        compare(frame.chartAnalsys.count, frame.chartFeeder.seriesCount())
        verify(frame.chartAnalsys.dropShadowEnabled)
        frame.hideView = 1
        frame.noticeVisible = true
        verify(!frame.chartAnalsys.dropShadowEnabled)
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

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

import QtQuick 2.15
import QtTest 1.15

// Closing the main window closes the host window, the only primary window
// of the scene: every other window hangs from it, so the program ends with
// all of them.
SceneTestCase {
    id: sceneClosing
    name: "SceneClosing"

    SignalSpy { id: closeAllSpy; signalName: "closeAllWindow" }

    function test_windowsHangFromTheHost_data() {
        return ["mainAppWD", "connectOptionsWindow", "modbusWD", "trafficWD", "dialogAbout", "dialogPass", "dialogScanID",
                "dialogChooseID"]
            .map(name => ({ tag: name, name: name }))
    }

    function test_windowsHangFromTheHost(data) {
        const window = find(data.name)
        let host = window.transientParent
        while (host && host !== scene)
            host = host.transientParent
        verify(host === scene, data.name + " hangs from the host window")
    }

    function test_zCloseMainWindow() {
        closeAllSpy.target = scene
        find("connectOptionsWindow").show()
        find("trafficWD").show()
        find("mainAppWD").close()
        compare(closeAllSpy.count, 1)
        verify(!scene.visible)
        closeAllSpy.target = null
        find("connectOptionsWindow").hide()
        find("trafficWD").hide()
    }
}

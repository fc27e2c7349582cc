import QtQuick 2.15
import QtTest 1.15

// Every window of the scene hangs from the host window, which is never
// shown. Closing the main window ends the program, with every other window
// open or not.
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
        const quitRequests = sceneSupport.quitRequests()
        find("mainAppWD").close()
        compare(closeAllSpy.count, 1)
        compare(sceneSupport.quitRequests(), quitRequests + 1)
        verify(!find("mainAppWD").visible)
        closeAllSpy.target = null
        find("connectOptionsWindow").hide()
        find("trafficWD").hide()
    }
}

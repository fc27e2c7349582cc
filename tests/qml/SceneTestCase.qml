import QtQuick 2.15
import QtTest 1.15

// A TestCase on the real scene: qrc:/main.qml with its real MainWindow is
// loaded once before the file's first test and destroyed after its last.
// After every test the QML warnings printed meanwhile are checked: any
// warning fails the test. Reach the scene's objects by objectName (every
// object of the scene carries its id as objectName; find() makes a window
// the scene makes on first use):
//
//     import QtQuick 2.15
//     import QtTest 1.15
//     SceneTestCase {
//         name: "Example"
//         function test_title() {
//             compare(find("mainAppWD").title, "Brixel Sensor")
//             mainWD.finishWork(1, 0, 0)   // a controller signal, emitted by the test
//         }
//     }
//
// The offscreen platform's screen is 800 x 600 pixels: mouse events beyond
// it (the main window is 1172 wide) are lost, so a control at the right of
// the main window is pressed with its clicked() signal instead.
//
// A test file that needs its own initTestCase()/cleanup() calls loadScene()/
// verifyNoWarnings() from them.
TestCase {
    id: sceneTestCase
    objectName: "sceneTestCase"
    when: windowShown

    // The scene root (vitualWindow) and the controller instance.
    property var scene: null
    property var mainWD: null

    function loadScene() {
        const component = Qt.createComponent("qrc:/main.qml")
        verify(component.status === Component.Ready, "main.qml: " + component.errorString())
        scene = component.createObject(null)
        verify(scene !== null, "main.qml gives no root object")
        mainWD = find("mainWD")
        verify(mainWD !== null)
        // The main window shows itself once the scene is complete: wait for it.
        const mainAppWD = find("mainAppWD")
        tryVerify(() => mainAppWD.visible, 10000, "the main window is shown")
    }

    function unloadScene() {
        if (scene)
            scene.destroy()
        scene = null
        mainWD = null
    }

    // A window the scene makes on first use (its holder is named after it,
    // with "OnUse") is made by the first find, as by a first use. `within`
    // (the whole scene if not given) narrows the search to one object.
    function find(name, within) {
        const root = within ? within : scene
        const found = sceneSupport.find(root, name)
        if (found)
            return found
        const onUse = sceneSupport.find(root, name + "OnUse")
        return onUse ? onUse.create() : null
    }

    // Shows a data frame's chart and goes back to its view, as a user who
    // looks at it once: the chart is made. Returns it.
    function lookAtChart(frame) {
        const view = frame.hideView
        frame.hideView = 3
        frame.hideView = view
        verify(frame.chartAnalsys !== null, "the chart is made")
        return frame.chartAnalsys
    }

    function verifyNoWarnings() {
        compare(sceneSupport.takeWarnings().join("\n"), "", "QML warnings")
    }

    function initTestCase() {
        loadScene()
    }

    function cleanupTestCase() {
        unloadScene()
    }

    function cleanup() {
        verifyNoWarnings()
    }
}

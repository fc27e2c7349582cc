import QtQuick 2.15
import QtTest 1.15

// "Tools" > demo bus entry: starts the simulator (BRIXEL_SIMULATOR), which
// selects the model at slave ID 1 in the scene, and stops it again.
SceneTestCase {
    name: "DemoBusMenu"

    SignalSpy {
        id: runningSpy
        signalName: "demoBusRunningChanged"
    }

    function test_startAndStopFromTheToolsMenu() {
        const action = find("actionDemoBus")
        verify(action)
        runningSpy.target = mainWD
        compare(action.text, "Start demo bus")

        action.trigger()
        tryVerify(() => mainWD.demoBusRunning, 20000, "the demo bus serves")
        compare(action.text, "Stop demo bus")
        verify(mainWD.nameSensor.indexOf("BX-TH485") === 0, mainWD.nameSensor)
        compare(Number(mainWD.deviceAdd), 1)

        action.trigger()
        verify(!mainWD.demoBusRunning)
        compare(action.text, "Start demo bus")
        compare(runningSpy.count, 2)
    }
}

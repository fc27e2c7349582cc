import QtQuick 2.15
import QtTest 1.15

// The connection window's Serial/TCP choice, "IP Address:", "Port:" and
// "Reconnect automatically"; a connection through the scene over TCP to the
// demo bus's simulator on 127.0.0.1 at a free port.
SceneTestCase {
    name: "TcpConnection"

    SignalSpy {
        id: consoleSpy
        signalName: "debugConsole"
    }
    SignalSpy {
        id: pointSpy
        signalName: "dataAnalysChart"
    }

    function warningsContaining(text) {
        var n = 0
        for (var i = 0; i < consoleSpy.count; ++i)
            n += String(consoleSpy.signalArguments[i][0]).indexOf(text) >= 0 ? 1 : 0
        return n
    }

    // A control of the connection window (made by its first look-up).
    function inWindow(name) {
        return find(name, find("connectOptionsWindow"))
    }

    function init() {
        consoleSpy.target = mainWD
        pointSpy.target = mainWD
        consoleSpy.clear()
        pointSpy.clear()
    }

    function test_fieldsRefuseWhatCannotBeAnAddressOrPort_data() {
        return [
            { tag: "address octet too large", field: "ipAddressWD2", good: "192.168.1.20", bad: "300.1.1.1",
              property: "ipAddress", warning: "Invalid IP address" },
            { tag: "port zero", field: "tcpPortWD2", good: "502", bad: "0",
              property: "portSever", warning: "Invalid TCP port" },
            { tag: "port with letters", field: "tcpPortWD2", good: "1502", bad: "50x",
              property: "portSever", warning: "Invalid TCP port" }
        ]
    }

    function test_fieldsRefuseWhatCannotBeAnAddressOrPort(data) {
        const input = inWindow(data.field).textInput1
        input.text = data.good
        input.editingFinished()
        compare(mainWD[data.property], data.good)
        input.text = data.bad
        input.editingFinished()
        compare(mainWD[data.property], data.good)
        compare(input.text, data.good, "the field shows the kept value again")
        compare(warningsContaining(data.warning), 1)
    }

    function test_interfaceUpdatesSetTheControls() {
        mainWD.updateInterfaceMainApp(18, 2)
        verify(inWindow("connectTypeTcp").checked)
        compare(Number(mainWD.connectType), 2)
        mainWD.updateInterfaceMainApp(19, "10.1.2.3")
        compare(inWindow("ipAddressWD2").textInput1.text, "10.1.2.3")
        compare(mainWD.ipAddress, "10.1.2.3")
        mainWD.updateInterfaceMainApp(20, "1502")
        compare(inWindow("tcpPortWD2").textInput1.text, "1502")
        mainWD.updateInterfaceMainApp(21, false)
        verify(!inWindow("autoReconnectBox").checked)
        verify(!mainWD.autoReconnect)
        mainWD.updateInterfaceMainApp(21, true)
        verify(inWindow("autoReconnectBox").checked)
        mainWD.updateInterfaceMainApp(18, 1)
        verify(inWindow("connectTypeSerial").checked)
        compare(Number(mainWD.connectType), 1)
    }

    function test_reconnectCheckBoxSetsTheController() {
        const box = inWindow("autoReconnectBox")
        verify(box.checked)
        box.toggle()
        box.toggled()
        verify(!mainWD.autoReconnect)
        box.toggle()
        box.toggled()
        verify(mainWD.autoReconnect)
    }

    // The demo bus as a TCP server fills the window in; "Apply" connects and
    // values arrive; the Connect button disconnects.
    function test_connectOverTcpToTheSimulator() {
        const serial = find("serialSettingWD")
        mainWD.startDemoBus(true)
        tryVerify(() => mainWD.demoBusRunning, 20000, "the demo bus serves")
        verify(inWindow("connectTypeTcp").checked)
        compare(inWindow("ipAddressWD2").textInput1.text, "127.0.0.1")
        compare(inWindow("tcpPortWD2").textInput1.text, mainWD.portSever)
        verify(Number(mainWD.portSever) > 0)

        find("connectOptionsWindow").show()
        inWindow("buttonApply").clicked()
        tryVerify(() => serial.connected, 20000, "connected over TCP")
        tryVerify(() => pointSpy.count > 0, 20000, "values arrive")
        compare(warningsContaining("TCP connection to"), 0)

        find("buttonConnect").clicked()
        tryVerify(() => !serial.connected, 20000, "disconnected")
        mainWD.stopDemoBus()
        verify(!mainWD.demoBusRunning)
        find("connectOptions").selectConnectType(1)
    }
}

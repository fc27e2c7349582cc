import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The settings frame with the Connect button; it drives the connection state
// of the scene. The functions are what the scene root calls on it.
GroupBoxStyle {
    id: frameSerialSetting
    objectName: "frameSerialSetting"
    boxName: "Setting "

    property bool connectedState: false
    readonly property bool connected: connectedState
    readonly property var baudRates: [1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200]

    function selectBaudrate(rate) {
        if (baudRates.indexOf(Number(rate)) >= 0)
            mainWD.baudRate = Number(rate)
    }
    function setSlaveId(id) { mainWD.deviceAdd = id }
    function setScanRate(ms) { mainWD.timerSend = ms }
    function setScanRateChecked(checked) { mainWD.timerBox = checked }
    function setMoreDevicesChecked(checked) { mainWD.checkBoxMoreDevice = checked }
    function unlockMoreDevices() { mainWD.checkBoxMoreDevice = false }
    function lockMoreDevices() {}
    function hideAddDeviceDialog() {}
    function pressReadInfo() { mainWD.buttonReadInfoClick() }

    Connections {
        target: mainWD
        function onCheckConnect(msg) {
            frameSerialSetting.connectedState = msg
            hideSerial = !msg
        }
    }
}

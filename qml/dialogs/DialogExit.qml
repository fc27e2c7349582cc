import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// Asks whether to remove a device screen's slave ID; on success the screen
// is destroyed together with this dialog.
DialogShell {
    id: dialogExit
    objectName: "dialogExit"
    colors: vitualWindow
    title: "Alert"
    width: 495
    height: 172
    refuseCloseWhileBusy: true

    property int idScreen: 0
    property int idDevice: 0
    readonly property bool buttonApplyState: !busy
    property alias textQuestion: textQuestion

    onApplyClicked: mainWD.buttonRemoveDeviceModbusClick(idScreen)
    onCancelClicked: {
        if (busy)
            return
        clearWarning()
        close()
    }

    Connections {
        target: mainWD
        function onStateRemoveScreenStart() {
            if (!dialogExit.visible)
                return
            dialogExit.busy = true
            dialogExit.clearWarning()
        }
        function onStateRemoveScreen_f(error) {
            if (!dialogExit.busy)
                return
            dialogExit.busy = false
            if (error === 0) {
                dialogExit.warnText = "<i>Success</i>"
                mainAppWD.removeScreen(dialogExit.idScreen)
            } else {
                dialogExit.warnText = "<i>Fail</i>"
            }
        }
    }

    Label {
        id: textQuestion
        objectName: "textQuestion"
        y: 30
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Do you want to erase this slave id: " + dialogExit.idDevice + " ?"
        font.pixelSize: fontSize14
        color: colorText
    }
}

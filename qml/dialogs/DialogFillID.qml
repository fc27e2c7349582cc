import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import app.allEnum 1.0
import "../components"

// "Add Slave ID": opens a device screen for another slave ID on the bus.
DialogShell {
    id: dialogChooseID
    objectName: "dialogChooseID"
    colors: vitualWindow
    title: "Add Slave ID"
    width: 495
    height: 192
    refuseCloseWhileBusy: true

    readonly property bool buttonApplyState: !busy

    onVisibleChanged: {
        clearWarning()
        if (visible)
            screenName.text = ""
    }
    onApplyClicked: mainWD.buttonAddDeviceModbusClick(slaveIdChoose.spinBox1.value, screenName.text)
    onCancelClicked: {
        if (busy)
            return
        clearWarning()
        close()
    }

    Row {
        id: nameRow
        objectName: "nameRow"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 15
        spacing: 10

        Label {
            id: screenNameLabel
            objectName: "screenNameLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: "Screen Name:"
            color: colorTextBox
            font.pixelSize: fontSize14
        }
        TextField {
            id: screenName
            objectName: "screenName"
            width: 200
            font.pixelSize: fontSize14
            selectByMouse: true
        }
    }

    SpinBoxStyle {
        id: slaveIdChoose
        objectName: "slaveIdChoose"
        colors: vitualWindow
        x: nameRow.x
        y: nameRow.y + nameRow.height + 10
        textObj.text: "Choose Slave ID:"
        spinBox1.width: 150
        spinBox1.from: 1
        spinBox1.to: 254
        spinBox1.value: 1
    }

    Connections {
        target: mainWD
        function onStateAddScreenStart() {
            dialogChooseID.busy = true
            dialogChooseID.clearWarning()
        }
        function onStateAddScreen_f(error) {
            if (!dialogChooseID.busy)
                return
            dialogChooseID.busy = false
            if (error === 0)
                dialogChooseID.reportSuccess("<i>Success</i>")
        }
        function onDebugConsole(msg, idScreen) {
            if (idScreen === AppEnum.SCREEN_DIALOG_FILL_ID)
                dialogChooseID.warnText = "<i>" + msg + "</i>"
        }
    }
}

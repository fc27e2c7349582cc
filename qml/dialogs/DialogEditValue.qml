import QtQuick 2.15
import QtQuick.Controls 2.15
import my_tabledata 1.0
import enumSensor 1.0
import "../components"

// Edits one configurable register within its bounds (entries 3 and 4 of the
// edit list). Opened by setupDialog() from the frame's table.
DialogShell {
    id: dialogEditValue
    objectName: "dialogEditValue"
    colors: vitualWindow
    title: "Edit"
    width: 530
    height: infoPanel.y + infoPanel.height + 10 + 45 + 10

    property int idScreen: 0
    property int currentValue: 0
    property var dataEdit: []
    readonly property bool editDialogState: !busy
    property alias spinValue: spinValue
    property alias textCurrentValue: textCurrentValue
    property alias textAddress: textAddress

    function setupDialog(typeDialog, datas) {
        dataEdit = datas
        vitualWindow.numberIDdialog = TableData.EDIT_DIA
        if (datas.length !== 6)
            return
        textCurrentValue.text = "Current Value: " + datas[1]
        textAddress.text = "Register Address: " + datas[0]
        spinValue.spinBox1.from = Number(datas[3])
        spinValue.spinBox1.to = Number(datas[4])
        spinValue.spinBox1.value = Number(datas[1])
        spinValue.spinBox1.restoreText()
        currentValue = Number(datas[1])
        show()
    }

    function scopeWarning() {
        warnText = "<i>Value out of scope: [" + spinValue.spinBox1.from + " - " + spinValue.spinBox1.to + "]</i>"
    }

    onApplyClicked: {
        clearWarning()
        // What is typed counts even before the spin box's pause commits it.
        const spin = spinValue.spinBox1
        const typed = spin.parseTyped(spin.textUpdate)
        if (!spin.inRange(typed)) {
            scopeWarning()
            return
        }
        spin.value = typed
        if (spin.value !== currentValue) {
            dataEdit[1] = spin.value
            mainWD.buttonEditDialogClick(dataEdit, idScreen)
        } else {
            warnText = "<i>Value edit is not different</i>"
        }
    }
    onCancelClicked: {
        if (busy)
            mainWD.doneWorks()
        close()
    }
    onVisibleChanged: if (!visible) clearWarning()

    Connections {
        target: mainWD
        function onStateWriteDialog() {
            if (vitualWindow.numberIDdialog === TableData.EDIT_DIA && dialogEditValue.visible)
                dialogEditValue.busy = true
        }
        function onStateWriteDialogEdit_f(error) {
            if (!dialogEditValue.busy)
                return
            dialogEditValue.busy = false
            const data = dialogEditValue.dataEdit
            if (error === 0) {
                dialogEditValue.textCurrentValue.text = "Current Value: " + data[1]
                dialogEditValue.currentValue = Number(data[1])
                dialogEditValue.reportSuccess("<i>Success</i>")
                // A new slave ID: the settings follow the device before the reconnect.
                if (Number(data[5]) === SENSOR.ID_DES)
                    serialSettingWD.setSlaveId(Number(data[1]))
            } else {
                dialogEditValue.warnText = "<i>Edit Fail</i>"
            }
            serialSettingWD.triggerResetConnect()
        }
    }

    SpinBoxStyle {
        id: spinValue
        objectName: "spinValue"
        colors: vitualWindow
        x: 10
        y: 10
        textObj.text: "Value:"
        spinBox1.width: 150
        spinBox1.consoleScreen: dialogEditValue.idScreen
    }

    Connections {
        target: spinValue.spinBox1
        function onOverRange() {
            dialogEditValue.scopeWarning()
        }
        function onClearWaringText() {
            dialogEditValue.clearWarning()
        }
    }

    Rectangle {
        id: infoPanel
        objectName: "infoPanel"
        y: 10
        anchors.right: parent.right
        anchors.rightMargin: 10
        width: 235
        height: 92
        color: colorAllGroupBox
        border.color: borderColorAllGroupBox

        Column {
            id: infoColumn
            objectName: "infoColumn"
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Label {
                id: textCurrentValue
                objectName: "textCurrentValue"
                text: "Current Value: "
                font.pixelSize: fontSize14
                color: colorText
            }
            Label {
                id: textAddress
                objectName: "textAddress"
                text: "Register Address: "
                font.pixelSize: fontSize14
                color: colorText
            }
        }
    }
}

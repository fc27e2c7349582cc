import QtQuick 2.15
import QtQuick.Controls 2.15
import my_tabledata 1.0
import "../components"

// Edits the device's baud-rate register: the engineer picks a rate, the
// device stores its code. Opened by setupDialog() from the frame's table.
DialogShell {
    id: dialogBaudrate
    objectName: "dialogBaudrate"
    colors: vitualWindow
    title: "Edit Baudrate"
    width: 479
    // Long enough to read the reboot request.
    successCloseMs: 4000
    // Apply's bottom + 10, and room below the panel for the rate list.
    height: infoPanel.y + infoPanel.height + 10 + 45 + 10 + 50

    property int idScreen: 0
    property int currentValue: 0
    property var dataEdit: []
    property var listBaudrate: []
    readonly property bool editDialogState: !busy
    property alias comboBaudrate: comboBaudrate
    property alias textCurrentValue: textCurrentValue
    property alias textAddress: textAddress

    function setupDialog(typeDialog, datas) {
        dataEdit = datas
        vitualWindow.numberIDdialog = TableData.BAUDRATE_DIA
        if (datas.length !== 6)
            return
        listBaudrate = mainWD.getListBaudrate()
        comboBaudrate.combobox1.model = listBaudrate
        textCurrentValue.text = "Current Value: " + datas[1]
        const index = listBaudrate.findIndex(entry => entry.baud === Number(datas[1]))
        if (index >= 0) {
            comboBaudrate.combobox1.currentIndex = index
            currentValue = listBaudrate[index].map
        }
        textAddress.text = "Register Address: " + datas[0]
        show()
    }

    function selectedEntry() {
        const index = comboBaudrate.combobox1.currentIndex
        return index >= 0 && index < listBaudrate.length ? listBaudrate[index] : null
    }

    onApplyClicked: {
        clearWarning()
        const entry = selectedEntry()
        if (!entry)
            return
        if (entry.map !== currentValue) {
            dataEdit[1] = entry.map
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
            if (vitualWindow.numberIDdialog === TableData.BAUDRATE_DIA && dialogBaudrate.visible)
                dialogBaudrate.busy = true
        }
        function onStateWriteDialogBaudrate_f(error) {
            if (!dialogBaudrate.busy)
                return
            dialogBaudrate.busy = false
            const entry = dialogBaudrate.selectedEntry()
            if (error === 0 && entry) {
                // The settings follow the device before the reconnect.
                serialSettingWD.selectBaudrate(entry.baud)
                dialogBaudrate.textCurrentValue.text = "Current Value: " + entry.baud
                dialogBaudrate.currentValue = dialogBaudrate.dataEdit[1]
                dialogBaudrate.reportSuccess("<i>Success - <b>Please Reboot Device</b></i>")
            } else {
                dialogBaudrate.warnText = "<i>Edit Fail</i>"
            }
            serialSettingWD.triggerResetConnect()
        }
    }

    ComboboxStyle {
        id: comboBaudrate
        objectName: "comboBaudrate"
        colors: vitualWindow
        x: 10
        y: 10
        typeDisplay: 3
        textObj.text: "Select Baudrate:"
        combobox1.textRole: "baud"
    }

    Rectangle {
        id: infoPanel
        objectName: "infoPanel"
        y: 10
        anchors.right: parent.right
        anchors.rightMargin: 10
        width: 200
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

import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import "../components"

// Progress of the slave ID scan: frameless, modal for the whole application.
Window {
    id: dialogScanID
    objectName: "dialogScanID"
    title: "Auto Scan ID"
    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    visible: false
    color: "transparent"
    width: 420
    height: 170
    minimumWidth: 420
    maximumWidth: 420
    minimumHeight: 170
    maximumHeight: 170
    Material.theme: themeWD

    property int progress: 0
    property string infoText: ""
    property bool scanFlag: false          // the last scan succeeded
    property bool buttonCancelState: true  // no cancel requested yet
    // How long the result stays on screen.
    property int closeDelayMs: 2000

    onVisibleChanged: {
        if (visible)
            return
        timerClose.stop()
        progress = 0
        infoText = ""
        warnText.text = ""
        buttonCancelState = true
    }

    // Escape is the Cancel button.
    Shortcut {
        id: cancelShortcut
        objectName: "cancelShortcut"
        sequence: "Escape"
        onActivated: buttonCancel.clicked()
    }

    Timer {
        id: timerClose
        objectName: "timerClose"
        interval: dialogScanID.closeDelayMs
        repeat: false
        onTriggered: dialogScanID.close()
    }

    PopupShadow {
        id: panelShadow
        objectName: "panelShadow"
        anchors.fill: panel
        radius: 0
    }

    Rectangle {
        id: panel
        objectName: "panel"
        anchors.fill: parent
        anchors.margins: 5
        color: colorDialogScan

        // Within the panel: a long port name takes a second line upwards.
        Text {
            id: infoLine
            objectName: "infoLine"
            anchors.left: progressScanID.left
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.bottom: progressScanID.top
            anchors.bottomMargin: 15
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.pixelSize: fontSize13
            color: colorText
            text: dialogScanID.infoText
        }

        ProgressBarStyle {
            id: progressScanID
            objectName: "progressScanID"
            colors: vitualWindow
            x: 30 - panel.anchors.margins
            anchors.verticalCenter: parent.verticalCenter
            width: 300
            from: 0
            to: 100
            value: dialogScanID.progress
        }

        Text {
            id: percentText
            objectName: "percentText"
            anchors.left: progressScanID.right
            anchors.leftMargin: 10
            anchors.verticalCenter: progressScanID.verticalCenter
            font.pixelSize: fontSize14
            font.bold: true
            color: colorText
            text: dialogScanID.progress + "%"
        }

        Text {
            id: warnText
            objectName: "warnText"
            x: 30 - panel.anchors.margins
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20 - panel.anchors.margins
            font.pixelSize: fontSize13
            textFormat: Text.RichText
            color: colorText
        }

        ButtonStyle {
            id: buttonCancel
            objectName: "buttonCancel"
            colors: vitualWindow
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 5
            width: 100
            height: heightTextBox
            text: dialogScanID.buttonCancelState ? "Cancel" : "Canceling"
            Accessible.name: text
            busy: !dialogScanID.buttonCancelState
            onClicked: {
                if (!dialogScanID.buttonCancelState)
                    return
                dialogScanID.buttonCancelState = false
                mainWD.doneWorks()
            }
        }
    }

    Connections {
        target: mainWD
        function onStateScanID_f(error) {
            dialogScanID.scanFlag = error !== -1
            warnText.text = dialogScanID.scanFlag ? "<i>Scan success</i>" : "<i>Scan fail</i>"
            timerClose.restart()
        }
    }
}

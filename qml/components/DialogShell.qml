import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// The common form of the dialogs with a write action: a fixed-size dialog
// window in the scene's theme, a warning line at the bottom left that clears
// itself `warningInterval` ms after its last change, and an "Apply" button
// left of a "Cancel" button at the bottom right.
//
// While `busy`, Apply reads `busyText` in the busy colours and a click on it
// asks the running work to stop (mainWD.doneWorks()); while idle a click
// emits applyClicked(). Cancel, and Escape, emit cancelClicked(); the dialog
// decides what it does. With `refuseCloseWhileBusy`, closing by the window
// frame is refused while busy. reportSuccess() shows a success and closes
// the dialog `successCloseMs` ms later. Children go into the area above the
// buttons.
//
//     DialogShell {
//         id: dialogExitChoose
//         title: "Alert"; width: 495; height: 172
//         refuseCloseWhileBusy: true
//         onApplyClicked: mainWD.buttonRemoveDeviceModbusClick(idScreen)
//         onCancelClicked: if (!busy) close()
//         Label { ... }
//     }
Window {
    id: dialogShell
    objectName: "dialogShell"

    default property alias content: contentArea.data
    property alias warnText: warningLabel.text
    property alias warningLabel: warningLabel
    property alias buttonApply: buttonApply
    property alias buttonCancel: buttonCancel
    property int warningInterval: 5000
    // How long a success stays on screen before the dialog closes.
    property int successCloseMs: 2000
    property bool busy: false
    property bool refuseCloseWhileBusy: false
    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors
    property string applyText: "Apply"
    property string busyText: "Applying ..."

    signal applyClicked()
    signal cancelClicked()

    function clearWarning() {
        warningTimer.stop()
        warningLabel.text = ""
    }

    function reportSuccess(text) {
        warningLabel.text = text
        successTimer.restart()
    }

    flags: Qt.Dialog
    modality: Qt.WindowModal
    color: colors.colorMainWD
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    Material.theme: themeWD
    Material.background: colors.colorMainWD

    onClosing: function (close) {
        if (busy && refuseCloseWhileBusy)
            close.accepted = false
    }
    onVisibleChanged: if (!visible) successTimer.stop()

    Shortcut {
        id: cancelShortcut
        objectName: "cancelShortcut"
        sequence: "Escape"
        onActivated: dialogShell.cancelClicked()
    }

    Timer {
        id: successTimer
        objectName: "successTimer"
        interval: dialogShell.successCloseMs
        repeat: false
        onTriggered: dialogShell.close()
    }

    Item {
        id: contentArea
        objectName: "contentArea"
        anchors.fill: parent
    }

    Label {
        id: warningLabel
        objectName: "warningLabel"
        x: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        width: buttonApply.x - 20
        font.pixelSize: fontSize14
        color: dialogShell.colors.colorText
        textFormat: Text.StyledText
        // A long reason (the controller's) takes a second line, upwards.
        wrapMode: Text.Wrap
        onTextChanged: {
            if (text === "")
                warningTimer.stop()
            else
                warningTimer.restart()
        }
    }

    Timer {
        id: warningTimer
        objectName: "warningTimer"
        interval: dialogShell.warningInterval
        repeat: false
        onTriggered: warningLabel.text = ""
    }

    ButtonStyle {
        id: buttonApply
        objectName: "buttonApply"
        width: 90
        height: 45
        anchors.right: buttonCancel.left
        anchors.rightMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        colors: dialogShell.colors
        busy: dialogShell.busy
        text: busy ? dialogShell.busyText : dialogShell.applyText
        onClicked: {
            if (dialogShell.busy)
                mainWD.doneWorks()
            else
                dialogShell.applyClicked()
        }
    }

    ButtonStyle {
        id: buttonCancel
        objectName: "buttonCancel"
        width: 90
        height: 45
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        colors: dialogShell.colors
        text: "Cancel"
        onClicked: dialogShell.cancelClicked()
    }
}

import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import "../components"

// Factory login. The typed password is checked by the controller against
// the key stored beside the program; the field is emptied after every try.
Window {
    id: dialogPass
    objectName: "dialogPass"
    title: "Factory Login v1.0.5"
    flags: Qt.Dialog
    modality: Qt.WindowModal
    visible: false
    color: colorMainWD
    width: 341
    height: 134
    minimumWidth: 341
    maximumWidth: 341
    minimumHeight: 134
    maximumHeight: 134
    Material.theme: themeWD
    Material.background: colorMainWD

    // Press feedback of "Enter" and lifetime of its warning.
    property int enterFeedbackMs: 500
    readonly property string placeholderText: "0000"

    signal loginFactoryAccepted()

    function submit() {
        enterPass.busy = true
        var accepted = mainWD.checkFactoryPassword(passwordField.text)
        passwordField.text = ""
        delay(enterFeedbackMs, function() {
            enterPass.busy = false
            warningLabel.text = ""
        })
        if (accepted) {
            loginAccept = true
            mainWD.loginFactory = true
            serialSettingWD.triggerResetConnect()
            loginFactoryAccepted()
            close()
            return
        }
        loginAccept = false
        mainWD.loginFactory = false
        warningLabel.text = "<i>Incorrect</i>"
    }

    onVisibleChanged: {
        warningLabel.text = ""
        passwordField.text = visible ? placeholderText : ""
        if (visible)
            passwordField.forceActiveFocus()
    }

    // Escape leaves the dialog, as its frame's close button does.
    Shortcut {
        id: cancelShortcut
        objectName: "cancelShortcut"
        sequence: "Escape"
        onActivated: dialogPass.close()
    }

    Row {
        id: passwordRow
        objectName: "passwordRow"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 20
        spacing: 10

        Label {
            id: passwordLabel
            objectName: "passwordLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: "Password:"
            color: colorTextBox
            font.pixelSize: fontSize14
        }
        TextField {
            id: passwordField
            objectName: "passwordField"
            width: 200
            echoMode: TextInput.Password
            font.pixelSize: fontSize14
            selectByMouse: true
            onAccepted: dialogPass.submit()
        }
    }

    Label {
        id: warningLabel
        objectName: "warningLabel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: enterPass.top
        anchors.bottomMargin: 5
        font.pixelSize: fontSize14
        textFormat: Text.RichText
        color: colorTextBox
    }

    ButtonStyle {
        id: enterPass
        objectName: "enterPass"
        colors: vitualWindow
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        width: 80
        height: heightTextBox
        text: "Enter"
        Accessible.name: text
        Keys.onReturnPressed: dialogPass.submit()
        Keys.onEnterPressed: dialogPass.submit()
        onClicked: dialogPass.submit()
    }
}

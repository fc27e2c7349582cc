import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Controls.Material.impl 2.15

// A push button in the palette's colours. `busy` switches to the busy pair
// (a button that starts a work sets it while the work runs). Its background
// is flat: the style's elevation shadow is a layer and a stack of shadow
// items per button, made at start and drawn in every frame.
Button {
    id: buttonStyle
    objectName: "buttonStyle"

    property bool busy: false
    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors
    property alias cursorShape: cursorArea.cursorShape

    font.pixelSize: fontSize14
    font.capitalization: Font.MixedCase
    leftPadding: 4
    rightPadding: 4
    Material.foreground: busy ? colors.colorTextButtonPressed : colors.colorTextButton
    Material.background: busy ? colors.colorButtonPressed : colors.colorButton
    Accessible.name: text

    background: Rectangle {
        id: buttonBackground
        objectName: "buttonBackground"
        implicitWidth: 64
        implicitHeight: buttonStyle.Material.buttonHeight
        radius: 2
        color: buttonStyle.enabled ? buttonStyle.Material.buttonColor : buttonStyle.Material.buttonDisabledColor

        Ripple {
            id: buttonRipple
            objectName: "buttonRipple"
            clipRadius: 2
            width: parent.width
            height: parent.height
            pressed: buttonStyle.pressed
            anchor: buttonStyle
            active: buttonStyle.down || buttonStyle.visualFocus || buttonStyle.hovered
            color: buttonStyle.Material.rippleColor
        }
    }

    // Only shapes the cursor: presses go through to the button.
    MouseArea {
        id: cursorArea
        objectName: "cursorArea"
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}

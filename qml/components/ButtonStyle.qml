import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Controls.Material.impl 2.15
import QtQuick.Templates 2.15 as T

// A push button in the palette's colours. `busy` switches to the busy pair
// (a button that starts a work sets it while the work runs). Its background
// is flat: the style's elevation shadow is a layer and a stack of shadow
// items per button, made at start and drawn in every frame. Built on the
// template with the style's sizes and label, so the style's button file is
// not read at start.
T.Button {
    id: buttonStyle
    objectName: "buttonStyle"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    topInset: 6
    bottomInset: 6
    padding: 12
    spacing: 6
    icon.width: 24
    icon.height: 24
    icon.color: !enabled ? Material.hintTextColor :
        flat && highlighted ? Material.accentColor :
        highlighted ? Material.primaryHighlightedTextColor : Material.foreground
    // As the style's: the disabled colour is the raised one only with an
    // elevation, though no shadow is drawn.
    Material.elevation: flat ? down || hovered ? 2 : 0 : down ? 8 : 2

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

    contentItem: IconLabel {
        id: buttonLabel
        objectName: "buttonLabel"
        spacing: buttonStyle.spacing
        mirrored: buttonStyle.mirrored
        display: buttonStyle.display
        icon: buttonStyle.icon
        text: buttonStyle.text
        font: buttonStyle.font
        color: !buttonStyle.enabled ? buttonStyle.Material.hintTextColor :
            buttonStyle.flat && buttonStyle.highlighted ? buttonStyle.Material.accentColor :
            buttonStyle.highlighted ? buttonStyle.Material.primaryHighlightedTextColor : buttonStyle.Material.foreground
    }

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

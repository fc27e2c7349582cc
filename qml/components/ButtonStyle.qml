import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// A push button in the palette's colours. `busy` switches to the busy pair
// (a button that starts a work sets it while the work runs).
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

    // Only shapes the cursor: presses go through to the button.
    MouseArea {
        id: cursorArea
        objectName: "cursorArea"
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}

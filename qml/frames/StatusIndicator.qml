import QtQuick 2.15
import QtQuick.Controls 2.15

// The connection state under the sensor frame: a dot and, right of it, a
// line of text. While `blinking` the dot's opacity toggles between 1 and 0.2
// every `blinkInterval` ms; it is 1 again when the blinking stops.
Item {
    id: statusIndicator
    objectName: "statusIndicator"

    property alias dotColor: statusDot.color
    property alias statusText: statusLabel.text
    property bool blinking: false
    property int blinkInterval: 1000
    // The palette (the scene root's colour properties).
    property QtObject colors

    width: statusDot.width + 10 + statusLabel.implicitWidth
    height: Math.max(statusDot.height, statusLabel.implicitHeight)

    onBlinkingChanged: {
        if (!blinking)
            statusDot.opacity = 1
    }

    Rectangle {
        id: statusDot
        objectName: "statusDot"
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 10
        radius: 5
        color: "#f44336"
    }
    Label {
        id: statusLabel
        objectName: "statusLabel"
        anchors.left: statusDot.right
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.StyledText
        font.pixelSize: fontSize14
        color: statusIndicator.colors.colorText
        text: "<i>Device is disconnected</i>"
    }
    Timer {
        id: timerBlink
        objectName: "timerBlink"
        interval: statusIndicator.blinkInterval
        repeat: true
        running: statusIndicator.blinking
        onTriggered: statusDot.opacity = statusDot.opacity < 1 ? 1 : 0.2
    }
}

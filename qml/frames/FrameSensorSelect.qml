import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import "../components"

// "Sensor Select ": the selected sensor's picture under a strip on which its
// web link scrolls from right to left. The strip moves in steps of a timer,
// not by an animation: a running animation has the scene drawn at the
// display's rate, for ever. It stands still while its window is hidden or
// minimised, and while the program is not the active one (covered, or the
// user works in another program): nobody watches it then.
GroupBoxStyle {
    id: sensorSelectWD
    objectName: "sensorSelectWD"
    colors: vitualWindow
    boxName: "Sensor Select "
    enabled: hideSerial

    // One pass of the link strip, in steps of scrollStepMs.
    property int scrollDurationMs: 15000
    property int scrollStepMs: 125
    readonly property bool scrolling: linkStep.running

    // The link comes from the catalogue file: it is shown as text, never as
    // markup, and only web addresses are handed to the system.
    function escapeHtml(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                           .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
    }
    function openLink(link) {
        if (/^https?:\/\//i.test(link))
            Qt.openUrlExternally(link)
    }

    Image {
        id: sensorImage
        objectName: "sensorImage"
        anchors.fill: parent
        anchors.margins: 5
        source: modelSensor.shownImage(sourceImageCurrent)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
    }

    Item {
        id: linkStrip
        objectName: "linkStrip"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        height: 30
        clip: true

        // The text enters at the right edge and leaves 500 px past the left.
        readonly property real startX: width + x - 5
        readonly property real endX: -linkText.width - 500
        readonly property real stepX: (startX - endX) * sensorSelectWD.scrollStepMs / sensorSelectWD.scrollDurationMs

        function step() {
            linkText.x = linkText.x - stepX < endX ? startX : linkText.x - stepX
        }

        Timer {
            id: linkStep
            objectName: "linkStep"
            interval: sensorSelectWD.scrollStepMs
            repeat: true
            running: sensorSelectWD.Window.visibility !== Window.Hidden
                     && sensorSelectWD.Window.visibility !== Window.Minimized
                     && Qt.application.state === Qt.ApplicationActive
            onTriggered: linkStrip.step()
        }

        Text {
            id: linkText
            objectName: "linkText"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.RichText
            font.pixelSize: fontSize14
            color: colorLinkStripText
            linkColor: colorLinkStripLink
            // Readable from the start, also while the strip stands still;
            // each later pass enters from the right.
            x: 0
            // Rich text draws a link in the palette's blue whatever
            // linkColor says: the link's text carries its colour itself.
            text: "Chi tiết xem tại: <a href=\"" + sensorSelectWD.escapeHtml(httpCurrent) + "\"><font color=\""
                  + linkColor + "\"><i>" + sensorSelectWD.escapeHtml(httpCurrent) + "</i></font></a>"
            onLinkActivated: sensorSelectWD.openLink(link)

            MouseArea {
                id: linkCursor
                objectName: "linkCursor"
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: linkText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }
}

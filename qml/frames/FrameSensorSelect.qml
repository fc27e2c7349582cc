import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// "Sensor Select ": the selected sensor's picture under a strip on which its
// web link scrolls from right to left.
GroupBoxStyle {
    id: sensorSelectWD
    objectName: "sensorSelectWD"
    colors: vitualWindow
    boxName: "Sensor Select "
    enabled: hideSerial

    // One pass of the link strip.
    property int scrollDurationMs: 15000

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

        Text {
            id: linkText
            objectName: "linkText"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.RichText
            font.pixelSize: fontSize14
            color: colorLinkStripText
            linkColor: colorLinkStripLink
            // Rich text draws a link in the palette's blue whatever
            // linkColor says: the link's text carries its colour itself.
            text: "Chi tiết xem tại: <a href=\"" + sensorSelectWD.escapeHtml(httpCurrent) + "\"><font color=\""
                  + linkColor + "\"><i>" + sensorSelectWD.escapeHtml(httpCurrent) + "</i></font></a>"
            onLinkActivated: sensorSelectWD.openLink(link)

            NumberAnimation on x {
                id: scrollAnimation
                objectName: "scrollAnimation"
                from: linkStrip.width + linkStrip.x - 5
                to: -linkText.width - 500
                duration: sensorSelectWD.scrollDurationMs
                loops: Animation.Infinite
                running: true
            }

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

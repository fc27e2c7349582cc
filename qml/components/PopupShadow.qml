import QtQuick 2.15

// A soft shadow around a popup's panel, made of plain rectangles: every
// renderer draws it, the software one too (which draws no shader effect,
// and so no DropShadow or elevation layer), and it needs no layer. Fill the
// panel with it; it lies below its parent.
Item {
    id: popupShadow
    objectName: "popupShadow"
    z: -1

    // The panel's corner radius.
    property real radius: 2

    Repeater {
        model: 4
        Rectangle {
            objectName: "shadowRing"
            anchors.fill: parent
            anchors.margins: -2 * (index + 1)
            radius: popupShadow.radius + 2 * (index + 1)
            color: Qt.rgba(0, 0, 0, 0.09)
        }
    }
}

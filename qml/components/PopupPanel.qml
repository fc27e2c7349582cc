import QtQuick 2.15

// A popup's background: a panel in the given colour with a shadow that every
// renderer draws. A combo box takes it as `popup.background`, in place of
// the style's elevation layer, which the software renderer leaves empty.
Rectangle {
    id: popupPanel
    objectName: "popupPanel"
    radius: 2

    PopupShadow {
        anchors.fill: parent
        radius: popupPanel.radius
    }
}

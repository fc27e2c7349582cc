import QtQuick 2.15
import QtQuick.Controls 2.15

// A flat progress bar in the palette's colours.
ProgressBar {
    id: progressBarStyle
    objectName: "progressBarStyle"

    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors

    padding: 2

    background: Rectangle {
        id: groove
        objectName: "groove"
        implicitWidth: 200
        implicitHeight: 15
        color: progressBarStyle.colors.colorProgressBar
        border.color: progressBarStyle.colors.colorProgressBarBorder
        radius: 0
    }

    contentItem: Item {
        id: fillArea
        objectName: "fillArea"
        implicitWidth: 200
        implicitHeight: 13

        Rectangle {
            id: fill
            objectName: "fill"
            width: progressBarStyle.visualPosition * parent.width
            height: parent.height
            color: progressBarStyle.colors.colorProgressBarContent
        }
    }
}

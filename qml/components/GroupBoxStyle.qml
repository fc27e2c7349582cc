import QtQuick 2.15
import QtQuick.Controls 2.15

// A titled frame; the background starts at the title's level.
GroupBox {
    id: groupBoxStyle
    objectName: "groupBoxStyle"

    property string boxName: ""
    property alias textObj: textObj
    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors

    title: boxName

    label: Label {
        id: textObj
        objectName: "textObj"
        x: groupBoxStyle.leftPadding
        width: groupBoxStyle.availableWidth
        text: groupBoxStyle.title
        font.pixelSize: fontSize14
        color: groupBoxStyle.colors.colorTextAllGroupBox
        elide: Text.ElideRight
    }

    background: Rectangle {
        id: boxBackground
        objectName: "boxBackground"
        y: groupBoxStyle.topPadding - groupBoxStyle.padding
        width: parent.width
        height: parent.height - y
        color: groupBoxStyle.colors.colorAllGroupBox
        border.color: groupBoxStyle.colors.borderColorAllGroupBox
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Templates 2.15 as T

// A titled frame; the background starts at the title's level. Built on the
// template with the style's sizes: its own title and background replace the
// style's, whose file (with its elevation layer) is not read at start.
T.GroupBox {
    id: groupBoxStyle
    objectName: "groupBoxStyle"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitLabelWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    spacing: 6
    padding: 12
    topPadding: Material.frameVerticalPadding + (implicitLabelWidth > 0 ? implicitLabelHeight + spacing : 0)
    bottomPadding: Material.frameVerticalPadding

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

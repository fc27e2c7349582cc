import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Templates 2.15 as T

// The main window's menu bar in the palette's colours. Built on the templates
// with the style's sizes: its own items and background replace the style's,
// whose files are not read at start.
T.MenuBar {
    id: menuBarStyle
    objectName: "menuBarStyle"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    contentItem: Row {
        id: barRow
        objectName: "barRow"
        spacing: menuBarStyle.spacing

        Repeater {
            model: menuBarStyle.contentModel
        }
    }

    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors

    height: heightMenu
    font.pixelSize: fontSize14

    delegate: T.MenuBarItem {
        id: menuBarItem
        objectName: "menuBarItem"
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 implicitContentHeight + topPadding + bottomPadding,
                                 implicitIndicatorHeight + topPadding + bottomPadding)
        padding: 16
        verticalPadding: 12
        spacing: 16
        height: heightMenu
        font.pixelSize: fontSize14

        contentItem: Text {
            id: menuBarText
            objectName: "menuBarText"
            text: menuBarItem.text
            font: menuBarItem.font
            opacity: menuBarItem.enabled ? 1.0 : 0.3
            color: menuBarItem.highlighted ? menuBarStyle.colors.colorTextMennuBarHighlight
                                           : menuBarStyle.colors.colorTextMennuBar
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            id: menuBarItemBackground
            objectName: "menuBarItemBackground"
            implicitWidth: 40
            implicitHeight: heightMenu
            opacity: menuBarItem.enabled ? 1.0 : 0.3
            color: menuBarItem.highlighted ? menuBarStyle.colors.colorMenuBarItem : "transparent"
            border.color: menuBarItem.highlighted ? menuBarStyle.colors.borderColorMenuBarItem : "transparent"
        }
    }

    background: Rectangle {
        id: menuBarBackground
        objectName: "menuBarBackground"
        implicitWidth: 40
        implicitHeight: heightMenu
        color: menuBarStyle.colors.colorMenuBar

        Rectangle {
            id: menuBarLine
            objectName: "menuBarLine"
            width: parent.width
            height: 1
            anchors.bottom: parent.bottom
            color: menuBarStyle.colors.colorMenuBarBorder
        }
    }
}

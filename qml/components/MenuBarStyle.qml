import QtQuick 2.15
import QtQuick.Controls 2.15

// The main window's menu bar in the palette's colours.
MenuBar {
    id: menuBarStyle
    objectName: "menuBarStyle"

    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors

    height: heightMenu
    font.pixelSize: fontSize14

    delegate: MenuBarItem {
        id: menuBarItem
        objectName: "menuBarItem"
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

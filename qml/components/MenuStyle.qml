import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Templates 2.15 as T
import QtQuick.Window 2.15

// A drop-down menu of the menu bar in the palette's colours. An entry shows
// its action's icon, its text and, at the right, its shortcut. Built on the
// template with the style's sizes, list and transitions: its own entries and
// background replace the style's, whose files are not read at start.
T.Menu {
    id: menuStyle
    objectName: "menuStyle"

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 0
    transformOrigin: !cascade ? Item.Top : (mirrored ? Item.TopRight : Item.TopLeft)

    enter: Transition {
        NumberAnimation { property: "scale"; from: 0.9; to: 1.0; easing.type: Easing.OutQuint; duration: 220 }
        NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; easing.type: Easing.OutCubic; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "scale"; from: 1.0; to: 0.9; easing.type: Easing.OutQuint; duration: 220 }
        NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; easing.type: Easing.OutCubic; duration: 150 }
    }

    contentItem: ListView {
        id: entryList
        objectName: "entryList"
        implicitHeight: contentHeight
        model: menuStyle.contentModel
        interactive: Window.window
                     ? contentHeight + menuStyle.topPadding + menuStyle.bottomPadding > Window.window.height
                     : false
        clip: true
        currentIndex: menuStyle.currentIndex

        ScrollIndicator.vertical: ScrollIndicator {}
    }

    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors
    // Actions whose entries are made when the menu first opens, not with the
    // menu: the actions, and their shortcuts, are there from the start.
    property list<T.Action> entries

    onAboutToShow: {
        if (count > 0)
            return
        for (let i = 0; i < entries.length; ++i)
            addAction(entries[i])
    }

    topPadding: 0
    bottomPadding: 0
    font.pixelSize: fontSize14

    delegate: T.MenuItem {
        id: menuItem
        objectName: "menuItem"
        implicitWidth: widthMenu
        implicitHeight: heightMenu
        padding: 16
        verticalPadding: Material.menuItemVerticalPadding
        spacing: 16
        icon.width: 24
        icon.height: 24
        leftPadding: checkable ? 32 : 5
        rightPadding: 5
        font.pixelSize: fontSize14

        indicator: Rectangle {
            id: checkBox
            objectName: "checkBox"
            x: 5
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            visible: menuItem.checkable
            color: "transparent"
            border.color: "#757575"
            radius: 3

            Rectangle {
                id: checkMark
                objectName: "checkMark"
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 2
                color: "#757575"
                visible: menuItem.checked
            }
        }

        arrow: null

        contentItem: Row {
            id: itemRow
            objectName: "itemRow"
            spacing: 7
            opacity: menuItem.enabled ? 1.0 : 0.3

            Image {
                id: itemIcon
                objectName: "itemIcon"
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                visible: source != ""
                source: menuItem.icon.source
                fillMode: Image.PreserveAspectFit
            }
            Text {
                id: itemText
                objectName: "itemText"
                anchors.verticalCenter: parent.verticalCenter
                width: itemRow.width - (itemIcon.visible ? itemIcon.width + itemRow.spacing : 0)
                       - itemShortcut.implicitWidth - itemRow.spacing
                text: menuItem.text
                font: menuItem.font
                color: menuItem.highlighted ? menuStyle.colors.colorTextMenuItemHighlight
                                            : menuStyle.colors.colorTextMenuItem
                elide: Text.ElideRight
            }
            Text {
                id: itemShortcut
                objectName: "itemShortcut"
                anchors.verticalCenter: parent.verticalCenter
                text: menuItem.action && menuItem.action.shortcut ? "" + menuItem.action.shortcut : ""
                font.pixelSize: fontSize13
                color: itemText.color
                opacity: 0.7
            }
        }

        background: Rectangle {
            id: itemBackground
            objectName: "itemBackground"
            implicitWidth: widthMenu
            implicitHeight: heightMenu
            color: menuItem.highlighted ? menuStyle.colors.colorMenuItemHighlight : "transparent"
            border.color: menuItem.highlighted ? menuStyle.colors.borderColorMenuItem : "transparent"
        }
    }

    background: Rectangle {
        id: menuBackground
        objectName: "menuBackground"
        implicitWidth: widthMenu
        implicitHeight: heightMenu
        color: menuStyle.colors.colorMenuItem
        border.color: menuStyle.colors.colorMenuItem
        radius: 2

        PopupShadow {
            anchors.fill: parent
            radius: menuBackground.radius
        }
    }
}

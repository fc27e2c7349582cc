import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Controls.Material.impl 2.15

// A label and a combo box. `typeDisplay` chooses what a drop-down item shows:
// 0 the list element itself, 1 its `text` role, 2 its `value` role, 3 the
// `baud` property of the element (baud-rate objects of the controller).
// The box's background is flat, without the style's elevation shadow.
Row {
    id: comboboxStyle
    objectName: "comboboxStyle"

    property alias textObj: textObj
    property alias combobox1: combobox1
    property int typeDisplay: 0
    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors

    signal changeCurrentIndex()
    signal elementClicked()

    spacing: 5

    function itemText(item, element) {
        switch (typeDisplay) {
        case 1:
            return item.text !== undefined ? item.text : (element ? element.text : "")
        case 2:
            return item.value !== undefined ? item.value : (element ? element.value : "")
        case 3:
            return element ? element.baud : ""
        default:
            return element !== undefined ? element : ""
        }
    }

    Label {
        id: textObj
        objectName: "textObj"
        height: combobox1.height
        font.pixelSize: fontSize14
        color: comboboxStyle.colors.colorTextBox
        verticalAlignment: Text.AlignVCenter
    }

    ComboBox {
        id: combobox1
        objectName: "combobox1"
        width: 120
        height: heightTextBox
        font.pixelSize: fontSize14
        Material.foreground: comboboxStyle.colors.colorTextBox
        Material.background: comboboxStyle.colors.colorBox
        onCurrentIndexChanged: comboboxStyle.changeCurrentIndex()

        background: Rectangle {
            id: boxBackground
            objectName: "boxBackground"
            implicitWidth: 120
            implicitHeight: combobox1.Material.buttonHeight
            radius: 2
            color: combobox1.Material.dialogColor

            Ripple {
                id: boxRipple
                objectName: "boxRipple"
                clipRadius: 2
                width: parent.width
                height: parent.height
                pressed: combobox1.pressed
                anchor: combobox1
                active: combobox1.pressed || combobox1.visualFocus || combobox1.hovered
                color: combobox1.Material.rippleColor
            }
        }

        delegate: ItemDelegate {
            id: itemDelegate
            objectName: "itemDelegate"
            width: combobox1.width
            height: heightTextBox
            highlighted: combobox1.highlightedIndex === index
            onClicked: comboboxStyle.elementClicked()

            contentItem: Text {
                id: itemText
                objectName: "itemText"
                text: "" + comboboxStyle.itemText(model, typeof modelData === "undefined" ? undefined : modelData)
                textFormat: Text.PlainText // port names come from the system
                font.pixelSize: fontSize14
                color: itemDelegate.hovered ? comboboxStyle.colors.colorTextHighlight : comboboxStyle.colors.colorTextBox
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            background: Rectangle {
                id: itemBackground
                objectName: "itemBackground"
                color: itemDelegate.hovered ? comboboxStyle.colors.colorBoxHightLight : comboboxStyle.colors.colorBoxItem
                border.color: itemDelegate.hovered ? comboboxStyle.colors.borderColorBoxItem : "transparent"
            }
        }
    }
}

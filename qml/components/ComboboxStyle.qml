import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Controls.Material.impl 2.15
import QtQuick.Templates 2.15 as T
import QtQuick.Window 2.15

// A label and a combo box. `typeDisplay` chooses what a drop-down item shows:
// 0 the list element itself, 1 its `text` role, 2 its `value` role, 3 the
// `baud` property of the element (baud-rate objects of the controller).
// `notes` (one text per entry, may be empty) adds a second, smaller line to
// the drop-down items; `shownText`, when not empty, is what the closed box
// shows instead of its entry. The box's background is flat, without the
// style's elevation shadow. The box is built on the template with the
// style's sizes, arrow, text, popup and transitions, so the style's combo
// box file (and the elevation layer it names) is not read at start.
Row {
    id: comboboxStyle
    objectName: "comboboxStyle"

    property alias textObj: textObj
    property alias combobox1: combobox1
    property int typeDisplay: 0
    property var notes: []
    property string shownText: ""
    // The closed box's text is drawn by someone else (from `lineText`); the
    // box itself shows none.
    property bool textHidden: false
    readonly property string lineText: shownText !== "" ? shownText : combobox1.currentText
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

    T.ComboBox {
        id: combobox1
        objectName: "combobox1"
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 implicitContentHeight + topPadding + bottomPadding,
                                 implicitIndicatorHeight + topPadding + bottomPadding)
        topInset: 6
        bottomInset: 6
        // As the style's: its colours follow the elevation, though no
        // shadow is drawn.
        Material.elevation: flat ? pressed || hovered ? 2 : 0 : pressed ? 8 : 2
        width: 120
        height: heightTextBox
        font.pixelSize: fontSize14
        Material.foreground: comboboxStyle.colors.colorTextBox
        Material.background: comboboxStyle.colors.colorBox
        displayText: comboboxStyle.textHidden ? "" : comboboxStyle.lineText
        // Room for the text: the arrow at the box's edge.
        padding: 0
        leftPadding: 0
        rightPadding: indicator ? indicator.width + 2 : 0
        onCurrentIndexChanged: comboboxStyle.changeCurrentIndex()

        indicator: ColorImage {
            id: boxArrow
            objectName: "boxArrow"
            x: combobox1.mirrored ? combobox1.padding : combobox1.width - width - combobox1.padding
            y: combobox1.topPadding + (combobox1.availableHeight - height) / 2
            color: combobox1.enabled ? combobox1.Material.foreground : combobox1.Material.hintTextColor
            source: "qrc:/qt-project.org/imports/QtQuick/Controls.2/Material/images/drop-indicator.png"
        }

        // The boxes are not editable: the field only shows the entry.
        contentItem: T.TextField {
            id: boxText
            objectName: "boxText"
            padding: 6
            leftPadding: combobox1.mirrored ? 0 : 12
            rightPadding: combobox1.mirrored ? 12 : 0
            text: combobox1.displayText
            enabled: false
            autoScroll: false
            readOnly: combobox1.down
            font: combobox1.font
            color: combobox1.enabled ? combobox1.Material.foreground : combobox1.Material.hintTextColor
            selectionColor: combobox1.Material.accentColor
            selectedTextColor: combobox1.Material.primaryHighlightedTextColor
            verticalAlignment: Text.AlignVCenter
        }

        // Made when the box first opens, not with the box. The popup and its
        // list carry no id: an id inside would make it with the box.
        popup: T.Popup {
            objectName: "boxPopup"
            y: 0
            width: combobox1.width
            height: Math.min(contentItem.implicitHeight, combobox1.Window.height - topMargin - bottomMargin)
            transformOrigin: Item.Top
            topMargin: 12
            bottomMargin: 12

            Material.theme: combobox1.Material.theme
            Material.accent: combobox1.Material.accent
            Material.primary: combobox1.Material.primary

            enter: Transition {
                NumberAnimation { property: "scale"; from: 0.9; easing.type: Easing.OutQuint; duration: 220 }
                NumberAnimation { property: "opacity"; from: 0.0; easing.type: Easing.OutCubic; duration: 150 }
            }
            exit: Transition {
                NumberAnimation { property: "scale"; to: 0.9; easing.type: Easing.OutQuint; duration: 220 }
                NumberAnimation { property: "opacity"; to: 0.0; easing.type: Easing.OutCubic; duration: 150 }
            }

            contentItem: ListView {
                objectName: "boxList"
                clip: true
                implicitHeight: contentHeight
                model: combobox1.delegateModel
                currentIndex: combobox1.highlightedIndex
                highlightMoveDuration: 0

                T.ScrollIndicator.vertical: ScrollIndicator {}
            }

            // In place of the style's elevation layer, which the software
            // renderer leaves empty.
            background: PopupPanel { color: combobox1.Material.dialogColor }

            // Entries with notes need more room than the closed box.
            onAboutToShow: width = comboboxStyle.notes.length > 0 ? Math.max(combobox1.width, 280) : combobox1.width
        }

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

        // The style's entry sizes, on the template: the style's entry file
        // is not read at start.
        delegate: T.ItemDelegate {
            id: itemDelegate
            objectName: "itemDelegate"
            padding: 16
            verticalPadding: 8
            spacing: 16
            readonly property string note: index < comboboxStyle.notes.length ? "" + comboboxStyle.notes[index] : ""
            width: ListView.view ? ListView.view.width : combobox1.width
            height: heightTextBox
            highlighted: combobox1.highlightedIndex === index
            onClicked: comboboxStyle.elementClicked()

            contentItem: Item {
                id: itemContent
                objectName: "itemContent"
                // The entry's own text, without its note.
                readonly property alias text: itemText.text
                Column {
                    id: itemColumn
                    objectName: "itemColumn"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    Text {
                        id: itemText
                        objectName: "itemText"
                        width: parent.width
                        text: "" + comboboxStyle.itemText(model, typeof modelData === "undefined" ? undefined : modelData)
                        textFormat: Text.PlainText // port names come from the system
                        font.pixelSize: fontSize14
                        color: itemDelegate.hovered ? comboboxStyle.colors.colorTextHighlight : comboboxStyle.colors.colorTextBox
                        elide: Text.ElideRight
                    }
                    Text {
                        id: itemNote
                        objectName: "itemNote"
                        width: parent.width
                        visible: itemDelegate.note !== ""
                        text: itemDelegate.note
                        textFormat: Text.PlainText // the system's words
                        font.pixelSize: 11
                        color: itemText.color
                        elide: Text.ElideRight
                    }
                }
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

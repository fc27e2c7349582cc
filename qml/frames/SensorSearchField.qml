import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Templates 2.15 as T
import mySensorModel 1.0
import "../components"

// The sensor search of the main window: a field whose popup lists the
// catalogue `sensors` (in catalogue order while the field is empty, else the
// names matching the text, sorted), and the drop-down button at its right
// end. A click on a row emits chosen(); the scene then selects that sensor
// and calls showSelected(). The popup closes by itself `autoCloseInterval` ms
// after the last keystroke unless the mouse is over a row.
TextField {
    id: sensorSearchField
    objectName: "sensorSearchField"

    // The catalogue (a SensorModel).
    property QtObject sensors
    // The palette (the scene root's colour properties).
    property QtObject colors
    property int autoCloseInterval: 5000

    signal chosen(string name, string link, string image)

    // The selected sensor's name becomes the placeholder; the search ends.
    function showSelected(name) {
        placeholderText = name
        text = ""
        popupSensor.close()
    }

    // Repaints the rows after a theme change; an open popup with a search
    // text stays open.
    function repaintList() {
        const previous = text
        text = "update"
        text = previous
    }

    placeholderText: "Search ..."
    font.pixelSize: fontSize14
    leftPadding: 5
    verticalAlignment: TextInput.AlignBottom
    selectByMouse: true
    // The style draws the placeholder (the selected model's name, catalogue
    // text) with a text item of its own that would take markup; it is the
    // one child with a text format.
    Component.onCompleted: {
        for (let i = 0; i < children.length; ++i) {
            if (children[i].textFormat !== undefined)
                children[i].textFormat = Text.PlainText
        }
    }

    onTextChanged: {
        if (text === "" || text === "update") {
            popupSensor.close()
        } else {
            popupSensor.open()
            timerCloseList.restart()
        }
    }

    SensorSearchModel {
        id: proxyModel
        objectName: "proxyModel"
        source: sensorSearchField.sensors
        searchText: sensorSearchField.text
    }

    Timer {
        id: timerCloseList
        objectName: "timerCloseList"
        interval: sensorSearchField.autoCloseInterval
        repeat: false
        onTriggered: {
            sensorSearchField.text = ""
            popupSensor.close()
        }
    }

    // On the template with the style's sizes and transitions: its own
    // background and list replace the style's.
    T.Popup {
        id: popupSensor
        objectName: "popupSensor"
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                contentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 contentHeight + topPadding + bottomPadding)
        enter: Transition {
            NumberAnimation { property: "scale"; from: 0.9; to: 1.0; easing.type: Easing.OutQuint; duration: 220 }
            NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; easing.type: Easing.OutCubic; duration: 150 }
        }
        exit: Transition {
            NumberAnimation { property: "scale"; from: 1.0; to: 0.9; easing.type: Easing.OutQuint; duration: 220 }
            NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; easing.type: Easing.OutCubic; duration: 150 }
        }
        y: sensorSearchField.height - 5
        width: sensorSearchField.width
        height: 400
        // The style's top padding, none at the sides: the list is as
        // wide as the field and starts just under its text.
        topPadding: 12
        leftPadding: 0
        rightPadding: 0
        bottomPadding: 0
        background: Item {}
        onClosed: {
            if (sensorSearchField.text === "")
                timerCloseList.stop()
        }

        // The list starts 15 pixels above the popup's content area.
        contentItem: Item {
            id: popupContent
            objectName: "popupContent"

            // Around the rows there are, not the list's whole height.
            PopupShadow {
                id: listShadow
                objectName: "listShadow"
                y: listViewSensor.y
                width: listViewSensor.width
                height: Math.min(listViewSensor.height, listViewSensor.contentHeight)
                visible: height > 0
                radius: 0
            }

            ListView {
                id: listViewSensor
                objectName: "listViewSensor"
                y: -15
                width: parent.width
                height: 400
                clip: true
                keyNavigationEnabled: true
                // Rows (and their pictures) are made only while the popup shows.
                model: !popupSensor.visible ? null : sensorSearchField.text === "" ? sensorSearchField.sensors : proxyModel
                ScrollBar.vertical: ScrollBar { id: scrollVertical; objectName: "scrollVertical" }
                ScrollBar.horizontal: ScrollBar { id: scrollHorizontal; objectName: "scrollHorizontal" }

                delegate: Rectangle {
                    id: sensorRow
                    objectName: "sensorRow"
                    property bool hovered: false
                    width: listViewSensor.width
                    height: heightTextBox
                    color: hovered ? sensorSearchField.colors.colorBoxItemListSensorHightLight
                                   : sensorSearchField.colors.colorBoxItem
                    border.color: hovered ? sensorSearchField.colors.borderColorBoxItem : "transparent"

                    Image {
                        id: sensorPicture
                        objectName: "sensorPicture"
                        x: 5
                        anchors.verticalCenter: parent.verticalCenter
                        width: 26
                        height: 26
                        fillMode: Image.PreserveAspectFit
                        source: sensorSearchField.sensors.shownImage(model.image)
                    }
                    Text {
                        id: sensorName
                        objectName: "sensorName"
                        anchors.left: sensorPicture.right
                        anchors.leftMargin: 5
                        anchors.right: parent.right
                        anchors.rightMargin: 5
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.name
                        textFormat: Text.PlainText
                        font.pixelSize: fontSize14
                        color: sensorRow.hovered ? sensorSearchField.colors.colorTextHighlight
                                                 : sensorSearchField.colors.colorTextBox
                        elide: Text.ElideRight
                    }
                    MouseArea {
                        id: sensorRowArea
                        objectName: "sensorRowArea"
                        anchors.fill: parent
                        hoverEnabled: true
                        onEntered: {
                            sensorRow.hovered = true
                            timerCloseList.stop()
                        }
                        onExited: {
                            sensorRow.hovered = false
                            if (popupSensor.opened)
                                timerCloseList.restart()
                        }
                        onClicked: sensorSearchField.chosen(model.name, model.link, model.image)
                    }
                }
            }
        }
    }

    // The drop-down button inside the field's right end.
    Rectangle {
        id: buttonDropDown
        objectName: "buttonDropDown"
        width: sensorSearchField.height - 14.5
        height: width
        y: 5
        x: sensorSearchField.width - width
        color: sensorSearchField.colors.colorDropDowmListSensor
        Accessible.role: Accessible.Button
        Accessible.name: "Sensor list"

        Image {
            id: dropDownIcon
            objectName: "dropDownIcon"
            anchors.centerIn: parent
            width: 30
            height: 30
            fillMode: Image.PreserveAspectFit
            source: "qrc:/img/drop-down-arrow-icon-7.ico"
        }
        MouseArea {
            id: dropDownArea
            objectName: "dropDownArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (popupSensor.opened)
                    return
                popupSensor.open()
                if (sensorSearchField.text === "")
                    timerCloseList.restart()
            }
        }
    }
}

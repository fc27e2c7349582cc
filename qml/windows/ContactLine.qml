import QtQuick 2.15

// One line of the about page: an underlined label, then a bold value and a
// note, or a blue link that opens in the system's web browser. All texts
// are shown as plain text.
Flow {
    id: contactLine
    objectName: "contactLine"

    property string label: ""
    property string value: ""
    property string note: ""
    property string link: ""
    property string linkText: link

    width: parent ? parent.width : 0
    spacing: 4

    Text {
        id: labelText
        objectName: "labelText"
        text: contactLine.label
        textFormat: Text.PlainText
        font.pixelSize: fontSize14
        font.underline: true
    }
    Text {
        id: valueText
        objectName: "valueText"
        visible: text !== ""
        text: contactLine.value
        textFormat: Text.PlainText
        font.pixelSize: fontSize14
        font.bold: true
    }
    Text {
        id: noteText
        objectName: "noteText"
        visible: contactLine.value !== "" && text !== ""
        text: contactLine.note
        textFormat: Text.PlainText
        font.pixelSize: fontSize14
    }
    Text {
        id: linkLabel
        objectName: "linkLabel"
        visible: contactLine.link !== ""
        text: contactLine.linkText
        textFormat: Text.PlainText
        font.pixelSize: fontSize14
        color: "blue"

        MouseArea {
            id: linkArea
            objectName: "linkArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: Qt.openUrlExternally(contactLine.link)
        }
    }
}

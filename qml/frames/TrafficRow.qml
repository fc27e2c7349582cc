import QtQuick 2.15

// One row of the traffic monitor: a transaction or bytes outside any, its
// columns as wide as the header's. Wire bytes are outside text: plain text.
Rectangle {
    id: trafficRow
    objectName: "trafficRow"

    // Column widths, shared with the header row.
    property var columns: []
    property bool failed: false
    property bool selected: false
    property QtObject colors
    property var cells: []

    height: 22
    color: selected ? colors.colorBoxHightLight : (failed ? colors.colorTrafficFailed : "transparent")

    Row {
        id: cellRow
        objectName: "cellRow"
        anchors.fill: parent
        anchors.leftMargin: 4
        spacing: 0

        Repeater {
            id: cellRepeater
            objectName: "cellRepeater"
            model: trafficRow.cells.length
            Text {
                width: trafficRow.columns[index]
                height: trafficRow.height
                verticalAlignment: Text.AlignVCenter
                rightPadding: 6
                text: trafficRow.cells[index]
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: index === 4 || index === 5 ? "monospace" : font.family
                font.pixelSize: 12
                color: trafficRow.colors.colorTextTable
            }
        }
    }
}

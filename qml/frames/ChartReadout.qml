import QtQuick 2.15

// The readout under the mouse: a vertical line at the nearest reading and,
// beside it, the reading's time and the shown series' values there, in the
// legend's number form. `readout` is the chart feeder's; all texts are plain.
Item {
    id: chartReadout
    objectName: "chartReadout"

    property var readout: ({})
    // The palette (the scene root's colour properties).
    property QtObject colors
    property rect plotArea
    readonly property real lineX: readout.x !== undefined ? readout.x : 0
    readonly property var rows: readout.rows !== undefined ? readout.rows : []
    property alias readoutLine: readoutLine
    property alias readoutBox: readoutBox
    property alias readoutTime: readoutTime

    Rectangle {
        id: readoutLine
        objectName: "readoutLine"
        x: Math.round(chartReadout.lineX)
        y: chartReadout.plotArea.y
        width: 1
        height: chartReadout.plotArea.height
        color: chartReadout.colors.colorText
        opacity: 0.7
    }

    // Right of the line, or left of it where the plot ends.
    Rectangle {
        id: readoutBox
        objectName: "readoutBox"
        readonly property real gap: 8
        readonly property real plotRight: chartReadout.plotArea.x + chartReadout.plotArea.width
        x: chartReadout.lineX + gap + width <= plotRight ? chartReadout.lineX + gap
                                                        : Math.max(chartReadout.plotArea.x, chartReadout.lineX - gap - width)
        y: chartReadout.plotArea.y + 4
        width: readoutColumn.implicitWidth + 12
        height: readoutColumn.implicitHeight + 8
        color: chartReadout.colors.colorAllGroupBox
        opacity: 0.92
        border.color: chartReadout.colors.boderColorTable
        radius: 3

        Column {
            id: readoutColumn
            objectName: "readoutColumn"
            x: 6
            y: 4
            spacing: 2

            Text {
                id: readoutTime
                objectName: "readoutTime"
                text: chartReadout.readout.time !== undefined ? chartReadout.readout.time : ""
                textFormat: Text.PlainText
                font.pixelSize: fontSize13
                color: chartReadout.colors.colorText
            }

            // Rows stay made while their number does not change.
            Repeater {
                id: readoutRows
                objectName: "readoutRows"
                model: chartReadout.rows.length

                Row {
                    id: readoutRow
                    objectName: "readoutRow"
                    spacing: 5

                    Rectangle {
                        id: readoutSwatch
                        objectName: "readoutSwatch"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        color: index < chartReadout.rows.length ? chartReadout.rows[index].color : "transparent"
                    }
                    Text {
                        id: readoutValue
                        objectName: "readoutValue"
                        text: index < chartReadout.rows.length ? chartReadout.rows[index].text : ""
                        textFormat: Text.PlainText
                        font.pixelSize: fontSize13
                        color: chartReadout.colors.colorText
                    }
                }
            }
        }
    }
}

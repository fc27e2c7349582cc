import QtQuick 2.15
import QtQuick.Controls 2.15

// A table of a data frame over its TableData model. Column 1 (register
// descriptions) is as wide as its widest cell so far (`maxCol1`), so it does
// not jump between passes; resetSize() lets it shrink again.
TableView {
    id: tableDataAnalsys
    objectName: "tableDataAnalsys"

    property int maxCol1: 0

    // After a reset the column-1 cells on show claim their widths again.
    signal widthReset()

    // Widths read from the cells; column 1 from the width memory once known.
    function widthOf(column) {
        return column === 1 && maxCol1 > 0 ? maxCol1 : -1
    }

    function raiseMaxCol1(width) {
        if (width > maxCol1)
            maxCol1 = width
    }

    function resetSize() {
        maxCol1 = 0
        scrollBarVertical.position = 0
        scrollBarHorizontal.position = 0
        widthReset()
        Qt.callLater(tableDataAnalsys.forceLayout)
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    columnWidthProvider: widthOf
    // Not while the view lays its cells out (a cell raised the width).
    onMaxCol1Changed: Qt.callLater(tableDataAnalsys.forceLayout)

    ScrollBar.vertical: ScrollBar {
        id: scrollBarVertical
        objectName: "scrollBarVertical"
        width: 8
        rightPadding: 2
        policy: ScrollBar.AsNeeded
        contentItem: Rectangle {
            id: handleVertical
            objectName: "handleVertical"
            implicitWidth: 6
            radius: 5
            color: scrollBarColor
            visible: scrollBarVertical.size < 1.0
        }
    }
    ScrollBar.horizontal: ScrollBar {
        id: scrollBarHorizontal
        objectName: "scrollBarHorizontal"
        height: 8
        bottomPadding: 2
        policy: ScrollBar.AsNeeded
        contentItem: Rectangle {
            id: handleHorizontal
            objectName: "handleHorizontal"
            implicitHeight: 6
            radius: 5
            color: scrollBarColor
            visible: scrollBarHorizontal.size < 1.0
        }
    }

    delegate: Rectangle {
        id: cell
        objectName: "cell"

        // The model's roles, under names a QML property may have.
        readonly property int rowIndex: model.RowIndex
        readonly property int colIndex: model.ColIndex
        readonly property int cellWidth: model.widthCell
        // A formatted value of several registers is one box over their rows
        // (the rows below it show nothing).
        readonly property int rowSpan: model.rowSpan

        implicitWidth: colIndex === 1 ? Math.max(tableDataAnalsys.maxCol1, cellWidth) : cellWidth
        implicitHeight: heightRow
        z: rowSpan > 1 ? 1 : 0
        color: model.colorCell
        border.color: boderColorTable

        onCellWidthChanged: if (colIndex === 1) tableDataAnalsys.raiseMaxCol1(cellWidth)
        Component.onCompleted: if (colIndex === 1) tableDataAnalsys.raiseMaxCol1(cellWidth)
        // A cell waiting in the reuse pool shows nothing and claims nothing.
        property bool pooled: false
        TableView.onPooled: pooled = true
        TableView.onReused: {
            pooled = false
            if (colIndex === 1)
                tableDataAnalsys.raiseMaxCol1(cellWidth)
        }

        Connections {
            target: tableDataAnalsys
            enabled: cell.colIndex === 1 && !cell.pooled
            function onWidthReset() {
                tableDataAnalsys.raiseMaxCol1(cell.cellWidth)
            }
        }

        Rectangle {
            id: spanBox
            objectName: "spanBox"
            width: parent.width
            height: parent.height * Math.max(1, cell.rowSpan)
            visible: cell.rowSpan > 1
            color: cell.color
            border.color: cell.border.color
        }

        Row {
            id: cellContent
            objectName: "cellContent"
            anchors.centerIn: spanBox

            Text {
                id: cellText
                objectName: "cellText"
                anchors.verticalCenter: parent.verticalCenter
                visible: model.hideText
                text: model.dataCell === undefined ? "" : "" + model.dataCell
                // Catalogue text is drawn as written; only the value the
                // program marks up itself is styled.
                textFormat: model.markupCell ? Text.StyledText : Text.PlainText
                color: colorTextTable
                font.pixelSize: fontSize13
            }

            Image {
                id: editIcon
                objectName: "editIcon"
                anchors.verticalCenter: parent.verticalCenter
                visible: model.hideEdit
                width: cell.height - 10
                height: width
                source: "qrc:/img/document, text, pencil, draw, write, pen, edit icon icon.png"
                fillMode: Image.PreserveAspectFit
                scale: editArea.containsMouse ? 1.4 : 1.0
                smooth: editArea.containsMouse

                MouseArea {
                    id: editArea
                    objectName: "editArea"
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: tableDataAnalsys.model.editTable(mainWD.getGroupSensor(), cell.rowIndex, cell.colIndex)
                }
            }
        }
    }
}

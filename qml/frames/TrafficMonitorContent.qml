import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import "../components"

// The traffic monitor's controls: counters, hint, filters, pause, save,
// copy, and the rows. The view follows the newest row unless paused; a
// click selects a row, a shift-click extends the selection to it.
Item {
    id: trafficContent
    objectName: "trafficContent"

    property QtObject colors
    property QtObject traffic
    property QtObject view
    property var columns: []
    property var headers: []
    // The selected rows of the view, anchor and end; -1: none.
    property int selectionAnchor: -1
    property int selectionEnd: -1

    signal saveRequested()

    function copySelection() {
        if (selectionAnchor < 0)
            view.copyRows(0, rowList.count - 1)
        else
            view.copyRows(selectionAnchor, selectionEnd)
    }

    function selectRow(row, extend) {
        if (!extend || selectionAnchor < 0)
            selectionAnchor = row
        selectionEnd = row
    }

    function isSelected(row) {
        return selectionAnchor >= 0 && row >= Math.min(selectionAnchor, selectionEnd)
               && row <= Math.max(selectionAnchor, selectionEnd)
    }

    Shortcut {
        objectName: "copyShortcut"
        sequences: [StandardKey.Copy]
        onActivated: trafficContent.copySelection()
    }

    Column {
        id: topColumn
        objectName: "topColumn"
        x: 10
        y: 6
        width: parent.width - 20
        spacing: 4

        Text {
            id: countersText
            objectName: "countersText"
            width: parent.width
            text: traffic.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: fontSize13
            color: colors.colorText
        }

        Text {
            id: hintText
            objectName: "hintText"
            width: parent.width
            height: 18
            text: traffic.hint
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: fontSize13
            font.bold: true
            color: colors.colorTextHighlight
        }

        Row {
            id: toolRow
            objectName: "toolRow"
            spacing: 8
            height: 44

            Text {
                text: "Slave:"
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                color: colors.colorText
                font.pixelSize: fontSize13
            }
            ComboBox {
                id: slaveFilter
                objectName: "slaveFilter"
                width: 90
                model: ["All"].concat(traffic.slaves.map(function (id) { return String(id) }))
                onActivated: view.slave = index === 0 ? -1 : traffic.slaves[index - 1]
                popup.background: PopupPanel { color: slaveFilter.Material.dialogColor }
                // Flat, in the colours of the scene's other combo boxes: the
                // style's raised box is a layer the software renderer leaves
                // empty.
                Material.background: colors.colorBox
                Material.foreground: colors.colorTextBox
                background: Rectangle {
                    implicitWidth: 120
                    implicitHeight: slaveFilter.Material.buttonHeight
                    radius: 2
                    color: slaveFilter.Material.dialogColor
                }
            }
            Text {
                text: "Result:"
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                color: colors.colorText
                font.pixelSize: fontSize13
            }
            ComboBox {
                id: resultFilter
                objectName: "resultFilter"
                width: 150
                model: ["All", "Failed"].concat(view.resultNames)
                onActivated: view.result = index === 0 ? -1 : (index === 1 ? -2 : index - 2)
                popup.background: PopupPanel { color: resultFilter.Material.dialogColor }
                // The list is wider than the closed box: "wrong function" shows whole.
                popup.width: 190
                // Flat, in the colours of the scene's other combo boxes: the
                // style's raised box is a layer the software renderer leaves
                // empty.
                Material.background: colors.colorBox
                Material.foreground: colors.colorTextBox
                background: Rectangle {
                    implicitWidth: 120
                    implicitHeight: resultFilter.Material.buttonHeight
                    radius: 2
                    color: resultFilter.Material.dialogColor
                }
            }
            ButtonStyle {
                id: buttonPause
                objectName: "buttonPause"
                colors: trafficContent.colors
                width: 90
                text: traffic.paused ? "Resume" : "Pause"
                busy: traffic.paused
                onClicked: traffic.paused = !traffic.paused
            }
            ButtonStyle {
                id: buttonSave
                objectName: "buttonSave"
                colors: trafficContent.colors
                width: 80
                text: "Save…"
                onClicked: trafficContent.saveRequested()
            }
            ButtonStyle {
                id: buttonCopy
                objectName: "buttonCopy"
                colors: trafficContent.colors
                width: 80
                text: "Copy"
                onClicked: trafficContent.copySelection()
            }
            ButtonStyle {
                id: buttonResetCounters
                objectName: "buttonResetCounters"
                colors: trafficContent.colors
                width: 130
                text: "Reset counters"
                onClicked: traffic.resetCounters()
            }
            Text {
                id: heldText
                objectName: "heldText"
                height: parent.height
                verticalAlignment: Text.AlignVCenter
                visible: traffic.paused
                text: traffic.heldRows + " new rows held"
                color: colors.colorText
                font.pixelSize: fontSize13
            }
        }

        TrafficRow {
            id: headerRow
            objectName: "headerRow"
            width: parent.width
            colors: trafficContent.colors
            columns: trafficContent.columns
            cells: trafficContent.headers
            color: colors.colorBox
        }
    }

    ListView {
        id: rowList
        objectName: "rowList"
        x: topColumn.x
        y: topColumn.y + topColumn.height
        width: topColumn.width
        height: parent.height - y - 6
        clip: true
        model: view
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        // Follows the newest row while live and the user has not scrolled up.
        property bool following: true

        onMovementEnded: following = atYEnd
        onCountChanged: {
            if (following && !traffic.paused)
                positionViewAtEnd()
        }

        ScrollBar.vertical: ScrollBar {
            objectName: "rowScrollBar"
            policy: ScrollBar.AlwaysOn
        }

        delegate: TrafficRow {
            width: rowList.width
            colors: trafficContent.colors
            columns: trafficContent.columns
            failed: model.failed
            selected: trafficContent.isSelected(index)
            cells: [model.time, String(model.slave), model.fn, model.startCount, model.tx, model.rx,
                    model.rtt, model.result]

            MouseArea {
                anchors.fill: parent
                onClicked: trafficContent.selectRow(index, mouse.modifiers & Qt.ShiftModifier)
            }
        }
    }
}

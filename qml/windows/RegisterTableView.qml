import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import "../components"

// The register grid of the Modbus window over a TableModbus model: a
// check box per coil, a text field per register value in the display
// format, as the model's roles say.
TableView {
    id: registerTableView
    objectName: "registerTableView"
    // Wide enough for a formatted value (a Float64 extreme, 16 binary digits).
    readonly property int valueWidth: 190
    readonly property int rowHeight: 40

    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ScrollBar.vertical: ScrollBar {
        id: verticalBar
        objectName: "verticalBar"
        policy: registerTableView.contentHeight > registerTableView.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        rightPadding: 2
        contentItem: Rectangle {
            implicitWidth: 6
            radius: 5
            color: scrollBarColor
        }
    }
    ScrollBar.horizontal: ScrollBar {
        id: horizontalBar
        objectName: "horizontalBar"
        policy: registerTableView.contentWidth > registerTableView.width ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        bottomPadding: 2
        contentItem: Rectangle {
            implicitHeight: 6
            radius: 5
            color: scrollBarColor
        }
    }

    delegate: Rectangle {
        id: cell
        objectName: "cell"

        // Rows this cell's value covers: more than 1 for a value of several
        // registers (drawn over the rows below, which show nothing), 0 for
        // those rows.
        readonly property int rowSpan: model.rowSpan !== undefined ? model.rowSpan : 1
        // The grid row and column of the cell (0 is the header row, column
        // 0 the addresses).
        readonly property int gridRow: row
        readonly property int gridColumn: column

        implicitWidth: model.col1 ? widthCol1 : registerTableView.valueWidth
        implicitHeight: registerTableView.rowHeight
        z: rowSpan > 1 ? 1 : 0
        border.color: boderColorTable
        // The model's fills are the dark table's; in the light theme the grid
        // takes the light table's, under the light theme's black text.
        color: themeWD === Material.Light ? (gridRow === 0 ? "#e0e0e0" : "white")
                                          : model.colorBackground !== undefined ? model.colorBackground : "transparent"
        enabled: model.hideRect === true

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
            id: cellRow
            objectName: "cellRow"
            anchors.centerIn: spanBox
            spacing: 5

            Text {
                id: cellText
                objectName: "cellText"
                visible: model.hideText === true
                width: cell.width - 10
                text: model.textDisplay !== undefined ? model.textDisplay : ""
                color: colorTextTable
                font.pixelSize: fontSize13
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                anchors.verticalCenter: parent.verticalCenter
            }
            CheckBox {
                id: cellCheck
                objectName: "cellCheck"
                visible: model.hideCheckBox === true
                enabled: visible
                checked: model.valueCheck === true
                Material.accent: colorCheckBoxOn
                anchors.verticalCenter: parent.verticalCenter
                onToggled: model.valueCheck = checked
            }
            Rectangle {
                id: cellEditBox
                objectName: "cellEditBox"
                visible: model.hideTextInput === true && cell.rowSpan > 0
                width: cell.width - 4
                height: spanBox.height - 4
                anchors.verticalCenter: parent.verticalCenter
                color: cellEdit.activeFocus ? colorBoxHightLight : colorBox
                border.color: boderColorBox

                // The value in the display format. Typed text is taken on
                // Return or when the cell loses focus; text the format does
                // not take is refused by the model (a console warning) and
                // the cell shows its value again. Escape puts it back too.
                TextInput {
                    id: cellEdit
                    objectName: "cellEdit"
                    readonly property string shown: model.valueText !== undefined ? model.valueText : ""
                    anchors.fill: parent
                    leftPadding: 4
                    rightPadding: 4
                    enabled: cellEditBox.visible
                    clip: true
                    selectByMouse: true
                    // Shown by cellShown while not edited.
                    color: activeFocus ? colorTextBox : "transparent"
                    font.pixelSize: fontSize13
                    font.bold: model.edited === true
                    horizontalAlignment: TextInput.AlignHCenter
                    verticalAlignment: TextInput.AlignVCenter
                    Component.onCompleted: text = shown
                    // Not while typing: a cyclic read must not eat the keystrokes.
                    onShownChanged: if (!activeFocus) text = shown
                    onEditingFinished: {
                        model.valueText = text
                        text = shown
                    }
                    Keys.onEscapePressed: text = shown
                }
                // The value while not edited: a long one (a Float64 over
                // four rows) wraps instead of being cut. Clicks go through
                // to the field.
                Text {
                    id: cellShown
                    objectName: "cellShown"
                    anchors.fill: parent
                    leftPadding: 4
                    rightPadding: 4
                    visible: !cellEdit.activeFocus
                    // A line break before an exponent, if one is needed.
                    text: cellEdit.text.replace("e", "\u200be")
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    color: colorTextBox
                    font: cellEdit.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}

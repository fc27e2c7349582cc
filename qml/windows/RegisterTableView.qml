import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import "../components"

// The register grid of the Modbus window over a TableModbus model: a
// check box per coil, a spin box per register, as the model's roles say.
TableView {
    id: registerTableView
    objectName: "registerTableView"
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
        implicitWidth: model.col1 ? widthCol1 : 130
        implicitHeight: 40
        border.color: boderColorTable
        color: model.colorBackground !== undefined ? model.colorBackground : "transparent"
        enabled: model.hideRect === true

        Row {
            id: cellRow
            objectName: "cellRow"
            anchors.centerIn: parent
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
                Material.accent: colorCheckBox
                anchors.verticalCenter: parent.verticalCenter
                onToggled: model.valueCheck = checked
            }
            SpinBoxCustomize {
                id: cellSpin
                objectName: "cellSpin"
                colors: vitualWindow
                visible: model.hideTextInput === true
                enabled: visible
                width: cell.width - 4
                height: cell.height - 4
                from: 0
                to: 65535
                value: model.valueSpin !== undefined ? Number(model.valueSpin) : 0
                // Typed numbers are committed by the spin box itself (not a
                // user modification), so every change is written back.
                onValueChanged: {
                    if (visible && Number(model.valueSpin) !== value)
                        model.valueSpin = value
                }
            }
        }
    }
}

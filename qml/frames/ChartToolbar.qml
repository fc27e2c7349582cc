import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Controls.Material.impl 2.15
import "../components"

// The chart's view controls: "Paused — Live" while the view does not follow
// the readings (a click follows them again), and the view range. Where
// `availableWidth` is short the pause button says only "Live" and the range
// box narrows.
Row {
    id: chartToolbar
    objectName: "chartToolbar"

    property var feeder: null
    // The palette (the scene root's colour properties).
    property QtObject colors
    property real availableWidth: 1000
    readonly property int controlHeight: 24
    readonly property int fontSize: 12
    readonly property bool narrow: availableWidth < fullLive.advanceWidth + 16 + rangeWidth + spacing
    readonly property real rangeWidth: Math.ceil(longestRange.advanceWidth) + rangeBox.contentItem.leftPadding + rangeBox.rightPadding + 4
    property alias buttonLive: buttonLive
    property alias rangeBox: rangeBox

    spacing: 6

    TextMetrics {
        id: longestRange
        objectName: "longestRange"
        font.pixelSize: chartToolbar.fontSize
        text: "Last 1 min"
    }

    TextMetrics {
        id: fullLive
        objectName: "fullLive"
        font.pixelSize: chartToolbar.fontSize
        text: "Paused — Live"
    }

    Button {
        id: buttonLive
        objectName: "buttonLive"
        // As wide as its text: the style's minimum width is more than "Live" needs.
        implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
        height: chartToolbar.controlHeight
        topInset: 0
        bottomInset: 0
        leftPadding: 8
        rightPadding: 8
        topPadding: 0
        bottomPadding: 0
        visible: chartToolbar.feeder !== null && !chartToolbar.feeder.live
        text: chartToolbar.narrow ? "Live" : "Paused — Live"
        font.pixelSize: chartToolbar.fontSize
        font.capitalization: Font.MixedCase
        Material.foreground: chartToolbar.colors.colorTextButtonPressed
        Material.background: chartToolbar.colors.colorButton
        Accessible.name: text
        onClicked: chartToolbar.feeder.goLive()

        // Flat, as the range box: no shadow layer made with every frame.
        background: Rectangle {
            id: liveBackground
            objectName: "liveBackground"
            radius: 2
            color: buttonLive.Material.buttonColor

            Ripple {
                id: liveRipple
                objectName: "liveRipple"
                clipRadius: 2
                width: parent.width
                height: parent.height
                pressed: buttonLive.pressed
                anchor: buttonLive
                active: buttonLive.down || buttonLive.visualFocus || buttonLive.hovered
                color: buttonLive.Material.rippleColor
            }
        }
    }

    ComboBox {
        id: rangeBox
        objectName: "rangeBox"
        width: Math.max(56, Math.min(chartToolbar.rangeWidth,
                                     chartToolbar.availableWidth - (buttonLive.visible ? buttonLive.width + chartToolbar.spacing : 0)))
        height: chartToolbar.controlHeight
        topInset: 0
        bottomInset: 0
        padding: 0
        leftPadding: 0
        font.pixelSize: chartToolbar.fontSize
        model: ["All", "Last 1 min", "10 min", "1 h", "24 h"]
        currentIndex: chartToolbar.feeder ? chartToolbar.feeder.range : 0
        Material.foreground: chartToolbar.colors.colorTextButton
        Accessible.name: "View range"
        onActivated: function (index) { chartToolbar.feeder.range = index }
        // The style's popup panel is an elevation layer, which the software
        // renderer leaves empty.
        popup.background: PopupPanel { color: rangeBox.Material.dialogColor }
        // The list is wider than the closed box: "Last 1 min" shows whole.
        popup.width: Math.max(rangeBox.width, 150)

        // The style's text field is too tall for the title row.
        contentItem: Text {
            id: rangeText
            objectName: "rangeText"
            leftPadding: 8
            text: rangeBox.displayText
            font: rangeBox.font
            color: chartToolbar.colors.colorTextButton
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        // Flat: the style's raised box casts a shadow over its neighbours.
        background: Rectangle {
            id: rangeBackground
            objectName: "rangeBackground"
            radius: 2
            color: chartToolbar.colors.colorButton
        }
    }
}

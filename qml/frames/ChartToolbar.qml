import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// The chart's view controls: "Paused — Live" while the view does not follow
// the readings (a click follows them again), and the view range. Where
// `availableWidth` is short the pause button says only "Live" and the range
// box narrows.
Row {
    id: chartToolbar
    objectName: "chartToolbar"

    property var feeder: null
    property real availableWidth: 1000
    readonly property int controlHeight: 24
    readonly property int fontSize: 12
    readonly property bool narrow: availableWidth < fullLive.advanceWidth + rangeWidth + spacing + 40
    readonly property int rangeWidth: 104
    property alias buttonLive: buttonLive
    property alias rangeBox: rangeBox

    spacing: 6

    TextMetrics {
        id: fullLive
        objectName: "fullLive"
        font.pixelSize: chartToolbar.fontSize
        text: "Paused — Live"
    }

    Button {
        id: buttonLive
        objectName: "buttonLive"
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
        Material.foreground: colorTextButtonPressed
        Material.background: colorButton
        Accessible.name: text
        onClicked: chartToolbar.feeder.goLive()
    }

    ComboBox {
        id: rangeBox
        objectName: "rangeBox"
        width: Math.max(64, Math.min(chartToolbar.rangeWidth,
                                     chartToolbar.availableWidth - (buttonLive.visible ? buttonLive.width + chartToolbar.spacing : 0)))
        height: chartToolbar.controlHeight
        topInset: 0
        bottomInset: 0
        font.pixelSize: chartToolbar.fontSize
        model: ["All", "Last 1 min", "10 min", "1 h", "24 h"]
        currentIndex: chartToolbar.feeder ? chartToolbar.feeder.range : 0
        Material.foreground: colorTextButton
        Material.background: colorButton
        Accessible.name: "View range"
        onActivated: function (index) { chartToolbar.feeder.range = index }
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import QtCharts 2.15
import my_chartFeeder 1.0
import "../components"

// The live chart of a data frame with its readout, its menu and its view
// controls (in the frame's title row, above the pane). The frame
// makes it the first time the chart is shown or fed (it is not part of the
// scene at start: the chart library's types are loaded with it); `feeder`
// keeps the points and runs the axes.
Item {
    id: chartPane
    objectName: "chartPane"

    property ChartFeeder feeder
    // The frame whose device this chart shows.
    property Item frame
    property alias chart: chartAnalsys
    property alias axisTime: axisTime
    property alias axisValue: axisValue
    property alias chartMouse: chartMouse
    property alias chartReadout: chartReadout
    property alias chartMenu: chartMenu
    property alias toolbar: chartToolbar
    // For the frame, which does not load the chart library's types.
    readonly property int lineSeriesType: ChartView.SeriesTypeLine
    readonly property int lightTheme: ChartView.ChartThemeLight
    readonly property int darkTheme: ChartView.ChartThemeDark

    ChartView {
        id: chartAnalsys
        objectName: "chartAnalsys"
        anchors.fill: parent
        antialiasing: true
        // The shadow is drawn only while the chart is on show.
        dropShadowEnabled: chartPane.visible
        margins.top: 0
        margins.bottom: 5
        margins.left: 5
        margins.right: 5
        legend.font.pixelSize: fontSize14
        theme: ChartView.ChartThemeDark

        // The feeder sets both ranges.
        DateTimeAxis {
            id: axisTime
            objectName: "axisTime"
            format: "hh:mm:ss dd/MM/yyyy"
            tickCount: 5
        }

        ValueAxis {
            id: axisValue
            objectName: "axisValue"
            tickCount: 8
        }

        // Wheel zooms, dragging pans (both stop the view following the
        // readings), a double click follows them again, the right button
        // opens the chart's menu; hovering shows the readout. The legend
        // stays clickable above.
        MouseArea {
            id: chartMouse
            objectName: "chartMouse"
            property real lastX: 0
            property real lastY: 0
            readonly property bool dragging: pressed && (pressedButtons & Qt.LeftButton)
            anchors.fill: parent
            anchors.topMargin: chartAnalsys.legend.height
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            hoverEnabled: true
            cursorShape: dragging ? Qt.ClosedHandCursor : Qt.ArrowCursor
            onWheel: function (wheel) {
                chartPane.feeder.pause()
                if (wheel.angleDelta.y > 0) {
                    chartAnalsys.zoom(1.1)
                    chartAnalsys.scrollRight(40)
                } else {
                    chartAnalsys.zoom(0.9)
                }
            }
            onPressed: function (mouse) {
                chartPane.feeder.hoverEnded()
                if (mouse.button === Qt.RightButton) {
                    chartMenu.popup()
                    return
                }
                lastX = mouse.x
                lastY = mouse.y
            }
            onPositionChanged: function (mouse) {
                if (!dragging) {
                    chartPane.feeder.hover(x + mouse.x, y + mouse.y, chartAnalsys.plotArea)
                    return
                }
                if (mouse.x === lastX && mouse.y === lastY)
                    return
                chartPane.feeder.pause()
                chartAnalsys.scrollLeft(mouse.x - lastX)
                chartAnalsys.scrollUp(mouse.y - lastY)
                lastX = mouse.x
                lastY = mouse.y
            }
            onEntered: chartPane.feeder.hover(x + mouseX, y + mouseY, chartAnalsys.plotArea)
            onExited: chartPane.feeder.hoverEnded()
            onDoubleClicked: chartPane.feeder.goLive()
        }
    }

    // Above the chart, outside it: not part of a saved picture.
    ChartReadout {
        id: chartReadout
        objectName: "chartReadout"
        anchors.fill: chartAnalsys
        colors: vitualWindow
        visible: chartPane.feeder.readout.visible === true
        readout: chartPane.feeder.readout
        plotArea: chartAnalsys.plotArea
    }

    MenuStyle {
        id: chartMenu
        objectName: "chartMenu"
        colors: vitualWindow
        Action {
            id: actionSaveChartImage
            objectName: "actionSaveChartImage"
            text: "Save chart image…"
            onTriggered: mainWD.buttonSaveChartImageClick(chartAnalsys, chartPane.frame.idScreen, chartPane.frame.idDevice)
        }
    }

    // In the frame's title row after the title (the main window's buttons
    // hang over the row's right end); in a narrow frame the title gives way.
    // The title ends where the controls begin, so that it does not lie over
    // them. The pane lies at the frame's content origin.
    ChartToolbar {
        id: chartToolbar
        objectName: "chartToolbar"
        // Where the controls begin in the frame.
        readonly property real frameX: Math.max(2, Math.min(chartPane.frame.textObj.x + chartPane.frame.textObj.implicitWidth + 12,
                                                            chartPane.frame.width - 2 - width))
        x: frameX - chartPane.frame.leftPadding
        y: Math.max(0, (chartPane.frame.topPadding - chartPane.frame.padding - height) / 2) - chartPane.frame.topPadding
        availableWidth: chartPane.frame.width - 4
        colors: vitualWindow
        feeder: chartPane.feeder
    }
}

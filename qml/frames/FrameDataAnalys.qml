import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Window 2.15
import QtCharts 2.15
import my_tabledata 1.0
import my_chartFeeder 1.0
import app.allEnum 1.0
import enumSensor 1.0
import "../components"
import "../dialogs"

// The data frame of a screen: the analysis table, the factory table or the
// live chart of one slave device (hideView, one of View), and the edit and
// exit dialogs that act on that device. Takes only the controller signals for its
// own screen id (the chart set-up also for SCREEN_ALL). The chart's logic
// (axes, breaks, series on and off, readout) is its ChartFeeder's; its view
// controls sit in the frame's title row while it is shown.
GroupBoxStyle {
    id: frameDataAnalys
    objectName: "frameDataAnalys"
    colors: vitualWindow
    boxName: "Data Analysis"

    // The frame's views; hideViewBK is the table the chart returns to.
    enum View { ViewAnalysis = 1, ViewFactory = 2, ViewChart = 3 }

    property int idScreen: 0
    property int idDevice: 0
    property int hideView: FrameDataAnalys.ViewAnalysis
    property int hideViewBK: FrameDataAnalys.ViewAnalysis
    property bool noticeVisible: true
    readonly property bool noticeShown: noticeVisible
    readonly property bool chartShown: hideView === FrameDataAnalys.ViewChart && !noticeVisible
    // When the values on show were read, and whether they are old: after a
    // disconnect, a failed read or a pass that did not come in time they
    // stay on show, dimmed and with their time, until fresh ones replace
    // them. A pass is late when no table came for `staleAfterMs` while
    // connected.
    property var lastReading: null
    property bool stale: false
    readonly property int staleAfterMs: Math.max(2 * mainWD.timerSend, mainWD.timerSend + 2 * mainWD.timeOuts + 1000)
    // Five time labels of "hh:mm:ss dd/MM/yyyy" fit side by side in the
    // frame only at this size; larger, the chart cuts their dates short.
    readonly property int axisLabelSize: 11
    // The frame's window is on the screen: a hidden or minimised window's
    // views take no reading and catch up when it shows again.
    readonly property bool onScreen: Window.visibility !== Window.Hidden && Window.visibility !== Window.Minimized

    property alias tableAnalsys: tableAnalsys
    property alias tableFactory: tableFactory
    property alias modelAnalsys: modelAnalsys
    property alias modelFactory: modelFactory
    property alias chartAnalsys: chartAnalsys
    property alias chartFeeder: chartFeeder
    property alias axisTime: axisTime
    property alias axisValue: axisValue
    property alias chartToolbar: chartToolbar
    property alias chartReadout: chartReadout
    property alias chartMouse: chartMouse
    property alias chartMenu: chartMenu
    property alias warnningAnalsys: warnningAnalsys
    // The edit dialogs and the exit dialog are made on first use (null until then).
    readonly property QtObject dialogBaudrate: dialogBaudrateOnUse.window
    readonly property QtObject dialogEditValue: dialogEditValueOnUse.window
    readonly property QtObject dialogExitChoose: dialogExitChooseOnUse.window
    property alias dialogBaudrateOnUse: dialogBaudrateOnUse
    property alias dialogEditValueOnUse: dialogEditValueOnUse
    property alias dialogExitChooseOnUse: dialogExitChooseOnUse

    // The 18 series are made when the chart is first set up, fed or shown,
    // not with the frame: a screen that never charts does not pay for them.
    function ensureSeries() {
        if (chartAnalsys.count > 0)
            return
        const made = []
        for (let i = 0; i < chartFeeder.seriesCount(); ++i)
            made.push(chartAnalsys.createSeries(ChartView.SeriesTypeLine, chartFeeder.seriesName(i), axisTime, axisValue))
        chartFeeder.setSeries(made)
    }

    function settupChart(type) {
        ensureSeries()
        chartFeeder.setUp(type)
    }

    function readingArrived() {
        lastReading = new Date()
        stale = false
        staleTimer.restart()
    }

    // A pass that read nothing shows the notice, not old values.
    function forgetReading() {
        staleTimer.stop()
        lastReading = null
        stale = false
    }

    function markStale() {
        staleTimer.stop()
        if (lastReading !== null)
            stale = true
    }

    // Stale values read dimmer in the legend too. A chart theme sets its own
    // label colour, so this follows every theme change.
    function restyleLegend() {
        const light = chartAnalsys.theme === ChartView.ChartThemeLight
        chartAnalsys.legend.labelColor = light ? (stale ? "#757575" : "#000000") : (stale ? "#a0a0a0" : "#ffffff")
    }

    function applyTheme(theme) {
        const light = theme === Material.Light
        chartAnalsys.theme = light ? ChartView.ChartThemeLight : ChartView.ChartThemeDark
        // A chart theme brings its own fonts.
        chartAnalsys.legend.font.pixelSize = fontSize14
        axisTime.labelsFont.pixelSize = axisLabelSize
        axisValue.labelsFont.pixelSize = axisLabelSize
        // The theme recoloured the series; they keep their own colours.
        chartFeeder.restyle()
        restyleLegend()
        modelAnalsys.setThemeTable(light ? TableData.THEME_LIGHT : TableData.THEME_DARK)
        modelFactory.setThemeTable(light ? TableData.THEME_LIGHT : TableData.THEME_DARK)
    }

    function openEditDialog(typeDialog, datas) {
        if (typeDialog === TableData.BAUDRATE_DIA)
            dialogBaudrateOnUse.create().setupDialog(typeDialog, datas)
        else if (typeDialog === TableData.EDIT_DIA)
            dialogEditValueOnUse.create().setupDialog(typeDialog, datas)
    }

    Component.onCompleted: applyTheme(themeWD)
    onStaleChanged: restyleLegend()
    onHideViewChanged: {
        if (hideView === FrameDataAnalys.ViewChart)
            ensureSeries()
    }

    Connections {
        target: mainWD
        function onSettupAnalysChart(type, idScreen) {
            if (idScreen === frameDataAnalys.idScreen || idScreen === AppEnum.SCREEN_ALL)
                frameDataAnalys.settupChart(type)
        }
        // No reading is taken between the end of a read and the next, nor
        // while the link is down: every series breaks.
        function onFinishWork(msg, error, idScreen) {
            if (msg !== SENSOR.READINFO)
                return
            chartFeeder.breakAll()
            if (error !== 0)
                frameDataAnalys.markStale()
        }
        function onCheckConnect(msg) {
            chartFeeder.breakAll()
            if (!msg)
                frameDataAnalys.markStale()
        }
    }

    Connections {
        target: mainAppWD
        function onUpdateTheme(theme) {
            frameDataAnalys.applyTheme(theme)
        }
        // Only the main screen's tables narrow again.
        function onResetSizeDataTables() {
            if (frameDataAnalys.idScreen !== AppEnum.SCREEN_MAIN)
                return
            tableAnalsys.resetSize()
            tableFactory.resetSize()
        }
    }

    Connections {
        target: dialogPassOnUse.window
        function onLoginFactoryAccepted() {
            if (frameDataAnalys.hideView === FrameDataAnalys.ViewChart)
                return
            frameDataAnalys.hideViewBK = FrameDataAnalys.ViewFactory
            frameDataAnalys.hideView = FrameDataAnalys.ViewFactory
        }
    }

    // The readings of this screen, to its tables and chart without script.
    ScreenFeed {
        id: screenFeed
        objectName: "screenFeed"
        controller: mainWD
        screen: frameDataAnalys.idScreen
        analysis: modelAnalsys
        factory: modelFactory
        chart: chartFeeder
        onTableArrived: {
            frameDataAnalys.noticeVisible = false
            frameDataAnalys.readingArrived()
        }
        onCleared: {
            frameDataAnalys.noticeVisible = true
            frameDataAnalys.forgetReading()
        }
        onSeriesWanted: frameDataAnalys.ensureSeries()
    }

    TableData {
        id: modelAnalsys
        objectName: "modelAnalsys"
        // A raw register read shows in the Modbus window's format and addresses.
        displayFormat: mainWD.displayFormat
        referenceAddresses: modbusWD.referenceAddresses
        onSendTypeDialogEdit: function (typeDialog, datas) { frameDataAnalys.openEditDialog(typeDialog, datas) }
    }

    TableData {
        id: modelFactory
        objectName: "modelFactory"
        onSendTypeDialogEdit: function (typeDialog, datas) { frameDataAnalys.openEditDialog(typeDialog, datas) }
    }

    Timer {
        id: staleTimer
        objectName: "staleTimer"
        interval: frameDataAnalys.staleAfterMs
        repeat: false
        onTriggered: frameDataAnalys.markStale()
    }

    TableDataAnalsys {
        id: tableAnalsys
        objectName: "tableAnalsys"
        anchors.fill: parent
        opacity: frameDataAnalys.stale ? 0.5 : 1
        visible: frameDataAnalys.hideView === FrameDataAnalys.ViewAnalysis
        // A hidden table follows no reading; it is built again when shown.
        model: visible && frameDataAnalys.onScreen ? modelAnalsys : null
    }

    TableDataAnalsys {
        id: tableFactory
        objectName: "tableFactory"
        anchors.fill: parent
        opacity: frameDataAnalys.stale ? 0.5 : 1
        visible: frameDataAnalys.hideView === FrameDataAnalys.ViewFactory
        model: visible && frameDataAnalys.onScreen ? modelFactory : null
    }

    ChartView {
        id: chartAnalsys
        objectName: "chartAnalsys"
        anchors.fill: parent
        visible: frameDataAnalys.chartShown
        antialiasing: true
        // The shadow costs start-up time even while the chart is hidden.
        dropShadowEnabled: visible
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

        ChartFeeder {
            id: chartFeeder
            objectName: "chartFeeder"
            timeAxis: axisTime
            valueAxis: axisValue
            plotWidth: chartAnalsys.plotArea.width
            seriesColors: vitualWindow.seriesColors
            active: chartAnalsys.visible && frameDataAnalys.onScreen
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
                chartFeeder.pause()
                if (wheel.angleDelta.y > 0) {
                    chartAnalsys.zoom(1.1)
                    chartAnalsys.scrollRight(40)
                } else {
                    chartAnalsys.zoom(0.9)
                }
            }
            onPressed: function (mouse) {
                chartFeeder.hoverEnded()
                if (mouse.button === Qt.RightButton) {
                    chartMenu.popup()
                    return
                }
                lastX = mouse.x
                lastY = mouse.y
            }
            onPositionChanged: function (mouse) {
                if (!dragging) {
                    chartFeeder.hover(x + mouse.x, y + mouse.y, chartAnalsys.plotArea)
                    return
                }
                if (mouse.x === lastX && mouse.y === lastY)
                    return
                chartFeeder.pause()
                chartAnalsys.scrollLeft(mouse.x - lastX)
                chartAnalsys.scrollUp(mouse.y - lastY)
                lastX = mouse.x
                lastY = mouse.y
            }
            onEntered: chartFeeder.hover(x + mouseX, y + mouseY, chartAnalsys.plotArea)
            onExited: chartFeeder.hoverEnded()
            onDoubleClicked: chartFeeder.goLive()
        }
    }

    // Above the chart, outside it: not part of a saved picture.
    ChartReadout {
        id: chartReadout
        objectName: "chartReadout"
        anchors.fill: chartAnalsys
        colors: vitualWindow
        visible: chartAnalsys.visible && chartFeeder.readout.visible === true
        readout: chartFeeder.readout
        plotArea: chartAnalsys.plotArea
    }

    // In the title row after the title (the main window's buttons hang over
    // the row's right end); in a narrow frame the title gives way. The title
    // ends where the controls begin, so that it does not lie over them.
    ChartToolbar {
        id: chartToolbar
        objectName: "chartToolbar"
        // Where the controls begin in the frame (this item lies in its content).
        readonly property real frameX: Math.max(2, Math.min(frameDataAnalys.textObj.x + frameDataAnalys.textObj.implicitWidth + 12,
                                                            frameDataAnalys.width - 2 - width))
        x: frameX - frameDataAnalys.leftPadding
        y: Math.max(0, (frameDataAnalys.topPadding - frameDataAnalys.padding - height) / 2) - frameDataAnalys.topPadding
        availableWidth: frameDataAnalys.width - 4
        colors: vitualWindow
        visible: frameDataAnalys.chartShown
        feeder: chartFeeder
    }

    // In the title row, after the title (and the chart's controls): the time
    // of the values on show once they are stale.
    Label {
        id: staleLabel
        objectName: "staleLabel"
        readonly property real frameX: chartToolbar.visible ? chartToolbar.frameX + chartToolbar.width + 10
                                                            : frameDataAnalys.textObj.x + frameDataAnalys.textObj.implicitWidth + 12
        x: frameX - frameDataAnalys.leftPadding
        y: frameDataAnalys.textObj.y - frameDataAnalys.topPadding
        visible: frameDataAnalys.stale && !frameDataAnalys.noticeVisible
        text: frameDataAnalys.lastReading !== null ? "Stale · read at " + Qt.formatTime(frameDataAnalys.lastReading, "hh:mm:ss") : ""
        textFormat: Text.PlainText
        font.pixelSize: fontSize13
        color: colorStale
    }

    Binding {
        target: frameDataAnalys.textObj
        property: "width"
        value: Math.max(0, chartToolbar.frameX - frameDataAnalys.textObj.x - 6)
        when: chartToolbar.visible
    }

    MenuStyle {
        id: chartMenu
        objectName: "chartMenu"
        colors: vitualWindow
        Action {
            id: actionSaveChartImage
            objectName: "actionSaveChartImage"
            text: "Save chart image…"
            onTriggered: mainWD.buttonSaveChartImageClick(chartAnalsys, frameDataAnalys.idScreen, frameDataAnalys.idDevice)
        }
    }

    Label {
        id: warnningAnalsys
        objectName: "warnningAnalsys"
        anchors.centerIn: parent
        visible: frameDataAnalys.noticeVisible
        text: "No Connection"
        color: "red"
        font.bold: true
        font.pixelSize: fontSize14
    }

    WindowOnUse {
        id: dialogBaudrateOnUse
        objectName: "dialogBaudrateOnUse"
        host: frameDataAnalys.Window.window
        component: Component {
            DialogBaudrate {
                objectName: "dialogBaudrate"
                idScreen: frameDataAnalys.idScreen
                visible: false
            }
        }
    }

    WindowOnUse {
        id: dialogEditValueOnUse
        objectName: "dialogEditValueOnUse"
        host: frameDataAnalys.Window.window
        component: Component {
            DialogEditValue {
                objectName: "dialogEditValue"
                idScreen: frameDataAnalys.idScreen
                visible: false
            }
        }
    }

    WindowOnUse {
        id: dialogExitChooseOnUse
        objectName: "dialogExitChooseOnUse"
        host: frameDataAnalys.Window.window
        component: Component {
            DialogExit {
                objectName: "dialogExitChoose"
                idScreen: frameDataAnalys.idScreen
                idDevice: frameDataAnalys.idDevice
                visible: false
            }
        }
    }
}

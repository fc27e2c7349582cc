import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Window 2.15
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
// controls sit in the frame's title row while it is shown. The chart itself
// (ChartPane) is made when it is first shown or fed.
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
    property alias chartFeeder: chartFeeder
    // The chart and its parts; null until the chart is made.
    readonly property Item chartPane: chartLoader.item
    // The chart's view controls in the title row, made with the chart.
    readonly property Item chartToolbar: chartPane ? chartPane.toolbar : null
    readonly property Item chartAnalsys: chartPane ? chartPane.chart : null
    readonly property QtObject axisTime: chartPane ? chartPane.axisTime : null
    readonly property QtObject axisValue: chartPane ? chartPane.axisValue : null
    readonly property Item chartReadout: chartPane ? chartPane.chartReadout : null
    readonly property Item chartMouse: chartPane ? chartPane.chartMouse : null
    readonly property QtObject chartMenu: chartPane ? chartPane.chartMenu : null
    // The last chart set-up's type, given to the chart when it is made.
    property int chartType: -1
    property alias warnningAnalsys: warnningAnalsys
    // The edit dialogs and the exit dialog are made on first use (null until then).
    readonly property QtObject dialogBaudrate: dialogBaudrateOnUse.window
    readonly property QtObject dialogEditValue: dialogEditValueOnUse.window
    readonly property QtObject dialogExitChoose: dialogExitChooseOnUse.window
    property alias dialogBaudrateOnUse: dialogBaudrateOnUse
    property alias dialogEditValueOnUse: dialogEditValueOnUse
    property alias dialogExitChooseOnUse: dialogExitChooseOnUse

    // The chart with its 18 series is made when it is first shown or fed,
    // not with the frame: a screen that never charts does not pay for it.
    function ensureChart() {
        if (chartPane)
            return
        chartLoader.setSource("ChartPane.qml", { feeder: chartFeeder, frame: frameDataAnalys })
        const chart = chartPane.chart
        const made = []
        for (let i = 0; i < chartFeeder.seriesCount(); ++i)
            made.push(chart.createSeries(chartPane.lineSeriesType, chartFeeder.seriesName(i), axisTime, axisValue))
        chartFeeder.setSeries(made)
        applyChartTheme(themeWD)
        if (chartType >= 0)
            chartFeeder.setUp(chartType)
    }

    // Without a chart there are no points to empty: the chart takes the
    // set-up when it is made.
    function settupChart(type) {
        chartType = type
        if (chartPane)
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
        if (!chartAnalsys)
            return
        const light = chartAnalsys.theme === chartPane.lightTheme
        chartAnalsys.legend.labelColor = light ? (stale ? "#757575" : "#000000") : (stale ? "#a0a0a0" : "#ffffff")
    }

    function applyChartTheme(theme) {
        if (!chartAnalsys)
            return
        chartAnalsys.theme = theme === Material.Light ? chartPane.lightTheme : chartPane.darkTheme
        // A chart theme brings its own fonts.
        chartAnalsys.legend.font.pixelSize = fontSize14
        axisTime.labelsFont.pixelSize = axisLabelSize
        axisValue.labelsFont.pixelSize = axisLabelSize
        // The theme recoloured the series; they keep their own colours.
        chartFeeder.restyle()
        restyleLegend()
    }

    function applyTheme(theme) {
        const light = theme === Material.Light
        applyChartTheme(theme)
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
            ensureChart()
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
        onSeriesWanted: frameDataAnalys.ensureChart()
    }

    TableData {
        id: modelAnalsys
        objectName: "modelAnalsys"
        // A raw register read shows in the Modbus window's format and addresses.
        displayFormat: mainWD.displayFormat
        referenceAddresses: modbusWDOnUse.window !== null && modbusWDOnUse.window.referenceAddresses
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

    // Keeps the chart's points (also while the chart is hidden) and runs
    // its axes once it is made.
    ChartFeeder {
        id: chartFeeder
        objectName: "chartFeeder"
        timeAxis: frameDataAnalys.axisTime
        valueAxis: frameDataAnalys.axisValue
        plotWidth: frameDataAnalys.chartAnalsys ? frameDataAnalys.chartAnalsys.plotArea.width : 1
        seriesColors: vitualWindow.seriesColors
        active: frameDataAnalys.chartShown && frameDataAnalys.onScreen
    }

    Loader {
        id: chartLoader
        objectName: "chartLoader"
        anchors.fill: parent
        visible: frameDataAnalys.chartShown
    }

    // In the title row, after the title (and the chart's controls): the time
    // of the values on show once they are stale.
    Label {
        id: staleLabel
        objectName: "staleLabel"
        readonly property real frameX: chartToolbar && chartToolbar.visible ? chartToolbar.frameX + chartToolbar.width + 10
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
        value: chartToolbar ? Math.max(0, chartToolbar.frameX - frameDataAnalys.textObj.x - 6) : 0
        when: chartToolbar !== null && chartToolbar.visible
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
        source: Qt.resolvedUrl("../dialogs/DialogBaudrate.qml")
        properties: ({ objectName: "dialogBaudrate", idScreen: frameDataAnalys.idScreen, visible: false })
    }

    WindowOnUse {
        id: dialogEditValueOnUse
        objectName: "dialogEditValueOnUse"
        host: frameDataAnalys.Window.window
        source: Qt.resolvedUrl("../dialogs/DialogEditValue.qml")
        properties: ({ objectName: "dialogEditValue", idScreen: frameDataAnalys.idScreen, visible: false })
    }

    WindowOnUse {
        id: dialogExitChooseOnUse
        objectName: "dialogExitChooseOnUse"
        host: frameDataAnalys.Window.window
        source: Qt.resolvedUrl("../dialogs/DialogExit.qml")
        properties: ({ objectName: "dialogExitChoose", idScreen: frameDataAnalys.idScreen, idDevice: frameDataAnalys.idDevice, visible: false })
    }
}

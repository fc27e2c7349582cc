import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtCharts 2.15
import my_tabledata 1.0
import my_chartFeeder 1.0
import app.allEnum 1.0
import "../components"
import "../dialogs"

// The data frame of a screen: the analysis table, the factory table or the
// live chart of one slave device (hideView, one of View), and the edit and
// exit dialogs that act on that device. Takes only the controller signals for its
// own screen id (the chart set-up also for SCREEN_ALL).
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
    readonly property date createdAt: new Date()
    // Five time labels of "hh:mm:ss dd/MM/yyyy" fit side by side in the
    // frame only at this size; larger, the chart cuts their dates short.
    readonly property int axisLabelSize: 11

    property alias tableAnalsys: tableAnalsys
    property alias tableFactory: tableFactory
    property alias modelAnalsys: modelAnalsys
    property alias modelFactory: modelFactory
    property alias chartAnalsys: chartAnalsys
    property alias chartFeeder: chartFeeder
    property alias axisTime: axisTime
    property alias axisValue: axisValue
    property alias warnningAnalsys: warnningAnalsys
    property alias dialogBaudrate: dialogBaudrate
    property alias dialogEditValue: dialogEditValue
    property alias dialogExitChoose: dialogExitChoose

    // The 18 series are made when the chart is first set up, fed or shown,
    // not with the frame: a screen that never charts does not pay for them.
    function ensureSeries() {
        if (chartAnalsys.count > 0)
            return
        for (let i = 0; i < chartFeeder.seriesCount(); ++i)
            chartAnalsys.createSeries(ChartView.SeriesTypeLine, chartFeeder.seriesName(i), axisTime, axisValue)
    }

    // Chart set-up: value axis from 0 again; a chart layout shows its series,
    // emptied, and hides the others. Any other type leaves the series alone.
    function settupChart(type) {
        ensureSeries()
        axisValue.max = 0
        const shown = chartFeeder.seriesOfChart(type)
        if (shown.length === 0)
            return
        for (let i = 0; i < chartAnalsys.count; ++i)
            chartAnalsys.series(i).visible = false
        for (const index of shown) {
            const series = chartAnalsys.series(index)
            chartFeeder.clear(series)
            series.visible = true
        }
    }

    // One reading: the time axis runs to it; a charted value raises the value
    // axis to 10 above it when needed and relabels its series.
    function addChartPoint(type, time, value, unit) {
        axisTime.max = time
        const index = chartFeeder.seriesOfLine(type)
        if (index < 0)
            return
        ensureSeries()
        if (axisValue.max < value)
            axisValue.max = value + 10
        const series = chartAnalsys.series(index)
        chartFeeder.append(series, time, value)
        series.name = chartFeeder.legendLabel(index, value, unit)
    }

    function applyTheme(theme) {
        const light = theme === Material.Light
        chartAnalsys.theme = light ? ChartView.ChartThemeLight : ChartView.ChartThemeDark
        // A chart theme brings its own fonts.
        chartAnalsys.legend.font.pixelSize = fontSize14
        axisTime.labelsFont.pixelSize = axisLabelSize
        axisValue.labelsFont.pixelSize = axisLabelSize
        modelAnalsys.setThemeTable(light ? TableData.THEME_LIGHT : TableData.THEME_DARK)
        modelFactory.setThemeTable(light ? TableData.THEME_LIGHT : TableData.THEME_DARK)
    }

    function openEditDialog(typeDialog, datas) {
        if (typeDialog === TableData.BAUDRATE_DIA)
            dialogBaudrate.setupDialog(typeDialog, datas)
        else if (typeDialog === TableData.EDIT_DIA)
            dialogEditValue.setupDialog(typeDialog, datas)
    }

    Component.onCompleted: applyTheme(themeWD)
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
        function onDataAnalysChart(type, time, value, unit, idScreen) {
            if (idScreen === frameDataAnalys.idScreen)
                frameDataAnalys.addChartPoint(type, time, value, unit)
        }
        function onClearTable(idScreen) {
            if (idScreen !== frameDataAnalys.idScreen)
                return
            modelAnalsys.setDatasDefaul()
            modelFactory.setDatasDefaul()
            frameDataAnalys.noticeVisible = true
        }
        function onDataAnalysConsole(msg, idScreen) {
            if (idScreen !== frameDataAnalys.idScreen)
                return
            modelAnalsys.setDatas(msg)
            frameDataAnalys.noticeVisible = false
        }
        function onDataFactory(msg, idScreen) {
            if (idScreen !== frameDataAnalys.idScreen)
                return
            modelFactory.setDatas(msg)
            frameDataAnalys.noticeVisible = false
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
        target: dialogPass
        function onLoginFactoryAccepted() {
            if (frameDataAnalys.hideView === FrameDataAnalys.ViewChart)
                return
            frameDataAnalys.hideViewBK = FrameDataAnalys.ViewFactory
            frameDataAnalys.hideView = FrameDataAnalys.ViewFactory
        }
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

    TableDataAnalsys {
        id: tableAnalsys
        objectName: "tableAnalsys"
        anchors.fill: parent
        visible: frameDataAnalys.hideView === FrameDataAnalys.ViewAnalysis
        model: modelAnalsys
    }

    TableDataAnalsys {
        id: tableFactory
        objectName: "tableFactory"
        anchors.fill: parent
        visible: frameDataAnalys.hideView === FrameDataAnalys.ViewFactory
        model: modelFactory
    }

    ChartView {
        id: chartAnalsys
        objectName: "chartAnalsys"
        anchors.fill: parent
        visible: frameDataAnalys.hideView === FrameDataAnalys.ViewChart && !frameDataAnalys.noticeVisible
        antialiasing: true
        // The shadow costs start-up time even while the chart is hidden.
        dropShadowEnabled: visible
        margins.top: 0
        margins.bottom: 5
        margins.left: 5
        margins.right: 5
        legend.font.pixelSize: fontSize14
        theme: ChartView.ChartThemeDark

        DateTimeAxis {
            id: axisTime
            objectName: "axisTime"
            format: "hh:mm:ss dd/MM/yyyy"
            tickCount: 5
            // The frame's creation; the newest reading moves the maximum.
            min: frameDataAnalys.createdAt
            max: new Date(frameDataAnalys.createdAt.getTime() + 1000)
        }

        ValueAxis {
            id: axisValue
            objectName: "axisValue"
            tickCount: 8
            min: 0
            max: 200
        }

        ChartFeeder {
            id: chartFeeder
            objectName: "chartFeeder"
            timeAxis: axisTime
            plotWidth: chartAnalsys.plotArea.width
        }

        // Wheel zooms, dragging pans; the legend stays clickable above.
        MouseArea {
            id: chartMouse
            objectName: "chartMouse"
            property real lastX: 0
            property real lastY: 0
            anchors.fill: parent
            anchors.topMargin: chartAnalsys.legend.height
            acceptedButtons: Qt.LeftButton
            cursorShape: pressed ? Qt.ClosedHandCursor : Qt.ArrowCursor
            onWheel: function (wheel) {
                if (wheel.angleDelta.y > 0) {
                    chartAnalsys.zoom(1.1)
                    chartAnalsys.scrollRight(40)
                } else {
                    chartAnalsys.zoom(0.9)
                }
            }
            onPressed: function (mouse) {
                lastX = mouse.x
                lastY = mouse.y
            }
            onPositionChanged: function (mouse) {
                chartAnalsys.scrollLeft(mouse.x - lastX)
                chartAnalsys.scrollUp(mouse.y - lastY)
                lastX = mouse.x
                lastY = mouse.y
            }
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

    DialogBaudrate {
        id: dialogBaudrate
        objectName: "dialogBaudrate"
        idScreen: frameDataAnalys.idScreen
        visible: false
    }

    DialogEditValue {
        id: dialogEditValue
        objectName: "dialogEditValue"
        idScreen: frameDataAnalys.idScreen
        visible: false
    }

    DialogExit {
        id: dialogExitChoose
        objectName: "dialogExitChoose"
        idScreen: frameDataAnalys.idScreen
        idDevice: frameDataAnalys.idDevice
        visible: false
    }
}

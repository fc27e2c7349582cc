import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Templates 2.15 as T
import my_mainWindow 1.0
import mySensorModel 1.0
import my_tabledata 1.0
import my_tableModbus 1.0
import app.allEnum 1.0
import serialEnum 1.0
import enumSensor 1.0
import enumFucModbusDevice 1.0
import "components"
import "frames"
import "windows"
import "dialogs"

// The scene root: a host window, never shown, that owns the main window, the
// option windows, the controller and the palette. The frames, windows and
// dialogs read the palette, the scene flags and the ids below by name; the
// styled controls take the root as their palette object (`colors`).
ApplicationWindow {
    id: vitualWindow
    objectName: "vitualWindow"
    // Never shown: a window costs a platform window and a render of its own.
    // The windows that hang from it are shown with show(), which does not
    // wait for their transient parent.
    visible: false
    title: "Brixel Sensor"

    signal closeAllWindow()

    // Scene flags and values.
    property bool hideSerial: true
    property bool loginAccept: false
    property int numberIDdialog: TableData.UNKNOWN_DIA
    property int themeDataLog: TableData.THEME_DARK
    property string sourceImageCurrent: ""
    property string httpCurrent: ""
    property int themeWD: Material.Dark

    // Palette (assigned by themeDarkSetup() / themeLightSetup()). Eight-digit
    // colours are alpha first. The scene starts in the dark theme, its
    // palette already in the dark colours.
    readonly property var paletteDark: ({
        colorMainWD: "#303030", colorText: "white", colorTextHighlight: "#f48fb1",
        colorTextTable: "white", boderColorTable: "#424242", scrollBarColor: "#757575",
        colorMenuBar: "#424242", colorMenuBarItem: "#6d6d6d", borderColorMenuBarItem: "transparent",
        colorMenuBarBorder: "transparent", colorTextMennuBar: "white", colorTextMennuBarHighlight: "#f48fb1",
        colorMenuItem: "#424242", colorMenuItemHighlight: "#6d6d6d", borderColorMenuItem: "transparent",
        colorTextMenuItem: "white", colorTextMenuItemHighlight: "#f48fb1",
        borderColorAllGroupBox: "#424242", colorAllGroupBox: "#424242", colorTextAllGroupBox: "white",
        colorTextBox: "white", colorBox: "#424242", colorBoxItem: "#424242", borderColorBoxItem: "transparent",
        colorBoxHightLight: "#6d6d6d", boderColorBox: "#a9a9a9",
        colorCheckBox: "#e91e63", // the Material style's pink accent
        colorTextButton: "white", colorTextButtonPressed: "#f48fb1",
        colorButton: "#3fcccccc", colorButtonPressed: "#3fcccccc",
        colorProgressBarBorder: "grey", colorProgressBar: "transparent", colorProgressBarContent: "#f48fb1",
        colorDialogScan: "#424242", colorTrafficFailed: "#6a2f35",
        colorStale: "#ffb74d" // values no longer fresh, on the window and frame backgrounds
    })
    readonly property var paletteLight: ({
        colorMainWD: "#eeeeee", colorText: "black", colorTextHighlight: "black",
        colorTextTable: "black", boderColorTable: "#bdbdbd", scrollBarColor: "#bdbdbd",
        colorMenuBar: "white", colorMenuBarItem: "#2979ffff", borderColorMenuBarItem: "#b3e5fc",
        colorMenuBarBorder: "transparent", colorTextMennuBar: "black", colorTextMennuBarHighlight: "black",
        colorMenuItem: "white", colorMenuItemHighlight: "#2979ffff", borderColorMenuItem: "#b3e5fc",
        colorTextMenuItem: "black", colorTextMenuItemHighlight: "black",
        borderColorAllGroupBox: "#aeaeae", colorAllGroupBox: "#fafafa", colorTextAllGroupBox: "black",
        colorTextBox: "black", colorBox: "#d6d7d7", colorBoxItem: "white", borderColorBoxItem: "#b3e5fc",
        colorBoxHightLight: "#2979ffff", boderColorBox: "#d6d7d7",
        colorCheckBox: "#9e9e9e",
        colorTextButton: "black", colorTextButtonPressed: "#f50057",
        colorButton: "#d6d7d7", colorButtonPressed: "#d6d7d7",
        colorProgressBarBorder: "black", colorProgressBar: "#bdbdbd", colorProgressBarContent: "#32cb00",
        colorDialogScan: "#eeeeee", colorTrafficFailed: "#ffcdd2",
        colorStale: "#9a4d00"
    })
    // Chart series colours in legend order, the same in both themes: each
    // reads against the dark and the light chart background alike.
    readonly property var seriesColors: [
        "#e5533c", "#2f8fd8", "#3aa55d", "#a66bd6", "#c28408", "#d4568e",
        "#1b9e95", "#9b6fd6", "#e07020", "#9c8f17", "#2a9bc0", "#4a86e0",
        "#8a8a96", "#d4568e", "#3d7fd9", "#c28408", "#1fa08e", "#7e6be0"
    ]
    // The two sensor-list colours, assigned after the list is told of the theme.
    readonly property var sensorListDark: ({ colorDropDowmListSensor: "#424242", colorBoxItemListSensorHightLight: "#6d6d6d" })
    readonly property var sensorListLight: ({ colorDropDowmListSensor: "#d6d7d7", colorBoxItemListSensorHightLight: "#e6ffff" })

    property color colorMainWD: paletteDark.colorMainWD
    property color colorText: paletteDark.colorText
    property color colorTextHighlight: paletteDark.colorTextHighlight
    property color colorTextTable: paletteDark.colorTextTable
    property color boderColorTable: paletteDark.boderColorTable
    property color scrollBarColor: paletteDark.scrollBarColor
    property color colorMenuBar: paletteDark.colorMenuBar
    property color colorMenuBarItem: paletteDark.colorMenuBarItem
    property color borderColorMenuBarItem: paletteDark.borderColorMenuBarItem
    property color colorMenuBarBorder: paletteDark.colorMenuBarBorder
    property color colorTextMennuBar: paletteDark.colorTextMennuBar
    property color colorTextMennuBarHighlight: paletteDark.colorTextMennuBarHighlight
    property color colorMenuItem: paletteDark.colorMenuItem
    property color colorMenuItemHighlight: paletteDark.colorMenuItemHighlight
    property color borderColorMenuItem: paletteDark.borderColorMenuItem
    property color colorTextMenuItem: paletteDark.colorTextMenuItem
    property color colorTextMenuItemHighlight: paletteDark.colorTextMenuItemHighlight
    property color borderColorAllGroupBox: paletteDark.borderColorAllGroupBox
    property color colorAllGroupBox: paletteDark.colorAllGroupBox
    property color colorTextAllGroupBox: paletteDark.colorTextAllGroupBox
    property color colorTextBox: paletteDark.colorTextBox
    property color colorBox: paletteDark.colorBox
    property color colorBoxItem: paletteDark.colorBoxItem
    property color borderColorBoxItem: paletteDark.borderColorBoxItem
    property color colorBoxHightLight: paletteDark.colorBoxHightLight
    property color boderColorBox: paletteDark.boderColorBox
    property color colorCheckBox: paletteDark.colorCheckBox
    property color colorTextButton: paletteDark.colorTextButton
    property color colorTextButtonPressed: paletteDark.colorTextButtonPressed
    property color colorButton: paletteDark.colorButton
    property color colorButtonPressed: paletteDark.colorButtonPressed
    property color colorProgressBarBorder: paletteDark.colorProgressBarBorder
    property color colorProgressBar: paletteDark.colorProgressBar
    property color colorProgressBarContent: paletteDark.colorProgressBarContent
    property color colorDialogScan: paletteDark.colorDialogScan
    property color colorTrafficFailed: paletteDark.colorTrafficFailed
    property color colorDropDowmListSensor: sensorListDark.colorDropDowmListSensor
    property color colorStale: paletteDark.colorStale
    // The fill of a ticked check box: the palette's in the dark theme; in the
    // light one its grey reads as disabled, so a darker grey.
    readonly property color colorCheckBoxOn: themeWD === Material.Light ? "#616161" : colorCheckBox
    // The sensor frame's scrolling line: the written red and green on the
    // light panel, lighter ones that read on the dark panel.
    readonly property color colorLinkStripText: themeWD === Material.Light ? "red" : "#ff9e80"
    readonly property color colorLinkStripLink: themeWD === Material.Light ? "green" : "#69f0ae"
    property color colorBoxItemListSensorHightLight: sensorListDark.colorBoxItemListSensorHightLight

    // Fixed metrics.
    readonly property int maginMain: 10
    readonly property int columSpacingMain: 10
    readonly property int columContentSpacingMain: 10
    readonly property int widthCol1: 80
    readonly property int heightRow: 30
    readonly property int fontSize13: 13
    readonly property int fontSize14: 14
    readonly property int widthMenu: 200
    readonly property int heightMenu: 30
    readonly property int heightTextBox: 45
    readonly property int widthTextBox: 130
    readonly property int heightRectBox: 30

    // Calls of delay() not yet run: { due: ms since the epoch, cb }.
    property var delayQueue: []

    // Runs cb once, delayTime ms from now. Calls may overlap: each runs on time.
    function delay(delayTime, cb) {
        delayQueue.push({ due: Date.now() + delayTime, cb: cb })
        armDelayTimer()
    }

    function armDelayTimer() {
        if (delayQueue.length === 0) {
            timer.stop()
            return
        }
        const next = Math.min.apply(null, delayQueue.map(entry => entry.due))
        timer.interval = Math.max(0, next - Date.now())
        timer.restart()
    }

    function runDueDelays() {
        const now = Date.now()
        const due = delayQueue.filter(entry => entry.due <= now)
        delayQueue = delayQueue.filter(entry => entry.due > now)
        armDelayTimer()
        due.forEach(entry => entry.cb())
    }

    // Resumes the work the controller kept pending, only while a device is
    // connected; otherwise the pending work is dropped.
    function triggerPending() {
        const work = mainWD.getPendingWork()
        if (work === SENSOR.UNKNOWN)
            return
        mainWD.setPendingWork(SENSOR.UNKNOWN)
        if (!serialSettingWD.connected)
            return
        if (work === SENSOR.READINFO)
            serialSettingWD.pressReadInfo()
        else if (work === SENSOR.READ)
            modbusWDOnUse.create().pressRead()
        else if (work === SENSOR.WRITE)
            modbusWDOnUse.create().pressWrite()
    }

    function logWarning(text) {
        const prefix = themeDataLog === TableData.THEME_DARK ? "<font color='yellow'>[WARN]-"
                                                             : "<font color='#d500f9'>[WARN]-"
        return prefix + text + "</font>"
    }

    function applyPalette(colours) {
        for (const name in colours)
            vitualWindow[name] = colours[name]
    }

    // The theme in use again changes nothing: at start this spares the scene
    // recolouring and laying out every item once more.
    function themeSetup(theme, colours, sensorList, logTheme) {
        mainWD.setThemeLog(logTheme)
        if (theme === themeWD)
            return
        themeWD = theme
        applyPalette(colours)
        mainAppWD.updateTheme(themeWD)
        themeDataLog = logTheme
        applyPalette(sensorList)
        listSensor.repaintList()
        themeWDchange()
    }

    function themeDarkSetup() {
        themeSetup(Material.Dark, paletteDark, sensorListDark, TableData.THEME_DARK)
    }

    function themeLightSetup() {
        themeSetup(Material.Light, paletteLight, sensorListLight, TableData.THEME_LIGHT)
    }

    // Stateful buttons bind their colours to their busy flag and the palette,
    // so a theme switch has recoloured them already; nothing is left to do.
    function themeWDchange() {
    }

    function selectSensor(name, link, image) {
        mainWD.nameSensor = name
        httpCurrent = link
        sourceImageCurrent = image
        listSensor.showSelected(name)
    }

    // An unknown name changes nothing.
    function selectSensorByName(name) {
        const rows = modelSensor.rowCount()
        for (let row = 0; row < rows; ++row) {
            if (modelSensor.getName(row) === name) {
                selectSensor(name, modelSensor.getLink(row), modelSensor.getImage(row))
                return
            }
        }
    }

    function applyInterfaceUpdate(type, value) {
        switch (type) {
        case AppEnum.MAIN_APP_BAUDRATE:
            if (Number(value) !== -1 && Number(value) !== Number(mainWD.baudRate))
                serialSettingWD.selectBaudrate(Number(value))
            break
        case AppEnum.MAIN_APP_SLAVE_ID:
            if (Number(value) !== -1 && Number(value) !== Number(mainWD.deviceAdd))
                serialSettingWD.setSlaveId(Number(value))
            break
        case AppEnum.MAIN_APP_SCAN_RATE:
            serialSettingWD.setScanRate(Number(value))
            break
        case AppEnum.MAIN_APP_CHECKBOX_SCAN_RATE:
            serialSettingWD.setScanRateChecked(!!value)
            break
        case AppEnum.MAIN_APP_SCREENS_MORE_DEVICE:
            if (mainWD.getGroupSensor() === SENSOR.MODBUS_GROUP && Array.isArray(value))
                value.forEach(screen => mainWD.buttonAddDeviceModbusClick(screen["Slave ID"], screen["Name Screen"]))
            break
        case AppEnum.MAIN_APP_CHECKBOX_MORE_DEVICE:
            serialSettingWD.setMoreDevicesChecked(!!value)
            break
        case AppEnum.MAIN_APP_NAME_SENSOR:
            selectSensorByName(value)
            break
        case AppEnum.MAIN_APP_THEME:
            if (value === TableData.THEME_DARK)
                themeDarkSetup()
            else if (value === TableData.THEME_LIGHT)
                themeLightSetup()
            break
        case AppEnum.CONNECT_OPTION_WINDOW_DATABIT:
            connectOptions.selectDataBits(value)
            break
        case AppEnum.CONNECT_OPTION_WINDOW_PARITY:
            connectOptions.selectParity(value)
            break
        case AppEnum.CONNECT_OPTION_WINDOW_STOPBIT:
            connectOptions.selectStopBits(value)
            break
        case AppEnum.CONNECT_OPTION_WINDOW_TIMEOUT:
            connectOptions.setTimeOut(Number(value))
            break
        case AppEnum.CONNECT_OPTION_WINDOW_CONNECT_TYPE:
            connectOptions.selectConnectType(value)
            break
        case AppEnum.CONNECT_OPTION_WINDOW_IP_ADDRESS:
            connectOptions.setIpAddress(value)
            break
        case AppEnum.CONNECT_OPTION_WINDOW_TCP_PORT:
            connectOptions.setTcpPort(value)
            break
        case AppEnum.CONNECT_OPTION_WINDOW_AUTO_RECONNECT:
            connectOptions.setAutoReconnect(value)
            break
        case AppEnum.MODBUS_WINDOW_DISPLAY_FORMAT:
            mainWD.displayFormat = String(value)
            break
        case AppEnum.DIALOG_PROCESSBAR_SCAN:
            dialogScanIDOnUse.create().progress = Number(value)
            break
        case AppEnum.DIALOG_TEXT_PROCESSBAR_SCAN:
            dialogScanIDOnUse.create().infoText = "" + value
            break
        case AppEnum.CHECKBOX_MULTI_DEVICES:
            if (!value)
                serialSettingWD.unlockMoreDevices()
            break
        case AppEnum.REMOVE_ALL_SUBSCREEN_READINFO:
            mainAppWD.removeScreen(Number(value))
            break
        case AppEnum.RESET_SIZE_TABLE_DATA:
            mainAppWD.resetSizeDataTables()
            break
        }
    }

    // The host was never shown, so closing it would not end the program.
    onCloseAllWindow: Qt.quit()

    MainWindow {
        id: mainWD
        objectName: "mainWD"

        // Scene state signals: what the buttons and dialogs follow.
        signal stateReadInfo()
        signal stateRead()
        signal stateWrite()
        signal stateWriteDialog()
        signal stateExportStart(int idScreen)
        signal stateScanIDStart()
        signal stateAddScreenStart()
        signal stateRemoveScreenStart()
        signal stateReadInfo_f(int error)
        signal stateRead_f(int error)
        signal stateWrite_f(int error)
        signal stateExport_f(int error, int idScreen)
        signal stateScanID_f(int error)
        signal stateAddScreen_f(int error)
        signal stateRemoveScreen_f(int error)
        signal stateWriteDialogBaudrate_f(int error)
        signal stateWriteDialogEdit_f(int error)
    }

    Connections {
        id: workRouting
        objectName: "workRouting"
        target: mainWD

        function onStartWork(msg, idScreen) {
            switch (msg) {
            case SENSOR.READINFO:
                mainWD.stateReadInfo()
                stateConnectDevice.blinking = true
                break
            case SENSOR.READ:
                mainWD.stateRead()
                break
            case SENSOR.WRITE:
                mainWD.stateWrite()
                break
            case SENSOR.WRITE_DIALOG:
                mainWD.stateWriteDialog()
                break
            case SENSOR.EXPORT_EXCELL:
                mainWD.stateExportStart(idScreen)
                break
            case SENSOR.SCAN_ID:
                mainWD.stateScanIDStart()
                dialogScanIDOnUse.show()
                break
            case SENSOR.ADD_SCREEN:
                mainWD.stateAddScreenStart()
                break
            case SENSOR.REMOVE_SCREEN:
                mainWD.stateRemoveScreenStart()
                break
            }
        }

        function onFinishWork(msg, error, idScreen) {
            switch (msg) {
            case SENSOR.READINFO:
                mainWD.stateReadInfo_f(error)
                stateConnectDevice.blinking = false
                break
            case SENSOR.READ:
                mainWD.stateRead_f(error)
                break
            case SENSOR.WRITE:
                mainWD.stateWrite_f(error)
                break
            case SENSOR.WRITE_DIALOG:
                if (numberIDdialog === TableData.BAUDRATE_DIA)
                    mainWD.stateWriteDialogBaudrate_f(error)
                else if (numberIDdialog === TableData.EDIT_DIA)
                    mainWD.stateWriteDialogEdit_f(error)
                break
            case SENSOR.EXPORT_EXCELL:
                mainWD.stateExport_f(error, idScreen)
                triggerPending()
                break
            case SENSOR.SCAN_ID:
                mainWD.stateScanID_f(error)
                break
            case SENSOR.ADD_SCREEN:
                mainWD.stateAddScreen_f(error)
                triggerPending()
                break
            case SENSOR.REMOVE_SCREEN:
                mainWD.stateRemoveScreen_f(error)
                break
            }
        }

        function onUpdateInterfaceMainApp(type, value) {
            applyInterfaceUpdate(type, value)
        }
    }

    // Device screens: a window of its own for every further slave device.
    Connections {
        id: screenCreation
        objectName: "screenCreation"
        target: mainWD

        // The device screens' file, read when the first screen is added.
        property Component screenComponent: null

        function onAddScreenDataAnalsys(screenName, idScreen, idDevice) {
            if (screenComponent === null)
                screenComponent = Qt.createComponent("windows/ScreenDataAnalsys.qml")
            const screen = screenComponent.createObject(vitualWindow, {
                title: screenName !== "" ? screenName + " - Slave ID: " + idDevice : "Slave ID: " + idDevice,
                idDevice: idDevice,
                idScreen: idScreen
            })
            serialSettingWD.hideAddDeviceDialog()
            screen.show()
            serialSettingWD.lockMoreDevices()
            mainWD.settupAnalysChart(mainWD.getChartType(), idScreen)
        }
    }

    Timer {
        id: timer
        objectName: "timer"
        repeat: false
        onTriggered: vitualWindow.runDueDelays()
    }

    ConnectOptionsValues {
        id: connectOptions
        objectName: "connectOptions"
        window: connectOptionsWindowOnUse.window
    }

    // Made on first use, not with the scene.
    WindowOnUse {
        id: connectOptionsWindowOnUse
        objectName: "connectOptionsWindowOnUse"
        // It hangs from the host window, as it did when made with the scene.
        host: vitualWindow
        source: Qt.resolvedUrl("windows/ConnectOptionsWD.qml")
        properties: ({ objectName: "connectOptionsWindow", visible: false })
    }

    // Made on first use, not with the scene.
    WindowOnUse {
        id: modbusWDOnUse
        objectName: "modbusWDOnUse"
        // It hangs from the host window, as it did when made with the scene.
        host: vitualWindow
        source: Qt.resolvedUrl("windows/ModbusOptionsWD.qml")
        properties: ({ objectName: "modbusWD", visible: false })
    }

    // Made on first use, not with the scene.
    WindowOnUse {
        id: trafficWDOnUse
        objectName: "trafficWDOnUse"
        // It hangs from the host window: closing the main window ends the
        // program with it open.
        host: vitualWindow
        source: Qt.resolvedUrl("windows/TrafficMonitorWD.qml")
        properties: ({ objectName: "trafficWD", visible: false })
    }

    ApplicationWindow {
        id: mainAppWD
        objectName: "mainAppWD"
        visible: false
        title: "Brixel Sensor"
        width: 1172
        minimumWidth: 1172
        color: colorMainWD
        Material.theme: themeWD
        Material.background: colorMainWD

        signal removeScreen(int idScreen)
        signal resetSizeDataTables()
        signal updateTheme(int theme)

        onClosing: vitualWindow.closeAllWindow()

        Component.onCompleted: {
            const fixed = sensorSelectWD.y + sensorSelectWD.height + serialSettingWD.height
                          + columSpacingMain + trafficSummary.height + maginMain + heightMenu
            height = fixed
            minimumHeight = fixed
            maximumHeight = fixed
            themeDarkSetup()
            show()
        }

        menuBar: MenuBarStyle {
            id: menuBarMain
            objectName: "menuBarMain"
            colors: vitualWindow

            MenuStyle {
                id: menuFile
                objectName: "menuFile"
                colors: vitualWindow
                title: "File"
                entries: [
                    T.Action {
                        id: actionOpen
                        objectName: "actionOpen"
                        text: "Open"
                        shortcut: "Ctrl+O"
                        onTriggered: mainWD.openConfig()
                    },
                    T.Action {
                        id: actionSave
                        objectName: "actionSave"
                        text: "Save"
                        shortcut: "Ctrl+S"
                        onTriggered: mainWD.saveConfig()
                    }
                ]
            }
            MenuStyle {
                id: menuTools
                objectName: "menuTools"
                colors: vitualWindow
                title: "Tools"
                entries: [
                    T.Action {
                        id: actionConnection
                        objectName: "actionConnection"
                        text: "Connection"
                        onTriggered: connectOptionsWindowOnUse.show()
                    },
                    T.Action {
                        id: actionDemoBus
                        objectName: "actionDemoBus"
                        text: mainWD.demoBusRunning ? "Stop demo bus" : "Start demo bus"
                        onTriggered: {
                            if (mainWD.demoBusRunning)
                                mainWD.stopDemoBus()
                            else
                                mainWD.startDemoBus(false)
                        }
                    },
                    T.Action {
                        id: actionFactory
                        objectName: "actionFactory"
                        text: "Factory"
                        onTriggered: {
                            if (!loginAccept)
                                dialogPassOnUse.show()
                        }
                    },
                    T.Action {
                        id: actionModbus
                        objectName: "actionModbus"
                        text: "Modbus"
                        onTriggered: modbusWDOnUse.show()
                    },
                    T.Action {
                        id: actionTrafficMonitor
                        objectName: "actionTrafficMonitor"
                        text: "Traffic Monitor"
                        onTriggered: trafficWDOnUse.show()
                    }
                ]
            }
            MenuStyle {
                id: menuView
                objectName: "menuView"
                colors: vitualWindow
                title: "View"
                entries: [
                    T.Action {
                        id: actionDark
                        objectName: "actionDark"
                        text: "Dark"
                        shortcut: "Ctrl+D"
                        onTriggered: {
                            if (themeWD !== Material.Dark)
                                themeDarkSetup()
                        }
                    },
                    T.Action {
                        id: actionLight
                        objectName: "actionLight"
                        text: "Light"
                        shortcut: "Ctrl+L"
                        onTriggered: {
                            if (themeWD !== Material.Light)
                                themeLightSetup()
                        }
                    }
                ]
            }
            MenuStyle {
                id: menuHelp
                objectName: "menuHelp"
                colors: vitualWindow
                title: "Help"
                entries: [
                    T.Action {
                        id: actionAbout
                        objectName: "actionAbout"
                        text: "About"
                        onTriggered: dialogAboutOnUse.show()
                    }
                ]
            }
        }

        // Made on first use, not with the scene.
        WindowOnUse {
            id: dialogAboutOnUse
            objectName: "dialogAboutOnUse"
            host: mainAppWD
            source: Qt.resolvedUrl("windows/IntroduceVorlan.qml")
            properties: ({ objectName: "dialogAbout", visible: false })
        }

        SensorModel {
            id: modelSensor
            objectName: "modelSensor"
            Component.onCompleted: selectSensor(getName(-1), getLink(-1), getImage(-1))
        }

        // The top row hangs over the title rows of the frames declared
        // after it: it lies above them, so that each control takes the
        // presses wherever it is drawn.
        SensorSearchField {
            id: listSensor
            objectName: "listSensor"
            z: 1
            y: 5
            height: heightTextBox
            width: sensorSelectWD.width / 2 + 115
            x: sensorSelectWD.x + sensorSelectWD.width - width
            enabled: hideSerial
            sensors: modelSensor
            colors: vitualWindow
            onChosen: function (name, link, image) { selectSensor(name, link, image) }
        }

        ButtonStyle {
            id: buttonExportExcel
            objectName: "buttonExportExcel"
            colors: vitualWindow
            z: 1
            y: 5
            width: 100
            height: heightTextBox
            anchors.right: parent.right
            anchors.rightMargin: 10
            text: "Export Excel"
            onClicked: {
                if (busy)
                    mainWD.doneWorks()
                else
                    mainWD.buttonExportExcel()
            }

            Connections {
                target: mainWD
                function onStateExportStart(idScreen) {
                    if (idScreen !== AppEnum.SCREEN_MAIN)
                        return
                    buttonExportExcel.busy = true
                    buttonExportExcel.text = "Exporting ..."
                }
                function onStateExport_f(error, idScreen) {
                    if (idScreen !== AppEnum.SCREEN_MAIN)
                        return
                    buttonExportExcel.busy = false
                    buttonExportExcel.text = "Export excel"
                }
            }
        }

        ButtonStyle {
            id: buttonChooseView
            objectName: "buttonChooseView"
            colors: vitualWindow
            z: 1
            y: 5
            width: 100
            height: heightTextBox
            anchors.right: buttonExportExcel.left
            anchors.rightMargin: 10
            visible: !dataAnalysWD.noticeShown
            text: "Chart"
            onClicked: {
                if (dataAnalysWD.hideView === FrameDataAnalys.ViewChart) {
                    dataAnalysWD.hideView = dataAnalysWD.hideViewBK
                    text = "Chart"
                } else {
                    dataAnalysWD.hideView = FrameDataAnalys.ViewChart
                    text = "Table"
                }
            }
        }

        // Between the search field and the view toggle.
        FileNote {
            id: fileNoteMain
            objectName: "fileNoteMain"
            x: listSensor.x + listSensor.width + maginMain
            y: 5
            width: buttonChooseView.x - x - maginMain
            height: heightTextBox
            colors: vitualWindow
        }

        FrameSensorSelect {
            id: sensorSelectWD
            objectName: "sensorSelectWD"
            x: maginMain
            y: listSensor.y + listSensor.height - (topPadding - padding)
            width: 450
            height: 300
        }

        FrameSerialSetting {
            id: serialSettingWD
            objectName: "serialSettingWD"
            x: maginMain
            y: sensorSelectWD.y + sensorSelectWD.height + columSpacingMain
            width: sensorSelectWD.width + 120
            height: 200
        }

        // The traffic counters in one line while a line is connected; the
        // room stays, so nothing moves when it shows.
        Text {
            id: trafficSummary
            objectName: "trafficSummary"
            x: serialSettingWD.x
            y: serialSettingWD.y + serialSettingWD.height + 4
            width: parent.width - 2 * maginMain
            height: 18
            visible: mainWD.lineConnected
            text: mainWD.traffic.summary
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: fontSize13
            color: colorText
        }

        FrameDataAnalys {
            id: dataAnalysWD
            objectName: "dataAnalysWD"
            idScreen: AppEnum.SCREEN_MAIN
            x: sensorSelectWD.x + sensorSelectWD.width + columSpacingMain
            y: sensorSelectWD.y
            width: parent.width - x - maginMain
            height: sensorSelectWD.height
        }

        FrameDebugConsole {
            id: debugConsoleWD
            objectName: "debugConsoleWD"
            x: serialSettingWD.x + serialSettingWD.width + columSpacingMain
            y: serialSettingWD.y
            width: parent.width - x - maginMain
            height: serialSettingWD.height
        }

        // Set by the settings frame on every connection change.
        StatusIndicator {
            id: stateConnectDevice
            objectName: "stateConnectDevice"
            z: 1
            x: sensorSelectWD.x + (sensorSelectWD.width - width) / 2
            y: sensorSelectWD.y + sensorSelectWD.height + 10
            colors: vitualWindow
        }

        // Made on first use, not with the scene.
        WindowOnUse {
            id: dialogPassOnUse
            objectName: "dialogPassOnUse"
            host: mainAppWD
            source: Qt.resolvedUrl("dialogs/DialogPassWord.qml")
            properties: ({ objectName: "dialogPass", visible: false })
        }

        WindowOnUse {
            id: dialogScanIDOnUse
            objectName: "dialogScanIDOnUse"
            host: mainAppWD
            source: Qt.resolvedUrl("dialogs/DialogScan.qml")
            properties: ({ objectName: "dialogScanID", visible: false })
        }
    }
}

import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import app.allEnum 1.0
import "../components"
import "../frames"

// The window of a further slave device on the bus: its own data frame, its
// latest console message, its export. Created by the scene for every added
// device; closing it goes through the frame's exit dialog.
ApplicationWindow {
    id: screenDataAnalsys
    objectName: "screenDataAnalsys"

    property int idScreen: 0
    property int idDevice: 0
    property bool exportState: false
    // "Export Excel" at first, "Export excel" after an export, as the main screen's.
    property string exportIdleText: "Export Excel"
    property alias dataFrame: dataFrame
    property alias infoLabel: infoLabel
    property alias buttonExport: buttonExport
    property alias buttonView: buttonView

    width: 692 + 2 * maginMain
    height: 425
    // Room for the top row and a table of a few rows.
    minimumWidth: 480
    minimumHeight: 300
    color: colorMainWD
    Material.theme: themeWD
    Material.background: colorMainWD

    Component.onCompleted: {
        height = 3 * maginMain + 45 + 350
        // After the factory login a new device opens on its factory table.
        if (loginAccept) {
            dataFrame.hideViewBK = FrameDataAnalys.ViewFactory
            dataFrame.hideView = FrameDataAnalys.ViewFactory
        }
    }

    onClosing: function (close) {
        close.accepted = false
        dataFrame.dialogExitChooseOnUse.show()
    }

    Connections {
        target: mainWD
        function onDebugConsole(msg, idScreen) {
            if (idScreen === screenDataAnalsys.idScreen)
                infoLabel.text = msg
        }
        function onStateExportStart(idScreen) {
            if (idScreen === screenDataAnalsys.idScreen)
                screenDataAnalsys.exportState = true
        }
        function onStateExport_f(error, idScreen) {
            if (idScreen !== screenDataAnalsys.idScreen)
                return
            screenDataAnalsys.exportState = false
            screenDataAnalsys.exportIdleText = "Export excel"
        }
    }

    Connections {
        target: mainAppWD
        function onRemoveScreen(idScreen) {
            const all = idScreen === AppEnum.SCREEN_ALL
            const exit = dataFrame.dialogExitChoose
            if (!all && !(idScreen === screenDataAnalsys.idScreen && exit !== null && exit.visible))
                return
            // A visible modal child window must be hidden before it goes.
            dataFrame.dialogExitChooseOnUse.hide()
            dataFrame.dialogEditValueOnUse.hide()
            dataFrame.dialogBaudrateOnUse.hide()
            screenDataAnalsys.hide()
            screenDataAnalsys.destroy()
            if (!all)
                triggerPending()
        }
    }

    Label {
        id: infoLabel
        objectName: "infoLabel"
        anchors.left: parent.left
        anchors.leftMargin: maginMain
        anchors.verticalCenter: buttonExport.verticalCenter
        anchors.right: buttonView.left
        anchors.rightMargin: maginMain
        // Console lines: the controller's forms are their only markup, and
        // they escape what they carry (a port, a path, a system error).
        textFormat: Text.StyledText
        elide: Text.ElideRight
        font.pixelSize: fontSize14
        color: colorText
        visible: !fileNote.visible
    }

    // Where this screen's export went, in the information label's place.
    FileNote {
        id: fileNote
        objectName: "fileNote"
        anchors.fill: infoLabel
        idScreen: screenDataAnalsys.idScreen
        colors: vitualWindow
    }

    ButtonStyle {
        id: buttonView
        objectName: "buttonView"
        colors: vitualWindow
        width: 100
        height: 45
        y: maginMain
        anchors.right: buttonExport.left
        anchors.rightMargin: maginMain
        visible: !dataFrame.noticeShown
        text: dataFrame.hideView === FrameDataAnalys.ViewChart ? "Table" : "Chart"
        onClicked: dataFrame.hideView = dataFrame.hideView === FrameDataAnalys.ViewChart ? dataFrame.hideViewBK
                                                                                        : FrameDataAnalys.ViewChart
    }

    ButtonStyle {
        id: buttonExport
        objectName: "buttonExport"
        colors: vitualWindow
        width: 100
        height: 45
        y: maginMain
        anchors.right: parent.right
        anchors.rightMargin: maginMain
        busy: screenDataAnalsys.exportState
        text: busy ? "Exporting ..." : screenDataAnalsys.exportIdleText
        onClicked: {
            if (busy)
                mainWD.doneWorks()
            else
                mainWD.buttonExportExcel(screenDataAnalsys.title, screenDataAnalsys.idScreen)
        }
    }

    // Fills the window under the top row and follows its size.
    FrameDataAnalys {
        id: dataFrame
        objectName: "dataFrame"
        idScreen: screenDataAnalsys.idScreen
        idDevice: screenDataAnalsys.idDevice
        anchors.left: parent.left
        anchors.leftMargin: maginMain
        anchors.top: buttonExport.bottom
        anchors.topMargin: maginMain
        anchors.right: parent.right
        anchors.rightMargin: maginMain
        anchors.bottom: parent.bottom
        anchors.bottomMargin: maginMain
    }
}

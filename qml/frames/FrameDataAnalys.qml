import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The data frame of a screen: analysis table, factory table or chart.
GroupBoxStyle {
    id: frameDataAnalys
    objectName: "frameDataAnalys"
    boxName: "Data Analysis"

    property int idScreen: 0
    property int idDevice: 0
    property int hideView: 1
    property int hideViewBK: 1
    property bool noticeVisible: true
    readonly property bool noticeShown: noticeVisible

    Connections {
        target: mainWD
        function onDataAnalysConsole(msg, idScreen) {
            if (idScreen === frameDataAnalys.idScreen)
                frameDataAnalys.noticeVisible = false
        }
        function onDataFactory(msg, idScreen) {
            if (idScreen === frameDataAnalys.idScreen)
                frameDataAnalys.noticeVisible = false
        }
        function onClearTable(idScreen) {
            if (idScreen === frameDataAnalys.idScreen)
                frameDataAnalys.noticeVisible = true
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
}

import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import "../components"
import "../frames"

// "Traffic Monitor": every transaction of the line as a row, with its time,
// bytes, round-trip time and result class; the counters since connect and a
// hint where a pattern is known. The rows live in mainWD.traffic; this
// window only shows them, and makes its controls only while it is shown.
Window {
    id: trafficWD
    objectName: "trafficWD"
    title: "Traffic Monitor"
    visible: false
    width: 1100
    height: 600
    minimumWidth: 900
    minimumHeight: 400
    color: colorMainWD
    Material.theme: themeWD
    Material.background: colorMainWD

    // time, slave, function, start / count, TX, RX, RTT, result
    readonly property var columns: [96, 46, 36, 90, 240, 320, 76, 150]
    readonly property var headers: ["Time", "Slave", "Fn", "Start / Count", "TX", "RX", "RTT", "Result"]

    Loader {
        id: contentLoader
        objectName: "contentLoader"
        anchors.fill: parent
        active: trafficWD.visible
        sourceComponent: trafficContent
    }

    Component {
        id: trafficContent

        TrafficMonitorContent {
            colors: vitualWindow
            traffic: mainWD.traffic
            view: mainWD.trafficView
            columns: trafficWD.columns
            headers: trafficWD.headers
            onSaveRequested: mainWD.buttonSaveTrafficClick()
        }
    }
}

import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import "../components"

// Progress of the slave ID scan.
Window {
    id: dialogScan
    objectName: "dialogScan"
    title: "Auto Scan ID"
    width: 420
    height: 170
    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    color: "transparent"
    Material.theme: themeWD

    property int progress: 0
    property string infoText: ""
}

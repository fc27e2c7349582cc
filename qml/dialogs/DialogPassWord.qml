import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import "../components"

// Factory login.
Window {
    id: dialogPassWord
    objectName: "dialogPassWord"
    title: "Factory Login v1.0.5"
    width: 341
    height: 134
    flags: Qt.Dialog
    modality: Qt.WindowModal
    color: colorMainWD
    Material.theme: themeWD
    Material.background: colorMainWD

    signal loginFactoryAccepted()
}

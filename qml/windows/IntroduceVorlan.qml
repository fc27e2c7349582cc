import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// The about page.
Window {
    id: introduceVorlan
    objectName: "introduceVorlan"
    title: "About"
    width: 535
    height: 550
    maximumWidth: 600
    maximumHeight: 640
    flags: Qt.Dialog
    modality: Qt.WindowModal
    color: "white"
    Material.theme: themeWD
}

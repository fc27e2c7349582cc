import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import serialEnum 1.0
import "../components"

// The connection window: serial framing and response time-out.
Window {
    id: connectOptionsWD
    objectName: "connectOptionsWD"
    title: "Connection"
    width: 500
    height: 400
    color: colorMainWD
    Material.theme: themeWD
    Material.background: colorMainWD

    function selectDataBits(v) {
        if ([QSerialPort.Data7, QSerialPort.Data8].indexOf(Number(v)) >= 0)
            mainWD.dataBits = Number(v)
    }
    function selectParity(v) {
        if ([QSerialPort.NoParity, QSerialPort.EvenParity, QSerialPort.OddParity].indexOf(Number(v)) >= 0)
            mainWD.parity = Number(v)
    }
    function selectStopBits(v) {
        if ([QSerialPort.OneStop, QSerialPort.TwoStop].indexOf(Number(v)) >= 0)
            mainWD.stopBits = Number(v)
    }
    function setTimeOut(ms) { mainWD.timeOuts = ms }
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The selected sensor's picture and web link.
GroupBoxStyle {
    id: frameSensorSelect
    objectName: "frameSensorSelect"
    boxName: "Sensor Select "
    enabled: hideSerial
}

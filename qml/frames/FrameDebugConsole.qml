import QtQuick 2.15
import QtQuick.Controls 2.15
import "../components"

// The console of screen 0 ("Data Log").
GroupBoxStyle {
    id: frameDebugConsole
    objectName: "frameDebugConsole"
    boxName: "Data Log"
}

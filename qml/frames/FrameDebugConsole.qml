import QtQuick 2.15
import QtQuick.Controls 2.15
import app.allEnum 1.0
import "../components"

// The console ("Data Log") of screen 0: every log line and TX/RX frame, the
// newest kept in view. Past `maxLength` displayed characters it starts
// again empty, so a day of traffic does not slow the scene down.
GroupBoxStyle {
    id: frameDebugConsole
    objectName: "frameDebugConsole"
    colors: vitualWindow
    boxName: "Data Log"

    property int maxLength: 5000
    property alias contentDebug: contentDebug

    // The message, then its line break: the break counts towards the limit
    // with the line it ends.
    function appendLine(msg) {
        contentDebug.insert(contentDebug.length, msg + "<br>")
        if (contentDebug.length > maxLength)
            contentDebug.clear()
        contentDebug.cursorPosition = contentDebug.length
    }

    Connections {
        target: mainWD
        function onDebugConsole(msg, idScreen) {
            if (idScreen === AppEnum.SCREEN_MAIN)
                frameDebugConsole.appendLine(msg)
        }
    }

    ScrollView {
        id: scrollDebug
        objectName: "scrollDebug"
        anchors.fill: parent
        anchors.margins: 5
        clip: true

        TextArea {
            id: contentDebug
            objectName: "contentDebug"
            textFormat: TextEdit.RichText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: fontSize13
            color: colorText
            background: null
        }
    }
}

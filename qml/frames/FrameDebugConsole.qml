import QtQuick 2.15
import QtQuick.Controls 2.15
import app.allEnum 1.0
import my_tabledata 1.0
import "../components"

// The console ("Data Log") of screen 0: every log line and TX/RX frame, the
// newest kept in view. Past `maxLength` displayed characters it starts
// again empty, so a day of traffic does not slow the scene down. The lines
// reach the text through its LogFeed, a few times a second at most.
GroupBoxStyle {
    id: frameDebugConsole
    objectName: "frameDebugConsole"
    colors: vitualWindow
    boxName: "Data Log"

    property int maxLength: 5000
    property alias contentDebug: contentDebug
    property alias logFeed: logFeed

    LogFeed {
        id: logFeed
        objectName: "logFeed"
        controller: mainWD
        screen: AppEnum.SCREEN_MAIN
        document: contentDebug.textDocument
        maxLength: frameDebugConsole.maxLength
        onAppended: contentDebug.cursorPosition = contentDebug.length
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

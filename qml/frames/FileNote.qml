import QtQuick 2.15
import QtQuick.Controls 2.15

// Where a file the user asked for went (an export, a configuration), or
// that it failed: the controller's fileNote for screen `idScreen`, shown
// `shownMs` ms after it came and then gone, long after the console has
// moved on. One single-shot timer: nothing runs at rest.
Label {
    id: fileNote
    objectName: "fileNote"

    property int idScreen: 0
    property int shownMs: 15000
    property bool ok: true
    // The palette (the scene root's colour properties).
    property QtObject colors

    visible: noteTimer.running
    textFormat: Text.PlainText // a path of the system's
    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    maximumLineCount: 2
    verticalAlignment: Text.AlignVCenter
    font.pixelSize: fontSize13
    color: ok ? colors.colorText : colors.colorStale

    Connections {
        target: mainWD
        function onFileNote(text, ok, idScreen) {
            if (idScreen !== fileNote.idScreen)
                return
            fileNote.text = text
            fileNote.ok = ok
            noteTimer.restart()
        }
    }

    Timer {
        id: noteTimer
        objectName: "noteTimer"
        interval: fileNote.shownMs
        repeat: false
    }
}

import QtQuick 2.15

// A window or dialog made when it is first used, not with the scene: the
// scene starts without it, and its file is not even read before. `window` is
// null until create() (or show()) makes it from the file at `source` (an
// absolute URL: Qt.resolvedUrl() where it is declared) with `properties`, as
// a transient window of `host`; it then stays, with its state and behaviour
// as if it had been there all along.
QtObject {
    id: windowOnUse
    objectName: "windowOnUse"

    property url source
    property var properties: ({})
    property var host: null
    property QtObject window: null

    function create() {
        if (window === null) {
            const initial = Object.assign({}, properties, host ? { transientParent: host } : {})
            window = Qt.createComponent(source).createObject(host ? host : windowOnUse, initial)
        }
        return window
    }

    function show() {
        create().show()
    }

    // Hides the window if it was made; makes nothing.
    function hide() {
        if (window !== null)
            window.hide()
    }

    // Closes the window if it was made, as its frame's close button does;
    // makes nothing.
    function close() {
        if (window !== null)
            window.close()
    }
}

import QtQuick 2.15

// A window or dialog made when it is first used, not with the scene: the
// scene starts without it. `window` is null until create() (or show())
// makes it from `component`, as a transient window of `host`; it then
// stays, with its id, state and behaviour as if it had been there all along.
QtObject {
    id: windowOnUse
    objectName: "windowOnUse"

    property Component component
    property var host: null
    property QtObject window: null

    function create() {
        if (window === null)
            window = component.createObject(host ? host : windowOnUse, host ? { transientParent: host } : {})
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

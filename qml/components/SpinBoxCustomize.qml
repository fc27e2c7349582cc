import QtQuick 2.15
import QtQuick.Controls 2.15

// An editable spin box whose typed numbers are committed after a pause: the
// arrows change the value at once; typed text emits overRange() or
// clearWaringText() at once and becomes the value `commitPause` ms after the
// last keystroke, or is put back (with a console warning) if it is not a
// number in from..to by then. `textUpdate` is the shown text.
SpinBox {
    id: spinBoxCustomize
    objectName: "spinBoxCustomize"

    property alias textUpdate: spinInput.text
    property int commitPause: 3000
    // Screen whose console receives the range warning.
    property int consoleScreen: 0
    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors
    property bool completed: false
    property bool restoring: false

    signal overRange()
    signal clearWaringText()

    editable: true
    height: heightTextBox
    font.pixelSize: fontSize14
    value: 50
    opacity: enabled ? 1.0 : 0.5

    textFromValue: function (v) { return "" + v }
    valueFromText: function (text) {
        const typed = parseTyped(text)
        return inRange(typed) ? typed : value
    }

    function parseTyped(text) {
        return /^\s*-?\d+\s*$/.test(text) ? parseInt(text, 10) : NaN
    }

    function inRange(number) {
        return !isNaN(number) && number >= Math.min(from, to) && number <= Math.max(from, to)
    }

    function restoreText() {
        restoring = true
        spinInput.text = "" + value
        restoring = false
    }

    function textEdited() {
        if (!completed || restoring)
            return
        const typed = parseTyped(spinInput.text)
        if (typed === value)
            return
        if (inRange(typed))
            clearWaringText()
        else
            overRange()
        commitTimer.restart()
    }

    function commitTyped() {
        const typed = parseTyped(spinInput.text)
        if (inRange(typed)) {
            value = typed
            return
        }
        overRange()
        mainWD.debugConsole(logWarning("Range value edit: [" + from + "-" + to + "]\n"), consoleScreen)
        restoreText()
    }

    onValueChanged: {
        commitTimer.stop()
        if (completed)
            restoreText()
    }
    Component.onCompleted: {
        restoreText()
        completed = true
    }

    Timer {
        id: commitTimer
        objectName: "commitTimer"
        interval: spinBoxCustomize.commitPause
        repeat: false
        onTriggered: spinBoxCustomize.commitTyped()
    }

    contentItem: TextInput {
        id: spinInput
        objectName: "spinInput"
        z: 2
        font: spinBoxCustomize.font
        color: spinBoxCustomize.hovered ? spinBoxCustomize.colors.colorTextHighlight : spinBoxCustomize.colors.colorTextBox
        selectionColor: "#f48fb1"
        selectedTextColor: spinBoxCustomize.colors.colorTextBox
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        leftPadding: 5
        rightPadding: 5
        readOnly: !spinBoxCustomize.editable
        selectByMouse: true
        validator: RegularExpressionValidator { regularExpression: /-?[0-9]*/ }
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onTextChanged: spinBoxCustomize.textEdited()
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15
import QtQuick.Templates 2.15 as T

// An editable spin box whose typed numbers are committed after a pause: the
// arrows change the value at once; typed text emits overRange() or
// clearWaringText() at once and becomes the value `commitPause` ms after the
// last keystroke, or is put back (with a console warning) if it is not a
// number in from..to by then. `textUpdate` is the shown text. Built on the
// template rather than the Material spin box, whose buttons are as wide as
// the box is high and leave the digits no room of their own.
T.SpinBox {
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
    implicitWidth: 130
    implicitHeight: heightTextBox
    leftPadding: mirrored ? up.indicator.width : down.indicator.width
    rightPadding: mirrored ? down.indicator.width : up.indicator.width
    topPadding: 8
    bottomPadding: 8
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

    // The Material spin box's line under the digits.
    background: Item {
        id: spinBackground
        objectName: "spinBackground"
        implicitWidth: 130
        implicitHeight: heightTextBox
        Rectangle {
            id: spinLine
            objectName: "spinLine"
            x: spinBoxCustomize.leftPadding
            y: parent.height - height - 6
            width: spinBoxCustomize.availableWidth
            height: spinBoxCustomize.activeFocus ? 2 : 1
            color: spinBoxCustomize.activeFocus ? spinBoxCustomize.Material.accentColor : spinBoxCustomize.Material.hintTextColor
        }
    }

    // Narrow buttons, so that the digits have their own room between them.
    down.indicator: Rectangle {
        id: downButton
        objectName: "downButton"
        x: spinBoxCustomize.mirrored ? spinBoxCustomize.width - width : 0
        height: spinBoxCustomize.height
        implicitWidth: 28
        color: spinBoxCustomize.down.pressed ? spinBoxCustomize.colors.colorBoxHightLight : "transparent"
        Text {
            id: downSign
            objectName: "downSign"
            anchors.centerIn: parent
            text: "\u2212"
            font.pixelSize: 18
            color: spinBoxCustomize.colors.colorTextBox
            opacity: spinBoxCustomize.value > Math.min(spinBoxCustomize.from, spinBoxCustomize.to) ? 1 : 0.4
        }
    }
    up.indicator: Rectangle {
        id: upButton
        objectName: "upButton"
        x: spinBoxCustomize.mirrored ? 0 : spinBoxCustomize.width - width
        height: spinBoxCustomize.height
        implicitWidth: 28
        color: spinBoxCustomize.up.pressed ? spinBoxCustomize.colors.colorBoxHightLight : "transparent"
        Text {
            id: upSign
            objectName: "upSign"
            anchors.centerIn: parent
            text: "+"
            font.pixelSize: 18
            color: spinBoxCustomize.colors.colorTextBox
            opacity: spinBoxCustomize.value < Math.max(spinBoxCustomize.from, spinBoxCustomize.to) ? 1 : 0.4
        }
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

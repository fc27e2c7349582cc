import QtQuick 2.15
import QtQuick.Controls 2.15

// A label and, right of it, a delayed-commit spin box.
Row {
    id: spinBoxStyle
    objectName: "spinBoxStyle"

    property alias textObj: textObj
    property alias spinBox1: spinBox1
    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors

    spacing: 5

    Label {
        id: textObj
        objectName: "textObj"
        height: spinBox1.height
        font.pixelSize: fontSize14
        color: spinBoxStyle.colors.colorTextBox
        verticalAlignment: Text.AlignVCenter
    }

    SpinBoxCustomize {
        id: spinBox1
        objectName: "spinBox1"
        colors: spinBoxStyle.colors
        width: widthTextBox
        height: heightTextBox
        from: 0
        to: 10000
        value: 1000
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.Material 2.15

// A label and a boxed single-line text input.
Row {
    id: textInputSyle
    objectName: "textInputSyle"

    property alias textObj: textObj
    property alias textInput1: textInput1
    property alias inputWidth: inputBox.width
    property alias inputHeight: inputBox.height
    // The palette: an object with the palette's colour properties (the
    // scene root).
    property QtObject colors

    spacing: 5

    Label {
        id: textObj
        objectName: "textObj"
        height: inputBox.height
        font.pixelSize: fontSize14
        color: textInputSyle.colors.colorTextBox
        verticalAlignment: Text.AlignVCenter
    }

    Rectangle {
        id: inputBox
        objectName: "inputBox"
        width: 150
        height: heightRectBox
        border.color: textInputSyle.colors.boderColorBox
        // White in the light theme; the combo boxes' fill in the dark one,
        // where white would glare.
        color: textInput1.activeFocus ? textInputSyle.colors.colorBoxHightLight
                                      : themeWD === Material.Dark ? textInputSyle.colors.colorBox : "white"

        TextInput {
            id: textInput1
            objectName: "textInput1"
            anchors.fill: parent
            leftPadding: 5
            rightPadding: 5
            font.pixelSize: fontSize14
            color: textInputSyle.colors.colorTextBox
            selectionColor: "#f48fb1"
            selectedTextColor: "black"
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            clip: true
        }
    }
}

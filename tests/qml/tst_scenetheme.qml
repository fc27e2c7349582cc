import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import QtTest 1.15
import my_tabledata 1.0

// Both palette columns, the theme switch through the View menu, and the
// styled controls following a switch without being recreated.
SceneTestCase {
    id: sceneTheme
    name: "SceneTheme"

    // property: [dark, light]
    readonly property var palette: ({
        colorMainWD: ["#303030", "#eeeeee"], colorText: ["white", "black"],
        colorTextHighlight: ["#f48fb1", "black"], colorTextTable: ["white", "black"],
        boderColorTable: ["#424242", "#bdbdbd"], scrollBarColor: ["#757575", "#bdbdbd"],
        colorMenuBar: ["#424242", "white"], colorMenuBarItem: ["#6d6d6d", "#2979ffff"],
        borderColorMenuBarItem: ["transparent", "#b3e5fc"], colorMenuBarBorder: ["transparent", "transparent"],
        colorTextMennuBar: ["white", "black"], colorTextMennuBarHighlight: ["#f48fb1", "black"],
        colorMenuItem: ["#424242", "white"], colorMenuItemHighlight: ["#6d6d6d", "#2979ffff"],
        borderColorMenuItem: ["transparent", "#b3e5fc"], colorTextMenuItem: ["white", "black"],
        colorTextMenuItemHighlight: ["#f48fb1", "black"], borderColorAllGroupBox: ["#424242", "#aeaeae"],
        colorAllGroupBox: ["#424242", "#fafafa"], colorTextAllGroupBox: ["white", "black"],
        colorTextBox: ["white", "black"], colorBox: ["#424242", "#d6d7d7"], colorBoxItem: ["#424242", "white"],
        borderColorBoxItem: ["transparent", "#b3e5fc"], colorBoxHightLight: ["#6d6d6d", "#2979ffff"],
        boderColorBox: ["#a9a9a9", "#d6d7d7"], colorCheckBox: ["#e91e63", "#9e9e9e"],
        colorTextButton: ["white", "black"], colorTextButtonPressed: ["#f48fb1", "#f50057"],
        colorButton: ["#3fcccccc", "#d6d7d7"], colorButtonPressed: ["#3fcccccc", "#d6d7d7"],
        colorProgressBarBorder: ["grey", "black"], colorProgressBar: ["transparent", "#bdbdbd"],
        colorProgressBarContent: ["#f48fb1", "#32cb00"], colorDialogScan: ["#424242", "#eeeeee"],
        colorDropDowmListSensor: ["#424242", "#d6d7d7"], colorBoxItemListSensorHightLight: ["#6d6d6d", "#e6ffff"]
    })

    SignalSpy { id: updateThemeSpy; signalName: "updateTheme" }

    function initTestCase() {
        loadScene()
        updateThemeSpy.target = find("mainAppWD")
    }

    function cleanupTestCase() {
        updateThemeSpy.target = null
        unloadScene()
    }

    function verifyColumn(column) {
        for (const name in palette)
            verify(Qt.colorEqual(scene[name], palette[name][column]), name + " is " + scene[name])
    }

    function test_startsDark() {
        compare(scene.themeWD, Material.Dark)
        compare(scene.themeDataLog, TableData.THEME_DARK)
        verifyColumn(0)
    }

    function test_switch_data() {
        return [
            { tag: "light", action: "actionLight", column: 1, theme: Material.Light, log: TableData.THEME_LIGHT,
              prefix: "<font color='#d500f9'>[WARN]-" },
            { tag: "light again changes nothing", action: "actionLight", column: 1, theme: Material.Light,
              log: TableData.THEME_LIGHT, prefix: "<font color='#d500f9'>[WARN]-", unchanged: true },
            { tag: "dark", action: "actionDark", column: 0, theme: Material.Dark, log: TableData.THEME_DARK,
              prefix: "<font color='yellow'>[WARN]-" },
            { tag: "dark again changes nothing", action: "actionDark", column: 0, theme: Material.Dark,
              log: TableData.THEME_DARK, prefix: "<font color='yellow'>[WARN]-", unchanged: true }
        ]
    }

    // The View menu's entries; a second choice of the current theme emits nothing.
    function test_switch(data) {
        updateThemeSpy.clear()
        find(data.action).trigger()
        compare(updateThemeSpy.count, data.unchanged ? 0 : 1)
        if (!data.unchanged)
            compare(updateThemeSpy.signalArguments[0][0], data.theme)
        compare(scene.themeWD, data.theme)
        compare(scene.themeDataLog, data.log)
        verifyColumn(data.column)
        compare(scene.logWarning("Range value edit: [0-60000]\n"), data.prefix + "Range value edit: [0-60000]\n</font>")
        // The styled controls follow the palette.
        const sensorFrame = sceneSupport.find(find("sensorSelectWD"), "boxBackground")
        verify(Qt.colorEqual(sensorFrame.color, palette.colorAllGroupBox[data.column]))
        verify(Qt.colorEqual(find("mainAppWD").color, palette.colorMainWD[data.column]))
        verify(Qt.colorEqual(find("statusLabel").color, palette.colorText[data.column]))
        verify(Qt.colorEqual(find("buttonDropDown").color, palette.colorDropDowmListSensor[data.column]))
    }

    // The theme switch repaints the sensor list: an open popup with a search
    // text stays open with the same text.
    function test_switchKeepsSearch() {
        const listSensor = find("listSensor")
        const popupSensor = find("popupSensor")
        listSensor.text = "CO2"
        tryVerify(() => popupSensor.opened)
        scene.themeLightSetup()
        compare(listSensor.text, "CO2")
        tryVerify(() => popupSensor.opened && popupSensor.visible)
        scene.themeDarkSetup()
        listSensor.text = ""
        tryVerify(() => !popupSensor.opened)
    }
}

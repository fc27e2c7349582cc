import QtQuick 2.15
import QtQuick.Controls.Material 2.15
import QtTest 1.15
import enumSensor 1.0

// The styled controls in the scene's context: the delayed commit of the spin
// box, the dialog shell, the main screen's export button and view toggle,
// the menus' shortcuts and the about page.
SceneTestCase {
    id: styledControls
    name: "StyledControls"

    SignalSpy { id: consoleSpy; signalName: "debugConsole" }

    function initTestCase() {
        loadScene()
        consoleSpy.target = mainWD
    }

    function cleanupTestCase() {
        consoleSpy.target = null
        unloadScene()
    }

    function init() {
        consoleSpy.clear()
    }

    // A styled control in the scene's colours.
    function create(file, properties) {
        const object = sceneSupport.createInScene("qrc:/components/" + file, scene, find("mainAppWD").contentItem,
                                                  Object.assign({ colors: scene }, properties))
        verify(object !== null, file)
        return object
    }

    function consoleLines(text) {
        let count = 0
        for (let i = 0; i < consoleSpy.count; ++i) {
            if (("" + consoleSpy.signalArguments[i][0]).indexOf(text) >= 0)
                ++count
        }
        return count
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, styledControls, { target: target, signalName: signalName })
    }

    function test_spinBoxDefaults() {
        const spin = create("SpinBoxCustomize.qml")
        compare(spin.commitPause, 3000)
        compare(spin.value, 50)
        compare(spin.textUpdate, "50")
        compare(spin.opacity, 1)
        spin.enabled = false
        compare(spin.opacity, 0.5)
        spin.destroy()
    }

    function test_spinBoxArrowsCommitAtOnce() {
        const spin = create("SpinBoxCustomize.qml", { from: 0, to: 60000, value: 1000 })
        spin.increase()
        compare(spin.value, 1001)
        compare(spin.textUpdate, "1001")
        spin.destroy()
    }

    function test_spinBoxRestores_data() {
        return [
            { tag: "above the range", typed: "70000" },
            { tag: "below the range", typed: "-5" },
            { tag: "no number", typed: "" }
        ]
    }

    // Out of range: overRange() at once, the old value back after the pause
    // with the range warning on the console.
    function test_spinBoxRestores(data) {
        const spin = create("SpinBoxCustomize.qml", { from: 0, to: 60000, value: 1000, commitPause: 150 })
        const overRange = spy(spin, "overRange")
        spin.textUpdate = data.typed
        compare(overRange.count, 1)
        compare(spin.value, 1000)
        compare(consoleLines("Range value edit"), 0)
        tryCompare(spin, "textUpdate", "1000", 5000)
        compare(spin.value, 1000)
        compare(overRange.count, 2)
        compare(consoleLines(scene.logWarning("Range value edit: [0-60000]\n")), 1)
        spin.destroy()
    }

    // In range: clearWaringText() at once, the value commitPause ms after the
    // last keystroke, not before.
    function test_spinBoxCommitsAfterPause() {
        const spin = create("SpinBoxCustomize.qml", { from: 0, to: 60000, value: 1000, commitPause: 300 })
        const clearWarning = spy(spin, "clearWaringText")
        let committedAt = 0
        spin.valueChanged.connect(() => { committedAt = Date.now() })
        let lastKeystroke = 0
        for (const typed of ["2", "25", "250"]) {
            spin.textUpdate = typed
            lastKeystroke = Date.now()
            compare(spin.value, 1000)
        }
        compare(clearWarning.count, 3)
        tryCompare(spin, "value", 250, 5000)
        verify(committedAt - lastKeystroke >= 300 * 0.9, "committed " + (committedAt - lastKeystroke) + " ms after the keystroke")
        compare(spin.textUpdate, "250")
        compare(consoleLines("Range value edit"), 0)
        spin.destroy()
    }

    function test_dialogShell() {
        const shell = create("DialogShell.qml", { width: 400, height: 200, refuseCloseWhileBusy: true, warningInterval: 100 })
        const applied = spy(shell, "applyClicked")
        const cancelled = spy(shell, "cancelClicked")
        shell.show()
        compare(shell.buttonApply.text, "Apply")
        compare(shell.buttonApply.Accessible.name, "Apply")
        shell.buttonApply.clicked()
        compare(applied.count, 1)
        shell.buttonCancel.clicked()
        compare(cancelled.count, 1)

        shell.warnText = "<i>Edit Fail</i>"
        tryCompare(shell, "warnText", "", 5000)

        shell.busy = true
        compare(shell.buttonApply.text, "Applying ...")
        compare(shell.buttonApply.busy, true)
        shell.buttonApply.clicked()
        compare(applied.count, 1)
        shell.close()
        verify(shell.visible)
        shell.busy = false
        shell.close()
        verify(!shell.visible)
        shell.destroy()
    }

    // "Export Excel": busy on the main screen's export only; idle again as
    // "Export excel". A click while idle asks for an export (refused here:
    // nothing to export), while busy it asks the work to stop.
    function test_exportButton() {
        const button = find("buttonExportExcel")
        compare(button.text, "Export Excel")
        compare(button.busy, false)
        button.clicked()
        compare(consoleLines("No data to export"), 1)

        mainWD.startWork(SENSOR.EXPORT_EXCELL, 1)
        compare(button.text, "Export Excel")
        mainWD.startWork(SENSOR.EXPORT_EXCELL, 0)
        compare(button.text, "Exporting ...")
        compare(button.Accessible.name, "Exporting ...")
        verify(button.busy)
        button.clicked()
        compare(consoleLines("No data to export"), 1)

        mainWD.finishWork(SENSOR.EXPORT_EXCELL, 0, 1)
        verify(button.busy)
        mainWD.finishWork(SENSOR.EXPORT_EXCELL, -1, 0)
        compare(button.text, "Export excel")
        verify(!button.busy)
    }

    function test_viewToggle() {
        const toggle = find("buttonChooseView")
        const dataAnalysWD = find("dataAnalysWD")
        compare(toggle.visible, !dataAnalysWD.noticeShown)
        dataAnalysWD.hideViewBK = 2
        dataAnalysWD.hideView = 2
        toggle.clicked()
        compare(dataAnalysWD.hideView, 3)
        compare(toggle.text, "Table")
        toggle.clicked()
        compare(dataAnalysWD.hideView, 2)
        compare(toggle.text, "Chart")
        dataAnalysWD.hideViewBK = 1
        dataAnalysWD.hideView = 1
    }

    function test_menuShortcuts_data() {
        return [
            { tag: "Ctrl+L", key: Qt.Key_L, dark: false },
            { tag: "Ctrl+D", key: Qt.Key_D, dark: true }
        ]
    }

    function test_menuShortcuts(data) {
        const mainAppWD = find("mainAppWD")
        mainAppWD.requestActivate()
        tryVerify(() => mainAppWD.active)
        sceneSupport.keyClick(mainAppWD, data.key, Qt.ControlModifier)
        tryCompare(scene, "themeDataLog", data.dark ? 0 : 1)
    }

    // Tools > Factory opens the password dialog until the login is accepted.
    function test_factoryEntry() {
        const dialogPass = find("dialogPass")
        find("actionFactory").trigger()
        verify(dialogPass.visible)
        dialogPass.hide()
        scene.loginAccept = true
        find("actionFactory").trigger()
        verify(!dialogPass.visible)
        scene.loginAccept = false
    }

    // Help > About shows the contact data beside the program; any key hides it.
    function test_aboutPage() {
        const dialogAbout = find("dialogAbout")
        find("actionAbout").trigger()
        verify(dialogAbout.visible)
        verify(dialogAbout.contact.loaded)
        compare(sceneSupport.find(dialogAbout, "lineEmail").value, dialogAbout.contact.email)
        verify(dialogAbout.contact.email !== "")
        // `active` is true as soon as the main window, its transient parent,
        // is: wait until the page has the keyboard.
        dialogAbout.requestActivate()
        tryVerify(() => sceneSupport.hasKeyboard(dialogAbout))
        sceneSupport.keyClick(dialogAbout, Qt.Key_Space)
        tryVerify(() => !dialogAbout.visible)
    }

    // A palette of its own: every colour name of the scene's palette with a
    // colour that no theme has.
    function ownPalette() {
        const names = Object.keys(scene.paletteDark).concat(Object.keys(scene.sensorListDark))
        const lines = names.map((name, i) => "property color " + name + ": '#" + (i + 1).toString(16).padStart(6, "0") + "'")
        return Qt.createQmlObject("import QtQml 2.15; QtObject { " + lines.join("; ") + " }", styledControls, "ownPalette")
    }

    function test_coloursFromTheirPalette_data() {
        return [
            { tag: "button", file: "ButtonStyle.qml", part: "", property: "Material.background", name: "colorButton" },
            { tag: "busy button", file: "ButtonStyle.qml", properties: { busy: true }, part: "",
              property: "Material.foreground", name: "colorTextButtonPressed" },
            { tag: "combo box item", file: "ComboboxStyle.qml", part: "textObj", property: "color", name: "colorTextBox" },
            { tag: "dialog shell", file: "DialogShell.qml", part: "", property: "color", name: "colorMainWD" },
            { tag: "dialog warning", file: "DialogShell.qml", part: "warningLabel", property: "color", name: "colorText" },
            { tag: "dialog button", file: "DialogShell.qml", part: "buttonCancel", property: "Material.background",
              name: "colorButton" },
            { tag: "group box", file: "GroupBoxStyle.qml", part: "boxBackground", property: "border.color",
              name: "borderColorAllGroupBox" },
            { tag: "menu bar", file: "MenuBarStyle.qml", part: "menuBarBackground", property: "color", name: "colorMenuBar" },
            { tag: "menu", file: "MenuStyle.qml", part: "menuBackground", property: "color", name: "colorMenuItem" },
            { tag: "progress bar", file: "ProgressBarStyle.qml", part: "fill", property: "color",
              name: "colorProgressBarContent" },
            { tag: "spin box", file: "SpinBoxCustomize.qml", part: "spinInput", property: "selectedTextColor",
              name: "colorTextBox" },
            { tag: "labelled spin box", file: "SpinBoxStyle.qml", part: "spinInput", property: "color", name: "colorTextBox" },
            { tag: "text input", file: "TextInputSyle.qml", part: "inputBox", property: "border.color", name: "boderColorBox" }
        ]
    }

    // A styled control draws in the colours of the palette object it is
    // given, not in the scene's.
    function test_coloursFromTheirPalette(data) {
        const palette = ownPalette()
        const control = create(data.file, Object.assign({ colors: palette }, data.properties))
        let value = data.part === "" ? control : sceneSupport.find(control, data.part)
        verify(value, data.part)
        // An attached property is reached by its name only.
        for (const step of data.property.split("."))
            value = step === "Material" ? value.Material : value[step]
        verify(Qt.colorEqual(value, palette[data.name]), data.property + " is " + value + ", not " + palette[data.name])
        control.destroy()
        palette.destroy()
    }

    // Controls built on the templates take the style's sizes and, where the
    // style's colours depend on them, its elevation: each beside the style's
    // own control with the same settings.
    function test_templateControlsSizedAsTheStyle_data() {
        const button = "leftPadding: 4; rightPadding: 4; font.pixelSize: 14; font.capitalization: Font.MixedCase; "
        return [
            { tag: "button", file: "ButtonStyle.qml", properties: { text: "Auto Scan" },
              reference: "Button { text: \"Auto Scan\"; " + button + "}",
              compared: ["implicitWidth", "implicitHeight", "topInset", "bottomInset", "topPadding", "spacing",
                         "Material.elevation"] },
            { tag: "disabled button", file: "ButtonStyle.qml", properties: { text: "Auto Scan", enabled: false },
              reference: "Button { text: \"Auto Scan\"; enabled: false; " + button + "}",
              compared: ["implicitWidth", "implicitHeight", "background.color"] },
            { tag: "combo box", file: "ComboboxStyle.qml", properties: {}, part: "combobox1",
              reference: "ComboBox { width: 120; padding: 0; leftPadding: 0; font.pixelSize: 14; model: [\"9600\"] }",
              compared: ["implicitHeight", "topInset", "bottomInset", "indicator.width", "indicator.height",
                         "contentItem.leftPadding", "contentItem.padding", "popup.topMargin", "Material.elevation"] },
            { tag: "disabled combo box", file: "ComboboxStyle.qml", properties: { enabled: false }, part: "combobox1",
              reference: "ComboBox { enabled: false; model: [\"9600\"] }",
              compared: ["indicator.color", "contentItem.color"] },
            { tag: "group box", file: "GroupBoxStyle.qml", properties: { boxName: "Setting" },
              reference: "GroupBox { title: \"Setting\"; label: Label { text: \"Setting\"; font.pixelSize: 14 } }",
              compared: ["topPadding", "bottomPadding", "leftPadding", "rightPadding", "spacing", "implicitWidth"] }
        ]
    }

    function test_templateControlsSizedAsTheStyle(data) {
        const created = create(data.file, data.properties)
        const control = data.part ? created[data.part] : created
        const reference = Qt.createQmlObject("import QtQuick 2.15; import QtQuick.Controls 2.15; " + data.reference,
                                             find("mainAppWD").contentItem)
        for (const path of data.compared) {
            let ours = control
            let theirs = reference
            for (const step of path.split(".")) {
                ours = step === "Material" ? ours.Material : ours[step]
                theirs = step === "Material" ? theirs.Material : theirs[step]
            }
            if (typeof ours === "number")
                compare(ours, theirs, path)
            else
                verify(Qt.colorEqual(ours, theirs), path + " is " + ours + ", the style's " + theirs)
        }
        created.destroy()
        reference.destroy()
    }

    // A combo box's entry, built on the template, keeps the style's entry
    // paddings and spacing.
    function test_comboEntrySizedAsTheStyle() {
        const combo = create("ComboboxStyle.qml", { typeDisplay: 0 })
        combo.combobox1.model = ["9600", "19200"]
        combo.combobox1.popup.open()
        const list = combo.combobox1.popup.contentItem
        tryVerify(() => list.itemAtIndex(0) !== null)
        const entry = list.itemAtIndex(0)
        const reference = Qt.createQmlObject("import QtQuick 2.15; import QtQuick.Controls 2.15; ItemDelegate { text: \"9600\" }",
                                             find("mainAppWD").contentItem)
        for (const name of ["leftPadding", "rightPadding", "topPadding", "bottomPadding", "spacing", "hoverEnabled"])
            compare(entry[name], reference[name], name)
        combo.combobox1.popup.close()
        combo.destroy()
        reference.destroy()
    }

    function test_comboBox_data() {
        return [
            { tag: "list element", typeDisplay: 0, model: ["COM1", "COM2"], shown: ["COM1", "COM2"] },
            { tag: "text role", typeDisplay: 1, model: [{ text: "7", value: 7 }, { text: "8", value: 8 }], shown: ["7", "8"] },
            { tag: "value role", typeDisplay: 2, model: [{ text: "No Parity", value: 0 }, { text: "Even Parity", value: 2 }],
              shown: ["0", "2"] },
            { tag: "baud property", typeDisplay: 3, model: [{ baud: 9600, map: 3 }, { baud: 19200, map: 5 }], shown: ["9600", "19200"] }
        ]
    }

    // Items show what typeDisplay names; the index signal follows every
    // change, a click on an item reports itself.
    function test_comboBox(data) {
        const combo = create("ComboboxStyle.qml", { typeDisplay: data.typeDisplay })
        const indexChanged = spy(combo, "changeCurrentIndex")
        const clicked = spy(combo, "elementClicked")
        combo.combobox1.model = data.model
        verify(indexChanged.count >= 1)
        combo.combobox1.popup.open()
        const list = combo.combobox1.popup.contentItem
        tryVerify(() => list.itemAtIndex(1) !== null)
        compare([list.itemAtIndex(0).contentItem.text, list.itemAtIndex(1).contentItem.text], data.shown)
        const before = indexChanged.count
        combo.combobox1.currentIndex = 1
        compare(indexChanged.count, before + 1)
        list.itemAtIndex(0).clicked()
        compare(clicked.count, 1)
        combo.combobox1.popup.close()
        combo.destroy()
    }
}

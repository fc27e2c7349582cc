import QtQuick 2.15
import QtTest 1.15

// Popups on the program's own display and renderer (this test runs on an X
// display, where a window grab is what the user sees).
SceneTestCase {
    name: "PopupsDrawn"

    // Every popup draws its panel whatever the renderer: the style's
    // elevation layer and shader shadows come out empty under the software
    // renderer, which the program uses. A pixel just inside the panel's right
    // edge (away from a highlighted row) is the panel's colour, and differs
    // once the popup has closed.
    function test_popupPanelDrawn_data() {
        const popups = [
            { tag: "menu", name: "menuFile", nearTop: true },
            { tag: "sensor list", name: "popupSensor", nearTop: true },
            // A combo box's list, on the panel every combo box of the scene
            // uses; its top row is the highlighted one.
            { tag: "combo box", name: "resultFilter", window: "trafficWD", nearTop: false }
        ]
        const rows = []
        for (const theme of ["actionDark", "actionLight"])
            popups.forEach(row => rows.push(Object.assign({}, row, { tag: row.tag + ", " + theme, theme: theme })))
        return rows
    }

    function test_popupPanelDrawn(data) {
        find(data.theme).trigger()
        const window = find(data.window ? data.window : "mainAppWD")
        window.show()
        tryVerify(() => window.visible, 5000)
        const control = find(data.name)
        verify(control)
        let popup = control
        if (data.name === "resultFilter")
            popup = control.popup
        popup.open()
        tryVerify(() => popup.opened, 5000)
        // The panel, or for the sensor list its first row.
        let panel = popup.background
        if (data.name === "popupSensor") {
            const list = find("listViewSensor", control)
            tryVerify(() => list.count > 0 && list.itemAtIndex(0) !== null, 5000)
            panel = list.itemAtIndex(0)
        }
        waitForRendering(window.contentItem)
        const at = panel.mapToItem(null, panel.width - 3, data.nearTop ? 3 : panel.height - 3)
        const pixel = sceneSupport.pixelAt(window, at.x, at.y)
        const expected = Qt.rgba(panel.color.r, panel.color.g, panel.color.b, 1)
        popup.close()
        tryVerify(() => !popup.visible, 5000)
        waitForRendering(window.contentItem)
        // What lies under the panel must differ, or the check proves nothing.
        const under = sceneSupport.pixelAt(window, at.x, at.y)
        if (data.window)
            window.hide()
        verify(sameColour(pixel, expected), data.tag + ": " + pixel + " drawn where the panel is " + expected)
        verify(!sameColour(under, expected), data.tag + ": the panel's colour " + expected + " is also what lies under it")
    }

    function sameColour(a, b) {
        return Math.abs(a.r - b.r) < 0.02 && Math.abs(a.g - b.g) < 0.02 && Math.abs(a.b - b.b) < 0.02 && a.a > 0.98
    }
}

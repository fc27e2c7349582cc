import QtQuick 2.15
import QtTest 1.15

// Popups on the program's own display and renderer (this test runs on an X
// display, where a window grab is what the user sees).
SceneTestCase {
    name: "PopupsDrawn"

    // Every popup draws its panel whatever the renderer: the style's
    // elevation layer and shader shadows come out empty under the software
    // renderer, which the program uses. A pixel just inside the panel's edge
    // (at its lower right, away from the highlighted row) is the panel's
    // colour, not what lies under it.
    function test_popupPanelDrawn_data() {
        const popups = [
            { tag: "menu", name: "menuFile" },
            { tag: "sensor list", name: "popupSensor" },
            // A combo box's list, on the panel every combo box of the scene uses.
            { tag: "combo box", name: "resultFilter", window: "trafficWD" }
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
        const at = panel.mapToItem(null, panel.width - 3, panel.height - 3)
        const pixel = sceneSupport.pixelAt(window, at.x, at.y)
        const expected = panel.color
        const drawnRight = Math.abs(pixel.r - expected.r) < 0.02 && Math.abs(pixel.g - expected.g) < 0.02
                           && Math.abs(pixel.b - expected.b) < 0.02 && pixel.a > 0.98
        const why = data.tag + ": " + pixel + " drawn where the panel is " + expected
        popup.close()
        tryVerify(() => !popup.visible, 5000)
        if (data.window)
            window.hide()
        verify(drawnRight, why)
    }
}

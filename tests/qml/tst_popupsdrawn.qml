import QtQuick 2.15
import QtTest 1.15

// Popups on the program's own display and renderer (this test runs on an X
// display, where a window grab is what the user sees).
SceneTestCase {
    name: "PopupsDrawn"

    // Every popup draws its panel whatever the renderer: the style's
    // elevation layer and shader shadows come out empty under the software
    // renderer, which the program uses. A pixel just inside the panel's edge
    // is the panel's colour, not what lies under it.
    function test_popupPanelDrawn_data() {
        return [
            { tag: "combo box", name: "baudRate1" },
            { tag: "menu", name: "menuFile" },
            { tag: "sensor list", name: "popupSensor" }
        ]
    }

    function test_popupPanelDrawn(data) {
        const control = find(data.name)
        verify(control)
        let popup = control
        if (data.name === "baudRate1")
            popup = find("combobox1", control).popup
        popup.open()
        tryVerify(() => popup.opened, 5000)
        // The panel, or for the sensor list its first row.
        let panel = popup.background
        if (data.name === "popupSensor") {
            const list = find("listViewSensor", control)
            tryVerify(() => list.count > 0 && list.itemAtIndex(0) !== null, 5000)
            panel = list.itemAtIndex(0)
        }
        const window = find("mainAppWD")
        waitForRendering(window.contentItem)
        const at = panel.mapToItem(null, panel.width - 3, 3)
        const pixel = sceneSupport.pixelAt(window, at.x, at.y)
        const expected = panel.color
        const drawnRight = Math.abs(pixel.r - expected.r) < 0.02 && Math.abs(pixel.g - expected.g) < 0.02
                           && Math.abs(pixel.b - expected.b) < 0.02 && pixel.a > 0.98
        const why = data.tag + ": " + pixel + " drawn where the panel is " + expected
        popup.close()
        tryVerify(() => !popup.visible, 5000)
        verify(drawnRight, why)
    }
}

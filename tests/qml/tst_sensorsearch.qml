import QtQuick 2.15
import QtTest 1.15

// The sensor search field and its popup list.
SceneTestCase {
    id: sensorSearch
    name: "SensorSearch"

    property var listSensor
    property var popupSensor
    property var listViewSensor
    property var timerCloseList
    property var modelSensor

    function initTestCase() {
        loadScene()
        listSensor = find("listSensor")
        popupSensor = find("popupSensor")
        listViewSensor = find("listViewSensor")
        timerCloseList = find("timerCloseList")
        modelSensor = find("modelSensor")
    }

    function init() {
        scene.hideSerial = true
        listSensor.autoCloseInterval = 5000
        listSensor.text = ""
        tryVerify(() => !popupSensor.visible)
    }

    function shownNames() {
        const names = []
        for (let row = 0; row < listViewSensor.count; ++row)
            names.push(listViewSensor.model === modelSensor ? modelSensor.getName(row)
                                                            : modelSensor.getName(find("proxyModel").sourceRow(row)))
        return names
    }

    function catalogueNames() {
        const names = []
        for (let row = 0; row < modelSensor.rowCount(); ++row)
            names.push(modelSensor.getName(row))
        return names
    }

    function test_atStart() {
        compare(mainWD.nameSensor, modelSensor.getName(-1))
        compare(listSensor.placeholderText, modelSensor.getName(-1))
        compare(scene.httpCurrent, modelSensor.getLink(-1))
        compare(scene.sourceImageCurrent, modelSensor.getImage(-1))
    }

    // The drop-down button with an empty field lists the catalogue in its own
    // order and starts the auto-close timer.
    function test_dropDownListsCatalogue() {
        mouseClick(find("buttonDropDown"))
        tryVerify(() => popupSensor.opened)
        verify(timerCloseList.running)
        verify(listViewSensor.model === modelSensor)
        compare(shownNames(), catalogueNames())
        verify(catalogueNames().length > 2)
    }

    function test_search_data() {
        return [
            { tag: "lower case", text: "485" },
            { tag: "upper case", text: "CO2" },
            { tag: "mixed case", text: "sOiL" },
            { tag: "nothing matches", text: "zzz" }
        ]
    }

    // Any text lists the matching sensors, case-insensitively, sorted by name.
    function test_search(data) {
        listSensor.text = data.text
        tryVerify(() => popupSensor.opened)
        verify(timerCloseList.running)
        verify(listViewSensor.model !== modelSensor)
        const expected = catalogueNames().filter(name => name.toLowerCase().indexOf(data.text.toLowerCase()) >= 0)
        expected.sort((a, b) => a.toLowerCase().localeCompare(b.toLowerCase()))
        compare(shownNames(), expected)
    }

    function test_updateClosesPopup() {
        listSensor.text = "BX"
        tryVerify(() => popupSensor.opened)
        listSensor.text = "update"
        tryVerify(() => !popupSensor.visible)
    }

    // A click selects name, link and picture and empties the field.
    function test_clickSelects() {
        listSensor.text = "CO2"
        tryVerify(() => popupSensor.opened)
        const row = find("proxyModel").sourceRow(0)
        let item = null
        tryVerify(() => (item = listViewSensor.itemAtIndex(0)) !== null)
        mouseClick(item)
        compare(mainWD.nameSensor, modelSensor.getName(row))
        compare(listSensor.placeholderText, modelSensor.getName(row))
        compare(scene.httpCurrent, modelSensor.getLink(row))
        compare(scene.sourceImageCurrent, modelSensor.getImage(row))
        compare(listSensor.text, "")
        tryVerify(() => !popupSensor.visible)
        verify(!timerCloseList.running)
    }

    // The mouse over a row holds the popup open; leaving it restarts the timer.
    function test_hoverHoldsPopup() {
        listSensor.text = "BX"
        tryVerify(() => popupSensor.opened)
        let item = null
        tryVerify(() => (item = listViewSensor.itemAtIndex(0)) !== null)
        mouseMove(item, 10, 10)
        tryVerify(() => item.hovered)
        verify(!timerCloseList.running)
        mouseMove(find("mainAppWD").contentItem, 5, 500)
        tryVerify(() => !item.hovered)
        verify(timerCloseList.running)
    }

    // The auto-close timer empties the field and closes the popup.
    function test_autoClose() {
        compare(timerCloseList.interval, 5000)
        listSensor.autoCloseInterval = 100
        listSensor.text = "BX"
        verify(popupSensor.visible)
        tryCompare(listSensor, "text", "", 5000)
        tryVerify(() => !popupSensor.visible)
    }

    // While a device is connected the sensor cannot be changed.
    function test_disabledWhileConnected() {
        scene.hideSerial = false
        verify(!listSensor.enabled)
        verify(!find("buttonDropDown").enabled)
        mouseClick(find("buttonDropDown"))
        verify(!popupSensor.opened)
        scene.hideSerial = true
        verify(listSensor.enabled)
    }
}

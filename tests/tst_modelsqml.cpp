// The item models as the scene uses them: created from QML through the
// program's own registration, read by delegates through their role names.
#include "app/registration.h"
#include "models/baudratemodel.h"
#include "models/tabledata.h"
#include "models/tablemodbus.h"
#include "tests/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QtTest>

namespace {

// QML scene holding one instance of each model. Each delegate stores the role values it received
// in `seen` under keys such as "cell:row:column", and the C++ side reads them back through lookup,
// so the checks see exactly what a delegate sees.
const QByteArray kScene = R"QML(
import QtQuick 2.15
import QtQuick.Window 2.15
import mySensorModel 1.0
import my_tabledata 1.0
import my_tableModbus 1.0

Window {
    id: root
    visible: true
    width: 900
    height: 700

    property var seen: ({})
    property TableData analysis: TableData {}
    property TableModbus grid: TableModbus {}
    property SensorModel sensors: SensorModel {}
    property SensorSearchModel search: SensorSearchModel { source: root.sensors; searchText: "co2" }
    property var gridCells: ({})
    property QtObject rate: null
    property int boundBaud: rate ? rate.baud : -1

    function record(key, value) { seen[key] = value }
    function lookup(key) { return JSON.stringify(seen[key] === undefined ? null : seen[key]) }
    function forget() { seen = {} }
    // As a data screen does with the controller's tables and theme changes.
    function showAnalysis(rows) {
        analysis.setThemeTable(TableData.THEME_DARK)
        analysis.setDatas(rows)
    }
    function writeCheck(row, value) { gridCells[row].writeCheck(value) }
    function setRateBaud(value) { rate.baud = value }
    function rateText(rates) {
        var parts = []
        for (var i = 0; i < rates.length; ++i)
            parts.push(rates[i].map + ":" + rates[i].baud)
        return parts.join(",")
    }

    // As a data screen opens its dialogs on an edit-icon click.
    function clickEdit(row, column) { analysis.editTable(2, row, column) }
    Connections {
        target: root.analysis
        function onSendTypeDialogEdit(typeDialog, datas) {
            root.record("dialog", [typeDialog === TableData.BAUDRATE_DIA, datas.length, datas[0], datas[1]])
        }
    }

    Column {
        Repeater {
            model: root.sensors
            Item { Component.onCompleted: root.record("sensor:" + index, [name, image, link]) }
        }
        Repeater {
            model: root.search
            Item { Component.onCompleted: root.record("found:" + index, name) }
        }
        TableView {
            width: 900; height: 300
            reuseItems: false
            model: root.analysis
            delegate: Rectangle {
                implicitWidth: widthCell; implicitHeight: 30; color: colorCell
                Component.onCompleted: root.record("cell:" + RowIndex + ":" + ColIndex,
                    [String(dataCell), String(colorCell), widthCell, hideText, hideEdit])
            }
        }
        TableView {
            width: 300; height: 300
            reuseItems: false
            model: root.grid
            delegate: Rectangle {
                implicitWidth: col1 ? 80 : 130; implicitHeight: 40; color: colorBackground
                enabled: hideRect
                function writeCheck(value) { valueCheck = value }
                Component.onCompleted: {
                    if (column === 1) root.gridCells[row] = this
                    root.record("grid:" + row + ":" + column,
                        [textDisplay, String(colorBackground), hideText, hideCheckBox, hideTextInput, hideRect, valueCheck, valueSpin])
                }
            }
        }
    }
}
)QML";

// The sensor checks depend on this order: the wind sensor is row 0 and the CO2 sensor is row 1.
// Only the second name contains "CO2", so the scene's lowercase search text "co2" should find
// exactly one row.
QByteArray catalogue()
{
    QJsonArray entries;
    entries.append(QJsonObject{{"name", "Wind RS485"}, {"imageSource", "qrc:/img/wind.png"}, {"link", "https://w"}});
    entries.append(QJsonObject{{"name", "CO2 Sensor"}, {"imageSource", "qrc:/img/co2.png"}, {"link", "https://c"}});
    return QJsonDocument(entries).toJson();
}

} // namespace

class TestModelsQml : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void sensorListAndSearchByRoleName();
    void analysisTableByRoleName();
    void registerGridByRoleName();
    void baudRatesFromQml();

private:
    QJsonValue seen(const QString &key);
    template<typename T> T *modelProperty(const char *name);

    // engine_ is declared before root_, so root_ is destroyed first and the scene never outlives
    // its engine.
    QQmlEngine engine_;
    QScopedPointer<QObject> root_;
};

void TestModelsQml::initTestCase()
{
    // The catalogue is written before the types are registered and the scene is created, so it
    // already exists when the scene's SensorModel is built.
    QVERIFY(TestSupport::writeCatalogue(catalogue()));
    registerQmlTypes();
    QQmlComponent component(&engine_);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/tst_modelsqml.qml")));
    root_.reset(component.create());
    // If creation fails, root_ stays null and the component's errors explain why.
    QVERIFY2(root_, qPrintable(component.errorString()));
}

void TestModelsQml::cleanupTestCase()
{
    // The scene is destroyed before the catalogue file is removed.
    root_.reset();
    TestSupport::removeCatalogue();
}

// fromJson accepts only an array or object at the top level. lookup may return a bare scalar, such
// as "\"CO2 Sensor\"" or "null" for a missing key, so the text is wrapped as "[...]" and element 0
// is returned. A missing key therefore comes back as a JSON null.
QJsonValue TestModelsQml::seen(const QString &key)
{
    QVariant text;
    QMetaObject::invokeMethod(root_.data(), "lookup", Q_RETURN_ARG(QVariant, text), Q_ARG(QVariant, key));
    return QJsonDocument::fromJson("[" + text.toString().toUtf8() + "]").array().at(0);
}

template<typename T> T *TestModelsQml::modelProperty(const char *name)
{
    // Yields null if the property is absent or holds another type; each caller checks this with
    // QVERIFY.
    return qobject_cast<T *>(root_->property(name).value<QObject *>());
}

void TestModelsQml::sensorListAndSearchByRoleName()
{
    // Delegates are created through the event loop, so the test polls until the last sensor row
    // has recorded.
    QTRY_VERIFY(seen("sensor:1").isArray());
    QCOMPARE(seen("sensor:0").toArray(), (QJsonArray{"Wind RS485", "qrc:/img/wind.png", "https://w"}));
    QCOMPARE(seen("sensor:1").toArray().at(0).toString(), QStringLiteral("CO2 Sensor"));
    QCOMPARE(seen("found:0").toString(), QStringLiteral("CO2 Sensor"));
    // No second match: the search model holds one row.
    QVERIFY(seen("found:1").isNull());
}

void TestModelsQml::analysisTableByRoleName()
{
    TableData *analysis = modelProperty<TableData>("analysis");
    QVERIFY(analysis);
    // A header row and one data row. The data row has more entries than the eight headers.
    const QVector<QVariantList> rows{{"", "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"},
                                     {1, "Baud rate", 257u, 9600u, "bps", "Read/Write", "77777", 4, 2, 0, 7}};
    // Goes through the QML function so the theme is set before the rows, the same order a data
    // screen uses.
    QMetaObject::invokeMethod(root_.data(), "showAnalysis", Q_ARG(QVariant, QVariant::fromValue(rows)));
    QCOMPARE(analysis->rowCount(), 2);
    QCOMPARE(analysis->themeTable(), TableData::THEME_DARK);

    QTRY_VERIFY(seen("cell:1:6").isArray());
    // Example values: the header cell is 155 wide with the dark header colour, the index cell is
    // 60 wide, and the value cell is 90 wide. Only the edit column (6) hides its text and shows
    // the edit control.
    QCOMPARE(seen("cell:0:1").toArray(), (QJsonArray{"Description", "#212121", 155, true, false}));
    QCOMPARE(seen("cell:1:0").toArray(), (QJsonArray{"1", "#303030", 60, true, false}));
    QCOMPARE(seen("cell:1:3").toArray(), (QJsonArray{"9600", "#757575", 90, true, false}));
    QCOMPARE(seen("cell:1:6").toArray(), (QJsonArray{"77777", "#757575", 90, false, true}));
    // The "FC" column is carried, not shown.
    QVERIFY(seen("cell:1:7").isNull());

    QMetaObject::invokeMethod(root_.data(), "clickEdit", Q_ARG(QVariant, 1), Q_ARG(QVariant, 6));
    // Compared without waiting, because the dialog signal is recorded during the clickEdit call.
    // It reports the baud-rate dialog type, 6 values, then address 257 and value 9600 from row 1.
    QCOMPARE(seen("dialog").toArray(), (QJsonArray{true, 6, 257, 9600}));
}

void TestModelsQml::registerGridByRoleName()
{
    TableModbus *grid = modelProperty<TableModbus>("grid");
    QVERIFY(grid);
    // Clears earlier records so the keys checked below come only from delegates built after the
    // register settings change.
    QMetaObject::invokeMethod(root_.data(), "forget");
    grid->setValueReg(3);
    grid->setAddress(100);

    // With three registers starting at address 100, rows 1 to 3 hold 100 to 102 (row 3 shows
    // "102"), and row 4 is expected to be disabled (hideRect false).
    QTRY_VERIFY(seen("grid:4:1").isArray());
    QCOMPARE(seen("grid:0:0").toArray(), (QJsonArray{"Address", "#212121", true, false, false, true, false, 0}));
    QCOMPARE(seen("grid:0:1").toArray(), (QJsonArray{"Coils", "#212121", true, false, false, true, false, 0}));
    QCOMPARE(seen("grid:3:0").toArray(), (QJsonArray{"102", "#303030", true, false, false, true, false, 0}));
    QCOMPARE(seen("grid:3:1").toArray(), (QJsonArray{"", "#757575", false, true, false, true, false, 0}));
    QCOMPARE(seen("grid:4:1").toArray().at(5).toBool(), false);

    // A check box writes back through the role name.
    QMetaObject::invokeMethod(root_.data(), "writeCheck", Q_ARG(QVariant, 2), Q_ARG(QVariant, true));
    // Writing the check box of grid row 2 through the role name stores true at values[2].
    QCOMPARE(grid->getData().values[2], QVariant(true));
    // The spin role of the same cell reads that stored value as 1.
    QCOMPARE(grid->data(grid->index(2, 1), TableModbus::ValueSpinRole).toInt(), 1);
}

void TestModelsQml::baudRatesFromQml()
{
    baudRateModel rate(3, 9600);
    baudRateModel noMap(0, 19200);
    QVariant text;
    QMetaObject::invokeMethod(root_.data(), "rateText", Q_RETURN_ARG(QVariant, text),
                              Q_ARG(QVariant, QVariant::fromValue(QList<QObject *>{&rate, &noMap})));
    // rateText reads map and baud from each object and joins them as "map:baud".
    QCOMPARE(text.toString(), QStringLiteral("3:9600,0:19200"));

    root_->setProperty("rate", QVariant::fromValue<QObject *>(&rate));
    // The binding reads the baud as it was when the property was set.
    QCOMPARE(root_->property("boundBaud").toInt(), 9600);
    QMetaObject::invokeMethod(root_.data(), "setRateBaud", Q_ARG(QVariant, 115200));
    QCOMPARE(rate.baud(), 115200);
    // The rate never changes on its own, so bindings are not told.
    QCOMPARE(root_->property("boundBaud").toInt(), 9600);
    // Cleared before the local rate is destroyed, so the scene keeps no pointer to it.
    root_->setProperty("rate", QVariant::fromValue<QObject *>(nullptr));
}

// The scene contains a Window, so the test needs the GUI application object that QTEST_MAIN
// creates.
QTEST_MAIN(TestModelsQml)
#include "tst_modelsqml.moc"

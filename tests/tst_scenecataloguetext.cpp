// Catalogue text on screen, end to end: the real scene (qrc:/main.qml with
// its real MainWindow) reading brixel-sim, whose model comes from a catalogue
// someone sent. Markup in a model name, a description, a unit or an access
// text is shown as the characters written: a picture address in it is never
// fetched (a local server counts the attempts), wherever the text appears
// (search list and field, tables, chart legend). A model with 100 KB texts
// costs no more memory per reading than any other. Any QML warning fails the
// test.

#include "models/tabledata.h"
#include "tests/simulatedscene.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTcpServer>
#include <QtCharts/QAbstractSeries>
#include <QtTest>

namespace {

using namespace SceneFixture;

// SensorU enumerations
constexpr int kChartTempHumiCo2 = 2;
constexpr int kLineTemp = 1;
constexpr int kLineHumi = 2;
constexpr int kLineCo2 = 5;

QJsonObject row(const QString &description, int addr, int lineChart, const QString &unit, const QString &access)
{
    return {{"description", description}, {"addr", addr}, {"valueReg", 1}, {"funCode", 3}, {"Unit", unit},
            {"TypeRW", access}, {"factory", 0}, {"lineChart", lineChart}, {"descriptionCode", 0}};
}

QJsonObject model(const QString &name, const QJsonArray &rows)
{
    return {{"name", name}, {"group", 2}, {"connectTypes", QJsonArray{1}}, {"chartType", kChartTempHumiCo2},
            {"imageSource", "qrc:/img/bx-thc485.png"}, {"link", "https://brixel.example/products/x"},
            {"baudrate", QJsonArray{QJsonObject{{"map", 2}, {"value", 9600}}}}, {"show", rows}};
}

// Resident memory of this process (Linux).
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * 4096;
}

// The text items below an item, the item included.
QList<QQuickItem *> textItems(QQuickItem *item)
{
    QList<QQuickItem *> found;
    if (!item)
        return found;
    if (item->metaObject()->indexOfProperty("textFormat") >= 0 && item->metaObject()->indexOfProperty("text") >= 0)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        found += textItems(child);
    return found;
}

// The first item named name below an item (views' delegates included, which
// are items but not child objects).
QQuickItem *itemNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

QStringList shownTexts(QObject *item)
{
    QStringList texts;
    for (QQuickItem *text : textItems(qobject_cast<QQuickItem *>(item)))
        if (text->isVisible())
            texts.append(text->property("text").toString());
    return texts;
}

// Waits until the window has drawn n more frames: what it shows has been
// laid out and painted, pictures asked for included.
bool framesDrawn(QQuickWindow *window, int n = 3)
{
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    for (int i = 0; i < n; ++i) {
        window->update();
        if (!swapped.wait(5000))
            return false;
    }
    return true;
}

} // namespace

class TestSceneCatalogueText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void markupIsShownAsTextAndNothingIsFetched();
    void hugeTextsKeepMemoryFlat();

private:
    void connectThroughScene(const QString &modelName);
    // The chart/table toggle lies beyond the offscreen screen's 800 pixels:
    // pressed by its signal.
    void toggleView() { QMetaObject::invokeMethod(scene_->find(QStringLiteral("buttonChooseView")), "clicked"); }
    QString address(const QString &file) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(file);
    }
    QString picture(const QString &file) const { return QStringLiteral("<img src=\"%1\">").arg(address(file)); }

    SimulatedLine line_;
    QScopedPointer<Scene> &scene_ = line_.scene;
    QTcpServer server_;
    int fetches_ = 0;
    QString markupName_;
    QString hugeName_;
    QObject *mainWD_ = nullptr;
    QObject *frame_ = nullptr;
    QQuickWindow *window_ = nullptr;
    TableData *analysis_ = nullptr;
};

void TestSceneCatalogueText::initTestCase()
{
    QVERIFY(server_.listen(QHostAddress::LocalHost));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            ++fetches_;
            socket->close();
            socket->deleteLater();
        }
    });
    markupName_ = QStringLiteral("Markup probe ") + picture("name.png") + QStringLiteral("<b>bold</b>");
    hugeName_ = QStringLiteral("Huge text probe");
    const QString huge(102400, QLatin1Char('x'));
    const QJsonArray catalogue{
        model(markupName_, {row(picture("d.png") + "Temp &amp; <i>T</i>", 0, kLineTemp, QString::fromUtf8("<b>°C</b>"),
                                "<i>Read</i>"),
                            row("Humidity", 1, kLineHumi, "<u>%</u>", "Read"),
                            row("CO2", 2, kLineCo2, "ppm", "Read")}),
        model(hugeName_, {row(huge + "T", 0, kLineTemp, huge + "C", huge + "R"),
                          row(huge + "H", 1, kLineHumi, huge + "%", huge + "R"),
                          row(huge + "C", 2, kLineCo2, huge + "ppm", huge + "R")})};
    line_.prepare();
    // In place of the shipped catalogue the rig laid down.
    QVERIFY(TestSupport::writeCatalogue(QJsonDocument(catalogue).toJson()));
}

void TestSceneCatalogueText::cleanup()
{
    line_.finish();
}

// Serves the model on the simulator, loads the scene, picks the model in the
// search list as an engineer does, connects with a 500 ms scan rate and shows
// the chart.
void TestSceneCatalogueText::connectThroughScene(const QString &modelName)
{
    QVERIFY2(line_.sim.start({"--catalogue", TestSupport::catalogueBesideProgram(), "--device", modelName + "@1",
                              "--link", line_.link, "--no-wire-delay"}),
             qPrintable(line_.sim.errorString()));
    scene_.reset(new Scene);
    QVERIFY(scene_->root());
    mainWD_ = scene_->find(QStringLiteral("mainWD"));
    frame_ = scene_->find(QStringLiteral("dataAnalysWD"));
    QVERIFY(mainWD_ && frame_);
    analysis_ = frame_->findChild<TableData *>(QStringLiteral("modelAnalsys"));
    QVERIFY(analysis_);
    window_ = qobject_cast<QQuickWindow *>(scene_->find(QStringLiteral("mainAppWD")));
    QVERIFY(window_);
    QVERIFY(QTest::qWaitForWindowExposed(window_));

    // The search finds the model; its row is clicked.
    QObject *search = scene_->find(QStringLiteral("listSensor"));
    QVERIFY(search);
    search->setProperty("text", modelName.left(5));
    auto *list = qobject_cast<QQuickItem *>(scene_->find(QStringLiteral("listViewSensor")));
    QVERIFY(list);
    QTRY_VERIFY(list->property("count").toInt() >= 1);
    QTRY_VERIFY(itemNamed(list, QStringLiteral("sensorRow")));
    QVERIFY(framesDrawn(window_));
    QQuickItem *row = itemNamed(list, QStringLiteral("sensorRow"));
    QVERIFY(shownTexts(row).contains(modelName));
    click(itemNamed(row, QStringLiteral("sensorRowArea")));
    QTRY_COMPARE(mainWD_->property("nameSensor").toString(), modelName);
    QCOMPARE(search->property("placeholderText").toString(), modelName);
    QVERIFY(framesDrawn(window_));

    line_.connectCyclic(500);
    QTRY_VERIFY_WITH_TIMEOUT(analysis_->rowCount() == 4, 15000);
    QVERIFY(framesDrawn(window_));
    QObject *toggle = scene_->find(QStringLiteral("buttonChooseView"));
    QTRY_VERIFY(toggle->property("visible").toBool());
    toggleView();
    QTRY_COMPARE(frame_->property("hideView").toInt(), 3);
}

void TestSceneCatalogueText::markupIsShownAsTextAndNothingIsFetched()
{
    connectThroughScene(markupName_);
    if (QTest::currentTestFailed())
        return;

    // A few passes drawn in the chart: the legend carries the unit as text.
    QtCharts::QAbstractSeries *temperature = chartSeries(frame_, 0);
    QVERIFY(temperature);
    QTRY_VERIFY_WITH_TIMEOUT(temperature->name().endsWith(QString::fromUtf8(" &lt;b&gt;°C&lt;/b&gt;</span>")), 15000);
    QSignalSpy tables(mainWD_, SIGNAL(dataAnalysConsole(QVector<QVariantList>, int)));
    QTRY_VERIFY_WITH_TIMEOUT(tables.count() >= 2, 15000);
    QVERIFY(framesDrawn(window_));

    // Back to the table: descriptions, units and access as written.
    toggleView();
    QTRY_COMPARE(frame_->property("hideView").toInt(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(tables.count() >= 3, 15000);
    QVERIFY(framesDrawn(window_));

    // Seconds after the list, the search field, the legend and the table
    // showed the model: nothing was fetched.
    QCOMPARE(fetches_, 0);

    const QStringList written{picture("d.png") + "Temp &amp; <i>T</i>", QString::fromUtf8("<b>°C</b>"), "<i>Read</i>",
                              "<u>%</u>"};
    int found = 0;
    for (QQuickItem *text : textItems(qobject_cast<QQuickItem *>(scene_->find(QStringLiteral("tableAnalsys"), frame_)))) {
        if (text->isVisible() && written.contains(text->property("text").toString())) {
            ++found;
            QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        }
    }
    QCOMPARE(found, written.size());

    // The search field shows the model's name as its placeholder, as text.
    QObject *search = scene_->find(QStringLiteral("listSensor"));
    bool placeholderSeen = false;
    for (QQuickItem *text : textItems(qobject_cast<QQuickItem *>(search))) {
        if (text->property("text").toString() == markupName_) {
            placeholderSeen = true;
            QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        }
    }
    QVERIFY(placeholderSeen);

    // The server does see a fetch when markup is drawn: the count means something.
    QQmlEngine *engine = qmlEngine(scene_->root());
    QQmlComponent component(engine);
    component.setData(
        QStringLiteral("import QtQuick 2.15\nText { textFormat: Text.StyledText; text: '%1' }").arg(picture("c.png")).toUtf8(),
        QUrl());
    QScopedPointer<QObject> control(component.create());
    QVERIFY2(control, qPrintable(component.errorString()));
    qobject_cast<QQuickItem *>(control.data())->setParentItem(window_->contentItem());
    QTRY_VERIFY_WITH_TIMEOUT(fetches_ > 0, 10000);
    control.reset();
    scene_->warnings.clear(); // the control's picture cannot load
}

void TestSceneCatalogueText::hugeTextsKeepMemoryFlat()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the resident memory from /proc");
#endif
    connectThroughScene(hugeName_);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy tables(mainWD_, SIGNAL(dataAnalysConsole(QVector<QVariantList>, int)));
    QSignalSpy points(mainWD_, SIGNAL(dataAnalysChart(int, QDateTime, double, QString, int)));

    // Warmed up: the chart has drawn a few passes.
    QTRY_VERIFY_WITH_TIMEOUT(tables.count() >= 3, 20000);
    QVERIFY(framesDrawn(window_));
    const qint64 before = residentBytes();
    const int pointsBefore = points.count();

    // Twenty passes more, three readings each, each drawn: about 10 s at the
    // 500 ms scan rate; a scene slowed down by the texts takes far longer.
    constexpr int kPasses = 20;
    const int tablesBefore = tables.count();
    const QDeadlineTimer deadline(60000);
    while (tables.count() < tablesBefore + kPasses) {
        QVERIFY2(!deadline.hasExpired(), "the passes are drawn too slowly");
        QVERIFY(tables.wait(10000));
        QVERIFY(framesDrawn(window_, 1));
    }
    const qint64 growth = residentBytes() - before;
    const int readings = points.count() - pointsBefore;
    QVERIFY(readings >= 3 * kPasses);
    qInfo("resident memory grew by %lld KB over %d readings", growth / 1024, readings);

    // Generous: drawing a 100 KB unit grew memory by megabytes per reading.
    QVERIFY2(growth < 16 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 KB").arg(growth / 1024)));

    // A reading's texts are cut: the legend and the table hold bounded text.
    QtCharts::QAbstractSeries *temperature = chartSeries(frame_, 0);
    QVERIFY(temperature && temperature->name().size() < 200);
    toggleView();
    QTRY_COMPARE(frame_->property("hideView").toInt(), 1);
    QVERIFY(framesDrawn(window_));
    const QStringList cells = shownTexts(scene_->find(QStringLiteral("tableAnalsys"), frame_));
    QVERIFY(cells.contains(QString(64, QLatin1Char('x'))));
    for (const QString &text : cells)
        QVERIFY(text.size() <= 64);
}

QTEST_MAIN(TestSceneCatalogueText)
#include "tst_scenecataloguetext.moc"

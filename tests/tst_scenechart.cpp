// The chart of the real scene (qrc:/main.qml with its real MainWindow) used
// with the mouse: a click on a legend entry takes its series out and puts
// it back, the chart's menu saves a picture of it through the file dialogs;
// connected to brixel-sim, a row that times out and a disconnect break the
// lines, while the exported workbook (read back by openpyxl) keeps exactly
// the readings taken. Any QML warning fails the test.

#include "models/chartfeeder.h"
#include "tests/simulatedscene.h"
#include "tests/xlsxreader.h"

#include <QGraphicsTextItem>
#include <QImageReader>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtTest>

namespace {

using namespace SceneFixture;

const QString kModel = QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485");
// SensorU values
constexpr int kTempHumiChart = 1;
constexpr int kLineTemp = 1;
constexpr int kLineHumi = 2;
constexpr int kExport = 5;

// The centre of a legend entry's text in the chart item, found among the
// legend's graphics items by the start of its text.
QPointF legendEntry(QtCharts::QLegend *legend, const QString &label)
{
    QList<QGraphicsItem *> items = legend->childItems();
    while (!items.isEmpty()) {
        QGraphicsItem *item = items.takeFirst();
        if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item)) {
            if (text->isVisible() && text->toPlainText().startsWith(label))
                return text->sceneBoundingRect().center();
        }
        items.append(item->childItems());
    }
    return QPointF(-1, -1);
}

} // namespace

class TestSceneChart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void legendClickTakesSeriesOutAndBack();
    void saveChartImage_data();
    void saveChartImage();
    void breaksWhereNoReadingWasTaken();

private:
    void showChart();
    void read(int second, double temperature, double humidity);

    SimulatedLine line_;
    QObject *mainWD_ = nullptr;
    QObject *frame_ = nullptr;
    QQuickItem *chart_ = nullptr;
    ChartFeeder *feeder_ = nullptr;
    QQuickWindow *window_ = nullptr;
};

void TestSceneChart::initTestCase()
{
    line_.prepare();
}

void TestSceneChart::init()
{
    Scene &scene = line_.load(kModel);
    QVERIFY(scene.root());
    mainWD_ = scene.mainWD();
    frame_ = scene.find(QStringLiteral("dataAnalysWD"));
    QVERIFY(mainWD_ && frame_);
    feeder_ = frame_->findChild<ChartFeeder *>(QStringLiteral("chartFeeder"));
    auto *frameItem = qobject_cast<QQuickItem *>(frame_);
    window_ = frameItem ? frameItem->window() : nullptr;
    QVERIFY(feeder_ && window_);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    // The chart, and its view controls, are made when first needed.
    chart_ = nullptr;
    QVERIFY(!frame_->findChild<QQuickItem *>(QStringLiteral("chartAnalsys")));
    QVERIFY(!frame_->findChild<QQuickItem *>(QStringLiteral("chartToolbar")));
}

void TestSceneChart::cleanup()
{
    line_.finish();
}

// The main frame's chart with temperature and humidity, shown.
void TestSceneChart::showChart()
{
    QMetaObject::invokeMethod(mainWD_, "settupAnalysChart", Q_ARG(int, kTempHumiChart), Q_ARG(int, 0));
    QMetaObject::invokeMethod(mainWD_, "dataAnalysConsole",
                              Q_ARG(QVector<QVariantList>, (QVector<QVariantList>{{"", "Description"}})), Q_ARG(int, 0));
    frame_->setProperty("hideView", 3);
    chart_ = frame_->findChild<QQuickItem *>(QStringLiteral("chartAnalsys"));
    QVERIFY(chart_);
    QTRY_VERIFY(chart_->isVisible() && chart_->property("plotArea").toRectF().width() > 0);
}

void TestSceneChart::read(int second, double temperature, double humidity)
{
    const QDateTime at = QDateTime::currentDateTime().addSecs(second);
    QMetaObject::invokeMethod(mainWD_, "dataAnalysChart", Q_ARG(int, kLineTemp), Q_ARG(QDateTime, at),
                              Q_ARG(double, temperature), Q_ARG(QString, QString::fromUtf8("°C")), Q_ARG(int, 0));
    QMetaObject::invokeMethod(mainWD_, "dataAnalysChart", Q_ARG(int, kLineHumi), Q_ARG(QDateTime, at),
                              Q_ARG(double, humidity), Q_ARG(QString, QStringLiteral("%RH")), Q_ARG(int, 0));
}

void TestSceneChart::legendClickTakesSeriesOutAndBack()
{
    showChart();
    if (QTest::currentTestFailed())
        return;
    for (int s = 0; s < 10; ++s)
        read(s, 20 + s, 400 + s);
    auto *legend = chart_->property("legend").value<QtCharts::QLegend *>();
    QVERIFY(legend);
    QPointF entry;
    QTRY_VERIFY((entry = legendEntry(legend, QStringLiteral("Humidity"))).x() >= 0);
    const QPoint at = chart_->mapToScene(entry).toPoint();
    // The chart itself takes the click there, not its mouse area below.
    QQuickItem *mouseArea = frame_->findChild<QQuickItem *>(QStringLiteral("chartMouse"));
    QVERIFY(!mouseArea->contains(mouseArea->mapFromScene(at)));
    QQuickItem *under = window_->contentItem()->childAt(at.x(), at.y());
    for (QQuickItem *next = under; next; next = next ? next->childAt(next->mapFromScene(at).x(), next->mapFromScene(at).y()) : nullptr)
        if ((under = next) == chart_)
            break;
    QCOMPARE(under, chart_);

    const int humidity = ChartFeeder::seriesOfLine(kLineHumi);
    QtCharts::QLegendMarker *marker = legend->markers(chartSeries(frame_, humidity)).value(0);
    QVERIFY(marker);
    QObject *valueAxis = feeder_->property("valueAxis").value<QObject *>();
    QCOMPARE(valueAxis->property("max").toDouble(), 400.0 + 10); // raised by the first humidity only
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(!feeder_->isSeriesOn(humidity));
    QVERIFY(marker->labelBrush().color().alphaF() < 1);
    QCOMPARE(valueAxis->property("max").toDouble(), 29.0 + 10);
    QTRY_COMPARE(chartSeries(frame_, humidity)->property("count").toInt(), 0);

    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(feeder_->isSeriesOn(humidity));
    QCOMPARE(marker->labelBrush().color().alphaF(), 1.0);
    QCOMPARE(valueAxis->property("max").toDouble(), 409.0 + 10); // refitted
}

void TestSceneChart::saveChartImage_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("a PNG name") << "report.png" << "report.png";
    QTest::newRow("a name without suffix") << "report" << "report.png";
    QTest::newRow("cancelled") << "" << "";
}

// The chart's menu (right button) saves the chart as a PNG picture of its
// size at the path the save dialog gives; the dialog proposes the model, the
// slave ID and the time.
void TestSceneChart::saveChartImage()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QTemporaryDir pictures;
    ControllerSupport::AnsweringDialogs dialogs;
    dialogs.answer = answer.isEmpty() ? QString() : pictures.filePath(answer);
    showChart();
    if (QTest::currentTestFailed())
        return;
    for (int s = 0; s < 10; ++s)
        read(s, 20 + s % 3, 50);
    QSignalSpy console(mainWD_, SIGNAL(debugConsole(QString, int)));

    const QRectF plot = chart_->property("plotArea").toRectF();
    const QPoint inPlot = chart_->mapToScene(QPointF(plot.left() + 40, plot.center().y())).toPoint();
    QTest::mouseClick(window_, Qt::RightButton, Qt::NoModifier, inPlot);
    QObject *menu = frame_->findChild<QObject *>(QStringLiteral("chartMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    QQuickItem *save = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, save), Q_ARG(int, 0));
    QVERIFY(save);
    QCOMPARE(save->property("text").toString(), QString::fromUtf8("Save chart image…"));
    click(save);
    QTRY_VERIFY(!menu->property("visible").toBool());

    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests.first().caption, QStringLiteral("Save Chart Image"));
    QCOMPARE(dialogs.requests.first().filter, QStringLiteral("PNG images (*.png)"));
    const QString proposed = QFileInfo(dialogs.requests.first().proposed).fileName();
    QVERIFY2(QRegularExpression(QStringLiteral("^chart_BX-TH485_ID1_\\d{6} \\d{8}\\.png$")).match(proposed).hasMatch(),
             qPrintable(proposed));
    if (written.isEmpty()) {
        QTest::qWait(0);
        QCOMPARE(QDir(pictures.path()).entryList(QDir::Files), QStringList());
        return;
    }
    const QString path = pictures.filePath(written);
    QTRY_VERIFY(std::any_of(console.cbegin(), console.cend(), [&](const QList<QVariant> &args) {
        return args.value(0).toString().contains(QStringLiteral("Chart image saved: ") + path);
    }));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(qRound(chart_->width()), qRound(chart_->height())) * window_->devicePixelRatio());
}

// Connected to the simulator: a humidity row that times out breaks the
// humidity line (the temperature, read before it, goes on); a disconnect
// breaks both. The workbook still holds every reading and nothing else.
void TestSceneChart::breaksWhereNoReadingWasTaken()
{
    line_.startSimulator(kModel, {"--no-wire-delay"});
    line_.connectCyclic(500);
    if (QTest::currentTestFailed())
        return;
    QObject *connect = line_.scene->inSettings(QStringLiteral("buttonConnect"));
    // The first charted reading makes the chart, which is not on show yet.
    QObject *temperature = nullptr;
    QObject *humidity = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((temperature = chartSeries(frame_, ChartFeeder::seriesOfLine(kLineTemp)))
                                 && (humidity = chartSeries(frame_, ChartFeeder::seriesOfLine(kLineHumi))),
                             15000);
    QVERIFY(!frame_->findChild<QQuickItem *>(QStringLiteral("chartAnalsys"))->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(feeder_->count(humidity) >= 2, 15000);
    frame_->setProperty("hideView", 3);

    // Humidity (input register 1) unanswered for two passes and more.
    QVERIFY(line_.sim.command(QStringLiteral("fault noreply:register=1")));
    const int humidityBefore = feeder_->count(humidity);
    const int temperatureAtFault = feeder_->count(temperature);
    QTRY_VERIFY_WITH_TIMEOUT(feeder_->count(temperature) >= temperatureAtFault + 3, 20000);
    QVERIFY(feeder_->count(humidity) <= humidityBefore + 1);
    QVERIFY(line_.sim.command(QStringLiteral("fault clear")));
    const int humidityAtClear = feeder_->count(humidity);
    QTRY_VERIFY_WITH_TIMEOUT(feeder_->count(humidity) >= humidityAtClear + 2, 15000);
    feeder_->refresh();
    QCOMPARE(feeder_->drawnSegments(temperature), 1);
    QCOMPARE(feeder_->drawnSegments(humidity), 2);

    // Disconnected and connected again: both lines break.
    click(connect);
    QTRY_COMPARE_WITH_TIMEOUT(connect->property("text").toString(), QStringLiteral("Connect"), 10000);
    const int temperatureAtDisconnect = feeder_->count(temperature);
    click(connect);
    QTRY_VERIFY_WITH_TIMEOUT(feeder_->count(temperature) >= temperatureAtDisconnect + 2, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(feeder_->count(humidity) >= humidityAtClear + 4, 15000);
    click(connect);
    QTRY_COMPARE_WITH_TIMEOUT(connect->property("text").toString(), QStringLiteral("Connect"), 10000);
    feeder_->refresh();
    QCOMPARE(feeder_->drawnSegments(temperature), 2);
    QCOMPARE(feeder_->drawnSegments(humidity), 3);

    // The workbook: every reading, in rows of date, time, value and unit.
    ControllerSupport::AnsweringDialogs dialogs;
    dialogs.answer = line_.dir.filePath(QStringLiteral("readings.xlsx"));
    QSignalSpy finished(mainWD_, SIGNAL(finishWork(int, int, int)));
    int accepted = -1;
    QMetaObject::invokeMethod(mainWD_, "buttonExportExcel", Q_RETURN_ARG(int, accepted), Q_ARG(QString, QString()),
                              Q_ARG(int, 0));
    QCOMPARE(accepted, 0);
    QTRY_VERIFY_WITH_TIMEOUT(countWork(finished, kExport) == 1, 15000);
    QString error;
    const QJsonArray sheets = XlsxReader::read(dialogs.answer, &error);
    QVERIFY2(!sheets.isEmpty(), qPrintable(error));
    const QHash<QString, int> kept{{QStringLiteral("Temperature"), feeder_->count(temperature)},
                                   {QStringLiteral("Humidity"), feeder_->count(humidity)}};
    for (const QJsonValue &sheet : sheets) {
        const QString name = sheet[QStringLiteral("name")].toString();
        if (!kept.contains(name))
            continue;
        const QJsonArray rows = sheet[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), kept.value(name));
        for (const QJsonValue &row : rows) {
            QCOMPARE(row.toArray().size(), 4);
            QCOMPARE(row.toArray().at(2), QJsonValue(QJsonObject{{"t", "n"}, {"v", row.toArray().at(2)[QStringLiteral("v")]}}));
        }
    }
}

QTEST_MAIN(TestSceneChart)
#include "tst_scenechart.moc"

// The chart's point store and the feeder that draws a decimated view of it.
#include "chartfeeder.h"
#include "pointstore.h"
#include "sensoru.h"

#include <QRandomGenerator>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace QtCharts;

namespace {

const qint64 kStart = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();

// A second-by-second history with a noisy wave and a few sharp spikes.
void fill(PointStore &store, int count, quint32 seed = 7)
{
    QRandomGenerator rng(seed);
    for (int i = 0; i < count; ++i) {
        double v = 20.0 + 5.0 * std::sin(i / 500.0) + rng.bounded(1.0);
        if (i % 9973 == 0)
            v = (i / 9973) % 2 ? 100.0 : -60.0;
        store.append(kStart + i * 1000LL, v);
    }
}

// A feeder drawing one series on 400 pixel columns of a time axis.
struct FeederRig {
    QDateTimeAxis axis;
    QLineSeries series;
    ChartFeeder feeder;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(kStart);

    FeederRig()
    {
        feeder.setTimeAxis(&axis);
        feeder.setPlotWidth(400);
    }
    // A point a second from start, a sawtooth of the given period, the axis
    // spanning them all.
    void fillWholeAxis(int count, int period)
    {
        for (int i = 0; i < count; ++i)
            feeder.append(&series, start.addSecs(i), i % period);
        axis.setRange(start, start.addSecs(count - 1));
    }
};

bool containsPoint(const QVector<QPointF> &points, qint64 t, double v)
{
    for (const QPointF &p : points)
        if (qint64(p.x()) == t && p.y() == v)
            return true;
    return false;
}

} // namespace

class TestChartFeeder : public QObject
{
    Q_OBJECT
private slots:
    void fewPointsAreDrawnAsTheyAre();
    void viewKeepsEveryColumnsExtremes_data();
    void viewKeepsEveryColumnsExtremes();
    void badPointsDoNotBreakTheOrder();
    void storeIsCompact();

    void feederDrawsDecimatedViewOfTheAxisRange();
    void denseViewIsDrawnWithAThinPen();
    void feederClearAndHiddenSeries();
    void destroyedSeriesIsForgotten();
    void seriesTables_data();
    void seriesTables();
    void legendLabel();
};

void TestChartFeeder::fewPointsAreDrawnAsTheyAre()
{
    PointStore store;
    QVERIFY(store.view(kStart, kStart + 10000, 100).isEmpty());
    fill(store, 10);
    const QVector<QPointF> all = store.view(kStart, kStart + 9000, 100);
    QCOMPARE(all.size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(all.at(i), QPointF(qreal(store.time(i)), store.value(i)));
    // A window inside the history takes one neighbour on each side so that
    // the line runs to the plot's edges.
    const QVector<QPointF> window = store.view(kStart + 3000, kStart + 5000, 100);
    QCOMPARE(window.size(), 5);
    QCOMPARE(qint64(window.first().x()), kStart + 2000);
    QCOMPARE(qint64(window.last().x()), kStart + 6000);
}

void TestChartFeeder::viewKeepsEveryColumnsExtremes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<int>("toIndex");
    QTest::addColumn<int>("columns");
    QTest::newRow("whole day on 700 px") << 86400 << 0 << 86399 << 700;
    QTest::newRow("zoomed window") << 86400 << 30000 << 42000 << 640;
    QTest::newRow("panned past the end") << 86400 << 80000 << 90000 << 500;
    QTest::newRow("one column") << 5000 << 0 << 4999 << 1;
    QTest::newRow("odd sizes") << 262145 << 4095 << 262143 << 333;
}

void TestChartFeeder::viewKeepsEveryColumnsExtremes()
{
    QFETCH(int, count);
    QFETCH(int, fromIndex);
    QFETCH(int, toIndex);
    QFETCH(int, columns);
    PointStore store;
    fill(store, count);
    const qint64 from = kStart + fromIndex * 1000LL;
    const qint64 to = kStart + toIndex * 1000LL;
    const QVector<QPointF> view = store.view(from, to, columns);

    QVERIFY(view.size() <= 2 * columns + 2);
    for (int i = 1; i < view.size(); ++i)
        QVERIFY2(view.at(i - 1).x() < view.at(i).x(), "points leave in time order");

    // Brute force: every column's lowest and highest point is drawn.
    const double span = double(to - from);
    qsizetype i = store.lowerBound(from);
    const qsizetype end = qMin(store.upperBound(to), store.size() - 1);
    for (int c = 0; c < columns && i < end; ++c) {
        const qint64 columnEnd = c + 1 < columns ? from + qint64(span * (c + 1) / columns) : to + 1;
        qsizetype lo = i;
        qsizetype hi = i;
        for (; i < end && store.time(i) < columnEnd; ++i) {
            if (store.value(i) < store.value(lo))
                lo = i;
            if (store.value(i) > store.value(hi))
                hi = i;
        }
        if (i == lo && i == hi)
            continue; // empty column
        QVERIFY2(containsPoint(view, store.time(lo), store.value(lo)), qPrintable(QString("min of column %1").arg(c)));
        QVERIFY2(containsPoint(view, store.time(hi), store.value(hi)), qPrintable(QString("max of column %1").arg(c)));
    }
}

void TestChartFeeder::badPointsDoNotBreakTheOrder()
{
    PointStore store;
    QVERIFY(store.append(kStart + 5000, 1.0));
    QVERIFY(!store.append(kStart + 6000, std::nan("")));
    QVERIFY(!store.append(kStart + 6000, INFINITY));
    // A clock set back: the point is kept at the newest time.
    QVERIFY(store.append(kStart + 1000, -4.0));
    QCOMPARE(store.size(), qsizetype(2));
    QCOMPARE(store.time(1), kStart + 5000);
    QCOMPARE(store.value(1), -4.0);
    QCOMPARE(store.lowerBound(kStart + 5000), qsizetype(0));
    QCOMPARE(store.upperBound(kStart + 5000), qsizetype(2));
    store.clear();
    QCOMPARE(store.size(), qsizetype(0));
    QCOMPARE(store.bytes(), std::size_t(0));
}

void TestChartFeeder::storeIsCompact()
{
    PointStore store;
    fill(store, 600000);
    const double perPoint = double(store.bytes()) / store.size();
    // 16 bytes a point, the block summaries about three and a half more, and
    // the summaries' growth room at most as much again.
    QVERIFY2(perPoint <= 23.0, qPrintable(QString::number(perPoint)));
}

void TestChartFeeder::feederDrawsDecimatedViewOfTheAxisRange()
{
    FeederRig rig;
    QDateTimeAxis &axis = rig.axis;
    QLineSeries &series = rig.series;
    ChartFeeder &feeder = rig.feeder;
    const QDateTime &start = rig.start;
    const int count = 50000;
    rig.fillWholeAxis(count, 1000);
    QCOMPARE(feeder.count(&series), count);
    QCOMPARE(feeder.keptPoints(), qint64(count));
    QTRY_VERIFY(series.count() > 0);
    QVERIFY(series.count() <= 2 * 400 + 2);
    QCOMPARE(series.at(0).x(), qreal(kStart));
    QCOMPARE(series.at(series.count() - 1).x(), qreal(kStart + (count - 1) * 1000LL));

    // Zooming into 200 seconds: every point there is drawn, nothing beyond
    // one neighbour on each side.
    axis.setRange(start.addSecs(1000), start.addSecs(1200));
    QTRY_COMPARE(series.count(), 203);
    QCOMPARE(series.at(0).x(), qreal(kStart + 999 * 1000LL));

    // A new point outside the window leaves the drawn window as it was.
    feeder.append(&series, start.addSecs(count), 5.0);
    feeder.refresh();
    QCOMPARE(series.count(), 203);
}

void TestChartFeeder::denseViewIsDrawnWithAThinPen()
{
    FeederRig rig;
    QDateTimeAxis &axis = rig.axis;
    QLineSeries &series = rig.series;
    ChartFeeder &feeder = rig.feeder;
    const QDateTime &start = rig.start;
    series.setPen(QPen(Qt::red, 2.0)); // as a chart theme sets it
    const int count = 5000;
    rig.fillWholeAxis(count, 97);
    feeder.refresh();
    QVERIFY(series.count() > 400);
    QCOMPARE(series.pen().widthF(), 1.0);
    QCOMPARE(series.pen().color(), QColor(Qt::red));

    // Zoomed in to fewer points than columns: the theme's width again.
    axis.setRange(start.addSecs(1000), start.addSecs(1200));
    feeder.refresh();
    QCOMPARE(series.pen().widthF(), 2.0);
    QCOMPARE(series.pen().color(), QColor(Qt::red));

    // A theme's new pen while the view is dense keeps its colour and is
    // narrowed at the next draw.
    axis.setRange(start, start.addSecs(count - 1));
    feeder.refresh();
    QCOMPARE(series.pen().widthF(), 1.0);
    series.setPen(QPen(Qt::blue, 2.0));
    feeder.append(&series, start.addSecs(count), 5.0);
    feeder.refresh();
    QCOMPARE(series.pen().widthF(), 1.0);
    QCOMPARE(series.pen().color(), QColor(Qt::blue));
    axis.setRange(start.addSecs(1000), start.addSecs(1200));
    feeder.refresh();
    QCOMPARE(series.pen().widthF(), 2.0);

    // An emptied series is not dense.
    axis.setRange(start, start.addSecs(count));
    feeder.refresh();
    QCOMPARE(series.pen().widthF(), 1.0);
    feeder.clear(&series);
    QCOMPARE(series.pen().widthF(), 2.0);
}

void TestChartFeeder::feederClearAndHiddenSeries()
{
    QLineSeries series;
    ChartFeeder feeder; // no axis: the whole history is the range
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(kStart);
    feeder.append(&series, start, 1.0);
    feeder.append(&series, start.addSecs(1), 2.0);
    QTRY_COMPARE(series.count(), 2);

    feeder.clear(&series);
    QCOMPARE(series.count(), 0);
    QCOMPARE(feeder.count(&series), 0);

    series.setVisible(false);
    feeder.append(&series, start.addSecs(2), 3.0);
    feeder.refresh();
    QCOMPARE(series.count(), 0);
    series.setVisible(true);
    QTRY_COMPARE(series.count(), 1);

    // Something that is not a line series, or an invalid time, is ignored.
    QObject notASeries;
    feeder.append(&notASeries, start, 1.0);
    feeder.append(&series, QDateTime(), 1.0);
    QCOMPARE(feeder.count(&notASeries), 0);
    QCOMPARE(feeder.count(&series), 1);
}

void TestChartFeeder::destroyedSeriesIsForgotten()
{
    ChartFeeder feeder;
    auto series = std::make_unique<QLineSeries>();
    feeder.append(series.get(), QDateTime::fromMSecsSinceEpoch(kStart), 1.0);
    QCOMPARE(feeder.keptPoints(), qint64(1));
    series.reset();
    QCOMPARE(feeder.keptPoints(), qint64(0));
    feeder.refresh(); // the pending redraw touches nothing that is gone
}

void TestChartFeeder::seriesTables_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("temp humi EC") << int(SensorU::TEMP_HUMI_EC_CHART) << QStringList{"Temperature", "Humidity", "EC"};
    QTest::newRow("temp humi CO2") << int(SensorU::TEMP_HUMI_C02_CHART) << QStringList{"Temperature", "Humidity", "C02"};
    QTest::newRow("soil 7 in 1") << int(SensorU::SOIL_7IN1) << QStringList{"Temperature", "Humidity"};
    QTest::newRow("NPK") << int(SensorU::NPK) << QStringList{"Nito", "Phosphorus", "Kali"};
    QTest::newRow("rain") << int(SensorU::RAIN) << QStringList{"Rain"};
    QTest::newRow("leak") << int(SensorU::LEAK_WATER) << QStringList{"Leak State"};
    QTest::newRow("unknown") << int(SensorU::UNKOWN) << QStringList{};
    QTest::newRow("out of range") << 99 << QStringList{};
}

void TestChartFeeder::seriesTables()
{
    QFETCH(int, chartType);
    QFETCH(QStringList, shown);
    QStringList names;
    for (const QVariant &index : ChartFeeder::seriesOfChart(chartType))
        names << ChartFeeder::seriesName(index.toInt());
    QCOMPARE(names, shown);

    QCOMPARE(ChartFeeder::seriesCount(), 18);
    QCOMPARE(ChartFeeder::seriesName(17), QString("PH"));
    QCOMPARE(ChartFeeder::seriesName(18), QString());
    QCOMPARE(ChartFeeder::seriesOfLine(SensorU::LINE_RAIN), ChartFeeder::seriesOfLine(SensorU::LINE_RAIN10));
    QCOMPARE(ChartFeeder::seriesName(ChartFeeder::seriesOfLine(SensorU::LINE_RAIN)), QString("Rain"));
    for (int line : std::initializer_list<int>{SensorU::NO_LINE, SensorU::LINE_BAUDRATE, SensorU::LINE_CALIB, SensorU::LINE_LOW_TEMP,
                     SensorU::LINE_TEMP_HYTERESIS, SensorU::LINE_LIGHTER_HIGH, SensorU::LINE_LIGHTER_LOW,
                     SensorU::LINE_RELAY, 99})
        QCOMPARE(ChartFeeder::seriesOfLine(line), -1);
}

void TestChartFeeder::legendLabel()
{
    QCOMPARE(ChartFeeder::legendLabel(ChartFeeder::seriesOfLine(SensorU::LINE_TEMP), 35.2, QString::fromUtf8("°C")),
             QString::fromUtf8("Temperature: <span style='font-size:18px;'>35.2 °C</span>"));
    QCOMPARE(ChartFeeder::legendLabel(ChartFeeder::seriesOfLine(SensorU::LINE_PHOTPHO), 12, "mg/kg"),
             QString("Photpho: <span style='font-size:18px;'>12 mg/kg</span>"));
    QCOMPARE(ChartFeeder::legendLabel(-1, 1, ""), QString());
    // The legend draws markup: a unit from the catalogue is shown as written.
    QCOMPARE(ChartFeeder::legendLabel(ChartFeeder::seriesOfLine(SensorU::LINE_CO2), 400,
                                      "<img src=\"http://127.0.0.1/x.png\">&"),
             QString("C02: <span style='font-size:18px;'>400 &lt;img src=&quot;http://127.0.0.1/x.png&quot;&gt;&amp;</span>"));
}

QTEST_MAIN(TestChartFeeder)
#include "tst_chartfeeder.moc"

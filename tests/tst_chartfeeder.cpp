// The chart's point store and the feeder that draws a decimated view of it.
#include "devices/sensoru.h"
#include "modbus/readings/registerdecode.h"
#include "models/chartfeeder.h"
#include "models/chartrange.h"
#include "models/pointstore.h"

#include <QGraphicsScene>
#include <QRandomGenerator>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace QtCharts;

namespace {

// Base time in milliseconds since the epoch; every test reading lies a whole number of seconds
// after it, so one second is 1000 in store times.
const qint64 kStart = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();

// A second-by-second history with a noisy wave and a few sharp spikes.
void fill(PointStore &store, int count, quint32 seed = 7)
{
    // A fixed seed makes the history the same on every run, so the brute-force checks below always
    // see the same values.
    QRandomGenerator rng(seed);
    for (int i = 0; i < count; ++i) {
        // A slow sine of amplitude 5 around 20, plus noise in [0, 1), so neighbouring points
        // differ and each column has a distinct lowest and highest value.
        double v = 20.0 + 5.0 * std::sin(i / 500.0) + rng.bounded(1.0);
        // Every 9973rd index, index 0 included, is replaced by a spike: even multiples give -60
        // and odd multiples give 100. For example, i = 0 gives -60 and i = 9973 gives 100. These
        // extremes must survive decimation.
        if (i % 9973 == 0)
            v = (i / 9973) % 2 ? 100.0 : -60.0;
        // Times rise strictly by 1000 ms a point; the 1000LL suffix keeps the product in 64-bit
        // arithmetic before it is added to kStart.
        store.append(kStart + i * 1000LL, v);
    }
}

// A feeder drawing one series on 400 pixel columns of a time axis.
struct FeederRig {
    // Members are destroyed in reverse order, so the feeder goes before the axis and series it was
    // given.
    QDateTimeAxis axis;
    QLineSeries series;
    ChartFeeder feeder;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(kStart);

    // The feeder draws the axis's range on 400 columns, so the tests bound a drawn view by 2 * 400
    // + 2 points.
    FeederRig()
    {
        feeder.setTimeAxis(&axis);
        feeder.setPlotWidth(400);
    }
    // A point a second from start, a sawtooth of the given period, the axis
    // spanning them all.
    void fillWholeAxis(int count, int period)
    {
        // A sawtooth i % period: the period sets how much each column's values spread, and count
        // sets how dense the view is.
        for (int i = 0; i < count; ++i)
            feeder.append(&series, start.addSecs(i), i % period);
        // The axis spans exactly the first to the last point, so the whole history is in view.
        axis.setRange(start, start.addSecs(count - 1));
    }
};

// Exact comparison: store times are whole milliseconds held in a qreal, which a double represents
// exactly at these magnitudes, so casting x back to qint64 recovers the stored time.
bool containsPoint(const QVector<QPointF> &points, qint64 t, double v)
{
    for (const QPointF &p : points)
        if (qint64(p.x()) == t && p.y() == v)
            return true;
    return false;
}

// The view cut into its segments.
QVector<QVector<QPointF>> segmentsOf(const QVector<QPointF> &view, const QVector<int> &starts)
{
    // starts holds the index where each segment after the first begins. For example, a view of 10
    // points with starts {4, 7} splits into [0,4), [4,7) and [7,10); with no starts the whole view
    // is one part.
    QVector<QVector<QPointF>> segments;
    int from = 0;
    for (int start : starts) {
        segments.append(view.mid(from, start - from));
        from = start;
    }
    // An empty view gives no parts at all, not one empty part.
    if (!view.isEmpty())
        segments.append(view.mid(from));
    return segments;
}

// The segment of the store that holds point i (0 for the first).
int segmentOf(const PointStore &store, qsizetype i)
{
    // Point 0 is always in segment 0; each later index up to i that starts a segment adds one,
    // since the bool counts as 0 or 1. The cost is linear in i on every call.
    int segment = 0;
    for (qsizetype j = 1; j <= i; ++j)
        segment += store.startsSegment(j);
    return segment;
}

// The scene's chart in C++: the 18 series on a time and a value axis of a
// QChart in a graphics scene, set up for temperature, humidity and CO2, fed
// by a feeder on 400 columns. Readings are whole seconds from kStart.
struct ChartRig {
    // The destructor takes the chart out of the scene before the members are destroyed, so the
    // scene never deletes the chart, which is a member and not a heap object.
    QGraphicsScene scene;
    QChart chart;
    // Allocated with new because addAxis gives the chart ownership of the axes.
    QDateTimeAxis *time = new QDateTimeAxis;
    QValueAxis *value = new QValueAxis;
    QVector<QLineSeries *> series;
    ChartFeeder feeder;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(kStart);

    // Default layout: temperature, humidity and CO2.
    explicit ChartRig(int chartType = SensorU::TEMP_HUMI_C02_CHART)
    {
        scene.addItem(&chart);
        // The chart's pixel size does not reach the feeder; the plot width is set to 400
        // separately below.
        chart.resize(800, 400);
        chart.addAxis(time, Qt::AlignBottom);
        chart.addAxis(value, Qt::AlignLeft);
        QVariantList list;
        // One line series per feeder series index, added in index order. This keeps series.at(i)
        // named seriesName(i) and lets of() index this vector with seriesOfLine.
        for (int i = 0; i < ChartFeeder::seriesCount(); ++i) {
            auto *s = new QLineSeries;
            s->setName(ChartFeeder::seriesName(i));
            chart.addSeries(s);
            // Each series is attached to both axes before it is handed to the feeder.
            s->attachAxis(time);
            s->attachAxis(value);
            series.append(s);
            // setSeries takes the series as QObject pointers wrapped in a QVariantList.
            list.append(QVariant::fromValue<QObject *>(s));
        }
        feeder.setTimeAxis(time);
        feeder.setValueAxis(value);
        feeder.setPlotWidth(400);
        // The series are given before setUp, which then picks the layout's series; the tests show
        // a series outside the layout left hidden.
        feeder.setSeries(list);
        feeder.setUp(chartType);
    }
    ~ChartRig() { scene.removeItem(&chart); }
    // Only for line types that have a series: seriesOfLine returns -1 for the others, and at(-1)
    // is out of range.
    QLineSeries *of(int lineType) const { return series.at(ChartFeeder::seriesOfLine(lineType)); }
    // Every reading carries the unit "u", which the readout test expects in its row text, e.g.
    // "Temperature: 25.0 u".
    void read(int lineType, int second, double v) { feeder.addReading(lineType, start.addSecs(second), v, "u"); }
    qint64 axisFrom() const { return time->min().toMSecsSinceEpoch(); }
    qint64 axisTo() const { return time->max().toMSecsSinceEpoch(); }
    // The series' first legend marker; QList::value gives a null pointer when the series has no
    // marker.
    QLegendMarker *marker(QAbstractSeries *s) const { return chart.legend()->markers(s).value(0); }
};

} // namespace

// QtTest runs the private slots in declaration order; each slot ending in _data supplies the rows
// for the slot of the same name without the suffix.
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
    void legendLabel_data();
    void legendLabel();

    void breaksSplitTheView_data();
    void breaksSplitTheView();
    void breaksAreKeptUntilCleared();
    void nearestReading_data();
    void nearestReading();
    void viewWindows_data();
    void viewWindows();
    void valueAxisRule_data();
    void valueAxisRule();

    void passesBreakSeriesWithoutReading_data();
    void passesBreakSeriesWithoutReading();
    void segmentsAreDrawnByHelperSeries();
    void axesFollowTheReadingsUntilPaused();
    void setUpRestartsTheTrace();
    void seriesTakenOutRefitTheValueAxis();
    void seriesKeepTheirColoursInBothThemes();
    void readoutShowsTheNearestReadings();
};

void TestChartFeeder::fewPointsAreDrawnAsTheyAre()
{
    // An empty store gives an empty view for any window.
    PointStore store;
    QVERIFY(store.view(kStart, kStart + 10000, 100).isEmpty());
    fill(store, 10);
    // Ten points on 100 columns: with fewer points than columns nothing is decimated, and each
    // point comes back unchanged and in order.
    const QVector<QPointF> all = store.view(kStart, kStart + 9000, 100);
    QCOMPARE(all.size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(all.at(i), QPointF(qreal(store.time(i)), store.value(i)));
    // A window inside the history takes one neighbour on each side so that
    // the line runs to the plot's edges.
    const QVector<QPointF> window = store.view(kStart + 3000, kStart + 5000, 100);
    // The window from 3 s to 5 s holds the points at 3, 4 and 5 s; the neighbours at 2 s and 6 s
    // make five.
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
    // Each row gives the point count, the window as point indices and the number of columns.
    // "Panned past the end" asks for index 90000, beyond the last point at 86399.
    QTest::newRow("whole day on 700 px") << 86400 << 0 << 86399 << 700;
    QTest::newRow("zoomed window") << 86400 << 30000 << 42000 << 640;
    QTest::newRow("panned past the end") << 86400 << 80000 << 90000 << 500;
    QTest::newRow("one column") << 5000 << 0 << 4999 << 1;
    // Sizes and a window start chosen so the points do not split evenly over the columns.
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
    // Indices become times at 1000 ms a point, in 64-bit arithmetic.
    const qint64 from = kStart + fromIndex * 1000LL;
    const qint64 to = kStart + toIndex * 1000LL;
    const QVector<QPointF> view = store.view(from, to, columns);

    // At most one lowest and one highest point per column plus the two edge neighbours. For
    // example, 700 columns allow at most 1402 points.
    QVERIFY(view.size() <= 2 * columns + 2);
    for (int i = 1; i < view.size(); ++i)
        QVERIFY2(view.at(i - 1).x() < view.at(i).x(), "points leave in time order");

    // Brute force: every column's lowest and highest point is drawn.
    const double span = double(to - from);
    // The scan starts at the first point at or after from, and end caps it one short of the
    // store's last index.
    qsizetype i = store.lowerBound(from);
    const qsizetype end = qMin(store.upperBound(to), store.size() - 1);
    for (int c = 0; c < columns && i < end; ++c) {
        // Column c ends at from + span * (c + 1) / columns, truncated; the last column ends at to
        // + 1 so the point exactly at to falls inside. For example, a whole day on 700 columns has
        // span 86399000 ms, so column 0 ends at from + 123427 ms and holds indices 0 to 123.
        const qint64 columnEnd = c + 1 < columns ? from + qint64(span * (c + 1) / columns) : to + 1;
        // lo and hi hold the indices of the column's lowest and highest values, starting from its
        // first point.
        qsizetype lo = i;
        qsizetype hi = i;
        for (; i < end && store.time(i) < columnEnd; ++i) {
            if (store.value(i) < store.value(lo))
                lo = i;
            if (store.value(i) > store.value(hi))
                hi = i;
        }
        // If the inner loop did not advance, i still equals lo and hi, so the column has no
        // points; a single point would have moved i past them.
        if (i == lo && i == hi)
            continue; // empty column
        // Both extremes must appear in the view with their exact time and value.
        QVERIFY2(containsPoint(view, store.time(lo), store.value(lo)), qPrintable(QString("min of column %1").arg(c)));
        QVERIFY2(containsPoint(view, store.time(hi), store.value(hi)), qPrintable(QString("max of column %1").arg(c)));
    }
}

void TestChartFeeder::badPointsDoNotBreakTheOrder()
{
    PointStore store;
    // append returns whether the point was kept.
    QVERIFY(store.append(kStart + 5000, 1.0));
    // NaN and infinite values are refused and not stored.
    QVERIFY(!store.append(kStart + 6000, std::nan("")));
    QVERIFY(!store.append(kStart + 6000, INFINITY));
    // A clock set back: the point is kept at the newest time.
    QVERIFY(store.append(kStart + 1000, -4.0));
    QCOMPARE(store.size(), qsizetype(2));
    QCOMPARE(store.time(1), kStart + 5000);
    QCOMPARE(store.value(1), -4.0);
    // The two points now share time kStart + 5000, so the bounds around that time span both
    // indices, 0 and 2.
    QCOMPARE(store.lowerBound(kStart + 5000), qsizetype(0));
    QCOMPARE(store.upperBound(kStart + 5000), qsizetype(2));
    store.clear();
    QCOMPARE(store.size(), qsizetype(0));
    // clear releases the memory as well as the points.
    QCOMPARE(store.bytes(), std::size_t(0));
}

void TestChartFeeder::storeIsCompact()
{
    PointStore store;
    // Six hundred thousand points, enough that the fixed overheads count for little next to the
    // per-point cost.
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
    // Fifty thousand points with a sawtooth of period 1000, the axis spanning all of them.
    rig.fillWholeAxis(count, 1000);
    QCOMPARE(feeder.count(&series), count);
    // keptPoints counts the points the feeder holds over all its series, here only this one.
    QCOMPARE(feeder.keptPoints(), qint64(count));
    // Drawing happens later from the event loop, so QTRY_VERIFY waits until the series has been
    // filled.
    QTRY_VERIFY(series.count() > 0);
    QVERIFY(series.count() <= 2 * 400 + 2);
    // The first and last drawn points are the ends of the history.
    QCOMPARE(series.at(0).x(), qreal(kStart));
    QCOMPARE(series.at(series.count() - 1).x(), qreal(kStart + (count - 1) * 1000LL));

    // Zooming into 200 seconds: every point there is drawn, nothing beyond
    // one neighbour on each side.
    axis.setRange(start.addSecs(1000), start.addSecs(1200));
    // The points at 1000 to 1200 s are 201, plus the neighbours at 999 and 1201 s, so 203.
    QTRY_COMPARE(series.count(), 203);
    QCOMPARE(series.at(0).x(), qreal(kStart + 999 * 1000LL));

    // A new point outside the window leaves the drawn window as it was.
    feeder.append(&series, start.addSecs(count), 5.0);
    // refresh draws at once, so the count can be checked without waiting.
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
    // The feeder must keep the pen's colour and remember its width of 2.
    series.setPen(QPen(Qt::red, 2.0)); // as a chart theme sets it
    const int count = 5000;
    rig.fillWholeAxis(count, 97);
    feeder.refresh();
    // Five thousand points on 400 columns: more points drawn than columns makes the view dense.
    QVERIFY(series.count() > 400);
    QCOMPARE(series.pen().widthF(), 1.0);
    QCOMPARE(series.pen().color(), QColor(Qt::red));

    // Zoomed in to fewer points than columns: the theme's width again.
    axis.setRange(start.addSecs(1000), start.addSecs(1200));
    // 203 points on 400 columns is not dense, so the remembered width of 2 comes back.
    feeder.refresh();
    QCOMPARE(series.pen().widthF(), 2.0);
    QCOMPARE(series.pen().color(), QColor(Qt::red));

    // A theme's new pen while the view is dense keeps its colour and is
    // narrowed at the next draw.
    axis.setRange(start, start.addSecs(count - 1));
    feeder.refresh();
    QCOMPARE(series.pen().widthF(), 1.0);
    // A pen set from outside while the view is dense becomes the one whose width is remembered;
    // its colour is kept and its width narrowed at the next draw.
    series.setPen(QPen(Qt::blue, 2.0));
    feeder.append(&series, start.addSecs(count), 5.0);
    feeder.refresh();
    QCOMPARE(series.pen().widthF(), 1.0);
    QCOMPARE(series.pen().color(), QColor(Qt::blue));
    axis.setRange(start.addSecs(1000), start.addSecs(1200));
    feeder.refresh();
    // Back to the width of the blue pen, 2, not to the first one's.
    QCOMPARE(series.pen().widthF(), 2.0);

    // An emptied series is not dense.
    axis.setRange(start, start.addSecs(count));
    feeder.refresh();
    QCOMPARE(series.pen().widthF(), 1.0);
    feeder.clear(&series);
    // clear restores the remembered width at once, without a refresh.
    QCOMPARE(series.pen().widthF(), 2.0);
}

void TestChartFeeder::feederClearAndHiddenSeries()
{
    QLineSeries series;
    // With no time axis the feeder takes the whole history as its range.
    ChartFeeder feeder; // no axis: the whole history is the range
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(kStart);
    feeder.append(&series, start, 1.0);
    feeder.append(&series, start.addSecs(1), 2.0);
    QTRY_COMPARE(series.count(), 2);

    feeder.clear(&series);
    QCOMPARE(series.count(), 0);
    QCOMPARE(feeder.count(&series), 0);

    // A hidden series is not redrawn, though its points are still stored.
    series.setVisible(false);
    feeder.append(&series, start.addSecs(2), 3.0);
    feeder.refresh();
    QCOMPARE(series.count(), 0);
    series.setVisible(true);
    // Making it visible again brings a redraw through the event loop, hence QTRY.
    QTRY_COMPARE(series.count(), 1);

    // Nor while the chart is not on screen.
    feeder.setActive(false);
    feeder.append(&series, start.addSecs(3), 4.0);
    feeder.refresh();
    QCOMPARE(series.count(), 1);
    feeder.setActive(true);
    QTRY_COMPARE(series.count(), 2);

    // Something that is not a line series, or an invalid time, is ignored.
    QObject notASeries;
    // A QObject that is not a line series is ignored, and so is an invalid QDateTime; the count
    // stays at the two points already drawn.
    feeder.append(&notASeries, start, 1.0);
    feeder.append(&series, QDateTime(), 1.0);
    QCOMPARE(feeder.count(&notASeries), 0);
    QCOMPARE(feeder.count(&series), 2);
}

void TestChartFeeder::destroyedSeriesIsForgotten()
{
    ChartFeeder feeder;
    auto series = std::make_unique<QLineSeries>();
    feeder.append(series.get(), QDateTime::fromMSecsSinceEpoch(kStart), 1.0);
    QCOMPARE(feeder.keptPoints(), qint64(1));
    // Destroying the series makes the feeder drop its points.
    series.reset();
    QCOMPARE(feeder.keptPoints(), qint64(0));
    // The redraw queued by the append must not reach the destroyed series.
    feeder.refresh(); // the pending redraw touches nothing that is gone
}

void TestChartFeeder::seriesTables_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<QStringList>("shown");
    // Each row gives a layout and the names of its series, in the order seriesOfChart lists them;
    // an unknown or out-of-range layout shows none.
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
    // seriesOfChart returns series indices wrapped in QVariants.
    for (const QVariant &index : ChartFeeder::seriesOfChart(chartType))
        names << ChartFeeder::seriesName(index.toInt());
    QCOMPARE(names, shown);

    // Eighteen series, indices 0 to 17; index 18 has no name and gives an empty string.
    QCOMPARE(ChartFeeder::seriesCount(), 18);
    QCOMPARE(ChartFeeder::seriesName(17), QString("PH"));
    QCOMPARE(ChartFeeder::seriesName(18), QString());
    // Both rain line types feed the same series.
    QCOMPARE(ChartFeeder::seriesOfLine(SensorU::LINE_RAIN), ChartFeeder::seriesOfLine(SensorU::LINE_RAIN10));
    QCOMPARE(ChartFeeder::seriesName(ChartFeeder::seriesOfLine(SensorU::LINE_RAIN)), QString("Rain"));
    // Line types without a series, and the out-of-range 99, map to -1.
    for (int line : std::initializer_list<int>{SensorU::NO_LINE, SensorU::LINE_BAUDRATE, SensorU::LINE_CALIB, SensorU::LINE_LOW_TEMP,
                     SensorU::LINE_TEMP_HYTERESIS, SensorU::LINE_LIGHTER_HIGH, SensorU::LINE_LIGHTER_LOW,
                     SensorU::LINE_RELAY, 99})
        QCOMPARE(ChartFeeder::seriesOfLine(line), -1);
}

void TestChartFeeder::legendLabel_data()
{
    QTest::addColumn<int>("lineType");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("label");
    // The number of decimals comes from RegisterDecode::decimals for the line type: temperature
    // shows one and keeps a trailing zero (28.0), while whole units show none.
    QTest::newRow("tenths") << int(SensorU::LINE_TEMP) << 35.2 << QString::fromUtf8("°C")
                            << QString::fromUtf8("Temperature: <span style='font-size:18px;'>35.2 °C</span>");
    QTest::newRow("tenths keep their zero") << int(SensorU::LINE_TEMP) << 28.0 << QString::fromUtf8("°C")
                                            << QString::fromUtf8("Temperature: <span style='font-size:18px;'>28.0 °C</span>");
    QTest::newRow("below zero") << int(SensorU::LINE_TEMP) << -0.1 << QString::fromUtf8("°C")
                                << QString::fromUtf8("Temperature: <span style='font-size:18px;'>-0.1 °C</span>");
    QTest::newRow("whole units") << int(SensorU::LINE_PHOTPHO) << 12.0 << "mg/kg"
                                 << "Photpho: <span style='font-size:18px;'>12 mg/kg</span>";
    QTest::newRow("rain in tenths") << int(SensorU::LINE_RAIN10) << 2.0 << "mm"
                                    << "Rain: <span style='font-size:18px;'>2.0 mm</span>";
    // With an empty unit the space after the value remains before the closing tag.
    QTest::newRow("pH times ten") << int(SensorU::LINE_PH) << 70.0 << "" << "PH: <span style='font-size:18px;'>70 </span>";
    // The unit is HTML-escaped, so <, > and & show as text inside the span's markup.
    QTest::newRow("markup in the unit is text") << int(SensorU::LINE_CO2) << 450.0 << "<b>ppm</b> & <img src=x>"
                                                << "C02: <span style='font-size:18px;'>450 &lt;b&gt;ppm&lt;/b&gt; &amp; "
                                                   "&lt;img src=x&gt;</span>";
}

void TestChartFeeder::legendLabel()
{
    QFETCH(int, lineType);
    QFETCH(double, value);
    QFETCH(QString, unit);
    QFETCH(QString, label);
    QCOMPARE(ChartFeeder::legendLabel(ChartFeeder::seriesOfLine(lineType), value, RegisterDecode::decimals(lineType), unit),
             label);
    // No series (-1) gives an empty label.
    QCOMPARE(ChartFeeder::legendLabel(-1, 1, 0, ""), QString());
}

void TestChartFeeder::breaksSplitTheView_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("breaks");
    QTest::addColumn<int>("fromIndex");
    QTest::addColumn<int>("toIndex");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("segments");
    // breaks lists the indices before which a break is made; segments is how many parts the view
    // must have.
    QTest::newRow("no break") << 86400 << QList<int>{} << 0 << 86399 << 700 << 1;
    QTest::newRow("two breaks in a dense day") << 86400 << QList<int>{20000, 50000} << 0 << 86399 << 700 << 3;
    QTest::newRow("break before the window") << 86400 << QList<int>{1000} << 30000 << 42000 << 640 << 1;
    QTest::newRow("break after the window") << 86400 << QList<int>{50000} << 30000 << 42000 << 640 << 1;
    // A break at the window's first point gives one part: the neighbour before the window lies
    // across the break and is not drawn.
    QTest::newRow("break at the window's first point") << 86400 << QList<int>{30000} << 30000 << 42000 << 640 << 1;
    // The break leaves a segment of two points, 86398 and 86399, which are drawn apart from the
    // rest.
    QTest::newRow("break in the last column") << 86400 << QList<int>{86398} << 0 << 86399 << 700 << 2;
    QTest::newRow("sparse window with a break") << 1000 << QList<int>{500} << 400 << 600 << 700 << 2;
    // Breaks at 500 and 501 leave reading 500 alone in its segment; it is drawn as a dash, so
    // there are three parts.
    QTest::newRow("lone reading") << 1000 << QList<int>{500, 501} << 400 << 600 << 700 << 3;
}

void TestChartFeeder::breaksSplitTheView()
{
    QFETCH(int, count);
    QFETCH(QList<int>, breaks);
    QFETCH(int, fromIndex);
    QFETCH(int, toIndex);
    QFETCH(int, columns);
    QFETCH(int, segments);
    PointStore store;
    QRandomGenerator rng(11);
    for (int i = 0; i < count; ++i) {
        // breakHere before the append makes point i start a new segment.
        if (breaks.contains(i))
            store.breakHere();
        store.append(kStart + i * 1000LL, 20.0 + 5.0 * std::sin(i / 300.0) + rng.bounded(1.0));
    }
    const qint64 from = kStart + fromIndex * 1000LL;
    const qint64 to = kStart + toIndex * 1000LL;
    QVector<int> starts;
    const QVector<QPointF> view = store.view(from, to, columns, &starts);
    // Asking for the segment starts must not change the view itself.
    QCOMPARE(store.view(from, to, columns), view);
    const QVector<QVector<QPointF>> parts = segmentsOf(view, starts);
    QCOMPARE(parts.size(), segments);

    // Each segment holds readings of one segment of the store, later ones
    // after earlier ones, in time order.
    int previous = -1;
    for (const QVector<QPointF> &part : parts) {
        // Every part has at least two points: a real line or a lone reading's dash.
        QVERIFY(part.size() >= 2);
        int segment = -1;
        for (int i = 0; i < part.size(); ++i) {
            if (i > 0)
                QVERIFY2(part.at(i - 1).x() < part.at(i).x(), "points leave in time order");
            // Points that are not stored readings, i.e. the ends of a lone reading's dash, are
            // skipped; every other point must belong to the same store segment as the rest of its
            // part.
            const qsizetype index = store.lowerBound(qint64(part.at(i).x()));
            if (index == store.size() || store.time(index) != qint64(part.at(i).x()))
                continue; // a lone reading's dash
            const int of = segmentOf(store, index);
            QVERIFY2(segment < 0 || of == segment, "no line crosses a break");
            segment = of;
        }
        // No point matched a reading, so the part is a dash: two points at the same value whose
        // time midpoint, truncated to whole ms, is the lone reading.
        if (segment < 0) {
            // A lone reading: a dash at its value, one column to each side.
            QCOMPARE(part.size(), 2);
            QCOMPARE(part.at(0).y(), part.at(1).y());
            const qint64 middle = qint64((part.at(0).x() + part.at(1).x()) / 2);
            const qsizetype index = store.lowerBound(middle);
            QCOMPARE(store.time(index), middle);
            QCOMPARE(store.value(index), part.at(0).y());
            segment = segmentOf(store, index);
        }
        // Segment numbers strictly rise over the parts, so parts come in store order and no
        // segment is drawn twice.
        QVERIFY(segment > previous);
        previous = segment;
    }

    // Every column's lowest and highest reading of each segment is drawn.
    const double span = double(to - from);
    const auto columnEnd = [&](int c) { return c + 1 < columns ? from + qint64(span * (c + 1) / columns) : to + 1; };
    // The checked range runs from one point before the window to one point after it, matching the
    // neighbours the view takes.
    qsizetype first = store.lowerBound(from);
    first = first > 0 ? first - 1 : first;
    const qsizetype last = qMin(store.upperBound(to) + 1, store.size());
    // cuts marks where each store segment starts inside that range, plus its two ends, so each
    // piece between cuts lies in one segment.
    QVector<qsizetype> cuts{first};
    for (qsizetype i = first + 1; i < last; ++i)
        if (store.startsSegment(i))
            cuts.append(i);
    cuts.append(last);
    for (int p = 0; p + 1 < cuts.size(); ++p) {
        // Each piece is checked without its first point and without the point just before the next
        // cut.
        qsizetype i = cuts.at(p) + 1;
        const qsizetype end = cuts.at(p + 1) - 1;
        int c = 0;
        while (i < end) {
            // Skips the columns that end at or before the point's time, so c is the column holding
            // point i.
            while (columnEnd(c) <= store.time(i))
                ++c;
            qsizetype lo = i;
            qsizetype hi = i;
            for (; i < end && store.time(i) < columnEnd(c); ++i) {
                lo = store.value(i) < store.value(lo) ? i : lo;
                hi = store.value(i) > store.value(hi) ? i : hi;
            }
            QVERIFY2(containsPoint(view, store.time(lo), store.value(lo)), qPrintable(QString("min of column %1").arg(c)));
            QVERIFY2(containsPoint(view, store.time(hi), store.value(hi)), qPrintable(QString("max of column %1").arg(c)));
        }
    }
}

void TestChartFeeder::breaksAreKeptUntilCleared()
{
    PointStore store;
    store.breakHere();
    // A break on an empty store has nothing before it and is dropped.
    QVERIFY2(!store.breakPending(), "an empty store has nothing to break from");
    store.append(kStart, 1.0);
    store.breakHere();
    store.breakHere();
    // Two breaks in a row are one pending break.
    QVERIFY(store.breakPending());
    store.append(kStart + 1000, 2.0);
    store.append(kStart + 2000, 3.0);
    // The first append after the break uses it up: point 1 starts a segment and point 2 does not.
    QVERIFY(!store.breakPending());
    QVERIFY(store.startsSegment(1));
    QVERIFY(!store.startsSegment(2));
    // A break with no reading after it yet draws nothing.
    store.breakHere();
    QVector<int> starts;
    // Reading 0 is alone in its segment and is drawn as a two-point dash; readings 1 and 2 follow,
    // and the trailing break adds no segment, so starts is {2}.
    QCOMPARE(store.view(kStart, kStart + 2000, 100, &starts).size(), 4); // the first reading's dash, then two
    QCOMPARE(starts, QVector<int>{2});

    store.clear();
    // clear drops a pending break too, so the first appends after it start no new segment.
    QVERIFY(!store.breakPending());
    QCOMPARE(store.bytes(), std::size_t(0));
    store.append(kStart, 1.0);
    store.append(kStart + 1000, 2.0);
    QVERIFY(!store.startsSegment(1));
}

void TestChartFeeder::nearestReading_data()
{
    QTest::addColumn<qint64>("at");
    QTest::addColumn<int>("nearest");
    // Readings are at 0, 10 and 20 s. A time before the first or after the last takes the end
    // reading, and a time exactly midway, at 15 s, takes the earlier one.
    QTest::newRow("before the first") << kStart - 5000 << 0;
    QTest::newRow("on a reading") << kStart + 10000 << 1;
    QTest::newRow("nearer the later") << kStart + 16000 << 2;
    QTest::newRow("midway takes the earlier") << kStart + 15000 << 1;
    QTest::newRow("after the last") << kStart + 99000 << 2;
}

void TestChartFeeder::nearestReading()
{
    QFETCH(qint64, at);
    QFETCH(int, nearest);
    PointStore store;
    // An empty store has no nearest reading and returns -1.
    QCOMPARE(store.nearest(at), qsizetype(-1));
    for (int i = 0; i < 3; ++i)
        store.append(kStart + i * 10000LL, i);
    QCOMPARE(store.nearest(at), qsizetype(nearest));
}

void TestChartFeeder::viewWindows_data()
{
    const qint64 evening = QDateTime(QDate(2026, 12, 12), QTime(21, 0)).toMSecsSinceEpoch();
    const qint64 afterMidnight = QDateTime(QDate(2026, 12, 13), QTime(0, 5)).toMSecsSinceEpoch();
    const qint64 minute = 60 * 1000LL;
    const QString full = "hh:mm:ss dd/MM/yyyy";
    const QString time = "hh:mm:ss";
    QTest::addColumn<int>("range");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("newest");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QString>("format");
    // newest is -1 when nothing has been read yet. Before any reading, All spans one second from
    // the start.
    QTest::newRow("all before a reading") << int(ChartRange::All) << evening << qint64(-1) << evening << evening + 1000 << full;
    QTest::newRow("all to the newest") << int(ChartRange::All) << evening << evening + 15 * minute << evening
                                       << evening + 15 * minute << full;
    // At its first reading, All ends at that reading and begins one second before it.
    QTest::newRow("all at its first reading") << int(ChartRange::All) << evening << evening << evening - 1000 << evening
                                              << full;
    // A fixed range ends at the newest reading and spans its length back from it.
    QTest::newRow("last minute") << int(ChartRange::LastMinute) << evening << evening + 60 * minute
                                 << evening + 59 * minute << evening + 60 * minute << time;
    QTest::newRow("last 10 minutes") << int(ChartRange::Last10Minutes) << evening << evening + 60 * minute
                                     << evening + 50 * minute << evening + 60 * minute << time;
    QTest::newRow("last hour") << int(ChartRange::LastHour) << evening << evening + 61 * minute << evening + minute
                               << evening + 61 * minute << time;
    // Every All row uses the full format, even within one day; the other ranges show the date only
    // when the window crosses midnight, as both midnight rows expect.
    QTest::newRow("last day crosses midnight") << int(ChartRange::LastDay) << evening << evening + 60 * minute
                                               << evening - 23 * 60 * minute << evening + 60 * minute << full;
    QTest::newRow("last 10 minutes across midnight") << int(ChartRange::Last10Minutes) << evening << afterMidnight
                                                     << afterMidnight - 10 * minute << afterMidnight << full;
    // With no reading yet, a fixed range ends at now, here five minutes after the start.
    QTest::newRow("last minute before a reading") << int(ChartRange::LastMinute) << evening << qint64(-1)
                                                  << evening + 4 * minute << evening + 5 * minute << time;
    QTest::newRow("unknown range reads as all") << 9 << evening << evening + minute << evening << evening + minute << full;
}

void TestChartFeeder::viewWindows()
{
    QFETCH(int, range);
    QFETCH(qint64, start);
    QFETCH(qint64, newest);
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(QString, format);
    // The test's current time is five minutes after the start, which only the rows without a
    // reading use.
    const qint64 now = start + 5 * 60 * 1000LL;
    const ChartRange::Window window = ChartRange::timeWindow(range, start, newest, now);
    QCOMPARE(window.from, from);
    QCOMPARE(window.to, to);
    QCOMPARE(ChartRange::timeFormat(range, window), format);
}

void TestChartFeeder::valueAxisRule_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("fitBottom");
    QTest::addColumn<double>("fitTop");
    // grow lifts the top to a value plus 10 when the value passes it and lowers the bottom to a
    // value minus 10. For example, 35.2 makes the top 45.2, and a later 40 stays under it, so the
    // top holds.
    QTest::newRow("one value") << QList<double>{35.2} << 0.0 << 45.2 << 0.0 << 45.2;
    QTest::newRow("a lower value keeps the top") << QList<double>{35.2, 30.0} << 0.0 << 45.2 << 0.0 << 45.2;
    // fit takes the extremes plus 10 of headroom, so the same values fit to a top of 50.
    QTest::newRow("within the headroom") << QList<double>{35.2, 40.0} << 0.0 << 45.2 << 0.0 << 50.0;
    QTest::newRow("below zero") << QList<double>{-12.5} << -22.5 << 0.0 << -22.5 << 0.0;
    // 3 raises the top to 13, then -5 lowers the bottom to -15 and -18 lowers it to -28.
    QTest::newRow("a freezer cooling down") << QList<double>{3.0, -5.0, -18.0} << -28.0 << 13.0 << -28.0 << 13.0;
    QTest::newRow("zero") << QList<double>{0.0} << 0.0 << 0.0 << 0.0 << 0.0;
    // With no values both grow and fit leave the range at 0.
    QTest::newRow("nothing shown") << QList<double>{} << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestChartFeeder::valueAxisRule()
{
    QFETCH(QList<double>, values);
    QFETCH(double, bottom);
    QFETCH(double, top);
    QFETCH(double, fitBottom);
    QFETCH(double, fitTop);
    // The rule starts at {0, 0}, so in these rows zero always stays on the axis.
    ChartRange::Values rule{0, 0};
    for (double v : values)
        ChartRange::grow(rule, v);
    QCOMPARE(rule.bottom, bottom);
    QCOMPARE(rule.top, top);
    // With no values, fit is given the inverted pair 1 and 0, and the result is still 0 to 0.
    const ChartRange::Values fitted = values.isEmpty() ? ChartRange::fit(1, 0)
                                                       : ChartRange::fit(*std::min_element(values.cbegin(), values.cend()),
                                                                         *std::max_element(values.cbegin(), values.cend()));
    QCOMPARE(fitted.bottom, fitBottom);
    QCOMPARE(fitted.top, fitTop);
}

void TestChartFeeder::passesBreakSeriesWithoutReading_data()
{
    // T, H, C: a temperature, humidity or CO2 reading (a second apart);
    // ".": the pass ended; "!": the readings stopped.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QList<int>>("segments"); // drawn for T, H, C
    // Each row expects the drawn segments of temperature, humidity and CO2. A series left unread
    // in a pass is broken once it is read again; one never read draws no segment.
    QTest::newRow("every pass complete") << "TH.TH.TH." << QList<int>{1, 1, 0};
    // The second pass lacks humidity, so only humidity is split into two segments.
    QTest::newRow("a row timed out once") << "TH.T.TH." << QList<int>{1, 2, 0};
    // An empty pass reads neither series, so both are split.
    QTest::newRow("a pass failed at its first row") << "TH..TH." << QList<int>{2, 2, 0};
    QTest::newRow("the work ended") << "TH.!TH." << QList<int>{2, 2, 0};
    // Humidity misses the last pass but is never read again, so no break shows.
    QTest::newRow("nothing read after the break") << "TH.TH.T." << QList<int>{1, 1, 0};
    // The third pass reads only CO2, so temperature is split while CO2 stays whole and humidity
    // draws nothing.
    QTest::newRow("a series that is never read") << "TC.TC.C.TC." << QList<int>{2, 0, 1};
}

void TestChartFeeder::passesBreakSeriesWithoutReading()
{
    QFETCH(QString, events);
    QFETCH(QList<int>, segments);
    ChartRig rig;
    int second = 0;
    // second advances only on readings, so consecutive readings are one second apart whatever
    // passes or breaks lie between them.
    for (const QChar event : events) {
        if (event == '.')
            rig.feeder.passEnded();
        else if (event == '!')
            rig.feeder.breakAll();
        else
            rig.read(event == 'T' ? SensorU::LINE_TEMP : event == 'H' ? SensorU::LINE_HUMI : SensorU::LINE_CO2, second++, 20);
    }
    rig.feeder.refresh();
    const QList<int> drawn{rig.feeder.drawnSegments(rig.of(SensorU::LINE_TEMP)),
                           rig.feeder.drawnSegments(rig.of(SensorU::LINE_HUMI)),
                           rig.feeder.drawnSegments(rig.of(SensorU::LINE_CO2))};
    QCOMPARE(drawn, segments);
}

void TestChartFeeder::segmentsAreDrawnByHelperSeries()
{
    ChartRig rig;
    QLineSeries *temperature = rig.of(SensorU::LINE_TEMP);
    temperature->setPen(QPen(Qt::red, 2.0));
    // Breaks before readings 30 and 60 give segments of 30, 30 and 40 readings.
    for (int i = 0; i < 100; ++i) {
        if (i == 30 || i == 60)
            rig.feeder.breakAll();
        rig.read(SensorU::LINE_TEMP, i, i % 7);
    }
    rig.feeder.refresh();
    // The series itself draws the first segment, and two helper series are added to the chart
    // after the 18 to draw the other two.
    QCOMPARE(rig.feeder.drawnSegments(temperature), 3);
    QCOMPARE(temperature->count(), 30);
    const QList<QAbstractSeries *> all = rig.chart.series();
    QCOMPARE(all.size(), ChartFeeder::seriesCount() + 2);
    for (QAbstractSeries *helper : all.mid(ChartFeeder::seriesCount())) {
        auto *line = static_cast<QLineSeries *>(helper);
        // The last helper holds the 40-reading segment; each helper copies the series' pen and
        // sits on both axes.
        QCOMPARE(line->count(), 30 + (line == all.last() ? 10 : 0));
        QCOMPARE(line->pen(), temperature->pen());
        QCOMPARE(line->attachedAxes().size(), 2);
    }
    // Once the legend is laid out: the series' entry, none for its helpers.
    QTRY_VERIFY(rig.marker(temperature)->isVisible());
    for (QAbstractSeries *helper : all.mid(ChartFeeder::seriesCount()))
        QVERIFY2(!rig.marker(helper)->isVisible(), "a helper series has no legend entry");

    // Zoomed into one segment: the helpers are kept, empty.
    rig.feeder.pause();
    rig.time->setRange(rig.start.addSecs(40), rig.start.addSecs(50));
    rig.feeder.refresh();
    // One segment in view: the two helpers stay in the chart, with the last one emptied.
    QCOMPARE(rig.feeder.drawnSegments(temperature), 1);
    QCOMPARE(rig.chart.series().size(), ChartFeeder::seriesCount() + 2);
    QCOMPARE(static_cast<QLineSeries *>(rig.chart.series().last())->count(), 0);

    // A set-up that empties the series, or hides it, removes its helpers.
    rig.feeder.goLive();
    rig.feeder.refresh();
    QCOMPARE(rig.feeder.drawnSegments(temperature), 3);
    // A layout without temperature hides it and removes its helpers.
    rig.feeder.setUp(SensorU::NPK);
    QVERIFY(!temperature->isVisible());
    QCOMPARE(rig.chart.series().size(), ChartFeeder::seriesCount());
    rig.feeder.setUp(SensorU::TEMP_HUMI_CHART);
    // A layout change that empties temperature also removes its helpers.
    QCOMPARE(rig.feeder.count(temperature), 0);
    QCOMPARE(rig.chart.series().size(), ChartFeeder::seriesCount());
}

void TestChartFeeder::axesFollowTheReadingsUntilPaused()
{
    ChartRig rig;
    QSignalSpy live(&rig.feeder, &ChartFeeder::liveChanged);
    // Readings every 10 s from 0 to 7200 s, 721 in all.
    const int last = 7200; // two hours from midnight
    for (int i = 0; i <= last; i += 10)
        rig.read(SensorU::LINE_TEMP, i, 20);
    const qint64 newest = kStart + last * 1000LL;
    // In the default All range the axis runs from the first reading to the newest.
    QCOMPARE(rig.axisFrom(), kStart);
    QCOMPARE(rig.axisTo(), newest);
    QCOMPARE(rig.time->format(), QString("hh:mm:ss dd/MM/yyyy"));

    const struct {
        int range;
        qint64 span;
        const char *format;
    } views[] = {{ChartRange::LastMinute, 60000, "hh:mm:ss"},
                 {ChartRange::Last10Minutes, 600000, "hh:mm:ss"},
                 {ChartRange::LastHour, 3600000, "hh:mm:ss"},
                 {ChartRange::LastDay, 86400000, "hh:mm:ss dd/MM/yyyy"}};
    // Each fixed range puts the axis at the newest reading minus its span; only the day reaches
    // back past midnight and shows the date.
    for (const auto &view : views) {
        rig.feeder.setRange(view.range);
        QCOMPARE(rig.axisFrom(), newest - view.span);
        QCOMPARE(rig.axisTo(), newest);
        QCOMPARE(rig.time->format(), QString(view.format));
    }

    // Paused: readings are kept, the view stays; live again, it follows.
    rig.feeder.setRange(ChartRange::Last10Minutes);
    rig.feeder.pause();
    QVERIFY(!rig.feeder.live());
    // pause emits liveChanged once.
    QCOMPARE(live.count(), 1);
    rig.value->setRange(5, 6); // a drag moved the values too
    // A reading while paused is stored, but neither axis moves: the time axis keeps its end and
    // the value axis keeps its dragged range.
    rig.read(SensorU::LINE_TEMP, last + 60, -4);
    QCOMPARE(rig.axisTo(), newest);
    QCOMPARE(rig.value->min(), 5.0);
    // 721 readings plus the one just added.
    QCOMPARE(rig.feeder.count(rig.of(SensorU::LINE_TEMP)), last / 10 + 2);
    rig.feeder.goLive();
    QVERIFY(rig.feeder.live());
    // Going live moves the time axis to the newest reading, 60 s later, and refits the values: -4
    // - 10 = -14 at the bottom and 20 + 10 = 30 at the top.
    QCOMPARE(rig.axisTo(), newest + 60000);
    QCOMPARE(rig.axisFrom(), newest + 60000 - 600000);
    QCOMPARE(rig.value->min(), -14.0);
    QCOMPARE(rig.value->max(), 30.0);
    // Choosing a range while paused follows the readings too.
    rig.feeder.pause();
    // Choosing a range while paused also goes live.
    rig.feeder.setRange(ChartRange::All);
    QVERIFY(rig.feeder.live());
    QCOMPARE(rig.axisFrom(), kStart);
}

void TestChartFeeder::setUpRestartsTheTrace()
{
    // Readings after the feeder was made: "All" starts at its making.
    ChartRig rig;
    // With no readings yet, All starts where the axis stood when the rig was made.
    const qint64 made = rig.axisFrom();
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    for (int i = 0; i < 10; ++i)
        rig.feeder.addReading(SensorU::LINE_TEMP, later.addSecs(i), 20, "u");
    // Readings an hour later move the end, but All keeps its start.
    QCOMPARE(rig.axisFrom(), made);
    // A set-up that drops them: the axis waits, then starts at the next reading.
    rig.feeder.setUp(SensorU::TEMP_HUMI_CHART);
    // The layout change drops the temperature readings; the axis does not move until the next
    // reading.
    QCOMPARE(rig.axisFrom(), made);
    rig.feeder.addReading(SensorU::LINE_TEMP, later.addSecs(100), 20, "u");
    QCOMPARE(rig.axisTo(), later.addSecs(100).toMSecsSinceEpoch());
    rig.feeder.addReading(SensorU::LINE_HUMI, later.addSecs(105), 50, "u");
    // The reading at 100 s becomes the new start once a second reading arrives.
    QCOMPARE(rig.axisFrom(), later.addSecs(100).toMSecsSinceEpoch());
    QCOMPARE(rig.axisTo(), later.addSecs(105).toMSecsSinceEpoch());
    // A set-up that drops nothing keeps the start.
    rig.feeder.setUp(SensorU::UNKOWN);
    rig.feeder.addReading(SensorU::LINE_HUMI, later.addSecs(110), 50, "u");
    // UNKOWN drops no readings, so the start stays.
    QCOMPARE(rig.axisFrom(), later.addSecs(100).toMSecsSinceEpoch());
}

void TestChartFeeder::seriesTakenOutRefitTheValueAxis()
{
    ChartRig rig;
    QLineSeries *co2 = rig.of(SensorU::LINE_CO2);
    // Temperature rises from 20 to 24.5 and CO2 from 400 to 445.
    for (int i = 0; i < 10; ++i) {
        rig.read(SensorU::LINE_TEMP, i, 20 + i / 2.0);
        rig.read(SensorU::LINE_CO2, i, 400 + 5 * i);
    }
    // The top is the highest value, 445, plus 10; the bottom stays at 0.
    QCOMPARE(rig.value->max(), 445.0 + 10);
    QCOMPARE(rig.value->min(), 0.0);

    // CO2 out, by its legend entry: the axis fits the temperature; the entry
    // stays, dimmed; nothing of CO2 is drawn.
    QLegendMarker *marker = rig.marker(co2);
    // Clicking the legend marker takes the series out.
    emit marker->clicked();
    QVERIFY(!rig.feeder.isSeriesOn(ChartFeeder::seriesOfLine(SensorU::LINE_CO2)));
    // The axis now fits only the temperature: 24.5 + 10.
    QCOMPARE(rig.value->max(), 24.5 + 10);
    QTRY_VERIFY(marker->isVisible());
    // The entry stays but dimmed: both its label and its brush have alpha below 1.
    QVERIFY(marker->labelBrush().color().alphaF() < 1);
    QVERIFY(marker->brush().color().alphaF() < 1);
    rig.feeder.refresh();
    QCOMPARE(co2->count(), 0);
    // The series is emptied on screen, but the feeder still holds its 10 readings.
    QCOMPARE(rig.feeder.count(co2), 10);

    // Readings go on: CO2 is kept but grows nothing; a freezing temperature
    // takes the axis below zero.
    rig.read(SensorU::LINE_CO2, 10, 900);
    rig.read(SensorU::LINE_TEMP, 10, -15);
    // The CO2 reading of 900 does not lift the top; the temperature of -15 lowers the bottom to
    // -25.
    QCOMPARE(rig.value->max(), 34.5);
    QCOMPARE(rig.value->min(), -25.0);
    rig.feeder.refresh();
    QCOMPARE(co2->count(), 0);
    QCOMPARE(rig.of(SensorU::LINE_TEMP)->at(rig.of(SensorU::LINE_TEMP)->count() - 1), QPointF(qreal(kStart + 10000), -15));

    // Back in: the axis fits both, the entry is whole again.
    rig.feeder.toggleSeries(ChartFeeder::seriesOfLine(SensorU::LINE_CO2));
    // Back in, the fit covers both: 900 + 10 at the top and -15 - 10 at the bottom.
    QCOMPARE(rig.value->max(), 910.0);
    QCOMPARE(rig.value->min(), -25.0);
    QCOMPARE(marker->labelBrush().color().alphaF(), 1.0);
    rig.feeder.refresh();
    // All 11 CO2 readings are drawn again, the one taken while the series was out included.
    QCOMPARE(co2->count(), 11);

    // A set-up puts every series of the layout back.
    rig.feeder.toggleSeries(ChartFeeder::seriesOfLine(SensorU::LINE_CO2));
    // setUp turns every series of the layout back on, even one taken out.
    rig.feeder.setUp(SensorU::TEMP_HUMI_C02_CHART);
    QVERIFY(rig.feeder.isSeriesOn(ChartFeeder::seriesOfLine(SensorU::LINE_CO2)));
}

void TestChartFeeder::seriesKeepTheirColoursInBothThemes()
{
    ChartRig rig;
    QVariantList colors;
    for (int i = 0; i < ChartFeeder::seriesCount(); ++i)
        colors.append(QColor::fromHsv(i * 20, 200, 200).name());
    rig.feeder.setSeriesColors(colors);
    const int humidity = ChartFeeder::seriesOfLine(SensorU::LINE_HUMI);
    rig.feeder.toggleSeries(humidity);
    // Light, dark, then light again: restyle after each theme change must restore every series
    // colour.
    for (QChart::ChartTheme theme : {QChart::ChartThemeLight, QChart::ChartThemeDark, QChart::ChartThemeLight}) {
        rig.chart.setTheme(theme);
        rig.feeder.restyle();
        for (int i = 0; i < ChartFeeder::seriesCount(); ++i)
            QCOMPARE(rig.series.at(i)->color().name(), colors.at(i).toString());
        QLegendMarker *marker = rig.marker(rig.series.at(humidity));
        QVERIFY2(marker->labelBrush().color().alphaF() < 1, "a series taken out stays dimmed");
        // Dimming changes only alpha: the RGB of the dimmed label matches the legend's label
        // colour for the current theme.
        QCOMPARE(QColor(marker->labelBrush().color().rgb()), QColor(rig.chart.legend()->labelColor().rgb()));
    }
}

void TestChartFeeder::readoutShowsTheNearestReadings()
{
    ChartRig rig;
    // Temperature every second; humidity missing from 41 s to 59 s.
    for (int i = 0; i <= 100; ++i) {
        rig.read(SensorU::LINE_TEMP, i, 20 + i / 10.0);
        if (i <= 40 || i >= 60)
            rig.read(SensorU::LINE_HUMI, i, 50);
        // Each second ends a pass, so the missing humidity readings break its line.
        rig.feeder.passEnded();
    }
    QCOMPARE(rig.axisFrom(), kStart);
    QCOMPARE(rig.axisTo(), kStart + 100000);
    QSignalSpy changed(&rig.feeder, &ChartFeeder::readoutChanged);
    // A plot 1000 px wide over 100 s: 10 px a second, starting at x = 50.
    const QRectF plot(50, 20, 1000, 200);

    // x = 553 is 50.3 s; the readout snaps to the nearest reading, at 50 s, so its x is 550.
    rig.feeder.hover(50 + 503, 100, plot); // 50.3 s
    QVariantMap readout = rig.feeder.readout();
    QCOMPARE(readout.value("visible").toBool(), true);
    QCOMPARE(readout.value("x").toDouble(), 50.0 + 500);
    QCOMPARE(readout.value("time").toString(), QString("00:00:50 01/01/2026"));
    QVariantList rows = readout.value("rows").toList();
    QCOMPARE(rows.size(), 2);
    // The temperature at 50 s is 20 + 5 = 25.0, and each row carries its series' colour.
    QCOMPARE(rows.at(0).toMap().value("text").toString(), QString("Temperature: 25.0 u"));
    QCOMPARE(rows.at(0).toMap().value("color").value<QColor>(), rig.of(SensorU::LINE_TEMP)->color());
    // At 50 s the readout expects no humidity reading, since it falls inside the gap.
    QCOMPARE(rows.at(1).toMap().value("text").toString(), QString("Humidity: no reading"));

    // Humidity out: only the temperature is read out.
    rig.feeder.toggleSeries(ChartFeeder::seriesOfLine(SensorU::LINE_HUMI));
    rows = rig.feeder.readout().value("rows").toList();
    QCOMPARE(rows.size(), 1);

    // Outside the plot, or once the mouse has left: nothing.
    const int before = changed.count();
    // x = 20 lies left of the plot, so the readout hides and emits readoutChanged once.
    rig.feeder.hover(20, 100, plot);
    QCOMPARE(rig.feeder.readout().value("visible").toBool(), false);
    QCOMPARE(changed.count(), before + 1);
    // x = 1040 is 99 s.
    rig.feeder.hover(50 + 990, 100, plot);
    QCOMPARE(rig.feeder.readout().value("time").toString(), QString("00:01:39 01/01/2026"));
    rig.feeder.hoverEnded();
    QCOMPARE(rig.feeder.readout().value("visible").toBool(), false);
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestChartFeeder)
#include "tst_chartfeeder.moc"

// How long a new reading takes to reach the screen as the chart's history
// grows: the real scene (qrc:/main.qml) with the main data frame showing its
// chart with 7 series, filled to 10,000, 60,000 and 600,000 kept points. Each
// sample is one reading of all 7 values through the controller's
// dataAnalysChart signal, timed from the first append to the window's next
// frameSwapped, in the "All" view; at 600,000 points also in the "Last 10
// min" view, and the readout: a mouse move over the plot to the next frame.
// Also prints the resident memory per kept point, of the chart's store alone
// and together with the export history that the worker keeps of the same
// readings.
#include "app/registration.h"
#include "devices/sensoru.h"
#include "modbus/readings/historystore.h"
#include "models/chartfeeder.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSeries = 7;
constexpr int kSamples = 31;
constexpr double kTargetRatio = 1.5;
constexpr double kTargetLastTenRatio = 1.2;
constexpr double kTargetReadoutMs = 16.0;
constexpr double kTargetBytesPerPoint = 32.0;
constexpr double kTargetBytesWithHistory = 64.0;
const int kLineTypes[kSeries] = {SensorU::LINE_TEMP,   SensorU::LINE_HUMI,    SensorU::LINE_CO2, SensorU::LINE_NITO,
                                 SensorU::LINE_PHOTPHO, SensorU::LINE_KALI, SensorU::LINE_WIND};

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

bool waitForFrame(QQuickWindow *window, int timeoutMs)
{
    QEventLoop loop;
    bool swapped = false;
    auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return swapped;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_LOGGING_RULES", "qml=false");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(brixel_qml);
    registerQmlTypes();

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "the scene did not load\n");
        return 1;
    }
    QObject *root = engine.rootObjects().first();
    auto *window = root->findChild<QQuickWindow *>(QStringLiteral("mainAppWD"));
    QObject *mainWD = root->findChild<QObject *>(QStringLiteral("mainWD"));
    QObject *frame = root->findChild<QObject *>(QStringLiteral("dataAnalysWD"));
    auto *feeder = frame ? frame->findChild<ChartFeeder *>(QStringLiteral("chartFeeder")) : nullptr;
    QObject *chart = frame ? frame->findChild<QObject *>(QStringLiteral("chartAnalsys")) : nullptr;
    QObject *axisTime = feeder ? feeder->timeAxis() : nullptr;
    if (!window || !mainWD || !feeder || !chart || !axisTime) {
        std::fprintf(stderr, "the scene lacks the main window (%d), the controller (%d) or the data frame's chart (%d %d %d %d)\n",
                     window != nullptr, mainWD != nullptr, frame != nullptr, feeder != nullptr, chart != nullptr,
                     axisTime != nullptr);
        return 1;
    }
    window->show();

    // The chart shown, 7 series visible, the others hidden.
    frame->setProperty("noticeVisible", false);
    frame->setProperty("hideView", 3);
    std::vector<QtCharts::QAbstractSeries *> series;
    for (int i = 0; i < ChartFeeder::seriesCount(); ++i) {
        QtCharts::QAbstractSeries *s = nullptr;
        QMetaObject::invokeMethod(chart, "series", QReturnArgument<QtCharts::QAbstractSeries *>("QAbstractSeries*", s),
                                  Q_ARG(int, i));
        if (!s) {
            std::fprintf(stderr, "series %d missing\n", i);
            return 1;
        }
        s->setVisible(i < kSeries);
        if (i < kSeries)
            series.push_back(s);
    }
    waitForFrame(window, 5000);

    // History: one reading a second, back from now; the whole of it visible.
    const int sizes[] = {10000, 60000, 600000};
    const int perSeriesMax = sizes[2] / kSeries + 1;
    const QDateTime start = QDateTime::currentDateTime().addSecs(-perSeriesMax - 3600);
    axisTime->setProperty("min", start);
    const qint64 rssBefore = residentBytes();
    int filled = 0; // readings per series so far
    // The export history of the same readings, filled after the chart's
    // store so that the two figures can be told apart.
    HistoryStore history;
    QStringList descriptions;
    for (int s = 0; s < kSeries; ++s)
        descriptions << ChartFeeder::seriesName(s);
    const QString unit = QStringLiteral("%");
    std::vector<double> medians;

    // One reading of all 7 values per sample, timed to the next frame.
    const auto sampleReadings = [&](std::vector<double> &samples, std::vector<double> &redraws) {
        for (int i = 0; i < kSamples; ++i) {
            const QDateTime t = start.addSecs(filled++);
            QElapsedTimer timer;
            timer.start();
            for (int s = 0; s < kSeries; ++s)
                QMetaObject::invokeMethod(mainWD, "dataAnalysChart", Q_ARG(int, kLineTypes[s]), Q_ARG(QDateTime, t),
                                          Q_ARG(double, 20.0 + s * 10 + i % 5), Q_ARG(QString, QStringLiteral("%")),
                                          Q_ARG(int, 0));
            QElapsedTimer redraw;
            redraw.start();
            feeder->refresh();
            redraws.push_back(redraw.nsecsElapsed() / 1e6);
            if (!waitForFrame(window, 10000)) {
                std::fprintf(stderr, "no frame within 10 s\n");
                return false;
            }
            samples.push_back(timer.nsecsElapsed() / 1e6);
        }
        return true;
    };

    std::printf("Chart reading to frame (7 series, decimated view of the whole history)\n");
    for (int size : sizes) {
        const int perSeries = size / kSeries;
        for (; filled < perSeries; ++filled) {
            const QDateTime t = start.addSecs(filled);
            for (int s = 0; s < kSeries; ++s)
                feeder->append(series[std::size_t(s)], t, 20.0 + s * 10 + (filled % 97) / 10.0);
        }
        axisTime->setProperty("max", start.addSecs(filled));
        waitForFrame(window, 5000);
        const qint64 rssAfter = residentBytes();

        std::vector<double> samples;
        std::vector<double> redraws; // the feeder's share: the views handed to the 7 series
        if (!sampleReadings(samples, redraws))
            return 1;
        const double med = median(samples);
        medians.push_back(med);
        const qint64 kept = feeder->keptPoints();
        std::printf("  %7d points: median %.2f ms (min %.2f, max %.2f; of which the feeder's redraw %.2f ms), "
                    "store %.1f bytes/point, resident %.1f bytes/point\n",
                    size, med, *std::min_element(samples.begin(), samples.end()),
                    *std::max_element(samples.begin(), samples.end()), median(redraws),
                    double(feeder->keptBytes()) / kept, double(rssAfter - rssBefore) / kept);
    }
    const double ratio = medians.back() / medians.front();
    const double residentPerPoint = double(residentBytes() - rssBefore) / feeder->keptPoints();

    // The last ten minutes of the same 600,000 points.
    feeder->setRange(ChartRange::Last10Minutes);
    waitForFrame(window, 5000);
    std::vector<double> lastTen;
    std::vector<double> lastTenRedraws;
    if (!sampleReadings(lastTen, lastTenRedraws))
        return 1;
    const double lastTenMedian = median(lastTen);
    const double lastTenRatio = lastTenMedian / medians.front();
    std::printf("  \"Last 10 min\" at %lld points: median %.2f ms (min %.2f, max %.2f; of which the feeder's redraw %.2f ms)\n",
                feeder->keptPoints(), lastTenMedian, *std::min_element(lastTen.begin(), lastTen.end()),
                *std::max_element(lastTen.begin(), lastTen.end()), median(lastTenRedraws));

    // The readout in the "All" view: the mouse moved over the plot, timed to
    // the frame that shows the readout at the new reading.
    feeder->setRange(ChartRange::All);
    waitForFrame(window, 5000);
    const QRectF plot = chart->property("plotArea").toRectF();
    auto *chartItem = qobject_cast<QQuickItem *>(chart);
    std::vector<double> moves;
    for (int i = 0; i <= kSamples; ++i) {
        const QPointF at = chartItem->mapToScene(
            QPointF(plot.left() + plot.width() * (0.2 + 0.6 * i / kSamples), plot.top() + plot.height() / 2));
        QMouseEvent move(QEvent::MouseMove, at, at, window->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(window, &move);
        if (!waitForFrame(window, 10000) || !feeder->readout().value(QStringLiteral("visible")).toBool()) {
            std::fprintf(stderr, "the readout did not show within 10 s\n");
            return 1;
        }
        if (i > 0) // the first move enters the plot
            moves.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double readoutMedian = median(moves);
    std::printf("  readout at %lld points: mouse move to frame median %.2f ms (min %.2f, max %.2f), "
                "beside a reading's frame %.2f ms\n",
                feeder->keptPoints(), readoutMedian, *std::min_element(moves.begin(), moves.end()),
                *std::max_element(moves.begin(), moves.end()), medians.back());
    for (int i = 0; i < filled; ++i) {
        const qint64 t = start.addSecs(i).toMSecsSinceEpoch();
        for (int s = 0; s < kSeries; ++s)
            history.append(descriptions.at(s), unit, s, t, 20.0 + s * 10 + (i % 97) / 10.0);
    }
    const double withHistory = double(residentBytes() - rssBefore) / feeder->keptPoints();
    std::printf("ratio 600k/10k: %.2f (target <= %.1f): %s\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "met" : "NOT met");
    std::printf("ratio \"Last 10 min\" at 600k / \"All\" at 10k: %.2f (target <= %.1f): %s\n", lastTenRatio,
                kTargetLastTenRatio, lastTenRatio <= kTargetLastTenRatio ? "met" : "NOT met");
    std::printf("readout move to frame at 600k: %.2f ms (target <= %.0f ms): %s\n", readoutMedian, kTargetReadoutMs,
                readoutMedian <= kTargetReadoutMs ? "met" : "NOT met");
    std::printf("resident memory per kept point: %.1f bytes (target <= %.0f): %s\n", residentPerPoint,
                kTargetBytesPerPoint, residentPerPoint <= kTargetBytesPerPoint ? "met" : "NOT met");
    std::printf("resident memory per kept point with the export history (%lld readings): %.1f bytes (target <= %.0f): %s\n",
                history.readingCount(), withHistory, kTargetBytesWithHistory,
                withHistory <= kTargetBytesWithHistory ? "met" : "NOT met");
    return 0;
}

#include "chartfeeder.h"

#include "sensoru.h"

#include <QtCharts/QDateTimeAxis>

using namespace QtCharts;

namespace {

struct SeriesInfo {
    const char *name;
    const char *label;
};

// Legend order; series colours follow the chart theme's palette in this order.
const SeriesInfo kSeries[] = {
    {"Temperature", "Temperature: "}, {"Humidity", "Humidity: "},
    {"C02", "C02: "},                 {"Nito", "Nito: "},
    {"Phosphorus", "Photpho: "},      {"Kali", "Kali: "},
    {"Wind Speed", "Wind Speed: "},   {"EC", "EC: "},
    {"CH4", "CH4: "},                 {"H2S", "H2S: "},
    {"NH3", "NH3: "},                 {"O2", "O2: "},
    {"Smoke", "Smoke: "},             {"Motion Detection", "Motion: "},
    {"Rain", "Rain: "},               {"Brightness", "Brightness: "},
    {"Leak State", "Leak State: "},   {"PH", "PH: "},
};
constexpr int kSeriesCount = int(sizeof(kSeries) / sizeof(kSeries[0]));

enum SeriesIndex { Temp, Humi, Co2, Nito, Phosphorus, Kali, Wind, Ec, Ch4, H2s, Nh3, O2, Smoke, Motion, Rain, Lighter, Leak, Ph };

} // namespace

ChartFeeder::ChartFeeder(QObject *parent) : QObject(parent)
{
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(0);
    connect(&refreshTimer_, &QTimer::timeout, this, &ChartFeeder::refresh);
}

QObject *ChartFeeder::timeAxis() const
{
    return timeAxis_;
}

void ChartFeeder::setTimeAxis(QObject *axis)
{
    if (timeAxis_ == axis)
        return;
    if (timeAxis_)
        disconnect(timeAxis_, nullptr, this, nullptr);
    timeAxis_ = axis;
    if (auto *dateAxis = qobject_cast<QDateTimeAxis *>(axis))
        connect(dateAxis, &QDateTimeAxis::rangeChanged, this, &ChartFeeder::markAllDirty);
    markAllDirty();
    emit timeAxisChanged();
}

void ChartFeeder::setPlotWidth(int width)
{
    width = qMax(1, width);
    if (plotWidth_ == width)
        return;
    plotWidth_ = width;
    markAllDirty();
    emit plotWidthChanged();
}

ChartFeeder::Track *ChartFeeder::track(QObject *object)
{
    auto *series = qobject_cast<QXYSeries *>(object);
    if (!series)
        return nullptr;
    auto it = tracks_.find(series);
    if (it == tracks_.end()) {
        it = tracks_.emplace(series, Track()).first;
        connect(series, &QObject::destroyed, this, [this, series] { tracks_.erase(series); });
        // A hidden series is not drawn; it catches up when shown again.
        connect(series, &QAbstractSeries::visibleChanged, this, [this, series] {
            auto found = tracks_.find(series);
            if (series->isVisible() && found != tracks_.end() && found->second.dirty)
                scheduleRefresh();
        });
    }
    return &it->second;
}

void ChartFeeder::append(QObject *series, const QDateTime &time, double value)
{
    Track *t = track(series);
    if (!t || !time.isValid())
        return;
    if (t->store.append(time.toMSecsSinceEpoch(), value)) {
        t->dirty = true;
        scheduleRefresh();
    }
}

void ChartFeeder::clear(QObject *series)
{
    Track *t = track(series);
    if (!t)
        return;
    t->store.clear();
    t->dirty = false;
    auto *xy = static_cast<QXYSeries *>(series);
    fitPen(xy, *t, false);
    xy->clear();
}

int ChartFeeder::count(QObject *series) const
{
    auto it = tracks_.find(qobject_cast<QAbstractSeries *>(series));
    return it == tracks_.end() ? 0 : int(it->second.store.size());
}

qint64 ChartFeeder::keptPoints() const
{
    qint64 total = 0;
    for (const auto &entry : tracks_)
        total += entry.second.store.size();
    return total;
}

qint64 ChartFeeder::keptBytes() const
{
    qint64 total = 0;
    for (const auto &entry : tracks_)
        total += qint64(entry.second.store.bytes());
    return total;
}

void ChartFeeder::scheduleRefresh()
{
    if (!refreshTimer_.isActive())
        refreshTimer_.start();
}

void ChartFeeder::markAllDirty()
{
    for (auto &entry : tracks_)
        entry.second.dirty = entry.second.dirty || entry.second.store.size() > 0;
    scheduleRefresh();
}

void ChartFeeder::refresh()
{
    refreshTimer_.stop();
    for (auto &entry : tracks_) {
        if (entry.second.dirty && entry.first->isVisible())
            draw(entry.first, entry.second);
    }
}

void ChartFeeder::draw(QAbstractSeries *series, Track &track)
{
    track.dirty = false;
    qint64 from = 0;
    qint64 to = 0;
    if (auto *dateAxis = qobject_cast<QDateTimeAxis *>(timeAxis_.data())) {
        from = dateAxis->min().toMSecsSinceEpoch();
        to = dateAxis->max().toMSecsSinceEpoch();
    } else if (track.store.size() > 0) {
        from = track.store.time(0);
        to = track.store.time(track.store.size() - 1);
    }
    auto *xy = static_cast<QXYSeries *>(series);
    const QVector<QPointF> points = track.store.view(from, to, plotWidth_);
    fitPen(xy, track, points.size() > plotWidth_);
    xy->replace(points);
}

// Narrows the pen for a dense view and gives the theme's width back once the
// view is sparse again. A theme change meanwhile sets its own pen, which is
// narrowed again at the next draw.
void ChartFeeder::fitPen(QXYSeries *series, Track &track, bool dense)
{
    QPen pen = series->pen();
    const bool narrowed = track.widePenWidth > 0 && pen.widthF() == 1.0;
    if (dense && !narrowed && pen.widthF() > 1.0) {
        track.widePenWidth = pen.widthF();
        pen.setWidthF(1.0);
        series->setPen(pen);
    } else if (!dense && narrowed) {
        pen.setWidthF(track.widePenWidth);
        track.widePenWidth = 0;
        series->setPen(pen);
    }
}

int ChartFeeder::seriesCount()
{
    return kSeriesCount;
}

QString ChartFeeder::seriesName(int index)
{
    return index >= 0 && index < kSeriesCount ? QString::fromLatin1(kSeries[index].name) : QString();
}

QVariantList ChartFeeder::seriesOfChart(int chartType)
{
    switch (chartType) {
    case SensorU::TEMP_HUMI_CHART:
    case SensorU::SOIL_7IN1:
        return {Temp, Humi};
    case SensorU::TEMP_HUMI_C02_CHART:
        return {Temp, Humi, Co2};
    case SensorU::TEMP_HUMI_EC_CHART:
        return {Temp, Humi, Ec};
    case SensorU::C02:
        return {Co2};
    case SensorU::NPK:
        return {Nito, Phosphorus, Kali};
    case SensorU::WIND:
        return {Wind};
    case SensorU::CH4:
        return {Ch4};
    case SensorU::H2S:
        return {H2s};
    case SensorU::NH3:
        return {Nh3};
    case SensorU::O2:
        return {O2};
    case SensorU::SMOKE:
        return {Smoke};
    case SensorU::MOTION:
        return {Motion};
    case SensorU::RAIN:
        return {Rain};
    case SensorU::LIGHTER:
        return {Lighter};
    case SensorU::LEAK_WATER:
        return {Leak};
    case SensorU::PH:
        return {Ph};
    default:
        return {};
    }
}

int ChartFeeder::seriesOfLine(int lineType)
{
    switch (lineType) {
    case SensorU::LINE_TEMP: return Temp;
    case SensorU::LINE_HUMI: return Humi;
    case SensorU::LINE_CO2: return Co2;
    case SensorU::LINE_NITO: return Nito;
    case SensorU::LINE_PHOTPHO: return Phosphorus;
    case SensorU::LINE_KALI: return Kali;
    case SensorU::LINE_WIND: return Wind;
    case SensorU::LINE_EC: return Ec;
    case SensorU::LINE_CH4: return Ch4;
    case SensorU::LINE_H2S: return H2s;
    case SensorU::LINE_NH3: return Nh3;
    case SensorU::LINE_O2: return O2;
    case SensorU::LINE_SMOKE: return Smoke;
    case SensorU::LINE_MOTION: return Motion;
    case SensorU::LINE_RAIN:
    case SensorU::LINE_RAIN10: return Rain;
    case SensorU::LINE_LIGHTER: return Lighter;
    case SensorU::LINE_LEAK_WATER: return Leak;
    case SensorU::LINE_PH: return Ph;
    default: return -1;
    }
}

QString ChartFeeder::legendLabel(int index, double value, const QString &unit)
{
    if (index < 0 || index >= kSeriesCount)
        return QString();
    return QString::fromLatin1(kSeries[index].label) + QStringLiteral("<span style='font-size:18px;'>")
           + QString::number(value) + QLatin1Char(' ') + unit.toHtmlEscaped() + QStringLiteral("</span>");
}

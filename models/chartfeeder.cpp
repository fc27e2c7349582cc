/*
 * Feeds QtCharts line series from time-stamped readings kept in a PointStore per series, the
 * Track. Readings mark their track dirty. A zero-interval single-shot timer then folds every
 * request made in one event-loop turn into one refresh(), which redraws the dirty, visible tracks
 * for the time axis's current range. Breaks in a track are drawn as extra, legend-less helper
 * series so the line is not joined across them. The live view moves the time axis along and widens
 * the value axis as readings arrive, and hover() builds a readout for the scene from the reading
 * nearest the mouse.
 */
#include "models/chartfeeder.h"

#include "devices/sensoru.h"
#include "modbus/readings/registerdecode.h"

#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <limits>

using namespace QtCharts;

namespace {

// name is what seriesName() returns; label is the prefix of the legend text and of each readout
// row.
struct SeriesInfo {
    const char *name;
    const char *label;
};

// Legend order; the scene gives the series their colours in this order.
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
// 18 series.
constexpr int kSeriesCount = int(sizeof(kSeries) / sizeof(kSeries[0]));

// Must list the series in kSeries order: these values index kSeries, the series list the scene
// passes in, and the lists returned by seriesOfChart().
enum SeriesIndex { Temp, Humi, Co2, Nito, Phosphorus, Kali, Wind, Ec, Ch4, H2s, Nh3, O2, Smoke, Motion, Rain, Lighter, Leak, Ph };

} // namespace

ChartFeeder::ChartFeeder(QObject *parent)
    : QObject(parent), start_(QDateTime::currentMSecsSinceEpoch())
{
    refreshTimer_.setSingleShot(true);
    // An interval of 0 runs the refresh once control returns to the event loop, so a burst of
    // readings causes one redraw.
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
    // Drops every connection from the old axis to this object, including its rangeChanged hook.
    if (timeAxis_)
        disconnect(timeAxis_, nullptr, this, nullptr);
    timeAxis_ = axis;
    // Only a QDateTimeAxis reports range changes. With any other object, draw() spans each store's
    // own first to last reading.
    if (auto *dateAxis = qobject_cast<QDateTimeAxis *>(axis))
        connect(dateAxis, &QDateTimeAxis::rangeChanged, this, &ChartFeeder::markAllDirty);
    if (live_)
        followTime();
    markAllDirty();
    emit timeAxisChanged();
}

QObject *ChartFeeder::valueAxis() const
{
    return valueAxis_;
}

void ChartFeeder::setValueAxis(QObject *axis)
{
    if (valueAxis_ == axis)
        return;
    valueAxis_ = axis;
    applyValues();
    emit valueAxisChanged();
}

void ChartFeeder::setPlotWidth(int width)
{
    // A width below 1 is raised to 1, so draw() always asks for at least one column.
    width = qMax(1, width);
    if (plotWidth_ == width)
        return;
    plotWidth_ = width;
    markAllDirty();
    emit plotWidthChanged();
}

void ChartFeeder::setRange(int range)
{
    // An out-of-range value is clamped to a valid ChartRange index. goLive() runs even when the
    // range is unchanged, so choosing the current range resumes the live view.
    range = qBound(0, range, ChartRange::kRangeCount - 1);
    if (range_ != range) {
        range_ = range;
        emit rangeChanged();
    }
    goLive();
}

void ChartFeeder::setSeriesColors(const QVariantList &colors)
{
    if (colors_ == colors)
        return;
    colors_ = colors;
    restyle();
    emit seriesColorsChanged();
}

void ChartFeeder::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    // Changes made while inactive only marked tracks dirty; becoming active draws them.
    if (active_)
        scheduleRefresh();
    emit activeChanged();
}

ChartFeeder::Track *ChartFeeder::track(QObject *object)
{
    // Only XY series get a track. It is created on first use and erased when the series is
    // destroyed, so the map never holds a dead key.
    auto *series = qobject_cast<QXYSeries *>(object);
    if (!series)
        return nullptr;
    auto it = tracks_.find(series);
    if (it == tracks_.end()) {
        it = tracks_.emplace(series, Track()).first;
        connect(series, &QObject::destroyed, this, [this, series] { tracks_.erase(series); });
        // A hidden series is not drawn; it catches up when shown again. Its
        // helper series go with it.
        connect(series, &QAbstractSeries::visibleChanged, this, [this, series] {
            auto found = tracks_.find(series);
            if (found == tracks_.end())
                return;
            if (!series->isVisible()) {
                dropExtras(found->second);
                // Marked dirty only when it holds readings, so showing the series again redraws
                // it.
                found->second.dirty = found->second.store.size() > 0;
            } else if (found->second.dirty) {
                scheduleRefresh();
            }
        });
    }
    return &it->second;
}

ChartFeeder::Track *ChartFeeder::trackAt(int index)
{
    if (index < 0 || index >= int(series_.size()) || !series_[std::size_t(index)])
        return nullptr;
    return track(series_[std::size_t(index)]);
}

bool ChartFeeder::shown(const QAbstractSeries *series, const Track &track) const
{
    // A track switched off from the legend stays visible as a series, but draws no points.
    return track.on && series->isVisible();
}

void ChartFeeder::setSeries(const QVariantList &list)
{
    series_.clear();
    for (int i = 0; i < list.size(); ++i) {
        auto *series = qobject_cast<QXYSeries *>(list.at(i).value<QObject *>());
        series_.emplace_back(series);
        if (!series)
            continue;
        // The index lets updateReadout() find the series' label in kSeries.
        track(series)->index = i;
        if (QChart *chart = series->chart()) {
            const auto markers = chart->legend()->markers(series);
            for (QLegendMarker *marker : markers)
                connect(marker, &QLegendMarker::clicked, this, [this, i] { toggleSeries(i); });
        }
    }
    restyle();
}

void ChartFeeder::setUp(int chartType)
{
    // The value axis and every track's range restart empty: lo 0 and hi -1 is the lo > hi state
    // that means no values yet.
    values_ = {0, 0};
    for (auto &entry : tracks_) {
        entry.second.lo = 0;
        entry.second.hi = -1;
    }
    // An unknown chart type gives an empty layout, leaving the series' visibility and data
    // untouched; only the value range is reset.
    const QVariantList layout = seriesOfChart(chartType);
    if (!layout.isEmpty()) {
        for (const auto &series : series_) {
            if (series)
                series->setVisible(false);
        }
        bool dropped = false;
        for (const QVariant &index : layout) {
            Track *t = trackAt(index.toInt());
            if (!t)
                continue;
            QXYSeries *series = series_[std::size_t(index.toInt())];
            dropped = dropped || t->store.size() > 0;
            clear(series);
            t->on = true;
            series->setVisible(true);
        }
        // The "All" view starts again at the first new reading.
        if (dropped)
            start_ = -1;
        restyle();
        setLive(true);
        followTime();
    }
    applyValues();
    updateReadout();
}

void ChartFeeder::addReading(int lineType, const QDateTime &time, double value, const QString &unit)
{
    if (!time.isValid())
        return;
    // The newest time is recorded even for a line type with no series, so the live window still
    // moves.
    const qint64 t = time.toMSecsSinceEpoch();
    newest_ = t;
    if (start_ < 0)
        start_ = t;
    // An unknown line type gives -1, for which trackAt() returns null.
    const int index = seriesOfLine(lineType);
    if (Track *tr = trackAt(index)) {
        QXYSeries *series = series_[std::size_t(index)];
        // The range, dirty flag and refresh follow only when the store takes the point; the legend
        // text below is updated either way.
        if (tr->store.append(t, value)) {
            tr->gotPoint = true;
            // After a reset (lo 0, hi -1), a first value of 21.5 sets both lo and hi to 21.5.
            const bool first = tr->lo > tr->hi;
            tr->lo = first ? value : qMin(tr->lo, value);
            tr->hi = first ? value : qMax(tr->hi, value);
            tr->dirty = true;
            // Values of hidden or switched-off series do not widen the axis; refit() counts them
            // once they are shown again.
            if (shown(series, *tr))
                ChartRange::grow(values_, value);
            scheduleRefresh();
        }
        tr->decimals = RegisterDecode::decimals(lineType);
        tr->unit = unit;
        series->setName(legendLabel(index, value, tr->decimals, unit));
    }
    if (live_) {
        followTime();
        applyValues();
    }
}

// A track that got no reading during the pass gets a break, so its line is not drawn across the
// missed pass. Every flag is then reset for the next pass.
void ChartFeeder::passEnded()
{
    for (auto &entry : tracks_) {
        if (!entry.second.gotPoint)
            entry.second.store.breakHere();
        entry.second.gotPoint = false;
    }
}

void ChartFeeder::breakAll()
{
    for (auto &entry : tracks_) {
        entry.second.store.breakHere();
        entry.second.gotPoint = false;
    }
}

void ChartFeeder::toggleSeries(int index)
{
    Track *t = trackAt(index);
    if (!t)
        return;
    QXYSeries *series = series_[std::size_t(index)];
    t->on = !t->on;
    // Marked dirty so that switching a series off redraws it with no points.
    t->dirty = true;
    styleMarkers(series, *t);
    // The value range depends on which series are on, so it is rebuilt from the shown tracks.
    refit();
    scheduleRefresh();
    updateReadout();
}

bool ChartFeeder::isSeriesOn(int index) const
{
    if (index < 0 || index >= int(series_.size()) || !series_[std::size_t(index)])
        return false;
    auto it = tracks_.find(series_[std::size_t(index)].data());
    // A series that has no track yet counts as on.
    return it == tracks_.end() || it->second.on;
}

void ChartFeeder::pause()
{
    setLive(false);
}

void ChartFeeder::goLive()
{
    setLive(true);
    followTime();
    applyValues();
}

void ChartFeeder::setLive(bool live)
{
    if (live_ == live)
        return;
    live_ = live;
    emit liveChanged();
}

// The time axis of the live view; while the trace waits for its first new
// reading the axis stays where it is.
void ChartFeeder::followTime()
{
    auto *axis = qobject_cast<QDateTimeAxis *>(timeAxis_.data());
    if (!axis || start_ < 0)
        return;
    // The window starts at the earlier of start_ and the first shown reading, so readings kept
    // from before start_ stay in the "All" view.
    const ChartRange::Window window = ChartRange::timeWindow(range_, qMin(start_, earliestShown()), newest_,
                                                             QDateTime::currentMSecsSinceEpoch());
    const QString format = ChartRange::timeFormat(range_, window);
    if (axis->format() != format)
        axis->setFormat(format);
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(window.from);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(window.to);
    // The range is set only when it differs, because each change emits rangeChanged and so marks
    // every track dirty.
    if (axis->min() != from || axis->max() != to)
        axis->setRange(from, to);
}

void ChartFeeder::applyValues()
{
    auto *axis = qobject_cast<QValueAxis *>(valueAxis_.data());
    if (axis && (axis->min() != values_.bottom || axis->max() != values_.top))
        axis->setRange(values_.bottom, values_.top);
}

// The value axis for the series shown now, by the rule's headroom.
void ChartFeeder::refit()
{
    bool any = false;
    double lo = 0;
    double hi = 0;
    for (const auto &entry : tracks_) {
        const Track &t = entry.second;
        // Skips tracks that are not shown and tracks still in the empty lo > hi state.
        if (!shown(entry.first, t) || t.lo > t.hi)
            continue;
        lo = any ? qMin(lo, t.lo) : t.lo;
        hi = any ? qMax(hi, t.hi) : t.hi;
        any = true;
    }
    // Example: shown ranges 18–25 and 20–30 give fit(18, 30), which adds the headroom. With
    // nothing shown the axis becomes 0 to 0.
    values_ = any ? ChartRange::fit(lo, hi) : ChartRange::Values{0, 0};
    applyValues();
}

qint64 ChartFeeder::earliestShown() const
{
    // Stays at the largest qint64 when nothing is shown, so the qMin in followTime() keeps start_.
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const auto &entry : tracks_) {
        if (entry.second.store.size() > 0 && shown(entry.first, entry.second))
            earliest = qMin(earliest, entry.second.store.time(0));
    }
    return earliest;
}

void ChartFeeder::hover(qreal x, qreal y, const QRectF &plotArea)
{
    hovering_ = plotArea.isValid() && plotArea.contains(QPointF(x, y));
    hoverX_ = x;
    plotArea_ = plotArea;
    updateReadout();
}

void ChartFeeder::hoverEnded()
{
    hovering_ = false;
    updateReadout();
}

// The readout at the reading nearest to the mouse among the shown series;
// each shown series gives its reading nearest to that one, or says that it
// has none there when that time lies in one of its breaks.
void ChartFeeder::updateReadout()
{
    QVariantMap next{{QStringLiteral("visible"), false}};
    auto *axis = qobject_cast<QDateTimeAxis *>(timeAxis_.data());
    if (hovering_ && axis && plotArea_.width() > 0) {
        const qint64 from = axis->min().toMSecsSinceEpoch();
        const qint64 to = axis->max().toMSecsSinceEpoch();
        // Maps the mouse x linearly onto the axis. With the plot left at 50, a width of 400, an
        // axis of 600000 ms and x at 250, at is from + 300000.
        const qint64 at = from + qint64((hoverX_ - plotArea_.left()) / plotArea_.width() * double(to - from));
        qint64 snap = 0;
        qint64 best = -1;
        for (const auto &series : series_) {
            auto it = series ? tracks_.find(series.data()) : tracks_.end();
            if (it == tracks_.end() || !shown(series, it->second) || it->second.store.size() == 0)
                continue;
            const PointStore &store = it->second.store;
            const qint64 time = store.time(store.nearest(at));
            // The snap time is the reading nearest to the mouse time over all shown series.
            if (best < 0 || qAbs(time - at) < best) {
                best = qAbs(time - at);
                snap = time;
            }
        }
        // The readout shows only when the snapped reading lies within the visible axis range and
        // that range has a length.
        if (best >= 0 && snap >= from && snap <= to && to > from) {
            QVariantList rows;
            for (const auto &series : series_) {
                auto it = series ? tracks_.find(series.data()) : tracks_.end();
                if (it == tracks_.end() || !shown(series, it->second) || it->second.store.size() == 0)
                    continue;
                const Track &t = it->second;
                const qsizetype after = t.store.lowerBound(snap);
                // A series has no reading at the snap time when the snap falls strictly between
                // two of its readings and the later one starts a new segment. Before the first or
                // after the last reading, the nearest one is shown instead.
                const bool inBreak = after > 0 && after < t.store.size() && t.store.time(after) != snap
                                     && t.store.startsSegment(after);
                const QString value = inBreak ? QStringLiteral("no reading")
                                              : QString::number(t.store.value(t.store.nearest(snap)), 'f', t.decimals)
                                                    + QLatin1Char(' ') + t.unit;
                rows.append(QVariantMap{{QStringLiteral("text"), QString::fromLatin1(kSeries[t.index].label) + value},
                                        {QStringLiteral("color"), series->color()}});
            }
            // The snapped time is mapped back to pixels, so the readout line sits on the reading
            // rather than under the mouse.
            next = {{QStringLiteral("visible"), true},
                    {QStringLiteral("x"), plotArea_.left() + double(snap - from) / double(to - from) * plotArea_.width()},
                    {QStringLiteral("time"), QDateTime::fromMSecsSinceEpoch(snap).toString(QStringLiteral("hh:mm:ss dd/MM/yyyy"))},
                    {QStringLiteral("rows"), rows}};
        }
    }
    // Emits only on a change, so mouse moves that snap to the same reading cause no update in the
    // scene.
    if (next != readout_) {
        readout_ = next;
        emit readoutChanged();
    }
}

// Unlike addReading(), this touches neither the value range, the legend nor the live window.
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
    // The track goes back to the empty lo > hi state.
    t->lo = 0;
    t->hi = -1;
    t->segments = 0;
    dropExtras(*t);
    // track() succeeded, so the object is a QXYSeries.
    auto *xy = static_cast<QXYSeries *>(series);
    // Gives back the theme's pen width if the dense view had narrowed it.
    fitPen(xy, *t, false);
    xy->clear();
}

int ChartFeeder::count(QObject *series) const
{
    auto it = tracks_.find(qobject_cast<QAbstractSeries *>(series));
    return it == tracks_.end() ? 0 : int(it->second.store.size());
}

int ChartFeeder::drawnSegments(QObject *series) const
{
    auto it = tracks_.find(qobject_cast<QAbstractSeries *>(series));
    return it == tracks_.end() ? 0 : it->second.segments;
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
    // While inactive, nothing is scheduled; the dirty flags wait for setActive(true).
    if (active_ && !refreshTimer_.isActive())
        refreshTimer_.start();
}

void ChartFeeder::markAllDirty()
{
    // Tracks without readings stay clean, since redrawing them would draw nothing.
    for (auto &entry : tracks_)
        entry.second.dirty = entry.second.dirty || entry.second.store.size() > 0;
    scheduleRefresh();
}

void ChartFeeder::refresh()
{
    // Stopped in case refresh() was reached before the timer fired.
    refreshTimer_.stop();
    if (!active_)
        return;
    for (auto &entry : tracks_) {
        // Hidden series keep their dirty flag and are drawn when visibleChanged shows them again.
        if (entry.second.dirty && entry.first->isVisible())
            draw(static_cast<QXYSeries *>(entry.first), entry.second);
    }
    if (hovering_)
        updateReadout();
}

void ChartFeeder::draw(QXYSeries *series, Track &track)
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
    QVector<int> starts;
    // view() reduces the readings in [from, to] for plotWidth_ columns and fills starts with the
    // index where each later segment begins. A track switched off gets no points.
    const QVector<QPointF> points = track.on ? track.store.view(from, to, plotWidth_, &starts) : QVector<QPointF>();
    // Nothing to draw and nothing drawn before: the series is left as it is.
    if (points.isEmpty() && track.segments == 0 && series->count() == 0)
        return;
    // More points than pixel columns counts as dense.
    fitPen(series, track, points.size() > plotWidth_);
    // Example: 10 points with starts [4, 7] give 3 segments. The series takes points 0–3, helper 0
    // takes 4–6 and helper 1 takes 7–9.
    const int segments = points.isEmpty() ? 0 : starts.size() + 1;
    series->replace(starts.isEmpty() ? points : points.mid(0, starts.first()));
    for (int k = 1; k < segments; ++k) {
        const int end = k < starts.size() ? starts.at(k) : points.size();
        if (QXYSeries *extra = extraSeries(series, track, std::size_t(k - 1)))
            extra->replace(points.mid(starts.at(k - 1), end - starts.at(k - 1)));
    }
    // Helper series beyond what this view needs are kept, empty, for the next.
    for (std::size_t k = std::size_t(qMax(0, segments - 1)); k < track.extra.size(); ++k) {
        if (track.extra[k] && track.extra[k]->count() > 0)
            track.extra[k]->clear();
    }
    track.segments = segments;
}

// The k-th helper series of a series: on the same chart and axes, with the
// same pen, without a legend entry.
QXYSeries *ChartFeeder::extraSeries(QXYSeries *series, Track &track, std::size_t k)
{
    // A helper series is reused, with its pen brought in line with the series it extends.
    if (k < track.extra.size() && track.extra[k]) {
        if (track.extra[k]->pen() != series->pen())
            track.extra[k]->setPen(series->pen());
        return track.extra[k];
    }
    QChart *chart = series->chart();
    if (!chart)
        return nullptr;
    auto *extra = new QLineSeries;
    // The chart owns the new series once it is added.
    chart->addSeries(extra);
    const auto axes = series->attachedAxes();
    for (QAbstractAxis *axis : axes)
        extra->attachAxis(axis);
    extra->setPen(series->pen());
    const auto markers = chart->legend()->markers(extra);
    for (QLegendMarker *marker : markers)
        marker->setVisible(false);
    if (k >= track.extra.size())
        track.extra.resize(k + 1);
    track.extra[k] = extra;
    return extra;
}

void ChartFeeder::dropExtras(Track &track)
{
    for (const auto &extra : track.extra) {
        if (!extra)
            continue;
        if (QChart *chart = extra->chart())
            chart->removeSeries(extra);
        // Removing the series from the chart hands it back to the caller, so it is deleted here.
        delete extra.data();
    }
    track.extra.clear();
    // Only the series itself remains, so at most one segment is still drawn.
    track.segments = qMin(track.segments, 1);
}

void ChartFeeder::restyle()
{
    for (std::size_t i = 0; i < series_.size(); ++i) {
        QXYSeries *series = series_[i];
        if (!series)
            continue;
        if (i < std::size_t(colors_.size())) {
            const QVariant &value = colors_.at(int(i));
            // A colour may come as a string such as "#ff0000" or as a QColor. An invalid colour is
            // ignored.
            const QColor color = value.type() == QVariant::String ? QColor(value.toString()) : value.value<QColor>();
            if (color.isValid() && series->color() != color)
                series->setColor(color);
        }
        // Creates the track if the series has none yet, so every listed series gets its markers
        // styled.
        Track *t = track(series);
        for (const auto &extra : t->extra) {
            if (extra && extra->pen() != series->pen())
                extra->setPen(series->pen());
        }
        styleMarkers(series, *t);
    }
}

// A series taken out keeps its legend entry, dimmed; a theme gives every
// entry its label colour back, so this runs after each theme change.
void ChartFeeder::styleMarkers(QXYSeries *series, const Track &track)
{
    QChart *chart = series->chart();
    if (!chart)
        return;
    QLegend *legend = chart->legend();
    QColor brush = series->color();
    QColor label = legend->labelColor();
    // A series switched off keeps its legend entry, with its swatch at 30% opacity and its label
    // at 40%.
    if (!track.on) {
        brush.setAlphaF(0.3);
        label.setAlphaF(0.4);
    }
    const auto markers = legend->markers(series);
    for (QLegendMarker *marker : markers) {
        marker->setBrush(brush);
        marker->setLabelBrush(label);
    }
    for (const auto &extra : track.extra) {
        if (!extra)
            continue;
        const auto hidden = legend->markers(extra);
        // Re-hides the helpers' legend entries, which a theme change may show again.
        for (QLegendMarker *marker : hidden)
            marker->setVisible(false);
    }
}

// Narrows the pen for a dense view and gives the theme's width back once the
// view is sparse again. A theme change meanwhile sets its own pen, which is
// narrowed again at the next draw.
void ChartFeeder::fitPen(QXYSeries *series, Track &track, bool dense)
{
    QPen pen = series->pen();
    // Narrowed means a wider width was saved and the pen is still at 1.0. If a theme has since set
    // another width, that pen counts as the theme's own.
    const bool narrowed = track.widePenWidth > 0 && pen.widthF() == 1.0;
    // Example: a theme pen of width 2 drops to 1 in a dense view, with 2 saved; it returns to 2
    // once the view is sparse.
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
    // The returned indexes point into kSeries and the series list.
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
    // Both rain line types feed the one Rain series.
    case SensorU::LINE_RAIN:
    case SensorU::LINE_RAIN10: return Rain;
    case SensorU::LINE_LIGHTER: return Lighter;
    case SensorU::LINE_LEAK_WATER: return Leak;
    case SensorU::LINE_PH: return Ph;
    default: return -1;
    }
}

// The legend draws its labels as rich text: the unit, from the catalogue,
// is escaped so that it shows as written.
QString ChartFeeder::legendLabel(int index, double value, int decimals, const QString &unit)
{
    if (index < 0 || index >= kSeriesCount)
        return QString();
    // Decimals are clamped to 0–6 before formatting.
    return QString::fromLatin1(kSeries[index].label) + QStringLiteral("<span style='font-size:18px;'>")
           + QString::number(value, 'f', qBound(0, decimals, 6)) + QLatin1Char(' ') + unit.toHtmlEscaped()
           + QStringLiteral("</span>");
}

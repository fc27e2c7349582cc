#pragma once

#include "models/chartrange.h"
#include "models/pointstore.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <QtCharts/QAbstractSeries>
#include <QtCharts/QXYSeries>

#include <unordered_map>
#include <vector>

// Keeps every point of the chart series of one data frame and hands each
// QXYSeries only what can be seen: the minimum and maximum per pixel column
// of the time axis' visible range, through replace(). Drawing a new point
// then costs the same after a day as after a minute. Appends are coalesced:
// the series are refreshed once per event-loop turn, for every arrival and
// every zoom or pan of the time axis. A view denser than the plot's columns
// is drawn with a 1-pixel pen: its minimum/maximum zigzag fills the same
// band as the theme's wider pen, which costs several times more to stroke.
//
// It also runs the frame's chart: the set-up and the readings of the
// controller, the axes following the newest reading in the chosen view range
// (until the user zooms or drags), breaks where no reading was taken (each
// segment after the first of a series is drawn by a helper series of the
// same pen, kept out of the legend), series taken out and put back by a
// click on their legend entry, fixed series colours and the readout under
// the mouse.
class ChartFeeder : public QObject
{
    Q_OBJECT
    // The chart's QDateTimeAxis; its range is the range drawn.
    Q_PROPERTY(QObject *timeAxis READ timeAxis WRITE setTimeAxis NOTIFY timeAxisChanged)
    // The chart's QValueAxis, kept to the values shown.
    Q_PROPERTY(QObject *valueAxis READ valueAxis WRITE setValueAxis NOTIFY valueAxisChanged)
    // Width of the plot area in pixels: the number of columns of the view.
    Q_PROPERTY(int plotWidth READ plotWidth WRITE setPlotWidth NOTIFY plotWidthChanged)
    // The view range (ChartRange::Range); choosing one returns to live.
    Q_PROPERTY(int range READ range WRITE setRange NOTIFY rangeChanged)
    // True while the axes follow the readings; a zoom or a drag pauses.
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    // One colour per series in legend order, the same in every theme.
    Q_PROPERTY(QVariantList seriesColors READ seriesColors WRITE setSeriesColors NOTIFY seriesColorsChanged)
    // False while the chart is not on screen: nothing is drawn then, and the
    // series catch up when it is shown again.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // What the readout shows: "visible" (bool), "x" (the line's position in
    // the chart), "time" (text) and "rows" (a list of {"text", "color"} for
    // the shown series, in legend order).
    Q_PROPERTY(QVariantMap readout READ readout NOTIFY readoutChanged)
public:
    explicit ChartFeeder(QObject *parent = nullptr);

    QObject *timeAxis() const;
    void setTimeAxis(QObject *axis);
    QObject *valueAxis() const;
    void setValueAxis(QObject *axis);
    int plotWidth() const { return plotWidth_; }
    void setPlotWidth(int width);
    int range() const { return range_; }
    void setRange(int range);
    bool live() const { return live_; }
    QVariantList seriesColors() const { return colors_; }
    void setSeriesColors(const QVariantList &colors);
    QVariantMap readout() const { return readout_; }
    bool active() const { return active_; }
    void setActive(bool active);

    // The chart's series in legend order (seriesCount() of them).
    Q_INVOKABLE void setSeries(const QVariantList &series);
    bool hasSeries() const { return !series_.empty(); }
    // Chart set-up: the value axis from 0 again; a chart layout shows its
    // series, emptied and all switched on, hides the others, and the "All"
    // view starts again at the next reading when points were dropped. Any
    // other type leaves the series as they are.
    Q_INVOKABLE void setUp(int chartType);
    // One reading of the controller: the time axis runs to it; a charted
    // value is kept, grows the value axis when shown and relabels its series.
    Q_INVOKABLE void addReading(int lineType, const QDateTime &time, double value, const QString &unit);
    // A read pass of this frame's device ended: a series without a reading
    // in it breaks there.
    Q_INVOKABLE void passEnded();
    // The readings stopped (work ended, link down): every series breaks.
    Q_INVOKABLE void breakAll();
    // Takes a series out of the picture or puts it back (its legend entry
    // stays, dimmed while out); the value axis refits to the shown series.
    Q_INVOKABLE void toggleSeries(int index);
    Q_INVOKABLE bool isSeriesOn(int index) const;
    // Stops following the readings (before a zoom or a drag) / follows them
    // again in the chosen range, the value axis back to its rule.
    Q_INVOKABLE void pause();
    Q_INVOKABLE void goLive();
    // Gives the series their own colours and the legend its dimmed entries
    // again; called after the chart's theme changed.
    Q_INVOKABLE void restyle();
    // The mouse at (x, y) of the chart, whose plot area is `plotArea`; the
    // readout follows it until hoverEnded().
    Q_INVOKABLE void hover(qreal x, qreal y, const QRectF &plotArea);
    Q_INVOKABLE void hoverEnded();

    // Keeps a point of the series and schedules its redraw.
    Q_INVOKABLE void append(QObject *series, const QDateTime &time, double value);
    // Forgets every point of the series and empties it at once.
    Q_INVOKABLE void clear(QObject *series);
    // Points kept for the series (not the points drawn).
    Q_INVOKABLE int count(QObject *series) const;
    // Segments drawn for the series (1 without breaks in view, 0 when empty).
    Q_INVOKABLE int drawnSegments(QObject *series) const;
    // Points kept for all series of this feeder, and the heap bytes they hold.
    Q_INVOKABLE qint64 keptPoints() const;
    Q_INVOKABLE qint64 keptBytes() const;
    // Draws every series now instead of at the next event-loop turn.
    Q_INVOKABLE void refresh();

    // The chart's fixed series table: 18 series in legend order.
    Q_INVOKABLE static int seriesCount();
    Q_INVOKABLE static QString seriesName(int index);
    // The series that a chart type shows (indices, in order); empty for a
    // type that is not a chart layout.
    Q_INVOKABLE static QVariantList seriesOfChart(int chartType);
    // The series a line type feeds, or -1 when it feeds none.
    Q_INVOKABLE static int seriesOfLine(int lineType);
    // Legend text after a point: the series' label, then value (with the
    // given decimals) and unit (escaped) in larger type.
    Q_INVOKABLE static QString legendLabel(int index, double value, int decimals, const QString &unit);

signals:
    void timeAxisChanged();
    void valueAxisChanged();
    void plotWidthChanged();
    void rangeChanged();
    void liveChanged();
    void seriesColorsChanged();
    void readoutChanged();
    void activeChanged();

private:
    struct Track {
        PointStore store;
        bool dirty = false;
        qreal widePenWidth = 0; // the theme's pen width while narrowed, else 0
        int index = -1;         // in the series table, -1 for a series not set
        bool on = true;         // false while the user has taken it out
        bool gotPoint = false;  // a reading since the last pass ended
        double lo = 0;          // extremes since the last set-up (lo > hi: none)
        double hi = -1;
        int decimals = 0;
        QString unit;
        // Helper series drawing the segments after the first, out of the legend.
        std::vector<QPointer<QtCharts::QXYSeries>> extra;
        int segments = 0;
    };
    Track *track(QObject *series);
    Track *trackAt(int index);
    bool shown(const QtCharts::QAbstractSeries *series, const Track &track) const;
    void scheduleRefresh();
    void markAllDirty();
    void draw(QtCharts::QXYSeries *series, Track &track);
    QtCharts::QXYSeries *extraSeries(QtCharts::QXYSeries *series, Track &track, std::size_t k);
    void dropExtras(Track &track);
    void styleMarkers(QtCharts::QXYSeries *series, const Track &track);
    void setLive(bool live);
    void followTime();
    void applyValues();
    void refit();
    qint64 earliestShown() const;
    void updateReadout();
    static void fitPen(QtCharts::QXYSeries *series, Track &track, bool dense);

    std::unordered_map<QtCharts::QAbstractSeries *, Track> tracks_;
    std::vector<QPointer<QtCharts::QXYSeries>> series_;
    QPointer<QObject> timeAxis_;
    QPointer<QObject> valueAxis_;
    int plotWidth_ = 600;
    int range_ = ChartRange::All;
    bool live_ = true;
    bool active_ = true;
    qint64 start_;        // where "All" starts; -1: at the next reading
    qint64 newest_ = -1;  // the newest reading's time, -1 before any
    ChartRange::Values values_{0, 200};
    QVariantList colors_;
    bool hovering_ = false;
    qreal hoverX_ = 0;
    QRectF plotArea_;
    QVariantMap readout_;
    QTimer refreshTimer_;
};

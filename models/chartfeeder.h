#pragma once

#include "pointstore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>

#include <QtCharts/QAbstractSeries>
#include <QtCharts/QXYSeries>

#include <unordered_map>

// Keeps every point of the chart series of one data frame and hands each
// QXYSeries only what can be seen: the minimum and maximum per pixel column
// of the time axis' visible range, through replace(). Drawing a new point
// then costs the same after a day as after a minute. Appends are coalesced:
// the series are refreshed once per event-loop turn, for every arrival and
// every zoom or pan of the time axis. A view denser than the plot's columns
// is drawn with a 1-pixel pen: its minimum/maximum zigzag fills the same
// band as the theme's wider pen, which costs several times more to stroke.
class ChartFeeder : public QObject
{
    Q_OBJECT
    // The chart's QDateTimeAxis; its range is the range drawn.
    Q_PROPERTY(QObject *timeAxis READ timeAxis WRITE setTimeAxis NOTIFY timeAxisChanged)
    // Width of the plot area in pixels: the number of columns of the view.
    Q_PROPERTY(int plotWidth READ plotWidth WRITE setPlotWidth NOTIFY plotWidthChanged)
public:
    explicit ChartFeeder(QObject *parent = nullptr);

    QObject *timeAxis() const;
    void setTimeAxis(QObject *axis);
    int plotWidth() const { return plotWidth_; }
    void setPlotWidth(int width);

    // Keeps a point of the series and schedules its redraw.
    Q_INVOKABLE void append(QObject *series, const QDateTime &time, double value);
    // Forgets every point of the series and empties it at once.
    Q_INVOKABLE void clear(QObject *series);
    // Points kept for the series (not the points drawn).
    Q_INVOKABLE int count(QObject *series) const;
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
    // Legend text after a point: the series' label, then value and unit in
    // larger type. The legend draws markup, so the catalogue's unit is escaped.
    Q_INVOKABLE static QString legendLabel(int index, double value, const QString &unit);

signals:
    void timeAxisChanged();
    void plotWidthChanged();

private:
    struct Track {
        PointStore store;
        bool dirty = false;
        qreal widePenWidth = 0; // the theme's pen width while narrowed, else 0
    };
    Track *track(QObject *series);
    void scheduleRefresh();
    void markAllDirty();
    void draw(QtCharts::QAbstractSeries *series, Track &track);
    static void fitPen(QtCharts::QXYSeries *series, Track &track, bool dense);

    std::unordered_map<QtCharts::QAbstractSeries *, Track> tracks_;
    QPointer<QObject> timeAxis_;
    int plotWidth_ = 600;
    QTimer refreshTimer_;
};

#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVector>

class ChartFeeder;
class TableData;

// Takes the controller's readings for one screen straight to that screen's
// tables and chart, in C++: a reading costs no JavaScript (no table or date
// made into script values, for every data frame, on every reading). The
// scene hears only that the screen has a table again, or none.
class ScreenFeed : public QObject
{
    Q_OBJECT
    // The controller (MainWindow) whose readings are taken.
    Q_PROPERTY(QObject *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(TableData *analysis READ analysis WRITE setAnalysis NOTIFY analysisChanged)
    Q_PROPERTY(TableData *factory READ factory WRITE setFactory NOTIFY factoryChanged)
    Q_PROPERTY(ChartFeeder *chart READ chart WRITE setChart NOTIFY chartChanged)
public:
    explicit ScreenFeed(QObject *parent = nullptr);

    QObject *controller() const;
    void setController(QObject *controller);
    int screen() const;
    void setScreen(int screen);
    TableData *analysis() const;
    void setAnalysis(TableData *analysis);
    TableData *factory() const;
    void setFactory(TableData *factory);
    ChartFeeder *chart() const;
    void setChart(ChartFeeder *chart);

signals:
    void controllerChanged();
    void screenChanged();
    void analysisChanged();
    void factoryChanged();
    void chartChanged();
    // A table of the screen arrived.
    void tableArrived();
    // The screen's pass read nothing: its tables are empty.
    void cleared();
    // A reading of a charted line arrived while the chart has no series.
    void seriesWanted();

private slots:
    void takePoint(int type, const QDateTime &time, double value, const QString &unit, int screen);
    void takeAnalysis(const QVector<QVariantList> &rows, int screen);
    void takeFactory(const QVector<QVariantList> &rows, int screen);
    void takeClear(int screen);

private:
    QPointer<QObject> controller_;
    int screen_ = 0;
    QPointer<TableData> analysis_;
    QPointer<TableData> factory_;
    QPointer<ChartFeeder> chart_;
};

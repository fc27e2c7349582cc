/*
 * Uses string-based SIGNAL/SLOT connections to link four controller signals to slots. Each slot
 * drops data tagged for another screen, then passes rows to the analysis and factory TableData and
 * readings to the ChartFeeder. Targets are held by QPointer, so one that has been destroyed reads
 * as null and is skipped. An analysis table or a clear ends the chart's pass; a factory table does
 * not.
 */
#include "models/screenfeed.h"

#include "models/chartfeeder.h"
#include "models/tabledata.h"

ScreenFeed::ScreenFeed(QObject *parent)
    : QObject(parent)
{
}

QObject *ScreenFeed::controller() const
{
    return controller_;
}

// By the controller's signal signatures: the models need not know its class.
void ScreenFeed::setController(QObject *controller)
{
    if (controller == controller_)
        return;
    // Dropping every old connection first keeps a switch of controller from delivering each signal
    // twice.
    if (controller_)
        disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    if (controller_) {
        // String signatures are matched at run time, so a mismatch leaves that connection out
        // without a compile error.
        connect(controller_, SIGNAL(dataAnalysChart(int, QDateTime, double, QString, int)), this,
                SLOT(takePoint(int, QDateTime, double, QString, int)));
        connect(controller_, SIGNAL(dataAnalysConsole(QVector<QVariantList>, int)), this,
                SLOT(takeAnalysis(QVector<QVariantList>, int)));
        connect(controller_, SIGNAL(dataFactory(QVector<QVariantList>, int)), this,
                SLOT(takeFactory(QVector<QVariantList>, int)));
        connect(controller_, SIGNAL(clearTable(int)), this, SLOT(takeClear(int)));
    }
    emit controllerChanged();
}

int ScreenFeed::screen() const
{
    return screen_;
}

void ScreenFeed::setScreen(int screen)
{
    if (screen == screen_)
        return;
    // Changing the screen leaves what the tables and chart already show untouched.
    screen_ = screen;
    emit screenChanged();
}

TableData *ScreenFeed::analysis() const
{
    return analysis_;
}

void ScreenFeed::setAnalysis(TableData *analysis)
{
    if (analysis == analysis_)
        return;
    analysis_ = analysis;
    emit analysisChanged();
}

TableData *ScreenFeed::factory() const
{
    return factory_;
}

void ScreenFeed::setFactory(TableData *factory)
{
    if (factory == factory_)
        return;
    factory_ = factory;
    emit factoryChanged();
}

ChartFeeder *ScreenFeed::chart() const
{
    return chart_;
}

void ScreenFeed::setChart(ChartFeeder *chart)
{
    if (chart == chart_)
        return;
    chart_ = chart;
    emit chartChanged();
}

void ScreenFeed::takePoint(int type, const QDateTime &time, double value, const QString &unit, int screen)
{
    if (screen != screen_ || !chart_)
        return;
    // With a direct connection, the handler of seriesWanted runs before the reading reaches the
    // chart.
    if (ChartFeeder::seriesOfLine(type) >= 0 && !chart_->hasSeries())
        emit seriesWanted();
    chart_->addReading(type, time, value, unit);
}

void ScreenFeed::takeAnalysis(const QVector<QVariantList> &rows, int screen)
{
    if (screen != screen_)
        return;
    if (analysis_)
        analysis_->setDatas(rows);
    // tableArrived is emitted even when no analysis table is set.
    emit tableArrived();
    if (chart_)
        chart_->passEnded();
}

void ScreenFeed::takeFactory(const QVector<QVariantList> &rows, int screen)
{
    if (screen != screen_)
        return;
    if (factory_)
        factory_->setDatas(rows);
    emit tableArrived();
}

void ScreenFeed::takeClear(int screen)
{
    if (screen != screen_)
        return;
    if (analysis_)
        analysis_->setDatasDefaul();
    if (factory_)
        factory_->setDatasDefaul();
    emit cleared();
    if (chart_)
        chart_->passEnded();
}

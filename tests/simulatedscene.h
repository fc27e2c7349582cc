#pragma once

// The real scene reading brixel-sim on a pseudo-terminal through its
// settings frame: the simulator's link is the only port the port watcher
// lists. Shared by the scene tests that run against the simulator.

#include "tests/controllersupport.h"
#include "tests/scenefixture.h"
#include "tests/simulatorfixture.h"
#include "tests/testsupport.h"

#include <QScopedPointer>
#include <QTemporaryDir>
#include <QtCharts/QAbstractSeries>
#include <QtTest>

namespace SceneFixture {

class SimulatedLine
{
public:
    // Once per test program: the shipped catalogue beside it, the scene's
    // style, resources and types, and the link as the only port.
    void prepare()
    {
        QVERIFY(TestSupport::installShippedCatalogue());
        prepareProgramScene();
        QVERIFY(dir.isValid());
        link = dir.filePath(QStringLiteral("ttyBRIXEL"));
        ports.set({link});
    }

    // The simulator with the model at slave ID 1 on the link.
    void startSimulator(const QString &model, const QStringList &more = {})
    {
        QVERIFY2(sim.start(QStringList{"--catalogue", TestSupport::shippedCataloguePath(), "--device", model + "@1",
                                       "--link", link}
                           + more),
                 qPrintable(sim.errorString()));
    }

    // A new scene with the model chosen.
    Scene &load(const QString &model)
    {
        scene.reset(new Scene);
        if (QObject *mainWD = scene->mainWD())
            mainWD->setProperty("nameSensor", model);
        return *scene;
    }

    // Once the watcher lists the link, the settings frame connects and reads
    // every scanRateMs.
    void connectCyclic(int scanRateMs)
    {
        QVERIFY(scene && scene->mainWD());
        QTRY_COMPARE_WITH_TIMEOUT(scene->mainWD()->property("portname").toString(), link, 10000);
        QObject *settings = scene->settings();
        call(settings, "setScanRate", scanRateMs);
        call(settings, "setScanRateChecked", true);
        click(scene->inSettings(QStringLiteral("buttonConnect")));
    }

    // After each test: a connected scene disconnects, a QML warning fails
    // the test, the scene and the simulator end.
    void finish()
    {
        if (scene) {
            QObject *connect = scene->find(QStringLiteral("buttonConnect"));
            if (connect && connect->property("text").toString() == QStringLiteral("Disconnect")) {
                click(connect);
                QTRY_COMPARE_WITH_TIMEOUT(connect->property("text").toString(), QStringLiteral("Connect"), 10000);
            }
            QVERIFY2(scene->warnings.isEmpty(), qPrintable(scene->warnings.join(QLatin1Char('\n'))));
        }
        scene.reset();
        sim.stop();
    }

    QTemporaryDir dir;
    QString link;
    SimulatorProcess sim;
    ControllerSupport::PortList ports;
    QScopedPointer<Scene> scene;
};

// The chart series at index (legend order) of a data frame's chart.
inline QtCharts::QAbstractSeries *chartSeries(QObject *frame, int index)
{
    QObject *chart = frame ? frame->findChild<QObject *>(QStringLiteral("chartAnalsys")) : nullptr;
    QtCharts::QAbstractSeries *series = nullptr;
    if (chart)
        QMetaObject::invokeMethod(chart, "series",
                                  QReturnArgument<QtCharts::QAbstractSeries *>("QAbstractSeries*", series),
                                  Q_ARG(int, index));
    return series;
}

} // namespace SceneFixture

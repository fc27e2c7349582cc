// The traffic monitor end to end: the real scene (qrc:/main.qml with its
// real MainWindow) reading brixel-sim on a pseudo-terminal, one request in
// three left unanswered. The monitor opens from Tools, shows every
// transaction with its bytes, colours the failed ones, filters, pauses
// without losing rows, saves and copies; the counters' line shows under the
// settings frame while connected. Any QML warning fails the test.

#include "models/trafficfilter.h"
#include "models/trafficlog.h"
#include "tests/simulatedscene.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace {

using namespace SceneFixture;

const QString kModel = QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485");

// The topmost item at a point of the window's content, walked down.
QQuickItem *topmostAt(QQuickWindow *window, const QPointF &point)
{
    QQuickItem *item = window->contentItem();
    for (;;) {
        const QPointF local = item->mapFromScene(point);
        QQuickItem *child = item->childAt(local.x(), local.y());
        if (!child)
            return item;
        item = child;
    }
}

bool within(QQuickItem *item, QQuickItem *ancestor)
{
    for (; item; item = item->parentItem()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

} // namespace

class TestSceneTraffic : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void monitorShowsEveryTransaction();

private:
    SimulatedLine line_;
};

void TestSceneTraffic::initTestCase()
{
    line_.prepare();
}

void TestSceneTraffic::cleanup()
{
    line_.finish();
}

void TestSceneTraffic::monitorShowsEveryTransaction()
{
    line_.startSimulator(kModel, {"--fault", "noreply:every=3"});
    Scene &scene = line_.load(kModel);
    QVERIFY(scene.loaded());
    auto *mainWD = scene.mainWD();
    auto *log = mainWD->property("traffic").value<TrafficLog *>();
    auto *view = mainWD->property("trafficView").value<TrafficFilter *>();
    QVERIFY(log && view);
    auto *summary = qobject_cast<QQuickItem *>(scene.find(QStringLiteral("trafficSummary")));
    QVERIFY(summary);
    QVERIFY(!summary->isVisible());

    mainWD->setProperty("timeOuts", 300);
    line_.connectCyclic(200);
    QTRY_VERIFY_WITH_TIMEOUT(log->timeouts() >= 2 && log->goodReplies() >= 4, 20000);

    // The counters' line, under the settings frame, inside the window.
    QTRY_VERIFY(summary->isVisible());
    QVERIFY(summary->property("text").toString().startsWith(QLatin1String("Requests ")));
    auto *settings = qobject_cast<QQuickItem *>(scene.settings());
    QVERIFY(summary->y() >= settings->y() + settings->height());
    const QRectF summaryRect = summary->mapRectToScene(QRectF(0, 0, summary->width(), summary->height()));
    QVERIFY(QRectF(0, 0, summary->window()->width(), summary->window()->height()).contains(summaryRect));

    // Tools > "Traffic Monitor".
    QObject *action = scene.find(QStringLiteral("actionTrafficMonitor"));
    QVERIFY(action);
    QCOMPARE(action->property("text").toString(), QStringLiteral("Traffic Monitor"));
    QMetaObject::invokeMethod(action, "trigger");
    auto *monitor = qobject_cast<QQuickWindow *>(scene.find(QStringLiteral("trafficWD")));
    QVERIFY(monitor);
    QVERIFY(QTest::qWaitForWindowExposed(monitor));
    auto *rows = qobject_cast<QQuickItem *>(scene.find(QStringLiteral("rowList"), monitor));
    QVERIFY(rows);
    QTRY_VERIFY(rows->property("count").toInt() >= 6);

    // For a look at the windows: BRIXEL_SHOT_DIR=<dir> saves them there.
    const QString shots = qEnvironmentVariable("BRIXEL_SHOT_DIR");
    if (!shots.isEmpty()) {
        QVERIFY(monitor->grabWindow().save(shots + QStringLiteral("/traffic-monitor.png")));
        QVERIFY(summary->window()->grabWindow().save(shots + QStringLiteral("/main-window-traffic.png")));
    }

    // Each control can be reached: inside the window and topmost at its centre.
    const QRectF windowRect(0, 0, monitor->width(), monitor->height());
    for (const char *name : {"slaveFilter", "resultFilter", "buttonPause", "buttonSave", "buttonCopy",
                             "buttonResetCounters", "rowList", "countersText"}) {
        auto *item = qobject_cast<QQuickItem *>(scene.find(QLatin1String(name), monitor));
        QVERIFY2(item, name);
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QVERIFY2(windowRect.contains(rect), name);
        QVERIFY2(within(topmostAt(monitor, rect.center()), item), name);
    }

    // A row shows the transaction; a failed one is coloured.
    const int failedRow = [view] {
        for (int row = 0; row < view->rowCount(); ++row) {
            if (view->index(row, 0).data(TrafficLog::FailedRole).toBool())
                return row;
        }
        return -1;
    }();
    QVERIFY(failedRow >= 0);
    QCOMPARE(view->index(failedRow, 0).data(TrafficLog::ResultRole).toString(), QStringLiteral("no reply"));
    const QString tx = view->index(0, 0).data(TrafficLog::TxRole).toString();
    QVERIFY2(QRegularExpression(QStringLiteral("^01 0[34]( [0-9A-F]{2}){6}$")).match(tx).hasMatch(), qPrintable(tx));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"))
                .match(view->index(0, 0).data(TrafficLog::TimeRole).toString())
                .hasMatch());

    // Pause: the rows seen stay, the new ones wait and are counted.
    auto *pause = qobject_cast<QQuickItem *>(scene.find(QStringLiteral("buttonPause"), monitor));
    click(pause);
    QVERIFY(log->paused());
    QCOMPARE(pause->property("text").toString(), QStringLiteral("Resume"));
    const int seen = view->rowCount();
    const int requestsAtPause = log->requests();
    QTRY_VERIFY_WITH_TIMEOUT(log->requests() >= requestsAtPause + 3, 10000);
    QCOMPARE(view->rowCount(), seen);
    QVERIFY(log->heldRows() >= 3);
    const int held = log->heldRows();
    click(pause);
    QVERIFY(!log->paused());
    QVERIFY(view->rowCount() >= seen + held);

    // The failed ones only, through the result filter.
    QObject *resultFilter = scene.find(QStringLiteral("resultFilter"), monitor);
    QMetaObject::invokeMethod(resultFilter, "activated", Q_ARG(int, 1));
    QCOMPARE(view->result(), int(TrafficFilter::FailedResults));
    QVERIFY(view->rowCount() >= 2);
    for (int row = 0; row < view->rowCount(); ++row)
        QVERIFY(view->index(row, 0).data(TrafficLog::FailedRole).toBool());

    // Save… writes what is seen as CSV; Copy puts it on the clipboard.
    ControllerSupport::AnsweringDialogs dialogs;
    dialogs.answer = line_.dir.filePath(QStringLiteral("traffic.csv"));
    click(scene.find(QStringLiteral("buttonSave"), monitor));
    QCOMPARE(dialogs.requests.size(), 1);
    QVERIFY(dialogs.requests.at(0).proposed.contains(QLatin1String("traffic_")));
    QFile file(dialogs.answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(QString::fromUtf8(lines.at(0)), TrafficLog::csvHeader());
    QVERIFY(lines.at(1).endsWith(",no reply"));
    click(scene.find(QStringLiteral("buttonCopy"), monitor));
    QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(TrafficLog::csvHeader()));
    QVERIFY(QGuiApplication::clipboard()->text().contains(QLatin1String("no reply")));

    // Reset counters: they start again, the rows stay.
    const int rowsBefore = log->rowCount();
    click(scene.find(QStringLiteral("buttonResetCounters"), monitor));
    QVERIFY(log->requests() <= 1);
    QVERIFY(log->rowCount() >= rowsBefore);
    monitor->close();
}

QTEST_MAIN(TestSceneTraffic)
#include "tst_scenetraffic.moc"

// The readings of a sensor on screen, end to end: the real scene
// (qrc:/main.qml with its real MainWindow) connected through its settings
// frame to brixel-sim on a pseudo-terminal. The analysis table shows the
// simulator's values decoded, the chart gets the charted rows, the slave ID
// is changed through the value dialog and the scene reads the device again at
// the new ID; a device screen for a silent slave shows its own time-outs.
// Any QML warning fails the test.

#include "models/chartfeeder.h"
#include "models/tabledata.h"
#include "tests/simulatedscene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>


namespace {

using namespace SceneFixture;

const QString kModel = QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485");
// SensorU::WorkType
constexpr int kReadInfo = 1;
constexpr int kWriteDialog = 4;
constexpr int kValueColumn = 3;
constexpr int kEditColumn = 6;


// The row of the table whose description (column 1) is `description`.
int rowOf(const TableData *table, const QString &description)
{
    for (int row = 1; row < table->rowCount(); ++row)
        if (table->data(table->index(row, 1), TableData::DataCellRole).toString() == description)
            return row;
    return -1;
}

QString valueOf(const TableData *table, const QString &description)
{
    const int row = rowOf(table, description);
    return row < 0 ? QString() : table->data(table->index(row, kValueColumn), TableData::DataCellRole).toString();
}

int keptPoints(QObject *frame, int seriesIndex)
{
    auto *feeder = frame->findChild<ChartFeeder *>(QStringLiteral("chartFeeder"));
    QtCharts::QAbstractSeries *series = chartSeries(frame, seriesIndex);
    return feeder && series ? feeder->count(series) : -1;
}

bool requestedFrom(SimulatorProcess &sim, int slave)
{
    const QString prefix = QStringLiteral("%1 ").arg(slave, 2, 16, QLatin1Char('0')).toUpper();
    const QStringList log = sim.requestLog();
    return std::any_of(log.cbegin(), log.cend(), [&](const QString &line) { return line.startsWith(prefix); });
}

} // namespace

class TestSceneReadings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void readEditAndReadAgainAtTheNewId();
    void silentDeviceScreenShowsItsOwnTimeouts();

private:
    void connectThroughScene();

    SimulatedLine line_;
    SimulatorProcess &sim_ = line_.sim;
    QScopedPointer<Scene> &scene_ = line_.scene;
    QObject *mainWD_ = nullptr;
    QObject *frame_ = nullptr;
    TableData *analysis_ = nullptr;
};

void TestSceneReadings::initTestCase()
{
    line_.prepare();
}

void TestSceneReadings::cleanup()
{
    line_.finish();
}

// Loads the scene, selects the model and connects with a 500 ms scan rate.
void TestSceneReadings::connectThroughScene()
{
    line_.load(kModel);
    QVERIFY(scene_->root());
    mainWD_ = scene_->find(QStringLiteral("mainWD"));
    frame_ = scene_->find(QStringLiteral("dataAnalysWD"));
    QVERIFY(mainWD_ && frame_);
    analysis_ = frame_->findChild<TableData *>(QStringLiteral("modelAnalsys"));
    QVERIFY(analysis_);
    line_.connectCyclic(500);
}

void TestSceneReadings::readEditAndReadAgainAtTheNewId()
{
    line_.startSimulator(kModel);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(sim_.command("set 1 3:0 235"));
    QVERIFY(sim_.command("set 1 3:1 601"));
    connectThroughScene();
    if (QTest::currentTestFailed())
        return;
    QSignalSpy finished(mainWD_, SIGNAL(finishWork(int, int, int)));

    // The analysis table shows the decoded values, the chart their points.
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(analysis_, "Temperature"), QStringLiteral("<b>23.5</b>"), 15000);
    QCOMPARE(valueOf(analysis_, "Humidity"), QStringLiteral("<b>60.1</b>"));
    QCOMPARE(valueOf(analysis_, "ID"), QStringLiteral("1"));
    QCOMPARE(valueOf(analysis_, "Baud Rate"), QStringLiteral("9600"));
    QVERIFY(!frame_->property("noticeShown").toBool());
    const int temperature = ChartFeeder::seriesOfLine(1);
    const int humidity = ChartFeeder::seriesOfLine(2);
    QTRY_VERIFY_WITH_TIMEOUT(keptPoints(frame_, temperature) >= 1, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(keptPoints(frame_, humidity) >= 1, 15000);
    QCOMPARE(keptPoints(frame_, ChartFeeder::seriesOfLine(5)), 0); // no CO2 row

    // The ID row's pencil opens the value dialog on the device's ID.
    const int idRow = rowOf(analysis_, "ID");
    QVERIFY(idRow > 0);
    QMetaObject::invokeMethod(analysis_, "editTable", Q_ARG(int, 2), Q_ARG(int, idRow), Q_ARG(int, kEditColumn));
    QObject *dialog = scene_->find(QStringLiteral("dialogEditValue"), frame_);
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    QObject *spin = scene_->find(QStringLiteral("spinBox1"), dialog);
    QVERIFY(spin);
    QCOMPARE(spin->property("value").toInt(), 1);
    spin->setProperty("textUpdate", QStringLiteral("7"));
    click(scene_->find(QStringLiteral("buttonApply"), dialog));
    QTRY_VERIFY_WITH_TIMEOUT(countWork(finished, kWriteDialog) == 1, 15000);
    QTRY_COMPARE(dialog->property("warnText").toString(), QStringLiteral("<i>Success</i>"));
    QCOMPARE(mainWD_->property("deviceAdd").toInt(), 7);

    // The scene reconnects and reads the device at its new ID.
    QVERIFY(sim_.command("set 7 3:0 241"));
    QTRY_COMPARE_WITH_TIMEOUT(valueOf(analysis_, "Temperature"), QStringLiteral("<b>24.1</b>"), 20000);
    QCOMPARE(valueOf(analysis_, "ID"), QStringLiteral("7"));
    QVERIFY(requestedFrom(sim_, 7));
    const int pointsAtNewId = keptPoints(frame_, temperature);
    QTRY_VERIFY_WITH_TIMEOUT(keptPoints(frame_, temperature) > pointsAtNewId, 15000);
    QMetaObject::invokeMethod(dialog, "close");
}

void TestSceneReadings::silentDeviceScreenShowsItsOwnTimeouts()
{
    line_.startSimulator(kModel, {"--no-wire-delay"});
    if (QTest::currentTestFailed())
        return;
    connectThroughScene();
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(analysis_->rowCount() > 1, 15000);
    QObject *settings = scene_->find(QStringLiteral("serialSettingWD"));
    call(settings, "setMoreDevicesChecked", true);
    QSignalSpy console(mainWD_, SIGNAL(debugConsole(QString, int)));
    int accepted = -1;
    QMetaObject::invokeMethod(mainWD_, "buttonAddDeviceModbusClick", Q_RETURN_ARG(int, accepted), Q_ARG(int, 9),
                              Q_ARG(QString, QStringLiteral("Ghost")));
    QCOMPARE(accepted, 0);

    QObject *screen = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((screen = scene_->find(QStringLiteral("screenDataAnalsys"))) != nullptr, 15000);
    QCOMPARE(screen->property("title").toString(), QStringLiteral("Ghost - Slave ID: 9"));
    const int idScreen = screen->property("idScreen").toInt();
    QVERIFY(idScreen >= 1);
    // Every text the information label takes: the time-outs are among them
    // (each pass replaces them with its "Reading" line).
    QObject *label = scene_->find(QStringLiteral("infoLabel"), screen);
    QVERIFY(label);
    QSignalSpy labelTexts(label, SIGNAL(textChanged(QString)));
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(labelTexts.cbegin(), labelTexts.cend(), [](const QList<QVariant> &args) {
        return args.value(0).toString().contains(QStringLiteral("timeout"), Qt::CaseInsensitive);
    }), 20000);

    // The main screen keeps reading its own device; its console shows none
    // of the other screen's time-outs.
    QTRY_VERIFY_WITH_TIMEOUT(valueOf(analysis_, "ID") == QStringLiteral("1"), 15000);
    QObject *debug = scene_->find(QStringLiteral("contentDebug"));
    QVERIFY(debug);
    QVERIFY(!debug->property("text").toString().contains(QStringLiteral("timeout"), Qt::CaseInsensitive));
    QVERIFY(std::any_of(console.cbegin(), console.cend(), [&](const QList<QVariant> &args) {
        return args.value(1).toInt() == idScreen;
    }));
}

QTEST_MAIN(TestSceneReadings)
#include "tst_scenereadings.moc"

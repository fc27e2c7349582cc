/*
 * Tests the sensor base class SensorU through HumiU. A catalogue entry in JSON supplies the group,
 * chart type and link types. The handleCheckConnect, handleStartWork and handleFinishWork slots
 * move the sensor between DISCONNECT, READY and BUSY. The stateMachine rows pass scripted event
 * lists through apply() to a fresh sensor and compare the state at the end. Signal spies check
 * that the handlers re-emit with the arguments they were given. registerApplicationTypes runs
 * once, before any test builds a sensor.
 */
#include "app/registration.h"
#include "devices/humiu.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Malformed JSON gives a null document whose object() is empty, so a bad literal acts like the
// "keys missing" row.
QJsonObject entry(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Drives a sensor through a list of events: "connect", "disconnect",
// "start:<work>", "finish:<work>".
void apply(SensorU &sensor, const QStringList &events)
{
    // Events are applied in list order to one sensor, so each sees the state the earlier ones
    // left; unknown names are skipped.
    for (const QString &event : events) {
        // "start:2" splits into {"start", "2"} and passes work 2; start and finish events must
        // carry the part after the colon, since parts[1] is read directly.
        const QStringList parts = event.split(':');
        if (parts[0] == "connect")
            sensor.handleCheckConnect(true);
        else if (parts[0] == "disconnect")
            sensor.handleCheckConnect(false);
        else if (parts[0] == "start")
            sensor.handleStartWork(parts[1].toInt());
        else if (parts[0] == "finish")
            sensor.handleFinishWork(parts[1].toInt(), -1);
    }
}

} // namespace

class TestSensorU : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test function, so types are registered before any sensor or spy
    // exists.
    void initTestCase() { registerApplicationTypes(); }
    void newSensorIsDisconnectedAndIdle();
    void catalogueFields_data();
    void catalogueFields();
    void stateMachine_data();
    void stateMachine();
    void handlersReemitWithTheirArguments();
    void humiReportsLinkWithoutLeavingDisconnect();
};

void TestSensorU::newSensorIsDisconnectedAndIdle()
{
    // An empty catalogue entry, so the starting state cannot come from catalogue data.
    HumiU sensor(QJsonObject(), "x");
    QCOMPARE(sensor.getState(), SensorU::DISCONNECT);
    QCOMPARE(sensor.getPrevState(), SensorU::DISCONNECT);
    QCOMPARE(sensor.getCurrentWork(), SensorU::UNKNOWN);
    QCOMPARE(sensor.getPendingWork(), SensorU::UNKNOWN);
    QVERIFY(!sensor.getKeepPending());
}

void TestSensorU::catalogueFields_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("chartType");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("tcp");

    // A link type counts as supported when its number is in connectTypes; order in the array does
    // not matter, so [2,1] enables both.
    QTest::newRow("serial only") << QByteArray(R"({"group":2,"chartType":5,"connectTypes":[1]})") << 2 << 5 << true
                                 << false;
    QTest::newRow("both links") << QByteArray(R"({"group":1,"chartType":1,"connectTypes":[2,1]})") << 1 << 1 << true
                                << true;
    QTest::newRow("keys missing") << QByteArray(R"({})") << 0 << 0 << false << false;
    // Values of the wrong JSON type read as 0 or false rather than being converted: group "2"
    // gives 0.
    QTest::newRow("wrong types") << QByteArray(R"({"group":"2","chartType":[1],"connectTypes":"1"})") << 0 << 0
                                 << false << false;
    // Strings inside connectTypes are not taken as link numbers, while the numeric group beside
    // them is still read as 2.
    QTest::newRow("texts are not numbers") << QByteArray(R"({"group":2,"connectTypes":["1","2"]})") << 2 << 0
                                           << false << false;
}

void TestSensorU::catalogueFields()
{
    QFETCH(QByteArray, json);
    HumiU sensor(entry(json), "Brixel test model");
    QCOMPARE(sensor.getName(), QStringLiteral("Brixel test model"));
    QTEST(sensor.getGroup(), "group");
    QTEST(sensor.getChartType(), "chartType");
    QTEST(sensor.isSupportConnect(SensorU::SERIAL), "serial");
    QTEST(sensor.isSupportConnect(SensorU::TCP), "tcp");
    // Type 0 is expected to be unsupported in every row, including rows that list link types.
    QVERIFY(!sensor.isSupportConnect(0));
}

void TestSensorU::stateMachine_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("state");

    // Each row is an event list and the expected end state, stored as int so QTEST can compare it
    // with the column.
    QTest::newRow("connect") << QStringList{"connect"} << int(SensorU::READY);
    QTest::newRow("disconnect") << QStringList{"connect", "disconnect"} << int(SensorU::DISCONNECT);
    QTest::newRow("work running") << QStringList{"connect", "start:2"} << int(SensorU::BUSY);
    QTest::newRow("read ends ready") << QStringList{"connect", "start:2", "finish:2"} << int(SensorU::READY);
    // A read's finish ends in READY even when the read began while disconnected.
    QTest::newRow("read ends ready even when disconnected before")
        << QStringList{"start:2", "finish:2"} << int(SensorU::READY);
    // Work started during running work keeps the sensor BUSY after that second work finishes.
    QTest::newRow("export during cyclic read stays busy")
        << QStringList{"connect", "start:2", "start:5", "finish:5"} << int(SensorU::BUSY);
    QTest::newRow("scan from ready returns ready") << QStringList{"connect", "start:6", "finish:6"}
                                                   << int(SensorU::READY);
    // A scan returns to the state it started from: READY in the row above, DISCONNECT here.
    QTest::newRow("scan while disconnected returns disconnected")
        << QStringList{"start:6", "finish:6"} << int(SensorU::DISCONNECT);
    QTest::newRow("screen added while reading info")
        << QStringList{"connect", "start:1", "start:7", "finish:7"} << int(SensorU::BUSY);
    // The disconnect in between does not decide the result; the read's finish still ends in READY.
    QTest::newRow("disconnect during a read, then its finish")
        << QStringList{"connect", "start:2", "disconnect", "finish:2"} << int(SensorU::READY);
    // The stored work decides, not the finish argument.
    QTest::newRow("finish argument is not what decides")
        << QStringList{"connect", "start:2", "start:8", "finish:2"} << int(SensorU::BUSY);
    // A finish with nothing started is expected to end in READY.
    QTest::newRow("finish with nothing running") << QStringList{"finish:9"} << int(SensorU::READY);
}

void TestSensorU::stateMachine()
{
    QFETCH(QStringList, events);
    HumiU sensor(QJsonObject(), "x");
    apply(sensor, events);
    QTEST(int(sensor.getState()), "state");
    // Every row ending in a finish also expects no current work to be left afterwards.
    if (events.last().startsWith("finish"))
        QCOMPARE(sensor.getCurrentWork(), SensorU::UNKNOWN);
}

void TestSensorU::handlersReemitWithTheirArguments()
{
    HumiU sensor(QJsonObject(), "x");
    QSignalSpy checks(&sensor, &SensorU::checkConnect);
    // qOverload selects the two-int startWork and the three-int finishWork, because a spy needs
    // one exact signal.
    QSignalSpy starts(&sensor, qOverload<int, int>(&SensorU::startWork));
    QSignalSpy finishes(&sensor, qOverload<int, int, int>(&SensorU::finishWork));

    sensor.handleCheckConnect(true);
    sensor.handleStartWork(SensorU::READINFO, 3);
    QCOMPARE(sensor.getCurrentWork(), SensorU::READINFO);
    // Work started from READY records READY as the previous state.
    QCOMPARE(sensor.getPrevState(), SensorU::READY);
    sensor.handleFinishWork(SensorU::READINFO, -1, 3);
    // Called with one argument; the checks below expect it re-emitted with 0 as the second value.
    sensor.handleStartWork(SensorU::READ);

    // Each spy keeps its emissions in order, so takeFirst pairs each check with the call that
    // caused it.
    QCOMPARE(checks.takeFirst(), QVariantList{true});
    QCOMPARE(starts.takeFirst(), (QVariantList{int(SensorU::READINFO), 3}));
    QCOMPARE(starts.takeFirst(), (QVariantList{int(SensorU::READ), 0}));
    QCOMPARE(finishes.takeFirst(), (QVariantList{int(SensorU::READINFO), -1, 3}));
}

void TestSensorU::humiReportsLinkWithoutLeavingDisconnect()
{
    HumiU sensor(entry(R"({"group":1,"connectTypes":[1]})"), "HT40-RX (SHT35) - Cảm biến nhiệt độ, độ ẩm");
    QSignalSpy checks(&sensor, &SensorU::checkConnect);
    // Expected: checkConnect is emitted as true, then false, while the state still reads
    // DISCONNECT afterwards.
    sensor.connectDevice(MainWD_t());
    sensor.disconnectDevice();
    QCOMPARE(checks.count(), 2);
    QCOMPARE(checks.at(0).at(0).toBool(), true);
    QCOMPARE(checks.at(1).at(0).toBool(), false);
    QCOMPARE(sensor.getState(), SensorU::DISCONNECT);
    // On a sensor with no link open, these calls are expected to return 0, and screen 0 is
    // expected not to be empty.
    QCOMPARE(sensor.stopWork(), 0);
    QVERIFY(!sensor.screenDataEmpty(0));
    QCOMPARE(sensor.addScreen(1, "Device 1"), 0);
    QCOMPARE(sensor.removeScreen(1), 0);
}

QTEST_GUILESS_MAIN(TestSensorU)
#include "tst_sensoru.moc"

// MainWindow end to end: the scene's commands drive the real Modbus worker
// against the simulator on its pseudo-terminal, and the results come back
// through the relayed signals.
#include "app/registration.h"
#include "controller/mainwindow.h"
#include "modbus/consoletext.h"
#include "settings/configstore.h"
#include "tests/controllersupport.h"
#include "tests/simulatorfixture.h"
#include "tests/testsupport.h"
#include "tests/xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

using ControllerSupport::AnsweringDialogs;
using ControllerSupport::consoleLines;
using ControllerSupport::interfaceTypes;

namespace {

const QString kModel = QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485");
constexpr int kWait = 20000; // generous: the machine may be loaded

int workOf(const QList<QVariant> &args)
{
    return args.value(0).toInt();
}

// The simulator with the shipped catalogue's model on the given slave IDs,
// and a MainWindow set up as the scene sets it up at start.
class Rig
{
public:
    bool start(const QString &slaveIds, bool cyclic, int scanRate = 1000, const QStringList &simArguments = {})
    {
        if (!sim.start(QStringList{"--catalogue", TestSupport::shippedCataloguePath(), "--device", kModel + "@" + slaveIds}
                       + simArguments))
            return false;
        window = std::make_unique<MainWindow>();
        ControllerSupport::setUpSerial(*window, kModel, sim.devicePath(), scanRate, cyclic);
        window->setFunCode(ModbusU::InputRegisters);
        window->setStartAddr(0);
        window->setValueReg(2);
        MainWindow *w = window.get();
        console = std::make_unique<QSignalSpy>(w, SIGNAL(debugConsole(QString, int)));
        connected = std::make_unique<QSignalSpy>(w, SIGNAL(checkConnect(bool)));
        started = std::make_unique<QSignalSpy>(w, SIGNAL(startWork(int, int)));
        finished = std::make_unique<QSignalSpy>(w, SIGNAL(finishWork(int, int, int)));
        tables = std::make_unique<QSignalSpy>(w, SIGNAL(dataAnalysConsole(QVector<QVariantList>, int)));
        points = std::make_unique<QSignalSpy>(w, SIGNAL(dataAnalysChart(int, QDateTime, double, QString, int)));
        interface = std::make_unique<QSignalSpy>(w, SIGNAL(updateInterfaceMainApp(int, QVariant)));
        screens = std::make_unique<QSignalSpy>(w, SIGNAL(addScreenDataAnalsys(QString, int, int)));
        charts = std::make_unique<QSignalSpy>(w, SIGNAL(settupAnalysChart(int, int)));
        return true;
    }

    bool connectLink()
    {
        if (window->buttonConnectClick(true) != 0)
            return false;
        return QTest::qWaitFor([&] { return !connected->isEmpty(); }, kWait) && connected->last().at(0).toBool();
    }

    // Waits for the work's finishWork; returns its error, or -99 on time-out.
    int waitFinished(int work, int from = 0)
    {
        int error = -99;
        const bool arrived = QTest::qWaitFor(
            [&] {
                for (int i = from; i < finished->size(); ++i) {
                    if (workOf(finished->at(i)) == work) {
                        error = finished->at(i).at(1).toInt();
                        return true;
                    }
                }
                return false;
            },
            kWait);
        return arrived ? error : -99;
    }

    int countOf(const QSignalSpy &spy, int work)
    {
        int n = 0;
        for (const QList<QVariant> &args : spy)
            n += workOf(args) == work ? 1 : 0;
        return n;
    }

    SimulatorProcess sim;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QSignalSpy> console, connected, started, finished, tables, points, interface, screens, charts;
};

} // namespace

class TestMainWindowBus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void familyQueryMakesOneModbusObject();
    void connectReadInfoDisconnect();
    void readStopsTheCyclicReadFirst();
    void addScreenWhileReadingLeavesPendingWork();
    void exportToTheChosenWorkbook();
    void openingAConfigurationDisconnectsFirst_data();
    void openingAConfigurationDisconnectsFirst();
    void scanNeverSharesThePort();
    void requestMustFitItsTable();
    void unplugReachesTheSceneAtOnce();
};

void TestMainWindowBus::initTestCase()
{
    registerApplicationTypes();
    if (SimulatorProcess::program().isEmpty())
        QSKIP("brixel-sim is not built");
    QVERIFY(TestSupport::installShippedCatalogue());
}

void TestMainWindowBus::familyQueryMakesOneModbusObject()
{
    MainWindow window;
    window.setNameSensor(kModel);
    QSignalSpy charts(&window, SIGNAL(settupAnalysChart(int, int)));
    QCOMPARE(window.getGroupSensor(), int(SensorU::MODBUS_GROUP));
    QCOMPARE(charts.count(), 1);
    QCOMPARE(charts.at(0).at(0).toInt(), int(SensorU::TEMP_HUMI_CHART));
    QCOMPARE(charts.at(0).at(1).toInt(), -1);
    QCOMPARE(window.getGroupSensor(), int(SensorU::MODBUS_GROUP));
    QCOMPARE(charts.count(), 1);
    QCOMPARE(window.getChartType(), int(SensorU::TEMP_HUMI_CHART));
    // Without a link the gated commands are refused.
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QCOMPARE(window.buttonReadInfoClick(), -1);
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::errorForm("Device is disconnected !")});
}

void TestMainWindowBus::connectReadInfoDisconnect()
{
    Rig rig;
    QVERIFY2(rig.start("1", false), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.sim.command("set 1 3:0 253"));
    QVERIFY(rig.sim.command("set 1 3:1 601"));
    QVERIFY(rig.connectLink());
    QCOMPARE(rig.charts->count(), 1); // the object was made by connect

    // Connected already: a second connect sends nothing.
    rig.sim.clearRequestLog();
    QCOMPARE(rig.window->buttonConnectClick(true), 0);

    QCOMPARE(rig.window->buttonReadInfoClick(), 0);
    QCOMPARE(rig.waitFinished(SensorU::READINFO), 0);
    QCOMPARE(rig.countOf(*rig.started, SensorU::READINFO), 1);

    // The decoded table reached the relay, header row first.
    QVERIFY(!rig.tables->isEmpty());
    const auto table = rig.tables->last().at(0).value<QVector<QVariantList>>();
    QVERIFY(table.size() >= 2);
    QCOMPARE(rig.tables->last().at(1).toInt(), 0);
    // So did the chart points of temperature and humidity.
    QHash<int, double> lastPoint;
    for (const QList<QVariant> &point : qAsConst(*rig.points))
        lastPoint.insert(point.at(0).toInt(), point.at(2).toDouble());
    QVERIFY(lastPoint.contains(SensorU::LINE_TEMP));
    QVERIFY(lastPoint.contains(SensorU::LINE_HUMI));
    QCOMPARE(lastPoint.value(SensorU::LINE_TEMP), 25.3);
    QCOMPARE(lastPoint.value(SensorU::LINE_HUMI), 60.1);
    // The frames the worker showed are the frames the device received.
    QVERIFY(rig.sim.requestLog().contains("01 04 00 00 00 01 31 CA"));
    bool txShown = false;
    for (const QString &line : consoleLines(*rig.console))
        txShown = txShown || line.contains("[Temperature]-TX: 01 04 00 00 00 01 31 CA");
    QVERIFY(txShown);

    QCOMPARE(rig.window->buttonConnectClick(false), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.connected->last().at(0).toBool(), kWait);
    QSignalSpy console(rig.window.get(), SIGNAL(debugConsole(QString, int)));
    QCOMPARE(rig.window->buttonReadInfoClick(), -1);
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::errorForm("Device is disconnected !")});
}

void TestMainWindowBus::readStopsTheCyclicReadFirst()
{
    Rig rig;
    QVERIFY2(rig.start("1", true, 500), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.connectLink());
    QCOMPARE(rig.window->buttonReadInfoClick(), 0);
    // A cyclic pass emits its table and then comes round again without finishing.
    QTRY_VERIFY_WITH_TIMEOUT(rig.tables->size() >= 2, kWait);
    QCOMPARE(rig.countOf(*rig.finished, SensorU::READINFO), 0);

    rig.window->setPendingWork(SensorU::READINFO);
    QCOMPARE(rig.window->buttonReadClick(), 0);
    // The cycle was stopped before the read started, without a pending resumption.
    QCOMPARE(rig.countOf(*rig.finished, SensorU::READINFO), 1);
    QCOMPARE(rig.window->getPendingWork(), int(SensorU::UNKNOWN));
    QTRY_VERIFY_WITH_TIMEOUT(rig.countOf(*rig.started, SensorU::READ) == 1, kWait);
    // The read is cyclic too (timerBox is set): it runs until stopped.
    const int before = rig.sim.requestLog().size();
    QTRY_VERIFY_WITH_TIMEOUT(rig.sim.requestLog().size() >= before + 2, kWait);
    QCOMPARE(rig.countOf(*rig.finished, SensorU::READ), 0);
    QCOMPARE(rig.window->doneWorks(), 0);
    QCOMPARE(rig.waitFinished(SensorU::READ), 0);
    QVERIFY(rig.sim.requestLog().contains("01 04 00 00 00 02 71 CB"));
    QCOMPARE(rig.window->buttonConnectClick(false), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.connected->last().at(0).toBool(), kWait);
}

void TestMainWindowBus::addScreenWhileReadingLeavesPendingWork()
{
    Rig rig;
    QVERIFY2(rig.start("1,2", true, 500), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.connectLink());
    QCOMPARE(rig.window->buttonReadInfoClick(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.tables->isEmpty(), kWait);

    QCOMPARE(rig.window->buttonAddDeviceModbusClick(2, "Tank"), 0);
    QCOMPARE(rig.waitFinished(SensorU::ADD_SCREEN), 0);
    QCOMPARE(rig.window->getPendingWork(), int(SensorU::READINFO));
    QCOMPARE(rig.screens->size(), 1);
    QCOMPARE(rig.screens->at(0).at(0).toString(), QString("Tank"));
    QCOMPARE(rig.screens->at(0).at(2).toInt(), 2);
    const int screenId = rig.screens->at(0).at(1).toInt();
    QVERIFY(screenId >= 1);
    const QJsonArray stored = ConfigStore::instance()
                                  .snapshot()
                                  .value("mainAppWD/Total Screens More Devices")
                                  .toObject()
                                  .value("value")
                                  .toArray();
    QVERIFY(!stored.isEmpty());

    // The scene resumes the pending work: the new screen gets its table.
    rig.window->setPendingWork(SensorU::UNKNOWN);
    QCOMPARE(rig.window->buttonReadInfoClick(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QList<QVariant> &args : qAsConst(*rig.tables))
                if (args.at(1).toInt() == screenId)
                    return true;
            return false;
        }(),
        kWait);
    QCOMPARE(rig.window->doneWorks(), 0);
    QCOMPARE(rig.waitFinished(SensorU::READINFO), 0);

    // Choosing another model closes the device screens.
    rig.interface->clear();
    rig.window->setNameSensor("BX-CO2-485 - CO2 NDIR sensor");
    QCOMPARE(rig.interface->at(0).at(0).toInt(), 15);
}

void TestMainWindowBus::exportToTheChosenWorkbook()
{
    Rig rig;
    QVERIFY2(rig.start("1", false), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.sim.command("set 1 3:0 215"));
    QVERIFY(rig.connectLink());
    AnsweringDialogs dialogs;
    QCOMPARE(rig.window->buttonExportExcel(), -1); // nothing read yet
    QCOMPARE(dialogs.requests.size(), 0);
    for (int pass = 0; pass < 2; ++pass) {
        const int from = rig.finished->size();
        QCOMPARE(rig.window->buttonReadInfoClick(), 0);
        QCOMPARE(rig.waitFinished(SensorU::READINFO, from), 0);
    }
    QTemporaryDir dir;
    dialogs.answer = dir.filePath("readings.xlsx");
    QCOMPARE(rig.window->buttonExportExcel(), 0);
    QCOMPARE(rig.waitFinished(SensorU::EXPORT_EXCELL), 0);
    QVERIFY(QFile::exists(dialogs.answer));

    // Read back by an independent reader: one sheet per register, each row
    // date, time, value, unit.
    QString error;
    const QJsonArray sheets = XlsxReader::read(dialogs.answer, &error);
    QVERIFY2(!sheets.isEmpty(), qPrintable(error));
    QJsonArray temperature;
    for (const QJsonValue &sheet : sheets) {
        if (sheet.toObject().value("name").toString() == "Temperature")
            temperature = sheet.toObject().value("rows").toArray();
    }
    QVERIFY2(temperature.size() >= 2, QJsonDocument(sheets).toJson().constData());
    for (const QJsonValue &row : qAsConst(temperature)) {
        const QJsonArray cells = row.toArray();
        QVERIFY(cells.contains(XlsxReader::number(21.5)) || cells.contains(XlsxReader::text("21.5")));
    }
}

// Opening a configuration while a cyclic read runs: the read is stopped, the
// link goes down, and only then is the file applied. The window stays
// responsive meanwhile: a file opened before the link is down replaces the
// waiting one, which is never applied.
void TestMainWindowBus::openingAConfigurationDisconnectsFirst_data()
{
    QTest::addColumn<QList<QByteArray>>("files"); // opened one after the other
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QVariant>("value");
    const QByteArray slaveId = R"({"mainAppWD/Slave ID": {"id": 3, "value": 9}})";
    const QByteArray scanRate = R"({"mainAppWD/Scan Rate": {"id": 4, "value": 3000}})";
    QTest::newRow("one file") << QList<QByteArray>{slaveId} << QList<int>{15, 16, 14, 3} << QVariant(9);
    QTest::newRow("a later file replaces the waiting one")
        << QList<QByteArray>{slaveId, scanRate} << QList<int>{15, 16, 14, 4} << QVariant(3000);
}

void TestMainWindowBus::openingAConfigurationDisconnectsFirst()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(QList<int>, types);
    QFETCH(QVariant, value);
    Rig rig;
    QVERIFY2(rig.start("1", true, 500), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.connectLink());
    QCOMPARE(rig.window->buttonReadInfoClick(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.tables->isEmpty(), kWait);
    QTemporaryDir dir;
    AnsweringDialogs dialogs;
    rig.console->clear();
    rig.interface->clear();
    for (int i = 0; i < files.size(); ++i) {
        dialogs.answer = dir.filePath(QStringLiteral("config%1.json").arg(i));
        QFile file(dialogs.answer);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(files.at(i));
        file.close();
        rig.window->openConfig();
    }
    QTRY_COMPARE_WITH_TIMEOUT(interfaceTypes(*rig.interface), types, kWait);
    QCOMPARE(rig.interface->last().at(1), value);
    QCOMPARE(rig.countOf(*rig.finished, SensorU::READINFO), 1);
    QCOMPARE(rig.connected->last().at(0).toBool(), false);
    QCOMPARE(consoleLines(*rig.console).last(), ConsoleText::infoForm("Load config file success"));
    QCOMPARE(consoleLines(*rig.console).count(ConsoleText::infoForm("Load config file success")), 1);
    QCOMPARE(rig.window->getChartType(), 0); // the sensor object is gone
}

// The slave ID scan opens the port itself: it is refused while a link is up,
// idle or busy, and no probe reaches the line.
void TestMainWindowBus::scanNeverSharesThePort()
{
    ControllerSupport::PortList ports;
    ports.set({"ttyS0"});
    Rig rig;
    QVERIFY2(rig.start("1", true, 500), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.connectLink());
    const QString refusal = ConsoleText::warnForm("Disconnect before scanning");
    rig.console->clear();
    QCOMPARE(rig.window->buttonScanIDclick(), -1);
    QCOMPARE(consoleLines(*rig.console), QStringList{refusal});

    // Between two passes of a cyclic read.
    QCOMPARE(rig.window->buttonReadInfoClick(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.tables->isEmpty(), kWait);
    rig.console->clear();
    QCOMPARE(rig.window->buttonScanIDclick(), -1);
    QCOMPARE(consoleLines(*rig.console).filter("[WARN]"), QStringList{refusal});
    QCOMPARE(rig.countOf(*rig.started, SensorU::SCAN_ID), 0);
    QCOMPARE(rig.window->doneWorks(), 0);
    QCOMPARE(rig.waitFinished(SensorU::READINFO), 0);
    QVERIFY(!rig.sim.requestLog().join('|').contains("FF 03"));
}

// A read or write running past address 65535 is refused before anything
// is stopped or sent.
void TestMainWindowBus::requestMustFitItsTable()
{
    Rig rig;
    QVERIFY2(rig.start("1", false), qPrintable(rig.sim.errorString()));
    QVERIFY(rig.connectLink());
    rig.window->setStartAddr(65535);
    rig.window->setValueReg(2);
    rig.sim.clearRequestLog();
    rig.console->clear();
    QCOMPARE(rig.window->buttonReadClick(), -1);
    QCOMPARE(rig.window->buttonWriteClick(), -1);
    const QString refusal =
        ConsoleText::warnForm("Value count: 2 refused, allowed 1 to 100, ending at address 65535 at most");
    QCOMPARE(consoleLines(*rig.console), (QStringList{refusal, refusal}));
    QCOMPARE(rig.started->count(), 0);

    // The last address alone is fine: the device answers it with an exception.
    rig.window->setValueReg(1);
    QCOMPARE(rig.window->buttonReadClick(), 0);
    QCOMPARE(rig.waitFinished(SensorU::READ), -1);
    QCOMPARE(rig.sim.requestLog(), QStringList{"01 04 FF FF 00 01 31 EE"});
}

// A pulled adapter during a cyclic read reaches the scene as a disconnection
// within half a second, every time, and the GUI thread is never held up.
void TestMainWindowBus::unplugReachesTheSceneAtOnce()
{
    QTemporaryDir links;
    const QString link = links.filePath("ttyBRIXEL");
    Rig rig;
    QVERIFY2(rig.start("1", true, 500, {"--link", link}), qPrintable(rig.sim.errorString()));
    QCOMPARE(rig.window->portname(), link);
    constexpr int kRuns = 30;
    constexpr qint64 kBoundMs = 500;
    QList<qint64> took;
    for (int run = 0; run < kRuns; ++run) {
        rig.connected->clear();
        rig.tables->clear();
        QVERIFY2(rig.connectLink(), qPrintable(QString("run %1").arg(run)));
        QCOMPARE(rig.window->buttonReadInfoClick(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.tables->isEmpty(), kWait);
        // Pull it at a different moment of the pass each time.
        QTest::qWait(37 * (run % 10));
        rig.connected->clear();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(rig.sim.command("unplug"));
        QVERIFY2(QTest::qWaitFor([&] { return !rig.connected->isEmpty(); }, kWait), qPrintable(QString("run %1").arg(run)));
        took.append(clock.elapsed());
        QCOMPARE(rig.connected->last().at(0).toBool(), false);
        QVERIFY(rig.sim.command("plug"));
    }
    const qint64 slowest = *std::max_element(took.cbegin(), took.cend());
    QStringList figures;
    for (qint64 ms : qAsConst(took))
        figures.append(QString::number(ms));
    qInfo("unplug to disconnection, ms: %s", qPrintable(figures.join(' ')));
    QVERIFY2(slowest < kBoundMs, qPrintable(figures.join(' ')));
}

QTEST_GUILESS_MAIN(TestMainWindowBus)
#include "tst_mainwindowbus.moc"

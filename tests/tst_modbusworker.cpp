// The Modbus worker against brixel-sim on a pseudo-terminal (and TCP once):
// connection, read-info decoding, cyclic reading, faults on the line, grid
// writes and edits, device screens and tear-down.
#include "configstore.h"
#include "consoletext.h"
#include "workerrig.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace WorkerTest;

namespace {

const QString kEveryRule = QStringLiteral("Every Rule");
const QString kSmall = QStringLiteral("Small");
const QString kBlocks = QStringLiteral("Blocks");

// One row per decoding rule, plus a multi-value row, a coil, a factory row
// and an unknown rule.
QJsonArray everyRuleRows()
{
    return {
        row("ID", 0, 0, 4, 1, 0, "Read/Write", 1),
        row("Baud Rate", 1, 3, 4, 1, 0, "Read/Write", 2),
        row("Temperature", 2, 1, 3, 1, 0, "Read", 0, QString::fromUtf8("°C")),
        row("Humidity", 3, 2, 3, 1, 0, "Read", 0, "%"),
        row("Temperature Calib", 4, 4, 4, 1, 0, "Read/Write", 3),
        row("CO2", 5, 5, 4, 1, 0, "Read", 0, "ppm"),
        row("Nitrogen", 6, 6, 4, 3, 0, "Read", 0, "mg/kg"),
        row("Phosphorus", 9, 7),
        row("Kali", 10, 8),
        row("Wind", 11, 9, 4, 1, 0, "Read", 0, "m/s"),
        row("EC", 12, 10),
        row("CH4", 13, 11),
        row("H2S", 14, 12),
        row("O2", 15, 13),
        row("Smoke", 16, 14),
        row("Motion", 17, 15),
        row("Rain", 18, 16),
        row("Low Temp", 19, 17, 4, 1, 0, "Read/Write", 8),
        row("Hysteresis", 20, 18, 4, 1, 0, "Read/Write", 9),
        row("Light High", 21, 19),
        row("Light Low", 22, 20),
        row("Light", 23, 21, 4, 1, 0, "Read", 0, "lux"),
        row("Leak", 24, 22),
        row("NH3", 25, 23),
        row("PH", 26, 24),
        row("Rain10", 27, 25),
        row("Relay On", 28, 26),
        row("Relay Off", 29, 26),
        row("Factory Offset", 30, 0, 4, 1, 1, "Read/Write"),
        row("Alarm", 0, 0, 2),
        row("Odd Rule", 31, 99),
    };
}

QJsonArray smallRows()
{
    return {row("ID", 0, 0, 4, 1, 0, "Read/Write", 1), row("Temperature", 2, 1, 3), row("Humidity", 3, 2, 3)};
}

// Eight rows of eight input registers each, all read alike (function code,
// length, plain values), so a reply that lands on the wrong request is taken.
constexpr int kBlockRows = 8;
constexpr int kBlockLength = 8;

QJsonArray blockRows()
{
    QJsonArray rows;
    for (int i = 0; i < kBlockRows; ++i)
        rows.append(row(QStringLiteral("Block %1").arg(i), i * kBlockLength, 0, 3, kBlockLength));
    return rows;
}

// The value a "Blocks" device holds at an input register: unique on the line.
int blockValue(int slave, int address)
{
    return slave * 1000 + address;
}

QByteArray testCatalogue()
{
    return catalogue({model(kEveryRule, everyRuleRows()), model(kSmall, smallRows()), model(kBlocks, blockRows())});
}

// Raw values the device holds for the every-rule map (table:address value).
const QList<QPair<QString, int>> kEveryRuleValues{
    {"3:2", 235},   {"3:3", 655}, {"4:4", 0xFFF6}, {"4:5", 450}, {"4:6", 40},     {"4:7", 41},  {"4:8", 42},
    {"4:9", 12},    {"4:10", 13}, {"4:11", 35},    {"4:12", 800}, {"4:13", 5},    {"4:14", 6},  {"4:15", 209},
    {"4:16", 7},    {"4:17", 1},  {"4:18", 3},     {"4:19", 255}, {"4:20", 15},   {"4:21", 1},  {"4:22", 0x86A0},
    {"4:23", 9},    {"4:24", 1},  {"4:25", 4},     {"4:26", 7},   {"4:27", 12},   {"4:28", 1},  {"4:29", 2},
    {"4:30", 77},   {"2:0", 1},   {"4:31", 4242}};

QString bold(const QString &text)
{
    return QStringLiteral("<b>") + text + QStringLiteral("</b>");
}

QVariantList header()
{
    return {QString(), "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"};
}

// The added screens as the settings store holds them.
QJsonArray storedScreens()
{
    return ConfigStore::instance()
        .snapshot()
        .value(QStringLiteral("mainAppWD/Total Screens More Devices"))
        .toObject()
        .value(QStringLiteral("value"))
        .toArray();
}

// Sets every register of the "Blocks" devices to its unique value.
bool setBlockValues(Rig &rig, const QList<int> &slaves)
{
    for (int slave : slaves) {
        for (int address = 0; address < kBlockRows * kBlockLength; ++address) {
            if (!rig.sim.command(QStringLiteral("set %1 3:%2 %3").arg(slave).arg(address).arg(blockValue(slave, address))))
                return false;
        }
    }
    return true;
}

// Every table row whose value is not the one its screen's device holds at
// the row's address.
QStringList misplacedValues(const QSignalSpy &analysis, const QMap<int, int> &slaveOfScreen)
{
    QStringList wrong;
    for (const QList<QVariant> &args : analysis) {
        const int screen = args.at(1).toInt();
        const QVector<QVariantList> table = args.at(0).value<QVector<QVariantList>>();
        for (int r = 1; r < table.size(); ++r) {
            const int address = table.at(r).at(2).toInt();
            const int expected = blockValue(slaveOfScreen.value(screen), address);
            if (table.at(r).at(3).toInt() != expected)
                wrong << QStringLiteral("screen %1, %2, address %3: %4 instead of %5")
                             .arg(screen)
                             .arg(table.at(r).at(1).toString())
                             .arg(address)
                             .arg(table.at(r).at(3).toInt())
                             .arg(expected);
        }
    }
    return wrong;
}

bool isFullBlockTable(const QList<QVariant> &args)
{
    return args.at(0).value<QVector<QVariantList>>().size() == 1 + kBlockRows * kBlockLength;
}

// The first table of a screen among those emitted after the first `skip`.
const QList<QVariant> *tableAfter(const QSignalSpy &analysis, int skip, int screen)
{
    for (int i = skip; i < analysis.size(); ++i) {
        if (analysis.at(i).at(1).toInt() == screen)
            return &analysis.at(i);
    }
    return nullptr;
}

} // namespace

class TestModbusWorker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void connectAndDisconnect();
    void connectToAPortThatWillNotOpen_data();
    void connectToAPortThatWillNotOpen();
    void connectTwiceReplacesTheDevice();

    void readInfoDecodesEveryRule_data();
    void readInfoDecodesEveryRule();
    void failingSecondRowEndsTheScreen();
    void badLineEndsInItsMessage_data();
    void badLineEndsInItsMessage();
    void replyFromAnotherSlave();
    void severalScreensInOnePass();
    void cyclicPeriodIsPassPlusScanRate();
    void stopAndDisconnectDuringCycle();
    void unplugDuringCycle();
    void cutBeforeTheFirstAnswer_data();
    void cutBeforeTheFirstAnswer();
    void lateReplyNeverLandsInAnotherRow_data();
    void lateReplyNeverLandsInAnotherRow();
    void tcpIsNotHeldAfterATimeout();
    void workAfterAStopWaitsForTheCutRequest_data();
    void workAfterAStopWaitsForTheCutRequest();
    void genericRead_data();
    void genericRead();

    void gridWriteSplitsIntoFifteenAndFive();
    void edits_data();
    void edits();
    void requestsWaitForTheRunningWork();
    void tcpReadInfo();
    void exportOfUnknownScreen();
    void scanBracket();
    void deleteSensorWhileWaiting();
    void deleteSensorWhileItStops();

private:
    bool startRig(Rig &rig, const QString &model, const QStringList &simArguments = {});
};

void TestModbusWorker::initTestCase()
{
    registerApplicationTypes();
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim is not built");
}

bool TestModbusWorker::startRig(Rig &rig, const QString &model, const QStringList &simArguments)
{
    QString error;
    QStringList arguments = simArguments;
    if (!arguments.contains(QStringLiteral("--device")))
        arguments << QStringLiteral("--device") << model + QStringLiteral("@1");
    if (!arguments.contains(QStringLiteral("--wire-delay")))
        arguments << QStringLiteral("--no-wire-delay");
    arguments.removeAll(QStringLiteral("--wire-delay"));
    if (!rig.start(testCatalogue(), model, arguments, &error)) {
        qWarning() << error;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- connection

void TestModbusWorker::connectAndDisconnect()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);

    QVERIFY(rig.connectLine());
    QCOMPARE(rig.sensor->getState(), SensorU::READY);

    rig.sensor->disconnectDevice();
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);

    // A connect type that is neither serial nor TCP builds no client.
    rig.clearSpies();
    rig.md.connectType = 3;
    rig.sensor->connectDevice(rig.md);
    QVERIFY(!rig.checkConnect->wait(300));
    QCOMPARE(rig.console->size(), 0);
}

void TestModbusWorker::connectToAPortThatWillNotOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << "Referenced serial device does not exist.";
    QTest::newRow("a regular file") << "file" << "Inappropriate ioctl for device";
}

// A port that never opened is said to be so, with the system's reason; it
// is not an unplugged adapter.
void TestModbusWorker::connectToAPortThatWillNotOpen()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    rig.md.portname = rig.dir.filePath(QStringLiteral("ttyGone"));
    if (kind == "file") {
        QFile notAPort(rig.md.portname);
        QVERIFY(notAPort.open(QIODevice::WriteOnly));
    }
    rig.sensor->connectDevice(rig.md);
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
    const QString line =
        ConsoleText::errorForm(QStringLiteral("Serial port %1 could not be opened: %2").arg(rig.md.portname, reason));
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("could not be opened"))));
    QVERIFY(!anotherArrives(*rig.console, text(QStringLiteral("could not be opened")), 1000));
    QCOMPARE(rig.consoleLines(), QStringList{line});
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);

    // The same sensor object connects once the port is right.
    rig.md.portname = rig.sim.devicePath();
    QVERIFY(rig.connectLine());
}

void TestModbusWorker::connectTwiceReplacesTheDevice()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    QVERIFY(rig.connectLine());
    rig.clearSpies();
    QVERIFY(rig.connectLine());
    // The first client went away without reporting its end.
    QCOMPARE(countMatching(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }), 0);

    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
}

// ---------------------------------------------------------------- read info

void TestModbusWorker::readInfoDecodesEveryRule_data()
{
    QTest::addColumn<bool>("factoryMode");
    QTest::newRow("factory mode off") << false;
    QTest::newRow("factory mode on") << true;
}

void TestModbusWorker::readInfoDecodesEveryRule()
{
    QFETCH(bool, factoryMode);
    Rig rig;
    QVERIFY(startRig(rig, kEveryRule));
    QVERIFY(rig.setValues(1, kEveryRuleValues));
    QVERIFY(rig.connectLine());
    QVERIFY(rig.sensor->screenDataEmpty(0));
    QVERIFY(!rig.sensor->screenDataEmpty(1));

    rig.md.loginFactory = factoryMode;
    rig.sim.clearRequestLog();
    rig.clearSpies();
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    QCOMPARE(rig.startWork->size(), 1);
    QCOMPARE(rig.startWork->first().at(0).toInt(), int(SensorU::READINFO));
    QCOMPARE(rig.sensor->getState(), SensorU::READY);

    // Analysis table: header, then one row per value; no factory row, no
    // combined light row.
    const QVector<QVariantList> analysis = rig.lastTable(*rig.analysis, 0);
    struct Expected {
        QString description;
        uint address;
        QVariant value;
    };
    const QList<Expected> expected{
        {"ID", 0, 1u},
        {"Baud Rate", 1, 9600u},
        {"Temperature", 2, bold("23.5")},
        {"Humidity", 3, bold("65.5")},
        {"Temperature Calib", 4, -10},
        {"CO2", 5, bold("450")},
        {"Nitrogen", 6, bold("40")},
        {"Nitrogen", 7, bold("41")},
        {"Nitrogen", 8, bold("42")},
        {"Phosphorus", 9, bold("12")},
        {"Kali", 10, bold("13")},
        {"Wind", 11, bold("3.5")},
        {"EC", 12, bold("800")},
        {"CH4", 13, bold("5")},
        {"H2S", 14, bold("6")},
        {"O2", 15, bold("20.9")},
        {"Smoke", 16, bold("7")},
        {"Motion", 17, bold("1")},
        {"Rain", 18, bold("3")},
        {"Low Temp", 19, 25.5},
        {"Hysteresis", 20, 1.5},
        {"Light High", 21, bold("1")},
        {"Light Low", 22, bold("34464")},
        {"Leak", 24, bold("1")},
        {"NH3", 25, bold("4")},
        {"PH", 26, bold("70")},
        {"Rain10", 27, bold("1.2")},
        {"Relay On", 28, bold("ON")},
        {"Relay Off", 29, bold("OFF")},
        {"Alarm", 0, 1u},
        {"Odd Rule", 31, 4242u},
    };
    QCOMPARE(analysis.size(), expected.size() + 1);
    QCOMPARE(analysis.at(0), header());
    for (int i = 0; i < expected.size(); ++i) {
        const QVariantList &r = analysis.at(i + 1);
        QCOMPARE(r.size(), 11);
        QCOMPARE(r.at(1).toString(), expected.at(i).description);
        QCOMPARE(r.at(2).toUInt(), expected.at(i).address);
        QCOMPARE(r.at(3), expected.at(i).value);
    }
    // Row numbers count values and skip the rows that are not shown.
    QCOMPARE(analysis.at(1).at(0).toInt(), 1);
    QCOMPARE(analysis.at(9).at(0).toInt(), 9);
    const QVariantList temperature = analysis.at(3);
    QCOMPARE(temperature.at(4).toString(), QString::fromUtf8("°C"));
    QCOMPARE(temperature.at(6).toString(), QString());
    QCOMPARE(temperature.at(7).toInt(), 3);
    const QVariantList calib = analysis.at(5);
    QCOMPARE(calib.at(5).toString(), QStringLiteral("Read/Write"));
    QCOMPARE(calib.at(6).toString(), QStringLiteral("77777"));
    QCOMPARE(calib.at(8).toInt(), 3);
    QCOMPARE(calib.at(9).toInt(), -100);
    QCOMPARE(calib.at(10).toInt(), 1000);

    // The factory table holds every placed row, the factory row among them.
    const QVector<QVariantList> factory = rig.lastTable(*rig.factory, 0);
    QCOMPARE(factory.size(), analysis.size() + 1);
    QCOMPARE(factory.at(0), header());
    const auto factoryRow = std::find_if(factory.begin(), factory.end(), [](const QVariantList &r) {
        return r.at(1).toString() == QLatin1String("Factory Offset");
    });
    QVERIFY(factoryRow != factory.end());
    QCOMPARE(factoryRow->at(3), QVariant(77u));

    // Chart points in reading order; the light value combines its two words.
    QList<QPair<int, double>> points;
    for (const QList<QVariant> &args : *rig.chart) {
        points.append({args.at(0).toInt(), args.at(2).toDouble()});
        QCOMPARE(args.at(4).toInt(), 0);
    }
    const QList<QPair<int, double>> expectedPoints{
        {1, 23.5}, {2, 65.5}, {5, 450}, {6, 40},  {6, 41},   {6, 42}, {7, 12},  {8, 13},
        {9, 3.5},  {10, 800}, {11, 5},  {12, 6},  {13, 20.9}, {14, 7}, {15, 1},  {16, 3},
        {21, 100000}, {22, 1}, {23, 4}, {24, 70}, {25, 1.2}, {26, 1}, {26, 2}};
    QCOMPARE(points, expectedPoints);
    QVERIFY(!rig.sensor->screenDataEmpty(0));

    // Every TX line is the frame the device received; hidden rows are sent
    // all the same.
    const QStringList log = rig.sim.requestLog();
    QCOMPARE(log.size(), everyRuleRows().size());
    QStringList shownLog = log;
    shownLog.removeAt(21); // the combined light row never shows its frames
    if (!factoryMode)
        shownLog.removeAt(27); // the factory row, without factory mode
    QCOMPARE(rig.txFrames(), shownLog);

    // One RX line per value placed, built from the decoded values: the
    // three-value Nitrogen row shows its reply three times.
    const QStringList lines = rig.consoleLines();
    QCOMPARE(lines.filter(QStringLiteral("]-RX: ")).size(), shownLog.size() + 2);
    QCOMPARE(lines.filter(QStringLiteral("[Nitrogen]-RX: ")).size(), 3);
    QByteArray rx = QByteArray::fromHex("0104 0200EB");
    ConsoleText::appendCrc(rx);
    QVERIFY(lines.contains(QStringLiteral("[Temperature]-RX: ") + ConsoleText::frameText(rx) + QStringLiteral("\n")));
    QVERIFY(lines.contains(QStringLiteral("\n[Temperature]-TX: 01 04 00 02 00 01 90 0A")));
    QCOMPARE(lines.filter(QStringLiteral("[Factory Offset]-")).size(), factoryMode ? 2 : 0);
}

void TestModbusWorker::failingSecondRowEndsTheScreen()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--fault", "exception:register=2:code=2"}));
    QVERIFY(rig.connectLine());
    rig.sim.clearRequestLog();
    int error = 0;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, -1);

    const QVector<QVariantList> table = rig.lastTable(*rig.analysis, 0);
    QCOMPARE(table.size(), 2);
    QCOMPARE(table.at(1).at(1).toString(), QStringLiteral("ID"));
    QCOMPARE(rig.sim.requestLog().size(), 2); // the third row is not asked for
    QVERIFY(rig.consoleLines().contains(
        ConsoleText::warnForm(QStringLiteral("Read response error: Modbus Exception Response. (Mobus exception: 0x2)"))));
}

void TestModbusWorker::badLineEndsInItsMessage_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    const QString timeout = QStringLiteral("Read response error: Request timeout. (code: 0x5)");
    QTest::newRow("exception") << "exception:register=2:code=4"
                               << "Read response error: Modbus Exception Response. (Mobus exception: 0x4)";
    QTest::newRow("exception on every row") << "exception:every=1:code=3"
                                            << "Read response error: Modbus Exception Response. (Mobus exception: 0x3)";
    QTest::newRow("no reply") << "noreply:register=2" << timeout;
    QTest::newRow("wrong CRC") << "badcrc:register=2" << timeout;
    QTest::newRow("truncated") << "truncate:register=2" << timeout;
    QTest::newRow("noise before the reply") << "noise:register=2" << timeout;
    QTest::newRow("late reply") << "late:register=2:delay=1500" << timeout;
    QTest::newRow("stops answering") << "noreply:every=1" << timeout;
}

// Each fault ends the pass in its message within the time-out, and the next
// pass reads the whole map again.
void TestModbusWorker::badLineEndsInItsMessage()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    rig.md.timeOuts = 500;
    QVERIFY(rig.connectLine());
    QVERIFY(rig.sim.command(QStringLiteral("fault ") + fault));

    QElapsedTimer clock;
    clock.start();
    int error = 0;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, -1);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(rig.consoleLines().contains(ConsoleText::warnForm(message)), qPrintable(rig.consoleLines().join('|')));

    QVERIFY(rig.sim.command(QStringLiteral("fault clear")));
    // A late reply may still be on its way; let it arrive into the next pass.
    for (int pass = 0; pass < 2; ++pass) {
        rig.clearSpies();
        rig.sensor->readInfo(rig.md);
        QVERIFY(rig.finish(SensorU::READINFO, &error));
    }
    QCOMPARE(error, 0);
    QCOMPARE(rig.lastTable(*rig.analysis, 0).size(), 4);
}

// Asked as slave 255, the device answers as slave 1: the client does not take
// that reply, the request ends as a time-out, and the line reads on.
void TestModbusWorker::replyFromAnotherSlave()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--answer-broadcast-probe"}));
    rig.md.timeOuts = 500;
    QVERIFY(rig.connectLine());
    rig.md.deviceAdd = 255;
    int error = 0;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, -1);
    QVERIFY(rig.consoleLines().contains(
        ConsoleText::warnForm(QStringLiteral("Read response error: Request timeout. (code: 0x5)"))));
    QCOMPARE(rig.clearTable->size(), 1);

    rig.clearSpies();
    rig.md.deviceAdd = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    QCOMPARE(rig.lastTable(*rig.analysis, 0).size(), 4);
}

void TestModbusWorker::severalScreensInOnePass()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--device", "Small@1,2,3"}));
    QVERIFY(rig.connectLine());

    int error = 1;
    rig.sensor->addScreen(2, QStringLiteral("Second"));
    QVERIFY(rig.finish(SensorU::ADD_SCREEN, &error));
    QCOMPARE(error, 0);
    rig.finishWork->clear();
    rig.sensor->addScreen(3, QStringLiteral("Third"));
    QVERIFY(rig.finish(SensorU::ADD_SCREEN, &error));
    QCOMPARE(error, 0);
    QCOMPARE(rig.addScreen->size(), 2);
    QCOMPARE(rig.addScreen->at(0), (QList<QVariant>{QStringLiteral("Second"), 1, 2}));
    QCOMPARE(rig.addScreen->at(1), (QList<QVariant>{QStringLiteral("Third"), 2, 3}));

    // The same slave twice: refused, told to the fill-ID dialog.
    rig.finishWork->clear();
    rig.sensor->addScreen(2, QStringLiteral("Again"));
    QVERIFY(rig.finish(SensorU::ADD_SCREEN, &error));
    QCOMPARE(error, -1);
    QVERIFY(waitFor(*rig.console, [](const QList<QVariant> &a) {
        return a.at(0).toString() == QLatin1String("Id Already Exists") && a.at(1).toInt() == -2;
    }));

    // A slave ID the wire cannot carry as written, or an overlong name: refused.
    for (const auto &bad : QList<QPair<int, QString>>{{0, "All"}, {255, "Probe"}, {70000, "Far"}, {-1, "Minus"},
                                                     {4, QString(101, QLatin1Char('n'))}}) {
        rig.finishWork->clear();
        rig.console->clear();
        rig.sensor->addScreen(bad.first, bad.second);
        QVERIFY(rig.finish(SensorU::ADD_SCREEN, &error));
        QCOMPARE(error, -1);
        QCOMPARE(rig.consoleLines(),
                 QStringList{ConsoleText::warnForm(
                     QStringLiteral("Device screen: \"%1\", Slave ID %2 refused, allowed a \"Name Screen\" of at most "
                                    "100 characters and a \"Slave ID\" from 1 to 254")
                         .arg(bad.second.left(100))
                         .arg(bad.first))});
    }
    QCOMPARE(rig.addScreen->size(), 2);
    const QJsonArray stored = storedScreens();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(1).toObject().value(QStringLiteral("Name Screen")).toString(), QStringLiteral("Third"));
    QCOMPARE(stored.at(1).toObject().value(QStringLiteral("Slave ID")).toInt(), 3);

    rig.clearSpies();
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    for (int screen = 0; screen < 3; ++screen) {
        const QVector<QVariantList> table = rig.lastTable(*rig.analysis, screen);
        QCOMPARE(table.size(), 4);
        QCOMPARE(table.at(1).at(3), QVariant(uint(screen + 1))); // each device shows its own ID
    }
    const QStringList lines = rig.consoleLines();
    for (int slave = 1; slave <= 3; ++slave) {
        QVERIFY(lines.contains(ConsoleText::infoForm(QStringLiteral("START READ INFO SLAVE ID: %1").arg(slave))));
        QVERIFY(lines.contains(ConsoleText::infoForm(QStringLiteral("END READ INFO SLAVE ID: %1").arg(slave))));
    }
    QVERIFY(waitFor(*rig.console, [](const QList<QVariant> &a) {
        return a.at(0).toString() == ConsoleText::infoForm(QStringLiteral("Reading Slave ID: 3 ...")) && a.at(1).toInt() == 2;
    }));
    QVERIFY(lines.contains(QStringLiteral("\n[ID]-TX: 03 03 00 00 00 01 85 E8")));

    // Removing the screens; the last one away unticks the multi-device box.
    rig.clearSpies();
    rig.sensor->removeScreen(1);
    QVERIFY(rig.finish(SensorU::REMOVE_SCREEN, &error));
    QCOMPARE(error, 0);
    QCOMPARE(rig.updateInterface->size(), 0);
    rig.clearSpies();
    rig.sensor->removeScreen(2);
    QVERIFY(rig.finish(SensorU::REMOVE_SCREEN, &error));
    QCOMPARE(rig.updateInterface->size(), 1);
    QCOMPARE(rig.updateInterface->first(), (QList<QVariant>{14, false}));
    QVERIFY(storedScreens().isEmpty());

    // The main screen always stays.
    rig.clearSpies();
    rig.sensor->removeScreen(0);
    QVERIFY(rig.finish(SensorU::REMOVE_SCREEN, &error));
    QCOMPARE(error, -1);
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
}

// ---------------------------------------------------------------- cyclic reading

void TestModbusWorker::cyclicPeriodIsPassPlusScanRate()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--wire-delay"}));
    QVERIFY(rig.connectLine());

    QElapsedTimer clock;
    clock.start();
    QList<qint64> passStarts;
    QList<qint64> passEnds;
    QObject::connect(rig.sensor.get(), &SensorU::debugConsole, [&](const QString &line) {
        if (line.startsWith(QLatin1String("\n[ID]-TX")))
            passStarts << clock.elapsed();
    });
    QObject::connect(rig.sensor.get(), &SensorU::dataAnalysConsole, [&] { passEnds << clock.elapsed(); });

    rig.md.timerBox = true;
    rig.md.timerSend = 400;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, [&](const QList<QVariant> &) { return passEnds.size() >= 4; }, 30000));
    QCOMPARE(rig.startWork->size(), 1); // one work across its cycles
    QCOMPARE(rig.finishWork->size(), 0);
    QCOMPARE(rig.sensor->getState(), SensorU::BUSY);

    for (int i = 0; i + 1 < passEnds.size() && i + 1 < passStarts.size(); ++i) {
        const qint64 pass = passEnds.at(i) - passStarts.at(i);
        const qint64 period = passStarts.at(i + 1) - passStarts.at(i);
        // Pass time plus the scan rate, with room for a loaded machine.
        QVERIFY2(period >= pass + 400 - 20 && period <= pass + 400 + 400,
                 qPrintable(QStringLiteral("pass %1 ms, period %2 ms").arg(pass).arg(period)));
    }
    QCOMPARE(rig.sensor->stopWork(), 0);
}

void TestModbusWorker::stopAndDisconnectDuringCycle()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    rig.md.timeOuts = 3000;
    QVERIFY(rig.connectLine());
    rig.md.timerBox = true;
    rig.md.timerSend = 200;

    // Stopped between passes: the work ends without error.
    rig.clearSpies();
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, [](const QList<QVariant> &) { return true; }));
    QCOMPARE(rig.sensor->stopWork(), 0);
    QCOMPARE(rig.finishWork->size(), 1);
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::READINFO), 0, 0}));
    QCOMPARE(rig.sensor->getState(), SensorU::READY);
    rig.analysis->clear();
    QVERIFY(!rig.analysis->wait(600)); // no further pass

    // Stopped while a request waits for a silent device: the wait is cut
    // short rather than timed out, the pass goes no further and the work
    // ends in error.
    QVERIFY(rig.sim.command(QStringLiteral("fault noreply:register=2")));
    rig.clearSpies();
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[Temperature]-TX"))));
    QCOMPARE(rig.sensor->stopWork(), 0);
    QCOMPARE(rig.finishWork->size(), 1);
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::READINFO), -1, 0}));
    QCOMPARE(rig.sensor->getState(), SensorU::READY);
    QCOMPARE(rig.consoleLines().filter(QStringLiteral("Read response error")).size(), 0);
    QCOMPARE(rig.consoleLines().filter(QStringLiteral("[Humidity]-TX")).size(), 0);
    rig.analysis->clear();
    QVERIFY(!rig.analysis->wait(600));
    QVERIFY(rig.sim.command(QStringLiteral("fault clear")));

    // Disconnect in the middle of a cycle: the work finishes first.
    rig.clearSpies();
    QList<QString> order;
    QObject::connect(rig.sensor.get(), &SensorU::finishWork, [&] { order << QStringLiteral("finish"); });
    QObject::connect(rig.sensor.get(), &SensorU::checkConnect, [&](bool ok) { order << (ok ? "up" : "down"); });
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, [](const QList<QVariant> &) { return true; }));
    rig.sensor->disconnectDevice();
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
    QCOMPARE(order, (QList<QString>{"finish", "down"}));
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);
}

void TestModbusWorker::unplugDuringCycle()
{
    Rig rig;
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("ttyBrixel"));
    QVERIFY(startRig(rig, kSmall, {"--link", link}));
    QCOMPARE(rig.md.portname, link);
    QVERIFY(rig.connectLine());
    rig.md.timerBox = true;
    rig.md.timerSend = 100;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, [](const QList<QVariant> &) { return true; }));

    rig.clearSpies();
    QVERIFY(rig.sim.command(QStringLiteral("unplug")));
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
    QVERIFY(waitFor(*rig.finishWork, work(SensorU::READINFO)));
    QVERIFY(!anotherArrives(*rig.console, text(QStringLiteral("USB unplugin")), 1000));
    QCOMPARE(countMatching(*rig.console, text(QStringLiteral("USB unplugin"))), 1);
    QCOMPARE(rig.checkConnect->size(), 1);
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);

    // Back on the line: connect and read as before.
    QVERIFY(rig.sim.command(QStringLiteral("plug")));
    rig.clearSpies();
    rig.md.timerBox = false;
    QVERIFY(rig.connectLine());
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    QCOMPARE(rig.lastTable(*rig.analysis, 0).size(), 4);
}

// A stop or a lost line while the first request of the worker's life waits
// for a silent device: the work still ends at once (the worker used to sleep
// on, counting its pause from an answer that never came).
void TestModbusWorker::cutBeforeTheFirstAnswer_data()
{
    QTest::addColumn<bool>("unplug");
    QTest::newRow("stopped") << false;
    QTest::newRow("unplugged") << true;
}

void TestModbusWorker::cutBeforeTheFirstAnswer()
{
    QFETCH(bool, unplug);
    Rig rig;
    QTemporaryDir links;
    QVERIFY(startRig(rig, kSmall, {"--link", links.filePath(QStringLiteral("ttyBrixel")), "--fault", "noreply:every=1"}));
    rig.md.timeOuts = 5000; // the request is still open when it is cut
    QVERIFY(rig.connectLine());
    rig.clearSpies();
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[ID]-TX"))));
    if (unplug) {
        QVERIFY(rig.sim.command(QStringLiteral("unplug")));
        QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
        QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);
    } else {
        QCOMPARE(rig.sensor->stopWork(), 0);
    }
    QVERIFY(waitFor(*rig.finishWork, work(SensorU::READINFO)));
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::READINFO), -1, 0}));
    QCOMPARE(rig.consoleLines().filter(QStringLiteral("[Temperature]-TX")).size(), 0);
}

// ---------------------------------------------------------------- late replies

void TestModbusWorker::lateReplyNeverLandsInAnotherRow_data()
{
    QTest::addColumn<bool>("twoDevices");
    QTest::newRow("one device") << false;
    QTest::newRow("two devices sharing the line, requests retried") << true;
}

// A device answers a request 1.5 time-outs late while a cyclic read runs far
// faster than the time-out, over and over. RTU replies carry no transaction
// id: had a request been open when the late reply came, it would have taken
// it. The time-out ends that screen's pass; the line stays quiet until the
// late reply has come and gone, no row of any pass ever shows another
// register's value, and every screen's next pass is full and right again.
void TestModbusWorker::lateReplyNeverLandsInAnotherRow()
{
    QFETCH(bool, twoDevices);
    const int timeout = 500;
    Rig rig;
    QVERIFY(startRig(rig, kBlocks, {"--wire-delay", "--device", twoDevices ? "Blocks@1,2" : "Blocks@1"}));
    QMap<int, int> slaveOfScreen{{0, 1}};
    if (twoDevices)
        slaveOfScreen.insert(1, 2);
    QVERIFY(setBlockValues(rig, slaveOfScreen.values()));
    rig.md.timeOuts = timeout;
    QVERIFY(rig.connectLine());
    if (twoDevices) {
        int error = 1;
        rig.sensor->addScreen(2, QStringLiteral("Second"));
        QVERIFY(rig.finish(SensorU::ADD_SCREEN, &error));
        QCOMPARE(error, 0);
    }

    QElapsedTimer clock;
    clock.start();
    QList<qint64> timeouts;     // when each time-out was told
    QList<int> tablesAtTimeout; // tables emitted before it
    QList<qint64> nextReply;    // when the first reply after it came in
    QObject::connect(rig.sensor.get(), &SensorU::debugConsole, [&](const QString &line) {
        if (line.contains(QLatin1String("Request timeout."))) {
            timeouts << clock.elapsed();
            tablesAtTimeout << rig.analysis->size();
        } else if (nextReply.size() < timeouts.size() && line.contains(QLatin1String("]-RX: "))) {
            nextReply << clock.elapsed();
        }
    });

    rig.md.timerBox = true;
    rig.md.timerSend = 100;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, isFullBlockTable));

    for (int round = 0; round < 3; ++round) {
        QVERIFY(rig.sim.command(QStringLiteral("fault late:register=8:delay=%1").arg(timeout * 3 / 2)));
        QTRY_VERIFY_WITH_TIMEOUT(timeouts.size() > round, 30000);
        QVERIFY(rig.sim.command(QStringLiteral("fault clear")));

        // The first table after the time-out is the cut pass of its screen;
        // after it each screen's next table is complete.
        const int cut = tablesAtTimeout.at(round);
        QTRY_VERIFY_WITH_TIMEOUT(rig.analysis->size() > cut, 30000);
        for (int screen : slaveOfScreen.keys()) {
            QTRY_VERIFY_WITH_TIMEOUT(tableAfter(*rig.analysis, cut + 1, screen), 30000);
            QVERIFY2(isFullBlockTable(*tableAfter(*rig.analysis, cut + 1, screen)),
                     qPrintable(QStringLiteral("screen %1, round %2").arg(screen).arg(round)));
        }
        QVERIFY(nextReply.size() > round);
        // The first request after a time-out leaves no sooner than one
        // time-out later (a little room for the signals' way to this thread).
        QVERIFY2(nextReply.at(round) - timeouts.at(round) >= timeout - 50,
                 qPrintable(QStringLiteral("%1 ms").arg(nextReply.at(round) - timeouts.at(round))));
    }
    QCOMPARE(rig.sensor->stopWork(), 0);

    const QStringList wrong = misplacedValues(*rig.analysis, slaveOfScreen);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// TCP's transaction ids keep a late reply from a later request: after a
// time-out the next pass goes out without any pause.
void TestModbusWorker::tcpIsNotHeldAfterATimeout()
{
    const int timeout = 1000;
    Rig rig;
    QVERIFY(startRig(rig, kBlocks, {"--tcp"}));
    QVERIFY(setBlockValues(rig, {1}));
    rig.md.connectType = SensorU::TCP;
    rig.md.ipAddress = QStringLiteral("127.0.0.1");
    rig.md.portSever = QString::number(rig.sim.tcpPort());
    rig.md.timeOuts = timeout;
    QVERIFY(rig.connectLine());

    QElapsedTimer clock;
    clock.start();
    qint64 timedOut = -1;
    qint64 nextReply = -1;
    int cut = -1;
    QObject::connect(rig.sensor.get(), &SensorU::debugConsole, [&](const QString &line) {
        if (line.contains(QLatin1String("Request timeout.")) && timedOut < 0) {
            timedOut = clock.elapsed();
            cut = rig.analysis->size();
        } else if (timedOut >= 0 && nextReply < 0 && line.contains(QLatin1String("]-RX: ")))
            nextReply = clock.elapsed();
    });
    rig.md.timerBox = true;
    rig.md.timerSend = 100;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, isFullBlockTable));
    QVERIFY(rig.sim.command(QStringLiteral("fault late:register=8:delay=%1").arg(timeout * 3 / 2)));
    QTRY_VERIFY_WITH_TIMEOUT(timedOut >= 0, 30000);
    QVERIFY(rig.sim.command(QStringLiteral("fault clear")));
    QTRY_VERIFY_WITH_TIMEOUT(nextReply >= 0, 30000);
    // The scan rate and a request, far from a time-out even on a loaded machine.
    QVERIFY2(nextReply - timedOut < timeout / 2, qPrintable(QStringLiteral("%1 ms").arg(nextReply - timedOut)));
    QTRY_VERIFY_WITH_TIMEOUT(tableAfter(*rig.analysis, cut + 1, 0), 30000);
    QVERIFY(isFullBlockTable(*tableAfter(*rig.analysis, cut + 1, 0)));
    QCOMPARE(rig.sensor->stopWork(), 0);
    const QStringList wrong = misplacedValues(*rig.analysis, {{0, 1}});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestModbusWorker::workAfterAStopWaitsForTheCutRequest_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("guarded");
    QTest::newRow("answered after the time-out") << 1500 << true;
    QTest::newRow("answered within the time-out") << 200 << false;
}

// A stop cuts short the wait for a reply, but the client keeps the request
// open until it is answered or times out. The next work waits for that: a
// time-out then keeps the line quiet as any other does, an answer lets the
// work go on at once. Either way it shows every register's own value.
void TestModbusWorker::workAfterAStopWaitsForTheCutRequest()
{
    QFETCH(int, delayMs);
    QFETCH(bool, guarded);
    const int timeout = 1000;
    Rig rig;
    QVERIFY(startRig(rig, kBlocks, {"--wire-delay", "--fault", QStringLiteral("late:register=8:delay=%1").arg(delayMs)}));
    QVERIFY(setBlockValues(rig, {1}));
    rig.md.timeOuts = timeout;
    QVERIFY(rig.connectLine());
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[Block 1]-TX"))));
    QElapsedTimer clock; // from about when the request left
    clock.start();
    // Stopped once the device has the request for Block 1 (addresses 8-15).
    const auto heard = [&rig] {
        return !rig.sim.requestLog().filter(QStringLiteral("01 04 00 08 00 08")).isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(heard(), 20000);
    QCOMPARE(rig.sensor->stopWork(), 0);
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::READINFO), -1, 0}));
    QVERIFY(rig.sim.command(QStringLiteral("fault clear")));

    rig.clearSpies();
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("]-RX: "))));
    const qint64 firstReply = clock.elapsed();
    int error = 1;
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    QVERIFY(isFullBlockTable(rig.analysis->last()));
    const QStringList wrong = misplacedValues(*rig.analysis, {{0, 1}});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    // Guarded: the cut request times out a time-out after it left, and the
    // line keeps quiet for one more.
    const QString figure = QStringLiteral("%1 ms").arg(firstReply);
    if (guarded)
        QVERIFY2(firstReply >= 2 * timeout - 150, qPrintable(figure));
    else
        QVERIFY2(firstReply < timeout, qPrintable(figure));
}

// ---------------------------------------------------------------- generic read

void TestModbusWorker::genericRead_data()
{
    QTest::addColumn<int>("funCode");
    QTest::addColumn<QVariantList>("header");
    QTest::addColumn<bool>("editable");
    QTest::newRow("discrete inputs") << 1 << QVariantList{"Coil", "Address", "Value", "FC"} << false;
    QTest::newRow("coils") << 2 << QVariantList{"Coil", "Address", "Value", "Edit", "FC"} << true;
    QTest::newRow("input registers") << 3 << QVariantList{QString(), "Address", "Value", "FC"} << false;
    QTest::newRow("holding registers") << 4 << QVariantList{QString(), "Address", "Value", "Edit", "FC"} << true;
}

void TestModbusWorker::genericRead()
{
    QFETCH(int, funCode);
    QFETCH(QVariantList, header);
    QFETCH(bool, editable);
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    const bool bits = funCode <= 2;
    const QList<int> values = bits ? QList<int>{1, 0, 1} : QList<int>{100, 0xFFFF, 7};
    for (int i = 0; i < values.size(); ++i)
        QVERIFY(rig.sim.command(QStringLiteral("set 1 %1:%2 %3").arg(funCode).arg(120 + i).arg(values.at(i))));
    QVERIFY(rig.connectLine());

    rig.md.funCode = qint8(funCode);
    rig.md.startAddr = 120;
    rig.md.valueReg = 3;
    int error = 1;
    rig.sensor->read(rig.md);
    QVERIFY(rig.finish(SensorU::READ, &error));
    QCOMPARE(error, 0);
    const QVector<QVariantList> table = rig.lastTable(*rig.analysis, 0);
    QCOMPARE(table.size(), 4);
    QCOMPARE(table.at(0), header);
    for (int i = 0; i < 3; ++i) {
        QVariantList expected{i + 1, uint(120 + i), values.at(i)};
        if (editable)
            expected << QStringLiteral("77777");
        expected << funCode;
        QCOMPARE(table.at(i + 1), expected);
    }
    QCOMPARE(rig.chart->size(), 0);

    // A read the device refuses leaves an empty table.
    rig.clearSpies();
    rig.md.startAddr = 60000;
    rig.sensor->read(rig.md);
    QVERIFY(rig.finish(SensorU::READ, &error));
    QCOMPARE(error, -1);
    QCOMPARE(rig.clearTable->size(), 1);
    QVERIFY(rig.consoleLines().filter(QStringLiteral("(Mobus exception: 0x2)")).size() == 1);
}

// ---------------------------------------------------------------- write and edit

void TestModbusWorker::gridWriteSplitsIntoFifteenAndFive()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    QVERIFY(rig.connectLine());
    rig.md.funCode = ModbusU::HoldingRegisters;
    rig.md.startAddr = 100;
    rig.md.valueReg = 20;
    for (int i = 1; i <= 20; ++i)
        rig.md.dataModbus.values[size_t(i)] = 1000 + i;
    rig.md.dataModbus.values[7] = 70000; // written as its low 16 bits
    rig.sim.clearRequestLog();

    int error = 1;
    rig.sensor->write(rig.md);
    QVERIFY(rig.finish(SensorU::WRITE, &error));
    QCOMPARE(error, 0);
    const QStringList log = rig.sim.requestLog();
    QCOMPARE(log.size(), 2);
    QVERIFY2(log.at(0).startsWith(QLatin1String("01 10 00 64 00 0F 1E")), qPrintable(log.at(0)));
    QVERIFY2(log.at(1).startsWith(QLatin1String("01 10 00 73 00 05 0A")), qPrintable(log.at(1)));
    for (int i = 1; i <= 20; ++i)
        QCOMPARE(rig.sim.value(1, QStringLiteral("4:%1").arg(99 + i)), i == 7 ? 4464 : 1000 + i);

    // Writing to a table the device does not have fails the work.
    rig.clearSpies();
    rig.md.startAddr = 60000;
    rig.md.valueReg = 2;
    rig.sensor->write(rig.md);
    QVERIFY(rig.finish(SensorU::WRITE, &error));
    QCOMPARE(error, -1);
    QCOMPARE(rig.consoleLines().filter(QStringLiteral("Write response error: ")).size(), 1);
}

void TestModbusWorker::edits_data()
{
    QTest::addColumn<QVariantList>("edit");
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("expectedError");
    QTest::addColumn<QString>("expectedFrame");
    QTest::addColumn<QString>("expectedWarning");
    QTest::newRow("input register row writes the holding register")
        << QVariantList{2, 321, 3, -100, 1000, 0} << 0 << 0 << QStringLiteral("01 06 00 02 01 41 E9 AA") << QString();
    QTest::newRow("negative calibration") << QVariantList{4, -10, 4, -100, 100, 3} << 0 << 0
                                          << QStringLiteral("01 06 00 04 FF F6 09 BD") << QString();
    QTest::newRow("refused by the device")
        << QVariantList{60000, 1, 4, 0, 10, 0} << 0 << -1 << QStringLiteral("01 06 EA 60 00 01 7C 0C")
        << QStringLiteral("Edit response error: Modbus Exception Response. (Mobus exception: 0x2)");
    QTest::newRow("five elements") << QVariantList{2, 321, 3, -100, 1000} << 0 << -1 << QString() << QString();
    QTest::newRow("unknown screen") << QVariantList{2, 321, 3, -100, 1000, 0} << 4 << -1 << QString() << QString();
}

void TestModbusWorker::edits()
{
    QFETCH(QVariantList, edit);
    QFETCH(int, screen);
    QFETCH(int, expectedError);
    QFETCH(QString, expectedFrame);
    QFETCH(QString, expectedWarning);
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    QVERIFY(rig.connectLine());
    rig.sim.clearRequestLog();

    int error = 1;
    rig.sensor->writeDialog(rig.md, edit, screen);
    QVERIFY(rig.finish(SensorU::WRITE_DIALOG, &error));
    QCOMPARE(error, expectedError);
    QCOMPARE(rig.startWork->size(), 1);
    const QStringList log = rig.sim.requestLog();
    if (expectedFrame.isEmpty()) {
        QCOMPARE(log.size(), 0);
        QCOMPARE(rig.console->size(), 0);
        return;
    }
    QCOMPARE(log, QStringList{expectedFrame});
    QStringList lines{QStringLiteral("\n[Edit]-TX: ") + expectedFrame};
    if (!expectedWarning.isEmpty())
        lines << ConsoleText::warnForm(expectedWarning);
    QCOMPARE(rig.consoleLines(), lines);
    if (expectedError == 0)
        QCOMPARE(rig.sim.value(1, QStringLiteral("4:%1").arg(edit.at(0).toInt())), int(quint16(edit.at(1).toInt())));
}

// An edit that reaches the worker while a pass waits for a silent device
// runs after the pass, with its own parameters.
void TestModbusWorker::requestsWaitForTheRunningWork()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--fault", "noreply:register=2"}));
    rig.md.timeOuts = 800;
    QVERIFY(rig.connectLine());
    QList<QString> order;
    QObject::connect(rig.sensor.get(), &SensorU::startWork, [&](int w) { order << QStringLiteral("start %1").arg(w); });
    QObject::connect(rig.sensor.get(), &SensorU::finishWork, [&](int w) { order << QStringLiteral("finish %1").arg(w); });

    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[Temperature]-TX"))));
    MainWD_t editParams = rig.md;
    editParams.deviceAdd = 1;
    rig.sensor->writeDialog(editParams, QVariantList{4, 55, 4, 0, 100, 0}, 0);
    int error = 0;
    QVERIFY(rig.finish(SensorU::WRITE_DIALOG, &error));
    QCOMPARE(error, 0);
    QCOMPARE(order, (QList<QString>{"start 1", "finish 1", "start 4", "finish 4"}));
    QCOMPARE(rig.sim.value(1, QStringLiteral("4:4")), 55);
}

// ---------------------------------------------------------------- TCP, export, tear-down

void TestModbusWorker::tcpReadInfo()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--tcp"}));
    QVERIFY(rig.sim.tcpPort() != 0);
    rig.md.connectType = SensorU::TCP;
    rig.md.ipAddress = QStringLiteral("127.0.0.1");
    rig.md.portSever = QString::number(rig.sim.tcpPort());
    QVERIFY(rig.connectLine());
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    QCOMPARE(rig.lastTable(*rig.analysis, 0).size(), 4);
    rig.sensor->disconnectDevice();
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
}

void TestModbusWorker::exportOfUnknownScreen()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    int error = 0;
    rig.sensor->exportExcel(rig.md, rig.dir.filePath(QStringLiteral("out.xlsx")), 5);
    QVERIFY(rig.finish(SensorU::EXPORT_EXCELL, &error));
    QCOMPARE(error, -1);
    QCOMPARE(rig.startWork->first(), (QList<QVariant>{int(SensorU::EXPORT_EXCELL), 5}));
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::EXPORT_EXCELL), -1, 5}));
    QCOMPARE(rig.console->first(), (QList<QVariant>{ConsoleText::warnForm(QStringLiteral("Data is empty !!!")), 5}));
}

// The scan work around the prober: its bracket, and no frame over TCP.
void TestModbusWorker::scanBracket()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall));
    rig.md.connectType = SensorU::TCP;
    rig.sim.clearRequestLog();
    int error = 0;
    rig.sensor->scanSlaveId(rig.md);
    QVERIFY(rig.finish(SensorU::SCAN_ID, &error));
    QCOMPARE(error, -1);
    QCOMPARE(rig.startWork->first(), (QList<QVariant>{int(SensorU::SCAN_ID), 0}));
    QCOMPARE(rig.sim.requestLog().size(), 0);
}

// The sensor object goes away while its worker waits for a device that does
// not answer: the destructor returns within its bounds and nothing crashes.
void TestModbusWorker::deleteSensorWhileWaiting()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--fault", "noreply:register=2"}));
    rig.md.timeOuts = 3000;
    QVERIFY(rig.connectLine());
    rig.md.timerBox = true;
    rig.md.timerSend = 100;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[Temperature]-TX"))));

    QElapsedTimer clock;
    clock.start();
    rig.sensor.reset();
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));

    // A new sensor object takes the line over.
    QVERIFY(rig.sim.command(QStringLiteral("fault clear")));
    rig.sensor.reset(new ModbusU(rig.entry, kSmall));
    rig.attachSpies();
    rig.md.timerBox = false;
    QVERIFY(rig.connectLine());
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
}

// The sensor object is deleted by something that runs while its disconnect
// waits for the running job to stop.
void TestModbusWorker::deleteSensorWhileItStops()
{
    Rig rig;
    QVERIFY(startRig(rig, kSmall, {"--fault", "noreply:register=2"}));
    rig.md.timeOuts = 3000;
    QVERIFY(rig.connectLine());
    rig.md.timerBox = true;
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[Temperature]-TX"))));

    bool deleted = false;
    QTimer::singleShot(0, [&] {
        rig.sensor.reset();
        deleted = true;
    });
    QElapsedTimer clock;
    clock.start();
    rig.sensor->disconnectDevice();
    QVERIFY(deleted);
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestModbusWorker)
#include "tst_modbusworker.moc"

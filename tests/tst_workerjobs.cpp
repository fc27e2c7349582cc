// The worker's jobs on a scripted line (scriptedlink.h), in this process:
// read-info decoding into tables, chart points and console lines, device
// screens, the cycle and its stop, a line lost mid-request, plain reads,
// grid writes and edits, requests that wait for the running work, and the
// workbook export of a screen's history. The real serial and TCP lines are
// tested against the simulator (tst_modbusworker).
#include "modbus/consoletext.h"
#include "settings/configstore.h"
#include "tests/scriptedrig.h"
#include "tests/workermodels.h"
#include "tests/xlsxreader.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

using namespace WorkerTest;

namespace {

// Raw values the device holds for the every-rule map (table:address value).
const QList<QPair<QString, int>> kEveryRuleValues{
    {"3:2", 235},   {"3:3", 655}, {"4:4", 0xFFF6}, {"4:5", 450}, {"4:6", 40},     {"4:7", 41},  {"4:8", 42},
    {"4:9", 12},    {"4:10", 13}, {"4:11", 35},    {"4:12", 800}, {"4:13", 5},    {"4:14", 6},  {"4:15", 209},
    {"4:16", 7},    {"4:17", 1},  {"4:18", 3},     {"4:19", 255}, {"4:20", 15},   {"4:21", 1},  {"4:22", 0x86A0},
    {"4:23", 9},    {"4:24", 1},  {"4:25", 4},     {"4:26", 7},   {"4:27", 12},   {"4:28", 1},  {"4:29", 2},
    {"4:30", 77},   {"2:0", 1},   {"4:31", 4242}};

// Wraps text the way the analysis table marks values read for display, so 235 read at Temperature
// appears as "<b>23.5</b>"; ID, Baud Rate, the calibration settings, Alarm and Odd Rule hold plain
// values instead.
QString bold(const QString &text)
{
    return QStringLiteral("<b>") + text + QStringLiteral("</b>");
}

QVariantList header()
{
    // The eight header cells that the analysis and factory tables start with; their data rows
    // carry eleven cells, three more than the header names, and readInfoDecodesEveryRule reads
    // cells 8 to 10 of the calibration row.
    return {QString(), "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"};
}

// The added screens as the settings store holds them.
QJsonArray storedScreens()
{
    // Reads the store's live snapshot, so it shows what addScreen and removeScreen have saved; a
    // missing key yields an empty array through the chain of QJson conversions.
    return ConfigStore::instance()
        .snapshot()
        .value(QStringLiteral("mainAppWD/Total Screens More Devices"))
        .toObject()
        .value(QStringLiteral("value"))
        .toArray();
}

// The model and the slave that the export tests read; startExportRig uses kSlave both on the
// scripted line and in the worker's deviceAdd.
const QString kExportModel = QStringLiteral("Export Probe");
const int kSlave = 7;

// Six charted registers, two words that only reach the history, a setting
// that reaches neither, and a description that is no valid sheet name.
QJsonArray exportRows()
{
    // Light combines the words that Light High and Light Low hold: with 1 and 0x86A0 (34464) it
    // reads 1 × 65536 + 34464 = 100000, the number that charted() expects. ID charts nothing and
    // gets no sheet in the export.
    return {
        row("ID", 0, 0, 4, 1, 0, "Read/Write", 1),
        row("Temperature", 2, 1, 3, 1, 0, "Read", 0, QString::fromUtf8("°C")),
        row("Humidity", 3, 2, 3, 1, 0, "Read", 0, "%"),
        row("CO2 [ppm]", 5, 5, 4, 1, 0, "Read", 0, "ppm"),
        row("Light High", 21, 19),
        row("Light Low", 22, 20),
        row("Light", 23, 21, 4, 1, 0, "Read", 0, "lux"),
        row("Relay", 28, 26),
        row("Relay Off", 29, 26),
    };
}

// The charted registers in map order, with what each shows and its unit.
struct Charted {
    // The sheet name comes from this text, with brackets turned into underscores, as
    // exportOfReadInfoHistory shows for "CO2 [ppm]".
    QString description;
    // The value cell the sheet must hold: a number for measured values, text for the two relay
    // states.
    QJsonObject cell;
    // Empty for the relays, whose sheet rows then have three cells instead of four.
    QString unit;
};

// Same order as one pass's chart points, which exportOfReadInfoHistory relies on when it pairs
// chart emission i with entry i modulo six.
QList<Charted> charted()
{
    // Traced from kValues: 235 and 655 read as 23.5 and 65.5, 4:5 = 450, the light words give
    // 100000, and 4:28 = 1 and 4:29 = 2 show as ON and OFF.
    return {{"Temperature", XlsxReader::number(23.5), QString::fromUtf8("°C")},
            {"Humidity", XlsxReader::number(65.5), "%"},
            {"CO2 [ppm]", XlsxReader::number(450), "ppm"},
            {"Light", XlsxReader::number(100000), "lux"},
            {"Relay", XlsxReader::text("ON"), QString()},
            {"Relay Off", XlsxReader::text("OFF"), QString()}};
}

// Raw words the export device holds, as table:address pairs like kEveryRuleValues; 4:21 and 4:22
// are the light's two words.
const QList<QPair<QString, int>> kValues{{"3:2", 235}, {"3:3", 655}, {"4:5", 450}, {"4:21", 1},
                                         {"4:22", 0x86A0}, {"4:23", 0}, {"4:28", 1}, {"4:29", 2}};

QJsonObject sheetNamed(const QJsonArray &sheets, const QString &name)
{
    // Linear search by name; an unknown name returns an empty object, whose "rows" then reads as
    // an empty array and makes the comparison fail rather than crash.
    for (const QJsonValue &sheet : sheets) {
        if (sheet["name"].toString() == name)
            return sheet.toObject();
    }
    return {};
}

// Keeps the workbook's order, so comparing these lists also checks the order of the sheets.
QStringList sheetNames(const QJsonArray &sheets)
{
    QStringList names;
    for (const QJsonValue &sheet : sheets)
        names << sheet["name"].toString();
    return names;
}

} // namespace

// Each test builds its own ScriptedRig and starts it with a catalogue and device values, so
// scripted exceptions, delays and spies set in one test are not seen by the next.
class TestWorkerJobs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Each _data slot adds the rows that QTest runs the matching test for, once per row.
    void readInfoDecodesEveryRule_data();
    void readInfoDecodesEveryRule();
    void failingSecondRowEndsTheScreen();
    void lateReplies_data();
    void lateReplies();
    void severalScreensInOnePass();
    void cyclicPeriodIsPassPlusScanRate();
    void stopAndDisconnectDuringCycle();
    void cutBeforeTheFirstAnswer_data();
    void cutBeforeTheFirstAnswer();
    void genericRead_data();
    void genericRead();

    void gridWriteSplitsIntoFifteenAndFive();
    void edits_data();
    void edits();
    void requestsWaitForTheRunningWork();

    void exportOfUnknownScreen();
    void exportOfReadInfoHistory();
    void exportThatCannotBeSaved();
    void historyGoesWithItsScreen();

private:
    // Both helpers report failure by returning false instead of failing, so callers wrap them in
    // QVERIFY.
    bool startRig(ScriptedRig &rig, const QString &model, const QList<int> &slaves = {1},
                  const QStringList &commands = {});
    bool startExportRig(ScriptedRig &rig);
};

void TestWorkerJobs::initTestCase()
{
    // QTest runs initTestCase once before any other slot, so this registration holds for every rig
    // created later.
    registerMetaTypes();
}

// Like the simulator's, each device shows its slave ID in its ID register and
// the code of its 9600 bit/s in its baud-rate register.
bool TestWorkerJobs::startRig(ScriptedRig &rig, const QString &model, const QList<int> &slaves,
                              const QStringList &commands)
{
    QString error;
    // The reason is printed here, because QVERIFY at the caller only reports that false came back.
    if (!rig.start(testCatalogue(), model, slaves, &error)) {
        qWarning() << error;
        return false;
    }
    // 4:0 gets each slave's own number, which severalScreensInOnePass reads back per screen; 4:1 =
    // 2 is what readInfoDecodesEveryRule shows as 9600.
    for (int slave : slaves) {
        if (!rig.setValues(slave, {{"4:0", slave}, {"4:1", 2}}))
            return false;
    }
    // Commands run after the values are stored, so a scripted exception, delay or silence is in
    // place before connectLine and the first read.
    for (const QString &command : commands) {
        if (!rig.bus.command(command))
            return false;
    }
    return true;
}

bool TestWorkerJobs::startExportRig(ScriptedRig &rig)
{
    QString error;
    // A catalogue that holds only the export model, started with kSlave as its only device.
    if (!rig.start(catalogue({model(kExportModel, exportRows())}), kExportModel, {kSlave}, &error)) {
        qWarning() << error;
        return false;
    }
    // Points the main screen's requests at kSlave, the only device this rig started.
    rig.md.deviceAdd = kSlave;
    // Only the ID register is set here; the tests that need readings add kValues themselves.
    return rig.setValues(kSlave, {{"4:0", kSlave}});
}

// ---------------------------------------------------------------- read info

void TestWorkerJobs::readInfoDecodesEveryRule_data()
{
    // Both rows run the full decode; they differ only in what the console shows for the Factory
    // Offset row.
    QTest::addColumn<bool>("factoryMode");
    QTest::newRow("factory mode off") << false;
    QTest::newRow("factory mode on") << true;
}

void TestWorkerJobs::readInfoDecodesEveryRule()
{
    QFETCH(bool, factoryMode);
    ScriptedRig rig;
    QVERIFY(startRig(rig, kEveryRule));
    QVERIFY(rig.setValues(1, kEveryRuleValues));
    QVERIFY(rig.connectLine());
    // Before the first pass the main screen holds no readings; after the chart check it must hold
    // some.
    QVERIFY(rig.sensor->screenDataEmpty(0));
    QVERIFY(!rig.sensor->screenDataEmpty(1));

    // Set on the parameters passed to readInfo; it decides whether the Factory Offset row's frames
    // reach the console, while its request is sent either way.
    rig.md.loginFactory = factoryMode;
    // Leaves the log with only this pass's requests, which are then counted against the map's
    // rows.
    rig.bus.clearRequestLog();
    rig.clearSpies();
    // Starts at 1, so a finish that never wrote the error would fail the check against 0.
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    // One startWork for the job, with the job code as its first argument.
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
    // Traced from kEveryRuleValues: 0xFFF6 at 4:4 reads as the signed −10, 35 at 4:11 as 3.5, 209
    // at 4:15 as 20.9 and 0x86A0 at 4:22 as 34464. Addresses 23 (the combined light) and 30 (the
    // factory offset) get no row, and Alarm comes from 2:0.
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
    // One header plus 31 value rows: the Nitrogen row adds three rows, while the combined light
    // and the factory rows add none.
    QCOMPARE(analysis.size(), expected.size() + 1);
    QCOMPARE(analysis.at(0), header());
    for (int i = 0; i < expected.size(); ++i) {
        const QVariantList &r = analysis.at(i + 1);
        // Every data row has eleven cells; cells 1 to 3 are checked here and the rest only for the
        // two rows below.
        QCOMPARE(r.size(), 11);
        QCOMPARE(r.at(1).toString(), expected.at(i).description);
        QCOMPARE(r.at(2).toUInt(), expected.at(i).address);
        QCOMPARE(r.at(3), expected.at(i).value);
    }
    // Row numbers count values and skip the rows that are not shown.
    QCOMPARE(analysis.at(1).at(0).toInt(), 1);
    // Row 9 is the third Nitrogen value, so each value of a row with several values gets its own
    // number.
    QCOMPARE(analysis.at(9).at(0).toInt(), 9);
    // Row 3 is Temperature: unit °C, an empty Edit cell, and FC 3, while the writable calibration
    // row below shows 77777 in Edit.
    const QVariantList temperature = analysis.at(3);
    QCOMPARE(temperature.at(4).toString(), QString::fromUtf8("°C"));
    QCOMPARE(temperature.at(6).toString(), QString());
    QCOMPARE(temperature.at(7).toInt(), 3);
    // Row 5 is Temperature Calib, marked Read/Write, with 3, −100 and 1000 in its three trailing
    // cells.
    const QVariantList calib = analysis.at(5);
    QCOMPARE(calib.at(5).toString(), QStringLiteral("Read/Write"));
    QCOMPARE(calib.at(6).toString(), QStringLiteral("77777"));
    QCOMPARE(calib.at(8).toInt(), 3);
    QCOMPARE(calib.at(9).toInt(), -100);
    QCOMPARE(calib.at(10).toInt(), 1000);

    // The factory table holds every placed row, the factory row among them.
    const QVector<QVariantList> factory = rig.lastTable(*rig.factory, 0);
    // One row longer than the analysis table, 33 against 32, and filled whether or not factory
    // mode is on.
    QCOMPARE(factory.size(), analysis.size() + 1);
    QCOMPARE(factory.at(0), header());
    // Searched by description rather than by index, since its place among the rows is not fixed
    // here.
    const auto factoryRow = std::find_if(factory.begin(), factory.end(), [](const QVariantList &r) {
        return r.at(1).toString() == QLatin1String("Factory Offset");
    });
    QVERIFY(factoryRow != factory.end());
    // The raw 77 from 4:30, shown plain.
    QCOMPARE(factoryRow->at(3), QVariant(77u));

    // Chart points in reading order; the light value combines its two words.
    QList<QPair<int, double>> points;
    // Each chart emission carries an index at position 0, a time at 1 (the export test reads it as
    // a date), the value at 2 and 0 at 4 for every point of this pass.
    for (const QList<QVariant> &args : *rig.chart) {
        points.append({args.at(0).toInt(), args.at(2).toDouble()});
        QCOMPARE(args.at(4).toInt(), 0);
    }
    // Plain rows never chart; the Nitrogen and relay points repeat their index for each value, and
    // the two bold light words chart as one point, index 21 with 100000.
    const QList<QPair<int, double>> expectedPoints{
        {1, 23.5}, {2, 65.5}, {5, 450}, {6, 40},  {6, 41},   {6, 42}, {7, 12},  {8, 13},
        {9, 3.5},  {10, 800}, {11, 5},  {12, 6},  {13, 20.9}, {14, 7}, {15, 1},  {16, 3},
        {21, 100000}, {22, 1}, {23, 4}, {24, 70}, {25, 1.2}, {26, 1}, {26, 2}};
    QCOMPARE(points, expectedPoints);
    // The pass stored its readings under screen 0, the history that the export tests write out.
    QVERIFY(!rig.sensor->screenDataEmpty(0));

    // Every TX line is the frame the device received; hidden rows are sent
    // all the same.
    const QStringList log = rig.bus.requestLog();
    // One request per row of the map, including the combined light and the factory rows that show
    // no frames.
    QCOMPARE(log.size(), everyRuleRows().size());
    QStringList shownLog = log;
    shownLog.removeAt(21); // the combined light row never shows its frames
    // The second removal indexes the list already shortened by one, so 27 here is request 28 of
    // the full log.
    if (!factoryMode)
        shownLog.removeAt(27); // the factory row, without factory mode
    // txFrames holds only the frames the console showed, in sending order.
    QCOMPARE(rig.txFrames(), shownLog);

    // One RX line per value placed, built from the decoded values: the
    // three-value Nitrogen row shows its reply three times.
    const QStringList lines = rig.consoleLines();
    // One RX line per shown request, plus two for the Nitrogen reply, which is shown once for each
    // of its three values.
    QCOMPARE(lines.filter(QStringLiteral("]-RX: ")).size(), shownLog.size() + 2);
    QCOMPARE(lines.filter(QStringLiteral("[Nitrogen]-RX: ")).size(), 3);
    // The Temperature reply built by hand: slave 1, function 4, two data bytes 0x00EB (235), then
    // the CRC, formatted the way the worker formats frames.
    QByteArray rx = QByteArray::fromHex("0104 0200EB");
    ConsoleText::appendCrc(rx);
    QVERIFY(lines.contains(QStringLiteral("[Temperature]-RX: ") + ConsoleText::frameText(rx) + QStringLiteral("\n")));
    // The request: slave 1, function 4, start address 2, count 1, then the two CRC bytes.
    QVERIFY(lines.contains(QStringLiteral("\n[Temperature]-TX: 01 04 00 02 00 01 90 0A")));
    // With factory mode the Factory Offset row shows a TX and an RX line; without it neither
    // appears.
    QCOMPARE(lines.filter(QStringLiteral("[Factory Offset]-")).size(), factoryMode ? 2 : 0);
}

void TestWorkerJobs::failingSecondRowEndsTheScreen()
{
    ScriptedRig rig;
    // The scripted device answers register 2, the Temperature row that kSmall reads second, with
    // exception code 2.
    QVERIFY(startRig(rig, kSmall, {1}, {"fault exception:register=2:code=2"}));
    QVERIFY(rig.connectLine());
    rig.bus.clearRequestLog();
    int error = 0;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    // A failed row ends the whole pass with −1.
    QCOMPARE(error, -1);

    const QVector<QVariantList> table = rig.lastTable(*rig.analysis, 0);
    // Header plus the ID row only: the row read before the failure stays in the table.
    QCOMPARE(table.size(), 2);
    QCOMPARE(table.at(1).at(1).toString(), QStringLiteral("ID"));
    // The ID and Temperature requests; the pass stops at the failing row.
    QCOMPARE(rig.bus.requestLog().size(), 2); // the third row is not asked for
    QVERIFY(rig.consoleLines().contains(
        ConsoleText::warnForm(QStringLiteral("Read response error: Modbus Exception Response. (Mobus exception: 0x2)"))));
}

void TestWorkerJobs::lateReplies_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("expectedError");
    // 200 ms is under the 500 ms time-out that lateReplies sets; 800 ms is over it.
    QTest::newRow("within the time-out") << 200 << 0;
    QTest::newRow("after the time-out") << 800 << -1;
}

// A reply that comes within the time-out is read as any other; one that
// comes after it is a time-out, told in the read's words.
void TestWorkerJobs::lateReplies()
{
    QFETCH(int, delayMs);
    QFETCH(int, expectedError);
    ScriptedRig rig;
    // Only the reply for register 2 (Temperature) is delayed; ID and the third row answer at once.
    QVERIFY(startRig(rig, kSmall, {1}, {QStringLiteral("fault late:register=2:delay=%1").arg(delayMs)}));
    // The time-out each request waits for its reply, set before connecting.
    rig.md.timeOuts = 500;
    QVERIFY(rig.setValues(1, {{"3:2", 235}}));
    QVERIFY(rig.connectLine());
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, expectedError);
    const QVector<QVariantList> table = rig.lastTable(*rig.analysis, 0);
    if (expectedError == 0) {
        // Header and the three kSmall rows, Temperature at index 2 read from 235.
        QCOMPARE(table.size(), 4);
        QCOMPARE(table.at(2).at(3), QVariant(QStringLiteral("<b>23.5</b>")));
    } else {
        // The time-out ends the pass after the ID row, just as a device exception does.
        QCOMPARE(table.size(), 2);
        QVERIFY(rig.consoleLines().contains(
            ConsoleText::warnForm(QStringLiteral("Read response error: Request timeout. (code: 0x5)"))));
    }
}

// ---------------------------------------------------------------- device screens

void TestWorkerJobs::severalScreensInOnePass()
{
    ScriptedRig rig;
    // Three devices on one line, each holding its own ID in 4:0.
    QVERIFY(startRig(rig, kSmall, {1, 2, 3}));
    QVERIFY(rig.connectLine());

    int error = 1;
    // Added screens take indexes after the main screen; the addScreen signal carries the name, the
    // new index and the slave, as compared below.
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
    // The refusal reaches the console signal with −2 in place of a screen index.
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
        // Each refusal gives exactly one warning line and no screen.
        QCOMPARE(rig.consoleLines(),
                 QStringList{ConsoleText::warnForm(
                     QStringLiteral("Device screen: \"%1\", Slave ID %2 refused, allowed a \"Name Screen\" of at most "
                                    "100 characters and a \"Slave ID\" from 1 to 254")
                         .arg(bad.second.left(100))
                         .arg(bad.first))});
    }
    // Still two addScreen signals and two stored entries: refused screens are neither shown nor
    // saved.
    QCOMPARE(rig.addScreen->size(), 2);
    const QJsonArray stored = storedScreens();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(1).toObject().value(QStringLiteral("Name Screen")).toString(), QStringLiteral("Third"));
    QCOMPARE(stored.at(1).toObject().value(QStringLiteral("Slave ID")).toInt(), 3);

    rig.clearSpies();
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    // Screen n reads slave n + 1, and its ID cell shows that number because startRig wrote each
    // slave's own ID into 4:0.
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
    // The progress line for slave 3 goes to the console of screen 2.
    QVERIFY(waitFor(*rig.console, [](const QList<QVariant> &a) {
        return a.at(0).toString() == ConsoleText::infoForm(QStringLiteral("Reading Slave ID: 3 ...")) && a.at(1).toInt() == 2;
    }));
    // The ID request to slave 3: function 3, address 0, count 1.
    QVERIFY(lines.contains(QStringLiteral("\n[ID]-TX: 03 03 00 00 00 01 85 E8")));

    // Removing the screens; the last one away unticks the multi-device box.
    rig.clearSpies();
    // One added screen is left after this removal, so no updateInterface is sent.
    rig.sensor->removeScreen(1);
    QVERIFY(rig.finish(SensorU::REMOVE_SCREEN, &error));
    QCOMPARE(error, 0);
    QCOMPARE(rig.updateInterface->size(), 0);
    rig.clearSpies();
    rig.sensor->removeScreen(2);
    QVERIFY(rig.finish(SensorU::REMOVE_SCREEN, &error));
    // The removal that leaves no added screen sends one updateInterface with false, and the
    // store's list of screens is left empty.
    QCOMPARE(rig.updateInterface->size(), 1);
    QCOMPARE(rig.updateInterface->first(), (QList<QVariant>{14, false}));
    QVERIFY(storedScreens().isEmpty());

    // The main screen always stays.
    rig.clearSpies();
    // Index 0 is refused with −1, and the pass that follows shows the main screen still reads.
    rig.sensor->removeScreen(0);
    QVERIFY(rig.finish(SensorU::REMOVE_SCREEN, &error));
    QCOMPARE(error, -1);
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
}

// ---------------------------------------------------------------- cyclic reading

void TestWorkerJobs::cyclicPeriodIsPassPlusScanRate()
{
    ScriptedRig rig;
    QVERIFY(startRig(rig, kSmall));
    QVERIFY(rig.connectLine());

    // Times come from the worker's own signals: the ID TX line marks a pass start and each
    // analysis table a pass end.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> passStarts;
    QList<qint64> passEnds;
    QObject::connect(rig.sensor.get(), &SensorU::debugConsole, [&](const QString &line) {
        if (line.startsWith(QLatin1String("\n[ID]-TX")))
            passStarts << clock.elapsed();
    });
    QObject::connect(rig.sensor.get(), &SensorU::dataAnalysConsole, [&] { passEnds << clock.elapsed(); });

    // timerBox turns readInfo into a cycle that waits timerSend ms after each pass.
    rig.md.timerBox = true;
    rig.md.timerSend = 400;
    rig.sensor->readInfo(rig.md);
    // Four pass ends give at least three full periods to measure; 30 s leaves room for a slow
    // machine.
    QVERIFY(waitFor(*rig.analysis, [&](const QList<QVariant> &) { return passEnds.size() >= 4; }, 30000));
    // A cyclic job stays BUSY and emits no finishWork until it is stopped.
    QCOMPARE(rig.startWork->size(), 1); // one work across its cycles
    QCOMPARE(rig.finishWork->size(), 0);
    QCOMPARE(rig.sensor->getState(), SensorU::BUSY);

    // Both lists are bounded, since a pass may have started but not ended when the wait returns.
    for (int i = 0; i + 1 < passEnds.size() && i + 1 < passStarts.size(); ++i) {
        const qint64 pass = passEnds.at(i) - passStarts.at(i);
        const qint64 period = passStarts.at(i + 1) - passStarts.at(i);
        // Pass time plus the scan rate, with room for a loaded machine.
        QVERIFY2(period >= pass + 400 - 20 && period <= pass + 400 + 400,
                 qPrintable(QStringLiteral("pass %1 ms, period %2 ms").arg(pass).arg(period)));
    }
    // stopWork answers 0 when it ends the running cycle.
    QCOMPARE(rig.sensor->stopWork(), 0);
}

void TestWorkerJobs::stopAndDisconnectDuringCycle()
{
    ScriptedRig rig;
    QVERIFY(startRig(rig, kSmall));
    // Long enough that the silent request in the second part is still waiting when stopWork comes.
    rig.md.timeOuts = 3000;
    QVERIFY(rig.connectLine());
    rig.md.timerBox = true;
    rig.md.timerSend = 200;

    // Stopped between passes: the work ends without error.
    rig.clearSpies();
    rig.sensor->readInfo(rig.md);
    // The first analysis table marks the end of a pass, so the stop lands between passes.
    QVERIFY(waitFor(*rig.analysis, [](const QList<QVariant> &) { return true; }));
    QCOMPARE(rig.sensor->stopWork(), 0);
    QCOMPARE(rig.finishWork->size(), 1);
    // finishWork carries the job, the error and the screen.
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::READINFO), 0, 0}));
    QCOMPARE(rig.sensor->getState(), SensorU::READY);
    rig.analysis->clear();
    // Three scan periods of 200 ms without a table show the cycle has stopped.
    QVERIFY(!rig.analysis->wait(600)); // no further pass

    // Stopped while a request waits for a silent device: the wait is cut
    // short rather than timed out, the pass goes no further and the work
    // ends in error.
    QVERIFY(rig.bus.command(QStringLiteral("fault noreply:register=2")));
    rig.clearSpies();
    rig.sensor->readInfo(rig.md);
    // The Temperature TX line shows the pass is waiting on the silent register.
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[Temperature]-TX"))));
    QCOMPARE(rig.sensor->stopWork(), 0);
    QCOMPARE(rig.finishWork->size(), 1);
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::READINFO), -1, 0}));
    QCOMPARE(rig.sensor->getState(), SensorU::READY);
    // No time-out warning: the wait ended at the stop, well before the 3000 ms limit.
    QCOMPARE(rig.consoleLines().filter(QStringLiteral("Read response error")).size(), 0);
    QCOMPARE(rig.consoleLines().filter(QStringLiteral("[Humidity]-TX")).size(), 0);
    rig.analysis->clear();
    QVERIFY(!rig.analysis->wait(600));
    // Removes the silence, so the passes in the third part complete.
    QVERIFY(rig.bus.command(QStringLiteral("fault clear")));

    // Disconnect in the middle of a cycle: the work finishes first.
    rig.clearSpies();
    QList<QString> order;
    // Records finishWork and checkConnect emissions in one list to compare their order.
    QObject::connect(rig.sensor.get(), &SensorU::finishWork, [&] { order << QStringLiteral("finish"); });
    QObject::connect(rig.sensor.get(), &SensorU::checkConnect, [&](bool ok) { order << (ok ? "up" : "down"); });
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.analysis, [](const QList<QVariant> &) { return true; }));
    // Sent after a pass ended, while the cycle is still running.
    rig.sensor->disconnectDevice();
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
    // The job reports its finish before the line reports down.
    QCOMPARE(order, (QList<QString>{"finish", "down"}));
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);
}

// A stop or a lost line while the first request of the worker's life waits
// for a silent device: the work still ends at once (the worker used to sleep
// on, counting its pause from an answer that never came).
void TestWorkerJobs::cutBeforeTheFirstAnswer_data()
{
    QTest::addColumn<bool>("unplug");
    QTest::newRow("stopped") << false;
    QTest::newRow("unplugged") << true;
}

void TestWorkerJobs::cutBeforeTheFirstAnswer()
{
    QFETCH(bool, unplug);
    ScriptedRig rig;
    // No request is answered, so the first one, for the ID row, waits.
    QVERIFY(startRig(rig, kSmall, {1}, {"fault noreply:every=1"}));
    rig.md.timeOuts = 5000; // the request is still open when it is cut
    QVERIFY(rig.connectLine());
    rig.clearSpies();
    rig.sensor->readInfo(rig.md);
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[ID]-TX"))));
    if (unplug) {
        // The scripted line drops; the worker must report it down and move to DISCONNECT.
        QVERIFY(rig.bus.command(QStringLiteral("unplug")));
        QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
        QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);
    } else {
        QCOMPARE(rig.sensor->stopWork(), 0);
    }
    // Either way the job ends with READINFO, error −1 and screen 0.
    QVERIFY(waitFor(*rig.finishWork, work(SensorU::READINFO)));
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::READINFO), -1, 0}));
    // The pass does not go on to the next row after the cut.
    QCOMPARE(rig.consoleLines().filter(QStringLiteral("[Temperature]-TX")).size(), 0);
}

// ---------------------------------------------------------------- plain read

void TestWorkerJobs::genericRead_data()
{
    QTest::addColumn<int>("funCode");
    QTest::addColumn<QVariantList>("header");
    QTest::addColumn<bool>("editable");
    // Only tables 2 and 4 are writable and get an Edit column; the first header cell is "Coil" for
    // the bit tables and empty for the register tables.
    QTest::newRow("discrete inputs") << 1 << QVariantList{"Coil", "Address", "Value", "FC"} << false;
    QTest::newRow("coils") << 2 << QVariantList{"Coil", "Address", "Value", "Edit", "FC"} << true;
    QTest::newRow("input registers") << 3 << QVariantList{QString(), "Address", "Value", "FC"} << false;
    QTest::newRow("holding registers") << 4 << QVariantList{QString(), "Address", "Value", "Edit", "FC"} << true;
}

void TestWorkerJobs::genericRead()
{
    QFETCH(int, funCode);
    QFETCH(QVariantList, header);
    QFETCH(bool, editable);
    ScriptedRig rig;
    QVERIFY(startRig(rig, kSmall));
    // Tables 1 and 2 hold single bits, 3 and 4 hold 16-bit words.
    const bool bits = funCode <= 2;
    // 0xFFFF comes back as 65535: the plain read shows words unsigned.
    const QList<int> values = bits ? QList<int>{1, 0, 1} : QList<int>{100, 0xFFFF, 7};
    for (int i = 0; i < values.size(); ++i)
        QVERIFY(rig.bus.command(QStringLiteral("set 1 %1:%2 %3").arg(funCode).arg(120 + i).arg(values.at(i))));
    QVERIFY(rig.connectLine());

    // One read of three items from address 120 in the chosen table.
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
        // Row number from 1, the address as uint, the raw value, 77777 in Edit for writable
        // tables, then the function code.
        QVariantList expected{i + 1, uint(120 + i), values.at(i)};
        if (editable)
            expected << QStringLiteral("77777");
        expected << funCode;
        QCOMPARE(table.at(i + 1), expected);
    }
    // A plain read never charts.
    QCOMPARE(rig.chart->size(), 0);

    // A read the device refuses leaves an empty table.
    rig.clearSpies();
    // An address the scripted device refuses with exception 2.
    rig.md.startAddr = 60000;
    rig.sensor->read(rig.md);
    QVERIFY(rig.finish(SensorU::READ, &error));
    QCOMPARE(error, -1);
    // The failed read clears the table once rather than leaving the old rows.
    QCOMPARE(rig.clearTable->size(), 1);
    QVERIFY(rig.consoleLines().filter(QStringLiteral("(Mobus exception: 0x2)")).size() == 1);
}

// ---------------------------------------------------------------- write and edit

void TestWorkerJobs::gridWriteSplitsIntoFifteenAndFive()
{
    ScriptedRig rig;
    QVERIFY(startRig(rig, kSmall));
    QVERIFY(rig.connectLine());
    // Twenty holding registers from address 100, taken from values[1] to values[20].
    rig.md.funCode = ModbusU::HoldingRegisters;
    rig.md.startAddr = 100;
    rig.md.valueReg = 20;
    for (int i = 1; i <= 20; ++i)
        rig.md.dataModbus.values[size_t(i)] = 1000 + i;
    // 70000 − 65536 = 4464, the value that register 106 reads back.
    rig.md.dataModbus.values[7] = 70000; // written as its low 16 bits
    rig.bus.clearRequestLog();

    int error = 1;
    rig.sensor->write(rig.md);
    QVERIFY(rig.finish(SensorU::WRITE, &error));
    QCOMPARE(error, 0);
    const QStringList log = rig.bus.requestLog();
    // The write goes out as two function-16 requests: 15 registers from 100 (0x64, 0x0F, 30 bytes
    // = 0x1E), then 5 from 115 (0x73, 0x05, 10 bytes = 0x0A).
    QCOMPARE(log.size(), 2);
    QVERIFY2(log.at(0).startsWith(QLatin1String("01 10 00 64 00 0F 1E")), qPrintable(log.at(0)));
    QVERIFY2(log.at(1).startsWith(QLatin1String("01 10 00 73 00 05 0A")), qPrintable(log.at(1)));
    for (int i = 1; i <= 20; ++i)
        QCOMPARE(rig.bus.value(1, QStringLiteral("4:%1").arg(99 + i)), i == 7 ? 4464 : 1000 + i);

    // Writing to a table the device does not have fails the work.
    rig.clearSpies();
    // Two registers at an address the device refuses.
    rig.md.startAddr = 60000;
    rig.md.valueReg = 2;
    rig.sensor->write(rig.md);
    QVERIFY(rig.finish(SensorU::WRITE, &error));
    QCOMPARE(error, -1);
    QCOMPARE(rig.consoleLines().filter(QStringLiteral("Write response error: ")).size(), 1);
}

void TestWorkerJobs::edits_data()
{
    QTest::addColumn<QVariantList>("edit");
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("expectedError");
    QTest::addColumn<QString>("expectedFrame");
    QTest::addColumn<QString>("expectedWarning");
    // Each edit list holds address, value, function code and three more items; a row with code 3
    // still goes out as a single-register write (function 6) to the holding register at that
    // address.
    QTest::newRow("input register row writes the holding register")
        << QVariantList{2, 321, 3, -100, 1000, 0} << 0 << 0 << QStringLiteral("01 06 00 02 01 41 E9 AA") << QString();
    // −10 goes out as the word FF F6.
    QTest::newRow("negative calibration") << QVariantList{4, -10, 4, -100, 100, 3} << 0 << 0
                                          << QStringLiteral("01 06 00 04 FF F6 09 BD") << QString();
    // 60000 appears as EA 60 in the frame, and the device refuses it with exception 2.
    QTest::newRow("refused by the device")
        << QVariantList{60000, 1, 4, 0, 10, 0} << 0 << -1 << QStringLiteral("01 06 EA 60 00 01 7C 0C")
        << QStringLiteral("Edit response error: Modbus Exception Response. (Mobus exception: 0x2)");
    // Five items instead of six: refused before any request or console line.
    QTest::newRow("five elements") << QVariantList{2, 321, 3, -100, 1000} << 0 << -1 << QString() << QString();
    // No screen 4 exists: refused before any request or console line.
    QTest::newRow("unknown screen") << QVariantList{2, 321, 3, -100, 1000, 0} << 4 << -1 << QString() << QString();
}

void TestWorkerJobs::edits()
{
    QFETCH(QVariantList, edit);
    QFETCH(int, screen);
    QFETCH(int, expectedError);
    QFETCH(QString, expectedFrame);
    QFETCH(QString, expectedWarning);
    ScriptedRig rig;
    QVERIFY(startRig(rig, kSmall));
    QVERIFY(rig.connectLine());
    rig.bus.clearRequestLog();

    int error = 1;
    // writeDialog takes the parameters, the edit list and the screen index.
    rig.sensor->writeDialog(rig.md, edit, screen);
    QVERIFY(rig.finish(SensorU::WRITE_DIALOG, &error));
    QCOMPARE(error, expectedError);
    QCOMPARE(rig.startWork->size(), 1);
    const QStringList log = rig.bus.requestLog();
    // Refused edits send nothing and print nothing.
    if (expectedFrame.isEmpty()) {
        QCOMPARE(log.size(), 0);
        QCOMPARE(rig.console->size(), 0);
        return;
    }
    QCOMPARE(log, QStringList{expectedFrame});
    // The console shows the TX line and, on a refusal, the warning, nothing more.
    QStringList lines{QStringLiteral("\n[Edit]-TX: ") + expectedFrame};
    if (!expectedWarning.isEmpty())
        lines << ConsoleText::warnForm(expectedWarning);
    QCOMPARE(rig.consoleLines(), lines);
    if (expectedError == 0)
        QCOMPARE(rig.bus.value(1, QStringLiteral("4:%1").arg(edit.at(0).toInt())), int(quint16(edit.at(1).toInt())));
}

// An edit that reaches the worker while a pass waits for a silent device
// runs after the pass, with its own parameters.
void TestWorkerJobs::requestsWaitForTheRunningWork()
{
    ScriptedRig rig;
    // Temperature never answers, so each pass waits 800 ms on it.
    QVERIFY(startRig(rig, kSmall, {1}, {"fault noreply:register=2"}));
    rig.md.timeOuts = 800;
    QVERIFY(rig.connectLine());
    QList<QString> order;
    QObject::connect(rig.sensor.get(), &SensorU::startWork, [&](int w) { order << QStringLiteral("start %1").arg(w); });
    QObject::connect(rig.sensor.get(), &SensorU::finishWork, [&](int w) { order << QStringLiteral("finish %1").arg(w); });

    rig.sensor->readInfo(rig.md);
    // Waits until the pass is stuck on Temperature before the edit is sent.
    QVERIFY(waitFor(*rig.console, text(QStringLiteral("[Temperature]-TX"))));
    // A copy, so the edit runs with its own parameters and not with those the read started with.
    MainWD_t editParams = rig.md;
    editParams.deviceAdd = 1;
    rig.sensor->writeDialog(editParams, QVariantList{4, 55, 4, 0, 100, 0}, 0);
    int error = 0;
    QVERIFY(rig.finish(SensorU::WRITE_DIALOG, &error));
    QCOMPARE(error, 0);
    // The edit's job starts only after the read-info job has finished.
    QCOMPARE(order, (QList<QString>{"start 1", "finish 1", "start 4", "finish 4"}));
    // The edit reached the device: 55 stored at 4:4.
    QCOMPARE(rig.bus.value(1, QStringLiteral("4:4")), 55);
}

// ---------------------------------------------------------------- export

void TestWorkerJobs::exportOfUnknownScreen()
{
    ScriptedRig rig;
    QVERIFY(startRig(rig, kSmall));
    int error = 0;
    // Screen 5 does not exist; the line is never connected for this export.
    rig.sensor->exportExcel(rig.md, rig.dir.filePath(QStringLiteral("out.xlsx")), 5);
    QVERIFY(rig.finish(SensorU::EXPORT_EXCELL, &error));
    QCOMPARE(error, -1);
    QCOMPARE(rig.startWork->first(), (QList<QVariant>{int(SensorU::EXPORT_EXCELL), 5}));
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::EXPORT_EXCELL), -1, 5}));
    // The console signal carries the text and the screen index.
    QCOMPARE(rig.console->first(), (QList<QVariant>{ConsoleText::warnForm(QStringLiteral("Data is empty !!!")), 5}));
}

void TestWorkerJobs::exportOfReadInfoHistory()
{
    ScriptedRig rig;
    QVERIFY(startExportRig(rig));
    QVERIFY(rig.setValues(kSlave, kValues));
    QVERIFY(rig.connectLine());
    // One path for every export, so each later export overwrites the earlier file.
    const QString path = rig.dir.filePath("export_Excell_readings.xlsx");

    // Each pass adds one set of readings to screen 0's history.
    auto readPass = [&] {
        rig.finishWork->clear();
        int error = 1;
        rig.sensor->readInfo(rig.md);
        return rig.finish(SensorU::READINFO, &error) && error == 0;
    };
    auto exportAll = [&] {
        rig.finishWork->clear();
        rig.startWork->clear();
        rig.console->clear();
        int error = 1;
        rig.sensor->exportExcel(rig.md, path, 0);
        return rig.finish(SensorU::EXPORT_EXCELL, &error) && error == 0;
    };

    QVERIFY(readPass());
    QVERIFY(readPass());
    QVERIFY(exportAll());
    QCOMPARE(rig.startWork->first(), (QList<QVariant>{int(SensorU::EXPORT_EXCELL), 0}));
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::EXPORT_EXCELL), 0, 0}));
    // The only console line is the saved path.
    QCOMPARE(rig.console->size(), 1);
    QCOMPARE(rig.console->first(), (QList<QVariant>{ConsoleText::infoForm("Path save excell: " + path), 0}));

    // Every charted value, with the date and time it was charted at.
    const QList<Charted> registers = charted();
    // Two passes of six charted values each.
    QCOMPARE(rig.chart->size(), 2 * registers.size());
    QMap<QString, QJsonArray> expected;
    // Each pass emits the chart points in charted() order, so emission i belongs to entry i mod 6;
    // its time at position 1, formatted as dd/MM/yyyy and hh:mm:ss, is what the sheet must hold.
    for (int i = 0; i < rig.chart->size(); ++i) {
        const Charted &c = registers.at(i % registers.size());
        const QDateTime at = rig.chart->at(i).at(1).toDateTime();
        QJsonArray cells{XlsxReader::text(at.toString("dd/MM/yyyy")), XlsxReader::text(at.toString("hh:mm:ss")),
                         c.cell};
        if (!c.unit.isEmpty())
            cells.append(XlsxReader::text(c.unit));
        expected[c.description].append(cells);
    }

    const QJsonArray first = XlsxReader::read(path);
    // ID gets no sheet; the names are expected in alphabetical order, with the brackets of CO2
    // [ppm] turned into underscores.
    QCOMPARE(sheetNames(first), (QStringList{"CO2 _ppm_", "Humidity", "Light", "Light High", "Light Low", "Relay",
                                             "Relay Off", "Temperature"}));
    for (const Charted &c : registers) {
        const QString sheet = c.description == "CO2 [ppm]" ? QString("CO2 _ppm_") : c.description;
        QCOMPARE(sheetNamed(first, sheet)["rows"].toArray(), expected.value(c.description));
    }
    // The two words of the light reach the history, not the chart.
    const QRegularExpression date("^\\d\\d/\\d\\d/\\d{4}$");
    const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d$");
    // The raw words 1 and 34464 as read, with no unit cell.
    for (const auto &word : {qMakePair(QString("Light High"), 1.0), qMakePair(QString("Light Low"), 34464.0)}) {
        const QJsonArray rows = sheetNamed(first, word.first)["rows"].toArray();
        QCOMPARE(rows.size(), 2);
        for (const QJsonValue &cells : rows) {
            QCOMPARE(cells.toArray().size(), 3);
            QVERIFY(date.match(cells[0]["v"].toString()).hasMatch());
            QVERIFY(time.match(cells[1]["v"].toString()).hasMatch());
            QCOMPARE(cells[2].toObject(), XlsxReader::number(word.second));
        }
    }

    // The history is kept: a later export holds the same rows and the new ones.
    QVERIFY(readPass());
    QVERIFY(exportAll());
    const QJsonArray second = XlsxReader::read(path);
    QCOMPARE(sheetNames(second), sheetNames(first));
    // Sheets are paired by position, which holds because the name lists matched.
    for (int s = 0; s < first.size(); ++s) {
        const QJsonArray before = first.at(s)["rows"].toArray();
        const QJsonArray after = second.at(s)["rows"].toArray();
        QCOMPARE(after.size(), 3);
        for (int r = 0; r < before.size(); ++r)
            QCOMPARE(after.at(r), before.at(r));
    }
}

void TestWorkerJobs::exportThatCannotBeSaved()
{
    ScriptedRig rig;
    QVERIFY(startExportRig(rig));
    QVERIFY(rig.connectLine());
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    rig.finishWork->clear();
    rig.console->clear();

    // A folder that does not exist inside the rig's directory.
    const QString path = rig.dir.filePath("no such folder/export.xlsx");
    rig.sensor->exportExcel(rig.md, path, 0);
    QVERIFY(rig.finish(SensorU::EXPORT_EXCELL, &error));
    QCOMPARE(error, -1);
    // The failed save gives the only console line, with the path and the system's error text.
    QCOMPARE(rig.console->size(), 1);
    QCOMPARE(rig.console->first(),
             (QList<QVariant>{ConsoleText::warnForm("Save file excell failed: " + path + ": No such file or directory"),
                              0}));
}

// A removed screen's readings go with it; a screen added in its place starts
// empty, and the main screen keeps its own.
void TestWorkerJobs::historyGoesWithItsScreen()
{
    ScriptedRig rig;
    QVERIFY(startExportRig(rig));
    QVERIFY(rig.setValues(kSlave, kValues));
    QVERIFY(rig.connectLine());
    int error = 1;
    // The added screen reads the same slave as the main screen.
    rig.sensor->addScreen(kSlave, QStringLiteral("Boiler"));
    QVERIFY(rig.finish(SensorU::ADD_SCREEN, &error));
    QCOMPARE(error, 0);
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    // One pass leaves readings on both screens.
    QVERIFY(!rig.sensor->screenDataEmpty(0));
    QVERIFY(!rig.sensor->screenDataEmpty(1));

    rig.finishWork->clear();
    rig.sensor->removeScreen(1);
    QVERIFY(rig.finish(SensorU::REMOVE_SCREEN, &error));
    rig.finishWork->clear();
    rig.sensor->addScreen(kSlave, QStringLiteral("Boiler again"));
    QVERIFY(rig.finish(SensorU::ADD_SCREEN, &error));
    // Re-adding after the removal gives index 1 again, and that screen starts with no readings.
    QCOMPARE(rig.addScreen->last().at(1).toInt(), 1);
    QVERIFY(rig.sensor->screenDataEmpty(1));
    QVERIFY(!rig.sensor->screenDataEmpty(0));
}

// Runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestWorkerJobs)
#include "tst_workerjobs.moc"

// The slave ID scan and the workbook export as the worker runs them: through
// ModbusU and its worker thread, against brixel-sim, with the workbook read
// back by openpyxl.
#include "appenum.h"
#include "consoletext.h"
#include "workerrig.h"
#include "xlsxreader.h"

#include <QRegularExpression>
#include <QtTest>

using namespace WorkerTest;

namespace {

// Both the catalogue entry and the simulator's `--device` argument use this model name, so the rig
// and the simulator describe the same register map.
const QString kModel = QStringLiteral("Export Probe");
// The simulator answers at this address, and startRig copies it into rig.md.deviceAdd so the
// worker polls the same slave.
const int kSlave = 7;

// Six charted registers, two words that only reach the history, a setting
// that reaches neither, and a description that is no valid sheet name.
QJsonArray exportRows()
{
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
    // Used both as the key into the expected rows and as the sheet name, except where a character
    // is not allowed in a sheet name.
    QString description;
    QJsonObject cell;
    // Empty means the exported row has only date, time and value, with no fourth cell.
    QString unit;
};

// The order must match the order in which the chart reports values in one read pass, because the
// export test pairs chart entry i with entry i modulo six here.
QList<Charted> charted()
{
    return {{"Temperature", XlsxReader::number(23.5), QString::fromUtf8("°C")},
            {"Humidity", XlsxReader::number(65.5), "%"},
            {"CO2 [ppm]", XlsxReader::number(450), "ppm"},
            {"Light", XlsxReader::number(100000), "lux"},
            {"Relay", XlsxReader::text("ON"), QString()},
            {"Relay Off", XlsxReader::text("OFF"), QString()}};
}

// Each pair sets one simulator register before connecting. The light's two words are 4:21 = 1 and
// 4:22 = 0x86A0 = 34464, and 1 * 65536 + 34464 = 100000 is the number the Light sheet expects.
const QList<QPair<QString, int>> kValues{{"3:2", 235}, {"3:3", 655}, {"4:5", 450}, {"4:21", 1},
                                         {"4:22", 0x86A0}, {"4:23", 0}, {"4:28", 1}, {"4:29", 2}};

// With no matching sheet this returns an empty object, so the following ["rows"] gives an empty
// array and the comparison fails instead of crashing.
QJsonObject sheetNamed(const QJsonArray &sheets, const QString &name)
{
    for (const QJsonValue &sheet : sheets) {
        if (sheet["name"].toString() == name)
            return sheet.toObject();
    }
    return {};
}

// Names come back in workbook order, so comparing them with a fixed list also checks the sheet
// order.
QStringList sheetNames(const QJsonArray &sheets)
{
    QStringList names;
    for (const QJsonValue &sheet : sheets)
        names << sheet["name"].toString();
    return names;
}

} // namespace

class TestScanExportWorker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void exportOfReadInfoHistory();
    void exportThatCannotBeSaved();
    void historyGoesWithItsScreen();
    void scanThroughWorker_data();
    void scanThroughWorker();
    void stopDuringScan();

private:
    // Returns false, after logging the simulator's error, when the rig cannot start. Tests wrap
    // the call in QVERIFY.
    bool startRig(Rig &rig, const QStringList &simArguments);
};

void TestScanExportWorker::initTestCase()
{
    registerApplicationTypes();
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim is not built");
}

bool TestScanExportWorker::startRig(Rig &rig, const QStringList &simArguments)
{
    QString error;
    // Builds "--device Export Probe@7" first, then appends the caller's extra simulator arguments.
    const QStringList arguments = QStringList{"--device", QString("%1@%2").arg(kModel).arg(kSlave)} + simArguments;
    if (!rig.start(catalogue({model(kModel, exportRows())}), kModel, arguments, &error)) {
        qWarning() << error;
        return false;
    }
    rig.md.deviceAdd = kSlave;
    return true;
}

void TestScanExportWorker::exportOfReadInfoHistory()
{
    Rig rig;
    QVERIFY(startRig(rig, {"--no-wire-delay"}));
    QVERIFY(rig.setValues(kSlave, kValues));
    QVERIFY(rig.connectLine());
    const QString path = rig.dir.filePath("export_Excell_readings.xlsx");

    // Starting error at 1 keeps a finish that never writes the code from passing as success.
    auto readPass = [&] {
        rig.finishWork->clear();
        int error = 1;
        rig.sensor->readInfo(rig.md);
        return rig.finish(SensorU::READINFO, &error) && error == 0;
    };
    // Clearing the start, finish and console spies lets the first() checks below see only this
    // export's signals.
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
    QCOMPARE(rig.console->size(), 1);
    QCOMPARE(rig.console->first(), (QList<QVariant>{ConsoleText::infoForm("Path save excell: " + path), 0}));

    // Every charted value, with the date and time it was charted at.
    const QList<Charted> registers = charted();
    // Two read passes each chart all six charted registers once, so 2 * 6 = 12 entries are
    // expected.
    QCOMPARE(rig.chart->size(), 2 * registers.size());
    QMap<QString, QJsonArray> expected;
    for (int i = 0; i < rig.chart->size(); ++i) {
        const Charted &c = registers.at(i % registers.size());
        // Argument 1 of each chart signal is the timestamp. The expected date and time cells are
        // formatted from it exactly as the sheet shows them.
        const QDateTime at = rig.chart->at(i).at(1).toDateTime();
        QJsonArray cells{XlsxReader::text(at.toString("dd/MM/yyyy")), XlsxReader::text(at.toString("hh:mm:ss")),
                         c.cell};
        if (!c.unit.isEmpty())
            cells.append(XlsxReader::text(c.unit));
        expected[c.description].append(cells);
    }

    const QJsonArray first = XlsxReader::read(path);
    // Names are sorted, and the brackets of "CO2 [ppm]" are replaced by underscores.
    QCOMPARE(sheetNames(first), (QStringList{"CO2 _ppm_", "Humidity", "Light", "Light High", "Light Low", "Relay",
                                             "Relay Off", "Temperature"}));
    for (const Charted &c : registers) {
        const QString sheet = c.description == "CO2 [ppm]" ? QString("CO2 _ppm_") : c.description;
        QCOMPARE(sheetNamed(first, sheet)["rows"].toArray(), expected.value(c.description));
    }
    // The two words of the light reach the history, not the chart.
    const QRegularExpression date("^\\d\\d/\\d\\d/\\d{4}$");
    const QRegularExpression time("^\\d\\d:\\d\\d:\\d\\d$");
    for (const auto &word : {qMakePair(QString("Light High"), 1.0), qMakePair(QString("Light Low"), 34464.0)}) {
        const QJsonArray rows = sheetNamed(first, word.first)["rows"].toArray();
        QCOMPARE(rows.size(), 2);
        for (const QJsonValue &cells : rows) {
            // History-only words have no unit, so each row holds just date, time and value.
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
    for (int s = 0; s < first.size(); ++s) {
        const QJsonArray before = first.at(s)["rows"].toArray();
        const QJsonArray after = second.at(s)["rows"].toArray();
        // Three read passes give three rows, and the first two must be unchanged from the earlier
        // export.
        QCOMPARE(after.size(), 3);
        for (int r = 0; r < before.size(); ++r)
            QCOMPARE(after.at(r), before.at(r));
    }
}

void TestScanExportWorker::exportThatCannotBeSaved()
{
    Rig rig;
    QVERIFY(startRig(rig, {"--no-wire-delay"}));
    QVERIFY(rig.connectLine());
    int error = 1;
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    // Clears the read pass's signals so that the size and first() checks below see only the
    // export's.
    rig.finishWork->clear();
    rig.console->clear();

    // The folder does not exist, so saving fails. The expected warning ends with the system's "No
    // such file or directory" text.
    const QString path = rig.dir.filePath("no such folder/export.xlsx");
    rig.sensor->exportExcel(rig.md, path, 0);
    QVERIFY(rig.finish(SensorU::EXPORT_EXCELL, &error));
    QCOMPARE(error, -1);
    QCOMPARE(rig.console->size(), 1);
    QCOMPARE(rig.console->first(),
             (QList<QVariant>{ConsoleText::warnForm("Save file excell failed: " + path + ": No such file or directory"),
                              0}));
}

// A removed screen's readings go with it; a screen added in its place starts
// empty, and the main screen keeps its own.
void TestScanExportWorker::historyGoesWithItsScreen()
{
    Rig rig;
    QVERIFY(startRig(rig, {"--no-wire-delay"}));
    QVERIFY(rig.setValues(kSlave, kValues));
    QVERIFY(rig.connectLine());
    int error = 1;
    // The main screen is 0, so this first added screen becomes screen 1.
    rig.sensor->addScreen(kSlave, QStringLiteral("Boiler"));
    QVERIFY(rig.finish(SensorU::ADD_SCREEN, &error));
    QCOMPARE(error, 0);
    rig.sensor->readInfo(rig.md);
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QVERIFY(!rig.sensor->screenDataEmpty(0));
    QVERIFY(!rig.sensor->screenDataEmpty(1));

    rig.finishWork->clear();
    rig.sensor->removeScreen(1);
    QVERIFY(rig.finish(SensorU::REMOVE_SCREEN, &error));
    rig.finishWork->clear();
    rig.sensor->addScreen(kSlave, QStringLiteral("Boiler again"));
    QVERIFY(rig.finish(SensorU::ADD_SCREEN, &error));
    // The second argument of the add-screen signal is the new screen's index. Here it reuses 1,
    // which the removed screen had.
    QCOMPARE(rig.addScreen->last().at(1).toInt(), 1);
    QVERIFY(rig.sensor->screenDataEmpty(1));
    QVERIFY(!rig.sensor->screenDataEmpty(0));
}

void TestScanExportWorker::scanThroughWorker_data()
{
    QTest::addColumn<QStringList>("simulatorArgs");
    QTest::addColumn<int>("error");

    // The first row expects a found device (code 0), and the second expects -1 when nothing
    // answers at any rate.
    QTest::newRow("device at 19200 bit/s") << QStringList{"--baud", "19200", "--answer-broadcast-probe"} << 0;
    QTest::newRow("no device answers") << QStringList{"--baud", "19200"} << -1;
}

void TestScanExportWorker::scanThroughWorker()
{
    QFETCH(QStringList, simulatorArgs);
    QFETCH(int, error);
    Rig rig;
    QVERIFY(startRig(rig, simulatorArgs));
    // A short timeout keeps the scan across every rate brief when nothing answers.
    rig.md.timeOuts = 200;

    rig.sensor->scanSlaveId(rig.md);
    int finished = 1;
    QVERIFY(rig.finish(SensorU::SCAN_ID, &finished));
    QCOMPARE(finished, error);
    QCOMPARE(rig.startWork->first(), (QList<QVariant>{int(SensorU::SCAN_ID), 0}));
    QCOMPARE(rig.finishWork->first(), (QList<QVariant>{int(SensorU::SCAN_ID), error, 0}));
    // A scan writes nothing to the console, whether or not it finds the device.
    QCOMPARE(rig.console->size(), 0);

    QList<QList<QVariant>> updates;
    for (const QList<QVariant> &args : *rig.updateInterface)
        updates << QList<QVariant>{args.at(0).toInt(), args.at(1)};
    QVERIFY(!updates.isEmpty());
    // The last update is always 100 percent progress, whether or not a device was found.
    QCOMPARE(updates.last(), (QList<QVariant>{int(AppEnum::DIALOG_PROCESSBAR_SCAN), 100}));
    if (error == 0) {
        // The map's third rate: 12, 25, 37, then the find.
        QCOMPARE(updates.size(), 3 * 2 + 4);
        QCOMPARE(updates.at(6), (QList<QVariant>{int(AppEnum::DIALOG_TEXT_PROCESSBAR_SCAN),
                                                 QString("Port: %1 - Baudrate: 19200 - Slave ID: 7").arg(rig.md.portname)}));
        QCOMPARE(updates.at(7), (QList<QVariant>{int(AppEnum::MAIN_APP_BAUDRATE), 19200}));
        QCOMPARE(updates.at(8), (QList<QVariant>{int(AppEnum::MAIN_APP_SLAVE_ID), kSlave}));
    } else {
        // Eight rates at two updates each, the eighth ending at 100.
        QCOMPARE(updates.size(), 2 * 8);
    }
    // The scan leaves the sensor disconnected afterwards in both rows.
    QCOMPARE(rig.sensor->getState(), SensorU::DISCONNECT);
}

void TestScanExportWorker::stopDuringScan()
{
    Rig rig;
    QVERIFY(startRig(rig, {"--baud", "19200"}));
    // A 2000 ms timeout keeps the first rate running long enough for stopWork to arrive during it.
    rig.md.timeOuts = 2000;

    rig.sensor->scanSlaveId(rig.md);
    // Waits for the first progress update, which shows that the scan has begun its first rate.
    QVERIFY(waitFor(*rig.updateInterface, [](const QList<QVariant> &a) {
        return a.at(0).toInt() == AppEnum::DIALOG_PROCESSBAR_SCAN;
    }));
    // The scan only polls the flag: stopping waits for the rate in progress.
    // (A scan started without a connection returns to DISCONNECT, so
    // stopWork() reports -1 here; what counts is that the scan ended.)
    rig.sensor->stopWork();
    int error = 1;
    QVERIFY(rig.finish(SensorU::SCAN_ID, &error));
    QCOMPARE(error, -1);

    QList<int> progress;
    for (const QList<QVariant> &args : *rig.updateInterface) {
        if (args.at(0).toInt() == AppEnum::DIALOG_PROCESSBAR_SCAN)
            progress << args.at(1).toInt();
    }
    // Only the first rate's progress, 12, appears, and the simulator saw a single request, so the
    // scan ended before trying another rate.
    QCOMPARE(progress, QList<int>{12});
    QCOMPARE(rig.sim.requestLog().size(), 1);
}

QTEST_GUILESS_MAIN(TestScanExportWorker)
#include "tst_scanexportworker.moc"

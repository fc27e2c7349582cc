// Turning the chosen model into a sensor object, the catalogue queries, and
// the commands' refusals when no link or no sensor object exists.
#include "app/registration.h"
#include "controller/mainwindow.h"
#include "modbus/consoletext.h"
#include "settings/configstore.h"
#include "tests/controllersupport.h"
#include "tests/testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using ControllerSupport::AnsweringDialogs;
using ControllerSupport::consoleLines;
using ControllerSupport::PortList;

namespace {

// Two "Humi" entries test that the first one wins; "Modbus" allows two connect types; group 3, a
// missing group and a non-object entry give nothing usable; lower-case "humi" has no connectTypes;
// the last baud entry has no value.
const char kCatalogue[] = R"([
  {"name": "Humi", "group": 1, "connectTypes": [1], "chartType": 1,
   "baudrate": [{"map": 3, "value": 9600}, {"map": 1, "value": 2400}, {"map": 7}]},
  {"name": "Humi", "group": 2, "connectTypes": [1], "chartType": 9},
  {"name": "Modbus", "group": 2, "connectTypes": [1, 2], "chartType": 5},
  {"name": "Group3", "group": 3, "connectTypes": [1], "chartType": 2},
  {"name": "NoGroup", "connectTypes": [1], "chartType": 2},
  "not an object",
  {"name": "humi", "group": 1}
])";

// The warning that an unsupported model writes to the console, in the console's warning form.
QString notSupported(const QString &name)
{
    return ConsoleText::warnForm("Sensor: " + name + " is not supported");
}

// The error given when a command finds no sensor object or no link.
const QString kDisconnected = QStringLiteral("Device is disconnected !");

} // namespace

class TestSensorSelection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void familyQueryCreatesTheObjectOnce();
    void unsupportedModels_data();
    void unsupportedModels();
    void unreadableCatalogueIsNamed_data();
    void unreadableCatalogueIsNamed();
    void badRowsAreReportedOnceAndSkipped();
    void modelWithoutUsableRowsIsRefused();
    void modelWithoutConnectTypesSaysSoOnConnect();
    void connectAndDisconnectATemperatureSensor();
    void connectTypeNotSupportedIsRefusedSilently();
    void connectWithAnotherModelReplacesTheObject();
    void disconnectWithoutSensorObject();
    void scanIdNeedsAModbusModel();
    void gatedCommandsNeedALink_data();
    void gatedCommandsNeedALink();
    void screenCommandsNeedASensorObject();
    void doneWorksAndPendingWork();
    void exportNeedsData();
    void exportProposalsAndCancel();
    void exportNameCannotLeaveTheDirectory_data();
    void exportNameCannotLeaveTheDirectory();
    void baudRatesInFileOrder();

private:
    // The port list the tests see, set once to the single name ttyUSB0.
    PortList ports_;
};

void TestSensorSelection::initTestCase()
{
    // The application types are registered before any MainWindow is made.
    registerApplicationTypes();
    ports_.set({"ttyUSB0"});
}

void TestSensorSelection::init()
{
    // Rewritten before each test, because several tests replace the catalogue with their own.
    QVERIFY(TestSupport::writeCatalogue(kCatalogue));
}

void TestSensorSelection::familyQueryCreatesTheObjectOnce()
{
    MainWindow window;
    // Choosing a name makes no object; the first getGroupSensor call below makes it.
    window.setNameSensor("Humi");
    QSignalSpy chart(&window, SIGNAL(settupAnalysChart(int, int)));
    // The first entry of that name counts.
    QCOMPARE(window.getGroupSensor(), int(SensorU::TEMPHUMD_GROUP));
    QCOMPARE(chart.count(), 1);
    // The chart signal carries the chart type 1 and -1.
    QCOMPARE(chart.at(0).at(0).toInt(), 1);
    QCOMPARE(chart.at(0).at(1).toInt(), -1);
    QCOMPARE(window.getChartType(), 1);
    QCOMPARE(window.getGroupSensor(), 1);
    // The later queries reuse the object, so the chart signal still fired only once.
    QCOMPARE(chart.count(), 1);
}

void TestSensorSelection::unsupportedModels_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("not in the catalogue") << "Nothing";
    QTest::newRow("names are case-sensitive") << "HUMI";
    QTest::newRow("group 3") << "Group3";
    QTest::newRow("no group") << "NoGroup";
    QTest::newRow("empty name") << "";
}

void TestSensorSelection::unsupportedModels()
{
    QFETCH(QString, name);
    MainWindow window;
    window.setNameSensor(name);
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy chart(&window, SIGNAL(settupAnalysChart(int, int)));
    // Nothing is remembered: every query tries again and warns again.
    QCOMPARE(window.getGroupSensor(), -1);
    QCOMPARE(window.getGroupSensor(), -1);
    // Connect and scan ID also try to make the object, and both fail with the same warning.
    QCOMPARE(window.buttonConnectClick(true), -1);
    QCOMPARE(window.buttonScanIDclick(), -1);
    // Four attempts give four identical warnings.
    QCOMPARE(consoleLines(console), QStringList(QVector<QString>(4, notSupported(name)).toList()));
    QCOMPARE(chart.count(), 0);
    // Without an object the chart type reads 0 and pending work reads 9, the value these tests see
    // whenever no object holds it.
    QCOMPARE(window.getChartType(), 0);
    QCOMPARE(window.getPendingWork(), 9);
}

void TestSensorSelection::unreadableCatalogueIsNamed_data()
{
    QTest::addColumn<QByteArray>("content"); // "missing" removes the file
    QTest::addColumn<QString>("warning");
    // The missing file is named together with the system's reason.
    QTest::newRow("missing") << QByteArray("missing") << "dataSensor.json: No such file or directory";
    // Text cut off inside an object is reported with the offset where parsing stopped.
    QTest::newRow("damaged") << QByteArray(R"([{"name": "Humi", "group": 1,)")
                             << "dataSensor.json: unterminated object at offset 29";
    QTest::newRow("not a list of models") << QByteArray(R"({"name": "Humi", "group": 1})")
                                          << "dataSensor.json: the top level is not an array of models";
}

// A missing or damaged catalogue is named as the cause, not the model.
void TestSensorSelection::unreadableCatalogueIsNamed()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    // The "missing" content deletes the file instead of writing that text.
    if (content == "missing")
        TestSupport::removeCatalogue();
    else
        QVERIFY(TestSupport::writeCatalogue(content));
    MainWindow window;
    window.setNameSensor("Humi");
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QCOMPARE(window.getGroupSensor(), -1);
    QCOMPARE(window.buttonConnectClick(true), -1);
    // The catalogue warning replaces the not-supported warning, once for each attempt.
    QCOMPARE(consoleLines(console), QStringList(QVector<QString>(2, ConsoleText::warnForm(warning)).toList()));
}

void TestSensorSelection::badRowsAreReportedOnceAndSkipped()
{
    // The first "Meter" row is usable; the second has an address above 65535, the third funCode 9.
    QVERIFY(TestSupport::writeCatalogue(R"([
      {"name": "Humi", "group": 1, "connectTypes": [1]},
      {"name": "Meter", "group": 2, "connectTypes": [1], "chartType": 99,
       "show": [{"description": "ID", "funCode": 4, "valueReg": 1},
                {"description": "Far", "addr": 70000},
                {"description": "Odd", "addr": 2, "funCode": 9}]}])"));
    MainWindow window;
    window.setNameSensor("Meter");
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    // One usable row is enough, so the object is made with group 2; chartType 99 lies outside 0 to
    // 17, so the chart type reads 0.
    QCOMPARE(window.getGroupSensor(), 2);
    QCOMPARE(window.getChartType(), 0);
    const QString model = R"(dataSensor.json: model "Meter")";
    // The model-level finding comes first, then the rows, numbered from 1 and naming their
    // description.
    const QStringList reported{ConsoleText::warnForm(model + ": chartType 99 is not 0 to 17; no chart"),
                               ConsoleText::warnForm(model + R"(, row 2 ("Far"): addr 70000 is not 0 to 65535; row skipped)"),
                               ConsoleText::warnForm(model + R"(, row 3 ("Odd"): funCode 9 is not 1 to 4; row skipped)")};
    QCOMPARE(consoleLines(console), reported);

    // Made again: the findings are not repeated.
    window.setNameSensor("Humi");
    // Switching to Humi and back drops the Meter object, so the next query builds it again.
    window.setNameSensor("Meter");
    console.clear();
    QCOMPARE(window.getGroupSensor(), 2);
    QCOMPARE(console.count(), 0);
}

void TestSensorSelection::modelWithoutUsableRowsIsRefused()
{
    // The only row asks for 126 registers, one more than the 125 allowed.
    QVERIFY(TestSupport::writeCatalogue(R"([{"name": "Meter", "group": 2, "connectTypes": [1],
                                             "show": [{"description": "Big", "funCode": 3, "valueReg": 126}]}])"));
    MainWindow window;
    window.setNameSensor("Meter");
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QCOMPARE(window.getGroupSensor(), -1);
    QCOMPARE(window.getGroupSensor(), -1);
    const QString model = R"(dataSensor.json: model "Meter")";
    // The row finding is written once, but the refusal is repeated for each query, which gives
    // three lines in all.
    QCOMPARE(consoleLines(console),
             (QStringList{ConsoleText::warnForm(model + R"(, row 1 ("Big"): valueReg 126 is not 1 to 125 registers; row skipped)"),
                          ConsoleText::warnForm(model + ": no usable register row; model refused"),
                          ConsoleText::warnForm(model + ": no usable register row; model refused")}));
}

void TestSensorSelection::modelWithoutConnectTypesSaysSoOnConnect()
{
    MainWindow window;
    // The lower-case "humi" is a separate entry from "Humi" and lacks connectTypes.
    window.setNameSensor("humi");
    window.setConnectType(SensorU::SERIAL);
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy connected(&window, SIGNAL(checkConnect(bool)));
    QCOMPARE(window.buttonConnectClick(true), -1);
    QCOMPARE(window.buttonConnectClick(true), -1);
    // The warning lists the accepted values, 1 for serial and 2 for TCP.
    const QString warning = R"(dataSensor.json: model "humi": no connectTypes (1 serial, 2 TCP); it cannot connect)";
    QCOMPARE(consoleLines(console), QStringList(QVector<QString>(2, ConsoleText::warnForm(warning)).toList()));
    // A refused connect never emits checkConnect.
    QCOMPARE(connected.count(), 0);
}

void TestSensorSelection::connectAndDisconnectATemperatureSensor()
{
    MainWindow window;
    window.setNameSensor("Humi");
    window.setConnectType(SensorU::SERIAL);
    QSignalSpy connected(&window, SIGNAL(checkConnect(bool)));
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    // Serial is among Humi's connect types, so connect returns 0 and reports true.
    QCOMPARE(window.buttonConnectClick(true), 0);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).toBool(), true);
    // The family reports the link at once and stays DISCONNECT, so a second
    // connect asks again.
    QCOMPARE(window.buttonConnectClick(true), 0);
    QCOMPARE(connected.count(), 2);
    // Disconnect reports false; the whole exchange writes nothing to the console.
    QCOMPARE(window.buttonConnectClick(false), 0);
    QCOMPARE(connected.last().at(0).toBool(), false);
    QCOMPARE(console.count(), 0);
}

void TestSensorSelection::connectTypeNotSupportedIsRefusedSilently()
{
    MainWindow window;
    window.setNameSensor("Humi");
    // TCP is not among Humi's connect types, which hold only serial.
    window.setConnectType(SensorU::TCP);
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy connected(&window, SIGNAL(checkConnect(bool)));
    QCOMPARE(window.buttonConnectClick(true), -1);
    QCOMPARE(console.count(), 0);
    QCOMPARE(connected.count(), 0);
    QCOMPARE(window.getGroupSensor(), 1); // the object was made all the same
}

// Choosing another model drops the object; connect makes the new one.
void TestSensorSelection::connectWithAnotherModelReplacesTheObject()
{
    MainWindow window;
    window.setNameSensor("Humi");
    QCOMPARE(window.getGroupSensor(), 1);
    window.setNameSensor("Modbus");
    window.setConnectType(SensorU::SERIAL);
    QSignalSpy chart(&window, SIGNAL(settupAnalysChart(int, int)));
    QSignalSpy connected(&window, SIGNAL(checkConnect(bool)));
    // Returning to Humi leaves no object, so the connect below builds one, and the chart signal
    // fires once for it.
    window.setNameSensor("Humi");
    QCOMPARE(window.buttonConnectClick(true), 0);
    QCOMPARE(chart.count(), 1);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(window.getChartType(), 1);
}

void TestSensorSelection::disconnectWithoutSensorObject()
{
    MainWindow window;
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    // With no model and no object, disconnect fails with the disconnected error.
    QCOMPARE(window.buttonConnectClick(false), -1);
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::errorForm(kDisconnected)});
}

void TestSensorSelection::scanIdNeedsAModbusModel()
{
    MainWindow window;
    window.setNameSensor("Humi");
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    // Humi's entry supports no scan ID, so the request is refused with a warning.
    QCOMPARE(window.buttonScanIDclick(), -1);
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::warnForm("Sensor no support scan ID")});
}

void TestSensorSelection::gatedCommandsNeedALink_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("read info") << "buttonReadInfoClick";
    QTest::newRow("read") << "buttonReadClick";
    QTest::newRow("write") << "buttonWriteClick";
    QTest::newRow("edit") << "buttonEditDialogClick";
}

void TestSensorSelection::gatedCommandsNeedALink()
{
    QFETCH(QString, command);
    // Runs the command named by the data row; edit gets the registers {1, 2} and 0.
    auto run = [&](MainWindow &window) {
        if (command == "buttonReadInfoClick")
            return window.buttonReadInfoClick();
        if (command == "buttonReadClick")
            return window.buttonReadClick();
        if (command == "buttonWriteClick")
            return window.buttonWriteClick();
        return window.buttonEditDialogClick({1, 2}, 0);
    };
    MainWindow window;
    window.setNameSensor("Humi");
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QCOMPARE(run(window), -1); // no sensor object
    // This call makes the object that the second attempt needs.
    QCOMPARE(window.getGroupSensor(), 1);
    window.setPendingWork(SensorU::READ);
    QCOMPARE(run(window), -1); // no link: the family never leaves DISCONNECT
    // Both refusals write the same disconnected error.
    QCOMPARE(consoleLines(console), QStringList(QVector<QString>(2, ConsoleText::errorForm(kDisconnected)).toList()));
    // A command started by hand cancels the pending resumption even when refused.
    QCOMPARE(window.getPendingWork(), 9);
}

void TestSensorSelection::screenCommandsNeedASensorObject()
{
    MainWindow window;
    window.setNameSensor("Humi");
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    // Without an object, add and remove fail, and they write nothing to the console.
    QCOMPARE(window.buttonAddDeviceModbusClick(2, "Tank"), -1);
    QCOMPARE(window.buttonRemoveDeviceModbusClick(1), -1);
    QCOMPARE(console.count(), 0);
    // With an object no link is needed.
    QCOMPARE(window.getGroupSensor(), 1);
    // Once the object exists, both succeed even with no link.
    QCOMPARE(window.buttonAddDeviceModbusClick(2, "Tank"), 0);
    QCOMPARE(window.buttonRemoveDeviceModbusClick(1), 0);
    QCOMPARE(console.count(), 0);
}

void TestSensorSelection::doneWorksAndPendingWork()
{
    MainWindow window;
    window.setNameSensor("Humi");
    // Without an object, doneWorks fails and pending work stays at 9.
    QCOMPARE(window.doneWorks(), -1);
    QCOMPARE(window.getPendingWork(), 9);
    window.setPendingWork(SensorU::READ); // nothing to store it in
    QCOMPARE(window.getPendingWork(), 9);
    QCOMPARE(window.getGroupSensor(), 1);
    QCOMPARE(window.doneWorks(), 0);
    // With an object, the pending work is stored and read back.
    window.setPendingWork(SensorU::READINFO);
    QCOMPARE(window.getPendingWork(), int(SensorU::READINFO));
}

void TestSensorSelection::exportNeedsData()
{
    AnsweringDialogs dialogs;
    MainWindow window;
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    // With no model there is nothing to export, so no dialog opens.
    QCOMPARE(window.buttonExportExcel(QString(), 3), -1);
    QCOMPARE(consoleLines(console, 3), QStringList{ConsoleText::warnForm("No data to export to excell")});
    QCOMPARE(dialogs.requests.size(), 0);
}

void TestSensorSelection::exportProposalsAndCancel()
{
    AnsweringDialogs dialogs;
    MainWindow window;
    window.setNameSensor("Humi");
    QCOMPARE(window.getGroupSensor(), 1);
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));

    // The remembered directory is taken before the export, to show that a cancel leaves it
    // unchanged.
    const QString before = FileDialogs::rememberedDirectory();
    QCOMPARE(window.buttonExportExcel(), 0);
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests[0].caption, QString("Save File"));
    QCOMPARE(dialogs.requests[0].filter, QString("xlsx files (*.xlsx)"));
    // The proposed name is the remembered directory, "export_Excell_", six digits, a space and
    // eight digits.
    const QRegularExpression proposal("^" + QRegularExpression::escape(before) + "/export_Excell_\\d{6} \\d{8}$");
    QVERIFY2(proposal.match(dialogs.requests[0].proposed).hasMatch(), qPrintable(dialogs.requests[0].proposed));
    // An empty answer counts as a cancel: the call returns 0 and warns "Path is empty".
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::warnForm("Path is empty")});
    QCOMPARE(FileDialogs::rememberedDirectory(), before);

    // A chosen file moves later proposals to its directory.
    QTemporaryDir dir;
    dialogs.answer = dir.filePath("readings.xlsx");
    QCOMPARE(window.buttonExportExcel(QString(), 2), 0);
    // A chosen file moves the remembered directory to that file's absolute directory.
    QCOMPARE(FileDialogs::rememberedDirectory(), QDir(dir.path()).absolutePath());
    dialogs.answer.clear();
    window.buttonExportExcel("Tank - Slave ID: 4", 2);
    // In the screen name, the colon becomes a space: "Slave ID: 4" turns into "Slave ID  4".
    QCOMPARE(dialogs.requests.last().proposed, QDir(dir.path()).absolutePath() + "/Tank - Slave ID  4");
    // A cancel is reported on the main screen whatever screen asked.
    QCOMPARE(consoleLines(console, 2), QStringList());
    QCOMPARE(consoleLines(console), (QStringList{ConsoleText::warnForm("Path is empty"),
                                                 ConsoleText::warnForm("Path is empty")}));
}

void TestSensorSelection::exportNameCannotLeaveTheDirectory_data()
{
    QTest::addColumn<QString>("screenName");
    QTest::addColumn<QString>("fileName");
    // Colons, slashes and backslashes each become a space, so no screen name can add a directory
    // level.
    QTest::newRow("colon") << "Boiler - Slave ID: 5" << "Boiler - Slave ID  5";
    QTest::newRow("parent path") << "../../etc/passwd - Slave ID: 5" << ".. .. etc passwd - Slave ID  5";
    QTest::newRow("absolute path") << "/tmp/x" << " tmp x";
    QTest::newRow("windows path") << "C:\\Users\\x" << "C  Users x";
    // ".." alone turns into two spaces, not a parent directory.
    QTest::newRow("parent alone") << ".." << "  ";
}

void TestSensorSelection::exportNameCannotLeaveTheDirectory()
{
    QFETCH(QString, screenName);
    QFETCH(QString, fileName);
    AnsweringDialogs dialogs;
    MainWindow window;
    window.setNameSensor("Humi");
    QCOMPARE(window.getGroupSensor(), 1);
    window.buttonExportExcel(screenName, 1);
    QCOMPARE(dialogs.requests.size(), 1);
    const QString proposed = dialogs.requests[0].proposed;
    QCOMPARE(proposed, FileDialogs::rememberedDirectory() + "/" + fileName);
    // The proposed file sits directly inside the remembered directory.
    QCOMPARE(QFileInfo(proposed).absolutePath(), FileDialogs::rememberedDirectory());
}

void TestSensorSelection::baudRatesInFileOrder()
{
    MainWindow window;
    window.setNameSensor("Humi");
    // Each rate is a QObject with map and baud properties, in file order; the test deletes them
    // itself.
    const auto rates = window.getListBaudrate().value<QList<QObject *>>();
    QCOMPARE(rates.size(), 3);
    QCOMPARE(rates[0]->property("map").toInt(), 3);
    QCOMPARE(rates[0]->property("baud").toInt(), 9600);
    QCOMPARE(rates[1]->property("baud").toInt(), 2400);
    QCOMPARE(rates[2]->property("map").toInt(), 7);
    // The entry without a value reads baud 0 but keeps its map of 7.
    QCOMPARE(rates[2]->property("baud").toInt(), 0);
    qDeleteAll(rates);

    // An entry without the key gives an empty list; no sensor object is made.
    window.setNameSensor("Modbus");
    // "Modbus" has no baudrate key, so the list is empty.
    QCOMPARE(window.getListBaudrate().value<QList<QObject *>>().size(), 0);
    QCOMPARE(window.getChartType(), 0);
    window.setNameSensor("Nothing");
    // An unknown model also gives an empty list.
    QCOMPARE(window.getListBaudrate().value<QList<QObject *>>().size(), 0);
}

QTEST_MAIN(TestSensorSelection)
#include "tst_sensorselection.moc"

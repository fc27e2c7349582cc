// Saving and opening configuration files through MainWindow, with the native
// dialogs answered by the test.
#include "app/registration.h"
#include "controller/mainwindow.h"
#include "modbus/consoletext.h"
#include "settings/configstore.h"
#include "tests/controllersupport.h"
#include "tests/testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using ControllerSupport::AnsweringDialogs;
using ControllerSupport::consoleLines;
using ControllerSupport::interfaceTypes;

namespace {

// The one catalogue entry these tests rely on: a sensor named Humi in group 1, which setNameSensor
// finds, so getGroupSensor then returns 1, as openingRemovesTheSensorObjectFirst checks.
const char kCatalogue[] = R"([{"name": "Humi", "group": 1, "connectTypes": [1], "chartType": 1}])";

// Truncates the file before writing, so a path reused by an earlier test or row keeps no tail of
// old content; returns true only if the open succeeds and every byte is written, so an empty array
// gives an empty file and still succeeds.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so callers cannot tell a missing file from
// an empty one; parsing that array yields an empty object.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets every recorded setting through its setter.
struct Settings {
    // Stored as plain ints and cast in applyTo, so kSaved's 7, 2 and 2 become QSerialPort::Data7,
    // EvenParity and TwoStop.
    int baudRate;
    int dataBits;
    int parity;
    int stopBits;
    int timeOuts;
    int timerSend;
    bool timerBox;
    bool moreDevices;
    int slaveId;
    QString name;
    int theme;

    // Goes through the public setters, as a user would, so each value reaches the configuration
    // store the same way; the call order here does not decide the order in which openConfig later
    // pushes values.
    void applyTo(MainWindow &window) const
    {
        window.setBaudRate(QSerialPort::BaudRate(baudRate));
        window.setDataBits(QSerialPort::DataBits(dataBits));
        window.setParity(QSerialPort::Parity(parity));
        window.setStopBits(QSerialPort::StopBits(stopBits));
        window.setTimeOuts(timeOuts);
        window.setTimerSend(timerSend);
        window.setTimerBox(timerBox);
        window.setCheckBoxMoreDevice(moreDevices);
        // Narrowed to ushort, so only values up to 65535 pass unchanged; both constants use small
        // IDs.
        window.setDeviceAdd(ushort(slaveId));
        window.setNameSensor(name);
        window.setThemeLog(theme);
    }
};

// kSaved and kOther differ in all eleven fields, so applying kOther after saving kSaved makes
// every recorded setting differ when the file is opened again; kSaved's theme 0 is why tests reset
// the console theme afterwards.
const Settings kSaved{19200, 7, 2, 2, 1500, 2500, true, false, 17, "Humi", 0};
const Settings kOther{9600, 8, 0, 1, 1000, 1000, false, true, 1, "Other", 1};

// Two device screens put straight into the store under id 7, since no setter in Settings covers
// them; after a round trip they come back as a list of maps.
const QVariantList kScreens{QVariantMap{{"Name Screen", "Boiler"}, {"Slave ID", 2}},
                            QVariantMap{{"Name Screen", "Tank"}, {"Slave ID", 3}}};

} // namespace

// Drives saveConfig and openConfig on a real MainWindow with AnsweringDialogs in place of the
// native dialogs, then checks the files written, the console lines and the updateInterfaceMainApp
// pushes.
class TestConfigFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void savingWritesTheStoreAsIndentedJson();
    void cancelledDialogsChangeNothing();
    void openingPushesDifferingSettingsInKeyOrder_data();
    void openingPushesDifferingSettingsInKeyOrder();
    void openingRemovesTheSensorObjectFirst();
    void refusedFiles_data();
    void refusedFiles();
    void hostileContentIsReadSafely_data();
    void hostileContentIsReadSafely();
    void failedSaveReportsAndKeepsTheOldFile();
    void outsideTextIsShownAsText();
    void failedWriteHalfWayKeepsTheOldFile_data();
    void failedWriteHalfWayKeepsTheOldFile();
    void newerSettingsAreSavedAndLoaded_data();
    void newerSettingsAreSavedAndLoaded();
    void saveWritesThroughASymbolicLink_data();
    void saveWritesThroughASymbolicLink();

private:
    // One temporary directory for the whole test case, so files written by earlier tests stay in
    // it, and the remembered dialog directory usually points into it.
    QTemporaryDir dir_;
};

// Runs once before every test: types must be registered before any window is built, and every
// window looks sensor names up in this catalogue.
void TestConfigFiles::initTestCase()
{
    registerApplicationTypes();
    QVERIFY(dir_.isValid());
    QVERIFY(TestSupport::writeCatalogue(kCatalogue));
}

// Runs before each test function and each data row; opening a file can set the theme to 0, and the
// expected console lines are formatted with the current theme, including the literal font colour
// checked in outsideTextIsShownAsText.
void TestConfigFiles::init()
{
    ConsoleText::setTheme(1);
}

void TestConfigFiles::savingWritesTheStoreAsIndentedJson()
{
    AnsweringDialogs dialogs;
    MainWindow window;
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));

    // Right after start only what was recorded is saved.
    QVERIFY(ConfigStore::instance().snapshot().isEmpty());
    // The first save of a fresh window; the dialog must propose a name in the home directory,
    // since nothing has been chosen yet.
    const QString first = dir_.filePath("first.json");
    dialogs.answer = first;
    window.saveConfig();
    QCOMPARE(dialogs.requests.size(), 1);
    QCOMPARE(dialogs.requests[0].caption, QString("Save Config"));
    QCOMPARE(dialogs.requests[0].filter, QString("Json files (*.json)"));
    // Anchored at both ends so the whole proposal must be the home directory, then "config_", six
    // digits, a space and eight digits, with no extension.
    const QRegularExpression proposal(
        "^" + QRegularExpression::escape(QDir::homePath()) + "/config_\\d{6} \\d{8}$");
    QVERIFY2(proposal.match(dialogs.requests[0].proposed).hasMatch(), qPrintable(dialogs.requests[0].proposed));
    // With nothing recorded yet, the saved file parses as an empty object.
    QVERIFY(QJsonDocument::fromJson(readFile(first)).object().isEmpty());
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::infoForm("Config file is saved at: " + first)});

    // Each setter records its setting, so exactly these two keys appear in the next save.
    window.setBaudRate(QSerialPort::Baud19200);
    window.setTimerBox(true);
    const QString second = dir_.filePath("second.json");
    dialogs.answer = second;
    window.saveConfig();
    // The next proposal starts in the directory of the file chosen before.
    QVERIFY(dialogs.requests[1].proposed.startsWith(QDir(dir_.path()).absolutePath() + "/config_"));
    const QByteArray text = readFile(second);
    // Byte for byte the indented serialisation of the store's snapshot, so the file keeps
    // QJsonDocument's key order and four-space indentation.
    QCOMPARE(text, QJsonDocument(ConfigStore::instance().snapshot()).toJson(QJsonDocument::Indented));
    // Each setting is saved as an object holding its numeric id and its value; the baud rate has
    // id 0.
    QVERIFY(text.contains("\n    \"mainAppWD/Baud Rate\": {\n        \"id\": 0,\n        \"value\": 19200\n    }"));
    const QJsonObject saved = QJsonDocument::fromJson(text).object();
    // QJsonObject keys come back sorted, and only the two settings changed since start are
    // present.
    QCOMPARE(saved.keys(), (QStringList{"mainAppWD/Baud Rate", "mainAppWD/Check Box Scan Rate"}));
    QCOMPARE(saved.value("mainAppWD/Check Box Scan Rate").toObject().value("value"), QJsonValue(true));
}

// No answer is given to either dialog, so both act as cancelled: no console line, no push and no
// change to the remembered directory.
void TestConfigFiles::cancelledDialogsChangeNothing()
{
    AnsweringDialogs dialogs;
    MainWindow window;
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy interface(&window, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    // The remembered directory is shared by all windows and tests, so it is read before the
    // dialogs rather than assumed.
    const QString before = FileDialogs::rememberedDirectory();
    window.saveConfig();
    window.openConfig();
    QCOMPARE(dialogs.requests.size(), 2);
    QCOMPARE(dialogs.requests[1].caption, QString("Open Config"));
    // Opening proposes the remembered directory itself, not a made-up file name as saving does.
    QCOMPARE(dialogs.requests[1].proposed, before);
    QCOMPARE(dialogs.requests[1].filter, QString("Json files (*.json)"));
    QCOMPARE(console.count(), 0);
    QCOMPARE(interface.count(), 0);
    QCOMPARE(FileDialogs::rememberedDirectory(), before);
}

// One row makes every setting differ from the file; the other reopens the file with the window
// still holding what was saved.
void TestConfigFiles::openingPushesDifferingSettingsInKeyOrder_data()
{
    QTest::addColumn<bool>("allDiffer");
    QTest::newRow("every setting differs") << true;
    QTest::newRow("settings already current") << false;
}

void TestConfigFiles::openingPushesDifferingSettingsInKeyOrder()
{
    QFETCH(bool, allDiffer);
    AnsweringDialogs dialogs;
    MainWindow window;
    kSaved.applyTo(window);
    // The screens go straight into the store, so the saved file holds them under id 7 beside the
    // eleven settings.
    ConfigStore::instance().setValue("mainAppWD/Total Screens More Devices", 7, kScreens);
    const QString path = dir_.filePath("roundtrip.json");
    dialogs.answer = path;
    window.saveConfig();

    // In the "already current" row the window still holds kSaved, so opening must push only what
    // differs.
    if (allDiffer)
        kOther.applyTo(window);
    // The spies start after the save, so they count only what openConfig emits.
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy interface(&window, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    window.openConfig();

    QCOMPARE(consoleLines(console), QStringList{ConsoleText::infoForm("Load config file success")});
    if (!allDiffer) {
        // Only the device screens are pushed when nothing else differs.
        QCOMPARE(interfaceTypes(interface), QList<int>{7});
        QCOMPARE(interface.at(0).at(1).toList(), kScreens);
        return;
    }
    // Pushes follow the order of the keys in the file, which QJsonObject keeps sorted, not id
    // order: data bits (id 8, value 7) come first, then parity 9, stop bits 10, time-out 11, baud
    // 0 and so on, with the screens (id 7) last.
    QCOMPARE(interfaceTypes(interface), (QList<int>{8, 9, 10, 11, 0, 6, 5, 2, 4, 3, 1, 7}));
    // Paired with the first eleven pushes; the twelfth, the screens, is compared separately as a
    // list of maps.
    const QVariantList values{7, 2, 2, 1500, 19200, false, true, "Humi", 2500, 17, 0};
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(interface.at(i).at(1), values.at(i));
    QCOMPARE(interface.at(11).at(1).toList(), kScreens);
    // Loading kSaved set the theme to 0.
    ConsoleText::setTheme(1);
}

void TestConfigFiles::openingRemovesTheSensorObjectFirst()
{
    AnsweringDialogs dialogs;
    MainWindow window;
    // Selecting a catalogued sensor builds its sensor object, confirmed by group 1.
    window.setNameSensor("Humi");
    QCOMPARE(window.getGroupSensor(), 1);
    const QString path = dir_.filePath("dismantle.json");
    // The file holds only a slave ID.
    QVERIFY(writeFile(path, R"({"mainAppWD/Slave ID": {"id": 3, "value": 42}})"));
    dialogs.answer = path;
    QSignalSpy interface(&window, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    window.openConfig();
    // Three pushes come before the slave ID's, which is the only setting in the file; the test
    // name ties them to removing the sensor object.
    QCOMPARE(interfaceTypes(interface), (QList<int>{15, 16, 14, 3}));
    QCOMPARE(interface.at(3).at(1), QVariant(42));
    // The chart type is back to 0, and the store holds an empty screen list under id 7.
    QCOMPARE(window.getChartType(), 0);
    QCOMPARE(ConfigStore::instance().snapshot().value("mainAppWD/Total Screens More Devices").toObject(),
             (QJsonObject{{"id", 7}, {"value", QJsonArray()}}));
}

// Each row gives the file name, its content and the exact reason the warning must give.
void TestConfigFiles::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Valid JSON, but a top-level array is refused.
    QTest::newRow("top-level array") << "array.json" << QByteArray(R"([{"id": 0, "value": 4800}])")
                                     << "the top level is not a JSON object";
    QTest::newRow("not JSON") << "text.json" << QByteArray("baud rate = 4800\n") << "illegal value at offset 1";
    QTest::newRow("empty") << "empty.json" << QByteArray() << "illegal value at offset 0";
    QTest::newRow("binary garbage") << "garbage.json" << QByteArray::fromHex("00ff13378badf00d7b22feed00")
                                    << "illegal value at offset 1";
    QTest::newRow("top-level string") << "string.json" << QByteArray("\"mainAppWD\"") << "illegal value at offset 1";
    // An object whose value opens 100000 arrays; the parser gives up on depth, and its reason and
    // offset are quoted as reported.
    QTest::newRow("nested too deep") << "deep.json" << QByteArray("{\"a\":") + QByteArray(100000, '[')
                                     << "too deeply nested document at offset 1029";
    QTest::newRow("missing file") << "missing.json" << QByteArray() << "No such file or directory";
    QTest::newRow("a directory") << "folder.json" << QByteArray() << "not a regular file";
    // Built in the test function, since fifty megabytes would be a heavy data column.
    QTest::newRow("50 MB") << "huge.json" << QByteArray() << "larger than 4 MB";
#ifdef Q_OS_UNIX
    // Unix only, because mkfifo is only used there.
    QTest::newRow("a named pipe") << "pipe.json" << QByteArray() << "not a regular file";
#endif
}

// Every refusal names the file and why it is not a configuration.
void TestConfigFiles::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = dir_.filePath(name);
    // A directory with a .json name must be refused as not a regular file.
    if (name == "folder.json") {
        QVERIFY(QDir(dir_.path()).mkpath(name));
    } else if (name == "huge.json") {
        // A valid object whose one member is padded out to 50 MB.
        QByteArray big = R"({"mainAppWD/Name Sensor": {"id": 2, "value": ")";
        // 50 MiB, well over the 4 MB limit, so the size check must refuse it before any parsing.
        big.append(QByteArray(50 * 1024 * 1024, 'x'));
        big.append("\"}}");
        QVERIFY(writeFile(path, big));
#ifdef Q_OS_UNIX
    } else if (name == "pipe.json") {
        // Nobody writes to it: opening it for reading would wait for ever.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    } else if (name != "missing.json") {
        // Every remaining row writes its content, including an empty file for "empty".
        QVERIFY(writeFile(path, content));
    }
    AnsweringDialogs dialogs;
    dialogs.answer = path;
    MainWindow window;
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy interface(&window, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    window.openConfig();
    // A refusal gives exactly one warning naming the path and the reason, with no success line.
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::warnForm("File open failed: " + path + ": " + reason)});
    QCOMPARE(interface.count(), 0);
    // Even a refused file updates the remembered directory to the folder it was chosen from.
    QCOMPARE(FileDialogs::rememberedDirectory(), QDir(dir_.path()).absolutePath());
}

// Each row gives file content, the ids that must be pushed in order, their values, and the
// warnings expected.
void TestConfigFiles::hostileContentIsReadSafely_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("warnings"); // after "Load config file success", in member order

    // The window holds: baud 9600, slave 1, name "Humi", scan rate 1000,
    // timerBox false, more devices true, data bits 8, parity 0, stop 1,
    // time-out 1000, theme 1.
    const QString baud = "Baud Rate: %1 refused, allowed 300 to 4000000 bit/s";
    // Numbers too big for any range are refused and shown as doubles, so
    // 123456789012345678901234567890 prints as 1.23456789012346e+29.
    QTest::newRow("huge numbers are refused")
        << QByteArray(R"({"a": {"id": 0, "value": 1e300}, "b": {"id": 3, "value": 123456789012345678901234567890},
                          "c": {"id": 4, "value": -1e308}})")
        << QList<int>{} << QVariantList{}
        << QStringList{baud.arg("1e+300"), "Slave ID: 1.23456789012346e+29 refused, allowed 1 to 254",
                       "Scan Rate: -1e+308 refused, allowed 500 to 86400000 ms"};
    // Only c (theme 0), h (data bits 7) and k (scan rate 86400000, its inclusive upper bound)
    // pass; j shows the lower bound 500 is also inclusive, since 499 is refused; pushes follow key
    // order c, h, k, and warnings follow member order.
    QTest::newRow("values outside their range are refused, the rest load as written")
        << QByteArray(R"({"a": {"id": 4, "value": -5}, "b": {"id": 3, "value": 300}, "c": {"id": 1, "value": 0},
                          "d": {"id": 11, "value": 2147483648}, "e": {"id": 0, "value": 1}, "f": {"id": 9, "value": 1},
                          "g": {"id": 10, "value": 4}, "h": {"id": 8, "value": 7}, "i": {"id": 1, "value": 2},
                          "j": {"id": 4, "value": 499}, "k": {"id": 4, "value": 86400000}})")
        << QList<int>{1, 8, 4} << QVariantList{0, 7, 86400000}
        << QStringList{"Scan Rate: -5 refused, allowed 500 to 86400000 ms", "Slave ID: 300 refused, allowed 1 to 254",
                       "Response time-out: 2147483648 refused, allowed 0 to 60000 ms", baud.arg(1),
                       "Parity: 1 refused, allowed 0 (none), 2 (even), 3 (odd), 4 (space) or 5 (mark)",
                       "Stop Bits: 4 refused, allowed 1, 2 or 3 (one and a half)",
                       "Theme: 2 refused, allowed 0 (dark) or 1 (light)",
                       "Scan Rate: 499 refused, allowed 500 to 86400000 ms"};
    // Ids 12, -1 and 17 are dropped without a warning; the entry with id 1e20 still loads as a
    // baud rate of 4800.
    QTest::newRow("ids out of range are ignored")
        << QByteArray(R"({"a": {"id": 12, "value": 5}, "b": {"id": -1, "value": 5}, "c": {"id": 17, "value": 5},
                          "d": {"id": 1e20, "value": 4800}})")
        << QList<int>{0} << QVariantList{4800} << QStringList{};
    // With no id an entry counts as id 0, the baud rate, so 4800 loads and 5 is refused with the
    // baud warning.
    QTest::newRow("entry without id is a baud rate, and must be a valid one")
        << QByteArray(R"({"x": {"value": 4800}, "y": {"value": 5}})") << QList<int>{0} << QVariantList{4800}
        << QStringList{baud.arg(5)};
    // A number given as text, a flag given as text or as 1, a list, null and 1000.5 are all
    // refused, as each setting takes one JSON type only.
    QTest::newRow("wrong types are refused")
        << QByteArray(R"({"a": {"id": 2, "value": {"nested": [1, 2]}}, "b": {"id": 3, "value": "17"},
                          "c": {"id": 6, "value": "true"}, "d": {"id": 8, "value": [8]},
                          "e": {"id": 11, "value": null}, "f": {"id": "0", "value": 9600}, "g": {"id": 5, "value": 1},
                          "h": {"id": 4, "value": 1000.5}})")
        << QList<int>{} << QVariantList{}
        << QStringList{R"(Name Sensor: {"nested":[1,2]} refused, allowed a text)",
                       R"(Slave ID: "17" refused, allowed 1 to 254)",
                       R"(Check Box More Devices: "true" refused, allowed true or false)",
                       "Data Bits: [8] refused, allowed 5 to 8",
                       "Response time-out: null refused, allowed 0 to 60000 ms",
                       "Check Box Scan Rate: 1 refused, allowed true or false",
                       "Scan Rate: 1000.5 refused, allowed 500 to 86400000 ms"};
    const QString format = R"(Display Format: %1 refused, allowed a display format of the Modbus window, such as "Hex" or "Float32 CD AB")";
    // Only "Float32 CD AB" is pushed; "Unsigned" is accepted without a warning and pushes nothing,
    // and a numeric 14 is refused like the unknown name "Float16".
    QTest::newRow("display formats by name only")
        << QByteArray(R"({"a": {"id": 23, "value": "Float16"}, "b": {"id": 23, "value": 14},
                          "c": {"id": 23, "value": "Unsigned"}, "d": {"id": 23, "value": "Float32 CD AB"}})")
        << QList<int>{23} << QVariantList{"Float32 CD AB"}
        << QStringList{format.arg(R"("Float16")"), format.arg("14")};
    // Members that are not objects have no id and no value, so each becomes a baud rate reported
    // as "(missing)".
    QTest::newRow("members that are not objects")
        << QByteArray(R"({"a": 5, "b": "text"})") << QList<int>{} << QVariantList{}
        << QStringList{baud.arg("(missing)"), baud.arg("(missing)")};
    const QString screen =
        R"(Device screen: %1 refused, allowed a "Name Screen" of at most 100 characters and a "Slave ID" from 1 to 254)";
    // Inside a screen list each bad element is dropped with its own warning and the rest are
    // passed on; an empty name is allowed but a missing name is not, Slave IDs 70000, -1 and 0
    // fall outside 1 to 254, and an empty list (b) causes no push.
    QTest::newRow("bad device screens are refused, the others are passed on")
        << QByteArray(R"({"a": {"id": 7, "value": [{"Name Screen": "Boiler", "Slave ID": 2},
                                                    {"Name Screen": "Far", "Slave ID": 70000},
                                                    {"Name Screen": "Minus", "Slave ID": -1},
                                                    {"Name Screen": "All", "Slave ID": 0},
                                                    {"Name Screen": "", "Slave ID": 5},
                                                    {"Slave ID": 6}, [[]], 3]},
                          "b": {"id": 7, "value": []}, "c": {"id": 7, "value": "not a list"}, "d": {"id": 7}})")
        << QList<int>{7}
        << QVariantList{QVariantList{QVariantMap{{"Name Screen", "Boiler"}, {"Slave ID", 2}},
                                     QVariantMap{{"Name Screen", ""}, {"Slave ID", 5}}}}
        << QStringList{screen.arg(R"({"Name Screen":"Far","Slave ID":70000})"),
                       screen.arg(R"({"Name Screen":"Minus","Slave ID":-1})"),
                       screen.arg(R"({"Name Screen":"All","Slave ID":0})"),
                       screen.arg(R"({"Slave ID":6})"),
                       screen.arg("[[]]"), screen.arg("3"), screen.arg(R"("not a list")"),
                       screen.arg("(missing)")};
}

void TestConfigFiles::hostileContentIsReadSafely()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, types);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, warnings);
    const QString path = dir_.filePath("hostile.json");
    // Every row reuses the same file name, which writeFile truncates.
    QVERIFY(writeFile(path, content));
    AnsweringDialogs dialogs;
    dialogs.answer = path;
    MainWindow window;
    // Gives the window the state described in the data function, so a pushed value always differs
    // from what it held.
    kOther.applyTo(window);
    window.setNameSensor("Humi");
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy interface(&window, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    window.openConfig();
    // The success line comes first, then one warning per refused value.
    QStringList expected{ConsoleText::infoForm("Load config file success")};
    for (const QString &warning : warnings)
        expected.append(ConsoleText::warnForm(warning));
    QCOMPARE(consoleLines(console), expected);
    QCOMPARE(interfaceTypes(interface), types);
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(interface.at(i).at(1), values.at(i));
}

// Names and paths from outside never become markup in the console: a picture
// fetched from the network, or bold text, shows as the characters typed.
void TestConfigFiles::outsideTextIsShownAsText()
{
    const QString markup = R"(<img src="http://example.invalid/x.png"><b>)";
    const QString escaped = R"(&lt;img src=&quot;http://example.invalid/x.png&quot;&gt;&lt;b&gt;)";
    AnsweringDialogs dialogs;
    MainWindow window;
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));

    // A sensor name: selected, then not found in the catalogue.
    window.setNameSensor(markup + "Sensor");
    // A name not in the catalogue gives group -1.
    QCOMPARE(window.getGroupSensor(), -1);

    // A configuration path: its folders carry the markup (slashes included).
    const QString path = dir_.path() + "/" + markup + "config.json";
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    dialogs.answer = path;
    window.saveConfig();
    QVERIFY(QFile::exists(path));

    // A device screen's name in a configuration someone sent.
    QVERIFY(writeFile(path, QString(R"({"a": {"id": 7, "value": [{"Name Screen": "%1", "Slave ID": 300}]}})")
                                .arg(QString(markup).replace("\"", "\\\"")).toUtf8()));
    window.openConfig();

    const QStringList lines = consoleLines(console);
    QCOMPARE(lines, (QStringList{ConsoleText::infoForm("Sensor select is: " + markup + "Sensor"),
                                 ConsoleText::warnForm("Sensor: " + markup + "Sensor is not supported"),
                                 ConsoleText::infoForm("Config file is saved at: " + path),
                                 ConsoleText::infoForm("Load config file success"),
                                 ConsoleText::warnForm(R"(Device screen: {"Name Screen":")"
                                                       + QString(markup).replace("\"", "\\\"")
                                                       + R"(","Slave ID":300} refused, allowed a "Name Screen" of at most )"
                                                         R"(100 characters and a "Slave ID" from 1 to 254)")}));
    // The exact HTML of one line: the text is escaped inside the theme's font tag.
    QCOMPARE(lines.at(0), "<font color='#33691e'>[INFO]-Sensor select is: " + escaped + "Sensor</font>");
    QVERIFY2(lines.at(2).contains("saved at: " + dir_.path().toHtmlEscaped() + "/" + escaped + "config.json"),
             qPrintable(lines.at(2)));
    QVERIFY(lines.at(1).contains(escaped));
    // The refused screen is echoed as compact JSON whose quotes carry backslashes, so after HTML
    // escaping each one reads as a backslash and &quot;.
    QVERIFY(lines.at(4).contains("&lt;img src=\\&quot;http://example.invalid/x.png\\&quot;&gt;&lt;b&gt;"));
    // No raw tag from the markup may appear in any line.
    for (const QString &line : lines)
        QVERIFY2(!line.contains("<img") && !line.contains("<b>"), qPrintable(line));
}

void TestConfigFiles::failedSaveReportsAndKeepsTheOldFile()
{
    AnsweringDialogs dialogs;
    MainWindow window;
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    // The folder does not exist, so the save fails with the system's error text.
    const QString missingDir = dir_.filePath("no/such/folder");
    dialogs.answer = missingDir + "/config.json";
    window.saveConfig();
    QCOMPARE(consoleLines(console),
             QStringList{ConsoleText::warnForm("File save failed: " + dialogs.answer + ": No such file or directory")});
    // The remembered directory is still updated to the folder chosen, even though it does not
    // exist.
    QCOMPARE(FileDialogs::rememberedDirectory(), missingDir);
}

// With the 512-byte limit, the shorter sensor name fails only when the data is flushed, the longer
// one while it is written.
void TestConfigFiles::failedWriteHalfWayKeepsTheOldFile_data()
{
    QTest::addColumn<int>("nameLength");
    QTest::newRow("fails when flushed") << 4096;
    QTest::newRow("fails while written") << 65536;
}

// A write that fails half-way (here the file size limit of the process) must
// leave the configuration it was to replace as it was.
void TestConfigFiles::failedWriteHalfWayKeepsTheOldFile()
{
#ifdef Q_OS_UNIX
    QFETCH(int, nameLength);
    const QString path = dir_.filePath("precious.json");
    const QByteArray old = R"({"mainAppWD/Slave ID": {"id": 3, "value": 5}})";
    QVERIFY(writeFile(path, old));

    AnsweringDialogs dialogs;
    dialogs.answer = path;
    MainWindow window;
    // The sensor name is saved, so its length sets the size of the file the save tries to write.
    window.setNameSensor(QString(nameLength, QLatin1Char('n')));
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));

    {
        // Confined to this block, so the checks below read and list files without the limit.
        TestSupport::FileSizeLimit limit(512);
        QVERIFY(limit.ok());
        window.saveConfig();
    }

    // "File too large" is the system's text for going over the file size limit.
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::warnForm("File save failed: " + path + ": File too large")});
    QCOMPARE(readFile(path), old);
    // The old content stays, and no other file starting with "precious" is left beside it.
    QCOMPARE(QDir(dir_.path()).entryList({"precious*"}, QDir::Files), QStringList{"precious.json"});
#else
    QSKIP("needs a per-process file size limit");
#endif
}

// The session log's switch and the Modbus window's display format are newer
// than the other settings: a file that has them applies them (the session
// log here, the format through the scene), and a file written before they
// existed loads as ever.
void TestConfigFiles::newerSettingsAreSavedAndLoaded_data()
{
    // The columns give the window property to set, its key and id in the file, the value saved,
    // the value set before reopening, and whether opening sets the property itself.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("saved");
    QTest::addColumn<QVariant>("other");
    QTest::addColumn<bool>("appliedHere");

    QTest::newRow("session log") << QByteArray("sessionLog") << "mainAppWD/Session Log" << 22 << QVariant(false)
                                 << QVariant(true) << true;
    // The display format reaches the window's property only through the scene, so here the
    // property keeps the other value.
    QTest::newRow("display format") << QByteArray("displayFormat") << "modbusWD/Display Format" << 23
                                    << QVariant("Float64 HG FE DC BA") << QVariant("Unsigned") << false;
}

void TestConfigFiles::newerSettingsAreSavedAndLoaded()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, key);
    QFETCH(int, id);
    QFETCH(QVariant, saved);
    QFETCH(QVariant, other);
    QFETCH(bool, appliedHere);
    AnsweringDialogs dialogs;
    MainWindow window;
    // The saved value must differ from the start value, or the round trip would prove nothing.
    QVERIFY(window.property(property) != saved);
    QVERIFY(window.setProperty(property, saved));
    const QString path = dir_.filePath(QString::fromLatin1(property) + ".json");
    dialogs.answer = path;
    window.saveConfig();
    const QJsonObject file = QJsonDocument::fromJson(readFile(path)).object();
    // Saved like the older settings, as an object of id and value.
    QCOMPARE(file.value(key).toObject(), (QJsonObject{{"id", id}, {"value", QJsonValue::fromVariant(saved)}}));

    QVERIFY(window.setProperty(property, other));
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    QSignalSpy interface(&window, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    window.openConfig();
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::infoForm("Load config file success")});
    // Found by id, since its place among the pushes depends on key order.
    const int update = interfaceTypes(interface).indexOf(id);
    QVERIFY(update >= 0);
    QCOMPARE(interface.at(update).at(1), saved);
    const QVariant loaded = appliedHere ? saved : other;
    QCOMPARE(window.property(property), loaded);

    // A file from before the newer setting leaves the property as loaded and pushes only the slave
    // ID.
    const QString old = dir_.filePath("before.json");
    QVERIFY(writeFile(old, R"({"mainAppWD/Slave ID": {"id": 3, "value": 5}})"));
    dialogs.answer = old;
    console.clear();
    interface.clear();
    window.openConfig();
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::infoForm("Load config file success")});
    QCOMPARE(window.property(property), loaded);
    QCOMPARE(interfaceTypes(interface), QList<int>{3});
}

void TestConfigFiles::saveWritesThroughASymbolicLink_data()
{
    // The rows give targetExists and twoLinks.
    TestSupport::addSymbolicLinkRows();
}

// A link chosen in the dialog stays a link: its target gets the configuration
// (the workbook export does the same).
void TestConfigFiles::saveWritesThroughASymbolicLink()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, targetExists);
    QFETCH(bool, twoLinks);
    // Its own directory, so the links never meet files of other tests.
    QTemporaryDir dir;
    const QString target = dir.filePath("real/config.json");
    QVERIFY(QDir().mkpath(dir.filePath("real")));
    if (targetExists)
        QVERIFY(writeFile(target, "{}"));
    const QString link = dir.filePath("link.json");
    // Returns what the link must still read as pointing to after the save, and an empty string on
    // failure.
    const QString first = TestSupport::makeSymbolicLink(target, link, twoLinks);
    QVERIFY(!first.isEmpty());

    AnsweringDialogs dialogs;
    dialogs.answer = link;
    MainWindow window;
    kSaved.applyTo(window);
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    window.saveConfig();
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::infoForm("Config file is saved at: " + link)});
    // The link was not replaced by a regular file.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), first);
    // The target, reached through the link, holds the store's snapshot.
    QCOMPARE(QJsonDocument::fromJson(readFile(target)).object(), ConfigStore::instance().snapshot());
#else
    QSKIP("symbolic links");
#endif
}

QTEST_MAIN(TestConfigFiles)
#include "tst_configfiles.moc"

// MainWindow's properties, the settings they record, the accessors and the
// signal interface the scene binds to.
#include "app/registration.h"
#include "controller/mainwindow.h"
#include "modbus/consoletext.h"
#include "settings/configstore.h"
#include "tests/controllersupport.h"
#include "tests/testsupport.h"

#include <QJsonArray>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

using ControllerSupport::consoleLines;
using ControllerSupport::interfaceTypes;

namespace {

// Two models: "Humi" in group 1 with chart type 1, and "Modbus", whose baud-rate list has two
// entries with a map number and one without, which reads back as map 0.
const char kCatalogue[] = R"([
  {"name": "Humi", "group": 1, "connectTypes": [1], "chartType": 1},
  {"name": "Modbus", "group": 2, "connectTypes": [1], "chartType": 5,
   "baudrate": [{"map": 1, "value": 4800}, {"map": 2, "value": 9600}, {"value": 19200}]}
])";

// Undefined unless the stored entry carries expectedId, so comparing the result with the expected
// value also checks the id the setter recorded under; a missing id reads as -99 and matches none
// of the ids used here.
QJsonValue storedValue(const QString &key, int expectedId)
{
    const QJsonObject entry = ConfigStore::instance().snapshot().value(key).toObject();
    if (entry.value("id").toInt(-99) != expectedId)
        return QJsonValue(QJsonValue::Undefined);
    return entry.value("value");
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void constructionState();
    void recordedSettersRecordOnlyChanges_data();
    void recordedSettersRecordOnlyChanges();
    void settingsOutsideTheirRangeAreRefused_data();
    void settingsOutsideTheirRangeAreRefused();
    void unknownDisplayFormatIsRefused();
    void plainSettersAreNotRecorded();
    void portNameGetsDevPrefix_data();
    void portNameGetsDevPrefix();
    void themeIsRecordedOnlyWhenItChanges();
    void notifySignalsFollowChanges();
    void signalsInTheirOrder();
    void registerGridAccessors();
    void selectingAnotherModelDismantlesTheSensorObject();
    void selectingTheSameModelKeepsTheSensorObject();
    void checkPortExist_data();
    void checkPortExist();
    void sceneWritesPropertiesAndReadsBaudRates();
    void baudRateListBelongsToTheScene();
};

void TestMainWindow::initTestCase()
{
    // Registers the application's types before any test uses them and writes the catalogue that
    // sensor names are looked up in.
    registerApplicationTypes();
    QVERIFY(TestSupport::writeCatalogue(kCatalogue));
}

// The defaults before any setter or catalogue lookup; the chart type stays 0 until a sensor name
// selects a model.
void TestMainWindow::constructionState()
{
    MainWindow window;
    QCOMPARE(int(window.parity()), -1);
    QCOMPARE(window.startAddr(), 0);
    QCOMPARE(window.loginFactory(), false);
    QCOMPARE(window.checkBoxMoreDevice(), true);
    QCOMPARE(window.autoReconnect(), true);
    QCOMPARE(window.demoBusRunning(), false);
    QCOMPARE(window.displayFormat(), QStringLiteral("Unsigned"));
    QCOMPARE(window.nameSensor(), QString());
    QCOMPARE(window.portname(), QString());
    QCOMPARE(window.getChartType(), 0);
    QCOMPARE(window.getPendingWork(), int(SensorU::UNKNOWN));
    const dataModel_t grid = window.getDataModbus();
    // Both halves of the register grid start invalid, not zero.
    for (int i = 0; i < dataModel_t::kSize; ++i) {
        QVERIFY(!grid.addresses[size_t(i)].isValid());
        QVERIFY(!grid.values[size_t(i)].isValid());
    }
}

// Each row names a property, a new value unlike its default, the store key and id the setter
// records under, and the JSON that ends up stored.
void TestMainWindow::recordedSettersRecordOnlyChanges_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    QTest::addColumn<QJsonValue>("stored");

    QTest::newRow("baudRate") << "baudRate" << QVariant(19200) << "mainAppWD/Baud Rate" << 0 << QJsonValue(19200);
    QTest::newRow("dataBits") << "dataBits" << QVariant(7) << "connectOptionsWindow/Data Bits" << 8 << QJsonValue(7);
    QTest::newRow("parity") << "parity" << QVariant(2) << "connectOptionsWindow/Parity" << 9 << QJsonValue(2);
    QTest::newRow("stopBits") << "stopBits" << QVariant(2) << "connectOptionsWindow/Stop Bits" << 10 << QJsonValue(2);
    QTest::newRow("timeOuts") << "timeOuts" << QVariant(1500) << "connectOptionsWindow/TimeOuts" << 11
                              << QJsonValue(1500);
    QTest::newRow("timerSend") << "timerSend" << QVariant(2000) << "mainAppWD/Scan Rate" << 4 << QJsonValue(2000);
    QTest::newRow("timerBox") << "timerBox" << QVariant(true) << "mainAppWD/Check Box Scan Rate" << 5
                              << QJsonValue(true);
    QTest::newRow("checkBoxMoreDevice")
        << "checkBoxMoreDevice" << QVariant(false) << "mainAppWD/Check Box More Devices" << 6 << QJsonValue(false);
    QTest::newRow("deviceAdd") << "deviceAdd" << QVariant(17) << "mainAppWD/Slave ID" << 3 << QJsonValue(17);
    QTest::newRow("nameSensor") << "nameSensor" << QVariant("Humi") << "mainAppWD/Name Sensor" << 2
                                << QJsonValue("Humi");
    QTest::newRow("connectType") << "connectType" << QVariant(2) << "connectOptionsWindow/Connect Type" << 18
                                 << QJsonValue(2);
    QTest::newRow("ipAddress") << "ipAddress" << QVariant("10.0.0.2") << "connectOptionsWindow/IP Address" << 19
                               << QJsonValue("10.0.0.2");
    QTest::newRow("portSever") << "portSever" << QVariant("502") << "connectOptionsWindow/Port" << 20
                               << QJsonValue("502");
    QTest::newRow("autoReconnect") << "autoReconnect" << QVariant(false)
                                   << "connectOptionsWindow/Reconnect Automatically" << 21 << QJsonValue(false);
    QTest::newRow("displayFormat") << "displayFormat" << QVariant("Float32 CD AB") << "modbusWD/Display Format" << 23
                                   << QJsonValue("Float32 CD AB");
}

void TestMainWindow::recordedSettersRecordOnlyChanges()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, key);
    QFETCH(int, id);
    QFETCH(QJsonValue, stored);

    MainWindow window;
    const QByteArray name = property.toLatin1();
    // Setting the initial value writes nothing: a value put in the store
    // behind the setter's back survives.
    ConfigStore::instance().setValue(key, id, QStringLiteral("marker"));
    const QVariant initial = window.property(name);
    QVERIFY(window.setProperty(name, initial));
    QCOMPARE(storedValue(key, id), QJsonValue("marker"));

    QVERIFY(window.setProperty(name, value));
    const QVariant readBack = window.property(name);
    // Texts compare as texts; the rest compare as int, so enumeration, unsigned short and bool
    // properties match the value given.
    if (value.type() == QVariant::String)
        QCOMPARE(readBack.toString(), value.toString());
    else
        QCOMPARE(readBack.toInt(), value.toInt());
    QCOMPARE(storedValue(key, id), stored);

    // An unchanged value does not record again either.
    ConfigStore::instance().setValue(key, id, QStringLiteral("marker"));
    QVERIFY(window.setProperty(name, value));
    QCOMPARE(storedValue(key, id), QJsonValue("marker"));
}

// Each row sets good first and then tries bad, which lies outside the range and differs from good,
// so a refusal is the only reason nothing changes.
void TestMainWindow::settingsOutsideTheirRangeAreRefused_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("good");
    QTest::addColumn<int>("bad");
    QTest::addColumn<QString>("warning"); // the setting and its allowed range

    const QString slave = "Slave ID: %1 refused, allowed 1 to 254";
    // 0 is the Modbus broadcast address, refused like the values above 254.
    QTest::newRow("slave ID 0 (broadcast)") << "deviceAdd" << 1 << 0 << slave.arg(0);
    QTest::newRow("slave ID 255") << "deviceAdd" << 254 << 255 << slave.arg(255);
    QTest::newRow("slave ID 300") << "deviceAdd" << 7 << 300 << slave.arg(300);
    const QString scan = "Scan Rate: %1 refused, allowed 500 to 86400000 ms";
    QTest::newRow("scan rate negative") << "timerSend" << 1000 << -5 << scan.arg(-5);
    QTest::newRow("scan rate 0") << "timerSend" << 500 << 0 << scan.arg(0);
    QTest::newRow("scan rate over a day") << "timerSend" << 86400000 << 86400001 << scan.arg(86400001);
    const QString timeOut = "Response time-out: %1 refused, allowed 0 to 60000 ms";
    QTest::newRow("time-out negative") << "timeOuts" << 0 << -1 << timeOut.arg(-1);
    // 2147483647 is the largest int, far past the 60000 ms limit.
    QTest::newRow("time-out huge") << "timeOuts" << 60000 << 2147483647 << timeOut.arg(2147483647);
    const QString baud = "Baud Rate: %1 refused, allowed 300 to 4000000 bit/s";
    QTest::newRow("baud rate 0") << "baudRate" << 300 << 0 << baud.arg(0);
    QTest::newRow("baud rate 1") << "baudRate" << 9600 << 1 << baud.arg(1);
    QTest::newRow("baud rate too high") << "baudRate" << 4000000 << 4000001 << baud.arg(4000001);
    QTest::newRow("data bits 4") << "dataBits" << 5 << 4 << "Data Bits: 4 refused, allowed 5 to 8";
    QTest::newRow("data bits 9") << "dataBits" << 8 << 9 << "Data Bits: 9 refused, allowed 5 to 8";
    const QString parity = "Parity: %1 refused, allowed 0 (none), 2 (even), 3 (odd), 4 (space) or 5 (mark)";
    // 1 is no QSerialPort::Parity value; it lies between NoParity (0) and EvenParity (2).
    QTest::newRow("parity 1") << "parity" << 2 << 1 << parity.arg(1);
    QTest::newRow("parity unknown") << "parity" << 0 << -1 << parity.arg(-1);
    // 3 is QSerialPort::OneAndHalfStop.
    QTest::newRow("stop bits 0") << "stopBits" << 1 << 0 << "Stop Bits: 0 refused, allowed 1, 2 or 3 (one and a half)";
    QTest::newRow("start address 70000") << "startAddr" << 65535 << 70000
                                         << "Start address: 70000 refused, allowed 0 to 65535";
    QTest::newRow("start address negative") << "startAddr" << 3 << -1 << "Start address: -1 refused, allowed 0 to 65535";
    const QString count = "Value count: %1 refused, allowed 1 to 100, ending at address 65535 at most";
    QTest::newRow("value count 0") << "valueReg" << 1 << 0 << count.arg(0);
    QTest::newRow("value count 101") << "valueReg" << 100 << 101 << count.arg(101);
    QTest::newRow("table 9") << "funCode" << 4 << 9
                             << "Modbus table: 9 refused, allowed 1 (discrete inputs), 2 (coils), 3 (input registers) "
                                "or 4 (holding registers)";
}

// A refused value leaves the property, the store and the notify signal alone
// and says which setting and which range.
void TestMainWindow::settingsOutsideTheirRangeAreRefused()
{
    QFETCH(QString, property);
    QFETCH(int, good);
    QFETCH(int, bad);
    QFETCH(QString, warning);

    MainWindow window;
    const QByteArray name = property.toLatin1();
    // Setting good first makes the bad value a real change, so any store write or notify signal it
    // caused would show below.
    QVERIFY(window.setProperty(name, good));
    QCOMPARE(window.property(name).toInt(), good);
    const QJsonObject stored = ConfigStore::instance().snapshot();
    QSignalSpy console(&window, &MainWindow::debugConsole);
    // The notify signal is looked up from the property's meta data, so each row spies on its own
    // property's signal.
    const QMetaProperty meta = window.metaObject()->property(window.metaObject()->indexOfProperty(name));
    QSignalSpy notify(&window, meta.notifySignal());

    window.setProperty(name, bad);
    QCOMPARE(window.property(name).toInt(), good);
    QCOMPARE(ConfigStore::instance().snapshot(), stored);
    QCOMPARE(notify.count(), 0);
    // Exactly one console line, the warning form of the expected text.
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::warnForm(warning)});
}

void TestMainWindow::unknownDisplayFormatIsRefused()
{
    MainWindow window;
    // "Hex" is set first, so the refused format has a known value to be left at.
    window.setDisplayFormat("Hex");
    const QJsonObject stored = ConfigStore::instance().snapshot();
    QSignalSpy console(&window, &MainWindow::debugConsole);
    QSignalSpy notify(&window, &MainWindow::displayFormatChanged);
    window.setDisplayFormat("Float16 <AB>");
    QCOMPARE(window.displayFormat(), QStringLiteral("Hex"));
    QCOMPARE(ConfigStore::instance().snapshot(), stored);
    QCOMPARE(notify.count(), 0);
    QCOMPARE(consoleLines(console),
             QStringList{ConsoleText::warnForm("Display Format: \"Float16 <AB>\" refused, allowed a display format of "
                                               "the Modbus window, such as \"Hex\" or \"Float32 CD AB\"")});
}

// These setters change the window's values but leave the store snapshot exactly as it was.
void TestMainWindow::plainSettersAreNotRecorded()
{
    MainWindow window;
    const QJsonObject before = ConfigStore::instance().snapshot();
    window.setFunCode(ModbusU::HoldingRegisters);
    window.setStartAddr(7000);
    window.setValueReg(12);
    window.setLoginFactory(true);
    window.setPortname("COM4");
    QCOMPARE(ConfigStore::instance().snapshot(), before);
    QCOMPARE(window.funCode(), ModbusU::HoldingRegisters);
    QCOMPARE(window.startAddr(), 7000);
    QCOMPARE(int(window.valueReg()), 12);
    QCOMPARE(window.loginFactory(), true);
}

// Only names that begin with lowercase "tty" get "/dev/" in front: "TTYS0" and "COM3" stay as
// given, and a name already under /dev is not prefixed twice.
void TestMainWindow::portNameGetsDevPrefix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::newRow("tty") << "ttyUSB0" << "/dev/ttyUSB0";
    QTest::newRow("windows") << "COM3" << "COM3";
    QTest::newRow("upper case") << "TTYS0" << "TTYS0";
    QTest::newRow("already full") << "/dev/ttyS1" << "/dev/ttyS1";
}

void TestMainWindow::portNameGetsDevPrefix()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    MainWindow window;
    window.setPortname(name);
    QCOMPARE(window.portname(), stored);
}

void TestMainWindow::themeIsRecordedOnlyWhenItChanges()
{
    MainWindow window;
    // The theme lives in ConsoleText, not in the window, so it is read there and restored at the
    // end for the tests that follow.
    const int current = ConsoleText::theme();
    ConfigStore::instance().setValue("mainAppWD/Themes", 1, QStringLiteral("marker"));
    // Setting the theme already in force leaves the marker in place under id 1.
    window.setThemeLog(current);
    QCOMPARE(storedValue("mainAppWD/Themes", 1), QJsonValue("marker"));

    // Picks 1 when the current theme is 0 and 0 otherwise, so the call is a real change.
    const int other = current == 0 ? 1 : 0;
    window.setThemeLog(other);
    QCOMPARE(ConsoleText::theme(), other);
    QCOMPARE(storedValue("mainAppWD/Themes", 1), QJsonValue(other));
    window.setThemeLog(current);
    QCOMPARE(ConsoleText::theme(), current);
}

// QML bindings on the properties stay current: each notify signal is emitted
// once per change, with the new value, and never for an unchanged value.
void TestMainWindow::notifySignalsFollowChanges()
{
    MainWindow window;
    QMap<QByteArray, QSharedPointer<QSignalSpy>> spies;
    const QMetaObject *meta = window.metaObject();
    // propertyOffset skips properties inherited from QObject, such as objectName, so only the
    // window's own writable, notifying properties get a spy.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal() && property.isWritable())
            spies.insert(property.name(), QSharedPointer<QSignalSpy>::create(&window, property.notifySignal()));
    }
    QCOMPARE(spies.size(), 21); // every writable property but dataModbus

    const QList<QPair<QByteArray, QVariant>> changes{
        {"nameSensor", "Humi"}, {"portname", "ttyS3"}, {"baudRate", 38400}, {"deviceAdd", 9},
        {"connectType", int(SensorU::TCP)}, {"dataBits", 7}, {"parity", 3}, {"stopBits", 2},
        {"ipAddress", "h"}, {"portSever", "1"}, {"timeOuts", 3}, {"timerSend", 600},
        {"funCode", int(ModbusU::Coils)}, {"startAddr", 5}, {"valueReg", 6}, {"timerBox", true},
        {"loginFactory", true}, {"checkBoxMoreDevice", false}, {"sessionLog", false},
        {"autoReconnect", false}, {"displayFormat", "Float32 CD AB"}};
    // The list has one change per spied property; the QVERIFY2 below catches a name that has no
    // spy.
    QCOMPARE(changes.size(), spies.size());
    for (const auto &change : changes) {
        QSignalSpy *spy = spies.value(change.first).data();
        QVERIFY2(spy, change.first.constData());
        QVERIFY(window.setProperty(change.first, change.second));
        QCOMPARE(spy->count(), 1);
        if (!spy->first().isEmpty()) // loginFactoryChanged() carries no value
            QCOMPARE(spy->first().first().toString(), window.property(change.first).toString());
        // Writing back the value just read is no change and must not emit again.
        QVERIFY(window.setProperty(change.first, window.property(change.first)));
        QCOMPARE(spy->count(), 1);
    }
    // The portname signal carries the name after "/dev/" was put in front.
    QCOMPARE(spies.value("portname")->first().first().toString(), QString("/dev/ttyS3"));
}

// Lists every signal MainWindow itself declares, in declaration order; a signal with a default
// argument gets a second entry without it, e.g. "debugConsole(QString,int)" then
// "debugConsole(QString)", so adding, moving or changing a signal alters this list.
void TestMainWindow::signalsInTheirOrder()
{
    const QStringList expected{
        "debugConsole(QString,int)", "debugConsole(QString)",
        "dataSendConsole(QString,int)", "dataSendConsole(QString)",
        "dataReadConsole(QString,int)", "dataReadConsole(QString)",
        "dataAnalysConsole(QVector<QVariantList>,int)", "dataAnalysConsole(QVector<QVariantList>)",
        "dataFactory(QVector<QVariantList>,int)", "dataFactory(QVector<QVariantList>)",
        "dataAnalysChart(int,QDateTime,double,QString,int)", "dataAnalysChart(int,QDateTime,double,QString)",
        "settupAnalysChart(int,int)", "settupAnalysChart(int)",
        "nameSensorChanged(QString)", "portnameChanged(QString)", "baudRateChanged(QSerialPort::BaudRate)",
        "deviceAddChanged(ushort)", "connectTypeChanged(SensorU::ConnectType)",
        "dataBitsChanged(QSerialPort::DataBits)", "parityChanged(QSerialPort::Parity)",
        "stopBitsChanged(QSerialPort::StopBits)", "ipAddressChanged(QString)", "portSeverChanged(QString)",
        "timeOutsChanged(int)", "retriesChanged(int)", "funCodeChanged(ModbusU::FuncCode)",
        "startAddrChanged(ushort)", "valueRegChanged(ushort)", "timerBoxChanged(bool)",
        "checkBoxMoreDeviceChanged(bool)",
        "checkConnect(bool)", "checkReadInfo(bool)", "clearTable(int)", "clearTable()",
        "startWork(int,int)", "startWork(int)", "finishWork(int,int,int)", "finishWork(int,int)",
        "updatePortComPlugin(QVariant,int)", "updateInterfaceMainApp(int,QVariant)",
        "addScreenDataAnalsys(QString,int,int)", "loginFactoryChanged()",
        "sessionLogChanged(bool)", "autoReconnectChanged(bool)", "demoBusRunningChanged(bool)",
        "fileNote(QString,bool,int)", "displayFormatChanged(QString)", "lineConnectedChanged()"};
    QStringList signalList;
    const QMetaObject &meta = MainWindow::staticMetaObject;
    // methodOffset skips QObject's own methods, and only signals are kept.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            signalList.append(QString::fromLatin1(meta.method(i).methodSignature()));
    }
    QCOMPARE(signalList, expected);
    // The notify signal of timerSend is checked by name, since the list above has no signal named
    // after it.
    QCOMPARE(meta.property(meta.indexOfProperty("timerSend")).notifySignal().name(), QByteArray("retriesChanged"));
}

void TestMainWindow::registerGridAccessors()
{
    MainWindow window;
    // Each address holds its index and each value ten times it, e.g. index 100 holds 1000.
    dataModel_t grid;
    for (int i = 0; i < dataModel_t::kSize; ++i) {
        grid.addresses[size_t(i)] = i;
        grid.values[size_t(i)] = i * 10;
    }
    window.setDataModbus(grid);
    window.getDataTableModbusChange(5, "x");
    // Indices 101 and -1 fall outside the grid and change nothing; index 100 keeps its 1000.
    window.getDataTableModbusChange(101, "ignored");
    window.getDataTableModbusChange(-1, "ignored");
    QCOMPARE(window.getDataModbus().values[5], QVariant("x"));
    QCOMPARE(window.getDataModbus().values[100], QVariant(1000));

    // Reset clears every value but keeps the addresses, as the loop below checks.
    window.resetDataModbus();
    const dataModel_t after = window.getDataModbus();
    for (int i = 0; i < dataModel_t::kSize; ++i) {
        QCOMPARE(after.addresses[size_t(i)], QVariant(i));
        QVERIFY(!after.values[size_t(i)].isValid());
    }
}

void TestMainWindow::selectingAnotherModelDismantlesTheSensorObject()
{
    MainWindow window;
    window.setNameSensor("Humi");
    QCOMPARE(window.getGroupSensor(), int(SensorU::TEMPHUMD_GROUP));
    QCOMPARE(window.getChartType(), 1);

    QSignalSpy interface(&window, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    // A stored list of screens under id 7, which switching to another model must empty.
    ConfigStore::instance().setValue("mainAppWD/Total Screens More Devices", 7,
                                     QVariantList{QVariantMap{{"Name Screen", "A"}, {"Slave ID", 2}}});
    window.setNameSensor("Modbus");
    QCOMPARE(interfaceTypes(interface), (QList<int>{15, 16, 14}));
    QCOMPARE(interface.at(0).at(1).toInt(), -1);
    QCOMPARE(interface.at(1).at(1).toInt(), -1);
    QCOMPARE(interface.at(2).at(1), QVariant(false));
    QCOMPARE(storedValue("mainAppWD/Total Screens More Devices", 7), QJsonValue(QJsonArray()));
    QCOMPARE(storedValue("mainAppWD/Name Sensor", 2), QJsonValue("Modbus"));
    QCOMPARE(window.getChartType(), 0); // no sensor object now
    QCOMPARE(consoleLines(console), QStringList{ConsoleText::infoForm("Sensor select is: Modbus")});
}

void TestMainWindow::selectingTheSameModelKeepsTheSensorObject()
{
    MainWindow window;
    window.setNameSensor("Humi");
    QCOMPARE(window.getGroupSensor(), 1);
    QSignalSpy chart(&window, SIGNAL(settupAnalysChart(int, int)));
    QSignalSpy interface(&window, SIGNAL(updateInterfaceMainApp(int, QVariant)));
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));

    // The same name is no change: no line, and the object stays.
    window.setNameSensor("Humi");
    QCOMPARE(console.count(), 0);
    QCOMPARE(window.getGroupSensor(), 1);
    QCOMPARE(chart.count(), 0);
    QCOMPARE(interface.count(), 0);
}

void TestMainWindow::checkPortExist_data()
{
    QTest::addColumn<QString>("portname");
    QTest::addColumn<QVariantList>("ports");
    QTest::addColumn<bool>("exists");
    // The window holds "/dev/ttyUSB0" while the list holds bare names, so the check compares
    // without the prefix.
    QTest::newRow("dev prefix dropped") << "ttyUSB0" << QVariantList{"ttyS0", "ttyUSB0"} << true;
    QTest::newRow("absent") << "ttyUSB1" << QVariantList{"ttyS0", "ttyUSB0"} << false;
    QTest::newRow("windows") << "COM3" << QVariantList{"COM3"} << true;
    QTest::newRow("empty list") << "COM3" << QVariantList{} << false;
    // An empty name matches only an empty entry in the list.
    QTest::newRow("empty name, no empty entry") << "" << QVariantList{"COM1"} << false;
    QTest::newRow("empty name, empty entry") << "" << QVariantList{"COM1", ""} << true;
}

void TestMainWindow::checkPortExist()
{
    QFETCH(QString, portname);
    QFETCH(QVariantList, ports);
    QFETCH(bool, exists);
    MainWindow window;
    window.setPortname(portname);
    QCOMPARE(window.checkPortExist(ports), exists);
    QStringList asStrings;
    for (const QVariant &p : ports)
        asStrings.append(p.toString());
    // The same ports as a QStringList inside the QVariant must give the same answer as the
    // QVariantList.
    QCOMPARE(window.checkPortExist(QVariant(asStrings)), exists);
}

// The scene writes numbers into the enumeration and narrow properties and
// reads the baud-rate list as an array of objects.
void TestMainWindow::sceneWritesPropertiesAndReadsBaudRates()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // Component.onCompleted writes plain numbers into enumeration and unsigned short properties
    // the way panels write them from script; rates() joins each baud-rate object as map:baud.
    component.setData(R"(
        import QtQml 2.15
        import my_mainWindow 1.0
        MainWindow {
            nameSensor: "Modbus"
            // The panels write their values from script when they are complete.
            Component.onCompleted: {
                baudRate = 9600; dataBits = 8; parity = 0; stopBits = 1
                deviceAdd = 1; timeOuts = 1000; timerSend = 1000; timerBox = true
                connectType = 1; funCode = 4; startAddr = 2; valueReg = 3
            }
            function rates() {
                var list = getListBaudrate();
                var out = [];
                for (var i = 0; i < list.length; ++i)
                    out.push(list[i].map + ":" + list[i].baud);
                return out.join(",");
            }
        })",
                      QUrl("qrc:/probe.qml"));
    QScopedPointer<QObject> object(component.create());
    // The component's error text in the message shows why the QML failed to build.
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *window = qobject_cast<MainWindow *>(object.data());
    QVERIFY(window);
    QCOMPARE(int(window->baudRate()), 9600);
    QCOMPARE(int(window->dataBits()), 8);
    QCOMPARE(int(window->parity()), 0);
    QCOMPARE(int(window->stopBits()), 1);
    QCOMPARE(int(window->deviceAdd()), 1);
    QCOMPARE(window->timerBox(), true);
    QCOMPARE(int(window->connectType()), 1);
    QCOMPARE(int(window->funCode()), 4);
    QCOMPARE(window->startAddr(), 2);
    QCOMPARE(int(window->valueReg()), 3);

    QVariant rates;
    QVERIFY(QMetaObject::invokeMethod(window, "rates", Q_RETURN_ARG(QVariant, rates)));
    // The third catalogue entry has no map, so it reads as 0.
    QCOMPARE(rates.toString(), QString("1:4800,2:9600,0:19200"));
}

void TestMainWindow::baudRateListBelongsToTheScene()
{
    QQmlEngine engine;
    MainWindow window;
    window.setNameSensor("Modbus");
    const QVariant list = window.getListBaudrate();
    const auto objects = list.value<QList<QObject *>>();
    QCOMPARE(objects.size(), 3);
    QList<QPointer<QObject>> watched;
    for (QObject *object : objects) {
        // No parent and JavaScript ownership let the engine's garbage collector delete each object
        // once no script value refers to it.
        QCOMPARE(object->parent(), nullptr);
        QCOMPARE(QQmlEngine::objectOwnership(object), QQmlEngine::JavaScriptOwnership);
        // A QPointer turns null when its object is deleted, which the wait below polls.
        watched.append(object);
    }
    // Once the scene drops the list, its collector frees every object.
    {
        // Held only inside this block, so the script reference is gone after it.
        QJSValue held = engine.toScriptValue(list);
        QCOMPARE(held.property("length").toInt(), 3);
        QCOMPARE(held.property(1).property("baud").toInt(), 9600);
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Each try runs a collection and then delivers deferred deletes, repeating for up to
            // 10 s until every watched pointer is null.
            engine.collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (const auto &p : qAsConst(watched))
                if (p)
                    return false;
            return true;
        }(),
        10000);

    // Without a catalogue the list is the single entry 0, 0.
    TestSupport::removeCatalogue();
    const auto fallback = window.getListBaudrate().value<QList<QObject *>>();
    // The catalogue is written back before the checks, so later tests still find it even when a
    // check here fails.
    QVERIFY(TestSupport::writeCatalogue(kCatalogue));
    QCOMPARE(fallback.size(), 1);
    QCOMPARE(fallback.first()->property("map").toInt(), 0);
    QCOMPARE(fallback.first()->property("baud").toInt(), 0);
    QCOMPARE(QQmlEngine::objectOwnership(fallback.first()), QQmlEngine::JavaScriptOwnership);
    // These objects were never handed to an engine, so nothing would collect them; the test
    // deletes them itself.
    qDeleteAll(fallback);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

/*
 * Checks how the application starts by running a separate probe program, named by
 * BRIXEL_STARTUP_PROBE, on a scene URL with optional extra arguments. Each run reads the probe's
 * exit status and the key=value lines it prints. These runs cover showing the main window, closing
 * it, a missing or broken root scene that ends the program with -1, a broken later component that
 * does not, and the logging rules the program sets. The last tests load QML inside this process.
 * They need registerQmlTypes(), which initTestCase calls first, to check that the enum-holding
 * types cannot be created and that their keys reach QML with their numbers.
 */
#include "app/registration.h"

#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct ProbeRun {
    // -100 stays when the probe does not finish within the time limit, and -200 marks a crash, so
    // neither can pass for a real exit code.
    int exitCode = -100;
    QString output;
};

ProbeRun runProbe(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(qEnvironmentVariable("BRIXEL_STARTUP_PROBE"), args);
    ProbeRun run;
    // A hung probe is killed and waited for so it leaves no process behind; the run then reports
    // -100.
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished();
        return run;
    }
    run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -200;
    // Only standard output is kept; the tests look for the probe's key=value lines there.
    run.output = QString::fromUtf8(probe.readAllStandardOutput());
    return run;
}

QString writeQml(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // If the file cannot be written, the path is still returned and the probe then fails to load
    // it.
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void mainSceneShowsTheWindow();
    void closingTheMainWindowEndsTheProgram();
    void missingRootObjectExitsWithMinusOne_data();
    void missingRootObjectExitsWithMinusOne();
    void failedLaterComponentDoesNotStopTheProgram();
    void loggingRuleIsAddedToTheUsersRules_data();
    void loggingRuleIsAddedToTheUsersRules();
    void enumHoldersAreNotCreatable_data();
    void enumHoldersAreNotCreatable();
    void enumKeysAreVisibleToQml();

private:
    QTemporaryDir dir_;
};

void TestStartup::initTestCase()
{
    QVERIFY(QFile::exists(qEnvironmentVariable("BRIXEL_STARTUP_PROBE")));
    QVERIFY(dir_.isValid());
    // Registers the QML types in this process for the in-process QML tests at the end.
    registerQmlTypes();
}

void TestStartup::mainSceneShowsTheWindow()
{
    const ProbeRun run = runProbe({"qrc:/main.qml"});
    QCOMPARE(run.exitCode, 0);
    // The probe prints the main window's title once the scene has loaded.
    QVERIFY2(run.output.contains("title=Brixel Sensor\n"), qPrintable(run.output));
    // The chart's per-redraw pictures go back to the system when freed.
    if (!run.output.contains("large-buffer-mapped=n/a"))
        QVERIFY2(run.output.contains("large-buffer-mapped=yes\n"), qPrintable(run.output));
}

// The host window is never shown, so it has no platform window; the scene
// ends the program itself when the main window's close button is pressed.
void TestStartup::closingTheMainWindowEndsTheProgram()
{
    const ProbeRun run = runProbe({"qrc:/main.qml", "--close-main"});
    // Exit code 0 shows that the close ended the program normally, rather than by the time limit
    // (-100) or a crash (-200).
    QVERIFY2(run.output.contains("host-platform-window=no\n"), qPrintable(run.output));
    QCOMPARE(run.exitCode, 0);
}

void TestStartup::missingRootObjectExitsWithMinusOne_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("no such resource") << "qrc:/no-such-scene.qml";
    // broken is a placeholder that the test replaces with a temporary file whose QML uses a type
    // that does not exist.
    QTest::newRow("scene with an error") << "broken";
}

void TestStartup::missingRootObjectExitsWithMinusOne()
{
    QFETCH(QString, url);
    if (url == "broken")
        url = writeQml(dir_, "broken.qml", "import QtQuick 2.15\nItem { NoSuchType {} }\n");
    const ProbeRun run = runProbe({url});
    QCOMPARE(run.exitCode, 255); // -1 as a process exit status
    // No title line means no window was set up before the program exited.
    QVERIFY(!run.output.contains("title="));
}

void TestStartup::failedLaterComponentDoesNotStopTheProgram()
{
    const QString broken = writeQml(dir_, "later.qml", "import QtQuick 2.15\nItem { NoSuchType {} }\n");
    // The second argument names a component loaded after the main scene. Its error changes neither
    // the exit code nor the title.
    const ProbeRun run = runProbe({"qrc:/main.qml", broken});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.output.contains("title=Brixel Sensor\n"));
}

void TestStartup::loggingRuleIsAddedToTheUsersRules_data()
{
    QTest::addColumn<QString>("userRules");
    QTest::addColumn<QString>("rules");
    QTest::newRow("none") << QString() << "qml=false";
    QTest::newRow("modbus logging kept") << "qt.modbus*=true" << "qt.modbus*=true;qml=false";
    QTest::newRow("ours comes last") << "*.debug=true" << "*.debug=true;qml=false";
}

void TestStartup::loggingRuleIsAddedToTheUsersRules()
{
    QFETCH(QString, userRules);
    QFETCH(QString, rules);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed first, so that the none row starts with no rules at all.
    env.remove("QT_LOGGING_RULES");
    if (!userRules.isEmpty())
        env.insert("QT_LOGGING_RULES", userRules);
    const ProbeRun run = runProbe({"qrc:/main.qml"}, env);
    QCOMPARE(run.exitCode, 0);
    // The probe prints the rules in effect. qml=false is appended after the user's rules with a
    // semicolon, and since later Qt logging rules override earlier ones, it wins over *.debug=true
    // for the qml category.
    QVERIFY2(run.output.contains("QT_LOGGING_RULES=" + rules + "\n"), qPrintable(run.output));
}

void TestStartup::enumHoldersAreNotCreatable_data()
{
    QTest::addColumn<QByteArray>("module");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("message");

    // Each registration gives its own reason text, so each row names the part it expects to find.
    QTest::newRow("SENSOR") << QByteArray("enumSensor") << QByteArray("SENSOR") << "Error: only enums";
    QTest::newRow("FC") << QByteArray("enumFucModbusDevice") << QByteArray("FC") << "Error: only enums";
    QTest::newRow("AppEnum") << QByteArray("app.allEnum") << QByteArray("AppEnum")
                             << "Not creatable as it is an enum type";
    QTest::newRow("QSerialPort") << QByteArray("serialEnum") << QByteArray("QSerialPort")
                                 << "enum in class QSerialPort";
}

void TestStartup::enumHoldersAreNotCreatable()
{
    QFETCH(QByteArray, module);
    QFETCH(QByteArray, type);
    QFETCH(QString, message);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The source imports the module and tries to instantiate the enum-holding type, which must
    // fail with the expected reason.
    component.setData("import QtQuick 2.15\nimport " + module + " 1.0\nItem { " + type + " {} }\n", QUrl());
    QVERIFY(component.isError());
    QVERIFY2(component.errorString().contains(message), qPrintable(component.errorString()));
}

void TestStartup::enumKeysAreVisibleToQml()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\n"
                      "import enumSensor 1.0\nimport enumFucModbusDevice 1.0\nimport app.allEnum 1.0\n"
                      "import serialEnum 1.0\nimport my_tabledata 1.0\n"
                      "QtObject {\n"
                      "  property var values: [SENSOR.MODBUS_GROUP, SENSOR.UNKNOWN, SENSOR.TEMP_HUMI_C02_CHART,\n"
                      "    SENSOR.LINE_RELAY, SENSOR.LEAK_WATER_DES, FC.HoldingRegisters,\n"
                      "    AppEnum.RESET_SIZE_TABLE_DATA, AppEnum.SCREEN_DIALOG_FILL_ID, QSerialPort.Baud9600,\n"
                      "    QSerialPort.EvenParity, TableData.BAUDRATE_DIA, TableData.THEME_LIGHT]\n"
                      "}\n",
                      QUrl());
    // QScopedPointer deletes the created object at the end of the test.
    QScopedPointer<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    const QVariantList values = object->property("values").toList();
    // The values come in source order; QSerialPort.Baud9600 is 9600 and EvenParity is 2, as Qt
    // Serial Port defines them.
    QCOMPARE(values, (QVariantList{2, 9, 2, 26, 11, 4, 16, -2, 9600, 2, 1, 1}));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

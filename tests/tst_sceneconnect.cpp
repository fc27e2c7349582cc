// The connection panels of the real scene (qrc:/main.qml with its real
// MainWindow) driven like an engineer does, against brixel-sim on a
// pseudo-terminal: connect and read, scan, write from the Modbus window, the
// port vanishing, the factory login. Any QML warning fails the test.

#include "app/appenum.h"
#include "settings/factorypassword.h"
#include "tests/controllersupport.h"
#include "tests/scenefixture.h"
#include "tests/simulatorfixture.h"
#include "tests/testsupport.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>


namespace {

using namespace SceneFixture;

// The model is named twice: as the simulator's device, with "@" and the slave ID appended, and as
// the scene's nameSensor. The simulator and the scene therefore describe the same transmitter.
const QString kModel = QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485");
// initTestCase stores this password as the factory password. factoryLoginByReturn types it after a
// wrong one.
const QString kPassword = QStringLiteral("scene-test-password");
// SensorU::WorkType
constexpr int kReadInfo = 1;
// Each of these codes goes to countWork with a finishWork spy, so only finished works of that kind
// are counted.
constexpr int kWrite = 3;
constexpr int kScanId = 6;


// Sends one key click per character, using the character's Latin-1 code as the key. The texts
// typed here ("wrong" and kPassword) are plain ASCII.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The analysis tables of the main screen that a read-info pass delivers.
int countTables(const QSignalSpy &spy)
{
    // The spy is on dataAnalysConsole(QVector<QVariantList>, int), and only emissions whose int is
    // 0 are counted. Each comparison adds 1 or 0, so emissions with 0, 1 and 0 give 2.
    int count = 0;
    for (const QList<QVariant> &args : spy)
        count += args.value(1).toInt() == 0;
    return count;
}

// Reads the status at this moment only. States that pass quickly need a PropertyHistory started
// beforehand.
QString statusText(const Scene &scene)
{
    return scene.find(QStringLiteral("stateConnectDevice"))->property("statusText").toString();
}

} // namespace

// Every value a property takes, in order: some states of the scene last only
// until the next event (the status text reads "connected" until the reading
// starts).
class PropertyHistory : public QObject
{
    Q_OBJECT
public:
    // The notify signal of the named property is found at run time, so the connection is made
    // through QMetaMethod rather than a typed signal. Later values are recorded only if the
    // property has a notify signal.
    PropertyHistory(QObject *object, const char *name)
        : object_(object)
        , name_(name)
    {
        const QMetaObject *meta = object->metaObject();
        const QMetaMethod notify = meta->property(meta->indexOfProperty(name)).notifySignal();
        // indexOfSlot needs the normalised signature "record()". The slot is looked up on this
        // object's own meta-object, not on the watched one.
        connect(object, notify, this, metaObject()->method(metaObject()->indexOfSlot("record()")));
        // The value at construction becomes the first entry. A state that is already showing is
        // therefore recorded even if it never changes afterwards.
        record();
    }

    // Every notification appends an entry, including a repeat of the same text. Callers search the
    // list with contains, so a status that has already been replaced still counts.
    QStringList values;

public slots:
    // Each value is stored as its QVariant string form, and the list is compared against the
    // scene's status texts.
    void record() { values.append(object_->property(name_).toString()); }

private:
    // Not owned. The history is created on the stack inside a test, so it ends before the scene it
    // watches is reset in cleanup.
    QObject *object_;
    // Only the pointer is kept, so the name must outlive the history. The callers pass string
    // literals.
    const char *name_;
};

// Qt Test runs each private slot as a test function. init runs before every test and cleanup after
// it, around a fresh link, scene and simulator.
class TestSceneConnect : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all the tests: it installs the catalogue and the factory password that
    // every scene and simulator later reads, then prepares the program scene.
    void initTestCase();
    void init();
    void cleanup();

    void portListFollowsTheWatcher();
    void connectReadsOnceOrCyclically_data();
    void connectReadsOnceOrCyclically();
    void unplugWhileConnected();
    void autoScanFindsTheDeviceThenConnects();
    void autoScanOnASilentBusFails();
    void writeIsFollowedByARead_data();
    void writeIsFollowedByARead();
    void factoryLoginByReturn();
    void connectionWindowMadeAfterAConfiguration();

private:
    // Starts the simulator with the model on `slave` behind a link that the
    // port watcher lists; the scene is loaded afterwards.
    bool startSimulator(const QStringList &extra = {}, int slave = 1);
    void loadScene();
    void connectThroughScene(bool cyclic);

    // Holds every test's link path. The directory lasts for the whole run, so numbered links never
    // collide with earlier ones.
    QTemporaryDir dir_;
    // The current test's link path. init replaces it, and startSimulator and loadScene both use
    // it.
    QString link_;
    // Numbers the links: the first test gets ttyBRIXEL1, the second ttyBRIXEL2, and so on.
    int tests_ = 0;
    // Stopped in cleanup after the scene has been destroyed.
    SimulatorProcess sim_;
    // The list the port watcher reports. Tests set it to add, move or remove ports.
    ControllerSupport::PortList ports_;
    // Null until a test loads a scene. cleanup checks its QML warnings and then destroys it.
    QScopedPointer<Scene> scene_;
};

void TestSceneConnect::initTestCase()
{
    QVERIFY(TestSupport::installShippedCatalogue());
    QVERIFY(FactoryPassword::store(kPassword, FactoryPassword::settingsPath()));
    prepareProgramScene();
    QVERIFY(dir_.isValid());
}

// A link of its own for every test: a simulator that is slow to go away
// cannot take the next one's link with it.
void TestSceneConnect::init()
{
    // The pre-increment starts the numbering at 1.
    link_ = dir_.filePath(QStringLiteral("ttyBRIXEL%1").arg(++tests_));
    // Only the new link is listed, so loadScene can rely on the watcher taking it as the first and
    // only entry.
    ports_.set({link_});
}

void TestSceneConnect::cleanup()
{
    // Any QML warning collected by the scene fails the current test, and the warnings are printed
    // one per line. This runs before the reset, because the warnings disappear with the scene.
    if (scene_)
        QVERIFY2(scene_->warnings.isEmpty(), qPrintable(scene_->warnings.join(QLatin1Char('\n'))));
    // The scene goes before the simulator, so the scene is never left talking to a stopped
    // simulator.
    scene_.reset();
    sim_.stop();
}

bool TestSceneConnect::startSimulator(const QStringList &extra, int slave)
{
    // With the default slave of 1, the device argument is the model name followed by "@1".
    // autoScanFindsTheDeviceThenConnects passes 7 and gets "@7".
    QStringList arguments{"--catalogue", TestSupport::shippedCataloguePath(), "--device",
                          kModel + QLatin1Char('@') + QString::number(slave),
                          "--link", link_};
    // Extra options such as "--baud 19200" or "--no-wire-delay" follow the fixed ones.
    arguments << extra;
    // A failed start is reported as a warning with the process's error text. The false result
    // makes the caller's QVERIFY fail the test.
    if (!sim_.start(arguments)) {
        qWarning() << sim_.errorString();
        return false;
    }
    return true;
}

// The scene with the model selected and the simulator's port taken from the
// watcher's list (the first entry, as nothing was chosen before).
void TestSceneConnect::loadScene()
{
    // Any scene from before is destroyed by the reset.
    scene_.reset(new Scene);
    QVERIFY(scene_->loaded());
    QObject *mainWD = scene_->mainWD();
    QVERIFY(mainWD);
    // Selecting the model here makes the scene read the transmitter the simulator plays.
    mainWD->setProperty("nameSensor", kModel);
    // Waits up to ten seconds for the watcher's list to reach the scene. init listed only link_,
    // so portname must become exactly link_.
    QTRY_COMPARE_WITH_TIMEOUT(mainWD->property("portname").toString(), link_, 10000);
    // The search is restricted to the settings frame's port control, because the connection window
    // has a combobox1 of its own.
    QObject *portCombo = scene_->find(QStringLiteral("combobox1"), scene_->inSettings(QStringLiteral("portCOMWD")));
    QCOMPARE(portCombo->property("currentText").toString(), link_);
}

void TestSceneConnect::connectThroughScene(bool cyclic)
{
    // Ticks or unticks the scan rate box first. Ticked means the read-info pass repeats; unticked
    // means one pass and then a disconnect.
    QObject *settings = scene_->settings();
    call(settings, "setScanRateChecked", cyclic);
    // The history starts before the click. A "connected" status that lasts only until reading
    // starts is then still caught by the check below.
    PropertyHistory status(scene_->find(QStringLiteral("stateConnectDevice")), "statusText");
    click(scene_->inSettings(QStringLiteral("buttonConnect")));
    // Callers test currentTestFailed afterwards, because a QTRY failure here returns only from
    // this helper.
    QTRY_VERIFY_WITH_TIMEOUT(status.values.contains(QStringLiteral("<i>Device is connected</i>")), 10000);
}

// Both port combos take each new list; the chosen port stays chosen and
// shown while it is listed, wherever it moves; the first entry is taken when it vanishes, and a failed
// enumeration leaves no port.
void TestSceneConnect::portListFollowsTheWatcher()
{
    // Bare names are listed here. The test expects the combos to show them as given and portname
    // to get them under /dev/, while loadScene expects link_'s full path unchanged.
    ports_.set({"ttyA", "ttyB"});
    scene_.reset(new Scene);
    QVERIFY(scene_->loaded());
    QObject *mainWD = scene_->mainWD();
    QObject *combo = scene_->find(QStringLiteral("combobox1"), scene_->inSettings(QStringLiteral("portCOMWD")));
    QObject *window = scene_->find(QStringLiteral("connectOptionsWindow"));
    QObject *windowCombo = scene_->find(QStringLiteral("combobox1"), scene_->find(QStringLiteral("portCOMWD2"), window));
    // Nothing was chosen before, so the first entry, ttyA, is taken.
    QTRY_COMPARE_WITH_TIMEOUT(mainWD->property("portname").toString(), QStringLiteral("/dev/ttyA"), 10000);
    // The connection window's combo received the same two entries.
    QCOMPARE(windowCombo->property("count").toInt(), 2);

    // Choosing in the settings combo reaches portname and the window's combo at once, without
    // waiting for another list.
    combo->setProperty("currentIndex", 1);
    QCOMPARE(mainWD->property("portname").toString(), QStringLiteral("/dev/ttyB"));
    QCOMPARE(windowCombo->property("currentIndex").toInt(), 1);

    // ttyA is gone but the chosen ttyB is still listed at index 1, so it stays chosen.
    ports_.set({"ttyC", "ttyB"});
    QTRY_COMPARE_WITH_TIMEOUT(combo->property("count").toInt(), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(windowCombo->property("currentText").toString(), QStringLiteral("ttyB"), 10000);
    QCOMPARE(mainWD->property("portname").toString(), QStringLiteral("/dev/ttyB"));

    // A port listed before the chosen one moves it: both combos still show it.
    ports_.set({"ttyZ", "ttyC", "ttyB"});
    // ttyB is now at index 2. Both combos must follow it there rather than keep index 1, which now
    // shows ttyC.
    QTRY_COMPARE_WITH_TIMEOUT(combo->property("count").toInt(), 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(combo->property("currentText").toString(), QStringLiteral("ttyB"), 10000);
    QCOMPARE(windowCombo->property("currentText").toString(), QStringLiteral("ttyB"));
    QCOMPARE(mainWD->property("portname").toString(), QStringLiteral("/dev/ttyB"));

    // The chosen ttyB vanishes, so the first entry, ttyD, becomes the port everywhere.
    ports_.set({"ttyD", "ttyE", "ttyF"});
    QTRY_COMPARE_WITH_TIMEOUT(mainWD->property("portname").toString(), QStringLiteral("/dev/ttyD"), 10000);
    QCOMPARE(combo->property("currentText").toString(), QStringLiteral("ttyD"));
    QCOMPARE(windowCombo->property("currentText").toString(), QStringLiteral("ttyD"));

    // An empty list stands for a failed enumeration: the combo shows its placeholder text and
    // portname becomes empty.
    ports_.set({});
    QTRY_COMPARE_WITH_TIMEOUT(combo->property("currentText").toString(), QStringLiteral("No Port !"), 10000);
    QCOMPARE(mainWD->property("portname").toString(), QString());
}

void TestSceneConnect::connectReadsOnceOrCyclically_data()
{
    QTest::addColumn<bool>("cyclic");
    QTest::newRow("scan rate unticked: one pass, then disconnected") << false;
    QTest::newRow("scan rate ticked: passes repeat until Disconnect") << true;
}

void TestSceneConnect::connectReadsOnceOrCyclically()
{
    // The same connect is checked in both modes. Only the scan rate box differs.
    QFETCH(bool, cyclic);
    QVERIFY(startSimulator());
    loadScene();
    if (QTest::currentTestFailed())
        return;
    QObject *mainWD = scene_->mainWD();
    QObject *settings = scene_->settings();
    QObject *connect = scene_->inSettings(QStringLiteral("buttonConnect"));
    // Set to 500 ms, so the cyclic row sees three passes well within its timeout.
    call(settings, "setScanRate", 500);
    // The spies start before the connect, so every emission from the connect on is counted.
    QSignalSpy finished(mainWD, SIGNAL(finishWork(int, int, int)));
    QSignalSpy tables(mainWD, SIGNAL(dataAnalysConsole(QVector<QVariantList>, int)));
    QSignalSpy links(mainWD, SIGNAL(checkConnect(bool)));

    connectThroughScene(cyclic);
    if (QTest::currentTestFailed())
        return;
    // While connected, the connect button offers Disconnect and the serial view is not hidden.
    QCOMPARE(connect->property("text").toString(), QStringLiteral("Disconnect"));
    QCOMPARE(scene_->root()->property("hideSerial").toBool(), false);
    // The connect pressed the read-info button by itself.
    QTRY_VERIFY_WITH_TIMEOUT(countTables(tables) >= 1, 15000);

    // With the box unticked the connection ends by itself after one pass.
    if (!cyclic) {
        QTRY_COMPARE_WITH_TIMEOUT(connect->property("text").toString(), QStringLiteral("Connect"), 10000);
        QCOMPARE(statusText(*scene_), QStringLiteral("<i>Device is disconnected</i>"));
        // Exactly one finished read-info work and one table show the pass was not repeated.
        QCOMPARE(countWork(finished, kReadInfo), 1);
        QCOMPARE(countTables(tables), 1);
        // checkConnect is emitted twice, once across the connect and once across the disconnect
        // that follows.
        QCOMPARE(links.count(), 2);
        return;
    }
    // A cyclic read-info work runs until it is stopped; each pass delivers a table.
    QTRY_VERIFY_WITH_TIMEOUT(countTables(tables) >= 3, 20000);
    // A cyclic work reports no finish while it runs, even after three passes.
    QCOMPARE(countWork(finished, kReadInfo), 0);
    QCOMPARE(connect->property("text").toString(), QStringLiteral("Disconnect"));
    click(connect);
    QTRY_COMPARE_WITH_TIMEOUT(connect->property("text").toString(), QStringLiteral("Connect"), 10000);
    // After Disconnect the serial view is hidden again.
    QCOMPARE(scene_->root()->property("hideSerial").toBool(), true);
}

void TestSceneConnect::unplugWhileConnected()
{
    QVERIFY(startSimulator());
    loadScene();
    if (QTest::currentTestFailed())
        return;
    QObject *mainWD = scene_->mainWD();
    QObject *connect = scene_->inSettings(QStringLiteral("buttonConnect"));
    call(scene_->settings(), "setScanRate", 500);
    connectThroughScene(true);
    if (QTest::currentTestFailed())
        return;
    // These spies start only after the connection is up, so the counts below cover the unplug
    // alone.
    QSignalSpy links(mainWD, SIGNAL(checkConnect(bool)));
    QSignalSpy console(mainWD, SIGNAL(debugConsole(QString, int)));
    QSignalSpy portLists(mainWD, SIGNAL(updatePortComPlugin(QVariant, int)));

    // The list is emptied before the simulator unplugs, so the next enumeration finds no port.
    ports_.set({});
    QVERIFY(sim_.command(QStringLiteral("unplug")));

    // On time-out the failure message shows the console lines collected so far.
    QTRY_VERIFY2_WITH_TIMEOUT(connect->property("text").toString() == QStringLiteral("Connect"),
                              qPrintable(ControllerSupport::consoleLines(console).join(QLatin1Char('\n'))), 15000);
    QCOMPARE(statusText(*scene_), QStringLiteral("<i>Device is disconnected</i>"));
    // The watcher runs again and its empty list reaches the scene.
    QTRY_VERIFY_WITH_TIMEOUT(!portLists.isEmpty(), 10000);
    QObject *portCombo = scene_->find(QStringLiteral("combobox1"), scene_->inSettings(QStringLiteral("portCOMWD")));
    QTRY_COMPARE(portCombo->property("currentText").toString(), QStringLiteral("No Port !"));
    QCOMPARE(mainWD->property("portname").toString(), QString());
    // Another list arrives a second later: by then everything has settled.
    QTRY_VERIFY_WITH_TIMEOUT(portLists.count() >= 2, 10000);
    // Exactly one checkConnect, carrying false, means the unplug caused a single disconnect and no
    // attempt to reconnect.
    QCOMPARE(links.count(), 1);
    QCOMPARE(links.first().first().toBool(), false);
    const QStringList lines = ControllerSupport::consoleLines(console);
    // One "USB unplugin" console line, although at least two port lists arrived.
    QCOMPARE(lines.filter(QStringLiteral("USB unplugin")).count(), 1);
    QCOMPARE(connect->property("text").toString(), QStringLiteral("Connect"));
}

// The engineer's path with an unknown device: Auto Scan, watch the progress,
// and connect at the ID and baud rate it found.
void TestSceneConnect::autoScanFindsTheDeviceThenConnects()
{
    // The device sits on slave 7 at 19200 and answers the broadcast probe. The scene starts at
    // 9600 (autoScanOnASilentBusFails sees it keep that rate), so the scan has to find both the ID
    // and the baud rate.
    QVERIFY(startSimulator({"--baud", "19200", "--answer-broadcast-probe"}, 7));
    loadScene();
    if (QTest::currentTestFailed())
        return;
    QObject *mainWD = scene_->mainWD();
    QObject *dialog = scene_->find(QStringLiteral("dialogScanID"));
    // The dialog closes itself after this delay, which the test waits for before checking the
    // settings frame.
    dialog->setProperty("closeDelayMs", 300);
    // A short response time-out keeps every probe brief, so the whole scan fits within the
    // 30-second wait below.
    call(scene_->find(QStringLiteral("connectOptions")), "setTimeOut", 200);
    // The progress spy is on the dialog itself, so every step of the scan is counted.
    QSignalSpy progress(dialog, SIGNAL(progressChanged()));
    QSignalSpy finished(mainWD, SIGNAL(finishWork(int, int, int)));
    QSignalSpy tables(mainWD, SIGNAL(dataAnalysConsole(QVector<QVariantList>, int)));
    QObject *scan = scene_->inSettings(QStringLiteral("buttonScanId"));

    click(scan);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), 5000);
    // While the scan runs, the button shows its busy text.
    QCOMPARE(scan->property("text").toString(), QStringLiteral("Scanning ..."));
    QTRY_COMPARE_WITH_TIMEOUT(countWork(finished, kScanId), 1, 30000);
    QCOMPARE(scene_->find(QStringLiteral("warnText"), dialog)->property("text").toString(),
             QStringLiteral("<i>Scan success</i>"));
    // At least two progress changes, ending at 100, show the dialog moved on its way rather than
    // jumping straight to the end.
    QVERIFY(progress.count() >= 2);
    QCOMPARE(dialog->property("progress").toInt(), 100);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), 5000);
    // Once the dialog is closed, progress is back at 0 for the next scan.
    QCOMPARE(dialog->property("progress").toInt(), 0);
    QCOMPARE(scan->property("text").toString(), QStringLiteral("Auto Scan"));

    // The settings frame now shows what was found.
    QCOMPARE(mainWD->property("baudRate").toInt(), 19200);
    // The found slave ID reaches the controller as well as the spin box checked below.
    QCOMPARE(mainWD->property("deviceAdd").toInt(), 7);
    QObject *baudCombo = scene_->find(QStringLiteral("combobox1"), scene_->inSettings(QStringLiteral("baudRate1")));
    QCOMPARE(baudCombo->property("currentText").toString(), QStringLiteral("19200"));
    QObject *slaveSpin = scene_->find(QStringLiteral("spinBox1"), scene_->inSettings(QStringLiteral("deviceAdd")));
    QCOMPARE(slaveSpin->property("value").toInt(), 7);

    connectThroughScene(true);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(countTables(tables) >= 1, 15000);
    // A request starting with "07 03" is a Modbus read of holding registers addressed to slave 7,
    // so the connection used the ID the scan found.
    QVERIFY(sim_.requestLog().filter(QRegularExpression(QStringLiteral("^07 03 "))).count() >= 1);
}

void TestSceneConnect::autoScanOnASilentBusFails()
{
    // The device answers only its own ID: the probes to 255 and 0 go unheard.
    QVERIFY(startSimulator());
    loadScene();
    if (QTest::currentTestFailed())
        return;
    QObject *mainWD = scene_->mainWD();
    QObject *dialog = scene_->find(QStringLiteral("dialogScanID"));
    dialog->setProperty("closeDelayMs", 300);
    // With a short time-out the unanswered probes fail quickly.
    call(scene_->find(QStringLiteral("connectOptions")), "setTimeOut", 100);
    QSignalSpy finished(mainWD, SIGNAL(finishWork(int, int, int)));
    QSignalSpy tables(mainWD, SIGNAL(dataAnalysConsole(QVector<QVariantList>, int)));
    QObject *scan = scene_->inSettings(QStringLiteral("buttonScanId"));

    click(scan);
    // The scan has to finish with -1, the same code the write test expects when the device refuses
    // a write.
    QTRY_COMPARE_WITH_TIMEOUT(countWork(finished, kScanId, -1), 1, 30000);
    QCOMPARE(scene_->find(QStringLiteral("warnText"), dialog)->property("text").toString(),
             QStringLiteral("<i>Scan fail</i>"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), 5000);
    QCOMPARE(scan->property("text").toString(), QStringLiteral("Auto Scan"));
    // A failed scan leaves the baud rate as it was.
    QCOMPARE(mainWD->property("baudRate").toInt(), 9600);

    // The scene is still usable: a connect at the old settings reads the device.
    connectThroughScene(false);
    // The connect is not cyclic, so one table is enough.
    QTRY_VERIFY_WITH_TIMEOUT(countTables(tables) >= 1, 15000);
}

void TestSceneConnect::writeIsFollowedByARead_data()
{
    // The fault is a simulator command. The second row makes the device answer a write to register
    // 200 with exception code 2.
    QTest::addColumn<QString>("fault");
    // The error code countWork must see on the finished write: 0 when it succeeds, -1 when it is
    // refused.
    QTest::addColumn<int>("writeError");
    QTest::newRow("write succeeds") << QString() << 0;
    QTest::newRow("write refused by the device") << QStringLiteral("exception:register=200:code=2") << -1;
}

void TestSceneConnect::writeIsFollowedByARead()
{
    QFETCH(QString, fault);
    QFETCH(int, writeError);
    // Without the wire delay, the read that follows the write shows up in the log sooner.
    QVERIFY(startSimulator({"--no-wire-delay"}));
    loadScene();
    if (QTest::currentTestFailed())
        return;
    QObject *mainWD = scene_->mainWD();
    QObject *modbus = scene_->find(QStringLiteral("modbusWD"));
    QSignalSpy finished(mainWD, SIGNAL(finishWork(int, int, int)));
    QSignalSpy tables(mainWD, SIGNAL(dataAnalysConsole(QVector<QVariantList>, int)));
    // One read-info pass, then the cycle waits a minute.
    call(scene_->settings(), "setScanRate", 60000);
    connectThroughScene(true);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(countTables(tables) >= 1, 15000);

    // The Modbus window is a separate QWindow. It has to be exposed before its controls take
    // clicks.
    QMetaObject::invokeMethod(modbus, "show");
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QWindow *>(modbus)));
    QObject *funcCombo = scene_->find(QStringLiteral("combobox1"), scene_->find(QStringLiteral("funcCode"), modbus));
    funcCombo->setProperty("currentIndex", 3); // HoldingRegisters
    QObject *address = scene_->find(QStringLiteral("textInput1"), scene_->find(QStringLiteral("startAddress"), modbus));
    // The address typed reaches startAddr at once. Register 200 is 00 C8 in the frames below.
    address->setProperty("text", QStringLiteral("200"));
    QCOMPARE(mainWD->property("startAddr").toInt(), 200);
    // The fault is set before the log is cleared, so the log holds only the frames from the write
    // on.
    if (!fault.isEmpty())
        QVERIFY(sim_.command(QStringLiteral("fault ") + fault));
    sim_.clearRequestLog();

    QObject *write = scene_->find(QStringLiteral("buttonWriteModbus"), modbus);
    // Write must be enabled once connected with an address set.
    QVERIFY(write->property("enabled").toBool());
    click(write);
    QTRY_COMPARE_WITH_TIMEOUT(countWork(finished, kWrite, writeError), 1, 10000);
    // A finished write, accepted or refused, gives the button back its idle text.
    QCOMPARE(write->property("text").toString(), QStringLiteral("Write"));
    // The read that follows runs at the scan rate (the box is ticked).
    QObject *read = scene_->find(QStringLiteral("buttonReadModbus"), modbus);
    QTRY_COMPARE_WITH_TIMEOUT(read->property("text").toString(), QStringLiteral("Reading ..."), 10000);
    QStringList log;
    // The write may go out as function 06 or 16 (0x10), addressed to slave 1 at register 0x00C8.
    const QRegularExpression writeFrame(QStringLiteral("^01 (06|10) 00 C8 .*"));
    // The read that follows must ask for exactly one register at the same address.
    const QRegularExpression readFrame(QStringLiteral("^01 03 00 C8 00 01 .*"));
    // The failure message prints the whole request log.
    QTRY_VERIFY2_WITH_TIMEOUT((log = sim_.requestLog()).indexOf(readFrame) >= 0, qPrintable(log.join(QLatin1Char('\n'))), 10000);
    // The read must come after the write in the log, and this holds even when the device refused
    // the write.
    QVERIFY2(log.indexOf(writeFrame) >= 0 && log.indexOf(readFrame) > log.indexOf(writeFrame),
             qPrintable(log.join(QLatin1Char('\n'))));
    // A click on the busy Read stops the cycle.
    click(read);
    QTRY_COMPARE_WITH_TIMEOUT(read->property("text").toString(), QStringLiteral("Read"), 10000);
}

// Return in the password field logs in; the scene then connects by itself
// and reads with the factory table chosen.
void TestSceneConnect::factoryLoginByReturn()
{
    // The scan rate is set to a minute below, so the read-info pass that follows the login happens
    // once during the test.
    QVERIFY(startSimulator({"--no-wire-delay"}));
    loadScene();
    if (QTest::currentTestFailed())
        return;
    QObject *mainWD = scene_->mainWD();
    auto *dialog = qobject_cast<QWindow *>(scene_->find(QStringLiteral("dialogPass")));
    QVERIFY(dialog);
    QSignalSpy accepted(dialog, SIGNAL(loginFactoryAccepted()));
    QSignalSpy finished(mainWD, SIGNAL(finishWork(int, int, int)));
    QSignalSpy tables(mainWD, SIGNAL(dataAnalysConsole(QVector<QVariantList>, int)));
    call(scene_->settings(), "setScanRate", 60000);

    // The history starts before the login, so a passing "connected" status is still recorded.
    PropertyHistory status(scene_->find(QStringLiteral("stateConnectDevice")), "statusText");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QObject *field = scene_->find(QStringLiteral("passwordField"), dialog);
    // The password field must have focus before typing, or the key clicks would go elsewhere.
    QTRY_VERIFY(field->property("activeFocus").toBool());
    // Ctrl+A selects any text already there, so the typed text replaces it.
    QTest::keyClick(dialog, Qt::Key_A, Qt::ControlModifier);
    typeText(dialog, QStringLiteral("wrong"));
    // A wrong password answered with Return shows the warning, clears the field and keeps the
    // dialog open. The next attempt can therefore be typed without selecting first.
    QTest::keyClick(dialog, Qt::Key_Return);
    QCOMPARE(scene_->find(QStringLiteral("warningLabel"), dialog)->property("text").toString(),
             QStringLiteral("<i>Incorrect</i>"));
    QCOMPARE(field->property("text").toString(), QString());
    QVERIFY(dialog->isVisible());

    typeText(dialog, kPassword);
    QTest::keyClick(dialog, Qt::Key_Return);
    // The right password accepts exactly once, and both the root and the controller record the
    // login.
    QCOMPARE(accepted.count(), 1);
    QVERIFY(scene_->root()->property("loginAccept").toBool());
    QVERIFY(mainWD->property("loginFactory").toBool());
    QTRY_VERIFY(!dialog->isVisible());
    // No connect button is clicked here: the accepted login itself leads to the connection and the
    // read.
    QTRY_VERIFY_WITH_TIMEOUT(status.values.contains(QStringLiteral("<i>Device is connected</i>")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(countTables(tables) >= 1, 15000);
    QCOMPARE(scene_->find(QStringLiteral("dataAnalysWD"))->property("hideViewBK").toInt(), 2);

    // The menu entry does nothing once the login is accepted.
    QMetaObject::invokeMethod(scene_->find(QStringLiteral("actionFactory")), "trigger");
    // The dialog stays hidden after the trigger.
    QVERIFY(!dialog->isVisible());
}

// The connection window is not made with the scene. Made after a
// configuration and changes in the settings frame, it shows them as if it
// had followed them all along; it then follows further ones, Cancel restores
// what it showed, and Apply connects to the simulator with its framing.
void TestSceneConnect::connectionWindowMadeAfterAConfiguration()
{
    QVERIFY(startSimulator());
    // link_ sits between two other ports, so choosing it below means index 1, which the Cancel
    // snapshot later shows.
    ports_.set({QStringLiteral("ttyA"), link_, QStringLiteral("ttyC")});
    scene_.reset(new Scene);
    QVERIFY(scene_->loaded());
    // Cast to MainWindow so its typed getters can be compared directly.
    auto *mainWD = qobject_cast<MainWindow *>(scene_->mainWD());
    QVERIFY(mainWD);
    mainWD->setNameSensor(kModel);
    QObject *settings = scene_->settings();
    // The holder exists from the start; its window property stays null until the window is made.
    QObject *onUse = scene_->findMade(QStringLiteral("connectOptionsWindowOnUse"), nullptr);
    QVERIFY(onUse);
    // Returns whatever window the holder currently has, or null before it is made.
    const auto made = [onUse] { return onUse->property("window").value<QObject *>(); };
    QVERIFY(!made());

    QObject *portCombo = scene_->find(QStringLiteral("combobox1"), scene_->inSettings(QStringLiteral("portCOMWD")));
    QTRY_COMPARE_WITH_TIMEOUT(portCombo->property("count").toInt(), 3, 10000);
    portCombo->setProperty("currentIndex", 1);
    // The combo choice reaches the controller at once.
    QCOMPARE(mainWD->portname(), link_);

    // As a configuration file or the demo bus gives them; an unknown data
    // bits value changes nothing, a time-out beyond the range is held to it.
    const QList<QPair<int, QVariant>> configuration{
        {AppEnum::MAIN_APP_BAUDRATE, 19200},
        {AppEnum::MAIN_APP_SLAVE_ID, 33},
        {AppEnum::MAIN_APP_SCAN_RATE, 2500},
        {AppEnum::CONNECT_OPTION_WINDOW_DATABIT, int(QSerialPort::Data7)},
        {AppEnum::CONNECT_OPTION_WINDOW_DATABIT, 9},
        {AppEnum::CONNECT_OPTION_WINDOW_PARITY, int(QSerialPort::EvenParity)},
        {AppEnum::CONNECT_OPTION_WINDOW_STOPBIT, int(QSerialPort::TwoStop)},
        {AppEnum::CONNECT_OPTION_WINDOW_TIMEOUT, 90000},
        {AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE, int(SensorU::TCP)},
        {AppEnum::CONNECT_OPTION_WINDOW_IP_ADDRESS, QStringLiteral("10.0.0.9")},
        {AppEnum::CONNECT_OPTION_WINDOW_TCP_PORT, QStringLiteral("1502")},
        {AppEnum::CONNECT_OPTION_WINDOW_AUTO_RECONNECT, false},
    };
    // The updates are emitted in list order, so the data bits value 9 arrives after Data7 and has
    // to leave Data7 in place.
    for (const auto &update : configuration)
        emit mainWD->updateInterfaceMainApp(update.first, update.second);
    QCOMPARE(mainWD->dataBits(), QSerialPort::Data7);
    QCOMPARE(mainWD->parity(), QSerialPort::EvenParity);
    QCOMPARE(mainWD->stopBits(), QSerialPort::TwoStop);
    // The time-out of 90000 was held to 60000.
    QCOMPARE(mainWD->timeOuts(), 60000);
    QCOMPARE(mainWD->connectType(), SensorU::TCP);
    QCOMPARE(mainWD->ipAddress(), QStringLiteral("10.0.0.9"));
    QCOMPARE(mainWD->portSever(), QStringLiteral("1502"));
    QVERIFY(!mainWD->autoReconnect());
    // None of these updates makes the window.
    QVERIFY(!made());

    // The menu action makes the window and shows it.
    QMetaObject::invokeMethod(scene_->find(QStringLiteral("actionConnection")), "trigger");
    auto *window = qobject_cast<QQuickWindow *>(made());
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The window belongs to the main window, as its transient parent.
    QCOMPARE(static_cast<QObject *>(window->transientParent()), scene_->root());
    // Each helper finds a named control in the window and reads the inner combobox, spin box or
    // text input that holds its value.
    const auto field = [&](const char *name) { return scene_->find(QString::fromLatin1(name), window); };
    const auto boxText = [&](const char *name) {
        return scene_->find(QStringLiteral("combobox1"), field(name))->property("currentText").toString();
    };
    const auto spinValue = [&](const char *name) {
        return scene_->find(QStringLiteral("spinBox1"), field(name))->property("value").toInt();
    };
    const auto inputText = [&](const char *name) {
        return scene_->find(QStringLiteral("textInput1"), field(name))->property("text").toString();
    };
    QCOMPARE(boxText("portCOMWD2"), link_);
    QCOMPARE(scene_->find(QStringLiteral("combobox1"), field("portCOMWD2"))->property("count").toInt(), 3);
    QCOMPARE(boxText("baudRateWD2"), QStringLiteral("19200"));
    QCOMPARE(boxText("connectOptionDataBits"), QStringLiteral("7"));
    QCOMPARE(boxText("connectOptionParity"), QStringLiteral("Even Parity"));
    QCOMPARE(boxText("connectOptionStopBits"), QStringLiteral("2 stop"));
    QCOMPARE(spinValue("deviceAddWD2"), 33);
    QCOMPARE(spinValue("connectOptionTimeoutSpin"), 60000);
    QCOMPARE(spinValue("timerSendWD2"), 2500);
    QVERIFY(field("connectTypeTcp")->property("checked").toBool());
    QVERIFY(!field("connectTypeSerial")->property("checked").toBool());
    QCOMPARE(inputText("ipAddressWD2"), QStringLiteral("10.0.0.9"));
    QCOMPARE(inputText("tcpPortWD2"), QStringLiteral("1502"));
    QVERIFY(!field("autoReconnectBox")->property("checked").toBool());
    // Nothing has been edited yet, so the change flag is off.
    QVERIFY(!window->property("changeIndex").toBool());
    // The snapshot that Cancel goes back to, taken as it was shown.
    QCOMPARE(window->property("savePortName").toInt(), 1);
    // Baud index 5 holds 19200 here, and index 3 gives 9600 at Apply. Data bits index 0 shows "7"
    // according to the checks above.
    QCOMPARE(window->property("saveIndexBaudRateWD2").toInt(), 5);
    QCOMPARE(window->property("saveIndexDataBits").toInt(), 0);
    QCOMPARE(window->property("saveIndexParity").toInt(), 1);
    QCOMPARE(window->property("saveIndexStopBits").toInt(), 1);
    QCOMPARE(window->property("saveValueSlaveID").toInt(), 33);
    QCOMPARE(window->property("saveValueResponeTimeout").toInt(), 60000);
    QCOMPARE(window->property("saveValueTimeRepeat").toInt(), 2500);
    // Its fixed size, from its frames and buttons as laid out.
    QObject *tcpFrame = field("tcpFrame");
    // Height is the bottom of the TCP frame plus 10. For example, y 300 and height 120 give 430.
    const int height = tcpFrame->property("y").toInt() + tcpFrame->property("height").toInt() + 10;
    // Width is the serial frame plus 20 and 20, twice the Cancel button and 10. For example, 400 +
    // 40 + 2 × 100 + 10 gives 650.
    const int width = field("serialFrame")->property("width").toInt() + 20 + 20
                      + 2 * field("buttonCancel")->property("width").toInt() + 10;
    // Minimum, maximum and current sizes are equal, so the window cannot be resized.
    QCOMPARE(window->height(), height);
    QCOMPARE(window->minimumHeight(), height);
    QCOMPARE(window->maximumHeight(), height);
    QCOMPARE(window->width(), width);
    QCOMPARE(window->minimumWidth(), width);
    QCOMPARE(window->maximumWidth(), width);

    // Cancel: the edits go, the controller keeps its values.
    scene_->find(QStringLiteral("combobox1"), field("connectOptionDataBits"))->setProperty("currentIndex", 1);
    scene_->find(QStringLiteral("spinBox1"), field("deviceAddWD2"))->setProperty("value", 40);
    // Any edit in the window turns on the change flag.
    QVERIFY(window->property("changeIndex").toBool());
    click(field("buttonCancel"));
    QTRY_VERIFY(!window->isVisible());
    // Cancel brings back the snapshot values 7 and 33, and the controller still holds Data7 and
    // 33.
    QCOMPARE(boxText("connectOptionDataBits"), QStringLiteral("7"));
    QCOMPARE(spinValue("deviceAddWD2"), 33);
    QCOMPARE(mainWD->dataBits(), QSerialPort::Data7);
    QCOMPARE(int(mainWD->deviceAdd()), 33);

    // Made, it follows what is set elsewhere while hidden.
    const QList<QPair<int, QVariant>> plainFraming{
        {AppEnum::CONNECT_OPTION_WINDOW_DATABIT, int(QSerialPort::Data8)},
        {AppEnum::CONNECT_OPTION_WINDOW_PARITY, int(QSerialPort::NoParity)},
        {AppEnum::CONNECT_OPTION_WINDOW_STOPBIT, int(QSerialPort::OneStop)},
        {AppEnum::CONNECT_OPTION_WINDOW_CONNECT_TYPE, int(SensorU::SERIAL)},
        {AppEnum::CONNECT_OPTION_WINDOW_AUTO_RECONNECT, true},
    };
    // The window is hidden while these updates arrive, and it still shows them.
    for (const auto &update : plainFraming)
        emit mainWD->updateInterfaceMainApp(update.first, update.second);
    // A slave ID set through the settings frame reaches the hidden window too.
    call(settings, "setSlaveId", 1);
    QCOMPARE(boxText("connectOptionDataBits"), QStringLiteral("8"));
    QCOMPARE(boxText("connectOptionParity"), QStringLiteral("No Parity"));
    QCOMPARE(boxText("connectOptionStopBits"), QStringLiteral("1 stop"));
    QVERIFY(field("connectTypeSerial")->property("checked").toBool());
    QVERIFY(field("autoReconnectBox")->property("checked").toBool());
    QCOMPARE(spinValue("deviceAddWD2"), 1);

    // Apply: the baud rate and time-out chosen here reach the settings frame
    // and the controller, and the connection it starts reads the simulator
    // (9600 8N1) once.
    call(settings, "setScanRateChecked", false);
    QSignalSpy finished(mainWD, SIGNAL(finishWork(int, int, int)));
    QMetaObject::invokeMethod(scene_->find(QStringLiteral("actionConnection")), "trigger");
    // A second trigger shows the same window instead of making a new one.
    QCOMPARE(made(), static_cast<QObject *>(window));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->setProperty("applyFeedbackMs", 20);
    // Index 3 is 9600, the simulator's rate.
    scene_->find(QStringLiteral("combobox1"), field("baudRateWD2"))->setProperty("currentIndex", 3);
    // 1500 lies within the range, so it is kept as given.
    scene_->find(QStringLiteral("spinBox1"), field("connectOptionTimeoutSpin"))->setProperty("value", 1500);
    click(field("buttonApply"));
    // Apply reaches the controller at once, before any wait.
    QCOMPARE(mainWD->baudRate(), QSerialPort::Baud9600);
    QCOMPARE(scene_->find(QStringLiteral("combobox1"), scene_->inSettings(QStringLiteral("baudRate1")))
                 ->property("currentText").toString(),
             QStringLiteral("9600"));
    QCOMPARE(mainWD->timeOuts(), 1500);
    // The snapshot takes the applied time-out, so a later Cancel would return to 1500.
    QCOMPARE(window->property("saveValueResponeTimeout").toInt(), 1500);
    // The scan rate box is unticked, so exactly one read-info pass finishes without error at 9600
    // 8N1 on slave 1.
    QTRY_COMPARE_WITH_TIMEOUT(countWork(finished, kReadInfo, 0), 1, 20000);
    QVERIFY(!window->isVisible());
    // After the single pass the settings frame reports the connection closed.
    QTRY_VERIFY_WITH_TIMEOUT(!settings->property("connected").toBool(), 10000);
}

// QTEST_MAIN builds the application object and runs the test slots in declaration order.
QTEST_MAIN(TestSceneConnect)
#include "tst_sceneconnect.moc"

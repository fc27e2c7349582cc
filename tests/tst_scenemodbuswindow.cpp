// The Modbus window as a register tool, end to end: the real scene
// (qrc:/main.qml with its real MainWindow) connected to brixel-sim on a
// pseudo-terminal, driven with the mouse and the keyboard. Holding registers
// are read into the grid and shown as Float32 CD AB; one value is typed,
// written and read back; the address switch changes what is shown, not what
// is sent. Any QML warning fails the test.

#include "models/tabledata.h"
#include "models/tablemodbus.h"
#include "tests/simulatedscene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

namespace {

using namespace SceneFixture;

const QString kModel = QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485");
// SensorU::WorkType
constexpr int kWrite = 3;
// Columns of the raw table: address, raw value, formatted value.
constexpr int kAddressColumn = 1;
constexpr int kFormatColumn = 3;
// What the scene does at once after an input: generous, as the tests may run
// in parallel on a loaded machine.
constexpr int kSceneWait = 10000;

QString gridText(const TableModbus *grid, int row)
{
    return grid->data(grid->index(row, 1), TableModbus::ValueTextRole).toString();
}

QString tableText(const TableData *table, int row, int column)
{
    return table->data(table->index(row, column), TableData::DataCellRole).toString();
}

void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

class TestSceneModbusWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void floatTypedWrittenAndReadBack();
    void addressesChangeTheViewNotTheRequest_data();
    void addressesChangeTheViewNotTheRequest();

private:
    void connectAndOpen(int start, int count);
    void choose(const char *field, int index);
    QQuickItem *gridCell(int row, int column) const;

    SimulatedLine line_;
    SimulatorProcess &sim_ = line_.sim;
    QScopedPointer<Scene> &scene_ = line_.scene;
    QObject *mainWD_ = nullptr;
    QQuickWindow *modbus_ = nullptr;
    TableModbus *grid_ = nullptr;
    TableData *table_ = nullptr;
};

void TestSceneModbusWindow::initTestCase()
{
    line_.prepare();
}

void TestSceneModbusWindow::cleanup()
{
    if (scene_) {
        QObject *read = scene_->find(QStringLiteral("buttonReadModbus"), modbus_);
        if (read && read->property("busy").toBool()) {
            click(read);
            QTRY_VERIFY_WITH_TIMEOUT(!read->property("busy").toBool(), 10000);
        }
    }
    line_.finish();
}

// The simulator on the link, the scene connected to it (one read-info pass,
// then a minute's wait), and the Modbus window open on holding registers
// from start.
void TestSceneModbusWindow::connectAndOpen(int start, int count)
{
    line_.startSimulator(kModel, {"--no-wire-delay"});
    if (QTest::currentTestFailed())
        return;
    // 23.5 and 1.0 as Float32 CD AB (low word first).
    for (const char *set : {"set 1 4:100 0", "set 1 4:101 16828", "set 1 4:102 0", "set 1 4:103 16256"})
        QVERIFY(sim_.command(QString::fromLatin1(set)));

    QVERIFY(line_.load(kModel).loaded());
    mainWD_ = scene_->mainWD();
    table_ = scene_->find(QStringLiteral("dataAnalysWD"))->findChild<TableData *>(QStringLiteral("modelAnalsys"));
    QVERIFY(table_);
    line_.connectCyclic(60000);
    QObject *settings = scene_->settings();
    QTRY_VERIFY_WITH_TIMEOUT(settings->property("connected").toBool(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(table_->rowCount() > 1, 15000);

    modbus_ = qobject_cast<QQuickWindow *>(scene_->find(QStringLiteral("modbusWD")));
    QVERIFY(modbus_);
    modbus_->show();
    QVERIFY(QTest::qWaitForWindowExposed(modbus_));
    grid_ = modbus_->findChild<TableModbus *>(QStringLiteral("tableModbus"));
    QVERIFY(grid_);
    QObject *function = scene_->find(QStringLiteral("combobox1"), scene_->find(QStringLiteral("funcCode"), modbus_));
    function->setProperty("currentIndex", 3); // HoldingRegisters
    scene_->find(QStringLiteral("textInput1"), scene_->find(QStringLiteral("startAddress"), modbus_))
        ->setProperty("text", QString::number(start));
    scene_->find(QStringLiteral("spinBox1"), scene_->find(QStringLiteral("numberValues"), modbus_))
        ->setProperty("value", count);
    QCOMPARE(mainWD_->property("startAddr").toInt(), start);
    QCOMPARE(grid_->valueCount(), count);
}

// Picks an entry of one of the window's combos as a user does: a click opens
// the list, the arrow keys move to the entry, Return takes it.
void TestSceneModbusWindow::choose(const char *field, int index)
{
    QObject *combo = scene_->find(QStringLiteral("combobox1"), scene_->find(QString::fromLatin1(field), modbus_));
    QVERIFY(combo);
    auto *popup = combo->property("popup").value<QObject *>();
    click(combo);
    QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), kSceneWait);
    while (combo->property("highlightedIndex").toInt() < index)
        QTest::keyClick(modbus_, Qt::Key_Down);
    QCOMPARE(combo->property("highlightedIndex").toInt(), index);
    QTest::keyClick(modbus_, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!popup->property("visible").toBool(), kSceneWait);
    QCOMPARE(combo->property("currentIndex").toInt(), index);
}

QQuickItem *TestSceneModbusWindow::gridCell(int row, int column) const
{
    auto *view = qobject_cast<QQuickItem *>(scene_->find(QStringLiteral("registerTable"), modbus_));
    const auto *content = view ? view->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content)
        return nullptr;
    const auto cells = content->childItems();
    for (QQuickItem *cell : cells) {
        if (cell->property("gridRow").toInt() == row && cell->property("gridColumn").toInt() == column
            && cell->isVisible())
            return cell;
    }
    return nullptr;
}

void TestSceneModbusWindow::floatTypedWrittenAndReadBack()
{
    connectAndOpen(100, 4);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy finished(mainWD_, SIGNAL(finishWork(int, int, int)));
    choose("displayFormat", TableModbus::formatNames().indexOf(QStringLiteral("Float32 CD AB")));
    QCOMPARE(mainWD_->property("displayFormat").toString(), QStringLiteral("Float32 CD AB"));

    // A read fills the grid and the raw table.
    click(scene_->find(QStringLiteral("buttonReadModbus"), modbus_));
    QTRY_COMPARE_WITH_TIMEOUT(gridText(grid_, 1), QStringLiteral("23.5"), 15000);
    QCOMPARE(gridText(grid_, 3), QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(tableText(table_, 1, kFormatColumn), QStringLiteral("23.5"), 15000);
    QCOMPARE(tableText(table_, 2, kFormatColumn), QString());
    QCOMPARE(tableText(table_, 3, kFormatColumn), QStringLiteral("1"));

    // One value typed into its cell; the others stay as read.
    QQuickItem *cell = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cell = gridCell(3, 1)) != nullptr, kSceneWait);
    auto *edit = cell->findChild<QQuickItem *>(QStringLiteral("cellEdit"));
    QVERIFY(edit);
    click(edit);
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasActiveFocus(), kSceneWait);
    QTest::keyClick(modbus_, Qt::Key_A, Qt::ControlModifier);
    typeText(modbus_, QStringLiteral("-12.7"));
    QTest::keyClick(modbus_, Qt::Key_Return);
    QCOMPARE(gridText(grid_, 3), QStringLiteral("-12.7"));
    QVERIFY(grid_->data(grid_->index(4, 1), TableModbus::EditedRole).toBool());

    click(scene_->find(QStringLiteral("buttonWriteModbus"), modbus_));
    QTRY_COMPARE_WITH_TIMEOUT(countWork(finished, kWrite), 1, 15000);
    // -12.7 is 0xC14B3333: the low word first.
    QCOMPARE(sim_.value(1, "4:100"), 0);
    QCOMPARE(sim_.value(1, "4:101"), 16828);
    QCOMPARE(sim_.value(1, "4:102"), 0x3333);
    QCOMPARE(sim_.value(1, "4:103"), 0xC14B);

    // The read after the write brings the same float back.
    QTRY_COMPARE_WITH_TIMEOUT(tableText(table_, 3, kFormatColumn), QStringLiteral("-12.7"), 15000);
    QCOMPARE(gridText(grid_, 3), QStringLiteral("-12.7"));
    QCOMPARE(gridText(grid_, 1), QStringLiteral("23.5"));
    QVERIFY(!grid_->data(grid_->index(4, 1), TableModbus::EditedRole).toBool());
}

void TestSceneModbusWindow::addressesChangeTheViewNotTheRequest_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("addresses");

    QTest::newRow("0-based") << 0 << QStringList{"100", "101"};
    QTest::newRow("references") << 1 << QStringList{"40101", "40102"};
}

void TestSceneModbusWindow::addressesChangeTheViewNotTheRequest()
{
    QFETCH(int, choice);
    QFETCH(QStringList, addresses);
    connectAndOpen(100, 2);
    if (QTest::currentTestFailed())
        return;
    choose("addressMode", choice);
    QCOMPARE(modbus_->property("referenceAddresses").toBool(), choice == 1);
    sim_.clearRequestLog();
    click(scene_->find(QStringLiteral("buttonReadModbus"), modbus_));
    QTRY_COMPARE_WITH_TIMEOUT(tableText(table_, 2, kAddressColumn), addresses.at(1), 15000);
    QCOMPARE(tableText(table_, 1, kAddressColumn), addresses.at(0));
    QQuickItem *cell = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cell = gridCell(1, 0)) != nullptr, kSceneWait);
    QCOMPARE(cell->findChild<QObject *>(QStringLiteral("cellText"))->property("text").toString(), addresses.at(0));
    // Read holding registers from address 100 (0x64), two of them.
    const QStringList log = sim_.requestLog();
    QVERIFY2(log.filter(QRegularExpression(QStringLiteral("^01 03 00 64 00 02 "))).size() >= 1,
             qPrintable(log.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestSceneModbusWindow)
#include "tst_scenemodbuswindow.moc"

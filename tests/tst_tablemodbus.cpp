// The register grid of the Modbus window's manual write.
#include "tablemodbus.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace {

enum Chooser { Coils = 0, DiscreteInputs = 1, InputRegisters = 2, HoldingRegisters = 3 };

QVariant cell(const TableModbus &grid, int row, int column, int role)
{
    return grid.data(grid.index(row, column), role);
}

QString addressAt(const TableModbus &grid, int row)
{
    return cell(grid, row, 0, Qt::DisplayRole).toString();
}

void tick(TableModbus &grid, int row, bool on)
{
    QVERIFY(grid.setData(grid.index(row, 1), on, TableModbus::ValueCheckRole));
}

void spin(TableModbus &grid, int row, int value)
{
    QVERIFY(grid.setData(grid.index(row, 1), value, TableModbus::ValueSpinRole));
}

} // namespace

class TestTableModbus : public QObject
{
    Q_OBJECT
private slots:
    void newGrid();
    void roleNames();
    void rolesOfACell_data();
    void rolesOfACell();
    void headerSwitching_data();
    void headerSwitching();
    void addressesFollowStartAndCount();
    void sameCountKeepsTheValues();
    void loweringTheCountOnlyDisables();
    void tickedCoilAndTypedRegister();
    void writingTheShownValueStoresNothing();
    void writesOutsideTheGridAreRefused();
    void getDataIsACopy();
    void countsAndAddressesStayInRange_data();
    void countsAndAddressesStayInRange();
    void passesTheModelTester();
};

void TestTableModbus::newGrid()
{
    TableModbus grid;
    QCOMPARE(grid.rowCount(), 101);
    QCOMPARE(grid.columnCount(), 2);
    QCOMPARE(addressAt(grid, 0), QStringLiteral("Address"));
    QCOMPARE(cell(grid, 0, 1, Qt::DisplayRole).toString(), QStringLiteral("Coils"));
    for (int row = 1; row <= 100; ++row) {
        QCOMPARE(cell(grid, row, 1, TableModbus::HideRectRole).toBool(), row <= 5);
        QCOMPARE(cell(grid, row, 1, TableModbus::HideCheckBoxRole).toBool(), true);
        QCOMPARE(cell(grid, row, 1, TableModbus::HideTextInputRole).toBool(), false);
        QCOMPARE(addressAt(grid, row), QString());
    }
    QCOMPARE(cell(grid, 0, 1, TableModbus::HideRectRole).toBool(), true);
    QCOMPARE(grid.flags(grid.index(3, 1)), Qt::ItemIsEditable);
    QCOMPARE(grid.flags(QModelIndex()), Qt::NoItemFlags);
}

void TestTableModbus::roleNames()
{
    TableModbus grid;
    const QHash<int, QByteArray> names{{Qt::DisplayRole, "textDisplay"}, {Qt::BackgroundRole, "colorBackground"},
                                       {257, "hideText"},  {258, "hideCheckBox"}, {259, "hideTextInput"},
                                       {260, "hideRect"},  {262, "col1"},         {263, "valueCheck"},
                                       {264, "valueSpin"}};
    QCOMPARE(grid.roleNames(), names);
}

void TestTableModbus::rolesOfACell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("header colour") << 0 << 1 << int(Qt::BackgroundRole) << QVariant("#212121");
    QTest::newRow("address colour") << 3 << 0 << int(Qt::BackgroundRole) << QVariant("#303030");
    QTest::newRow("value colour") << 3 << 1 << int(Qt::BackgroundRole) << QVariant("#757575");
    QTest::newRow("header text shown") << 0 << 1 << 257 << QVariant(true);
    QTest::newRow("address text shown") << 3 << 0 << 257 << QVariant(true);
    QTest::newRow("value text hidden") << 3 << 1 << 257 << QVariant(false);
    QTest::newRow("no check box in the header") << 0 << 1 << 258 << QVariant(false);
    QTest::newRow("no check box on addresses") << 3 << 0 << 258 << QVariant(false);
    QTest::newRow("first column") << 3 << 0 << 262 << QVariant(true);
    QTest::newRow("second column") << 3 << 1 << 262 << QVariant(false);
    QTest::newRow("value text is empty") << 3 << 1 << int(Qt::DisplayRole) << QVariant(QString());
    QTest::newRow("check on an address") << 3 << 0 << 263 << QVariant(false);
    QTest::newRow("spin in the header") << 0 << 1 << 264 << QVariant(0);
    QTest::newRow("role without a name") << 3 << 1 << 261 << QVariant();
    QTest::newRow("unknown role") << 3 << 1 << 300 << QVariant();
}

void TestTableModbus::rolesOfACell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, value);
    TableModbus grid;
    QCOMPARE(cell(grid, row, column, role), value);
}

void TestTableModbus::headerSwitching_data()
{
    QTest::addColumn<int>("chooser");
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("checkBoxes");
    QTest::addColumn<bool>("valuesKept");

    QTest::newRow("discrete inputs keep everything") << int(DiscreteInputs) << "Coils" << true << true;
    QTest::newRow("input registers keep everything") << int(InputRegisters) << "Coils" << true << true;
    QTest::newRow("holding registers") << int(HoldingRegisters) << "Hoildings" << false << false;
    QTest::newRow("coils again") << int(Coils) << "Coils" << true << false;
}

void TestTableModbus::headerSwitching()
{
    QFETCH(int, chooser);
    QFETCH(QString, header);
    QFETCH(bool, checkBoxes);
    QFETCH(bool, valuesKept);
    TableModbus grid;
    tick(grid, 1, true);
    tick(grid, 2, true);
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);

    grid.setHeader(chooser);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(cell(grid, 0, 1, Qt::DisplayRole).toString(), header);
    QCOMPARE(cell(grid, 1, 1, TableModbus::HideCheckBoxRole).toBool(), checkBoxes);
    QCOMPARE(cell(grid, 1, 1, TableModbus::HideTextInputRole).toBool(), !checkBoxes);
    QCOMPARE(cell(grid, 2, 1, TableModbus::ValueCheckRole).toBool(), valuesKept);
    QCOMPARE(cell(grid, 2, 1, TableModbus::ValueSpinRole).toInt(), valuesKept ? 1 : 0);
    QCOMPARE(grid.getData().values[2].isValid(), valuesKept);
}

void TestTableModbus::addressesFollowStartAndCount()
{
    TableModbus grid;
    grid.setValueReg(3);
    grid.setAddress(100);
    QCOMPARE(addressAt(grid, 1), QStringLiteral("100"));
    QCOMPARE(addressAt(grid, 3), QStringLiteral("102"));
    QCOMPARE(addressAt(grid, 4), QString());
    tick(grid, 2, true);

    grid.setValueReg(6);
    const QStringList expected{"100", "101", "102", "103", "104", "105"};
    for (int row = 1; row <= 6; ++row)
        QCOMPARE(addressAt(grid, row), expected.at(row - 1));
    QCOMPARE(cell(grid, 6, 1, TableModbus::HideRectRole).toBool(), true);
    QCOMPARE(cell(grid, 7, 1, TableModbus::HideRectRole).toBool(), false);
    // Changing the count loses what was entered.
    QCOMPARE(cell(grid, 2, 1, TableModbus::ValueCheckRole).toBool(), false);
    QVERIFY(!grid.getData().values[2].isValid());
    QCOMPARE(grid.getData().values[0].toString(), QStringLiteral("Coils"));
}

void TestTableModbus::sameCountKeepsTheValues()
{
    TableModbus grid;
    grid.setHeader(HoldingRegisters);
    spin(grid, 4, 1234);
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    grid.setValueReg(5);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(cell(grid, 4, 1, TableModbus::ValueSpinRole).toInt(), 1234);
}

void TestTableModbus::loweringTheCountOnlyDisables()
{
    TableModbus grid;
    grid.setAddress(10);
    tick(grid, 1, true);
    grid.setValueReg(2);
    QCOMPARE(addressAt(grid, 5), QStringLiteral("14"));
    QCOMPARE(cell(grid, 3, 1, TableModbus::HideRectRole).toBool(), false);
    QCOMPARE(cell(grid, 3, 0, TableModbus::HideRectRole).toBool(), false);
    QCOMPARE(cell(grid, 1, 1, TableModbus::ValueCheckRole).toBool(), false);
}

void TestTableModbus::tickedCoilAndTypedRegister()
{
    TableModbus grid;
    tick(grid, 1, true);
    QCOMPARE(cell(grid, 1, 1, TableModbus::ValueCheckRole).toBool(), true);
    QCOMPARE(cell(grid, 1, 1, TableModbus::ValueSpinRole).toInt(), 1);
    QCOMPARE(grid.getData().values[1], QVariant(true));
    tick(grid, 1, false);
    QCOMPARE(grid.getData().values[1], QVariant(false));

    grid.setHeader(HoldingRegisters);
    spin(grid, 3, 65535);
    QCOMPARE(cell(grid, 3, 1, TableModbus::ValueSpinRole).toInt(), 65535);
    QCOMPARE(cell(grid, 3, 1, TableModbus::ValueCheckRole).toBool(), true);
    QCOMPARE(grid.getData().values[3], QVariant(65535));
}

void TestTableModbus::writingTheShownValueStoresNothing()
{
    TableModbus grid;
    QVERIFY(!grid.setData(grid.index(1, 1), false, TableModbus::ValueCheckRole));
    QVERIFY(!grid.getData().values[1].isValid());

    grid.setHeader(HoldingRegisters);
    spin(grid, 2, 7);
    QVERIFY(!grid.setData(grid.index(2, 1), 7, TableModbus::ValueSpinRole));
}

void TestTableModbus::writesOutsideTheGridAreRefused()
{
    TableModbus grid;
    QVERIFY(!grid.setData(QModelIndex(), true, TableModbus::ValueCheckRole));
    QVERIFY(!grid.setData(grid.index(101, 1), true, TableModbus::ValueCheckRole));

    // An index of a bigger model must not reach past the grid.
    QStandardItemModel bigger(200, 2);
    QVERIFY(!grid.setData(bigger.index(150, 1), true, TableModbus::ValueCheckRole));
    QCOMPARE(grid.getData().values[0].toString(), QStringLiteral("Coils"));
}

void TestTableModbus::getDataIsACopy()
{
    TableModbus grid;
    grid.setHeader(HoldingRegisters);
    grid.setValueReg(3);
    grid.setAddress(40);
    spin(grid, 1, 11);
    spin(grid, 3, 33);

    const dataModel_t copy = grid.getData();
    QCOMPARE(copy.addresses[0], QVariant(QStringLiteral("Address")));
    QCOMPARE(copy.values[0], QVariant(QStringLiteral("Hoildings")));
    QCOMPARE(copy.addresses[1], QVariant(40));
    QCOMPARE(copy.addresses[3], QVariant(42));
    QVERIFY(!copy.addresses[4].isValid());
    QCOMPARE(copy.values[1], QVariant(11));
    QVERIFY(!copy.values[2].isValid());
    QCOMPARE(copy.values[3], QVariant(33));

    spin(grid, 1, 99);
    grid.setAddress(500);
    QCOMPARE(copy.values[1], QVariant(11));
    QCOMPARE(copy.addresses[1], QVariant(40));
}

void TestTableModbus::countsAndAddressesStayInRange_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("usedRows");
    QTest::addColumn<QString>("firstAddress");
    QTest::addColumn<QString>("lastAddress");

    QTest::newRow("full grid") << 100 << 9899 << 100 << "9899" << "9998";
    QTest::newRow("count above 100 clamped") << 500 << 0 << 100 << "0" << "99";
    QTest::newRow("zero count clamped to one") << 0 << 7 << 1 << "7" << "7";
    QTest::newRow("negative count clamped to one") << -4 << 7 << 1 << "7" << "7";
    QTest::newRow("last Modbus address") << 1 << 65535 << 1 << "65535" << "65535";
    QTest::newRow("start past the range refused") << 5 << 65532 << 5 << "0" << "4";
    QTest::newRow("start that just fits") << 5 << 65531 << 5 << "65531" << "65535";
    QTest::newRow("negative start refused") << 5 << -1 << 5 << "0" << "4";
}

void TestTableModbus::countsAndAddressesStayInRange()
{
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, usedRows);
    QFETCH(QString, firstAddress);
    QFETCH(QString, lastAddress);

    TableModbus grid;
    grid.setAddress(0);
    grid.setValueReg(count);
    grid.setAddress(start);
    QCOMPARE(grid.valueCount(), usedRows);
    QCOMPARE(addressAt(grid, 1), firstAddress);
    QCOMPARE(addressAt(grid, usedRows), lastAddress);
    QCOMPARE(cell(grid, usedRows, 1, TableModbus::HideRectRole).toBool(), true);
    if (usedRows < 100)
        QCOMPARE(cell(grid, usedRows + 1, 1, TableModbus::HideRectRole).toBool(), false);
}

void TestTableModbus::passesTheModelTester()
{
    TableModbus grid;
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setHeader(HoldingRegisters);
    grid.setValueReg(100);
    grid.setAddress(0);
    spin(grid, 100, 5);
    grid.setHeader(Coils);
    grid.setValueReg(1);
    grid.resetTable();
}

QTEST_GUILESS_MAIN(TestTableModbus)
#include "tst_tablemodbus.moc"

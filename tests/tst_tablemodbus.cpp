// The register grid of the Modbus window's manual write.
#include "modbus/consoletext.h"
#include "models/tablemodbus.h"
#include "tests/testsupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace {

enum Chooser { Coils = 0, DiscreteInputs = 1, InputRegisters = 2, HoldingRegisters = 3 };

// Reads any role of one cell through the public index() and data() pair, so each check takes the
// same path a view would.
QVariant cell(const TableModbus &grid, int row, int column, int role)
{
    return grid.data(grid.index(row, column), role);
}

// Column 0 holds the addresses and row 0 is the header, so the data rows are 1 to 100.
QString addressAt(const TableModbus &grid, int row)
{
    return cell(grid, row, 0, Qt::DisplayRole).toString();
}

// Sets the check-box value of a row's value cell and fails the running test if setData refuses it.
// setData refuses a value equal to the one already shown, as writingTheShownValueStoresNothing
// checks.
void tick(TableModbus &grid, int row, bool on)
{
    QVERIFY(grid.setData(grid.index(row, 1), on, TableModbus::ValueCheckRole));
}

void spin(TableModbus &grid, int row, int value)
{
    // Same as tick, but through the spin role that register tables use.
    QVERIFY(grid.setData(grid.index(row, 1), value, TableModbus::ValueSpinRole));
}

// A holding-register grid of count rows from start, holding the values.
void registers(TableModbus &grid, int start, int count, const QList<int> &values = {})
{
    // The header comes first because switching to holding registers clears the values
    // (headerSwitching). The count comes before the start because a count change also clears
    // entered values, and setAddress judges the start against the count already set
    // (countsAndAddressesStayInRange).
    grid.setHeader(HoldingRegisters);
    grid.setValueReg(count);
    grid.setAddress(start);
    // Entry i of values goes to row i + 1, since row 0 is the header.
    for (int i = 0; i < values.size(); ++i)
        if (values.at(i) > 0) // 0 is what an untouched register shows
            spin(grid, i + 1, values.at(i));
    // Clears the edited marks so the preset values count as already written. typedValues then sees
    // only its own change as edited, and reads may fill these rows again (readFillsTheGrid).
    grid.markWritten();
}

QStringList valueColumn(const TableModbus &grid, int rows, int role)
{
    QStringList cells;
    // Collects column 1 of rows 1 to rows as strings. Integer roles such as RowSpanRole come out
    // as "2" or "0", which lets whole columns be compared as string lists.
    for (int row = 1; row <= rows; ++row)
        cells << cell(grid, row, 1, role).toString();
    return cells;
}


} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows that
// QFETCH reads in the slot of the same name.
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
    void valuesInADisplayFormat_data();
    void valuesInADisplayFormat();
    void typedValues_data();
    void typedValues();
    void readFillsTheGrid_data();
    void readFillsTheGrid();
    void addressesAsReferences_data();
    void addressesAsReferences();
    void countsAndAddressesStayInRange_data();
    void countsAndAddressesStayInRange();
    void passesTheModelTester();
};

void TestTableModbus::newGrid()
{
    TableModbus grid;
    // One header row plus 100 data rows, in two columns.
    QCOMPARE(grid.rowCount(), 101);
    QCOMPARE(grid.columnCount(), 2);
    QCOMPARE(addressAt(grid, 0), QStringLiteral("Address"));
    QCOMPARE(cell(grid, 0, 1, Qt::DisplayRole).toString(), QStringLiteral("Coils"));
    for (int row = 1; row <= 100; ++row) {
        // HideRectRole is true exactly for the rows within the count, and a new grid's count is 5.
        // Rows 1 to 5 give true and rows 6 to 100 give false.
        QCOMPARE(cell(grid, row, 1, TableModbus::HideRectRole).toBool(), row <= 5);
        QCOMPARE(cell(grid, row, 1, TableModbus::HideCheckBoxRole).toBool(), true);
        QCOMPARE(cell(grid, row, 1, TableModbus::HideTextInputRole).toBool(), false);
        // No row shows an address until setAddress has been called.
        QCOMPARE(addressAt(grid, row), QString());
    }
    QCOMPARE(cell(grid, 0, 1, TableModbus::HideRectRole).toBool(), true);
    // Value cells report only Qt::ItemIsEditable, with no enabled or selectable flag.
    QCOMPARE(grid.flags(grid.index(3, 1)), Qt::ItemIsEditable);
    QCOMPARE(grid.flags(QModelIndex()), Qt::NoItemFlags);
}

void TestTableModbus::roleNames()
{
    TableModbus grid;
    // The roles from 257 upward sit just above Qt::UserRole (256). 261 has no name and is checked
    // in rolesOfACell. The hash must match exactly, so a new role means a new entry here.
    const QHash<int, QByteArray> names{{Qt::DisplayRole, "textDisplay"}, {Qt::BackgroundRole, "colorBackground"},
                                       {257, "hideText"},  {258, "hideCheckBox"}, {259, "hideTextInput"},
                                       {260, "hideRect"},  {262, "col1"},         {263, "valueCheck"},
                                       {264, "valueSpin"}, {265, "valueText"}, {266, "rowSpan"},
                                       {267, "edited"}};
    QCOMPARE(grid.roleNames(), names);
}

void TestTableModbus::rolesOfACell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("value");

    // The header, the address column and the value column each get their own background, compared
    // here as colour strings.
    QTest::newRow("header colour") << 0 << 1 << int(Qt::BackgroundRole) << QVariant("#212121");
    QTest::newRow("address colour") << 3 << 0 << int(Qt::BackgroundRole) << QVariant("#303030");
    QTest::newRow("value colour") << 3 << 1 << int(Qt::BackgroundRole) << QVariant("#757575");
    // 257 is hideText, 258 hideCheckBox, 262 col1, 263 valueCheck and 264 valueSpin, as the
    // roleNames table gives them. Plain ints are used because the column is declared as int.
    QTest::newRow("header text shown") << 0 << 1 << 257 << QVariant(true);
    QTest::newRow("address text shown") << 3 << 0 << 257 << QVariant(true);
    QTest::newRow("value text hidden") << 3 << 1 << 257 << QVariant(false);
    QTest::newRow("no check box in the header") << 0 << 1 << 258 << QVariant(false);
    QTest::newRow("no check box on addresses") << 3 << 0 << 258 << QVariant(false);
    QTest::newRow("first column") << 3 << 0 << 262 << QVariant(true);
    QTest::newRow("second column") << 3 << 1 << 262 << QVariant(false);
    // A value cell's display text is empty, since values reach the view through the check, spin
    // and text roles instead.
    QTest::newRow("value text is empty") << 3 << 1 << int(Qt::DisplayRole) << QVariant(QString());
    QTest::newRow("check on an address") << 3 << 0 << 263 << QVariant(false);
    // The header row answers the spin role with 0, not with an invalid variant.
    QTest::newRow("spin in the header") << 0 << 1 << 264 << QVariant(0);
    // A role inside the numbered range without a name (261) and one past it (300) both give an
    // invalid QVariant.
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

    // Discrete inputs and input registers leave the Coils header, the check boxes and the ticked
    // values in place.
    QTest::newRow("discrete inputs keep everything") << int(DiscreteInputs) << "Coils" << true << true;
    QTest::newRow("input registers keep everything") << int(InputRegisters) << "Coils" << true << true;
    // Holding registers swap the check boxes for text inputs and drop the ticked values.
    QTest::newRow("holding registers") << int(HoldingRegisters) << "Hoildings" << false << false;
    // Going back to Coils still drops the values, even though the header text is unchanged.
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

    // Every call emits exactly one modelReset, including the ones that change nothing visible.
    grid.setHeader(chooser);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(cell(grid, 0, 1, Qt::DisplayRole).toString(), header);
    QCOMPARE(cell(grid, 1, 1, TableModbus::HideCheckBoxRole).toBool(), checkBoxes);
    QCOMPARE(cell(grid, 1, 1, TableModbus::HideTextInputRole).toBool(), !checkBoxes);
    QCOMPARE(cell(grid, 2, 1, TableModbus::ValueCheckRole).toBool(), valuesKept);
    // A ticked coil reads as 1 through the spin role, and a cleared one as 0.
    QCOMPARE(cell(grid, 2, 1, TableModbus::ValueSpinRole).toInt(), valuesKept ? 1 : 0);
    // values[n] belongs to row n, because values[0] carries the header text (getDataIsACopy).
    QCOMPARE(grid.getData().values[2].isValid(), valuesKept);
}

void TestTableModbus::addressesFollowStartAndCount()
{
    TableModbus grid;
    grid.setValueReg(3);
    grid.setAddress(100);
    // Row n shows start + n - 1: with start 100 and count 3, rows 1 to 3 show 100 to 102 and row 4
    // is blank.
    QCOMPARE(addressAt(grid, 1), QStringLiteral("100"));
    QCOMPARE(addressAt(grid, 3), QStringLiteral("102"));
    QCOMPARE(addressAt(grid, 4), QString());
    tick(grid, 2, true);

    // Raising the count from 3 to 6 extends the addresses to 105 and the enabled rows to row 6.
    grid.setValueReg(6);
    const QStringList expected{"100", "101", "102", "103", "104", "105"};
    for (int row = 1; row <= 6; ++row)
        QCOMPARE(addressAt(grid, row), expected.at(row - 1));
    QCOMPARE(cell(grid, 6, 1, TableModbus::HideRectRole).toBool(), true);
    QCOMPARE(cell(grid, 7, 1, TableModbus::HideRectRole).toBool(), false);
    // Changing the count loses what was entered.
    QCOMPARE(cell(grid, 2, 1, TableModbus::ValueCheckRole).toBool(), false);
    // The value ticked in row 2 is gone, but values[0] still holds the header text.
    QVERIFY(!grid.getData().values[2].isValid());
    QCOMPARE(grid.getData().values[0].toString(), QStringLiteral("Coils"));
}

void TestTableModbus::sameCountKeepsTheValues()
{
    TableModbus grid;
    grid.setHeader(HoldingRegisters);
    spin(grid, 4, 1234);
    QSignalSpy reset(&grid, &QAbstractItemModel::modelReset);
    // The count is already 5 here, yet setValueReg still resets the model once; with the count
    // unchanged, the 1234 in row 4 survives.
    grid.setValueReg(5);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(cell(grid, 4, 1, TableModbus::ValueSpinRole).toInt(), 1234);
}

void TestTableModbus::loweringTheCountOnlyDisables()
{
    TableModbus grid;
    grid.setAddress(10);
    tick(grid, 1, true);
    // Lowering the count from 5 to 2 still clears row 1's tick, as any count change does.
    grid.setValueReg(2);
    // Rows past the new count keep their old addresses: row 5 still shows 10 + 4 = 14.
    QCOMPARE(addressAt(grid, 5), QStringLiteral("14"));
    // HideRectRole goes false on row 3 in both columns, so the rows past the count are only
    // switched off.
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
    // A ticked coil is stored as a bool, and unticking stores false rather than clearing it.
    QCOMPARE(grid.getData().values[1], QVariant(true));
    tick(grid, 1, false);
    QCOMPARE(grid.getData().values[1], QVariant(false));

    grid.setHeader(HoldingRegisters);
    // 65535 is the largest 16-bit register value, and it is stored as an int.
    spin(grid, 3, 65535);
    QCOMPARE(cell(grid, 3, 1, TableModbus::ValueSpinRole).toInt(), 65535);
    // Any nonzero register reads as true through the check role.
    QCOMPARE(cell(grid, 3, 1, TableModbus::ValueCheckRole).toBool(), true);
    QCOMPARE(grid.getData().values[3], QVariant(65535));
}

void TestTableModbus::writingTheShownValueStoresNothing()
{
    TableModbus grid;
    // An untouched coil already shows false, so writing false is refused and values[1] stays
    // invalid rather than false.
    QVERIFY(!grid.setData(grid.index(1, 1), false, TableModbus::ValueCheckRole));
    QVERIFY(!grid.getData().values[1].isValid());

    grid.setHeader(HoldingRegisters);
    spin(grid, 2, 7);
    // Row 2 already holds 7, so a second 7 is refused.
    QVERIFY(!grid.setData(grid.index(2, 1), 7, TableModbus::ValueSpinRole));
}

void TestTableModbus::writesOutsideTheGridAreRefused()
{
    TableModbus grid;
    QVERIFY(!grid.setData(QModelIndex(), true, TableModbus::ValueCheckRole));
    // Row 101 is one past the last data row.
    QVERIFY(!grid.setData(grid.index(101, 1), true, TableModbus::ValueCheckRole));

    // An index of a bigger model must not reach past the grid.
    QStandardItemModel bigger(200, 2);
    QVERIFY(!grid.setData(bigger.index(150, 1), true, TableModbus::ValueCheckRole));
    // The header text in values[0] is intact, so the foreign index wrote nothing into row 0
    // either.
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

    // getData returns dataModel_t by value; the spin and setAddress below must leave this copy
    // alone.
    const dataModel_t copy = grid.getData();
    QCOMPARE(copy.addresses[0], QVariant(QStringLiteral("Address")));
    QCOMPARE(copy.values[0], QVariant(QStringLiteral("Hoildings")));
    // The copy holds addresses as ints, while the grid displays them as strings.
    QCOMPARE(copy.addresses[1], QVariant(40));
    QCOMPARE(copy.addresses[3], QVariant(42));
    // Row 4 is past the count of 3, so it has no address; row 2 was never spun, so it has no
    // value.
    QVERIFY(!copy.addresses[4].isValid());
    QCOMPARE(copy.values[1], QVariant(11));
    QVERIFY(!copy.values[2].isValid());
    QCOMPARE(copy.values[3], QVariant(33));

    spin(grid, 1, 99);
    grid.setAddress(500);
    QCOMPARE(copy.values[1], QVariant(11));
    QCOMPARE(copy.addresses[1], QVariant(40));
}

// Each value starts at the first register of the block; its cell spans
// its registers, and a register left over shows alone as Unsigned.
void TestTableModbus::valuesInADisplayFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QList<int>>("values"); // -1: never typed
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("spans");

    // The -1 entries are never spun, because registers() skips values that are not above 0, so
    // they read 0.
    QTest::newRow("unsigned") << "Unsigned" << QList<int>{1, 65535, -1} << QStringList{"1", "65535", "0"}
                              << QStringList{"1", "1", "1"};
    // Signed reads a register as two's complement: 0xFFFF is -1 and 0x8000 is -32768.
    QTest::newRow("signed") << "Signed" << QList<int>{0xFFFF, 0x8000} << QStringList{"-1", "-32768"}
                            << QStringList{"1", "1"};
    QTest::newRow("hex") << "Hex" << QList<int>{0x1F2A} << QStringList{"0x1F2A"} << QStringList{"1"};
    // Binary writes all 16 bits in groups of four.
    QTest::newRow("binary") << "Binary" << QList<int>{5} << QStringList{"0000 0000 0000 0101"} << QStringList{"1"};
    // CD AB puts the low word first. Rows 1 and 2 (0, 0x41BC) make 0x41BC0000, which IEEE 754
    // reads as 23.5. Row 1 spans 2 rows and row 2 spans 0. The fifth register has no partner, so
    // it shows 7 alone with span 1.
    QTest::newRow("float32 pairs, one left over")
        << "Float32 CD AB" << QList<int>{0, 0x41BC, 0x8000, 0xC220, 7}
        << QStringList{"23.5", "", "-40.125", "", "7"} << QStringList{"2", "0", "2", "0", "1"};
    // AB CD puts the high word first: 0x0001 and 0x86A0 make 0x000186A0, which is 100000.
    QTest::newRow("uint32") << "UInt32 AB CD" << QList<int>{1, 0x86A0} << QStringList{"100000", ""}
                            << QStringList{"2", "0"};
    // A four-register value spans 4 rows and shows its text only in its first row.
    QTest::newRow("float64 infinity") << "Float64 AB CD EF GH" << QList<int>{0x7FF0, 0, 0, 0}
                                      << QStringList{"Infinity", "", "", ""} << QStringList{"4", "0", "0", "0"};
}

void TestTableModbus::valuesInADisplayFormat()
{
    QFETCH(QString, format);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, spans);
    TableModbus grid;
    registers(grid, 0, values.size(), values);
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    QSignalSpy formatChanged(&grid, &TableModbus::displayFormatChanged);
    grid.setDisplayFormat(format);
    // Unsigned is the starting format, so choosing it again emits no displayFormatChanged. Any
    // other format emits one, along with exactly one dataChanged.
    QCOMPARE(formatChanged.count(), format == "Unsigned" ? 0 : 1);
    QCOMPARE(changed.count(), formatChanged.count());
    QCOMPARE(valueColumn(grid, values.size(), TableModbus::ValueTextRole), texts);
    QCOMPARE(valueColumn(grid, values.size(), TableModbus::RowSpanRole), spans);
    // Rows beyond the count show no value; the header and addresses span one row.
    QCOMPARE(cell(grid, values.size() + 1, 1, TableModbus::ValueTextRole).toString(), QString());
    // A row past the count spans 0 rows and shows no text.
    QCOMPARE(cell(grid, values.size() + 1, 1, TableModbus::RowSpanRole).toInt(), 0);
    QCOMPARE(cell(grid, 0, 1, TableModbus::RowSpanRole).toInt(), 1);
    QCOMPARE(cell(grid, 1, 0, TableModbus::RowSpanRole).toInt(), 1);
    QCOMPARE(cell(grid, 1, 0, TableModbus::ValueTextRole).toString(), QString());

    // Coils show check boxes, never formatted text.
    grid.setHeader(Coils);
    QCOMPARE(cell(grid, 1, 1, TableModbus::ValueTextRole).toString(), QString());
    QCOMPARE(cell(grid, 1, 1, TableModbus::RowSpanRole).toInt(), 1);
}

// A typed value fills the registers of its cell and marks them typed; text
// that does not fit is refused with a warning naming the cell and the range.
void TestTableModbus::typedValues_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("references");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("values"); // the grid's 5 registers afterwards
    QTest::addColumn<QString>("shown");     // the cell's text afterwards
    QTest::addColumn<QString>("warning");

    // The values that a refused or ignored entry leaves behind.
    const QList<int> untouched{1, 2, 3, 4, 5};
    // The registers sit at addresses 100 to 104, so row n is address 99 + n.
    QTest::newRow("float32 fills two registers") << "Float32 CD AB" << false << 1 << "23.5"
                                                 << QList<int>{0, 0x41BC, 3, 4, 5} << "23.5" << "";
    QTest::newRow("hex") << "Hex" << false << 2 << "0x1F2A" << QList<int>{1, 0x1F2A, 3, 4, 5} << "0x1F2A" << "";
    QTest::newRow("signed") << "Signed" << false << 5 << "-2" << QList<int>{1, 2, 3, 4, 0xFFFE} << "-2" << "";
    QTest::newRow("binary") << "Binary" << false << 1 << "1111 0000" << QList<int>{0xF0, 2, 3, 4, 5}
                            << "0000 0000 1111 0000" << "";
    QTest::newRow("int32 extreme") << "Int32 AB CD" << false << 3 << "-2147483648"
                                   << QList<int>{1, 2, 0x8000, 0, 5} << "-2147483648" << "";
    // With five registers under Int32, rows 1-2 and 3-4 pair up and row 5 is left over, so it
    // takes Unsigned's range 0 to 65535.
    QTest::newRow("left-over register takes unsigned") << "Int32 AB CD" << false << 5 << "65535"
                                                      << QList<int>{1, 2, 3, 4, 65535} << "65535" << "";
    QTest::newRow("left-over register refuses beyond 16 bits")
        << "Int32 AB CD" << false << 5 << "70000" << untouched << "5"
        << "Register 104 (Unsigned): \"70000\" refused, allowed 0 to 65535";
    // Rows 3 and 4 are addresses 102-103. A refused entry leaves the pair unchanged, so the cell
    // keeps showing registers 3 and 4 read as a float.
    QTest::newRow("float32 beyond its range")
        << "Float32 AB CD" << false << 3 << "1e39" << untouched << "2.75512e-40"
        << "Registers 102-103 (Float32 AB CD): \"1e39\" refused, allowed -3.4028235e+38 to 3.4028235e+38, NaN, "
           "Infinity or -Infinity";
    // With references on, the warning names the holding register by reference: address 101 becomes
    // 40102, as addressesAsReferences lays out.
    QTest::newRow("named by reference") << "Hex" << true << 2 << "0xG" << untouched << "0x0002"
                                        << "Register 40102 (Hex): \"0xG\" refused, allowed 0x0000 to 0xFFFF";
    // The warning repeats the typed text as it was typed, markup included.
    QTest::newRow("markup is shown as typed")
        << "Unsigned" << false << 1 << "<b>1</b>" << untouched << "1"
        << "Register 100 (Unsigned): \"<b>1</b>\" refused, allowed 0 to 65535";
    // Row 2 is the second register of a Float32 pair. Text typed there is ignored, with no
    // warning.
    QTest::newRow("inside a value: nothing") << "Float32 AB CD" << false << 2 << "1" << untouched << "" << "";
    // Text equal to the shown value stores nothing and warns nothing.
    QTest::newRow("the shown value: nothing") << "Unsigned" << false << 4 << "4" << untouched << "4" << "";
}

void TestTableModbus::typedValues()
{
    QFETCH(QString, format);
    QFETCH(bool, references);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QList<int>, values);
    QFETCH(QString, shown);
    QFETCH(QString, warning);
    const QList<int> before{1, 2, 3, 4, 5};
    TableModbus grid;
    registers(grid, 100, 5, before);
    grid.setDisplayFormat(format);
    grid.setReferenceAddresses(references);
    QSignalSpy warnings(&grid, &TableModbus::warning);
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);

    // The return value is true exactly when at least one register changed.
    const bool stored = grid.setData(grid.index(row, 1), text, TableModbus::ValueTextRole);
    QCOMPARE(stored, values != before);
    const dataModel_t data = grid.getData();
    for (int i = 0; i < values.size(); ++i) {
        QCOMPARE(data.values[i + 1].toInt(), values.at(i));
        // EditedRole marks exactly the registers that changed. A Float32 typed into row 1
        // therefore marks rows 1 and 2.
        QCOMPARE(cell(grid, i + 1, 1, TableModbus::EditedRole).toBool(), values.at(i) != before.at(i));
    }
    QCOMPARE(warnings.count(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(warnings.first().first().toString(), ConsoleText::warnForm(warning));
    QCOMPARE(changed.count(), stored ? 1 : 0);
    if (stored)
        QCOMPARE(changed.first().at(0).toModelIndex(), grid.index(row, 1));
    QCOMPARE(cell(grid, row, 1, TableModbus::ValueTextRole).toString(), shown);
}

// A read of the grid's table fills the rows of its addresses, but not the
// cells typed since the last write; other tables leave the grid alone.
void TestTableModbus::readFillsTheGrid_data()
{
    QTest::addColumn<int>("chooser");
    QTest::addColumn<QVector<QVariantList>>("read");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QVariantList>("values"); // rows 1..4 afterwards

    const QVariantList typedOnly{QVariant(), 77, QVariant(), QVariant()};
    // Five values read from address 100 fill rows 1, 3 and 4. Row 2 keeps its typed 77, and the
    // fifth value has no row because the count is 4.
    QTest::newRow("holding registers") << int(HoldingRegisters) << TestSupport::rawRead(4, 100, {1, 2, 3, 4, 5}) << true
                                       << QVariantList{1, 77, 3, 4};
    // A read from 102 lands on rows 3 and 4; 7, for address 104, lies past the grid, and row 1
    // stays invalid.
    QTest::newRow("from a later address") << int(HoldingRegisters) << TestSupport::rawRead(4, 102, {9, 8, 7}) << true
                                          << QVariantList{QVariant(), 77, 9, 8};
    // A coil read stores bools, and a 0 is stored as false.
    QTest::newRow("coils") << int(Coils) << TestSupport::rawRead(2, 100, {1, 0, 1, 1}) << true
                           << QVariantList{true, 77, true, true};
    QTest::newRow("input registers are not the grid's") << int(HoldingRegisters) << TestSupport::rawRead(3, 100, {1, 2, 3})
                                                         << false << typedOnly;
    QTest::newRow("coils into registers") << int(HoldingRegisters) << TestSupport::rawRead(2, 100, {1, 1}) << false << typedOnly;
    // A table laid out as a register map, with a header row, is not taken.
    QTest::newRow("a register map") << int(HoldingRegisters)
                                    << QVector<QVariantList>{{"", "Description", "Address", "Value", "Unit",
                                                              "Read/Write", "Edit", "FC"},
                                                             {1, "ID", 100u, 1, "", "Read/Write", "77777", 4, 1, 1,
                                                              247}}
                                    << false << typedOnly;
}

void TestTableModbus::readFillsTheGrid()
{
    QFETCH(int, chooser);
    QFETCH(QVector<QVariantList>, read);
    QFETCH(bool, taken);
    QFETCH(QVariantList, values);
    TableModbus grid;
    grid.setHeader(chooser);
    grid.setValueReg(4);
    grid.setAddress(100);
    // Typed after setup and before any write, so this cell counts as edited.
    QVERIFY(grid.setData(grid.index(2, 1), 77, TableModbus::ValueSpinRole));
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);

    QCOMPARE(grid.takeRead(read), taken);
    // A taken read emits exactly one dataChanged, and a refused one emits none.
    QCOMPARE(changed.count(), taken ? 1 : 0);
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(grid.getData().values[row], values.at(row - 1));
    // Reads never clear the edited mark of a typed cell.
    QVERIFY(cell(grid, 2, 1, TableModbus::EditedRole).toBool());

    // Once written, the typed cell is filled by reads again.
    grid.markWritten();
    QVERIFY(!cell(grid, 2, 1, TableModbus::EditedRole).toBool());
    // After markWritten, row 2 accepts reads again. The value is compared only for taken reads
    // starting at address 100, whose data holds a value for row 2.
    grid.takeRead(read);
    if (taken && read.at(1).at(1).toInt() == 100)
        QCOMPARE(grid.getData().values[2].toInt(), read.at(2).at(2).toInt());
}

void TestTableModbus::addressesAsReferences_data()
{
    QTest::addColumn<int>("chooser");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("addresses");

    // The rows show the holding-register type digit 4 followed by address + 1, padded to four
    // digits: 9998 gives 49999 and 9999 gives 410000.
    QTest::newRow("holding registers") << int(HoldingRegisters) << 9998 << QStringList{"49999", "410000"};
    // Coils use type digit 0, so address 0 becomes 00001.
    QTest::newRow("coils") << int(Coils) << 0 << QStringList{"00001", "00002"};
}

void TestTableModbus::addressesAsReferences()
{
    QFETCH(int, chooser);
    QFETCH(int, start);
    QFETCH(QStringList, addresses);
    TableModbus grid;
    grid.setHeader(chooser);
    grid.setValueReg(2);
    grid.setAddress(start);
    QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
    grid.setReferenceAddresses(true);
    // A single dataChanged covers the address column, starting at row 1, since the header row 0
    // never changes.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), grid.index(1, 0));
    QCOMPARE(addressAt(grid, 0), QStringLiteral("Address"));
    QCOMPARE(QStringList({addressAt(grid, 1), addressAt(grid, 2)}), addresses);
    QCOMPARE(addressAt(grid, 3), QString());
    // The wire gets the protocol addresses either way.
    QCOMPARE(grid.getData().addresses[1].toInt(), start);
    grid.setReferenceAddresses(false);
    QCOMPARE(addressAt(grid, 1), QString::number(start));
}

void TestTableModbus::countsAndAddressesStayInRange_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("usedRows");
    QTest::addColumn<QString>("firstAddress");
    QTest::addColumn<QString>("lastAddress");

    // 100 rows from 9899 end at 9899 + 99 = 9998.
    QTest::newRow("full grid") << 100 << 9899 << 100 << "9899" << "9998";
    // The count is clamped to 1 through 100.
    QTest::newRow("count above 100 clamped") << 500 << 0 << 100 << "0" << "99";
    QTest::newRow("zero count clamped to one") << 0 << 7 << 1 << "7" << "7";
    QTest::newRow("negative count clamped to one") << -4 << 7 << 1 << "7" << "7";
    // A start is accepted only if start + count - 1 stays within 0 to 65535. A refused start keeps
    // the earlier address, 0 here.
    QTest::newRow("last Modbus address") << 1 << 65535 << 1 << "65535" << "65535";
    // 65532 + 4 = 65536 is out of range, so the start of 0 set before stays.
    QTest::newRow("start past the range refused") << 5 << 65532 << 5 << "0" << "4";
    // 65531 + 4 = 65535 is the last address that fits.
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
    // Sets a known start of 0 first, so a refused start has a defined value to fall back on.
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
    // QAbstractItemModelTester checks the model's structure and signals after every change and
    // reports failures through QtTest. The calls below touch each mutator in turn, including a
    // four-register format across 100 rows and a read while references are shown.
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setHeader(HoldingRegisters);
    grid.setValueReg(100);
    grid.setAddress(0);
    spin(grid, 100, 5);
    grid.setDisplayFormat("Float64 HG FE DC BA");
    QVERIFY(grid.setData(grid.index(1, 1), "2.5", TableModbus::ValueTextRole));
    grid.setReferenceAddresses(true);
    grid.takeRead(TestSupport::rawRead(4, 0, {1, 2, 3}));
    grid.markWritten();
    grid.setHeader(Coils);
    grid.setValueReg(1);
    grid.resetTable();
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestTableModbus)
#include "tst_tablemodbus.moc"

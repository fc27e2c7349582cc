// The analysis and factory tables of a data screen.
#include "models/tabledata.h"
#include "tests/testsupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

using Table = QVector<QVariantList>;

const QVariantList kRegisterMapHeader{"", "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"};

// One read-info row as the worker builds it: number, description, address,
// value, unit, access, edit mark, funCode, descriptionCode, editMin, editMax.
QVariantList registerRow(int number, const QString &description, uint address, const QVariant &value,
                         bool writable, int descriptionCode, int editMin, int editMax)
{
    // Eleven cells against an eight-cell header: descriptionCode, editMin and editMax sit past the
    // visible columns and feed the edit dialog's list. 77777 is the edit mark, and funCode is
    // always 4.
    return {number, description, address, value, "", writable ? "Read/Write" : "Read",
            writable ? "77777" : "", 4, descriptionCode, editMin, editMax};
}

Table registerMap(int baudDescriptionCode = 2)
{
    // Row 3, the baud rate, carries the description code given, and the edit tests open that row.
    // Row 1's value is bold markup. Row 4's value, -10, is negative, with a range of -100 to 100.
    return {kRegisterMapHeader,
            registerRow(1, "Temperature", 0u, "<b>23.5</b>", false, 0, 0, 0),
            registerRow(2, "Slave ID", 256u, 1u, true, 1, 1, 247),
            registerRow(3, "Baud rate", 257u, 9600u, true, baudDescriptionCode, 0, 7),
            registerRow(4, "Temperature calibration", 258u, -10, true, 3, -100, 100)};
}

Table holdingRead()
{
    // A plain holding read has no description column, an Edit column holding the mark, and FC
    // last.
    return {{"", "Address", "Value", "Edit", "FC"}, {1, 100u, 42, "77777", 4}, {2, 101u, 43, "77777", 4}};
}

Table inputRead()
{
    // An input read has no Edit column, so its FC sits in column 3.
    return {{"", "Address", "Value", "FC"}, {1, 5u, 7, 3}};
}


// Collects one role of a column as text from every row, the header row included.
QStringList column(const TableData &table, int column, int role = TableData::DataCellRole)
{
    QStringList cells;
    for (int row = 0; row < table.rowCount(); ++row)
        cells << table.data(table.index(row, column), role).toString();
    return cells;
}

QVariantList emittedList(const QSignalSpy &spy)
{
    // Takes the first emission of sendTypeDialogEdit: argument 0 is the dialog type and argument 1
    // the list.
    return spy.first().at(1).toList();
}

TableData::DialogType emittedType(const QSignalSpy &spy)
{
    return spy.first().at(0).value<TableData::DialogType>();
}

} // namespace

class TestTableData : public QObject
{
    Q_OBJECT
private slots:
    // QSignalSpy can record DialogType arguments only once the type is registered.
    void initTestCase() { qRegisterMetaType<TableData::DialogType>(); }

    void emptyTable();
    void headerDecidesTheVisibleColumns_data();
    void headerDecidesTheVisibleColumns();
    void roles();
    void onlyTheDecodedValueIsMarkup_data();
    void onlyTheDecodedValueIsMarkup();
    void colourByTheme_data();
    void colourByTheme();
    void widthOfDescriptions_data();
    void widthOfDescriptions();
    void editMarker_data();
    void editMarker();
    void editOnTheRegisterMap_data();
    void editOnTheRegisterMap();
    void editOnAPlainRead_data();
    void editOnAPlainRead();
    void rawReadInADisplayFormat_data();
    void rawReadInADisplayFormat();
    void rawReadAddressesAsReferences_data();
    void rawReadAddressesAsReferences();
    void editOutsideTheTableDoesNothing_data();
    void editOutsideTheTableDoesNothing();
    void otherFamiliesOnlyRememberTheRow();
    void updateEditDialogPatchesTheEditedCell();
    void updateAfterAShorterReadDoesNothing();
    void editRowSurvivesANewRead();
    void themeChangeResetsOnlyWhenItChanges();
    void clearingTheTable();
    void aReadOfTheSameShapeChangesCellsInPlace_data();
    void aReadOfTheSameShapeChangesCellsInPlace();
    void passesTheModelTester();
};

void TestTableData::emptyTable()
{
    TableData table;
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.columnCount(), 0);
    // index(0, 0) of an empty model is invalid, so data gives an invalid QVariant.
    QVERIFY(!table.data(table.index(0, 0), TableData::DataCellRole).isValid());
}

void TestTableData::headerDecidesTheVisibleColumns_data()
{
    QTest::addColumn<QVariantList>("header");
    QTest::addColumn<int>("columns");

    // With the eight register-map headers, the trailing FC is hidden, leaving 7 columns.
    QTest::newRow("register map") << kRegisterMapHeader << 7;
    QTest::newRow("coils") << QVariantList{"Coil", "Address", "Value", "Edit", "FC"} << 4;
    QTest::newRow("discrete inputs") << QVariantList{"Coil", "Address", "Value", "FC"} << 3;
    // The FC check is case-sensitive: a last header of fc stays visible.
    QTest::newRow("lower-case fc is shown") << QVariantList{"", "Address", "Value", "fc"} << 4;
    // FC anywhere but last is shown like any other column.
    QTest::newRow("FC not last") << QVariantList{"FC", "Address", "Value"} << 3;
    QTest::newRow("header of an unknown code") << QVariantList{} << 0;
}

void TestTableData::headerDecidesTheVisibleColumns()
{
    QFETCH(QVariantList, header);
    QFETCH(int, columns);
    TableData table;
    QVariantList row;
    // Each cell holds its column index. setDatas counts the header as a row, so rowCount is 2.
    for (int c = 0; c < header.size(); ++c)
        row << c;
    table.setDatas({header, row});
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.columnCount(), columns);
}

void TestTableData::roles()
{
    TableData table;
    // Roles start at 257, Qt::UserRole + 1, in this order, under the names QML uses.
    const QHash<int, QByteArray> names{{257, "dataCell"}, {258, "colorCell"}, {259, "widthCell"},
                                       {260, "hideText"}, {261, "hideEdit"}, {262, "RowIndex"},
                                       {263, "ColIndex"}, {264, "rowSpan"}, {265, "markupCell"}};
    QCOMPARE(table.roleNames(), names);

    table.setDatas(registerMap());
    // Row 2, column 3 is the Slave ID's value, 1u.
    const QModelIndex cell = table.index(2, 3);
    QCOMPARE(table.data(cell, TableData::DataCellRole), QVariant(1u));
    QCOMPARE(table.data(cell, TableData::RowIndexRole), QVariant(2));
    QCOMPARE(table.data(cell, TableData::ColIndexRole), QVariant(3));
    QVERIFY(!table.data(cell, Qt::DisplayRole).isValid());
    // A cell spans one row unless a display format joins registers.
    QCOMPARE(table.data(cell, TableData::RowSpanRole), QVariant(1));
    QCOMPARE(table.data(cell, TableData::MarkupCellRole), QVariant(true)); // the decoded value
    // A role past the list gives nothing, and so does an invalid index.
    QVERIFY(!table.data(cell, 266).isValid());
    QVERIFY(!table.data(QModelIndex(), TableData::DataCellRole).isValid());
}

void TestTableData::onlyTheDecodedValueIsMarkup_data()
{
    QTest::addColumn<Table>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("markup");

    // The catalogue's texts (description, unit, access) are shown as written.
    Table hostile = registerMap();
    // Markup in the description and unit must not be flagged, or the view would render it instead
    // of showing it as written.
    hostile[1][1] = "<img src=\"http://127.0.0.1/x.png\">";
    hostile[1][4] = "<b>unit</b>";
    QTest::newRow("decoded value") << registerMap() << 1 << 3 << true;
    // The flag goes by position, not content: the plain 1u in the value column of a data row is
    // still markup.
    QTest::newRow("plain decoded value") << registerMap() << 2 << 3 << true;
    QTest::newRow("description") << hostile << 1 << 1 << false;
    QTest::newRow("unit") << hostile << 1 << 4 << false;
    QTest::newRow("access") << registerMap() << 2 << 5 << false;
    QTest::newRow("header of the value column") << registerMap() << 0 << 3 << false;
    // Plain reads never flag their value column, whatever it holds.
    QTest::newRow("value of a plain read") << holdingRead() << 1 << 2 << false;
    QTest::newRow("fourth column of a plain read") << holdingRead() << 1 << 3 << false;
}

void TestTableData::onlyTheDecodedValueIsMarkup()
{
    QFETCH(Table, rows);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, markup);
    TableData table;
    table.setDatas(rows);
    QCOMPARE(table.data(table.index(row, column), TableData::MarkupCellRole).toBool(), markup);
}

void TestTableData::colourByTheme_data()
{
    QTest::addColumn<TableData::ThemeTable>("theme");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("colour");

    // The header row takes one colour, column 0 another and the other cells a third. In the light
    // theme, column 0 and the cells share white.
    QTest::newRow("dark header corner") << TableData::THEME_DARK << 0 << 0 << "#212121";
    QTest::newRow("dark header") << TableData::THEME_DARK << 0 << 4 << "#212121";
    QTest::newRow("dark first column") << TableData::THEME_DARK << 3 << 0 << "#303030";
    QTest::newRow("dark cell") << TableData::THEME_DARK << 3 << 2 << "#757575";
    QTest::newRow("light header") << TableData::THEME_LIGHT << 0 << 4 << "#e0e0e0";
    QTest::newRow("light first column") << TableData::THEME_LIGHT << 3 << 0 << "white";
    QTest::newRow("light cell") << TableData::THEME_LIGHT << 3 << 2 << "white";
    // An unknown theme gives an empty colour string in both the header and the cells.
    QTest::newRow("unknown theme header") << TableData::UNKNOWN << 0 << 0 << "";
    QTest::newRow("unknown theme cell") << TableData::UNKNOWN << 3 << 2 << "";
}

void TestTableData::colourByTheme()
{
    QFETCH(TableData::ThemeTable, theme);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, colour);
    TableData table;
    table.setDatas(registerMap());
    table.setThemeTable(theme);
    QCOMPARE(table.data(table.index(row, column), TableData::ColorCellRole).toString(), colour);
}

void TestTableData::widthOfDescriptions_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");

    // The description width is counted in characters: 30 or fewer give 155, and 31 or more give
    // 240.
    const QString thirty(30, QLatin1Char('x'));
    QTest::newRow("number column") << thirty << 0 << 60;
    QTest::newRow("30 characters") << thirty << 1 << 155;
    QTest::newRow("31 characters") << thirty + "x" << 1 << 240;
    // Each of these 30 characters is one QChar but more than one byte in UTF-8, and the width is
    // still 155.
    QTest::newRow("30 non-ASCII characters") << QString(30, QChar(0x1ED9)) << 1 << 155;
    // The other columns keep a fixed width whatever the description: 60 for the number and 90 for
    // the value.
    QTest::newRow("value column") << thirty + "x" << 3 << 90;
}

void TestTableData::widthOfDescriptions()
{
    QFETCH(QString, description);
    QFETCH(int, column);
    QFETCH(int, width);
    TableData table;
    table.setDatas({kRegisterMapHeader, registerRow(1, description, 0u, 1, false, 0, 0, 0)});
    QCOMPARE(table.data(table.index(1, column), TableData::WidthCellRole).toInt(), width);
}

void TestTableData::editMarker_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<bool>("editIcon");

    // The mark is accepted as text, signed or unsigned number, but only with the exact value
    // 77777. Wrapped in bold markup it no longer counts.
    QTest::newRow("text 77777") << QVariant("77777") << true;
    QTest::newRow("int 77777") << QVariant(77777) << true;
    QTest::newRow("unsigned 77777") << QVariant(77777u) << true;
    QTest::newRow("other number") << QVariant(77778) << false;
    QTest::newRow("zero") << QVariant(0) << false;
    QTest::newRow("empty text") << QVariant("") << false;
    QTest::newRow("words") << QVariant("Read/Write") << false;
    QTest::newRow("bold value") << QVariant("<b>77777</b>") << false;
    QTest::newRow("invalid") << QVariant() << false;
}

void TestTableData::editMarker()
{
    QFETCH(QVariant, cell);
    QFETCH(bool, editIcon);
    TableData table;
    table.setDatas({{"", "Address", "Value", "Edit", "FC"}, {1, 100u, 42, cell, 4}});
    const QModelIndex index = table.index(1, 3);
    // HideEditRole is true exactly when the cell holds the mark, and HideTextRole is its opposite,
    // so the cell shows either the icon or its text.
    QCOMPARE(table.data(index, TableData::HideEditRole).toBool(), editIcon);
    QCOMPARE(table.data(index, TableData::HideTextRole).toBool(), !editIcon);
}

void TestTableData::editOnTheRegisterMap_data()
{
    QTest::addColumn<int>("descriptionCode");
    QTest::addColumn<TableData::DialogType>("dialog");

    // The edited row's description code picks the dialog: 2 gives the baud-rate dialog, 1, 3 and
    // 10 the plain edit dialog, and 0, 11, 12 and -1 none.
    QTest::newRow("slave ID") << 1 << TableData::EDIT_DIA;
    QTest::newRow("baud rate") << 2 << TableData::BAUDRATE_DIA;
    QTest::newRow("temperature calibration") << 3 << TableData::EDIT_DIA;
    QTest::newRow("sensitivity") << 10 << TableData::EDIT_DIA;
    QTest::newRow("unknown") << 0 << TableData::UNKNOWN_DIA;
    QTest::newRow("leak water") << 11 << TableData::UNKNOWN_DIA;
    QTest::newRow("beyond the codes") << 12 << TableData::UNKNOWN_DIA;
    QTest::newRow("negative") << -1 << TableData::UNKNOWN_DIA;
}

void TestTableData::editOnTheRegisterMap()
{
    QFETCH(int, descriptionCode);
    QFETCH(TableData::DialogType, dialog);
    TableData table;
    table.setDatas(registerMap(descriptionCode));
    QSignalSpy edit(&table, &TableData::sendTypeDialogEdit);

    // The arguments are family, row and column: family 2, row 3 (the baud rate) and column 6, the
    // register map's Edit column.
    table.editTable(2, 3, 6);
    QCOMPARE(edit.count(), 1);
    QCOMPARE(emittedType(edit), dialog);
    // Address, value, funCode, editMin, editMax, descriptionCode.
    QCOMPARE(emittedList(edit), (QVariantList{257u, 9600u, 4, 0, 7, descriptionCode}));
}

void TestTableData::editOnAPlainRead_data()
{
    QTest::addColumn<Table>("rows");
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("formatted");

    // A plain read sends only address, value and FC. The edit is on its last row, column 3.
    QTest::newRow("holding registers") << holdingRead() << QVariantList{101u, 43, 4} << "Unsigned" << "";
    QTest::newRow("input registers") << inputRead() << QVariantList{5u, 7, 3} << "Unsigned" << "";
    // 500 is 0x01F4, which becomes the formatted cell's text after the update below.
    QTest::newRow("holding registers shown in hex") << holdingRead() << QVariantList{101u, 43, 4} << "Hex"
                                                    << "0x01F4";
}

void TestTableData::editOnAPlainRead()
{
    QFETCH(Table, rows);
    QFETCH(QVariantList, list);
    QFETCH(QString, format);
    QFETCH(QString, formatted);
    TableData table;
    // The format is set before the read, so the read arrives already formatted.
    table.setDisplayFormat(format);
    table.setDatas(rows);
    QSignalSpy edit(&table, &TableData::sendTypeDialogEdit);

    // For the input read, column 3 is FC, yet the edit dialog still opens.
    table.editTable(2, rows.size() - 1, 3);
    QCOMPARE(edit.count(), 1);
    QCOMPARE(emittedType(edit), TableData::EDIT_DIA);
    QCOMPARE(emittedList(edit), list);

    // The plain read's value sits in cell 2; its formatted form follows.
    table.updateEditDialog(500);
    // The update writes 500 into column 2 of the remembered row.
    QCOMPARE(table.data(table.index(rows.size() - 1, 2), TableData::DataCellRole), QVariant(500));
    if (!formatted.isEmpty())
        QCOMPARE(table.data(table.index(rows.size() - 1, 3), TableData::DataCellRole).toString(), formatted);
}

// The formatted value stands right of the raw one, named after the format; a
// value of several registers spans their rows. Coils and a catalogue
// sensor's register map have no such column.
void TestTableData::rawReadInADisplayFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<Table>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("formatted");
    QTest::addColumn<QStringList>("spans");

    // Unsigned adds no column, because the raw value already reads that way.
    QTest::newRow("unsigned is the value column") << "Unsigned" << TestSupport::rawRead(4, 100, {42, 43}) << 4 << QStringList()
                                                 << QStringList();
    // 42 is 0x002A. A one-register format gives every row a span of 1.
    QTest::newRow("hex") << "Hex" << TestSupport::rawRead(4, 100, {42, 0xFFFF}) << 5
                         << QStringList{"Hex", "0x002A", "0xFFFF"} << QStringList{"1", "1", "1"};
    // CD AB swaps the two words: 0x41BC0000 is 23.5 and 0xC2208000 is -40.125. Each value spans
    // two rows, and the second row is left empty with span 0. The odd fifth register is shown raw
    // as 7.
    QTest::newRow("float32 pairs, one register left over")
        << "Float32 CD AB" << TestSupport::rawRead(4, 100, {0, 0x41BC, 0x8000, 0xC220, 7}) << 5
        << QStringList{"Float32 CD AB", "23.5", "", "-40.125", "", "7"} << QStringList{"1", "2", "0", "2", "0", "1"};
    // 0xFFFF read as a signed 16-bit value is -1.
    QTest::newRow("input registers, signed") << "Signed" << TestSupport::rawRead(3, 0, {0xFFFF}) << 4
                                             << QStringList{"Signed", "-1"} << QStringList{"1", "1"};
    // 0x7FF8 followed by three zero words is a NaN as a double, and it spans all four rows.
    QTest::newRow("float64 not a number") << "Float64 AB CD EF GH" << TestSupport::rawRead(3, 0, {0x7FF8, 0, 0, 0}) << 4
                                          << QStringList{"Float64 AB CD EF GH", "NaN", "", "", ""}
                                          << QStringList{"1", "4", "0", "0", "0"};
    // Coils and the register map gain no column, although their format name is still stored.
    QTest::newRow("coils have no formats") << "Float32 AB CD" << TestSupport::rawRead(2, 0, {1, 0}) << 4 << QStringList()
                                           << QStringList();
    QTest::newRow("register map untouched") << "Float32 AB CD" << registerMap() << 7 << QStringList()
                                            << QStringList();
}

void TestTableData::rawReadInADisplayFormat()
{
    QFETCH(QString, format);
    QFETCH(Table, rows);
    QFETCH(int, columns);
    QFETCH(QStringList, formatted);
    QFETCH(QStringList, spans);
    TableData table;
    table.setDatas(rows);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&table, &TableData::displayFormatChanged);
    table.setDisplayFormat(format);
    // Any format other than Unsigned resets the model, even where no column is added, and each
    // reset comes with one displayFormatChanged.
    QCOMPARE(reset.count(), format == "Unsigned" ? 0 : 1);
    QCOMPARE(changed.count(), reset.count());
    QCOMPARE(table.displayFormat(), format);
    QCOMPARE(table.columnCount(), columns);
    const int last = table.columnCount() - 1;
    const bool shown = !formatted.isEmpty();
    // Without a formatted column, every column has span 1 on each row, header included. Only
    // column 3 of a formatted read differs.
    const QString single = QVector<QString>(rows.size(), QStringLiteral("1")).toList().join(',');
    for (int c = 0; c <= last; ++c)
        QCOMPARE(column(table, c, TableData::RowSpanRole).join(','), shown && c == 3 ? spans.join(',') : single);
    // The raw value stays in column 2; the cells right of the formatted one
    // moved right by one, the edit marks with them.
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c <= last; ++c) {
            if (shown && c == 3)
                continue;
            // Columns past the formatted one show the stored cell one place to the left.
            const int stored = shown && c > 3 ? c - 1 : c;
            QCOMPARE(table.data(table.index(r, c), TableData::DataCellRole), rows.at(r).value(stored));
        }
    }
    if (!shown)
        return;
    QCOMPARE(column(table, 3), formatted);
    // The formatted column is 230 wide and never shows the edit icon.
    QCOMPARE(table.data(table.index(1, 3), TableData::WidthCellRole).toInt(), 230);
    QCOMPARE(table.data(table.index(1, 3), TableData::HideEditRole).toBool(), false);

    // An unknown name changes nothing.
    table.setDisplayFormat("Float16");
    QCOMPARE(table.displayFormat(), format);
    QCOMPARE(column(table, 3), formatted);
}

// References replace the addresses of a raw read, by its table; the
// register map keeps its addresses (column 2) and descriptions.
void TestTableData::rawReadAddressesAsReferences_data()
{
    QTest::addColumn<Table>("rows");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<bool>("notified");

    // References are 1-based and prefixed by table: 0 for coils, 1 for discrete inputs, 3 for
    // input registers and 4 for holding registers, padded to five digits. Coil 0 becomes 00001,
    // and discrete input 9 becomes 10010.
    QTest::newRow("coils") << TestSupport::rawRead(2, 0, {1, 0}) << QStringList{"Address", "00001", "00002"} << true;
    QTest::newRow("discrete inputs") << TestSupport::rawRead(1, 9, {1}) << QStringList{"Address", "10010"} << true;
    QTest::newRow("input registers") << TestSupport::rawRead(3, 99, {5}) << QStringList{"Address", "30100"} << true;
    // Past 9999 the number gains a digit: holding 9998 gives 49999, and 9999 gives 410000.
    QTest::newRow("holding registers") << TestSupport::rawRead(4, 9998, {5, 6})
                                       << QStringList{"Address", "49999", "410000"} << true;
    // The register map's column 1 is the description. It is left alone and sends no signal.
    QTest::newRow("register map") << registerMap()
                                  << QStringList{"Description", "Temperature", "Slave ID", "Baud rate",
                                                 "Temperature calibration"}
                                  << false;
}

void TestTableData::rawReadAddressesAsReferences()
{
    QFETCH(Table, rows);
    QFETCH(QStringList, addresses);
    QFETCH(bool, notified);
    TableData table;
    table.setDatas(rows);
    const QStringList plain = column(table, 1);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    // A single dataChanged covers the data rows of column 1, the header excluded.
    table.setReferenceAddresses(true);
    QCOMPARE(column(table, 1), addresses);
    QCOMPARE(changed.count(), notified ? 1 : 0);
    if (notified) {
        QCOMPARE(changed.first().at(0).toModelIndex(), table.index(1, 1));
        QCOMPARE(changed.first().at(1).toModelIndex(), table.index(rows.size() - 1, 1));
    }
    // Switching references on a second time sends nothing.
    table.setReferenceAddresses(true);
    QCOMPARE(changed.count(), notified ? 1 : 0);
    // Switching them off restores the plain addresses.
    table.setReferenceAddresses(false);
    QCOMPARE(column(table, 1), plain);
}

void TestTableData::editOutsideTheTableDoesNothing_data()
{
    QTest::addColumn<Table>("rows");
    QTest::addColumn<int>("row");

    // An edit on a missing row, or on a row too short to hold the cells it needs, neither opens a
    // dialog nor resets the model.
    QTest::newRow("empty table") << Table{} << 0;
    QTest::newRow("past the last row") << registerMap() << 5;
    QTest::newRow("negative row") << registerMap() << -1;
    QTest::newRow("plain read row of two cells") << Table{{"", "Address", "Value", "FC"}, {1, 5u}} << 1;
    QTest::newRow("register map row of three cells") << Table{kRegisterMapHeader, {1, "Short", 0u}} << 1;
}

void TestTableData::editOutsideTheTableDoesNothing()
{
    QFETCH(Table, rows);
    QFETCH(int, row);
    TableData table;
    table.setDatas(rows);
    QSignalSpy edit(&table, &TableData::sendTypeDialogEdit);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);

    table.editTable(2, row, 3);
    QCOMPARE(edit.count(), 0);
    QCOMPARE(reset.count(), 0);
}

void TestTableData::otherFamiliesOnlyRememberTheRow()
{
    TableData table;
    table.setDatas(registerMap());
    QSignalSpy edit(&table, &TableData::sendTypeDialogEdit);

    // Only the family 2 call opens a dialog. The family 1 call just remembers its row.
    table.editTable(2, 4, 6);
    table.editTable(1, 2, 6);
    QCOMPARE(edit.count(), 1);

    // The remembered row moved to 2; the edit cell stays the register map's.
    table.updateEditDialog(42);
    QCOMPARE(table.data(table.index(2, 3), TableData::DataCellRole), QVariant(42));
    // Row 4 keeps its -10.
    QCOMPARE(table.data(table.index(4, 3), TableData::DataCellRole), QVariant(-10));
}

void TestTableData::updateEditDialogPatchesTheEditedCell()
{
    TableData table;
    table.setDatas(registerMap());
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);

    table.editTable(2, 4, 6);
    // 9600 lands in column 3 of row 4, with one model reset.
    table.updateEditDialog(9600);
    QCOMPARE(reset.count(), 1);

    Table expected = registerMap();
    expected[4][3] = 9600;
    QCOMPARE(table.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c)
            QCOMPARE(table.data(table.index(r, c), TableData::DataCellRole), expected.at(r).at(c));
    }
    // The cell takes the int that was passed, replacing the type it held before.
    QCOMPARE(table.data(table.index(4, 3), TableData::DataCellRole).userType(), int(QMetaType::Int));
}

void TestTableData::updateAfterAShorterReadDoesNothing()
{
    TableData table;
    table.setDatas(registerMap());
    table.editTable(2, 4, 6);

    const Table shorter = holdingRead();
    // The remembered row 4 lies past this three-row read, so the update below does nothing.
    table.setDatas(shorter);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    table.updateEditDialog(9600);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(table.rowCount(), shorter.size());
    QCOMPARE(table.data(table.index(2, 2), TableData::DataCellRole), QVariant(43));

    // The row is back but too short to hold the edited cell.
    table.setDatas({kRegisterMapHeader, {1, "a", 0u}, {2, "b", 1u}, {3, "c", 2u}, {4, "d", 3u}});
    table.updateEditDialog(9600);
    // The one reset comes from the new read's different shape. The update adds no reset of its own
    // and leaves the short row as it is.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(table.data(table.index(4, 2), TableData::DataCellRole), QVariant(3u));
}

void TestTableData::editRowSurvivesANewRead()
{
    TableData table;
    table.setDatas(registerMap());
    table.editTable(2, 3, 6);

    // A new read keeps the remembered row 3, so the update still lands there.
    table.setDatas(registerMap(5));
    table.updateEditDialog(19200);
    QCOMPARE(table.data(table.index(3, 3), TableData::DataCellRole), QVariant(19200));
}

void TestTableData::themeChangeResetsOnlyWhenItChanges()
{
    TableData table;
    table.setDatas(registerMap());
    // Light is the theme before any is set.
    QCOMPARE(table.themeTable(), TableData::THEME_LIGHT);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);

    table.setThemeTable(TableData::THEME_LIGHT);
    QCOMPARE(reset.count(), 0);
    table.setThemeTable(TableData::THEME_DARK);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(table.data(table.index(0, 0), TableData::ColorCellRole).toString(), QStringLiteral("#212121"));
    table.setThemeTable(TableData::THEME_DARK);
    QCOMPARE(reset.count(), 1);
}

void TestTableData::clearingTheTable()
{
    TableData table;
    table.setDatas(registerMap());
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);

    table.resetTable();
    QCOMPARE(reset.count(), 1);
    // resetTable resets the views but keeps all five rows. setDatasDefaul empties the table.
    QCOMPARE(table.rowCount(), 5);

    table.setDatasDefaul();
    QCOMPARE(reset.count(), 2);
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.columnCount(), 0);
}

// Changes of a second read to the first: {row, column, new value}; no value
// removes the cell.
using Cells = QList<QVariantList>;

void TestTableData::aReadOfTheSameShapeChangesCellsInPlace_data()
{
    QTest::addColumn<Table>("first");
    QTest::addColumn<QString>("format");
    QTest::addColumn<Cells>("changes");
    QTest::addColumn<bool>("inPlace");
    // (row, first column, last column) of each dataChanged, in order.
    QTest::addColumn<QVector<QVector<int>>>("changed");

    // Identical data changes nothing and sends nothing.
    QTest::newRow("same values") << registerMap() << QString() << Cells{} << true << QVector<QVector<int>>{};
    QTest::newRow("one value") << registerMap() << QString() << Cells{{1, 3, "<b>24.0</b>"}} << true
                               << QVector<QVector<int>>{{1, 3, 3}};
    // Changes on one row come as one dataChanged from its first to its last changed column, so row
    // 4's changes at columns 1 and 3 take in column 2. Rows come in order.
    QTest::newRow("values on two rows")
        << registerMap() << QString() << Cells{{1, 3, "<b>24.0</b>"}, {4, 3, -12}, {4, 1, "Offset"}} << true
        << QVector<QVector<int>>{{1, 3, 3}, {4, 1, 3}};
    // Without a format, a changed raw value touches only its own cell.
    QTest::newRow("raw value") << TestSupport::rawRead(3, 0, {1, 2}) << QString() << Cells{{2, 2, 7}} << true
                               << QVector<QVector<int>>{{2, 2, 2}};
    // The formatted value of both registers is shown on the first one's row.
    QTest::newRow("raw value with its formatted cell")
        << TestSupport::rawRead(3, 0, {1, 2}) << QStringLiteral("Float32 CD AB") << Cells{{2, 2, 7}} << true
        << QVector<QVector<int>>{{1, 3, 3}, {2, 2, 2}};
    // A changed header or row length cannot be patched in place, so the model is reset.
    QTest::newRow("other header") << registerMap() << QString() << Cells{{0, 3, "Reading"}} << false << QVector<QVector<int>>{};
    QTest::newRow("shorter row") << holdingRead() << QString() << Cells{{2, 3, QVariant()}} << false << QVector<QVector<int>>{};
}

void TestTableData::aReadOfTheSameShapeChangesCellsInPlace()
{
    QFETCH(Table, first);
    QFETCH(QString, format);
    QFETCH(Cells, changes);
    QFETCH(bool, inPlace);
    QFETCH(QVector<QVector<int>>, changed);

    TableData table;
    // The tester is attached before any data, and it fails the test on any inconsistent model
    // signal.
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    if (!format.isEmpty())
        table.setDisplayFormat(format);
    table.setDatas(first);
    Table second = first;
    for (const QVariantList &change : changes) {
        const int row = change.at(0).toInt();
        const int column = change.at(1).toInt();
        // A change with no value removes the cell, shortening the row.
        if (change.value(2).isValid())
            second[row][column] = change.at(2);
        else
            second[row].removeAt(column);
    }
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    QSignalSpy cells(&table, &QAbstractItemModel::dataChanged);
    table.setDatas(second);

    QCOMPARE(reset.count(), inPlace ? 0 : 1);
    QVector<QVector<int>> seen;
    for (const QList<QVariant> &args : cells) {
        const QModelIndex from = args.at(0).toModelIndex();
        const QModelIndex to = args.at(1).toModelIndex();
        // Each dataChanged stays on one row and names DataCellRole.
        QCOMPARE(from.row(), to.row());
        QVERIFY(args.at(2).value<QVector<int>>().contains(TableData::DataCellRole));
        seen.append({from.row(), from.column(), to.column()});
    }
    QCOMPARE(seen, changed);
    // Column 1 of every row matches the second read, whether it was patched or reset.
    for (int row = 0; row < second.size(); ++row)
        QCOMPARE(table.data(table.index(row, 1), TableData::DataCellRole), second.at(row).at(1));
}

void TestTableData::passesTheModelTester()
{
    TableData table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Runs the mutating calls one after another under the tester, switching shapes, themes,
    // formats and references.
    table.setDatas(registerMap());
    table.setThemeTable(TableData::THEME_DARK);
    table.setDatas(holdingRead());
    // Edits row 1, column 3 of the holding read, then updates that cell.
    table.editTable(2, 1, 3);
    table.updateEditDialog(7);
    table.setDatasDefaul();
    table.setDatas(inputRead());
    table.setDisplayFormat("Float32 CD AB");
    table.setDatas(TestSupport::rawRead(4, 0, {1, 2, 3}));
    table.setReferenceAddresses(true);
    table.setDisplayFormat("Unsigned");
    table.setDatas(registerMap());
}

QTEST_GUILESS_MAIN(TestTableData)
#include "tst_tabledata.moc"

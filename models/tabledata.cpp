#include "models/tabledata.h"

#include "devices/sensoru.h"
#include "modbus/readings/tablerows.h"

namespace {

constexpr int kLongDescription = 30;

// A plain Modbus read shows at most 5 columns; a catalogue register map more.
constexpr int kPlainReadMaxColumns = 5;
constexpr int kPlainReadValueCell = 2;
constexpr int kRegisterMapValueCell = 3;
// In a raw read: the address cell, and where the formatted value is shown
// (right of the raw value).
constexpr int kReadAddressCell = 1;
constexpr int kFormatColumn = 3;
// Wide enough for the longest formatted value (a Float64 extreme).
constexpr int kFormatColumnWidth = 230;

const QString kHiddenColumn = QStringLiteral("FC");

} // namespace

TableData::TableData(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int TableData::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : datas_.size();
}

int TableData::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return storedColumnCount() + (formatColumn() >= 0 ? 1 : 0);
}

// The columns the rows carry and show, without the formatted one.
int TableData::storedColumnCount() const
{
    if (datas_.isEmpty())
        return 0;
    const QVariantList &header = datas_.first();
    if (!header.isEmpty() && header.last().toString() == kHiddenColumn)
        return header.size() - 1;
    return header.size();
}

// The formatted column of a raw read of registers, or -1: coils have no
// formats, and Unsigned is what the value column shows already.
int TableData::formatColumn() const
{
    const bool registers = read_.funCode == 3 || read_.funCode == 4;
    return rawRead_ && registers && format_ != RegisterFormat() ? kFormatColumn : -1;
}

// The cell shown at (row, column): a stored cell, the formatted value, or the
// reference of a raw read's address.
QVariant TableData::cellAt(int row, int column) const
{
    const int formatted = formatColumn();
    if (column == formatted)
        return row == 0 ? format_.name() : formatted_.value(row - 1);
    const int stored = formatted >= 0 && column > formatted ? column - 1 : column;
    if (references_ && rawRead_ && row > 0 && stored == kReadAddressCell)
        return ModbusReference::text(read_.funCode, read_.addresses.value(row - 1));
    return datas_.at(row).value(stored);
}

void TableData::layoutFormat()
{
    formatted_.clear();
    spans_.clear();
    if (formatColumn() < 0)
        return;
    const int count = read_.values.size();
    for (int index = 0; index < count; ++index) {
        const int span = format_.span(count, index);
        spans_.append(span);
        const RegisterFormat at = format_.formatAt(count, index);
        formatted_.append(span == 0 ? QString() : at.decode(read_.values.mid(index, at.width())));
    }
}

QHash<int, QByteArray> TableData::roleNames() const
{
    return {{DataCellRole, "dataCell"}, {ColorCellRole, "colorCell"}, {WidthCellRole, "widthCell"},
            {HideTextRole, "hideText"}, {HideEditRole, "hideEdit"}, {RowIndexRole, "RowIndex"},
            {ColIndexRole, "ColIndex"}, {RowSpanRole, "rowSpan"}, {MarkupCellRole, "markupCell"}};
}

QVariant TableData::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= datas_.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case DataCellRole:
        return cellAt(row, column);
    case ColorCellRole:
        return cellColor(row, column);
    case WidthCellRole:
        return cellWidth(row, column);
    case HideTextRole:
        return !isEditCell(cellAt(row, column));
    case HideEditRole:
        return isEditCell(cellAt(row, column));
    case RowIndexRole:
        return row;
    case ColIndexRole:
        return column;
    case RowSpanRole:
        return row > 0 && column == formatColumn() ? spans_.value(row - 1) : 1;
    case MarkupCellRole:
        return isMarkupCell(row, column);
    default:
        return {};
    }
}

bool TableData::isEditCell(const QVariant &cell)
{
    bool isNumber = false;
    const int number = cell.toInt(&isNumber);
    return isNumber && number == TableRows::kEditMark;
}

// The decoded value of a register map row is the one cell the program marks
// up itself ("<b>23.5</b>"); descriptions, units and access come from the
// catalogue and are shown as they are written.
bool TableData::isMarkupCell(int row, int column) const
{
    return !rawRead_ && row > 0 && column == kRegisterMapValueCell && columnCount() > kPlainReadMaxColumns;
}

QString TableData::cellColor(int row, int column) const
{
    static const QString darkHeader = QStringLiteral("#212121");
    static const QString darkFirstColumn = QStringLiteral("#303030");
    static const QString darkCell = QStringLiteral("#757575");
    static const QString lightHeader = QStringLiteral("#e0e0e0");
    static const QString lightCell = QStringLiteral("white");
    switch (themeTable_) {
    case THEME_DARK:
        return row == 0 ? darkHeader : column == 0 ? darkFirstColumn : darkCell;
    case THEME_LIGHT:
        return row == 0 ? lightHeader : lightCell;
    default:
        return {};
    }
}

// Column 1 holds the register description; long ones get a wider cell.
int TableData::cellWidth(int row, int column) const
{
    if (column == 0)
        return 60;
    if (column == 1)
        return datas_.at(row).value(1).toString().size() <= kLongDescription ? 155 : 240;
    if (column == formatColumn())
        return kFormatColumnWidth;
    return 90;
}

// Same rows, columns, header and kind of read: only cells differ.
bool TableData::sameShape(const QVector<QVariantList> &rows, bool rawRead, const RawRead &read) const
{
    if (rows.size() != datas_.size() || rows.isEmpty() || rows.first() != datas_.first() || rawRead != rawRead_)
        return false;
    if (rawRead && (read.funCode != read_.funCode || read.values.size() != read_.values.size()))
        return false;
    for (int row = 1; row < rows.size(); ++row) {
        if (rows.at(row).size() != datas_.at(row).size())
            return false;
    }
    return true;
}

void TableData::setDatas(const QVector<QVariantList> &rows)
{
    RawRead read;
    const bool rawRead = RawRead::parse(rows, &read);
    if (!sameShape(rows, rawRead, read)) {
        beginResetModel();
        datas_ = rows;
        rawRead_ = rawRead;
        read_ = read;
        layoutFormat();
        endResetModel();
        return;
    }
    const int columns = columnCount();
    QVector<QVariant> before;
    before.reserve(datas_.size() * columns);
    for (int row = 0; row < datas_.size(); ++row) {
        for (int column = 0; column < columns; ++column)
            before.append(cellAt(row, column));
    }
    datas_ = rows;
    read_ = read;
    layoutFormat();
    // A cell's text, its edit mark and (for a description) its width follow
    // its value; colours, spans and markup follow the shape.
    static const QVector<int> roles{DataCellRole, HideTextRole, HideEditRole, WidthCellRole};
    for (int row = 0; row < datas_.size(); ++row) {
        int first = -1;
        int last = -1;
        for (int column = 0; column < columns; ++column) {
            if (cellAt(row, column) != before.at(row * columns + column)) {
                if (first < 0)
                    first = column;
                last = column;
            }
        }
        if (first >= 0)
            emit dataChanged(index(row, first), index(row, last), roles);
    }
}

void TableData::setDatasDefaul()
{
    beginResetModel();
    datas_.clear();
    rawRead_ = false;
    layoutFormat();
    endResetModel();
}

void TableData::resetTable()
{
    beginResetModel();
    endResetModel();
}

TableData::DialogType TableData::dialogForDescription(int descriptionCode)
{
    if (descriptionCode == SensorU::BAUDRATE_DES)
        return BAUDRATE_DIA;
    if (descriptionCode == SensorU::ID_DES
        || (descriptionCode >= SensorU::TEMP_CALIB_DES && descriptionCode <= SensorU::SENSITIVITY_DES))
        return EDIT_DIA;
    return UNKNOWN_DIA;
}

void TableData::editTable(int group, int row, int /*column*/)
{
    if (row < 0 || row >= datas_.size())
        return;
    if (group != SensorU::MODBUS_GROUP) {
        editRow_ = row;
        return;
    }
    const QVariantList &cells = datas_.at(row);
    const int n = cells.size();
    if (storedColumnCount() <= kPlainReadMaxColumns) {
        // Read rows: number, address, value, [edit mark,] function code.
        if (n <= kPlainReadValueCell)
            return;
        editRow_ = row;
        editColumn_ = kPlainReadValueCell;
        emit sendTypeDialogEdit(EDIT_DIA, {cells.at(1), cells.at(2), cells.at(n - 1)});
        return;
    }
    // Register map rows end in funCode, descriptionCode, editMin, editMax.
    if (n <= kRegisterMapValueCell)
        return;
    editRow_ = row;
    editColumn_ = kRegisterMapValueCell;
    const QVariant &descriptionCode = cells.at(n - 3);
    emit sendTypeDialogEdit(dialogForDescription(descriptionCode.toInt()),
                            {cells.at(2), cells.at(3), cells.at(n - 4), cells.at(n - 2), cells.at(n - 1),
                             descriptionCode});
}

bool TableData::hasCell(int row, int column) const
{
    return row >= 0 && row < datas_.size() && column >= 0 && column < datas_.at(row).size();
}

void TableData::updateEditDialog(int value)
{
    if (!hasCell(editRow_, editColumn_))
        return;
    beginResetModel();
    datas_[editRow_][editColumn_] = value;
    rawRead_ = RawRead::parse(datas_, &read_);
    layoutFormat();
    endResetModel();
}

void TableData::resetMaxColTable()
{
    maxColWidth_ = kMinColWidth;
}

void TableData::setThemeTable(ThemeTable newThemeTable)
{
    if (newThemeTable == themeTable_)
        return;
    beginResetModel();
    themeTable_ = newThemeTable;
    endResetModel();
}

TableData::ThemeTable TableData::themeTable() const
{
    return themeTable_;
}

int TableData::maxColWidth() const
{
    return maxColWidth_;
}

QString TableData::displayFormat() const
{
    return format_.name();
}

void TableData::setDisplayFormat(const QString &name)
{
    bool known = false;
    const RegisterFormat format = RegisterFormat::fromName(name, &known);
    if (!known || format == format_)
        return;
    // The formatted column may come or go.
    beginResetModel();
    format_ = format;
    layoutFormat();
    endResetModel();
    emit displayFormatChanged(name);
}

bool TableData::referenceAddresses() const
{
    return references_;
}

void TableData::setReferenceAddresses(bool references)
{
    if (references == references_)
        return;
    references_ = references;
    if (rawRead_ && datas_.size() > 1)
        emit dataChanged(index(1, kReadAddressCell), index(datas_.size() - 1, kReadAddressCell), {DataCellRole});
    emit referenceAddressesChanged(references);
}

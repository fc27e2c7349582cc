#include "tabledata.h"

#include "sensoru.h"

namespace {

// The worker writes this into the Edit cell of a writable register.
constexpr int kEditMarker = 77777;
constexpr int kLongDescription = 30;

// A plain Modbus read shows at most 5 columns; a catalogue register map more.
constexpr int kPlainReadMaxColumns = 5;
constexpr int kPlainReadValueCell = 2;
constexpr int kRegisterMapValueCell = 3;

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
    if (parent.isValid() || datas_.isEmpty())
        return 0;
    const QVariantList &header = datas_.first();
    if (!header.isEmpty() && header.last().toString() == kHiddenColumn)
        return header.size() - 1;
    return header.size();
}

QHash<int, QByteArray> TableData::roleNames() const
{
    return {{DataCellRole, "dataCell"}, {ColorCellRole, "colorCell"}, {WidthCellRole, "widthCell"},
            {HideTextRole, "hideText"}, {HideEditRole, "hideEdit"}, {RowIndexRole, "RowIndex"},
            {ColIndexRole, "ColIndex"}, {MarkupCellRole, "markupCell"}};
}

QVariant TableData::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= datas_.size())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case DataCellRole:
        return datas_.at(row).value(column);
    case ColorCellRole:
        return cellColor(row, column);
    case WidthCellRole:
        return cellWidth(row, column);
    case HideTextRole:
        return !isEditCell(datas_.at(row).value(column));
    case HideEditRole:
        return isEditCell(datas_.at(row).value(column));
    case RowIndexRole:
        return row;
    case ColIndexRole:
        return column;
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
    return isNumber && number == kEditMarker;
}

// The decoded value of a register map row is the one cell the program marks
// up itself ("<b>23.5</b>"); descriptions, units and access come from the
// catalogue and are shown as they are written.
bool TableData::isMarkupCell(int row, int column) const
{
    return row > 0 && column == kRegisterMapValueCell && columnCount() > kPlainReadMaxColumns;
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
    return 90;
}

void TableData::setDatas(const QVector<QVariantList> &rows)
{
    beginResetModel();
    datas_ = rows;
    endResetModel();
}

void TableData::setDatasDefaul()
{
    beginResetModel();
    datas_.clear();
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
    if (columnCount() <= kPlainReadMaxColumns) {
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

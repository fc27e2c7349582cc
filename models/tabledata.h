#pragma once

#include "modbus/registerformat.h"
#include "models/rawread.h"

#include <QAbstractTableModel>
#include <QVariantList>
#include <QVector>

// Analysis and factory table of a data screen. Each worker read replaces the
// whole table; row 0 is the header, whose last cell "FC" names a column that
// the table carries for the edit dialogs but does not show. A read of the
// same shape as the table shown changes the cells in place (dataChanged for
// the cells that differ), so a view keeps its cells.
//
// The table of a raw register read can show its registers in a display
// format beside the raw value: one more column, named after the format, in
// which a value of several registers spans their rows (role rowSpan). Its
// addresses can show as conventional references (40001 ...).
class TableData : public QAbstractTableModel
{
    Q_OBJECT
    // A name of RegisterFormat::names(); other names are ignored.
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat NOTIFY displayFormatChanged)
    Q_PROPERTY(bool referenceAddresses READ referenceAddresses WRITE setReferenceAddresses NOTIFY
                   referenceAddressesChanged)
public:
    enum DialogType { BAUDRATE_DIA = 1, EDIT_DIA = 2, UNKNOWN_DIA = -1 };
    Q_ENUM(DialogType)
    enum ThemeTable { THEME_DARK = 0, THEME_LIGHT = 1, UNKNOWN = -1 };
    Q_ENUM(ThemeTable)

    enum Roles {
        DataCellRole = Qt::UserRole + 1,
        ColorCellRole,
        WidthCellRole,
        HideTextRole,
        HideEditRole,
        RowIndexRole,
        ColIndexRole,
        // Rows a cell covers: 1, more for a formatted value of several
        // registers, 0 for the rows that value covers below its first.
        RowSpanRole,
        // The cell holds markup the program made itself (a decoded value).
        MarkupCellRole
    };

    explicit TableData(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void setDatas(const QVector<QVariantList> &rows);
    Q_INVOKABLE void setDatasDefaul();
    Q_INVOKABLE void resetTable();
    // Called when the engineer clicks an edit icon: picks the values the edit
    // dialogs need and which dialog opens. A row that is not in the table, or
    // too short to hold those values, is ignored.
    Q_INVOKABLE void editTable(int group, int row, int column);
    // Patches the remembered edit cell; ignored when that cell no longer
    // exists (a newer, shorter read arrived while the dialog was open).
    Q_INVOKABLE void updateEditDialog(int value);
    Q_INVOKABLE void resetMaxColTable();
    Q_INVOKABLE void setThemeTable(ThemeTable newThemeTable);

    ThemeTable themeTable() const;
    int maxColWidth() const;

    QString displayFormat() const;
    void setDisplayFormat(const QString &name);
    bool referenceAddresses() const;
    void setReferenceAddresses(bool references);

signals:
    void sendTypeDialogEdit(TableData::DialogType typeDialog, QVariantList datas);
    void displayFormatChanged(const QString &name);
    void referenceAddressesChanged(bool references);

private:
    static bool isEditCell(const QVariant &cell);
    bool isMarkupCell(int row, int column) const;
    static DialogType dialogForDescription(int descriptionCode);
    QString cellColor(int row, int column) const;
    int cellWidth(int row, int column) const;
    bool hasCell(int row, int column) const;
    int storedColumnCount() const;
    int formatColumn() const;
    QVariant cellAt(int row, int column) const;
    void layoutFormat();
    bool sameShape(const QVector<QVariantList> &rows, bool rawRead, const RawRead &read) const;

    QVector<QVariantList> datas_;
    bool rawRead_ = false;
    RawRead read_;
    RegisterFormat format_;
    bool references_ = false;
    // Per data row of a raw read: the formatted value and the rows it spans.
    QVector<QString> formatted_;
    QVector<int> spans_;
    int editRow_ = 0;
    int editColumn_ = 0;
    int maxColWidth_ = kMinColWidth;
    ThemeTable themeTable_ = THEME_LIGHT;

    static constexpr int kMinColWidth = 60;
};

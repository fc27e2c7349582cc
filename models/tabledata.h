#pragma once

#include <QAbstractTableModel>
#include <QVariantList>
#include <QVector>

// Analysis and factory table of a data screen. Each worker read replaces the
// whole table; row 0 is the header, whose last cell "FC" names a column that
// the table carries for the edit dialogs but does not show.
class TableData : public QAbstractTableModel
{
    Q_OBJECT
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

signals:
    void sendTypeDialogEdit(TableData::DialogType typeDialog, QVariantList datas);

private:
    static bool isEditCell(const QVariant &cell);
    bool isMarkupCell(int row, int column) const;
    static DialogType dialogForDescription(int descriptionCode);
    QString cellColor(int row, int column) const;
    int cellWidth(int row, int column) const;
    bool hasCell(int row, int column) const;

    QVector<QVariantList> datas_;
    int editRow_ = 0;
    int editColumn_ = 0;
    int maxColWidth_ = kMinColWidth;
    ThemeTable themeTable_ = THEME_LIGHT;

    static constexpr int kMinColWidth = 60;
};

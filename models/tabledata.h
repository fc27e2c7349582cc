#pragma once

#include <QAbstractTableModel>
#include <QVariantList>
#include <QVector>

// Analysis and factory table of a data screen.
class TableData : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum DialogType { BAUDRATE_DIA = 1, EDIT_DIA = 2, UNKNOWN_DIA = -1 };
    Q_ENUM(DialogType)
    enum ThemeTable { THEME_DARK = 0, THEME_LIGHT = 1, UNKNOWN = -1 };
    Q_ENUM(ThemeTable)

    explicit TableData(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QVector<QVariantList> datas_;
};

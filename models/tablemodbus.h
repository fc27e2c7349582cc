#pragma once

#include <QAbstractTableModel>

// The register grid of a manual write.
class TableModbus : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TableModbus(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
};

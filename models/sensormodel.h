#pragma once

#include <QAbstractListModel>

// The catalogue's sensor models, for the sensor selector.
class SensorModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit SensorModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
};

#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVector>

// The catalogue's sensor models, for the sensor selector. Filled once from
// dataSensor.json when the scene creates it; it never changes afterwards.
class SensorModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { NameRole = Qt::UserRole + 1, ImageRole, LinkRole };

    explicit SensorModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    // A row outside the list (-1 included) answers with the built-in
    // default sensor, which the selector takes at start-up.
    QVariant getName(int row) const;
    QVariant getImage(int row) const;
    QVariant getLink(int row) const;
    // The picture to show for a catalogue image: the image itself when it is
    // one of the program's pictures (qrc:/ or :/) that exists, otherwise
    // empty, so a missing or outside picture shows nothing and raises no error.
    QString shownImage(const QString &image) const;

private:
    struct Entry {
        QString name;
        QString image;
        QString link;
    };

    const Entry &entryOrDefault(int row) const;
    void load();

    QVector<Entry> entries_;
};

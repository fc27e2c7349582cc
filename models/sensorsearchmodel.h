#pragma once

#include <QSortFilterProxyModel>
#include <QString>

// The sensor search list: the rows of a sensor list whose `name` matches what
// the engineer types (a case-insensitive regular expression), sorted by name.
// A pattern that is not a valid expression yet, such as a lone "(" or "[",
// is searched for as plain text, so typing never empties the list by surprise.
//
// In the scene (module mySensorModel 1.0):
//     SensorSearchModel { id: proxyModel; source: modelSensor; searchText: listSensor.text }
// and proxyModel.sourceRow(index) gives the sensor list's row of a clicked row.
class SensorSearchModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit SensorSearchModel(QObject *parent = nullptr);

    QAbstractItemModel *source() const;
    void setSource(QAbstractItemModel *model);

    QString searchText() const;
    void setSearchText(const QString &text);

    int count() const;

    // Row of the sensor list behind a row of this view; -1 when there is none.
    Q_INVOKABLE int sourceRow(int proxyRow) const;

signals:
    void sourceChanged();
    void searchTextChanged();
    void countChanged();

private:
    void useNameRole();
    void applySearch();

    QString searchText_;
};

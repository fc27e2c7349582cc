#pragma once

#include <QSortFilterProxyModel>

class TrafficLog;

// The rows of the traffic monitor that the user asked to see: one slave or
// all, one result class, the failed ones or all. Saving and copying take
// what is seen.
class TrafficFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(int slave READ slave WRITE setSlave NOTIFY slaveChanged)
    Q_PROPERTY(int result READ result WRITE setResult NOTIFY resultChanged)
    Q_PROPERTY(QStringList resultNames READ resultNames CONSTANT)

public:
    enum { AllSlaves = -1 };
    enum { AllResults = -1, FailedResults = -2 };

    explicit TrafficFilter(TrafficLog *log, QObject *parent = nullptr);

    int slave() const { return slave_; }
    void setSlave(int slave);
    int result() const { return result_; }
    void setResult(int result);
    // The result classes by their number, for the choice of one.
    QStringList resultNames() const;

    // The rows first..last (in this view, either order) as CSV lines.
    Q_INVOKABLE QString rowsText(int first, int last) const;
    Q_INVOKABLE void copyRows(int first, int last) const;
    // Writes every row seen, with a header line; false when the file could
    // not be written (the reason in lastError()).
    Q_INVOKABLE bool saveCsv(const QString &path);
    QString lastError() const { return lastError_; }

Q_SIGNALS:
    void slaveChanged();
    void resultChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    TrafficLog *log_;
    int slave_ = AllSlaves;
    int result_ = AllResults;
    QString lastError_;
};

/*
 * Narrows the rows of a TrafficLog to one slave address and one result class, or to failed rows,
 * and exports the rows that pass as CSV. Each setter stores its value, makes the proxy run
 * filterAcceptsRow again over every source row, and emits its change signal. rowsText, copyRows
 * and saveCsv walk this proxy's rows and map each one back to its record in the log, so they take
 * the rows in view order.
 */
#include "models/trafficfilter.h"

#include "models/trafficlog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSaveFile>

TrafficFilter::TrafficFilter(TrafficLog *log, QObject *parent)
    : QSortFilterProxyModel(parent)
    , log_(log)
{
    setSourceModel(log);
}

void TrafficFilter::setSlave(int slave)
{
    if (slave == slave_)
        return;
    slave_ = slave;
    invalidateFilter();
    Q_EMIT slaveChanged();
}

void TrafficFilter::setResult(int result)
{
    if (result == result_)
        return;
    result_ = result;
    invalidateFilter();
    Q_EMIT resultChanged();
}

QStringList TrafficFilter::resultNames() const
{
    QStringList names;
    // The list index equals the result number, so a chooser's index can go straight to setResult;
    // AllResults and FailedResults are negative and never collide with it.
    for (int result = 0; result < WireRecord::ResultCount; ++result)
        names.append(WireRecord::resultName(result));
    return names;
}

bool TrafficFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // The log is a flat list, so any row under a parent is refused.
    if (sourceParent.isValid())
        return false;
    const WireRecord &record = log_->record(sourceRow);
    if (slave_ != AllSlaves && record.slave != slave_)
        return false;
    // FailedResults keeps rows with a failed result and also rows that carry noise bytes, whatever
    // their result: the same test as the log's FailedRole.
    if (result_ == FailedResults)
        return record.failed() || record.noiseBytes > 0;
    return result_ == AllResults || record.result == result_;
}

QString TrafficFilter::rowsText(int first, int last) const
{
    if (first > last)
        std::swap(first, last);
    // Clamped to the rows in view: first 3 and last 900 with 10 rows give rows 3..9; with no rows,
    // last becomes -1 and the text is empty.
    first = qMax(0, first);
    last = qMin(rowCount() - 1, last);
    QStringList lines;
    for (int row = first; row <= last; ++row)
        lines.append(TrafficLog::csvLine(log_->record(mapToSource(index(row, 0)).row())));
    return lines.join(QLatin1Char('\n'));
}

void TrafficFilter::copyRows(int first, int last) const
{
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(TrafficLog::csvHeader() + QLatin1Char('\n') + rowsText(first, last) + QLatin1Char('\n'));
}

bool TrafficFilter::saveCsv(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        lastError_ = file.errorString();
        return false;
    }
    QByteArray text = TrafficLog::csvHeader().toUtf8() + '\n';
    for (int row = 0; row < rowCount(); ++row) {
        text += TrafficLog::csvLine(log_->record(mapToSource(index(row, 0)).row())).toUtf8() + '\n';
        // The text is written in pieces of about 1 MiB, so a full log is never held as one string;
        // the file at path is replaced only by a successful commit().
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    file.write(text);
    if (!file.commit()) {
        lastError_ = file.errorString();
        return false;
    }
    return true;
}

/*
 * A sorted, filtered view of a sensor list: it keeps the rows whose name matches the search text
 * as a case-insensitive regular expression, ordered by that name. setSource picks the role to
 * filter and sort on, and then applies the current search. setSearchText rebuilds the filter. The
 * count property follows every insert, removal and reset of visible rows. sourceRow maps a visible
 * row back to the list's own row.
 */
#include "models/sensorsearchmodel.h"

#include <QRegularExpression>

namespace {

const QByteArray kNameRole = QByteArrayLiteral("name");

} // namespace

SensorSearchModel::SensorSearchModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // "co2" sorts beside "CO2"; sorting stays unaware of the locale (the
    // default), so the order is the same on every machine.
    setSortCaseSensitivity(Qt::CaseInsensitive);
    // Rows are filtered and sorted again whenever the list's data changes, not only when the
    // search changes.
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &SensorSearchModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SensorSearchModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &SensorSearchModel::countChanged);
}

QAbstractItemModel *SensorSearchModel::source() const
{
    return sourceModel();
}

void SensorSearchModel::setSource(QAbstractItemModel *model)
{
    if (model == sourceModel())
        return;
    setSourceModel(model);
    // The filter role must be chosen before the search is applied, or the first filter would match
    // against the wrong role.
    useNameRole();
    applySearch();
    emit sourceChanged();
}

QString SensorSearchModel::searchText() const
{
    return searchText_;
}

void SensorSearchModel::setSearchText(const QString &text)
{
    if (text == searchText_)
        return;
    searchText_ = text;
    applySearch();
    emit searchTextChanged();
}

int SensorSearchModel::count() const
{
    return rowCount();
}

int SensorSearchModel::sourceRow(int proxyRow) const
{
    // A row past the end gives an invalid index, whose mapped row is -1.
    return mapToSource(index(proxyRow, 0)).row();
}

// The sensor list names its role "name"; look its id up rather than assume it.
void SensorSearchModel::useNameRole()
{
    if (!sourceModel())
        return;
    const QHash<int, QByteArray> roles = sourceModel()->roleNames();
    // When no role is named "name", filtering and sorting fall back to the display text.
    const int nameRole = roles.key(kNameRole, Qt::DisplayRole);
    setFilterRole(nameRole);
    setSortRole(nameRole);
    sort(0, Qt::AscendingOrder);
}

void SensorSearchModel::applySearch()
{
    QRegularExpression pattern(searchText_, QRegularExpression::CaseInsensitiveOption);
    // An unfinished pattern such as "(" is escaped and then matched as plain text.
    if (!pattern.isValid())
        pattern.setPattern(QRegularExpression::escape(searchText_));
    setFilterRegularExpression(pattern);
}

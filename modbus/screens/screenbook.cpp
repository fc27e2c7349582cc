/*
 * Keeps one Screen record per id in a QMap, with every access taken under one mutex. The
 * constructor creates screen 0 named "Main", and remove() refuses id 0, so the main screen is
 * always the first key. A read pass goes through clearRows(), then appendRow() for each value,
 * then tables(). Beside the map, list_ holds one name and slave-id map per added screen, to be
 * handed to the settings store.
 */
#include "modbus/screens/screenbook.h"

#include <QMutexLocker>
#include <QVariantMap>

namespace {
const QString kMainScreenName = QStringLiteral("Main"); // the main window's screen, in the session log
const QString kNameKey = QStringLiteral("Name Screen");
const QString kSlaveKey = QStringLiteral("Slave ID");
} // namespace

ScreenBook::ScreenBook()
{
    screens_[0].name = kMainScreenName;
}

QList<int> ScreenBook::ids() const
{
    QMutexLocker lock(&mutex_);
    return screens_.keys();
}

int ScreenBook::size() const
{
    QMutexLocker lock(&mutex_);
    return screens_.size();
}

bool ScreenBook::contains(int id) const
{
    QMutexLocker lock(&mutex_);
    return screens_.contains(id);
}

int ScreenBook::slaveId(int id) const
{
    QMutexLocker lock(&mutex_);
    // An unknown id yields the slave id of a default Screen, 0.
    return screens_.value(id).slaveId;
}

QString ScreenBook::name(int id) const
{
    QMutexLocker lock(&mutex_);
    const auto it = screens_.constFind(id);
    return it == screens_.constEnd() ? QString() : it->name;
}

bool ScreenBook::historyEmpty(int id) const
{
    QMutexLocker lock(&mutex_);
    const auto it = screens_.constFind(id);
    // An unknown id counts as not empty.
    return it != screens_.constEnd() && it->history->isEmpty();
}

std::shared_ptr<const HistoryStore> ScreenBook::history(int id) const
{
    QMutexLocker lock(&mutex_);
    const auto it = screens_.constFind(id);
    // The shared pointer keeps the store alive for the caller even if the screen is removed
    // afterwards.
    return it == screens_.constEnd() ? nullptr : it->history;
}

void ScreenBook::setMainSlave(int slaveId)
{
    QMutexLocker lock(&mutex_);
    // Id 0 always exists, so operator[] here only updates the main screen.
    screens_[0].slaveId = slaveId;
}

void ScreenBook::clearRows(int id, bool analysisOnly)
{
    QMutexLocker lock(&mutex_);
    const auto it = screens_.find(id);
    if (it == screens_.end())
        return;
    it->analysisRows.clear();
    if (!analysisOnly)
        it->factoryRows.clear();
}

void ScreenBook::appendRow(int id, const QVariantList &row, bool analysis, bool factory)
{
    QMutexLocker lock(&mutex_);
    const auto it = screens_.find(id);
    if (it == screens_.end())
        return;
    if (analysis)
        it->analysisRows.append(row);
    if (factory)
        it->factoryRows.append(row);
}

ScreenBook::Tables ScreenBook::tables(int id, const QVariantList &header) const
{
    QMutexLocker lock(&mutex_);
    const auto it = screens_.constFind(id);
    // With no analysis rows, both tables come back empty, even when factory rows exist.
    if (it == screens_.constEnd() || it->analysisRows.isEmpty())
        return {};
    // Copies are taken under the lock. The header goes in front of the copies only, and the stored
    // rows are left without it.
    Tables tables{it->analysisRows, it->factoryRows};
    tables.analysis.prepend(header);
    tables.factory.prepend(header);
    return tables;
}

void ScreenBook::appendHistory(int id, const QString &description, const QString &unit, int address, qint64 msecs,
                               const QVariant &value)
{
    QMutexLocker lock(&mutex_);
    const auto it = screens_.find(id);
    if (it != screens_.end())
        it->history->append(description, unit, address, msecs, value);
}

bool ScreenBook::hasAddedSlave(int slaveId) const
{
    QMutexLocker lock(&mutex_);
    // std::next() skips the first key, which is always 0, so only added screens are compared.
    for (auto it = std::next(screens_.cbegin()); it != screens_.cend(); ++it) {
        if (it->slaveId == slaveId)
            return true;
    }
    return false;
}

int ScreenBook::add(int slaveId, const QString &name)
{
    QMutexLocker lock(&mutex_);
    // The map always holds key 0, so lastKey() is defined. With ids {0, 1, 3} the new id is 4. An
    // id freed at the top is handed out again: removing 3 and then adding gives 3.
    const int id = screens_.lastKey() + 1;
    Screen &screen = screens_[id];
    screen.slaveId = slaveId;
    screen.name = name;
    list_.append(QVariantMap{{kNameKey, name}, {kSlaveKey, slaveId}});
    return id;
}

bool ScreenBook::remove(int id)
{
    QMutexLocker lock(&mutex_);
    const auto it = screens_.find(id);
    if (id == 0 || it == screens_.end())
        return false;
    const int slaveId = it->slaveId;
    screens_.erase(it);
    // The settings entry is matched by slave id, and only the first entry with that id is removed.
    for (int i = 0; i < list_.size(); ++i) {
        if (list_.at(i).toMap().value(kSlaveKey).toInt() == slaveId) {
            list_.removeAt(i);
            break;
        }
    }
    return true;
}

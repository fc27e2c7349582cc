#pragma once

#include "modbus/readings/historystore.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>

// The device screens of one worker: the main screen (id 0, the main window's
// own data frame), always there, and the screens added for further devices
// on the same line (ids from 1). Each has its slave id, its name, the table
// rows of its latest read pass and the history of what it charted.
//
// The worker's thread alone changes the book; the GUI thread only asks
// whether a screen's history is empty. Both go through the one lock.
class ScreenBook
{
public:
    ScreenBook();

    QList<int> ids() const;
    int size() const;
    bool contains(int id) const;
    int slaveId(int id) const;
    QString name(int id) const;
    // Thread-safe. True when the screen exists and has charted nothing yet.
    bool historyEmpty(int id) const;
    // Only the worker's thread adds readings, so what this returns does not
    // change while that thread reads it.
    std::shared_ptr<const HistoryStore> history(int id) const;

    // The main screen reads the device of the connection's parameters.
    void setMainSlave(int slaveId);

    // The table rows of a read pass: emptied at its start, filled value by
    // value, handed out (with their header in front) at its end.
    void clearRows(int id, bool analysisOnly = false);
    void appendRow(int id, const QVariantList &row, bool analysis, bool factory);
    struct Tables {
        QVector<QVariantList> analysis;
        QVector<QVariantList> factory;
    };
    // Both tables of the pass, each headed by header; both empty when the
    // pass placed no analysis row.
    Tables tables(int id, const QVariantList &header) const;
    void appendHistory(int id, const QString &description, const QString &unit, int address, qint64 msecs,
                       const QVariant &value);

    // True when one of the added screens (not the main one) reads this slave.
    bool hasAddedSlave(int slaveId) const;
    // Adds a screen and returns its id: one above the highest so far.
    int add(int slaveId, const QString &name);
    // False when there is no such added screen; the main screen stays.
    bool remove(int id);
    // The added screens for the settings store, in the order they were
    // added: {"Name Screen", "Slave ID"} each.
    QVariantList list() const { return list_; }

private:
    struct Screen {
        int slaveId = 0;
        QString name;
        QVector<QVariantList> analysisRows;
        QVector<QVariantList> factoryRows;
        std::shared_ptr<HistoryStore> history = std::make_shared<HistoryStore>();
    };

    mutable QMutex mutex_;
    QMap<int, Screen> screens_;
    QVariantList list_; // the worker's thread only
};

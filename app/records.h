#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <array>

// The register grid of the manual write: element 0 of each column is its
// header cell, elements 1..100 are the grid rows.
struct dataModel_t {
    static constexpr int kSize = 101;
    std::array<QVariant, kSize> addresses;
    std::array<QVariant, kSize> values;
};

// One complete set of connection and request parameters. The controller keeps
// the live one; the worker only ever works on copies.
struct MainWD_t {
    QString nameSensor;
    QString portname;
    qint32 baudRate = 0;
    qint32 dataBits = 0;
    qint32 parity = 0;
    qint32 stopBits = 0;
    qint32 timeOuts = 0;
    qint32 timerSend = 0;
    bool timerBox = false;
    qint8 funCode = 0;
    quint16 startAddr = 0;
    quint16 valueReg = 0;
    quint8 deviceAdd = 0;
    qint8 connectType = 0;
    QString ipAddress;
    QString portSever;
    dataModel_t dataModbus;
    bool loginFactory = false;
    bool checkBoxMoreDevice = false;
    bool sessionLog = true; // readings of a connection go to a CSV file
};

Q_DECLARE_METATYPE(dataModel_t)
Q_DECLARE_METATYPE(MainWD_t)
Q_DECLARE_METATYPE(QVector<QVariantList>)

#pragma once

#include "catalogue.h"
#include "records.h"

#include <QMap>
#include <QObject>
#include <QVariant>
#include <functional>

// Finds an unknown sensor by probing its ID register at every baud rate of
// the model, addressed to slave 255 and then to slave 0, on the raw port.
class SlaveIdScan : public QObject
{
    Q_OBJECT
public:
    SlaveIdScan(const MainWD_t &params, const QList<registerRow_t> &rows, const QMap<int, int> &baudMap,
                std::function<bool()> stopRequested, QObject *parent = nullptr);

    // 0 when a device answered with a non-zero id, else -1.
    int run();

Q_SIGNALS:
    void updateInterfaceMainApp(int type, QVariant value);
    void debugConsole(QString msg, int idScreen);

private:
    MainWD_t params_;
    QList<registerRow_t> rows_;
    QMap<int, int> baudMap_;
    std::function<bool()> stopRequested_;
};

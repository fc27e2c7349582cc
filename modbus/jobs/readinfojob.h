#pragma once

#include "modbus/jobs/job.h"

#include <QList>

// Read info: walks the register map row by row, for every device screen in
// turn, one request per row. Each value goes to the reading router; each
// screen's tables follow its last row. A failed request ends that screen's
// rows; the next screen starts afresh. With the scan rate ticked the pass is
// run again, a scan rate after it ended.
class ReadInfoJob : public Job
{
    Q_OBJECT
public:
    using Job::Job;

    bool begin() override;
    std::optional<Request> next() override;
    void take(const Reply &reply) override;
    void end() override;

private:
    bool beginScreen(int id);
    void endScreen();
    void place(const registerRow_t &row, const QModbusDataUnit &values);

    QList<int> ids_;
    int position_ = 0;    // of the screen in ids_
    bool inScreen_ = false;
    int screenId_ = 0;
    int slaveId_ = 0;
    int rowIndex_ = 0;    // of the register map row in hand
    int rowNumber_ = 1;   // counts the values placed in the screen's tables
    Request request_;
};

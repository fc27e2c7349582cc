#pragma once

#include "modbus/jobs/job.h"

// A plain read of the parameters' Modbus table (start address, count), shown
// raw in the main screen's table; cyclic while the scan rate is ticked.
class ReadJob : public Job
{
    Q_OBJECT
public:
    using Job::Job;

    bool begin() override;
    std::optional<Request> next() override;
    void take(const Reply &reply) override;
    void end() override;

private:
    bool asked_ = false;
    Request request_;
};

#pragma once

#include "modbus/jobs/job.h"

// Writes the values of the register grid (the parameters' dataModbus) to a
// run of registers or coils from the start address, in requests of at most
// 15 values. One failed request fails the whole write; the rest still go.
class WriteJob : public Job
{
    Q_OBJECT
public:
    using Job::Job;

    bool begin() override;
    std::optional<Request> next() override;
    void take(const Reply &reply) override;
    void end() override;

private:
    int requests_ = 0;
    int sent_ = 0;
    int remaining_ = 0;
    int valueIndex_ = 1; // the grid's rows count from 1
    int address_ = 0;
    Request request_; // the one sent last
};

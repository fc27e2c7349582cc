#pragma once

#include "modbus/jobs/job.h"

// Finds an unknown device on the serial port by its ID register, through
// the slave ID scan, which talks to the port itself (no link).
class ScanJob : public Job
{
    Q_OBJECT
public:
    using Job::Job;

    bool begin() override;
    void end() override;
};

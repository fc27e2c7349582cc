/*
 * Wraps the slave ID scan as a job: begin opens the work, and end runs the whole blocking scan,
 * then closes the work with 0 or -1.
 */
#include "modbus/jobs/scanjob.h"

#include "devices/sensoru.h"
#include "modbus/jobs/jobrunner.h"
#include "modbus/jobs/slaveidscan.h"

bool ScanJob::begin()
{
    ctx_.runner.beginWork(SensorU::SCAN_ID);
    return true;
}

void ScanJob::end()
{
    SlaveIdScan scan(ctx_.params, ctx_.rows, ctx_.baudMap, [this] { return ctx_.runner.stopRequested(); });
    connect(&scan, &SlaveIdScan::updateInterfaceMainApp, this, &Job::updateInterfaceMainApp);
    connect(&scan, &SlaveIdScan::debugConsole, this, &Job::debugConsole);
    error_ = scan.run() == 0 ? 0 : -1;
    ctx_.runner.endWork(error_, 0);
}

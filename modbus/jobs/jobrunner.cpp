/*
 * Runs jobs one at a time on the worker's thread. run() drives a job's plan synchronously, but
 * while a work is Running it queues the call and drains the queue once execute() is done. Phases
 * are Idle, Running and BetweenPasses. A single-shot timer re-runs the last job factory for the
 * passes of a cyclic work, armed by armCycle() and cancelled by endCycle(). A stop flag plus
 * thread interruption tell jobs and transact() to cut short.
 */
#include "modbus/jobs/jobrunner.h"

#include "devices/sensoru.h"
#include "modbus/jobs/job.h"

#include <QThread>

JobRunner::JobRunner(QObject *parent)
    : QObject(parent)
    , currentWork_(SensorU::UNKNOWN)
    , cycleTimer_(this)
{
    cycleTimer_.setSingleShot(true);
    connect(&cycleTimer_, &QTimer::timeout, this, [this] {
        // The factory is copied first: run() may call armCycle() or endCycle(), which reassign
        // nextPass_ while its factory is still in use.
        const Make pass = nextPass_;
        if (pass)
            run(pass);
    });
}

int JobRunner::run(const Make &make)
{
    // While a work is Running, a copy of make is queued and 0 is returned at once.
    if (deferWhileRunning([this, make] { run(make); }))
        return 0;
    return execute(make);
}

bool JobRunner::deferWhileRunning(std::function<void()> call)
{
    if (phase_ != Phase::Running)
        return false;
    deferred_.append(std::move(call));
    return true;
}

int JobRunner::execute(const Make &make)
{
    // Remembered so that armCycle() can schedule the same job again.
    current_ = make;
    std::unique_ptr<Job> job = make();
    // A false begin() means the job has already ended itself, with finishWork sent.
    if (job->begin()) {
        while (const std::optional<Request> request = job->next())
            job->take(transact(*request));
        job->end();
    }
    // The result is read before the job is destroyed.
    const int result = job->result();
    job.reset();

    if (thread()->isInterruptionRequested())
        deferred_.clear(); // the worker is being shut down
    // The loop stops as soon as a deferred call leaves a work Running.
    while (phase_ != Phase::Running && !deferred_.isEmpty())
        deferred_.takeFirst()();
    return result;
}

void JobRunner::beginWork(int work, int idScreen)
{
    // A stop request from an earlier work is cleared so that it cannot cut this one.
    stop_ = false;
    phase_ = Phase::Running;
    currentWork_ = work;
    Q_EMIT startWork(work, idScreen);
}

bool JobRunner::beginPass(int work)
{
    // A pass from Idle starts a new work with startWork. A pass between cycles continues the same
    // work without one; the return value says which.
    if (phase_ == Phase::Idle) {
        beginWork(work);
        return true;
    }
    phase_ = Phase::Running;
    return false;
}

void JobRunner::endWork(int error, int idScreen)
{
    // With a pass pending, the phase stays BetweenPasses, so the next beginPass() continues the
    // work instead of starting a new one.
    phase_ = cycleTimer_.isActive() ? Phase::BetweenPasses : Phase::Idle;
    Q_EMIT finishWork(currentWork_, error, idScreen);
    stop_ = false;
}

void JobRunner::armCycle(int intervalMs)
{
    nextPass_ = current_;
    phase_ = Phase::BetweenPasses;
    cycleTimer_.start(qMax(0, intervalMs)); // a negative interval would never fire
}

void JobRunner::endCycle()
{
    // Only a pending pass needs closing; finishWork then ends the cyclic work with error 0.
    if (cycleTimer_.isActive()) {
        cycleTimer_.stop();
        endWork(0, 0);
    }
    nextPass_ = nullptr;
}

void JobRunner::requestStop()
{
    stop_ = true;
}

bool JobRunner::stopRequested() const
{
    return stop_ || thread()->isInterruptionRequested();
}

Reply JobRunner::transact(const Request &request)
{
    if (link_)
        return link_->transact(request);
    Reply reply;
    // Without a link, a stopped work gets Cut, which judge() reports silently; otherwise the
    // request is Refused.
    reply.outcome = stopRequested() ? Reply::Cut : Reply::Refused;
    reply.errorText = tr("Device not connected.");
    return reply;
}

#pragma once

#include "modbus/bus/link.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class Job;

// Runs the worker's jobs one at a time, in the order they were asked for,
// and keeps their bracket: startWork when a work opens, finishWork when it
// ends, and for a cyclic read the next pass, armed after each pass. A work
// that waits for its line serves queued requests meanwhile; those that
// would start another job run once the waiting work has returned.
class JobRunner : public QObject
{
    Q_OBJECT
public:
    // Where the current work is.
    enum class Phase {
        Idle,          // no work open
        Running,       // a work runs its plan
        BetweenPasses, // a cyclic read waits for its next pass
    };
    using Make = std::function<std::unique_ptr<Job>()>;

    explicit JobRunner(QObject *parent = nullptr);

    // Makes the job and runs it, or, while a work runs, once that has
    // returned. The job's result; 0 when it waits its turn.
    int run(const Make &make);
    // Calls later, in turn with the jobs, while a work runs; false when
    // nothing runs and the caller goes on now.
    bool deferWhileRunning(std::function<void()> call);

    Phase phase() const { return phase_; }
    int currentWork() const { return currentWork_; }

    // Opens a work: startWork. A stop asked before belonged to the work that
    // was running then.
    void beginWork(int work, int idScreen = 0);
    // A pass of a cyclic read: opens the work when none is open, else goes
    // on with the open one. True when it opened the work.
    bool beginPass(int work);
    // Closes the open work: finishWork with the error.
    void endWork(int error, int idScreen = 0);
    // Runs the job in hand again after intervalMs, as the next pass of its work.
    void armCycle(int intervalMs);
    // Ends a cyclic read that waits for its next pass (finishWork, no error).
    // Either way no pass is armed any more.
    void endCycle();

    // Thread-safe.
    void requestStop();
    bool stopRequested() const;

    void setLink(Link *link) { link_ = link; }
    Link *link() const { return link_; }
    // One request on the link; refused without a link.
    Reply transact(const Request &request);

Q_SIGNALS:
    void startWork(int work, int idScreen);
    void finishWork(int work, int error, int idScreen);

private:
    int execute(const Make &make);

    Phase phase_ = Phase::Idle;
    int currentWork_;
    std::atomic<bool> stop_{false};
    QPointer<Link> link_;
    QTimer cycleTimer_;
    Make current_;   // the job in hand, made again for a cycle's next pass
    Make nextPass_;  // what the cycle timer runs
    QList<std::function<void()>> deferred_;
};

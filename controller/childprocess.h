#pragma once

#include <QProcess>

// A helper program that must not outlive this one, not even when this one is
// killed. On Linux the kernel sends the child SIGTERM when its parent dies
// (PR_SET_PDEATHSIG); elsewhere the child is expected to end when its standard
// input, a pipe from this process, reaches its end.
class ChildProcess : public QProcess
{
    Q_OBJECT
public:
    using QProcess::QProcess;

protected:
#if defined(Q_OS_UNIX)
    void setupChildProcess() override;

private:
    const qint64 parentPid_ = applicationPidForChild();
    static qint64 applicationPidForChild();
#endif
};

#pragma once

#include <QProcess>

// A helper program that must not outlive this one, not even when this one is
// killed. How the child learns of its parent's death is Platform::endWithParent.
class ChildProcess : public QProcess
{
    Q_OBJECT
public:
    using QProcess::QProcess;

protected:
    // Qt calls this only on Unix, in the child between fork and exec.
    void setupChildProcess() override;

private:
    // Taken in the parent: in the child, the application's pid is the child's.
    const qint64 parentPid_ = applicationPidForChild();
    static qint64 applicationPidForChild();
};

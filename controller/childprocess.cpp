#include "childprocess.h"

#include <QCoreApplication>

#if defined(Q_OS_LINUX)
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

#if defined(Q_OS_UNIX)
qint64 ChildProcess::applicationPidForChild()
{
    return QCoreApplication::applicationPid();
}

// Runs in the child between fork and exec.
void ChildProcess::setupChildProcess()
{
#if defined(Q_OS_LINUX)
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before the request was in place.
    if (getppid() != pid_t(parentPid_))
        _exit(1);
#endif
}
#endif

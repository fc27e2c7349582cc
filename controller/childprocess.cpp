/*
 * Records the parent's pid before fork and ties the child's lifetime to it.
 */
#include "controller/childprocess.h"

#include "app/platform.h"

#include <QCoreApplication>

qint64 ChildProcess::applicationPidForChild()
{
    return QCoreApplication::applicationPid();
}

void ChildProcess::setupChildProcess()
{
    Platform::endWithParent(parentPid_);
}

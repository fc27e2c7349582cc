#pragma once

#include "modbus/jobs/job.h"

// Adds a device screen for another slave on the same line. A slave that an
// added screen already reads is refused, told to the fill-ID dialog.
class AddScreenJob : public Job
{
    Q_OBJECT
public:
    AddScreenJob(WorkContext &context, int slaveId, const QString &name);

    bool begin() override;
    void end() override;

private:
    int slaveId_;
    QString name_;
};

// Removes an added device screen; the main screen always stays. The last
// one gone unticks "More Devices".
class RemoveScreenJob : public Job
{
    Q_OBJECT
public:
    RemoveScreenJob(WorkContext &context, int idScreen);

    bool begin() override;
    void end() override;

private:
    int screen_;
};

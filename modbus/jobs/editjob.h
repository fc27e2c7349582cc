#pragma once

#include "modbus/jobs/job.h"

#include <QVariantList>

// Writes one value chosen in an edit dialog to one register of a screen's
// device: edit = {address, value, funCode, editMin, editMax,
// descriptionCode}. The request's frame goes to the console; the next
// read-info pass starts at that screen.
class EditJob : public Job
{
    Q_OBJECT
public:
    EditJob(WorkContext &context, const QVariantList &edit, int idScreen);

    bool begin() override;
    std::optional<Request> next() override;
    void take(const Reply &reply) override;
    void end() override;

private:
    QVariantList edit_;
    int screen_;
    std::optional<Request> request_;
    Request sent_;
};

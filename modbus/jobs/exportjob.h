#pragma once

#include "modbus/jobs/job.h"
#include "modbus/readings/historystore.h"

#include <memory>

// Writes a screen's history as a workbook at the path the user chose.
class ExportJob : public Job
{
    Q_OBJECT
public:
    ExportJob(WorkContext &context, const QString &path, int idScreen);

    bool begin() override;
    void end() override;

private:
    QString path_;
    int screen_;
    std::shared_ptr<const HistoryStore> history_;
};

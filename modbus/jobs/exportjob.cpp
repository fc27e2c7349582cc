/*
 * Exports a screen's history. begin() takes the screen's history or refuses; the job sends no
 * requests, so the runner goes straight on to end(), which writes the workbook and reports how it
 * went.
 */
#include "modbus/jobs/exportjob.h"

#include "devices/sensoru.h"
#include "modbus/consoletext.h"
#include "modbus/jobs/jobrunner.h"
#include "modbus/readings/excelexport.h"
#include "modbus/screens/screenbook.h"

ExportJob::ExportJob(WorkContext &context, const QString &path, int idScreen)
    : Job(context)
    , path_(path)
    , screen_(idScreen)
{
}

bool ExportJob::begin()
{
    ctx_.runner.beginWork(SensorU::EXPORT_EXCELL, screen_);
    // No history means no data: the work is refused on that screen.
    history_ = ctx_.screens.history(screen_);
    if (!history_) {
        Q_EMIT debugConsole(ConsoleText::warnForm(QStringLiteral("Data is empty !!!")), screen_);
        return refuse(screen_);
    }
    // The next read-info pass resumes at the screen the last pass was at.
    ctx_.progress.resumeScreenId = ctx_.progress.screenId;
    return true;
}

void ExportJob::end()
{
    QString reason;
    // Polling the runner lets requestStop() or a thread interruption end the export. Stopped gets
    // no message and leaves error_ at 0.
    switch (ExcelExport::write(path_, *history_, [this] { return ctx_.runner.stopRequested(); }, &reason)) {
    case ExcelExport::Saved:
        Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("Path save excell: ") + path_), 0);
        break;
    case ExcelExport::SaveFailed:
        Q_EMIT debugConsole(
            ConsoleText::warnForm(QStringLiteral("Save file excell failed: %1: %2").arg(path_, reason)), screen_);
        error_ = -1;
        break;
    case ExcelExport::Stopped:
        break;
    }
    ctx_.runner.endWork(error_, screen_);
}

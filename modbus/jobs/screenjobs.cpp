/*
 * Screen add and remove as jobs. Each opens its work in begin and records the screen in hand, so
 * the next read info pass resumes from it. end changes the screen book, updates the screen lists
 * and closes the work.
 */
#include "modbus/jobs/screenjobs.h"

#include "app/appenum.h"
#include "devices/sensoru.h"
#include "modbus/consoletext.h"
#include "modbus/jobs/jobrunner.h"
#include "modbus/screens/screenbook.h"
#include "settings/settingrules.h"

AddScreenJob::AddScreenJob(WorkContext &context, int slaveId, const QString &name)
    : Job(context)
    , slaveId_(slaveId)
    , name_(name)
{
}

bool AddScreenJob::begin()
{
    ctx_.runner.beginWork(SensorU::ADD_SCREEN);
    ctx_.progress.resumeScreenId = ctx_.progress.screenId;
    if (!SettingRules::accepts(SettingRules::SlaveId, slaveId_) || !SettingRules::acceptsScreenName(name_)) {
        Q_EMIT debugConsole(ConsoleText::warnForm(SettingRules::refusal(
                                SettingRules::DeviceScreens, QStringLiteral("\"%1\", Slave ID %2")
                                                                 .arg(name_.left(SettingRules::kMaxScreenName))
                                                                 .arg(slaveId_))),
                            0);
        return refuse();
    }
    // Only the added screens count: the main screen's slave id follows the
    // connection's parameters.
    const bool stopped = ctx_.screens.size() > 1 && ctx_.runner.stopRequested();
    // stopped counts a stop only when added screens exist. A stopped or duplicate add is refused,
    // and a duplicate is also reported to the fill-ID dialog.
    if (!stopped && ctx_.screens.hasAddedSlave(slaveId_))
        Q_EMIT debugConsole(QStringLiteral("Id Already Exists"), AppEnum::SCREEN_DIALOG_FILL_ID);
    else if (!stopped)
        return true;
    return refuse();
}

void AddScreenJob::end()
{
    // add returns the new screen's id, which is passed on with its name and slave.
    const int id = ctx_.screens.add(slaveId_, name_);
    Q_EMIT screenListChanged(ctx_.screens.list());
    Q_EMIT addScreenDataAnalsys(name_, id, slaveId_);
    ctx_.runner.endWork(error_, 0);
}

RemoveScreenJob::RemoveScreenJob(WorkContext &context, int idScreen)
    : Job(context)
    , screen_(idScreen)
{
}

bool RemoveScreenJob::begin()
{
    ctx_.runner.beginWork(SensorU::REMOVE_SCREEN);
    ctx_.progress.resumeScreenId = ctx_.progress.screenId;
    return true;
}

void RemoveScreenJob::end()
{
    // The main screen carries the main device and always stays.
    if (ctx_.runner.stopRequested() || screen_ == 0)
        error_ = -1;
    else if (ctx_.screens.remove(screen_))
        Q_EMIT screenListChanged(ctx_.screens.list());
    // Checked whether or not a screen was removed, so a stopped remove that leaves only the main
    // screen also unticks it.
    if (ctx_.screens.size() == 1)
        Q_EMIT updateInterfaceMainApp(AppEnum::CHECKBOX_MULTI_DEVICES, false);
    ctx_.runner.endWork(error_, 0);
}

#include "controller/configactions.h"

#include "controller/filedialogs.h"
#include "controller/mainwindow.h"
#include "modbus/consoletext.h"
#include "settings/configfile.h"
#include "settings/configstore.h"
#include "settings/settingrules.h"
#include "settings/settingtable.h"

#include <QStringList>

namespace {

const QString kJsonFilter = QStringLiteral("Json files (*.json)");

} // namespace

ConfigActions::ConfigActions(MainWindow &window)
    : window_(window)
{
}

void ConfigActions::warn(const QString &text)
{
    Q_EMIT debugConsole(ConsoleText::warnForm(text), 0);
}

void ConfigActions::save()
{
    const QString path = FileDialogs::current().saveFileName(
        QStringLiteral("Save Config"), FileDialogs::proposal(QStringLiteral("config_")), kJsonFilter);
    if (path.isEmpty())
        return;
    FileDialogs::rememberDirectoryOf(path);
    QString reason;
    if (!ConfigFile::save(path, ConfigStore::instance().snapshot(), &reason)) {
        warn(QStringLiteral("File save failed: %1: %2").arg(path, reason));
        Q_EMIT fileNote(QStringLiteral("Configuration not saved: ") + path, false);
        return;
    }
    Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("Config file is saved at: ") + path), 0);
    Q_EMIT fileNote(QStringLiteral("Configuration saved to ") + path, true);
}

// The link goes down first, as with the scene's disconnect button; a file
// opened while that is under way replaces the one that was waiting.
void ConfigActions::open()
{
    const QString path = FileDialogs::current().openFileName(QStringLiteral("Open Config"),
                                                             FileDialogs::rememberedDirectory(), kJsonFilter);
    if (path.isEmpty())
        return;
    FileDialogs::rememberDirectoryOf(path);
    QJsonObject config;
    QString reason;
    if (!ConfigFile::load(path, &config, &reason)) {
        warn(QStringLiteral("File open failed: %1: %2").arg(path, reason));
        Q_EMIT fileNote(QStringLiteral("Configuration not opened: ") + path, false);
        return;
    }
    if (!window_.linkUp()) {
        load(config, path);
        return;
    }
    waiting_ = config;
    waitingPath_ = path;
    if (waitingForLink_)
        return;
    waitingForLink_ = true;
    window_.whenLinkDown([this](bool down) {
        waitingForLink_ = false;
        const QJsonObject config = waiting_;
        const QString path = waitingPath_;
        waiting_ = QJsonObject();
        waitingPath_.clear();
        if (down) {
            load(config, path);
        } else {
            warn(QStringLiteral("Load file config failed"));
            Q_EMIT fileNote(QStringLiteral("Configuration not opened: ") + path, false);
        }
    });
}

// Members come in key order: serial settings and check boxes before the
// model name, the device screens last.
void ConfigActions::load(const QJsonObject &config, const QString &path)
{
    Q_EMIT debugConsole(ConsoleText::infoForm(QStringLiteral("Load config file success")), 0);
    Q_EMIT fileNote(QStringLiteral("Configuration opened from ") + path, true);
    window_.removeSensorObject();
    for (auto it = config.constBegin(); it != config.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        apply(entry.value(QStringLiteral("id")).toInt(0), entry.value(QStringLiteral("value")));
    }
}

// A value of the wrong type or outside its range is refused with a warning
// and the current setting stays; the other members load as written.
void ConfigActions::apply(int id, const QJsonValue &value)
{
    const SettingTable::Row *row = SettingTable::find(id);
    if (!row || row->key.isEmpty())
        return;
    QVariant loaded;
    QStringList problems;
    const bool accepted = SettingRules::checkConfigValue(id, value, &loaded, &problems);
    for (const QString &problem : qAsConst(problems))
        warn(problem);
    if (!accepted)
        return;
    if (row->rule.kind == SettingTable::Kind::Screens) {
        // No comparison: the screens were closed before loading.
        if (!loaded.toList().isEmpty())
            Q_EMIT updateInterfaceMainApp(id, loaded);
        return;
    }
    if (window_.settingIs(id, loaded))
        return;
    if (row->appliedOnLoad)
        window_.setSetting(id, loaded);
    Q_EMIT updateInterfaceMainApp(id, loaded);
}

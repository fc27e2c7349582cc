#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>

class MainWindow;

// The "Save Config" and "Open Config" actions: the native dialogs, the file
// (settings/configfile.h) and the console lines. Opening takes the link down
// first and then asks the scene to show every setting that differs; the
// scene sets the property, which records the setting again.
class ConfigActions : public QObject
{
    Q_OBJECT
public:
    explicit ConfigActions(MainWindow &window);

    void save();
    void open();

Q_SIGNALS:
    void debugConsole(QString msg, int idScreen);
    // Where a configuration file went (ok) or which one failed, in plain
    // words for the scene's file note.
    void fileNote(QString text, bool ok);
    void updateInterfaceMainApp(int type, QVariant value);

private:
    void load(const QJsonObject &config, const QString &path);
    void apply(int id, const QJsonValue &value);
    void warn(const QString &text);

    MainWindow &window_;
    QJsonObject waiting_;          // the configuration to load once the link is down
    QString waitingPath_;          // and the file it came from
    bool waitingForLink_ = false;
};

#pragma once

#include <QLatin1String>
#include <QStringList>
#include <QtGlobal>

// Every setting of the controller in one table: its id, the key under which
// configuration files keep it, the rule its values follow and the controller
// property that holds it. The property setters, the configuration loading and
// the demo bus all look a setting up here, so a new setting is one row.
namespace SettingTable {

// What kind of value a setting takes, and so how a value is checked.
enum class Kind {
    Number,  // an integer within [min, max]
    Text,    // any text
    Flag,    // true or false
    Screens, // the list of device screens
    Host,    // a host name or an IP address (or empty)
    TcpPort, // a TCP port number as text (or empty)
    Choice   // one of the texts choices() lists
};

struct Rule {
    Kind kind;
    qint64 min;
    qint64 max;
    const char *allowed; // the allowed values, as a console warning says them
    const QStringList &(*choices)();
};

struct Row {
    int id;               // the configuration entry's "id"; the scene's update type
    QLatin1String key;    // the settings-store key; empty: kept out of files
    const char *name;     // how a console warning names the setting
    Rule rule;
    const char *property; // the controller's property; nullptr: held elsewhere
    bool checkedOnSet;    // the property setter refuses values outside the rule
    bool appliedOnLoad;   // loading sets the property itself, not only the scene
};

// The row of a setting id, or nullptr for an id that is no setting.
const Row *find(int id);

} // namespace SettingTable

/*
 * Applies and checks MainWindow's settings by looking each one up in SettingTable: admits runs the
 * setting's rule when its row asks for a check on set, recordSetting writes the value to
 * ConfigStore under the row's key, and settingIs and setSetting read or write it through the Qt
 * property the row names. Most property setters hand their setting id, the field and the new value
 * to take, and emit their change signal only when take returns true. The port name and the factory
 * login skip take and are compared and stored directly. The theme has no property, so it is
 * handled by its id through ConsoleText.
 */
#include "controller/mainwindow.h"

#include "modbus/consoletext.h"
#include "settings/configstore.h"
#include "settings/settingrules.h"
#include "settings/settingtable.h"

#include <QHash>
#include <QSerialPortInfo>

// MainWindow's settings: every property setter takes its value through the
// setting's row of the table (settings/settingtable.h), which says how the
// value is checked and under which key it is recorded.

// A value outside its setting's rule is refused with a warning that names
// the setting and what it allows; the property keeps its value.
bool MainWindow::admits(int id, const QVariant &value)
{
    const SettingTable::Row *row = SettingTable::find(id);
    // A setting with no row, or whose row does not ask for a check on set, is let through
    // unchecked.
    if (!row || !row->checkedOnSet)
        return true;
    const QString refusal = SettingRules::check(SettingRules::Setting(id), value);
    // An empty string from SettingRules means the value fits the rule; any other string is itself
    // the warning text.
    if (refusal.isEmpty())
        return true;
    consoleWarn(refusal);
    return false;
}

void MainWindow::recordSetting(int id, const QVariant &value)
{
    const SettingTable::Row *row = SettingTable::find(id);
    // An id with no row, or a row with an empty key, is not written to the configuration store.
    if (row && !row->key.isEmpty())
        ConfigStore::instance().setValue(row->key, id, value);
}

// The console's colour theme is the one setting that no property holds, and
// the device screens are the worker's.
bool MainWindow::settingIs(int id, const QVariant &value) const
{
    const SettingTable::Row *row = SettingTable::find(id);
    // Any other id without a property cannot be compared, so it is reported as different.
    if (!row || (!row->property && id != SettingRules::Theme))
        return false;
    QVariant current = row->property ? property(row->property) : QVariant(ConsoleText::theme());
    // The current value is converted to the type of the asked value before comparing: an int
    // property of 9600 asked about with the string "9600" becomes "9600" and matches, while a
    // conversion that fails counts as not equal.
    return current.convert(value.userType()) && current == value;
}

void MainWindow::setSetting(int id, const QVariant &value)
{
    const SettingTable::Row *row = SettingTable::find(id);
    if (row && row->property)
        setProperty(row->property, value);
    else if (id == SettingRules::Theme)
        setThemeLog(value.toInt());
}

void MainWindow::setNameSensor(const QString &name)
{
    if (!take(SettingRules::SensorName, d_.nameSensor, name))
        return;
    // The sensor object is dropped only when it was made for another model; getGroupSensor,
    // connect and scan create one for the new name when none exists.
    if (sensor_ && sensor_->getName() != name)
        removeSensorObject();
    consoleInfo(QStringLiteral("Sensor select is: ") + name);
    Q_EMIT nameSensorChanged(d_.nameSensor);
}

void MainWindow::setPortname(const QString &name)
{
    // Compared before the "/dev/" prefix is added: "ttyUSB0" arriving while "/dev/ttyUSB0" is
    // stored passes here, then equals the previous value after the prefix, so no signal is sent.
    if (name == d_.portname)
        return;
    const QString previous = d_.portname;
    d_.portname = name;
    if (name.startsWith(QLatin1String("tty")))
        d_.portname.prepend(QLatin1String("/dev/"));
    if (d_.portname != previous)
        Q_EMIT portnameChanged(d_.portname);
}

void MainWindow::setBaudRate(QSerialPort::BaudRate baudRate)
{
    if (take(SettingRules::BaudRate, d_.baudRate, baudRate))
        Q_EMIT baudRateChanged(baudRate);
}

void MainWindow::setDeviceAdd(ushort deviceAdd)
{
    if (take(SettingRules::SlaveId, d_.deviceAdd, deviceAdd))
        Q_EMIT deviceAddChanged(deviceAdd);
}

void MainWindow::setConnectType(SensorU::ConnectType connectType)
{
    if (take(SettingRules::ConnectType, d_.connectType, connectType))
        Q_EMIT connectTypeChanged(connectType);
}

void MainWindow::setDataBits(QSerialPort::DataBits dataBits)
{
    if (take(SettingRules::DataBits, d_.dataBits, dataBits))
        Q_EMIT dataBitsChanged(dataBits);
}

void MainWindow::setParity(QSerialPort::Parity parity)
{
    if (take(SettingRules::Parity, d_.parity, parity))
        Q_EMIT parityChanged(parity);
}

void MainWindow::setStopBits(QSerialPort::StopBits stopBits)
{
    if (take(SettingRules::StopBits, d_.stopBits, stopBits))
        Q_EMIT stopBitsChanged(stopBits);
}

// An empty address or port clears the field.
void MainWindow::setIpAddress(const QString &ipAddress)
{
    if (take(SettingRules::IpAddress, d_.ipAddress, ipAddress))
        Q_EMIT ipAddressChanged(ipAddress);
}

void MainWindow::setPortSever(const QString &portSever)
{
    if (take(SettingRules::TcpPort, d_.portSever, portSever))
        Q_EMIT portSeverChanged(portSever);
}

void MainWindow::setTimeOuts(int timeOuts)
{
    if (take(SettingRules::TimeOut, d_.timeOuts, timeOuts))
        Q_EMIT timeOutsChanged(timeOuts);
}

void MainWindow::setTimerSend(int timerSend)
{
    if (take(SettingRules::ScanRate, d_.timerSend, timerSend))
        Q_EMIT retriesChanged(timerSend);
}

void MainWindow::setFunCode(ModbusU::FuncCode funCode)
{
    if (take(SettingRules::Table, d_.funCode, funCode))
        Q_EMIT funCodeChanged(funCode);
}

void MainWindow::setStartAddr(int startAddr)
{
    if (take(SettingRules::StartAddress, d_.startAddr, startAddr))
        Q_EMIT startAddrChanged(d_.startAddr);
}

void MainWindow::setValueReg(ushort valueReg)
{
    if (take(SettingRules::ValueCount, d_.valueReg, valueReg))
        Q_EMIT valueRegChanged(valueReg);
}

void MainWindow::setTimerBox(bool timerBox)
{
    if (take(SettingRules::ScanRateBox, d_.timerBox, timerBox))
        Q_EMIT timerBoxChanged(timerBox);
}

void MainWindow::setLoginFactory(bool loginFactory)
{
    // Not checked against a rule or recorded; only the field and the argument-less signal change.
    if (loginFactory == d_.loginFactory)
        return;
    d_.loginFactory = loginFactory;
    Q_EMIT loginFactoryChanged();
}

void MainWindow::setCheckBoxMoreDevice(bool checkBoxMoreDevice)
{
    if (take(SettingRules::MoreDevicesBox, d_.checkBoxMoreDevice, checkBoxMoreDevice))
        Q_EMIT checkBoxMoreDeviceChanged(checkBoxMoreDevice);
}

// Reaches the worker with the parameters of the next job or connection.
void MainWindow::setSessionLog(bool sessionLog)
{
    if (take(SettingRules::SessionLog, d_.sessionLog, sessionLog))
        Q_EMIT sessionLogChanged(sessionLog);
}

void MainWindow::setAutoReconnect(bool autoReconnect)
{
    // take works on a local copy of the watch's flag, so the watch changes only once take accepts;
    // setEnabled(false) also stops a reconnect wait already running.
    bool enabled = watch_.enabled();
    if (!take(SettingRules::AutoReconnect, enabled, autoReconnect))
        return;
    watch_.setEnabled(enabled);
    Q_EMIT autoReconnectChanged(autoReconnect);
}

void MainWindow::setDisplayFormat(const QString &displayFormat)
{
    // The display format is held in displayFormat_, outside d_.
    if (take(SettingRules::DisplayFormat, displayFormat_, displayFormat))
        Q_EMIT displayFormatChanged(displayFormat);
}

void MainWindow::setThemeLog(int theme)
{
    // Same local-copy pattern: ConsoleText receives the value take left in current, and no change
    // signal is emitted.
    int current = ConsoleText::theme();
    if (take(SettingRules::Theme, current, theme))
        ConsoleText::setTheme(current);
}


QStringList MainWindow::portDescriptions(const QVariant &listPort) const
{
    // Maps each port name the system lists to its description.
    QHash<QString, QString> told;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports) {
        QStringList parts;
        if (!info.description().isEmpty())
            parts << info.description();
        // A manufacturer already named inside the description is not repeated.
        if (!info.manufacturer().isEmpty() && !info.description().contains(info.manufacturer()))
            parts << info.manufacturer();
        // A port with neither description nor manufacturer gets an empty note.
        told.insert(info.portName(), parts.join(QStringLiteral(", ")));
    }
    QStringList notes;
    const QStringList names = listPort.toStringList();
    // One note per name, in listPort's order, so the notes line up with the port list by index; a
    // name the system does not list, other than the demo port, gets an empty string.
    for (const QString &name : names) {
        notes << (name == DemoBus::portName() ? QStringLiteral("simulated sensors at slave IDs 1 to 5")
                                              : told.value(name));
    }
    return notes;
}

#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

class QSerialPortInfo;

// Which device a serial port is, as far as the system tells: a USB adapter
// has a serial number (most do), vendor and product ids; a built-in port or a
// pseudo-terminal has only its name and location. The reconnect watch opens a
// returning port only when it is the same device that was lost.
struct PortIdentity {
    QString name;     // as listed: "ttyUSB0", "COM3"
    QString location; // as opened: "/dev/ttyUSB0", "\\\\.\\COM3", a link's path
    QString serialNumber;
    quint16 vendorId = 0;
    quint16 productId = 0;
    bool hasVendorId = false;
    bool hasProductId = false;

    static PortIdentity of(const QSerialPortInfo &info);
    // A port known by its name alone (a path the system does not list).
    static PortIdentity named(const QString &port);

    // An adapter (USB or PCI) rather than a port built into the machine.
    bool isAdapter() const { return hasVendorId; }
    // The system gives more than the name for it.
    bool isIdentified() const { return hasVendorId || hasProductId || !serialNumber.isEmpty(); }
    // The port the controller names port: "/dev/ttyUSB0", "ttyUSB0" or "COM3".
    bool answersTo(const QString &port) const;
    // Serial number, vendor and product ids and location all match, where the
    // system gives them.
    bool sameDevice(const PortIdentity &other) const;
    // What the system tells of it, for a console line.
    QString description() const;
};

Q_DECLARE_METATYPE(PortIdentity)
Q_DECLARE_METATYPE(QList<PortIdentity>)

/*
 * Builds, compares and describes PortIdentity values: of copies what QSerialPortInfo reports,
 * named fills only the name and location, answersTo matches a controller port name, and sameDevice
 * compares everything but the listed name.
 */
#include "controller/portidentity.h"

#include <QSerialPortInfo>
#include <QStringList>

PortIdentity PortIdentity::of(const QSerialPortInfo &info)
{
    PortIdentity identity;
    identity.name = info.portName();
    identity.location = info.systemLocation();
    identity.serialNumber = info.serialNumber();
    identity.hasVendorId = info.hasVendorIdentifier();
    identity.vendorId = info.vendorIdentifier();
    identity.hasProductId = info.hasProductIdentifier();
    identity.productId = info.productIdentifier();
    return identity;
}

PortIdentity PortIdentity::named(const QString &port)
{
    PortIdentity identity;
    identity.name = port;
    identity.location = port;
    return identity;
}

bool PortIdentity::answersTo(const QString &port) const
{
    if (port == location || port == name)
        return true;
    // "/dev/ttyUSB0" matches the name "ttyUSB0" once its five-character "/dev/" is dropped.
    return port.startsWith(QLatin1String("/dev/")) && port.midRef(5) == name;
}

bool PortIdentity::sameDevice(const PortIdentity &other) const
{
    // Two identities with no ids at the same location count as the same device.
    return location == other.location && serialNumber == other.serialNumber && hasVendorId == other.hasVendorId
           && vendorId == other.vendorId && hasProductId == other.hasProductId && productId == other.productId;
}

QString PortIdentity::description() const
{
    QStringList parts;
    if (!serialNumber.isEmpty())
        parts << QStringLiteral("serial number ") + serialNumber;
    // Ids are written as four zero-padded lowercase hex digits: vendor 0x403 gives "vendor 0403".
    if (hasVendorId)
        parts << QStringLiteral("vendor %1").arg(vendorId, 4, 16, QLatin1Char('0'));
    if (hasProductId)
        parts << QStringLiteral("product %1").arg(productId, 4, 16, QLatin1Char('0'));
    if (parts.isEmpty())
        parts << QStringLiteral("no serial number or ids");
    return parts.join(QStringLiteral(", "));
}

#pragma once

#include "modbus/bus/link.h"

#include <QByteArray>
#include <QString>

// Whether an answer fits the request it is taken for, before any of its
// values is used: the unit that answered, the function code (or its
// exception form), and for a read the byte count and the number of values
// for the quantity asked; for a write the echo of address and quantity (or
// value). Every link checks its answers here, whatever it sees of the wire.
namespace ReplyCheck {

// What is wrong with the answer, in a few words ("unit 2 answered",
// "2 registers for 1 asked", ...); empty when it fits. `pdu` is the answer
// as it came: function code, then data.
QString mismatch(const Request &request, int answeringUnit, const QByteArray &pdu);

// The values of a read answer that passed mismatch(), by the request's
// table and start address.
QModbusDataUnit values(const Request &request, const QByteArray &pdu);

// A reply that refuses an answer: Rejected, with what was wrong.
Reply rejected(const QString &mismatch);

} // namespace ReplyCheck

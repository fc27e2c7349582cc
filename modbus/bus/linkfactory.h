#pragma once

#include "modbus/bus/link.h"

// The link for the connection parameters: Modbus RTU on a serial port, or
// Modbus TCP; null for a connect type no link serves.
namespace LinkFactory {
Link *create(const MainWD_t &params, QObject *parent);
}

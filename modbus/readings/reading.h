#pragma once

#include "modbus/readings/registerdecode.h"

#include <QDateTime>

struct registerRow_t;

// One value read from a device: where it was read (screen, slave, register
// map row, address), when, and what it is (the raw word and its decoding by
// the row's rule).
struct Reading {
    int screen = 0;
    int slave = 0;
    const registerRow_t *row = nullptr; // null for a plain read of a Modbus table
    int address = 0;
    QDateTime time;
    quint16 raw = 0;
    RegisterDecode::Value value;
};

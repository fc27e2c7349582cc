#pragma once

#include <QByteArray>
#include <QModbusDataUnit>
#include <QString>

// Console lines are HTML fragments coloured by the console theme, and frame
// lines show Modbus RTU frames as upper-case hex bytes with their CRC.
namespace ConsoleText {

enum FrameMode { ReadRequest = 0, WriteRequest = 1 };

// The text is escaped: it is shown as written, never read as markup.
QString errorForm(const QString &text);
QString infoForm(const QString &text);
QString warnForm(const QString &text);

// 0 = dark, 1 = light (the initial theme); any other value reads as light.
void setTheme(int theme);
int theme();

// Builds the RTU request frame (ReadRequest, WriteRequest) of a data unit for
// a slave. A unit or mode Modbus has no request for gives the slave id and
// the CRC alone.
QByteArray buildFrame(const QModbusDataUnit &unit, qint8 slaveId, int mode);
// The frame of a response to a read, from the values read: it repeats the
// function code of the request it answers.
QByteArray responseFrame(const QModbusDataUnit &unit, qint8 slaveId, quint8 function);
QString frameText(const QByteArray &frame);

// CRC-16/MODBUS, appended low-order byte first.
quint16 crc16(const char *data, int size);
void appendCrc(QByteArray &frame);
bool checkCrc(const QByteArray &frame);

} // namespace ConsoleText

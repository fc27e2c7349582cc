#pragma once

#include <QByteArray>
#include <QModbusDataUnit>
#include <QString>

// Console lines are HTML fragments coloured by the console theme, and frame
// lines show Modbus RTU frames as upper-case hex bytes with their CRC.
namespace ConsoleText {

enum FrameMode { ReadRequest = 0, WriteRequest = 1, ReadResponse = 2 };

// The text is escaped: it is shown as written, never read as markup.
QString errorForm(const QString &text);
QString infoForm(const QString &text);
QString warnForm(const QString &text);

// 0 = dark, 1 = light (the initial theme); any other value reads as light.
void setTheme(int theme);
int theme();

// Builds the RTU frame of a data unit for a slave. Request frames remember
// their function code; a response frame takes its function byte from it.
QByteArray buildFrame(const QModbusDataUnit &unit, qint8 slaveId, int mode);
QString frameText(const QByteArray &frame);

// CRC-16/MODBUS, appended low-order byte first.
quint16 crc16(const char *data, int size);
void appendCrc(QByteArray &frame);
bool checkCrc(const QByteArray &frame);

} // namespace ConsoleText

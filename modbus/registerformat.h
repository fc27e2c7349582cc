#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// How a run of 16-bit registers is read by people: as unsigned, signed, hex
// or binary words, or as 32-bit integers and floats over two registers and
// 64-bit floats over four, in the word and byte orders devices use. The
// Modbus window's grid and the raw register table show and take values
// through it; the wire only ever carries the registers.
class RegisterFormat
{
public:
    enum Type { Unsigned, Signed, Hex, Binary, Int32, UInt32, Float32, Float64 };
    // Byte order of a value over its registers, A the most significant byte:
    // AB CD big-endian, CD AB words swapped, BA DC bytes swapped within each
    // word, DC BA little-endian. Four-register values extend the same rule.
    enum Order { AB_CD, CD_AB, BA_DC, DC_BA };

    RegisterFormat() = default;
    RegisterFormat(Type type, Order order = AB_CD);

    // The formats by name, in the order the display-format combo lists them:
    // the four one-register formats, then each wider type in the four orders.
    static const QStringList &names();
    // The format of that name; ok is false (and the format Unsigned) when no
    // format has it.
    static RegisterFormat fromName(const QString &name, bool *ok = nullptr);

    Type type() const { return type_; }
    Order order() const { return order_; }
    QString name() const;
    // Registers per value: 1, 2 or 4.
    int width() const;

    // The text of one value from exactly width() registers, in register order.
    QString decode(const QVector<quint16> &words) const;
    // The registers of a typed value; false when the text is not a value of
    // this format or lies outside its range().
    bool encode(const QString &text, QVector<quint16> *words) const;
    // What encode() takes, for a warning ("0 to 65535", ...).
    QString range() const;

    // A block of count registers shows one value per width() registers from
    // its first; the registers after the last whole value show alone as
    // Unsigned. span(): how many rows the value starting at index covers
    // (width(), 1 for a left-over register, 0 inside a value).
    int span(int count, int index) const;
    // The format of the value starting at index (Unsigned when left over).
    RegisterFormat formatAt(int count, int index) const;

    bool operator==(const RegisterFormat &other) const
    {
        return type_ == other.type_ && order_ == other.order_;
    }
    bool operator!=(const RegisterFormat &other) const { return !(*this == other); }

private:
    Type type_ = Unsigned;
    Order order_ = AB_CD;
};

// Conventional Modbus references, as device manuals print addresses: coils
// from 00001, discrete inputs from 10001, input registers from 30001, holding
// registers from 40001. Beyond 9999 the six-digit form (e.g. 410000).
namespace ModbusReference {

// The reference of a 0-based protocol address in the table of a function
// code (ModbusU::FuncCode: 1 discrete inputs, 2 coils, 3 input registers,
// 4 holding registers); the plain address for any other table.
QString text(int funCode, int address);

} // namespace ModbusReference

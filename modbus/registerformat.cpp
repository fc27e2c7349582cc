/*
 * Converts between the 16-bit registers of a value and the text people read and type, for each
 * RegisterFormat. The list of format names is built once from the type names and the order names,
 * and fromName() and name() map between a format and its place in that list. decode() first joins
 * the registers into one bit pattern with fromWords(), then reads those bits as the format's type.
 * encode() goes the other way: it trims and parses the text with range checks, then splits the
 * bits into registers with toWords(). span() and formatAt() lay out a block of registers, and
 * ModbusReference::text() prints protocol addresses in the manual style.
 */
#include "modbus/registerformat.h"

#include <QLocale>
#include <QRegularExpression>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Indexed by Order. AB_CD is 0, CD_AB 1, BA_DC 2 and DC_BA 3, so an Order value is also its
// position in this list and in kWideOrderNames.
const QStringList kOrderNames{QStringLiteral("AB CD"), QStringLiteral("CD AB"), QStringLiteral("BA DC"),
                              QStringLiteral("DC BA")};
// Four registers spell the order out: which of the classic names means what
// for eight bytes differs between tools, the full sequence does not.
const QStringList kWideOrderNames{QStringLiteral("AB CD EF GH"), QStringLiteral("GH EF CD AB"),
                                  QStringLiteral("BA DC FE HG"), QStringLiteral("HG FE DC BA")};
// Indexed by Type, so the order must match the enum.
const QStringList kTypeNames{QStringLiteral("Unsigned"), QStringLiteral("Signed"), QStringLiteral("Hex"),
                             QStringLiteral("Binary"),   QStringLiteral("Int32"),  QStringLiteral("UInt32"),
                             QStringLiteral("Float32"),  QStringLiteral("Float64")};
constexpr int kOrders = 4;
// Int32 is 4. Every type from it on takes an order, and every type before it takes none.
constexpr int kFirstWide = RegisterFormat::Int32;

// Yields 4 one-register names, then Int32, UInt32 and Float32 in the four two-register orders,
// then Float64 in the four wide orders: 20 names in all. For example, "Float32 DC BA" is at 4 + (6
// - 4) * 4 + 3 = 15.
QStringList buildNames()
{
    QStringList names = kTypeNames.mid(0, kFirstWide);
    for (int type = kFirstWide; type < kTypeNames.size(); ++type) {
        // Float64 uses the same Order values under eight-byte names: "GH EF CD AB" is CD_AB (words
        // reversed), "BA DC FE HG" is BA_DC and "HG FE DC BA" is DC_BA.
        const QStringList &orders = type == RegisterFormat::Float64 ? kWideOrderNames : kOrderNames;
        for (const QString &order : orders)
            names.append(kTypeNames.at(type) + QLatin1Char(' ') + order);
    }
    return names;
}

quint16 swapBytes(quint16 word)
{
    // The quint16 cast drops the bits shifted above 16, so 0x1234 becomes 0x3412.
    return quint16((word << 8) | (word >> 8));
}

bool swapsWords(RegisterFormat::Order order)
{
    return order == RegisterFormat::CD_AB || order == RegisterFormat::DC_BA;
}

bool swapsBytes(RegisterFormat::Order order)
{
    return order == RegisterFormat::BA_DC || order == RegisterFormat::DC_BA;
}

// The value's bits, most significant first, as registers in the given order.
QVector<quint16> toWords(quint64 bits, int width, RegisterFormat::Order order)
{
    QVector<quint16> words(width);
    for (int i = 0; i < width; ++i) {
        // Without a word swap the first register holds the most significant word, so i = 0 takes
        // significance width - 1.
        const int significance = swapsWords(order) ? i : width - 1 - i;
        const auto word = quint16(bits >> (16 * significance));
        words[i] = swapsBytes(order) ? swapBytes(word) : word;
    }
    return words;
}

// The inverse of toWords(). Each register is byte-swapped back if needed and ORed into its 16-bit
// slot, so the width is taken from the number of registers.
quint64 fromWords(const QVector<quint16> &words, RegisterFormat::Order order)
{
    const int width = words.size();
    quint64 bits = 0;
    for (int i = 0; i < width; ++i) {
        const int significance = swapsWords(order) ? i : width - 1 - i;
        const quint16 word = swapsBytes(order) ? swapBytes(words.at(i)) : words.at(i);
        bits |= quint64(word) << (16 * significance);
    }
    return bits;
}

template <typename To, typename From>
To bitCast(From from)
{
    static_assert(sizeof(To) == sizeof(From), "same size");
    To to;
    std::memcpy(&to, &from, sizeof(to));
    return to;
}

// NaN, the infinities and negative zero, which number formatting does not
// spell; an empty text for any other value.
QString specialText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // The signbit test is needed because -0.0 == 0 is true.
    if (value == 0 && std::signbit(value))
        return QStringLiteral("-0");
    return QString();
}

// The shortest text that reads back as the same float.
QString floatText(float value)
{
    const QString special = specialText(double(value));
    if (!special.isEmpty())
        return special;
    for (int precision = 1; precision < 9; ++precision) {
        const QString text = QString::number(double(value), 'g', precision);
        if (float(QLocale::c().toDouble(text)) == value)
            return text;
    }
    return QString::number(double(value), 'g', 9);
}

QString doubleText(double value)
{
    const QString special = specialText(value);
    if (!special.isEmpty())
        return special;
    // FloatingPointShortest asks Qt for the fewest digits that still read back as the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString binaryText(quint16 word)
{
    // The value is padded to 16 digits. Spaces are inserted from the right (12, 8, 4) so the
    // earlier positions stay valid: 0x00A5 becomes "0000 0000 1010 0101".
    QString text = QStringLiteral("%1").arg(word, 16, 2, QLatin1Char('0'));
    for (int at = 12; at > 0; at -= 4)
        text.insert(at, QLatin1Char(' '));
    return text;
}

bool parseInteger(const QString &text, qint64 min, qint64 max, qint64 *out)
{
    // The pattern admits only an optional sign and decimal digits. Spaces, hex, fractions and
    // exponents fail here, before any conversion.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return false;
    bool ok = false;
    // A leading '+' is stripped before conversion. Text beyond the qint64 range sets ok to false,
    // and the bounds are inclusive.
    const qint64 value = QLocale::c().toLongLong(text.startsWith(QLatin1Char('+')) ? text.mid(1) : text, &ok);
    if (!ok || value < min || value > max)
        return false;
    *out = value;
    return true;
}

// Digits of a base with an optional prefix ("0x", "0b"); at most 0xFFFF.
bool parseWord(QString text, const QString &prefix, int base, qint64 *out)
{
    // The prefix is optional and matched regardless of case. After it is removed, at least one
    // digit must remain, so "0x" alone fails.
    if (text.startsWith(prefix, Qt::CaseInsensitive))
        text.remove(0, prefix.size());
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    static const QRegularExpression binary(QStringLiteral("^[01]+$"));
    if (!(base == 16 ? hex : binary).match(text).hasMatch())
        return false;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, base);
    // Digits that overflow qulonglong fail through ok, and anything above one register fails here:
    // "0x10000" is rejected.
    if (!ok || value > 0xFFFF)
        return false;
    *out = qint64(value);
    return true;
}

// A decimal number, NaN or an infinity; false for anything else, and for a
// number too large for a double.
bool parseReal(const QString &text, double *out)
{
    // A NaN takes no sign; "-nan" also yields a positive quiet NaN.
    static const QRegularExpression nan(QStringLiteral("^[+-]?nan$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression infinity(QStringLiteral("^([+-]?)inf(inity)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Accepts forms such as "12", "1.", ".5" and "-2.5e3", but not "." or "e3".
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (nan.match(text).hasMatch()) {
        *out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    const QRegularExpressionMatch inf = infinity.match(text);
    if (inf.hasMatch()) {
        const double value = std::numeric_limits<double>::infinity();
        *out = inf.captured(1) == QLatin1String("-") ? -value : value;
        return true;
    }
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    // Finite text that overflows, such as "1e400", is rejected here instead of becoming an
    // infinity.
    if (!ok || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

// A double as the nearest float; false when it lies beyond the largest float
// (values that round to FLT_MAX, such as its printed form, still count).
bool toFloat(double value, float *out)
{
    // NaN and the infinities convert exactly, so typing them is allowed.
    if (!std::isfinite(value)) {
        *out = float(value);
        return true;
    }
    // At the top of the float range one step is 2^104. At or beyond FLT_MAX + 2^103, rounding to
    // nearest gives infinity, because FLT_MAX's last mantissa bit is odd and a tie goes to
    // infinity.
    const double limit = double(FLT_MAX) + std::ldexp(1.0, 103); // half a float step above FLT_MAX
    if (std::fabs(value) >= limit)
        return false;
    // Between FLT_MAX and that limit the value clamps to ±FLT_MAX. This is how "3.4028235e+38",
    // slightly above FLT_MAX, from range() is accepted.
    if (std::fabs(value) > double(FLT_MAX))
        *out = value > 0 ? FLT_MAX : -FLT_MAX;
    else
        *out = float(value);
    return true;
}

} // namespace

RegisterFormat::RegisterFormat(Type type, Order order)
    : type_(type)
    , order_(type >= kFirstWide ? order : AB_CD)
{
}

const QStringList &RegisterFormat::names()
{
    static const QStringList names = buildNames();
    return names;
}

RegisterFormat RegisterFormat::fromName(const QString &name, bool *ok)
{
    // Returns -1 for an unknown name, which the next branch turns into a default Unsigned format.
    const int index = names().indexOf(name);
    if (ok)
        *ok = index >= 0;
    if (index < kFirstWide)
        return RegisterFormat(index < 0 ? Unsigned : Type(index));
    // Example: index 15 gives wide = 11, type 4 + 11 / 4 = 6 (Float32) and order 11 % 4 = 3
    // (DC_BA).
    const int wide = index - kFirstWide;
    return RegisterFormat(Type(kFirstWide + wide / kOrders), Order(wide % kOrders));
}

QString RegisterFormat::name() const
{
    if (type_ < kFirstWide)
        return names().at(type_);
    // The inverse of fromName(): Float64 with DC_BA gives 4 + 3 * 4 + 3 = 19, the last name.
    return names().at(kFirstWide + (type_ - kFirstWide) * kOrders + order_);
}

int RegisterFormat::width() const
{
    switch (type_) {
    case Int32:
    case UInt32:
    case Float32:
        return 2;
    case Float64:
        return 4;
    default:
        return 1;
    }
}

QString RegisterFormat::decode(const QVector<quint16> &words) const
{
    // A wrong register count yields an empty text instead of a misread value.
    if (words.size() != width())
        return QString();
    const quint64 bits = fromWords(words, order_);
    switch (type_) {
    case Unsigned:
        // One-register types read words.first() directly; their order is always AB_CD, so the bits
        // would be the same.
        return QString::number(words.first());
    case Signed:
        return QString::number(qint16(words.first()));
    case Hex:
        // toUpper() applies only to the digits, so 0x00ff shows as "0x00FF".
        return QStringLiteral("0x") + QStringLiteral("%1").arg(words.first(), 4, 16, QLatin1Char('0')).toUpper();
    case Binary:
        return binaryText(words.first());
    case Int32:
        // The quint32 cast keeps the low 32 bits, and qint32 then reads them as two's complement:
        // 0xFFFFFFFF shows as -1.
        return QString::number(qint32(quint32(bits)));
    case UInt32:
        return QString::number(quint32(bits));
    case Float32:
        return floatText(bitCast<float>(quint32(bits)));
    case Float64:
        return doubleText(bitCast<double>(bits));
    }
    return QString();
}

bool RegisterFormat::encode(const QString &typed, QVector<quint16> *words) const
{
    QString text = typed.trimmed();
    // Removes the spaces that binaryText() inserts, and underscores, so a decoded binary value can
    // be typed back unchanged.
    if (type_ == Binary)
        text.remove(QRegularExpression(QStringLiteral("[ _]")));
    qint64 integer = 0;
    quint64 bits = 0;
    switch (type_) {
    case Unsigned:
        if (!parseInteger(text, 0, 0xFFFF, &integer))
            return false;
        bits = quint64(integer);
        break;
    case Signed:
        if (!parseInteger(text, -0x8000, 0x7FFF, &integer))
            return false;
        // The quint16 cast stores a negative value as two's complement: -1 becomes 0xFFFF.
        bits = quint16(integer);
        break;
    case Hex:
    case Binary:
        if (!parseWord(text, type_ == Hex ? QStringLiteral("0x") : QStringLiteral("0b"), type_ == Hex ? 16 : 2,
                       &integer))
            return false;
        bits = quint64(integer);
        break;
    case Int32:
        if (!parseInteger(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &integer))
            return false;
        // -1 becomes 0xFFFFFFFF; the range check above has already bounded the value.
        bits = quint32(integer);
        break;
    case UInt32:
        if (!parseInteger(text, 0, std::numeric_limits<quint32>::max(), &integer))
            return false;
        bits = quint64(integer);
        break;
    case Float32: {
        double real = 0;
        float single = 0;
        if (!parseReal(text, &real) || !toFloat(real, &single))
            return false;
        bits = bitCast<quint32>(single);
        break;
    }
    case Float64: {
        double real = 0;
        // parseReal() already rejects finite text beyond the double range, so no further range
        // step is needed.
        if (!parseReal(text, &real))
            return false;
        bits = bitCast<quint64>(real);
        break;
    }
    }
    *words = toWords(bits, width(), order_);
    return true;
}

QString RegisterFormat::range() const
{
    switch (type_) {
    case Unsigned:
        return QStringLiteral("0 to 65535");
    case Signed:
        return QStringLiteral("-32768 to 32767");
    case Hex:
        return QStringLiteral("0x0000 to 0xFFFF");
    case Binary:
        return QStringLiteral("0000 0000 0000 0000 to 1111 1111 1111 1111");
    case Int32:
        return QStringLiteral("-2147483648 to 2147483647");
    case UInt32:
        return QStringLiteral("0 to 4294967295");
    case Float32:
        return QStringLiteral("-3.4028235e+38 to 3.4028235e+38, NaN, Infinity or -Infinity");
    case Float64:
        return QStringLiteral("-1.7976931348623157e+308 to 1.7976931348623157e+308, NaN, Infinity or -Infinity");
    }
    return QString();
}

// Example with width 2 and count 5: whole is 4, so indexes 0 and 2 give 2, indexes 1 and 3 give 0,
// index 4 (left over) gives 1, and 5 or -1 give 0.
int RegisterFormat::span(int count, int index) const
{
    const int w = width();
    const int whole = count / w * w;
    if (index < 0 || index >= count)
        return 0;
    if (index >= whole)
        return 1;
    return index % w == 0 ? w : 0;
}

RegisterFormat RegisterFormat::formatAt(int count, int index) const
{
    // Applies the same split as span(). From the first left-over register on, the default format
    // (Unsigned, AB_CD) applies.
    return index >= count / width() * width() ? RegisterFormat() : *this;
}

namespace ModbusReference {

QString text(int funCode, int address)
{
    // Table digit of each function code: coils 0, discrete inputs 1,
    // input registers 3, holding registers 4.
    int table = -1;
    switch (funCode) {
    case 1:
        table = 1;
        break;
    case 2:
        table = 0;
        break;
    case 3:
        table = 3;
        break;
    case 4:
        table = 4;
        break;
    default:
        return QString::number(address);
    }
    // The reference counts from 1. Below 10000 it is padded to four digits, so function code 3
    // with address 0 gives "30001". Address 9999 gives reference 10000 with five digits, so the
    // text is "310000".
    const int reference = address + 1;
    return QString::number(table) + QStringLiteral("%1").arg(reference, reference <= 9999 ? 4 : 5, 10, QLatin1Char('0'));
}

} // namespace ModbusReference

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A fault the device shows on demand, for every Nth request it hears or for
// requests that touch a given register address.
//   KIND:every=N | KIND:register=ADDR  [:code=X] [:delay=MS]
// KIND is one of noreply, exception, badcrc, truncate, noise, late, unplug.
struct Fault {
    enum class Kind { NoReply, Exception, BadCrc, Truncate, Noise, Late, Unplug };

    Kind kind = Kind::NoReply;
    int every = 0;      // 0: not by count
    int reg = -1;       // -1: not by address
    int code = 4;       // exception code (server device failure by default)
    int delayMs = 2000; // extra delay of a late reply

    static bool parse(const QString &text, Fault *fault, QString *error);
    bool matches(quint64 requestNumber, int addr, int count) const;

    // Applies a damaging fault to a reply on its way to the line.
    QByteArray damage(const QByteArray &reply) const;
};

class FaultList
{
public:
    void add(const Fault &fault) { m_faults.append(fault); }
    void clear() { m_faults.clear(); }
    // The first fault that applies to this request, or null.
    const Fault *match(quint64 requestNumber, int addr, int count) const;

private:
    QList<Fault> m_faults;
};

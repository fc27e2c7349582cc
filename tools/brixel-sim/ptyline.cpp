/*
 * Creates the simulated line as a pseudo-terminal pair, applies the initial framing to the
 * terminal side and optionally points a symlink at it. Incoming bytes on the controlling side are
 * read through a socket notifier and emitted in chunks. Replies are written back there.
 * masterSettings reads back whatever framing the program under test set on the terminal side, and
 * deviceHearsMaster compares it with a device's framing. open() must succeed before write() has
 * any effect, and close() releases both descriptors and the link, so the pair can be opened again
 * after being closed.
 */
#include "tools/brixel-sim/ptyline.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct SpeedCode {
    speed_t code;
    int baud;
};

// Two-way lookup between termios speed codes and baud rates; only these rates are known.
const SpeedCode kSpeeds[] = {
    {B300, 300}, {B600, 600}, {B1200, 1200}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600},
    {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
    {B460800, 460800}, {B921600, 921600},
};

// An unlisted code yields 0, a baud rate that no device can have, so the device cannot hear that
// master.
int baudOf(speed_t code)
{
    for (const SpeedCode &s : kSpeeds) {
        if (s.code == code)
            return s.baud;
    }
    return 0;
}

// An unlisted rate falls back to B9600; for example, 14400 is stored as 9600.
speed_t codeOf(int baud)
{
    for (const SpeedCode &s : kSpeeds) {
        if (s.baud == baud)
            return s.code;
    }
    return B9600;
}

// Any size other than 5, 6 or 7 becomes CS8.
tcflag_t sizeFlag(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

// When the current attributes cannot be read, the descriptor is left as it was.
void applySettings(int fd, const LineSettings &settings)
{
    termios tio;
    if (tcgetattr(fd, &tio) != 0)
        return;
    // Raw mode: no echo and no line editing, or replies would come back as requests.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // Clear every framing bit first so nothing from the previous settings or from cfmakeraw
    // survives; CMSPAR is cleared too, so mark/space parity is off.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR);
    tio.c_cflag |= sizeFlag(settings.dataBits);
    if (settings.parity == 'E')
        tio.c_cflag |= PARENB;
    else if (settings.parity == 'O')
        tio.c_cflag |= PARENB | PARODD;
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    // Input and output speeds are set to the same rate.
    cfsetispeed(&tio, codeOf(settings.baud));
    cfsetospeed(&tio, codeOf(settings.baud));
    tcsetattr(fd, TCSANOW, &tio);
}

} // namespace

PtyLine::PtyLine(const QString &linkPath, QObject *parent)
    : QObject(parent)
    , m_linkPath(linkPath)
{
}

PtyLine::~PtyLine()
{
    close();
}

bool PtyLine::open(const LineSettings &initial, QString *error)
{
    // Closing first lets plug after unplug reuse this object: old descriptors are released and a
    // stale link is removed before a new pair exists.
    close();
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        *error = QStringLiteral("openpty failed: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        // Keeps isOpen() false after a failed openpty.
        m_master = m_slave = -1;
        return false;
    }
    m_devicePath = QString::fromLocal8Bit(name);
    // The framing goes on the terminal side, which the program under test opens through the device
    // path or link.
    applySettings(m_slave, initial);
    // Nonblocking, so readMaster's loop ends with EAGAIN once the buffer is empty instead of
    // blocking the event loop.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_slave, F_SETFD, FD_CLOEXEC);

    if (!m_linkPath.isEmpty()) {
        // symlink() fails when the path exists, so any earlier link or file there is removed
        // first.
        QFile::remove(m_linkPath);
        if (symlink(name, QFile::encodeName(m_linkPath).constData()) != 0) {
            *error = QStringLiteral("cannot place the link %1: %2")
                         .arg(m_linkPath, QString::fromLocal8Bit(strerror(errno)));
            // Undoes the half-finished open: both descriptors are closed, and nothing is left
            // watching them.
            close();
            return false;
        }
    }
    // Created only after everything succeeded, so a failed open leaves no notifier behind.
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyLine::readMaster);
    return true;
}

void PtyLine::close()
{
    // The notifier goes before its descriptor is closed, so it never watches a closed descriptor.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    // The link path is removed on every close, also when open() calls close() before any link
    // exists.
    if (!m_linkPath.isEmpty())
        QFile::remove(m_linkPath);
}

LineSettings PtyLine::masterSettings() const
{
    LineSettings settings;
    termios tio;
    // A closed line or unreadable attributes yield the defaults, 9600 8N1.
    if (m_slave < 0 || tcgetattr(m_slave, &tio) != 0)
        return settings;
    // An unlisted speed becomes 0 here.
    settings.baud = baudOf(cfgetospeed(&tio));
    // The parity-enable bit does not survive on a pseudo-terminal; the others do.
    if (tio.c_cflag & CMSPAR)
        settings.parity = (tio.c_cflag & PARODD) ? 'M' : 'S';
    else if (tio.c_cflag & PARODD)
        settings.parity = 'O';
    else
        settings.parity = (tio.c_cflag & PARENB) ? 'E' : 'N';
    // Only the four size codes are mapped; CS8 and anything else read as 8.
    switch (tio.c_cflag & CSIZE) {
    case CS5: settings.dataBits = 5; break;
    case CS6: settings.dataBits = 6; break;
    case CS7: settings.dataBits = 7; break;
    default: settings.dataBits = 8; break;
    }
    settings.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return settings;
}

// Example: the master sets 9600 E 8 1, which reads back as 'N' because the enable bit is lost; a
// 9600 8E1 device still hears it, since neither side is odd, while a 9600 8O1 device does not.
// Data bits are never compared.
bool PtyLine::deviceHearsMaster(const LineSettings &device) const
{
    const LineSettings master = masterSettings();
    const bool masterOdd = master.parity == 'O';
    const bool masterMarkSpace = master.parity == 'M' || master.parity == 'S';
    return master.baud == device.baud && master.stopBits == device.stopBits && !masterMarkSpace
        && masterOdd == (device.parity == 'O');
}

// Loops because a write may take only part of the bytes.
void PtyLine::write(const QByteArray &bytes)
{
    if (m_master < 0 || bytes.isEmpty())
        return;
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_master, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return; // the reader went away or the buffer is full: the bytes are lost, as on a wire
        }
        data += n;
        left -= n;
    }
}

// Drains everything available in one notification and emits it as a single chunk; frame boundaries
// are found later by the simulator.
void PtyLine::readMaster()
{
    char buffer[512];
    QByteArray received;
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // End of data (EAGAIN on the nonblocking descriptor), end of file or an error all end the
        // read; whatever was collected is still emitted.
        break;
    }
    if (!received.isEmpty())
        emit bytesReceived(received);
}

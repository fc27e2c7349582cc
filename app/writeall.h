#pragma once

#include <QByteArray>
#include <QFileDevice>

namespace WriteAll {

// Writes all of data to a file opened unbuffered. The system may take a write
// only in part (a disk filling up, a file size limit) without naming an
// error; the rest is written again, so that a failure leaves its reason (the
// system's "No space left on device") in file.errorString().
inline bool write(QFileDevice &file, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace WriteAll

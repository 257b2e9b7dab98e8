#pragma once
// What the phone benchmarks share: reading one HTTP answer off a kept
// connection, and the percentiles they print.
#include <QByteArray>
#include <QList>

#include <algorithm>

namespace PhoneBench {

// The status of the answer in `buffer` once all of it (head and body by its
// Content-Length) has arrived; 0 while it has not.
inline int completeAnswer(const QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return 0;
    qsizetype length = 0;
    for (const QByteArray &line : buffer.left(end).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (buffer.size() < end + 4 + length)
        return 0;
    return buffer.mid(9, 3).toInt();
}

inline double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[qBound<qsizetype>(0, qsizetype(p * double(values.size() - 1) + 0.5), values.size() - 1)];
}

} // namespace PhoneBench

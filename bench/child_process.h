#pragma once

// Children of the benchmarks that start this program (or another) in a mode of its own.

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace tallyra::bench {

// Starts the child and runs the event loop until over is set (by the caller's handlers of what the
// child prints), the child ends or cannot start, or limitMs have passed.
inline void runChildUntil(QProcess& child, const QString& program, const QStringList& arguments, bool& over,
                          int limitMs)
{
    QObject::connect(&child, &QProcess::finished, [&] { over = true; });
    QObject::connect(&child, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            over = true;
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] { over = true; });
    limit.start(limitMs);
    child.start(program, arguments);
    while (!over)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace tallyra::bench

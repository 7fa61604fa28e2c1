/*
 * Watches one file through an inotify descriptor that the object owns: the constructor sets the
 * watch, opens then queue up in the kernel, and count() drains that queue into a running total.
 */
#pragma once

#include <QFile>
#include <QString>
#include <sys/inotify.h>
#include <unistd.h>

namespace tallyra::test {

// Counts the opens of one file from the moment it is made, through inotify.
class FileOpens {
public:
    explicit FileOpens(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~FileOpens()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // False when either inotify call failed; count() then stays at zero.
    bool watching() const { return m_fd >= 0 && m_watch >= 0; }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        // IN_NONBLOCK makes read return -1 on an empty queue instead of waiting, which ends the
        // loop.
        ssize_t n;
        while ((n = read(m_fd, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++m_opens;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return m_opens;
    }

private:
    int m_fd;
    int m_watch = -1;
    int m_opens = 0;
};

} // namespace tallyra::test

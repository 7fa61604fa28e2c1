#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace tallyra::host {

// One instance per user: a lock file in the user's runtime folder, and beside it the first
// instance's local socket (owner only), on which a later start asks it to bring its window forward.
// A crashed instance's lock and socket do not block the next start.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        first,     // this process holds the lock
        another,   // another instance holds it
        unguarded, // the lock cannot be had here (no runtime folder, no rights): run without it
    };

    // The lock is "<folder>/<name>.lock", the socket "<folder>/<name>".
    SingleInstance(const QString& folder, const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();

    // For a later start: asks the first instance to come forward, trying while it is not
    // listening yet, for at most wait. True when it answered.
    bool askForward(std::chrono::milliseconds wait) const;

    // For the first instance: answers the later starts; each request to come forward emits
    // forwardRequested. False when the socket cannot be opened.
    bool listen();

    QString lockPath() const;
    QString socketPath() const;
    // Why the last claim or listen did not succeed, for the log.
    QString errorText() const { return m_error; }

Q_SIGNALS:
    void forwardRequested();

private:
    void serve(QLocalSocket* socket);

    QString m_folder;
    QString m_name;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace tallyra::host

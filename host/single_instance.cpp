/*
 * Guards the single instance with a lock file and carries the request to come forward over a local
 * socket. claim() comes first: its holder calls listen(), and a process told "another" calls
 * askForward(). The exchange is one line each way, after which the first instance closes the
 * connection. A null m_lock means that the lock is not held.
 */
#include "host/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

namespace tallyra::host {

namespace {

// The one request a later start sends, and the first's answer.
constexpr char kForwardRequest[] = "forward\n";
constexpr char kForwardAnswer[] = "ok\n";
// A connection that sends nothing useful is dropped after this long or this many bytes.
constexpr int kRequestTimeoutMs = 2000;
// Bounds the answer as well as the request.
constexpr qint64 kRequestLimit = 64;
// Between tries while the first instance is not listening yet.
constexpr unsigned long kRetryPauseMs = 50;

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent), m_folder(folder), m_name(name)
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath() const { return QDir(m_folder).filePath(m_name + QStringLiteral(".lock")); }

QString SingleInstance::socketPath() const { return QDir(m_folder).filePath(m_name); }

SingleInstance::Claim SingleInstance::claim()
{
    // An empty folder would otherwise mean the working directory, and the lock would go there.
    if (m_folder.isEmpty()) {
        m_error = QStringLiteral("no runtime folder");
        return Claim::unguarded;
    }
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Held for the whole run: never stale by age, only when its process is gone.
    m_lock->setStaleLockTime(0);
    // Does not wait: a lock held by a living process fails at once.
    if (m_lock->tryLock(0))
        return Claim::first;
    // Read before the reset, which destroys the lock object along with its error.
    const auto error = m_lock->error();
    m_lock.reset();
    if (error == QLockFile::LockFailedError)
        return Claim::another;
    m_error = error == QLockFile::PermissionError ? QStringLiteral("no permission for %1").arg(lockPath())
                                                  : QStringLiteral("cannot lock %1").arg(lockPath());
    return Claim::unguarded;
}

bool SingleInstance::askForward(std::chrono::milliseconds wait) const
{
    // One deadline covers connecting, writing, reading and the pauses; each step gets what is left
    // of it.
    const QDeadlineTimer deadline(wait);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        const auto remaining = [&] { return static_cast<int>(std::max<qint64>(1, deadline.remainingTime())); };
        if (socket.waitForConnected(remaining())) {
            socket.write(kForwardRequest);
            // The wait is also false when nothing is left to write, so only bytes still pending
            // count as a failure.
            if (!socket.waitForBytesWritten(remaining()) && socket.bytesToWrite() > 0)
                return false;
            QByteArray answer;
            // The answer may come in pieces; reading ends at the newline, past the limit, or when
            // the wait fails.
            while (!answer.contains('\n') && answer.size() <= kRequestLimit && socket.waitForReadyRead(remaining()))
                answer += socket.readAll();
            return answer == kForwardAnswer;
        }
        if (deadline.hasExpired())
            return false;
        // With 20 ms left the pause is 20 ms, not 50.
        QThread::msleep(std::min<unsigned long>(kRetryPauseMs, static_cast<unsigned long>(remaining())));
    }
}

bool SingleInstance::listen()
{
    // The next step removes the socket file, which without the lock could be a running instance's.
    if (!m_lock) {
        m_error = QStringLiteral("the instance lock is not held");
        return false;
    }
    // We hold the lock, so a socket left there is a crashed instance's.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        m_error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Tied to the socket, so the timer does nothing once the socket is deleted.
    QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
    // Shared by the calls of the handler below, since a request may arrive as "forw" and then
    // "ard\n". At most 65 bytes are read, one past the limit, which is enough to tell that it is
    // too long.
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, request] {
        *request += socket->read(kRequestLimit + 1 - request->size());
        if (request->contains('\n') || request->size() > kRequestLimit) {
            // Nothing but the one request is acted on.
            if (*request == kForwardRequest) {
                // Answered before the signal, so the later start does not wait for the window to
                // come up.
                socket->write(kForwardAnswer);
                socket->flush();
                Q_EMIT forwardRequested();
            }
            socket->disconnectFromServer();
        }
    });
}

} // namespace tallyra::host

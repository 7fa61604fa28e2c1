#pragma once

// The shared pieces that make a write safe to repeat, one per way of the registry of writes: the
// uid keeper and the create under a kept uid, the read-back after an unknown outcome, and the
// guard's look for a write that may still land. Every write's unknown outcome is told in one text.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"
#include "data/repository/exceptions.h"
#include "data/repository/write_registry.h"

namespace tallyra {

// ---- The text

// "The answer was lost on the way: it may have gone through.", then what the client does for the
// way: a uid write may be tried again (its uid makes the repeat a duplicate); a read-back or guarded
// one may still arrive, and what is shown is to be looked at before it is sent again.
QString lostAnswerText(WriteWay way);

// A write's failure thrown again for the user: when its outcome is unknown, as a failure of the
// same kind whose user text is lostAnswerText(way); any other failure as it is. Never returns.
[[noreturn]] void throwWriteFailure(std::exception_ptr failure, WriteWay way);

// The way of the registry's row of the operation; a write the registry does not know is guarded.
WriteWay writeWayOf(const char* operationId);

// ---- The uid keeper

// One client-made uid per input: the same input sent again (after an answer that was lost) carries
// the uid it was first sent with, so the backend refuses the repeat as a duplicate; another input
// gets a new one. An input may hold a secret: only its SHA-256 digest is kept, and forgetAll()
// (which the owner calls when it closes) forgets every entry.
class KeptUids {
public:
    KeptUids() = default;
    KeptUids(const KeptUids&) = delete;
    KeptUids& operator=(const KeptUids&) = delete;
    ~KeptUids() { forgetAll(); }

    // The uid kept for the input, made and kept when there is none.
    QString uidFor(const QString& input);
    // Forgets every entry that holds this uid: its write is settled.
    void forget(const QString& uid);
    void forgetAll();
    // The uids in the order they were made.
    QList<QString> uids() const;
    // What is kept per entry in place of its input (the digest), in the order they were made.
    QList<QByteArray> storedInputs() const;

private:
    QList<std::pair<QByteArray, QString>> m_entries;
};

// A new version 4 UUID without braces.
QString newClientUid();

// What stands for an input wherever one is kept: its SHA-256 digest.
QByteArray keptInputDigest(const QString& input);

// A request as the text of its body: two requests of the same input give the same text.
template <class Request>
QString inputOf(const Request& request)
{
    return QString::fromStdString(request.toTallyraCore().toJson().dump());
}

// Sends a create that carries a kept uid. A refusal as a duplicate means an earlier try landed; an
// unknown outcome may have landed: in both the record is read back by the uid (readBack gives none
// when the backend holds no record of it). Found, it is the create's answer; else the failure
// stands, and the next try with the same uid is safe. An empty readBack leaves the read to the caller.
template <class T>
QCoro::Task<T> createUnderUid(std::function<QCoro::Task<T>()> send,
                              std::function<QCoro::Task<std::optional<T>>()> readBack)
{
    std::exception_ptr failure;
    try {
        auto sending = send();
        T made = co_await std::move(sending);
        co_return made;
    } catch (...) {
        failure = std::current_exception();
    }
    if (readBack && (isDuplicateUidError(failure) || isWriteOutcomeUnknown(failure))) {
        std::optional<T> held;
        try {
            auto reading = readBack();
            held = co_await std::move(reading);
        } catch (...) {
            // Not known yet: the failure stands.
        }
        if (held)
            co_return *std::move(held);
    }
    std::rethrow_exception(failure);
}

// The uid a create of the operation carries for the input (the request's scope and body without
// the uid): the one an earlier try of the same input went with while its outcome is not settled,
// else a new one. Kept for the program's life as digests, one keeper per operation.
QString keptUidFor(const char* operationId, const QString& input);
// The create of the uid is settled (answered, refused before booking, or read back): the same input
// sent next is a create of its own.
void forgetKeptUid(const char* operationId, const QString& uid);

// Sends a create of the operation under the uid kept for its input (createUnderUid; readBack may be
// empty where the caller reads back itself). The uid is forgotten once the create is settled, and
// kept while its outcome is unknown or a duplicate refusal could not be read back, so the next try
// of the same input, from whichever screen, is refused as a repeat and never booked twice.
template <class T>
QCoro::Task<T> createUnderKeptUid(const char* operationId, QString input,
                                  std::function<QCoro::Task<T>(QString uid)> send,
                                  std::function<QCoro::Task<std::optional<T>>(QString uid)> readBack)
{
    const QString uid = keptUidFor(operationId, input);
    std::exception_ptr failure;
    try {
        std::function<QCoro::Task<std::optional<T>>()> reading;
        if (readBack)
            reading = [readBack, uid] { return readBack(uid); };
        auto creating = createUnderUid<T>([send, uid] { return send(uid); }, std::move(reading));
        T made = co_await std::move(creating);
        forgetKeptUid(operationId, uid);
        co_return made;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isWriteOutcomeUnknown(failure) && !isDuplicateUidError(failure))
        forgetKeptUid(operationId, uid);
    std::rethrow_exception(failure);
}

// A read-back by uid for createUnderKeptUid: the record pick() finds in what reading gives (the
// record that holds a list of them, say), else none.
template <class T, class Holder, class Pick>
QCoro::Task<std::optional<T>> pickFromRead(QCoro::Task<Holder> reading, Pick pick)
{
    Holder held = co_await std::move(reading);
    co_return pick(held);
}

// The element of the list whose key() is the uid, else none.
template <class T, class Key>
std::optional<T> elementOfUid(const QList<T>& list, const QString& uid, Key key)
{
    for (const T& each : list)
        if (key(each) == uid)
            return each;
    return std::nullopt;
}

// Whether the failure is the backend's answer that it holds no such record (404).
bool isNotFoundError(const std::exception_ptr& error);

// read() as a read-back by uid for createUnderUid: none when the backend holds no such record.
template <class T>
QCoro::Task<std::optional<T>> heldOrNone(std::function<QCoro::Task<T>()> read)
{
    std::exception_ptr failure;
    try {
        auto reading = read();
        T held = co_await std::move(reading);
        co_return held;
    } catch (...) {
        failure = std::current_exception();
    }
    if (isNotFoundError(failure))
        co_return std::nullopt;
    std::rethrow_exception(failure);
}

// ---- The read-back

// After a failed write: when its outcome is unknown, what read() gives of what the write changes;
// none when the outcome is known (refused, booked nothing) or the read fails too.
template <class T>
QCoro::Task<std::optional<T>> readBackAfter(std::exception_ptr failure, std::function<QCoro::Task<T>()> read)
{
    if (!isWriteOutcomeUnknown(failure))
        co_return std::nullopt;
    try {
        auto reading = read();
        T held = co_await std::move(reading);
        co_return held;
    } catch (...) {
        co_return std::nullopt;
    }
}

// ---- The guard's look

// What one look found of a write whose answer was lost.
enum class LandingSeen {
    // The write's record is there.
    landed,
    // Read, and not there yet.
    notYet,
    // The read failed, or what it reads is gone (the order closed): looked for again while time is left.
    unread,
};

// Looks for a write whose answer was lost while it may still land: look() reads what the write
// changes every kLookMs and says what it saw, until it landed or kWriteMayLandWithinMs from
// sending has passed; then ended(landed) runs once. The owner keeps it as a member: stop() or its
// destruction ends the looking without ended. look and ended hold the owner only weakly.
class LandingLook {
public:
    static constexpr int kLookMs = 3000;
    using Look = std::function<QCoro::Task<LandingSeen>()>;
    using Ended = std::function<void(bool landed)>;

    LandingLook() = default;
    LandingLook(const LandingLook&) = delete;
    LandingLook& operator=(const LandingLook&) = delete;
    ~LandingLook() { stop(); }

    // Starts looking for a write sent at sentAt (UTC); a look already running is replaced.
    void start(QDateTime sentAt, Look look, Ended ended = {});
    void stop();
    bool isLooking() const;
    // When the write of the running look was sent; invalid when none runs.
    QDateTime sentAt() const;

private:
    struct Run;
    static void schedule(const std::shared_ptr<Run>& run);
    static QCoro::Task<void> step(std::shared_ptr<Run> run);

    std::shared_ptr<Run> m_run;
};

// One look of lookUntilChanged: what read() gives, handed to shown once it differs from before.
template <class T>
QCoro::Task<LandingSeen> lookOnceForChange(std::shared_ptr<const T> before, std::function<QCoro::Task<T>()> read,
                                           std::function<void(T)> shown)
{
    std::optional<T> now;
    try {
        auto reading = read();
        now = co_await std::move(reading);
    } catch (...) {
        co_return LandingSeen::unread;
    }
    if (*now == *before)
        co_return LandingSeen::notYet;
    shown(std::move(*now));
    co_return LandingSeen::landed;
}

// After a read-back write whose outcome is unknown and whose read showed no change yet: it may
// still land. look reads what the write changes every look, from now until the write's time to land
// has passed, and hands it to shown once it differs from before; then ended(landed) runs once, when
// given. read, shown and ended hold their owner only weakly; the owner keeps look as a member.
template <class T>
void lookUntilChanged(LandingLook& look, T before, std::function<QCoro::Task<T>()> read, std::function<void(T)> shown,
                      LandingLook::Ended ended = {})
{
    auto was = std::make_shared<const T>(std::move(before));
    look.start(
        appClock().nowUtc(),
        [was, read = std::move(read), shown = std::move(shown)] { return lookOnceForChange<T>(was, read, shown); },
        std::move(ended));
}

// lookUntilChanged for a controller that owns the look: read and shown get the owner only while
// it lives and is not closed, and a read holds it until it ends.
template <class T, class Owner>
void lookUntilChangedWhileOpen(Owner& owner, LandingLook& look, T before,
                               std::function<QCoro::Task<T>(std::type_identity_t<Owner>&)> read,
                               std::function<void(std::type_identity_t<Owner>&, T)> shown,
                               std::function<void(std::type_identity_t<Owner>&, bool landed)> ended = {})
{
    const std::weak_ptr<Owner> weak = std::static_pointer_cast<Owner>(owner.shared_from_this());
    lookUntilChanged<T>(
        look, std::move(before),
        [weak, read = std::move(read)]() -> QCoro::Task<T> {
            const std::shared_ptr<Owner> c = weak.lock();
            if (!c || c->isClosed())
                throw std::runtime_error("closed");
            auto reading = read(*c);
            co_return co_await std::move(reading);
        },
        [weak, shown = std::move(shown)](T now) {
            if (const std::shared_ptr<Owner> c = weak.lock(); c && !c->isClosed())
                shown(*c, std::move(now));
        },
        [weak, ended = std::move(ended)](bool landed) {
            if (const std::shared_ptr<Owner> c = weak.lock(); ended && c && !c->isClosed())
                ended(*c, landed);
        });
}

// Looks, while the owner is open, for a write whose answer was lost: read() every look from sentAt
// (from now when it is not given) until held() finds the write in what it read, and shows it, or
// the write's time to land has passed; then ended(landed) runs once, when given. A read that
// fails is tried again at the next look. read, held and ended get the owner only while it lives
// and is not closed, and a read holds it until it ends; the owner keeps look as a member.
template <class T, class Owner>
void lookUntilHeldWhileOpen(Owner& owner, LandingLook& look,
                            std::function<QCoro::Task<T>(std::type_identity_t<Owner>&)> read,
                            std::function<bool(std::type_identity_t<Owner>&, T)> held,
                            std::function<void(std::type_identity_t<Owner>&, bool landed)> ended = {},
                            QDateTime sentAt = {})
{
    const std::weak_ptr<Owner> weak = std::static_pointer_cast<Owner>(owner.shared_from_this());
    look.start(
        sentAt.isValid() ? std::move(sentAt) : appClock().nowUtc(),
        [weak, read = std::move(read), held = std::move(held)]() -> QCoro::Task<LandingSeen> {
            const std::shared_ptr<Owner> c = weak.lock();
            if (!c || c->isClosed())
                co_return LandingSeen::unread;
            std::optional<T> now;
            try {
                auto reading = read(*c);
                now = co_await std::move(reading);
            } catch (...) {
                co_return LandingSeen::unread;
            }
            if (c->isClosed())
                co_return LandingSeen::unread;
            co_return held(*c, std::move(*now)) ? LandingSeen::landed : LandingSeen::notYet;
        },
        [weak, ended = std::move(ended)](bool landed) {
            if (const std::shared_ptr<Owner> c = weak.lock(); ended && c && !c->isClosed())
                ended(*c, landed);
        });
}

// After a write whose outcome is unknown and whose record no read can show (it comes only in the
// answer): the same write (the operation and its input, kept as a digest) is held back, from any
// screen, until its time to land from sentAt has passed. look runs meanwhile, and the owner offers
// the write again only while look is not looking; then ended runs once, when given. The owner
// keeps look as a member; ended holds the owner only weakly.
void holdWhileItMayLand(LandingLook& look, const char* operationId, const QString& input, QDateTime sentAt,
                        std::function<void()> ended);
// A screen opened while a hold of the same write runs: look runs until that hold's time has
// passed, then ended runs once. False, and nothing runs, when the write is not held.
bool followHold(LandingLook& look, const char* operationId, const QString& input, std::function<void()> ended);
// How many writes are held so; forgetHeldWrites() drops them all (the tests' check of what a test
// leaves behind puts the count back with it).
int heldWriteCount();
void forgetHeldWrites();

// ---- The read-back of a delete

// After a failed delete: true when its outcome is unknown and read() is refused as not found (the
// delete went through). When the record is still there or unread, it is read again every look until
// it is gone or the delete's time to land has passed; gone() runs once it is. The owner keeps look
// as a member; read and gone hold the owner only weakly.
QCoro::Task<bool> goneAfterLostDelete(std::exception_ptr failure, LandingLook& look,
                                      std::function<QCoro::Task<void>()> read, std::function<void()> gone);

} // namespace tallyra

/*
 * Turns a failed write into something the user can act on and keeps the same write from being made
 * twice. A failure of unknown outcome is thrown on with the lost-answer text, while uids and holds
 * are filed under a digest of the input in maps that live as long as the program. A LandingLook
 * polls for the lost write: start() arms a timer, the timer spawns step(), and step() arms the
 * next timer or ends the run. The maps have no lock here, so callers must not use them from
 * several threads at once.
 */
#include "data/repository/write_ways.h"

#include <QCryptographicHash>
#include <QUuid>
#include <map>
#include <stdexcept>
#include <string>

#include "core/diagnostics/exception_text.h"
#include "core/state/spawn.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// A failure of the kind it was, told to the user as a lost answer.
template <class Failure>
class LostOnWrite : public Failure {
public:
    // Copying the caught failure keeps its data, and a catch clause for the original type still
    // matches.
    LostOnWrite(const Failure& failure, WriteWay way) : Failure(failure), m_way(way) {}
    // Built when asked for, so the text comes in the language current at that moment.
    std::optional<QString> userMessage() const override { return lostAnswerText(m_way); }

private:
    WriteWay m_way;
};

// An answer that could not be read (damaged on the way, say), or another failure after sending.
class WriteAnswerUnreadableException : public std::runtime_error, public UserFacingFailure {
public:
    WriteAnswerUnreadableException(const QString& text, WriteWay way)
        : std::runtime_error(text.toStdString()), m_way(way)
    {}
    std::optional<QString> userMessage() const override { return lostAnswerText(m_way); }

private:
    WriteWay m_way;
};

} // namespace

QString lostAnswerText(WriteWay way)
{
    const AppLocalizations& l = AppLocalizations::current();
    // Only a uid makes a repeat safe before anything is read back: the backend refuses it as a duplicate.
    const QString then = way == WriteWay::uid ? l.writeAnswerLostRepeatIsSafe() : l.writeAnswerLostMayStillLand();
    return l.writeAnswerLost() + u' ' + then;
}

void throwWriteFailure(std::exception_ptr failure, WriteWay way)
{
    // A known outcome goes on untouched: a refused write must not be told as one that may have
    // landed.
    if (!isWriteOutcomeUnknown(failure))
        std::rethrow_exception(failure);
    // Thrown once more only to learn its type. The first matching clause wins, and a subclass
    // without a clause of its own is copied as the listed base, losing what the subclass added.
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& e) {
        throw LostOnWrite<TallyraCoreApiException>(e, way);
    } catch (const RequestTimedOutException& e) {
        throw LostOnWrite<RequestTimedOutException>(e, way);
    } catch (const ConnectionLostException& e) {
        throw LostOnWrite<ConnectionLostException>(e, way);
    } catch (const TransportException& e) {
        throw LostOnWrite<TransportException>(e, way);
    } catch (...) {
        throw WriteAnswerUnreadableException(exceptionText(failure, QStringLiteral("unknown failure")), way);
    }
}

WriteWay writeWayOf(const char* operationId)
{
    const WriteRow* row = writeRowOf(QString::fromLatin1(operationId));
    // Falls back to the strictest way, so an operation missing from the registry is never told as
    // safe to repeat.
    return row ? row->way : WriteWay::guard;
}

bool isNotFoundError(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so null is answered first.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& e) {
        return e.statusCode() == 404;
    } catch (...) {
        return false;
    }
}

namespace {

// Whether read() is refused as not found; none when it failed otherwise.
QCoro::Task<std::optional<bool>> isGone(std::function<QCoro::Task<void>()> read)
{
    // read is taken by value: a lambda coroutine reaches its captures through the closure, which
    // must live in this frame until the read ends.
    std::exception_ptr failure;
    try {
        auto reading = read();
        co_await std::move(reading);
        co_return false;
    } catch (...) {
        failure = std::current_exception();
    }
    if (isNotFoundError(failure))
        co_return true;
    co_return std::nullopt;
}

QCoro::Task<LandingSeen> lookForGone(std::function<QCoro::Task<void>()> read)
{
    // Gone counts as landed, since the write looked for is a delete; a record still there is
    // notYet, and a read that failed otherwise is unread.
    auto checking = isGone(std::move(read));
    const std::optional<bool> gone = co_await std::move(checking);
    if (!gone)
        co_return LandingSeen::unread;
    co_return *gone ? LandingSeen::landed : LandingSeen::notYet;
}

} // namespace

QCoro::Task<bool> goneAfterLostDelete(std::exception_ptr failure, LandingLook& look,
                                      std::function<QCoro::Task<void>()> read, std::function<void()> gone)
{
    if (!isWriteOutcomeUnknown(failure))
        co_return false;
    // read is copied here because the later looks need it again. look is a reference used after
    // this await, so its owner must outlive the first read.
    auto checking = isGone(read);
    const std::optional<bool> first = co_await std::move(checking);
    // Answered by the return value alone: gone() does not run on this path, so the caller handles
    // true itself.
    if (first && *first)
        co_return true;
    // Reached when the record is still there and also when the read failed. The time to land
    // counts from now, after the first read, not from when the delete was sent.
    look.start(
        appClock().nowUtc(), [read] { return lookForGone(read); },
        [gone](bool landed) {
            // Running out of time is silent: gone() runs only when the record was seen to be
            // missing.
            if (landed && gone)
                gone();
        });
    co_return false;
}

QString newClientUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QByteArray keptInputDigest(const QString& input)
{
    return QCryptographicHash::hash(input.toUtf8(), QCryptographicHash::Sha256);
}

QString KeptUids::uidFor(const QString& input)
{
    // Asking for input A, then B, then A again gives uids 1, 2 and 1 and leaves two entries; after
    // forget(1), A would get a third uid.
    const QByteArray digest = keptInputDigest(input);
    for (const auto& [stored, uid] : std::as_const(m_entries))
        if (stored == digest)
            return uid;
    const QString uid = newClientUid();
    m_entries.append({digest, uid});
    return uid;
}

void KeptUids::forget(const QString& uid)
{
    m_entries.removeIf([&](const auto& entry) { return entry.second == uid; });
}

void KeptUids::forgetAll() { m_entries.clear(); }

QList<QString> KeptUids::uids() const
{
    QList<QString> out;
    out.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        out.append(entry.second);
    return out;
}

QList<QByteArray> KeptUids::storedInputs() const
{
    // Same order as uids(), so entry i of both lists belongs together.
    QList<QByteArray> out;
    out.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        out.append(entry.first);
    return out;
}

namespace {

// The keepers of the creates' uids by operation; they live as long as the program.
KeptUids& keptUidsOf(const char* operationId)
{
    static std::map<std::string, KeptUids, std::less<>> keepers;
    // Keyed by the id's characters, not its pointer. The keeper is built in place because it
    // cannot be copied, and a map reference stays valid when other operations are added.
    return keepers.try_emplace(std::string(operationId)).first->second;
}

} // namespace

QString keptUidFor(const char* operationId, const QString& input) { return keptUidsOf(operationId).uidFor(input); }

void forgetKeptUid(const char* operationId, const QString& uid) { keptUidsOf(operationId).forget(uid); }

// The state of one look, shared so that a step waiting for its read can outlive the LandingLook
// that started it; stopped then tells that step to do nothing more.
struct LandingLook::Run {
    QDateTime sentAt;
    Look look;
    Ended ended;
    TimerHandle timer;
    bool stopped = false;
};

namespace {

// The writes held back while they may still land: the operation and the input's digest, and
// when it was sent.
std::map<std::pair<std::string, QByteArray>, QDateTime>& heldWrites()
{
    static std::map<std::pair<std::string, QByteArray>, QDateTime> held;
    return held;
}

} // namespace

void holdWhileItMayLand(LandingLook& look, const char* operationId, const QString& input, QDateTime sentAt,
                        std::function<void()> ended)
{
    auto key = std::make_pair(std::string(operationId), keptInputDigest(input));
    // Entered before the look starts, and not removed by stop(): the hold outlives the screen that
    // made it, and followHold() can take it up from another.
    heldWrites()[key] = sentAt;
    // The look never reports landed, so the run always lasts until the time is up.
    look.start(
        sentAt, []() -> QCoro::Task<LandingSeen> { co_return LandingSeen::notYet; },
        [key = std::move(key), sentAt, ended = std::move(ended)](bool) {
            // A later write of the same input held meanwhile stays held.
            if (const auto found = heldWrites().find(key); found != heldWrites().end() && found->second == sentAt)
                heldWrites().erase(found);
            if (ended)
                ended();
        });
}

int heldWriteCount() { return int(heldWrites().size()); }

void forgetHeldWrites() { heldWrites().clear(); }

bool followHold(LandingLook& look, const char* operationId, const QString& input, std::function<void()> ended)
{
    const auto key = std::make_pair(std::string(operationId), keptInputDigest(input));
    const auto found = heldWrites().find(key);
    if (found == heldWrites().end())
        return false;
    // Copied before the entry is written again. Keeping the first sending time means that
    // following a hold never lengthens it.
    const QDateTime sentAt = found->second;
    // Clears a hold whose look was stopped before it could remove the entry itself.
    if (appClock().nowUtc() >= sentAt.addMSecs(kWriteMayLandWithinMs)) {
        heldWrites().erase(found);
        return false;
    }
    holdWhileItMayLand(look, operationId, input, sentAt, std::move(ended));
    return true;
}

void LandingLook::start(QDateTime sentAt, Look look, Ended ended)
{
    // Ends the former run without its ended callback. The first look comes kLookMs later, not at
    // once.
    stop();
    m_run = std::make_shared<Run>();
    m_run->sentAt = std::move(sentAt);
    m_run->look = std::move(look);
    m_run->ended = std::move(ended);
    schedule(m_run);
}

void LandingLook::stop()
{
    if (!m_run)
        return;
    // The flag reaches a step that is waiting for its read, the cancel a timer that has not fired;
    // either alone would miss the other case.
    m_run->stopped = true;
    m_run->timer.cancel();
    m_run.reset();
}

// A run that ended by itself stays in m_run until the next start() or stop(), so the pointer alone
// does not tell.
bool LandingLook::isLooking() const { return m_run && !m_run->stopped; }

QDateTime LandingLook::sentAt() const { return isLooking() ? m_run->sentAt : QDateTime(); }

void LandingLook::schedule(const std::shared_ptr<Run>& run)
{
    // The run owns the timer, so a strong pointer in the callback would make a cycle and keep a
    // dropped run alive.
    std::weak_ptr<Run> weak = run;
    run->timer = appClock().singleShot(kLookMs, [weak] {
        if (auto r = weak.lock(); r && !r->stopped)
            spawn(step(std::move(r)), QStringLiteral("LandingLook.step"));
    });
}

QCoro::Task<void> LandingLook::step(std::shared_ptr<Run> run)
{
    LandingSeen seen = LandingSeen::unread;
    try {
        auto looking = run->look();
        seen = co_await std::move(looking);
    } catch (...) {
        // Looked for again while its time is left.
    }
    // stop() may have run during the await; neither ended nor a new timer may follow it.
    if (run->stopped)
        co_return;
    const bool landed = seen == LandingSeen::landed;
    const bool timeLeft = appClock().nowUtc() < run->sentAt.addMSecs(kWriteMayLandWithinMs);
    // A landing counts even when seen after the time is up. Were the limit 10000 ms, quick reads
    // would look at about 3, 6, 9 and 12 s after a start at sending, and the last would end the
    // run. The next timer is set only after a read ends, so looks never overlap.
    if (!landed && timeLeft) {
        schedule(run);
        co_return;
    }
    // Ended: the owner's member no longer runs it.
    run->stopped = true;
    // Called last, with stopped already set: ended may start a new look on the same LandingLook or
    // destroy it, as this step holds the run itself.
    if (run->ended)
        run->ended(landed);
}

} // namespace tallyra

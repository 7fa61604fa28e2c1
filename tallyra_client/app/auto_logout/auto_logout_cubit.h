#pragma once

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

#include "core/state/cubit.h"
#include "core/time/clock.h"

namespace tallyra {

// The count runs (or is off), the last seconds are counting down, or the time is up.
struct AutoLogoutState {
    enum class Kind { timerRunning, warning, timerFinished };
    Kind kind = Kind::timerRunning;
    // The whole seconds left when the warning began; 0 for the other kinds.
    qint64 remainingSeconds = 0;

    static AutoLogoutState running() { return {}; }
    static AutoLogoutState warningFor(qint64 seconds) { return {Kind::warning, seconds}; }
    static AutoLogoutState finished() { return {Kind::timerFinished, 0}; }
    bool isRunning() const { return kind == Kind::timerRunning; }
    bool isWarning() const { return kind == Kind::warning; }
    bool isFinished() const { return kind == Kind::timerFinished; }
    bool operator==(const AutoLogoutState&) const = default;
};

// Counts the whole seconds since the last activity of a signed-in user with a tick of one second:
// the warning in the last 10 seconds, finished when the configured time is up. Off while nobody
// is signed in and for a configured time of 0 or below. While the window is hidden the tick stops
// but the idle time goes on. A time that runs out while the backend answers a request does not
// end the session: the user waits for the answer, and the count starts again when the last
// request has ended.
class AutoLogoutCubit : public Cubit<AutoLogoutState> {
    Q_OBJECT
public:
    // The configured time in seconds and whether a user is signed in; the device and user
    // contexts when not given.
    struct Sources {
        std::function<qint64()> totalSeconds;
        std::function<bool()> isSignedIn;
        // Whether a backend request is under way; the process's HTTP requests when not given, whose
        // last end is then told through onBackendAnswered.
        std::function<bool()> isWaitingForBackend;
    };
    static std::shared_ptr<AutoLogoutCubit> create(Sources sources = {});

    // Activity: the count starts again (unless the time was already up during the warning).
    void onResetTimer();
    void onAppHidden();
    void onAppResumed();
    // No backend request is under way any more: a time that ran out meanwhile starts again.
    void onBackendAnswered();
    void close() override;

    bool isTicking() const { return m_tick.isActive(); }
    static constexpr qint64 kWarningSeconds = 10;

private:
    explicit AutoLogoutCubit(Sources sources);
    qint64 total() const;
    qint64 elapsed() const;
    bool isDisabled() const;
    bool inWarningWindow() const;
    void onDisabled();
    void startTimer();
    void stopTimer();
    void checkStatus();
    // The time is up: finished, unless the backend is answering, which holds it until it has.
    void finishUnlessWaiting();

    Sources m_sources;
    bool m_heldForBackend = false;
    std::optional<QDateTime> m_lastActivity;
    TimerHandle m_tick;
};

} // namespace tallyra

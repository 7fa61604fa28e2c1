#include "app/auto_logout/auto_logout_cubit.h"

#include "core/state/requests_in_flight.h"
#include "data/device/device_manager.h"
#include "data/user/user_manager.h"

namespace tallyra {

std::shared_ptr<AutoLogoutCubit> AutoLogoutCubit::create(Sources sources)
{
    if (!sources.totalSeconds)
        sources.totalSeconds = [] {
            const DeviceManager& device = DeviceManager::instance();
            return device.hasDeviceInfo() ? device.deviceInfo().autoLogoutDurationInSeconds() : qint64(0);
        };
    if (!sources.isSignedIn)
        sources.isSignedIn = [] { return UserManager::instance().hasUser(); };
    const bool processRequests = !sources.isWaitingForBackend;
    if (processRequests)
        sources.isWaitingForBackend = [] { return RequestsInFlight::instance().count() > 0; };
    auto cubit = std::shared_ptr<AutoLogoutCubit>(new AutoLogoutCubit(std::move(sources)));
    if (processRequests)
        QObject::connect(&RequestsInFlight::instance(), &RequestsInFlight::allEnded, cubit.get(),
                         [c = cubit.get()] { c->onBackendAnswered(); });
    return cubit;
}

AutoLogoutCubit::AutoLogoutCubit(Sources sources) : Cubit(AutoLogoutState::running()), m_sources(std::move(sources)) {}

qint64 AutoLogoutCubit::total() const { return m_sources.totalSeconds(); }

qint64 AutoLogoutCubit::elapsed() const
{
    if (!m_lastActivity)
        return 0;
    return m_lastActivity->msecsTo(appClock().now()) / 1000;
}

// Every time of 0 or below is off: a negative time other than -1 would otherwise end the count
// at the first tick.
bool AutoLogoutCubit::isDisabled() const { return !m_sources.isSignedIn() || total() <= 0; }

bool AutoLogoutCubit::inWarningWindow() const
{
    const qint64 t = total();
    return t > kWarningSeconds && elapsed() >= t - kWarningSeconds;
}

void AutoLogoutCubit::onDisabled()
{
    stopTimer();
    if (state().isWarning())
        emit(AutoLogoutState::running());
}

void AutoLogoutCubit::startTimer()
{
    m_tick = appClock().periodic(1000, [this] { checkStatus(); });
}

void AutoLogoutCubit::stopTimer() { m_tick.cancel(); }

void AutoLogoutCubit::onResetTimer()
{
    if (isDisabled()) {
        onDisabled();
        return;
    }
    if (state().isWarning() && elapsed() >= total() && !m_sources.isWaitingForBackend()) {
        stopTimer();
        emit(AutoLogoutState::finished());
        return;
    }
    m_heldForBackend = false;
    m_lastActivity = appClock().now();
    if (!m_tick.isActive())
        startTimer();
    emit(AutoLogoutState::running());
}

void AutoLogoutCubit::checkStatus()
{
    if (isDisabled()) {
        onDisabled();
        return;
    }
    const qint64 t = total();
    const qint64 e = elapsed();
    if (e < t) {
        if (inWarningWindow() && !state().isWarning())
            emit(AutoLogoutState::warningFor(t - e));
        return;
    }
    finishUnlessWaiting();
}

void AutoLogoutCubit::finishUnlessWaiting()
{
    if (m_sources.isWaitingForBackend()) {
        // The tick goes on; the answer's end starts the count again.
        m_heldForBackend = true;
        return;
    }
    stopTimer();
    emit(AutoLogoutState::finished());
}

void AutoLogoutCubit::onBackendAnswered()
{
    if (!std::exchange(m_heldForBackend, false) || isDisabled())
        return;
    m_lastActivity = appClock().now();
    if (!m_tick.isActive())
        startTimer();
    emit(AutoLogoutState::running());
}

void AutoLogoutCubit::onAppHidden()
{
    if (!isDisabled())
        stopTimer();
}

void AutoLogoutCubit::onAppResumed()
{
    if (isDisabled()) {
        onDisabled();
        return;
    }
    if (m_tick.isActive())
        return;
    if (!m_lastActivity) {
        onResetTimer();
        return;
    }
    const qint64 t = total();
    const qint64 e = elapsed();
    if (e < t) {
        startTimer();
        emit(inWarningWindow() ? AutoLogoutState::warningFor(t - e) : AutoLogoutState::running());
        return;
    }
    if (m_sources.isWaitingForBackend()) {
        m_heldForBackend = true;
        startTimer();
        return;
    }
    emit(AutoLogoutState::finished());
}

void AutoLogoutCubit::close()
{
    stopTimer();
    Cubit::close();
}

} // namespace tallyra

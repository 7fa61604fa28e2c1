/*
 * Keeps the signed-in user's unread count current by polling. Sign-in resets the state and, if the
 * tenant and the user qualify, starts a timer and a first read; the app becoming visible again
 * starts another. Each read passes canRead(), awaits the backend and emits the count, unless
 * m_stopGeneration has moved on meanwhile or a later read was applied first. Sign-out and a 403
 * both go through stopPolling().
 */
#include "service/service_inbox/service_inbox_count_cubit.h"

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/network/network_manager.h"
#include "data/repository/exceptions.h"
#include "data/repository/service_repository.h"
#include "data/user/user_manager.h"

namespace tallyra {

ServiceInboxCountBackend ServiceInboxCountBackend::of(const ServiceRepository& repository)
{
    ServiceInboxCountBackend b;
    // The repository is captured by value, so the function doesn't depend on the reference passed
    // in.
    b.getUnreadCount = [repository](QString tenantUid) {
        return repository.getServiceUserNotificationUnreadCount(std::move(tenantUid));
    };
    b.hasInternetConnection = [] { return NetworkManager::instance().hasInternetConnection(); };
    b.hasUser = [] { return UserManager::instance().hasUser(); };
    b.tenantHasServiceExtension = [] {
        const DeviceManager& device = DeviceManager::instance();
        // The order matters: the device info is read only once it is known to exist.
        return device.hasDeviceInfo() && device.deviceInfo().tenantHasServiceExtension();
    };
    return b;
}

std::shared_ptr<ServiceInboxCountCubit> ServiceInboxCountCubit::create(ServiceInboxCountBackend backend,
                                                                       ServiceInboxAppVisibility visibility)
{
    return std::make_shared<ServiceInboxCountCubit>(std::move(backend), std::move(visibility));
}

ServiceInboxCountCubit::ServiceInboxCountCubit(ServiceInboxCountBackend backend, ServiceInboxAppVisibility visibility)
    : Cubit(ServiceInboxCountState{}), m_backend(std::move(backend)), m_visibility(std::move(visibility))
{
    // Without an isAppVisible function the app counts as visible, here and in the later checks.
    m_wasVisible = !m_visibility.isAppVisible || m_visibility.isAppVisible();
    if (auto source = m_visibility.source.lock())
        m_visibilityConnection = connect(source.get(), &CubitBase::changed, this, [this] { onAppChanged(); });
}

void ServiceInboxCountCubit::onAppChanged()
{
    const bool visible = !m_visibility.isAppVisible || m_visibility.isAppVisible();
    // The source can change for other reasons, so only a step from hidden to visible starts a
    // read.
    if (visible == m_wasVisible)
        return;
    m_wasVisible = visible;
    if (visible)
        spawn(readCount(), QStringLiteral("ServiceInboxCount.visible"));
}

void ServiceInboxCountCubit::onSignedIn(const TallyraUser& user)
{
    // Also covers a sign-in with no sign-out before it: the previous user's timer and pending
    // reads are dropped.
    stopPolling();
    emit(ServiceInboxCountState{});
    // A missing check counts as no extension, whereas in canRead() a missing check passes.
    if (!m_backend.tenantHasServiceExtension || !m_backend.tenantHasServiceExtension())
        return;
    if (!user.hasPermissionAnywhere())
        return;
    m_user = user;
    // The timer holds the cubit weakly, so polling alone doesn't keep it alive.
    std::weak_ptr<CubitBase> weak = weak_from_this();
    m_timer = appClock().periodic(kPollIntervalMs, [weak] {
        if (auto held = weak.lock())
            spawn(static_cast<ServiceInboxCountCubit*>(held.get())->readCount(),
                  QStringLiteral("ServiceInboxCount.tick"));
    });
    spawn(readCount(), QStringLiteral("ServiceInboxCount.signIn"));
}

void ServiceInboxCountCubit::onSignedOut()
{
    stopPolling();
    emit(ServiceInboxCountState{});
}

void ServiceInboxCountCubit::stopPolling()
{
    // Cancelling the timer can't recall a read already under way; the raised generation makes its
    // result be ignored.
    ++m_stopGeneration;
    m_timer.cancel();
    m_user.reset();
}

bool ServiceInboxCountCubit::canRead() const
{
    if (isClosed() || !m_user)
        return false;
    if (m_backend.hasUser && !m_backend.hasUser())
        return false;
    if (m_backend.hasInternetConnection && !m_backend.hasInternetConnection())
        return false;
    return !m_visibility.isAppVisible || m_visibility.isAppVisible();
}

QCoro::Task<void> ServiceInboxCountCubit::readCount()
{
    if (!m_user || !canRead() || !m_backend.getUnreadCount)
        co_return;
    auto self = selfPtr(this);
    const quint64 generation = m_stopGeneration;
    const quint64 number = ++m_readsStarted;
    // Copied before the await, since stopPolling() may reset m_user meanwhile.
    const QString tenantUid = m_user->tenantUid;
    std::exception_ptr failure;
    qint64 count = 0;
    try {
        auto reading = m_backend.getUnreadCount(tenantUid);
        count = co_await std::move(reading);
    } catch (...) {
        // Kept for later so that the generation check comes first: a late 403 from an earlier
        // session can't stop the current one.
        failure = std::current_exception();
    }
    if (generation != m_stopGeneration)
        co_return;
    if (!failure) {
        // Replies may come out of order: if read 5 is applied before read 4 returns, 4 is below
        // m_latestApplied and is dropped.
        if (number < m_latestApplied)
            co_return;
        m_latestApplied = number;
        emit(ServiceInboxCountState{count, state().completedReadCount + 1});
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& refusal) {
        if (refusal.statusCode() == 403) {
            // Polling stays off until the next sign-in. The count falls to 0, but
            // completedReadCount stays, as no read succeeded.
            stopPolling();
            emit(ServiceInboxCountState{0, state().completedReadCount});
        }
    } catch (...) {
        // Network failures and other refusals keep the count; the next tick tries again.
    }
}

void ServiceInboxCountCubit::close()
{
    m_timer.cancel();
    disconnect(m_visibilityConnection);
    Cubit::close();
}

} // namespace tallyra

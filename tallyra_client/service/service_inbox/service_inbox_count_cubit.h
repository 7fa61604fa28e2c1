#pragma once

// The unread count of the signed-in user's service inbox, for the whole run: read every 30 seconds
// while a user is signed in, the window is visible and the internet is reachable.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "data/models/tallyra_user.h"

namespace tallyra {

class ServiceRepository;

struct ServiceInboxCountState {
    qint64 unreadCount = 0;
    // Count reads completed with an answer since the last sign-in; tells a poll from a refresh.
    qint64 completedReadCount = 0;

    bool operator==(const ServiceInboxCountState&) const = default;
};

// What the poller needs of the backend and of the process-wide contexts.
struct ServiceInboxCountBackend {
    std::function<QCoro::Task<qint64>(QString tenantUid)> getUnreadCount;
    std::function<bool()> hasInternetConnection;
    // A user with a user name is signed in.
    std::function<bool()> hasUser;
    std::function<bool()> tenantHasServiceExtension;

    // The repository, the network watch, the user and the device context of the process.
    static ServiceInboxCountBackend of(const ServiceRepository& repository);
};

// Where the window's visibility comes from: the app controller, whose changes are heard.
struct ServiceInboxAppVisibility {
    std::weak_ptr<CubitBase> source;
    std::function<bool()> isAppVisible;
};

class ServiceInboxCountCubit final : public Cubit<ServiceInboxCountState> {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 30000;

    static std::shared_ptr<ServiceInboxCountCubit> create(ServiceInboxCountBackend backend,
                                                          ServiceInboxAppVisibility visibility);
    ServiceInboxCountCubit(ServiceInboxCountBackend backend, ServiceInboxAppVisibility visibility);

    void onSignedIn(const TallyraUser& user);
    void onSignedOut();
    // One read, when the gates allow it; completes when its answer was handled.
    QCoro::Task<void> readCount();
    // A user is held for polling.
    bool isPolling() const { return m_user.has_value(); }

    void close() override;

private:
    void stopPolling();
    bool canRead() const;
    void onAppChanged();

    ServiceInboxCountBackend m_backend;
    ServiceInboxAppVisibility m_visibility;
    bool m_wasVisible = true;
    QMetaObject::Connection m_visibilityConnection;
    TimerHandle m_timer;
    std::optional<TallyraUser> m_user;
    quint64 m_stopGeneration = 0;
    quint64 m_readsStarted = 0;
    quint64 m_latestApplied = 0;
};

} // namespace tallyra

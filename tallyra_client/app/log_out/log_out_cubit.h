#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/order_enums.h"
#include "core/state/async_data.h"
#include "core/state/cubit.h"

class QWidget;

namespace tallyra {

class OrderRepository;
class LoadingOverlayHold;
class SaleCubit;

// The order calls of the log-out: the open order's status change and its deletion, in the store
// and tenant of the device context.
struct LogOutBackend {
    std::function<QCoro::Task<void>(QString orderUid, OrderChangeStatusENUM status)> changeOrderStatus;
    std::function<QCoro::Task<void>(QString orderUid)> deleteOrder;
    // The repository outlives the controller (the root context holds both).
    static LogOutBackend of(const OrderRepository& orders);
    // As of(orders), but an order the sale holds open is parked, confirmed or deleted through the
    // sale: after a lost answer it reads the order back, and the sale ends once the backend holds it
    // ended, so it is never sent twice nor left open while the backend holds it parked.
    static LogOutBackend of(const OrderRepository& orders, std::function<std::shared_ptr<SaleCubit>()> sale);
};

// How a log-out ends after the sign-out: with another registration of this PC made current, with
// every registration forgotten ("Delete all" while signed in), with a new registration added
// through onboarding on the login page ("Add store/account" while signed in), or with none.
struct LogOutTarget {
    std::optional<QString> loginToOnboardingUid;
    bool resetDevice = false;
    bool addRegistration = false;

    LogOutTarget() = default;
    LogOutTarget(std::nullopt_t) {}
    LogOutTarget(std::optional<QString> uid) : loginToOnboardingUid(std::move(uid)) {}
    static LogOutTarget deviceReset()
    {
        LogOutTarget target;
        target.resetDevice = true;
        return target;
    }
    static LogOutTarget registrationAdd()
    {
        LogOutTarget target;
        target.addRegistration = true;
        return target;
    }
    bool operator==(const LogOutTarget&) const = default;
};

// Parks (or confirms) or deletes the open order before the sign-out. Complete carries how the
// log-out ends; error the user's text.
using LogOutState = AsyncState<LogOutTarget>;

class LogOutCubit : public Cubit<LogOutState> {
    Q_OBJECT
public:
    static std::shared_ptr<LogOutCubit> create(LogOutBackend backend);

    QCoro::Task<void> onParkOrConfirmOrder(LogOutTarget target, QString orderUid, bool shouldConfirm);
    QCoro::Task<void> onDeleteOrder(QString orderUid, LogOutTarget target);
    // How the log-out that runs, or ran last, was to end.
    const LogOutTarget& target() const { return m_target; }

private:
    explicit LogOutCubit(LogOutBackend backend);
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> step, LogOutTarget target);
    LogOutBackend m_backend;
    LogOutTarget m_target;
};

// Placed once in the app view: the loading overlay while the order is parked or deleted, the
// sign-out when that is done; when it failed, onFailed with the user's text (the user stays
// signed in until they choose), or the error banner without one.
class LogOutListener : public QObject {
    Q_OBJECT
public:
    using SignOut = std::function<void(const LogOutTarget& target)>;
    using Failed = std::function<void(const LogOutTarget& target, const QString& text)>;
    LogOutListener(std::shared_ptr<LogOutCubit> cubit, QWidget* window, SignOut signOut, QObject* parent = nullptr,
                   Failed onFailed = {});
    ~LogOutListener() override;

private:
    void onState();
    std::shared_ptr<LogOutCubit> m_cubit;
    QPointer<QWidget> m_window;
    SignOut m_signOut;
    Failed m_onFailed;
    std::unique_ptr<LoadingOverlayHold> m_hold;
};

} // namespace tallyra

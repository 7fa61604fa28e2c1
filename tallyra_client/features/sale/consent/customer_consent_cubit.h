#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "data/models/order/order_consent.h"

namespace tallyra {

class OrderRepository;

// The two consent calls of an order.
struct CustomerConsentBackend {
    std::function<QCoro::Task<void>(QString orderUid, QString storeUid, QString tenantUid)> askForConsent;
    std::function<QCoro::Task<OrderConsentListResponse>(QString orderUid, QString storeUid, QString tenantUid)>
        getConsents;

    // The repository outlives the backend (the root context holds it).
    static CustomerConsentBackend of(const OrderRepository& orders);
};

struct CustomerConsentState {
    AsyncData<OrderConsentListResponse> consents;
    // The customer did not accept within the polls allowed.
    bool pollingTimedOut = false;
    // An ask whose answer was lost: the customer may have been asked; asking again needs the seller's yes.
    bool askMayHaveGone = false;

    // Every consent accepted. After a lost ask an empty list tells nothing: the ask may not have landed.
    static bool acceptedIn(const OrderConsentListResponse& read, bool askMayHaveGone);
    bool accepted() const;

    bool operator==(const CustomerConsentState&) const = default;
};

// Asks the customer of an order for consent to a recurring payment, then reads the order's
// consents every 2 seconds until all are accepted or 15 reads have come back. An ask whose answer
// was lost is not sent again: the consents are read back and watched as after an ask.
class CustomerConsentCubit : public Cubit<CustomerConsentState> {
public:
    static constexpr int kPollIntervalMs = 2000;
    static constexpr int kMaxPolls = 15;

    // Starts asking at once.
    static std::shared_ptr<CustomerConsentCubit> create(CustomerConsentBackend backend, QString orderUid,
                                                        QString storeUid, QString tenantUid);

    // Asks again and restarts the polls (also "Try again" and the error view's retry).
    QCoro::Task<void> onInit();
    void close() override;

    bool isPolling() const { return m_timer.isActive(); }

private:
    CustomerConsentCubit(CustomerConsentBackend backend, QString orderUid, QString storeUid, QString tenantUid);
    void startPolling();
    QCoro::Task<void> poll();

    CustomerConsentBackend m_backend;
    QString m_orderUid;
    QString m_storeUid;
    QString m_tenantUid;
    TimerHandle m_timer;
    int m_completedPolls = 0;
    bool m_askMayHaveGone = false;
};

} // namespace tallyra

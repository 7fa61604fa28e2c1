#include "features/sale/consent/customer_consent_cubit.h"

#include "core/state/spawn.h"
#include "data/repository/order_repository.h"

namespace tallyra {

CustomerConsentBackend CustomerConsentBackend::of(const OrderRepository& orders)
{
    CustomerConsentBackend b;
    b.askForConsent = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.askForSubscriptionCustomerConsentOnOrder(std::move(orderUid), std::move(storeUid),
                                                               std::move(tenantUid));
    };
    b.getConsents = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.getOrderConsentForOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    return b;
}

std::shared_ptr<CustomerConsentCubit> CustomerConsentCubit::create(CustomerConsentBackend backend, QString orderUid,
                                                                   QString storeUid, QString tenantUid)
{
    std::shared_ptr<CustomerConsentCubit> cubit(
        new CustomerConsentCubit(std::move(backend), std::move(orderUid), std::move(storeUid), std::move(tenantUid)));
    spawn(cubit->onInit(), QStringLiteral("CustomerConsent.init"));
    return cubit;
}

CustomerConsentCubit::CustomerConsentCubit(CustomerConsentBackend backend, QString orderUid, QString storeUid,
                                           QString tenantUid)
    : Cubit(CustomerConsentState{}), m_backend(std::move(backend)), m_orderUid(std::move(orderUid)),
      m_storeUid(std::move(storeUid)), m_tenantUid(std::move(tenantUid))
{}

QCoro::Task<void> CustomerConsentCubit::onInit()
{
    auto self = selfPtr(this);
    emit({AsyncData<OrderConsentListResponse>::inProgress(), false});
    auto task = AsyncData<OrderConsentListResponse>::guard([this]() -> QCoro::Task<OrderConsentListResponse> {
        auto asking = m_backend.askForConsent(m_orderUid, m_storeUid, m_tenantUid);
        co_await std::move(asking);
        auto reading = m_backend.getConsents(m_orderUid, m_storeUid, m_tenantUid);
        co_return co_await std::move(reading);
    });
    AsyncData<OrderConsentListResponse> read = co_await std::move(task);
    if (isClosed())
        co_return;
    if (!read.isComplete()) {
        emit({std::move(read), false});
        co_return;
    }
    if (read.data->allConsentsAccepted())
        m_timer.cancel();
    emit({std::move(read), false});
    // The dialog closes on an all-accepted state, which closes this holder and its timer.
    if (!isClosed())
        startPolling();
}

void CustomerConsentCubit::startPolling()
{
    m_timer.cancel();
    m_completedPolls = 0;
    std::weak_ptr<CubitBase> weak = weak_from_this();
    m_timer = appClock().periodic(kPollIntervalMs, [weak] {
        if (auto self = std::static_pointer_cast<CustomerConsentCubit>(weak.lock()))
            spawn(self->poll(), QStringLiteral("CustomerConsent.poll"));
    });
}

QCoro::Task<void> CustomerConsentCubit::poll()
{
    auto self = selfPtr(this);
    auto task = AsyncData<OrderConsentListResponse>::guard([this]() -> QCoro::Task<OrderConsentListResponse> {
        auto reading = m_backend.getConsents(m_orderUid, m_storeUid, m_tenantUid);
        co_return co_await std::move(reading);
    });
    AsyncData<OrderConsentListResponse> read = co_await std::move(task);
    if (isClosed())
        co_return;
    if (!read.isComplete()) {
        // Not counted; the timer goes on.
        emit({std::move(read), false});
        co_return;
    }
    ++m_completedPolls;
    bool timedOut = false;
    if (read.data->allConsentsAccepted()) {
        m_timer.cancel();
    } else if (m_completedPolls >= kMaxPolls) {
        m_timer.cancel();
        timedOut = true;
    }
    emit({std::move(read), timedOut});
}

void CustomerConsentCubit::close()
{
    m_timer.cancel();
    Cubit::close();
}

} // namespace tallyra

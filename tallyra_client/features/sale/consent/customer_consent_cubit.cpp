/*
 * Sends one consent request for an order, reads the consents back, then re-reads them on a timer
 * until they are accepted, the poll limit is reached or the holder is closed. Each step publishes
 * a whole new state through emit(), and a listener may close the holder from inside that call or
 * during a wait, so isClosed() is tested again before the work goes on. m_askMayHaveGone goes into
 * each emitted state because it changes what an empty list means.
 */
#include "features/sale/consent/customer_consent_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/repository/order_repository.h"
#include "data/repository/write_ways.h"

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
    // onInit() takes a shared pointer to its own object, so a shared_ptr must own the cubit before
    // it runs; the constructor would be too early. The private constructor also rules out
    // std::make_shared.
    std::shared_ptr<CustomerConsentCubit> cubit(
        new CustomerConsentCubit(std::move(backend), std::move(orderUid), std::move(storeUid), std::move(tenantUid)));
    // A QCoro task runs at once up to its first suspension, so the in-progress state is emitted
    // before the caller can connect. The caller has to read state() once itself.
    spawn(cubit->onInit(), QStringLiteral("CustomerConsent.init"));
    return cubit;
}

CustomerConsentCubit::CustomerConsentCubit(CustomerConsentBackend backend, QString orderUid, QString storeUid,
                                           QString tenantUid)
    : Cubit(CustomerConsentState{}), m_backend(std::move(backend)), m_orderUid(std::move(orderUid)),
      m_storeUid(std::move(storeUid)), m_tenantUid(std::move(tenantUid))
{}

bool CustomerConsentState::acceptedIn(const OrderConsentListResponse& read, bool askMayHaveGone)
{
    // With askMayHaveGone set, an empty list gives false whatever allConsentsAccepted() says;
    // without it, allConsentsAccepted() decides alone.
    return read.allConsentsAccepted() && !(askMayHaveGone && read.items.isEmpty());
}

bool CustomerConsentState::accepted() const
{
    return consents.isComplete() && acceptedIn(*consents.data, askMayHaveGone);
}

QCoro::Task<void> CustomerConsentCubit::onInit()
{
    // Keeps the object alive across the waits below, since members are used after each of them.
    auto self = selfPtr(this);
    emit({AsyncData<OrderConsentListResponse>::inProgress(), false, m_askMayHaveGone});
    // The failure is stored because co_await is not allowed inside a catch handler, and the
    // read-back below has to wait.
    std::exception_ptr failure;
    try {
        auto asking = m_backend.askForConsent(m_orderUid, m_storeUid, m_tenantUid);
        co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (isClosed())
        co_return;
    // A definite failure stops here without a read or polls. m_askMayHaveGone keeps its old value:
    // if an earlier ask was lost, this failure does not settle that one.
    if (failure && !isWriteOutcomeUnknown(failure)) {
        emit({AsyncData<OrderConsentListResponse>::failed(exceptionMessage(failure)), false, m_askMayHaveGone});
        co_return;
    }
    // After a lost answer the customer may have been asked: the consents are read back and
    // watched as after an ask, and nothing is asked again without the seller.
    m_askMayHaveGone = failure != nullptr;
    auto task = AsyncData<OrderConsentListResponse>::guard([this]() -> QCoro::Task<OrderConsentListResponse> {
        auto reading = m_backend.getConsents(m_orderUid, m_storeUid, m_tenantUid);
        co_return co_await std::move(reading);
    });
    AsyncData<OrderConsentListResponse> read = co_await std::move(task);
    if (isClosed())
        co_return;
    // When both the ask and the read-back failed, the ask's message is the one shown. Polling is
    // not started from here.
    if (!read.isComplete()) {
        if (failure)
            read = AsyncData<OrderConsentListResponse>::failed(exceptionMessage(failure));
        emit({std::move(read), false, m_askMayHaveGone});
        co_return;
    }
    if (CustomerConsentState::acceptedIn(*read.data, m_askMayHaveGone))
        m_timer.cancel();
    emit({std::move(read), false, m_askMayHaveGone});
    // The dialog closes on an all-accepted state, which closes this holder and its timer.
    if (!isClosed())
        startPolling();
}

void CustomerConsentCubit::startPolling()
{
    // A failed poll leaves the timer running, so a retry from the error view can arrive while the
    // old one is active. Cancelling first keeps a single timer.
    m_timer.cancel();
    m_completedPolls = 0;
    // The callback holds only a weak pointer, so the timer does not keep the cubit alive.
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
        emit({std::move(read), false, m_askMayHaveGone});
        co_return;
    }
    // Only reads that came back count, and the one in onInit() does not. With 2000 ms and 15 polls
    // the timeout comes after about 30 seconds at the earliest; failed reads push it later.
    ++m_completedPolls;
    bool timedOut = false;
    // Acceptance is tested before the limit, so a 15th read that brings it ends as accepted, not
    // as timed out.
    if (CustomerConsentState::acceptedIn(*read.data, m_askMayHaveGone)) {
        m_timer.cancel();
    } else if (m_completedPolls >= kMaxPolls) {
        m_timer.cancel();
        timedOut = true;
    }
    emit({std::move(read), timedOut, m_askMayHaveGone});
}

void CustomerConsentCubit::close()
{
    // Stops further ticks. A read already under way still returns, finds isClosed() and emits
    // nothing.
    m_timer.cancel();
    Cubit::close();
}

} // namespace tallyra

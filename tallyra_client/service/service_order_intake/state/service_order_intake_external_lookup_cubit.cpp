/*
 * Runs one external order search per submitted question and publishes its progress and outcome
 * through the cubit state. Edits to text, stores and the customer filter only change the state; a
 * submit turns them into a question, sends it for the user's tenant and converts the response into
 * an answer. A request counter shared by the submits lets an older answer be dropped once a newer
 * search has started.
 */
#include "service/service_order_intake/state/service_order_intake_external_lookup_cubit.h"

#include "data/models/order/external_order.h"
#include "data/models/order/order_search.h"
#include "service/service_order_intake/rules/service_intake_external_lookup.h"

namespace tallyra {

namespace {

ServiceOrderIntakeExternalLookupState externalLookupInitialState(const ServiceOrderIntakeExternalLookupInputs& inputs)
{
    ServiceOrderIntakeExternalLookupState s;
    s.customer = inputs.customer;
    return s;
}

} // namespace

ServiceOrderIntakeExternalLookupCubit::ServiceOrderIntakeExternalLookupCubit(
    ServiceOrderIntakeExternalLookupInputs inputs)
    : Cubit(externalLookupInitialState(inputs)), m_inputs(std::move(inputs))
{}

void ServiceOrderIntakeExternalLookupCubit::onTextChanged(const QString& text)
{
    emit(state().copyWith({.text = text}));
}

void ServiceOrderIntakeExternalLookupCubit::onShopsChanged(const QList<QString>& shopUids)
{
    emit(state().copyWith({.shopUids = QList<QString>(shopUids)}));
}

void ServiceOrderIntakeExternalLookupCubit::onCustomerToggled()
{
    if (!state().customer)
        return;
    emit(state().copyWith({.isCustomerApplied = !state().isCustomerApplied}));
}

QCoro::Task<void> ServiceOrderIntakeExternalLookupCubit::onSearchSubmitted()
{
    // Held as a copy, so edits made during the wait change neither the query sent nor
    // askedQuestion.
    const ServiceIntakeExternalLookupQuestion question = state().question();
    if (!question.isAsking())
        co_return;
    auto self = selfPtr(this);
    // Compared again after the wait: if a second submit raises the counter from 1 to 2, the first
    // answer still holds 1 and is dropped.
    const int request = ++m_requestCounter;
    emit(state().copyWith({.askedQuestion = Wrapped<ServiceIntakeExternalLookupQuestion>{question},
                           .search = AsyncData<ServiceIntakeSaleLookupAnswer>::inProgress()}));
    auto search = AsyncData<ServiceIntakeSaleLookupAnswer>::guard([&]() -> QCoro::Task<ServiceIntakeSaleLookupAnswer> {
        auto call = m_inputs.orders.searchOrdersExternal(question.toSearch(), m_inputs.user.tenantUid);
        const ExternalOrderListResponse response = co_await std::move(call);
        co_return serviceIntakeExternalLookupAnswer(response,
                                                    [this](const QString& storeUid) { return storeNameOf(storeUid); });
    });
    AsyncData<ServiceIntakeSaleLookupAnswer> result = co_await std::move(search);
    if (request != m_requestCounter)
        co_return;
    emit(state().copyWith({.search = std::move(result)}));
}

QString ServiceOrderIntakeExternalLookupCubit::storeNameOf(const QString& storeUid) const
{
    // The first match wins, and an unknown store yields an empty name.
    for (const ServiceStore& store : m_inputs.stores)
        if (store.storeUid == storeUid)
            return store.name;
    return {};
}

} // namespace tallyra

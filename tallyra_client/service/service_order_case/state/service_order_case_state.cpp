/*
 * Turns the facts last read for a case into the answers a view asks for, and makes the changed
 * copies through which new facts enter. The facts are read separately, so a record can be older
 * than the case beside it; getters for single records therefore compare its uid with the one the
 * case names now. Getters compute afresh on each call and keep nothing, so they follow the fields
 * without any update step. Most need the case itself and give an empty answer before it is read.
 */
#include "service/service_order_case/state/service_order_case_state.h"

#include "core/state/take_given.h"
#include "service/service_order_case/rules/service_order_case_sale_link.h"
#include "service/service_order_case/rules/service_order_case_timeline.h"

namespace tallyra {

namespace {

// Gives a copy of the first match. An unread list and a uid that is not in the list both end as
// nullopt, so callers can't tell the two apart.
template <class T>
std::optional<T> caseStateFirstWhere(const AsyncData<QList<T>>& list, QString T::*uid, const QString& wanted)
{
    if (!list.data)
        return std::nullopt;
    for (const T& item : *list.data)
        if (item.*uid == wanted)
            return item;
    return std::nullopt;
}

} // namespace

ServiceOrderCaseState ServiceOrderCaseState::copyWith(const ServiceOrderCaseStateChange& c) const
{
    ServiceOrderCaseState out = *this;
    // A field added to the state and its change must be named here too, or copies silently ignore
    // it. storeUid and readOnly are not part of a change, so a copy carries them over.
    TALLYRA_TAKE_GIVEN(serviceOrder, events, notifications, salesOrders, serviceStatuses, serviceSettings,
                       storeSettings, stores, shipments, customer, linkedSale, unitProduct, insurer, intakeForm,
                       serviceType, reread, isStatusWriting, isStatusRereading, assignWrite, externalSaleCustomer,
                       externalSaleCustomerProblem, hasChanged, serviceOrderReadNumber, eventsReadNumber);
    return out;
}

std::optional<ServiceOrderCaseReach> ServiceOrderCaseState::reach() const
{
    if (!serviceOrder.data)
        return std::nullopt;
    return ServiceOrderCaseReach::of(*serviceOrder.data, storeUid, readOnly);
}

std::optional<ServiceType> ServiceOrderCaseState::caseServiceType() const
{
    // If a reread moves the case from type A to type B while A's record is still held, the uids
    // differ and the answer is nullopt until B's record lands.
    if (!serviceOrder.data || !serviceType.data
        || serviceType.data->serviceTypeUid != serviceOrder.data->serviceTypeUid)
        return std::nullopt;
    return serviceType.data;
}

std::optional<Customer> ServiceOrderCaseState::caseCustomer() const
{
    if (!serviceOrder.data || !customer.data || customer.data->customerUid != serviceOrder.data->customerUid)
        return std::nullopt;
    return customer.data;
}

// Looks at the case alone, so it is already true while the customer record is unread or its read
// has failed; caseCustomer() is nullopt then.
bool ServiceOrderCaseState::hasCaseCustomer() const
{
    return serviceOrder.data && !serviceOrder.data->customerUid.isEmpty();
}

std::optional<QString> ServiceOrderCaseState::caseCustomerEmail() const
{
    if (!hasCaseCustomer())
        return std::nullopt;
    const auto read = caseCustomer();
    if (!read)
        return std::nullopt;
    return read->email;
}

std::optional<StoreProduct> ServiceOrderCaseState::caseProduct() const
{
    if (!serviceOrder.data || !unitProduct.data || unitProduct.data->productUid != serviceOrder.data->productUid)
        return std::nullopt;
    return unitProduct.data;
}

std::optional<QString> ServiceOrderCaseState::caseInsurerName() const
{
    if (!serviceOrder.data || !insurer.data
        || insurer.data->customerUid != serviceOrder.data->insuranceCompanyCustomerUid)
        return std::nullopt;
    return insurer.data->name;
}

std::optional<ServiceStatus> ServiceOrderCaseState::serviceStatus() const
{
    if (!serviceOrder.data)
        return std::nullopt;
    return caseStateFirstWhere(serviceStatuses, &ServiceStatus::serviceStatusUid, serviceOrder.data->serviceStatusUid);
}

std::optional<ServiceStore> ServiceOrderCaseState::owningStore() const
{
    if (!serviceOrder.data)
        return std::nullopt;
    return caseStateFirstWhere(stores, &ServiceStore::storeUid, serviceOrder.data->storeUid);
}

std::optional<ServiceStore> ServiceOrderCaseState::workshopStore() const
{
    if (!serviceOrder.data)
        return std::nullopt;
    return caseStateFirstWhere(stores, &ServiceStore::storeUid, serviceOrder.data->workshopStoreUid);
}

// Text of blanks only gives "", the same as unread settings, so one isEmpty() test covers both.
QString ServiceOrderCaseState::storeStaffNotice() const
{
    return storeSettings.data ? storeSettings.data->serviceBannerText.trimmed() : QString();
}

QString ServiceOrderCaseState::tenantStaffNotice() const
{
    return serviceSettings.data ? serviceSettings.data->serviceBannerText.trimmed() : QString();
}

bool ServiceOrderCaseState::offersTitle() const
{
    // The whole AsyncData goes in, not just its value as in accountsFields(), so the rule can also
    // see how the read of the form stands.
    return serviceOrder.data && serviceOrderCaseOffersTitle(*serviceOrder.data, intakeForm);
}

QList<ServiceOrderCaseAccountsField> ServiceOrderCaseState::accountsFields() const
{
    if (!serviceOrder.data)
        return {};
    return serviceOrderCaseAccountsFields(*serviceOrder.data, intakeForm.data);
}

ServiceOrderCaseTextSections ServiceOrderCaseState::textSections() const
{
    if (!serviceOrder.data)
        return {};
    return serviceOrderCaseTextSections(*serviceOrder.data, events, intakeForm, serviceType);
}

QList<ServiceEvent> ServiceOrderCaseState::diagnosisEntries() const
{
    // Works without the case; unread events count as an empty log.
    return serviceOrderCaseTextEntries(events.data.value_or(QList<ServiceEvent>{}), ServiceEventTypeENUM::diagnosis);
}

QList<ServiceEvent> ServiceOrderCaseState::resolutionEntries() const
{
    return serviceOrderCaseTextEntries(events.data.value_or(QList<ServiceEvent>{}), ServiceEventTypeENUM::resolution);
}

std::optional<ServiceIntakeSaleLine> ServiceOrderCaseState::linkedLine() const
{
    if (!serviceOrder.data || !linkedSale.data || linkedSale.data->orderUid != serviceOrder.data->orderUid)
        return std::nullopt;
    // The sale must match the case, but unread stores do not hold the line back: they go in as an
    // empty list.
    return serviceOrderCaseLinkedLine(*serviceOrder.data, linkedSale.data, stores.data.value_or(QList<ServiceStore>{}));
}

std::optional<ServiceOrderCaseSaleCustomer> ServiceOrderCaseState::otherSaleCustomer() const
{
    if (!serviceOrder.data)
        return std::nullopt;
    return serviceOrderCaseOtherSaleCustomer(*serviceOrder.data, externalSaleCustomer.value, linkedLine());
}

std::optional<QString> ServiceOrderCaseState::saleCustomerProblem() const
{
    const auto& problem = externalSaleCustomerProblem.value;
    // A problem lapses by itself once a sale line is linked or the number changes: one found for
    // "1001" shows while the case holds " 1001 " and is hidden at "1002". Only the case's number
    // is trimmed here, so the problem must carry its number already trimmed.
    if (!serviceOrder.data || !problem || !serviceOrder.data->orderProductLineUid.isEmpty()
        || problem->saleNumber != serviceOrder.data->externalSalesOrderNumber.trimmed())
        return std::nullopt;
    return problem->message;
}

} // namespace tallyra

/*
 * Builds the external lookup's question from the state and turns it into a search request. Blank
 * text, an empty store list and an empty customer uid leave their request fields unset, and
 * equality compares trimmed text and ignores store order.
 */
#include "service/service_order_intake/state/service_order_intake_external_lookup_state.h"

#include <algorithm>

#include "core/state/take_given.h"
#include "data/models/order/order_search.h"

namespace tallyra {

namespace {

// Takes the list by value, so sorting leaves the caller's list alone. Duplicates stay: {a, a} and
// {a} differ.
QList<QString> externalLookupSorted(QList<QString> uids)
{
    std::sort(uids.begin(), uids.end());
    return uids;
}

} // namespace

bool ServiceIntakeExternalLookupQuestion::isAsking() const
{
    // Chosen stores alone ask nothing; they only narrow a text or customer search.
    return !text.trimmed().isEmpty() || !customerUid.isEmpty();
}

ExternalOrderSearch ServiceIntakeExternalLookupQuestion::toSearch() const
{
    ExternalOrderSearch search;
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty())
        search.query = trimmed;
    if (!shopUids.isEmpty())
        search.storeUids = shopUids;
    if (!customerUid.isEmpty())
        search.customerUids = QList<QString>{customerUid};
    return search;
}

bool ServiceIntakeExternalLookupQuestion::operator==(const ServiceIntakeExternalLookupQuestion& other) const
{
    return text.trimmed() == other.text.trimmed()
        && externalLookupSorted(shopUids) == externalLookupSorted(other.shopUids) && customerUid == other.customerUid;
}

ServiceOrderIntakeExternalLookupState ServiceOrderIntakeExternalLookupState::copyWith(const Changes& c) const
{
    ServiceOrderIntakeExternalLookupState out = *this;
    TALLYRA_TAKE_GIVEN(text, shopUids, isCustomerApplied, askedQuestion, search);
    return out;
}

ServiceIntakeExternalLookupQuestion ServiceOrderIntakeExternalLookupState::question() const
{
    // A known customer counts only while the filter is applied.
    const QString customerUid = isCustomerApplied && customer ? customer->customerUid : QString();
    return {text, shopUids, customerUid};
}

bool ServiceOrderIntakeExternalLookupState::hasNoMatch() const { return search.data && search.data->lines.isEmpty(); }

} // namespace tallyra

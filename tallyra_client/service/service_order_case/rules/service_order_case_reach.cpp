/*
 * Places the user's store in relation to a case and derives the permissions from that. The
 * relation and the closed flag are worked out once from the case, and the permission methods read
 * only those two, so a reach must be built again after the case changes.
 */
#include "service/service_order_case/rules/service_order_case_reach.h"

#include "data/models/service/service_order.h"

namespace tallyra {

namespace {

ServiceOrderCaseStoreENUM caseReachStoreOf(const ServiceOrder& serviceOrder, const QString& storeUid)
{
    // An empty uid names no store: a case without a workshop gives no one its rights.
    if (storeUid.isEmpty())
        return ServiceOrderCaseStoreENUM::other;
    if (storeUid == serviceOrder.storeUid)
        return ServiceOrderCaseStoreENUM::store;
    if (storeUid == serviceOrder.workshopStoreUid)
        return ServiceOrderCaseStoreENUM::workshop;
    return ServiceOrderCaseStoreENUM::other;
}

} // namespace

ServiceOrderCaseReach ServiceOrderCaseReach::of(const ServiceOrder& serviceOrder, const QString& storeUid,
                                                bool readOnly)
{
    ServiceOrderCaseReach reach;
    // Read-only takes the relation to other, which turns off all three permissions at once; the
    // closed flag is still set from the case.
    reach.caseStore = readOnly ? ServiceOrderCaseStoreENUM::other : caseReachStoreOf(serviceOrder, storeUid);
    reach.isClosed = serviceOrder.serviceState == ServiceStateENUM::complete
        || serviceOrder.serviceState == ServiceStateENUM::cancelled;
    return reach;
}

bool ServiceOrderCaseReach::isOwner() const
{
    return caseStore == ServiceOrderCaseStoreENUM::store || caseStore == ServiceOrderCaseStoreENUM::workshop;
}

bool ServiceOrderCaseReach::canEditOrder() const { return isOwner() && !isClosed; }

// Narrower than isOwner, as the workshop is left out, but closure is not tested. On a closed case
// the case store gets true here and false from canEditOrder.
bool ServiceOrderCaseReach::canCreateSalesOrder() const { return caseStore == ServiceOrderCaseStoreENUM::store; }

} // namespace tallyra

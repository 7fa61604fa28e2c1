#include "data/models/service/service_order.h"

#include "core/time/clock.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/ServiceOrderListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ServiceOrderTotals, api::ServiceOrderTotalsSchema, goodsTotal, otherTotal, grandTotal)

TALLYRA_MODEL_FROM_WIRE(ServiceOrder, api::ServiceOrderResponseSchema, serviceOrderUid, storeUid, workshopStoreUid,
                        locationStoreUid, locationExternalWorkshopUid, locationExternalWorkshopName,
                        createdFromStoreUid, orderProductLineUid, orderUid, customerUid, customerName, assignedUserUid,
                        assignedUserDisplayName, serviceTypeUid, serviceTypeName, serviceStatusUid, serviceStatusName,
                        serviceState, title, serviceNumber, externalServiceNumber, externalSalesOrderNumber,
                        description, priority, estimatedPrice, maxPrice, readyAtEstimate, createdAt, createdBy,
                        lastModifiedAt, lastModifiedBy, totals, items, assets, rmaOrderItemUid, rmaOrderUid, formValues,
                        intakeFormUid, serviceJobTypes, checklistAnswers, intakeChecklistItems, quotedPrice, quoteState,
                        paymentState, amountDue, prepaidAmount, termsText, termsUrl, termsAccepted, coverage,
                        productUid, insuranceCompanyCustomerUid, deductible, claimNumber)

bool ServiceOrder::isOverdue() const
{
    if (!readyAtEstimate)
        return false;
    switch (serviceState) {
    case ServiceStateENUM::complete:
    case ServiceStateENUM::cancelled:
    case ServiceStateENUM::readyForPickup:
        return false;
    default:
        break;
    }
    const api::DateTime now = api::DateTime::fromQDateTime(Clock::instance().nowUtc());
    return readyAtEstimate->toUtc() < now;
}

ServiceOrderListResponse ServiceOrderListResponse::fromTallyraCore(const api::ServiceOrderListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceOrder::fromTallyraCore)};
}

} // namespace tallyra

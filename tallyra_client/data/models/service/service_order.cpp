#include "data/models/service/service_order.h"

#include "core/time/clock.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceOrderListResponse.h"

namespace tallyra {

ServiceOrderTotals ServiceOrderTotals::fromTallyraCore(const api::ServiceOrderTotalsSchema& wire)
{
    return {wire.goodsTotal, wire.otherTotal, wire.grandTotal};
}

std::size_t ServiceOrderTotals::hash() const
{
    return model_hash::fields("ServiceOrderTotals", goodsTotal, otherTotal, grandTotal);
}

ServiceOrder ServiceOrder::fromTallyraCore(const api::ServiceOrderResponseSchema& wire)
{
    ServiceOrder o;
    o.serviceOrderUid = wire.serviceOrderUid;
    o.storeUid = wire.storeUid;
    o.workshopStoreUid = wire.workshopStoreUid;
    o.locationStoreUid = wire.locationStoreUid;
    o.locationExternalWorkshopUid = wire.locationExternalWorkshopUid;
    o.locationExternalWorkshopName = wire.locationExternalWorkshopName;
    o.createdFromStoreUid = wire.createdFromStoreUid;
    o.orderProductLineUid = wire.orderProductLineUid;
    o.orderUid = wire.orderUid;
    o.customerUid = wire.customerUid;
    o.customerName = wire.customerName;
    o.assignedUserUid = wire.assignedUserUid;
    o.assignedUserDisplayName = wire.assignedUserDisplayName;
    o.serviceTypeUid = wire.serviceTypeUid;
    o.serviceTypeName = wire.serviceTypeName;
    o.serviceStatusUid = wire.serviceStatusUid;
    o.serviceStatusName = wire.serviceStatusName;
    o.serviceState = toClientEnum(wire.serviceState);
    o.title = wire.title;
    o.serviceNumber = wire.serviceNumber;
    o.externalServiceNumber = wire.externalServiceNumber;
    o.externalSalesOrderNumber = wire.externalSalesOrderNumber;
    o.description = wire.description;
    o.priority = toClientEnum(wire.priority);
    o.estimatedPrice = wire.estimatedPrice;
    o.maxPrice = wire.maxPrice;
    o.readyAtEstimate = wire.readyAtEstimate;
    o.createdAt = wire.createdAt;
    o.createdBy = wire.createdBy;
    o.lastModifiedAt = wire.lastModifiedAt;
    o.lastModifiedBy = wire.lastModifiedBy;
    o.totals = ServiceOrderTotals::fromTallyraCore(wire.totals);
    o.items = listFromTallyraCore<ServiceOrderItem>(wire.items);
    o.assets = listFromTallyraCore<ServiceOrderAsset>(wire.assets);
    o.rmaOrderItemUid = wire.rmaOrderItemUid;
    o.rmaOrderUid = wire.rmaOrderUid;
    o.formValues = listFromTallyraCore<ServiceOrderFormValue>(wire.formValues);
    o.intakeFormUid = wire.intakeFormUid;
    o.serviceJobTypes = listFromTallyraCore<ServiceJobTypeRef>(wire.serviceJobTypes);
    o.checklistAnswers = listFromTallyraCore<ServiceOrderChecklistAnswer>(wire.checklistAnswers);
    o.intakeChecklistItems = wire.intakeChecklistItems;
    o.quotedPrice = wire.quotedPrice;
    o.quoteState = toClientEnum(wire.quoteState);
    o.paymentState = toClientEnum(wire.paymentState);
    o.amountDue = wire.amountDue;
    o.prepaidAmount = wire.prepaidAmount;
    o.termsText = wire.termsText;
    o.termsUrl = wire.termsUrl;
    o.termsAccepted = wire.termsAccepted;
    o.coverage = toClientEnum(wire.coverage);
    o.productUid = wire.productUid;
    o.insuranceCompanyCustomerUid = wire.insuranceCompanyCustomerUid;
    o.deductible = wire.deductible;
    o.claimNumber = wire.claimNumber;
    return o;
}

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

std::size_t ServiceOrder::hash() const
{
    return model_hash::fields(
        "ServiceOrder", serviceOrderUid, storeUid, workshopStoreUid, locationStoreUid, locationExternalWorkshopUid,
        locationExternalWorkshopName, createdFromStoreUid, orderProductLineUid, orderUid, customerUid, customerName,
        assignedUserUid, assignedUserDisplayName, serviceTypeUid, serviceTypeName, serviceStatusUid, serviceStatusName,
        serviceState, title, serviceNumber, externalServiceNumber, externalSalesOrderNumber, description, priority,
        estimatedPrice, maxPrice, readyAtEstimate, createdAt, createdBy, lastModifiedAt, lastModifiedBy, totals, items,
        assets, rmaOrderItemUid, rmaOrderUid, formValues, intakeFormUid, serviceJobTypes, checklistAnswers,
        intakeChecklistItems, quotedPrice, quoteState, paymentState, amountDue, prepaidAmount, termsText, termsUrl,
        termsAccepted, coverage, productUid, insuranceCompanyCustomerUid, deductible, claimNumber);
}

ServiceOrderListResponse ServiceOrderListResponse::fromTallyraCore(const api::ServiceOrderListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ServiceOrder::fromTallyraCore)};
}

} // namespace tallyra

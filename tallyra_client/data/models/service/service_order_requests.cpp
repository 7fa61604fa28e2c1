#include "data/models/service/service_order_requests.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ServiceOrderCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderUpdateRequestSchema.h"

namespace tallyra {

ServiceOrderCreate ServiceOrderCreate::copyWith(const QString& newServiceOrderUid) const
{
    ServiceOrderCreate c = *this;
    c.serviceOrderUid = newServiceOrderUid;
    return c;
}

api::ServiceOrderCreateRequestSchema ServiceOrderCreate::toTallyraCore() const
{
    api::ServiceOrderCreateRequestSchema wire;
    wire.serviceOrderUid = serviceOrderUid;
    wire.customerUid = customerUid;
    wire.serviceTypeUid = serviceTypeUid;
    wire.orderProductLineUid = orderProductLineUid;
    wire.externalSalesOrderNumber = externalSalesOrderNumber;
    wire.title = title;
    wire.description = description;
    if (readyAtEstimate)
        wire.readyAtEstimate = readyAtEstimate->toUtc();
    for (const ServiceOrderFormValueRequest& value : formValues)
        wire.formValues.append(value.toTallyraCore());
    for (const ServiceOrderSecretCreate& secret : secrets)
        wire.secrets.append(secret.toTallyraCore());
    if (!serviceJobTypeUids.isEmpty())
        wire.serviceJobTypeUids = serviceJobTypeUids;
    wire.coverage = toTallyraCoreEnum(coverage);
    wire.productUid = productUid;
    wire.insuranceCompanyCustomerUid = insuranceCompanyCustomerUid;
    wire.deductible = deductible;
    wire.claimNumber = claimNumber;
    wire.estimatedPrice = estimatedPrice;
    wire.maxPrice = maxPrice;
    return wire;
}

std::size_t ServiceOrderCreate::hash() const
{
    return model_hash::fields("ServiceOrderCreate", serviceOrderUid, customerUid, serviceTypeUid, orderProductLineUid,
                              externalSalesOrderNumber, title, description, readyAtEstimate, formValues, secrets,
                              serviceJobTypeUids, coverage, productUid, insuranceCompanyCustomerUid, deductible,
                              claimNumber, estimatedPrice, maxPrice);
}

api::ServiceOrderUpdateRequestSchema ServiceOrderUpdate::toTallyraCore() const
{
    api::ServiceOrderUpdateRequestSchema wire;
    wire.customerUid = customerUid;
    wire.orderProductLineUid = orderProductLineUid;
    wire.externalSalesOrderNumber = externalSalesOrderNumber;
    wire.externalServiceNumber = externalServiceNumber;
    wire.title = title;
    wire.description = description;
    if (priority)
        wire.priority = toTallyraCoreEnum(*priority);
    wire.estimatedPrice = estimatedPrice;
    wire.maxPrice = maxPrice;
    if (readyAtEstimate && readyAtEstimate->value)
        wire.readyAtEstimate = readyAtEstimate->value->toUtc();
    wire.rmaOrderItemUid = rmaOrderItemUid;
    if (formValues) {
        QList<api::ServiceOrderFormValueSchema> values;
        for (const ServiceOrderFormValueRequest& value : *formValues)
            values.append(value.toTallyraCore());
        wire.formValues = values;
    }
    wire.serviceJobTypeUids = serviceJobTypeUids;
    if (coverage)
        wire.coverage = toTallyraCoreEnum(*coverage);
    wire.productUid = productUid;
    wire.insuranceCompanyCustomerUid = insuranceCompanyCustomerUid;
    wire.deductible = deductible;
    wire.claimNumber = claimNumber;
    return wire;
}

std::size_t ServiceOrderUpdate::hash() const
{
    // An empty box and no box hash apart.
    const bool boxed = readyAtEstimate.has_value();
    const std::optional<api::DateTime> date = boxed ? readyAtEstimate->value : std::nullopt;
    return model_hash::fields("ServiceOrderUpdate", customerUid, orderProductLineUid, externalSalesOrderNumber,
                              externalServiceNumber, title, description, priority, estimatedPrice, maxPrice, boxed,
                              date, rmaOrderItemUid, formValues, serviceJobTypeUids, coverage, productUid,
                              insuranceCompanyCustomerUid, deductible, claimNumber);
}

api::ServiceOrderItemCreateRequestSchema ServiceOrderItemCreate::toTallyraCore() const
{
    api::ServiceOrderItemCreateRequestSchema wire;
    wire.productUid = productUid;
    wire.serviceOrderItemUid = serviceOrderItemUid;
    wire.warehouseUid = warehouseUid;
    if (fromSupplier)
        wire.fromSupplier = true;
    wire.price = price;
    wire.discountReasonCode = discountReasonCode;
    wire.discountReference = discountReference;
    wire.quantity = quantity;
    wire.serialNumber = serialNumber;
    wire.removedSerialNumber = removedSerialNumber;
    wire.note = note;
    wire.orderItemReferenceValue = orderItemReferenceValue;
    return wire;
}

std::size_t ServiceOrderItemCreate::hash() const
{
    return model_hash::fields("ServiceOrderItemCreate", serviceOrderItemUid, productUid, quantity, warehouseUid,
                              fromSupplier, serialNumber, removedSerialNumber, orderItemReferenceValue, price,
                              discountReasonCode, discountReference, note);
}

api::ServiceOrderItemUpdateRequestSchema ServiceOrderItemUpdate::toTallyraCore() const
{
    api::ServiceOrderItemUpdateRequestSchema wire;
    wire.quantity = quantity;
    wire.price = price;
    wire.discountReasonCode = discountReasonCode;
    wire.discountReference = discountReference;
    wire.removedSerialNumber = removedSerialNumber;
    return wire;
}

std::size_t ServiceOrderItemUpdate::hash() const
{
    return model_hash::fields("ServiceOrderItemUpdate", quantity, price, discountReasonCode, discountReference,
                              removedSerialNumber);
}

} // namespace tallyra

#include "data/models/service/service_order_requests.h"

#include "data/models/model_fields.h"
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
    const ServiceOrderCreate& model = *this;
    api::ServiceOrderCreateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(serviceOrderUid, customerUid, serviceTypeUid, orderProductLineUid, externalSalesOrderNumber,
                           title, description, coverage, productUid, insuranceCompanyCustomerUid, deductible,
                           claimNumber, estimatedPrice, maxPrice);
    if (readyAtEstimate)
        wire.readyAtEstimate = readyAtEstimate->toUtc();
    for (const ServiceOrderFormValueRequest& value : formValues)
        wire.formValues.append(value.toTallyraCore());
    for (const ServiceOrderSecretCreate& secret : secrets)
        wire.secrets.append(secret.toTallyraCore());
    if (!serviceJobTypeUids.isEmpty())
        wire.serviceJobTypeUids = serviceJobTypeUids;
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
    const ServiceOrderUpdate& model = *this;
    api::ServiceOrderUpdateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(customerUid, orderProductLineUid, externalSalesOrderNumber, externalServiceNumber, title,
                           description, priority, estimatedPrice, maxPrice, rmaOrderItemUid, serviceJobTypeUids,
                           coverage, productUid, insuranceCompanyCustomerUid, deductible, claimNumber);
    if (readyAtEstimate && readyAtEstimate->value)
        wire.readyAtEstimate = readyAtEstimate->value->toUtc();
    if (formValues) {
        QList<api::ServiceOrderFormValueSchema> values;
        for (const ServiceOrderFormValueRequest& value : *formValues)
            values.append(value.toTallyraCore());
        wire.formValues = values;
    }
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
    const ServiceOrderItemCreate& model = *this;
    api::ServiceOrderItemCreateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(productUid, serviceOrderItemUid, warehouseUid, price, discountReasonCode, discountReference,
                           quantity, serialNumber, removedSerialNumber, note, orderItemReferenceValue);
    if (fromSupplier)
        wire.fromSupplier = true;
    return wire;
}

std::size_t ServiceOrderItemCreate::hash() const
{
    return model_hash::fields("ServiceOrderItemCreate", serviceOrderItemUid, productUid, quantity, warehouseUid,
                              fromSupplier, serialNumber, removedSerialNumber, orderItemReferenceValue, price,
                              discountReasonCode, discountReference, note);
}

TALLYRA_MODEL_TO_WIRE(ServiceOrderItemUpdate, api::ServiceOrderItemUpdateRequestSchema, quantity, price,
                      discountReasonCode, discountReference, removedSerialNumber)

std::size_t ServiceOrderItemUpdate::hash() const
{
    return model_hash::fields("ServiceOrderItemUpdate", quantity, price, discountReasonCode, discountReference,
                              removedSerialNumber);
}

} // namespace tallyra

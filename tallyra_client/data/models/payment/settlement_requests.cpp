#include "data/models/payment/settlement_requests.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/OrderSettlementCreateSchema.h"
#include "tallyra_api/gen/OrderSettlementUpdateSchema.h"
#include "tallyra_api/gen/PaymentCreateRequest.h"
#include "tallyra_api/gen/ReceiptCaptureCreateRequestSchema.h"
#include "tallyra_api/gen/ReceiptCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementRefundCreateRequestSchema.h"
#include "tallyra_api/gen/TenantOrderReceiptSearchSchema.h"

namespace tallyra {

namespace {

QList<api::SettlementParameterRequestSchema> settlementParametersOnWire(const QList<SettlementParameterRequest>& list)
{
    QList<api::SettlementParameterRequestSchema> wire;
    wire.reserve(list.size());
    for (const auto& p : list)
        wire.append(p.toTallyraCore());
    return wire;
}

std::optional<QList<api::SettlementParameterRequestSchema>>
settlementParametersOnWire(const std::optional<QList<SettlementParameterRequest>>& list)
{
    if (!list)
        return std::nullopt;
    return settlementParametersOnWire(*list);
}

} // namespace

TALLYRA_MODEL_TO_WIRE(SettlementParameterRequest, api::SettlementParameterRequestSchema, key, value)

api::OrderSettlementCreateSchema OrderSettlementCreate::toTallyraCore() const
{
    const OrderSettlementCreate& model = *this;
    api::OrderSettlementCreateSchema wire;
    TALLYRA_FIELDS_TO_WIRE(amount, tenantPaymentMethodAgreementUid, settlementUid);
    wire.parameters = settlementParametersOnWire(parameters);
    wire.storePaymentMethodUid = storePaymentMethodUid.value_or(QString());
    return wire;
}

api::SettlementCreateRequestSchema SettlementCreate::toTallyraCore() const
{
    const SettlementCreate& model = *this;
    api::SettlementCreateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(amount, tenantPaymentMethodAgreementUid, settlementUid);
    wire.settlementCode = settlementCode.value_or(QString());
    wire.parameters = settlementParametersOnWire(parameters);
    return wire;
}

api::SettlementRefundCreateRequestSchema SettlementRefundCreate::toTallyraCore() const
{
    const SettlementRefundCreate& model = *this;
    api::SettlementRefundCreateRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(amount, settlementUid);
    wire.settlementCode = settlementCode.value_or(QString());
    wire.parameters = settlementParametersOnWire(parameters);
    wire.referencingSettlementUid = referencingSettlementUid.value_or(QString());
    return wire;
}

api::OrderSettlementUpdateSchema SettlementUpdate::toTallyraCore() const
{
    api::OrderSettlementUpdateSchema wire;
    wire.parameters = settlementParametersOnWire(parameters);
    return wire;
}

TALLYRA_MODEL_TO_WIRE(SettlementPaymentCreate, api::PaymentCreateRequest, amount, paidAt, externalReference)

api::ReceiptCreateRequestSchema ReceiptCreateRequest::toTallyraCore() const
{
    api::ReceiptCreateRequestSchema wire;
    wire.orderItemUids = orderItemUids;
    wire.orderReceiptUid = orderReceiptUid;
    return wire;
}

TALLYRA_MODEL_TO_WIRE(ReceiptCaptureCreateRequest, api::ReceiptCaptureCreateRequestSchema, captureUid, settlementUid,
                      amount)

TALLYRA_MODEL_TO_WIRE(ReceiptTenantSearchRequest, api::TenantOrderReceiptSearchSchema, storeUids, orderNumber,
                      voucherNumbers, productUids)

} // namespace tallyra

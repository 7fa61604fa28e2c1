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

api::SettlementParameterRequestSchema SettlementParameterRequest::toTallyraCore() const
{
    api::SettlementParameterRequestSchema wire;
    wire.key = key;
    wire.value = value;
    return wire;
}

api::OrderSettlementCreateSchema OrderSettlementCreate::toTallyraCore() const
{
    api::OrderSettlementCreateSchema wire;
    wire.amount = amount;
    wire.parameters = settlementParametersOnWire(parameters);
    wire.storePaymentMethodUid = storePaymentMethodUid.value_or(QString());
    wire.tenantPaymentMethodAgreementUid = tenantPaymentMethodAgreementUid;
    wire.settlementUid = settlementUid;
    return wire;
}

api::SettlementCreateRequestSchema SettlementCreate::toTallyraCore() const
{
    api::SettlementCreateRequestSchema wire;
    wire.amount = amount;
    wire.settlementCode = settlementCode.value_or(QString());
    wire.parameters = settlementParametersOnWire(parameters);
    wire.tenantPaymentMethodAgreementUid = tenantPaymentMethodAgreementUid;
    wire.settlementUid = settlementUid;
    return wire;
}

api::SettlementRefundCreateRequestSchema SettlementRefundCreate::toTallyraCore() const
{
    api::SettlementRefundCreateRequestSchema wire;
    wire.amount = amount;
    wire.settlementCode = settlementCode.value_or(QString());
    wire.parameters = settlementParametersOnWire(parameters);
    wire.referencingSettlementUid = referencingSettlementUid.value_or(QString());
    wire.settlementUid = settlementUid;
    return wire;
}

api::OrderSettlementUpdateSchema SettlementUpdate::toTallyraCore() const
{
    api::OrderSettlementUpdateSchema wire;
    wire.parameters = settlementParametersOnWire(parameters);
    return wire;
}

api::PaymentCreateRequest SettlementPaymentCreate::toTallyraCore() const
{
    api::PaymentCreateRequest wire;
    wire.amount = amount;
    wire.paidAt = paidAt;
    wire.externalReference = externalReference;
    return wire;
}

api::ReceiptCreateRequestSchema ReceiptCreateRequest::toTallyraCore() const
{
    api::ReceiptCreateRequestSchema wire;
    wire.orderItemUids = orderItemUids;
    return wire;
}

api::ReceiptCaptureCreateRequestSchema ReceiptCaptureCreateRequest::toTallyraCore() const
{
    api::ReceiptCaptureCreateRequestSchema wire;
    wire.captureUid = captureUid;
    wire.settlementUid = settlementUid;
    wire.amount = amount;
    return wire;
}

TALLYRA_MODEL_TO_WIRE(ReceiptTenantSearchRequest, api::TenantOrderReceiptSearchSchema, storeUids, orderNumber,
                      voucherNumbers, productUids)

} // namespace tallyra

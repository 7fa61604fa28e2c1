#include "data/models/payment/settlement_records.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/SettlementAdditionalDetailsSchema.h"
#include "tallyra_api/gen/SettlementCurrencySchema.h"
#include "tallyra_api/gen/SettlementDisplayMessageSchema.h"
#include "tallyra_api/gen/SettlementParameterResponseSchema.h"
#include "tallyra_api/gen/SettlementTransactionSchema.h"

namespace tallyra {

PaymentMessage PaymentMessage::fromTallyraCore(const api::SettlementDisplayMessageSchema& wire)
{
    return {wire.key, wire.message, wire.key == QLatin1String("PAYEX") ? wire.message : QString()};
}

std::size_t PaymentMessage::hash() const { return model_hash::fields("PaymentMessage", key, message, payexMessage); }

SettlementParameterResponse
SettlementParameterResponse::fromTallyraCore(const api::SettlementParameterResponseSchema& wire)
{
    return {wire.key, wire.value, wire.name, toClientEnum(wire.type)};
}

std::size_t SettlementParameterResponse::hash() const
{
    return model_hash::fields("SettlementParameterResponse", key, value, name, type);
}

TALLYRA_MODEL_FROM_WIRE(SettlementTransaction, api::SettlementTransactionSchema, transactionType, transactionAmount,
                        orderReceiptUid)

SettlementAdditionalDetails
SettlementAdditionalDetails::fromTallyraCore(const api::SettlementAdditionalDetailsSchema& wire)
{
    return {wire.key, wire.value};
}

std::size_t SettlementAdditionalDetails::hash() const
{
    return model_hash::fields("SettlementAdditionalDetails", key, value);
}

TALLYRA_MODEL_FROM_WIRE(SettlementCurrency, api::SettlementCurrencySchema, amount, code, exchangeRate)

} // namespace tallyra

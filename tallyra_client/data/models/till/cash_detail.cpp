#include "data/models/till/cash_detail.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/CashDetailSchema.h"

namespace tallyra {

CashDetail CashDetail::fromTallyraCore(const api::CashDetailSchema& wire)
{
    return {wire.currencyCode, wire.denomination, toClientEnum(wire.material), wire.quantityCounted, wire.amount};
}

api::CashDetailSchema CashDetail::toTallyraCore() const
{
    api::CashDetailSchema wire;
    wire.currencyCode = currencyCode;
    wire.denomination = denomination;
    wire.material = toTallyraCoreEnum(material);
    wire.quantityCounted = quantityCounted;
    wire.amount = amount;
    return wire;
}

std::size_t CashDetail::hash() const
{
    return model_hash::fields("CashDetail", currencyCode, denomination, material, quantityCounted, amount);
}

} // namespace tallyra

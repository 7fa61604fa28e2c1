#include "data/models/stock/stock_detail.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/StockDetailListResponse.h"

namespace tallyra {

StockDetail StockDetail::fromTallyraCore(const api::StockDetailResponseSchema& wire)
{
    return {wire.costPrice,  wire.createdAt,   wire.deliveredAt, wire.lastModifiedAt, toClientEnum(wire.origin),
            wire.receivedAt, wire.serialnumber};
}

std::size_t StockDetail::hash() const
{
    return model_hash::fields("StockDetail", costPrice, createdAt, deliveredAt, lastModifiedAt, transactionType,
                              receivedAt, serialnumber);
}

StockDetailListResponse StockDetailListResponse::fromTallyraCore(const api::StockDetailListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &StockDetail::fromTallyraCore)};
}

} // namespace tallyra

#include "data/models/order/order_item_addon.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrderItemAddonResponseSchema.h"

namespace tallyra {

OrderItemAddon OrderItemAddon::fromTallyraCore(const api::OrderItemAddonResponseSchema& wire)
{
    return {wire.productUid,
            toClientEnum(wire.productLinkType),
            wire.sku,
            wire.name,
            wire.price,
            toClientEnum(wire.productType),
            toClientEnum(wire.serialNoRequired),
            toClientEnum(wire.allowSale),
            wire.allowSaleDate,
            ProductCoverImage::fromTallyraCore(wire.coverImage),
            wire.orderItemReference};
}

std::size_t OrderItemAddon::hash() const
{
    return model_hash::fields("OrderItemAddon", productUid, productLinkType, sku, name, price, productType,
                              serialNoRequired, allowSale, allowSaleDate, coverImage, orderItemReference);
}

} // namespace tallyra

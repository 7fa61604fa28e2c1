#include "data/models/product/store_product_details.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/StoreProductDetailsSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(StoreProductWarehouseStockDetailsSchema, api::StoreProductWarehouseStockDetailsSchema,
                        grossProfitAmount, grossProfitPercentage, costPrice, quantityReserved, quantityStock, storeUid,
                        storeName, warehouseUid, warehouseName, locationLabel)

StoreProductSOADetailsSchema
StoreProductSOADetailsSchema::fromTallyraCore(const api::StoreProductSOADetailsSchema& wire)
{
    return {wire.soaUid, wire.soaName, wire.amount, wire.fromDateTime, wire.toDateTime, wire.soaAmountUid};
}

std::size_t StoreProductSOADetailsSchema::hash() const
{
    return model_hash::fields("StoreProductSOADetailsSchema", soaUid, soaName, amount, fromDateTime, toDateTime,
                              soaAmountUid);
}

TALLYRA_MODEL_FROM_WIRE(StoreProductDetails, api::StoreProductDetailsSchema, grossProfitAmount, grossProfitPercentage,
                        costPrice, price, quantityReserved, quantityStock, quantityOrdered, campaignPrice, campaignName,
                        warehouseStockDetails, soaAmounts)

} // namespace tallyra

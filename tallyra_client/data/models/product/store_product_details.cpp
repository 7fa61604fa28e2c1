#include "data/models/product/store_product_details.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/StoreProductDetailsSchema.h"

namespace tallyra {

StoreProductWarehouseStockDetailsSchema
StoreProductWarehouseStockDetailsSchema::fromTallyraCore(const api::StoreProductWarehouseStockDetailsSchema& wire)
{
    StoreProductWarehouseStockDetailsSchema d;
    d.grossProfitAmount = wire.grossProfitAmount;
    d.grossProfitPercentage = wire.grossProfitPercentage;
    d.costPrice = wire.costPrice;
    d.quantityReserved = wire.quantityReserved;
    d.quantityStock = wire.quantityStock;
    d.storeUid = wire.storeUid;
    d.storeName = wire.storeName;
    d.warehouseUid = wire.warehouseUid;
    d.warehouseName = wire.warehouseName;
    d.locationLabel = wire.locationLabel;
    return d;
}

std::size_t StoreProductWarehouseStockDetailsSchema::hash() const
{
    return model_hash::fields("StoreProductWarehouseStockDetailsSchema", grossProfitAmount, grossProfitPercentage,
                              costPrice, quantityReserved, quantityStock, storeUid, storeName, warehouseUid,
                              warehouseName, locationLabel);
}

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

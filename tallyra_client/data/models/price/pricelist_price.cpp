#include "data/models/price/pricelist_price.h"

#include <QStringList>

#include "core/time/date_utils.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/PriceBatchRequestSchema.h"
#include "tallyra_api/gen/PriceBatchResponseSchema.h"
#include "tallyra_api/gen/PriceCreateSchema.h"
#include "tallyra_api/gen/PriceListResponse.h"
#include "tallyra_api/gen/PriceSearchRequest.h"

namespace tallyra {

namespace {

std::optional<api::DateTime> priceDateInUtc(const std::optional<api::DateTime>& t)
{
    if (!t)
        return std::nullopt;
    return localWallClockToUtc(*t);
}

template <class Item>
auto priceBatchItemsOnWire(const QList<Item>& items) -> QList<decltype(items.first().toTallyraCore())>
{
    QList<decltype(items.first().toTallyraCore())> wire;
    wire.reserve(items.size());
    for (const Item& item : items)
        wire.append(item.toTallyraCore());
    return wire;
}

} // namespace

PriceBrand PriceBrand::fromTallyraCore(const api::PriceBrandResponseSchema& wire) { return {wire.brandUid, wire.name}; }

std::size_t PriceBrand::hash() const { return model_hash::fields("PriceBrand", brandUid, name); }

TALLYRA_MODEL_FROM_WIRE(PriceProductGroup, api::PriceProductGroupResponseSchema, productGroupUid, name, path)

QString PriceProductGroup::pathString() const
{
    QStringList names;
    const ProductGroupPath* last = nullptr;
    // One element per step at most, so a chain that runs in a circle ends too.
    for (qsizetype step = 0; step < path.size(); ++step) {
        const ProductGroupPath* next = nullptr;
        for (const ProductGroupPath& element : path) {
            const bool fits = last ? element.parentUid == last->productGroupUid : element.parentUid.isEmpty();
            if (fits) {
                next = &element;
                break;
            }
        }
        if (!next)
            break;
        names.append(next->name);
        last = next;
    }
    return names.join(QStringLiteral(" / "));
}

PricelistPrice PricelistPrice::fromTallyraCore(const api::PriceResponseSchema& wire)
{
    PricelistPrice model;
    TALLYRA_FIELDS_FROM_WIRE(price, priceUid, pricelistUid, productExternalId, productUid, productName,
                             productRecommendedRetailPrice, productSku, brand, productGroup);
    model.createdAt = toLocalWallClock(wire.createdAt);
    model.fromDate = toLocalWallClock(wire.fromDate);
    if (const auto end = nullIfApiMinDateTime(wire.toDate))
        model.toDate = toLocalWallClock(*end);
    model.lastModifiedAt = toLocalWallClock(wire.lastModifiedAt);
    return model;
}

std::size_t PricelistPrice::hash() const
{
    return model_hash::fields("PricelistPrice", createdAt, fromDate, toDate, lastModifiedAt, price, priceUid,
                              pricelistUid, productExternalId, productUid, productName, productRecommendedRetailPrice,
                              productSku, brand, productGroup);
}

PricelistPriceListResponse PricelistPriceListResponse::fromTallyraCore(const api::PriceListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &PricelistPrice::fromTallyraCore)};
}

api::PriceSearchRequest PricelistPriceSearch::toTallyraCore() const
{
    api::PriceSearchRequest wire;
    wire.query = query;
    wire.fromDate = priceDateInUtc(fromDate);
    wire.toDate = priceDateInUtc(toDate);
    return wire;
}

api::PriceCreateSchema PricelistPriceCreate::toTallyraCore() const
{
    const PricelistPriceCreate& model = *this;
    api::PriceCreateSchema wire;
    TALLYRA_FIELDS_TO_WIRE(price, productUid);
    wire.priceUid = priceUid;
    wire.fromDate = localWallClockToUtc(fromDate);
    return wire;
}

TALLYRA_MODEL_TO_WIRE(PriceUpdateBatch, api::PriceUpdateBatchSchema, priceUid, fromDate, price)

api::PriceDeleteBatchSchema PriceDeleteBatch::toTallyraCore() const
{
    api::PriceDeleteBatchSchema wire;
    wire.priceUid = priceUid;
    return wire;
}

api::PriceBatchRequestSchema PriceBatchCreate::toTallyraCore() const
{
    api::PriceBatchRequestSchema wire;
    if (update)
        wire.update = priceBatchItemsOnWire(*update);
    if (delete_)
        wire.delete_ = priceBatchItemsOnWire(*delete_);
    return wire;
}

PriceBatchItemResult PriceBatchItemResult::fromTallyraCore(const api::PriceBatchResponseItemPriceSchema& wire)
{
    PriceBatchItemResult result;
    result.success = wire.success;
    for (const auto& e : wire.errors)
        result.errors.append({e.priceUid, e.errorCode, e.message});
    return result;
}

PriceBatchResult PriceBatchResult::fromTallyraCore(const api::PriceBatchResponseSchema& wire)
{
    return {PriceBatchItemResult::fromTallyraCore(wire.update), PriceBatchItemResult::fromTallyraCore(wire.delete_)};
}

std::optional<QString> PriceBatchResult::firstRefusalText() const
{
    for (const auto* kind : {&update, &delete_})
        if (!kind->errors.isEmpty()) {
            const PriceBatchItemError& e = kind->errors.first();
            return e.message.isEmpty() ? e.errorCode : e.message;
        }
    return std::nullopt;
}

QList<QString> PriceBatchResult::refusedDeletes() const
{
    QList<QString> uids;
    for (const auto& e : delete_.errors)
        uids.append(e.priceUid);
    return uids;
}

PricelistPriceFormData PricelistPriceFormData::fromPrice(const PricelistPrice& price)
{
    return {price, price.price, price.fromDate, TimeOfDay{price.fromDate.hour(), price.fromDate.minute()}};
}

} // namespace tallyra

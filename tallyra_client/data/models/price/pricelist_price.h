#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/time/time_of_day.h"
#include "data/base_list_response.h"
#include "data/models/product/product_group_path.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct PriceBatchRequestSchema;
struct PriceBatchResponseItemPriceSchema;
struct PriceBatchResponseSchema;
struct PriceBrandResponseSchema;
struct PriceCreateSchema;
struct PriceDeleteBatchSchema;
struct PriceListResponse;
struct PriceProductGroupResponseSchema;
struct PriceResponseSchema;
struct PriceSearchRequest;
struct PriceUpdateBatchSchema;
} // namespace tallyra::api

namespace tallyra {

struct PriceBrand {
    QString brandUid;
    QString name;

    static PriceBrand fromTallyraCore(const api::PriceBrandResponseSchema& wire);
    bool operator==(const PriceBrand&) const = default;
    std::size_t hash() const;
};

struct PriceProductGroup {
    QString productGroupUid;
    QString name;
    // The chain from the root group to this one, in the order sent.
    QList<ProductGroupPath> path;

    static PriceProductGroup fromTallyraCore(const api::PriceProductGroupResponseSchema& wire);

    // The names from the root down, joined by " / ". A broken chain stops where it breaks;
    // without a root it is the empty text.
    QString pathString() const;

    bool operator==(const PriceProductGroup&) const = default;
    std::size_t hash() const;
};

// One product's price in a pricelist from a date on; dates in local time.
struct PricelistPrice {
    api::DateTime createdAt;
    api::DateTime fromDate;
    // None when the price has no end.
    std::optional<api::DateTime> toDate;
    api::DateTime lastModifiedAt;
    // Minor units.
    qint64 price = 0;
    QString priceUid;
    QString pricelistUid;
    QString productExternalId;
    QString productUid;
    QString productName;
    std::optional<qint64> productRecommendedRetailPrice;
    QString productSku;
    PriceBrand brand;
    PriceProductGroup productGroup;

    static PricelistPrice fromTallyraCore(const api::PriceResponseSchema& wire);
    bool operator==(const PricelistPrice&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const PricelistPrice& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct PricelistPriceListResponse : BaseListResponse<PricelistPrice> {
    static PricelistPriceListResponse fromTallyraCore(const api::PriceListResponse& wire);
};

// The dates go in UTC.
struct PricelistPriceSearch {
    std::optional<QString> query;
    std::optional<api::DateTime> fromDate;
    std::optional<api::DateTime> toDate;

    api::PriceSearchRequest toTallyraCore() const;
    bool operator==(const PricelistPriceSearch&) const = default;
};

// A product added to a pricelist; fromDate goes in UTC.
struct PricelistPriceCreate {
    api::DateTime fromDate;
    qint64 price = 0;
    QString productUid;
    // The client-made uid of the new price, kept across every try of the same input.
    std::optional<QString> priceUid{};

    api::PriceCreateSchema toTallyraCore() const;
    bool operator==(const PricelistPriceCreate&) const = default;
};

// A changed price; fromDate is sent as held (the caller gives it in UTC).
struct PriceUpdateBatch {
    QString priceUid;
    api::DateTime fromDate;
    qint64 price = 0;

    api::PriceUpdateBatchSchema toTallyraCore() const;
    bool operator==(const PriceUpdateBatch&) const = default;
};

struct PriceDeleteBatch {
    QString priceUid;

    api::PriceDeleteBatchSchema toTallyraCore() const;
    bool operator==(const PriceDeleteBatch&) const = default;
};

// Changes and removals of prices sent in one request.
struct PriceBatchCreate {
    std::optional<QList<PriceUpdateBatch>> update;
    std::optional<QList<PriceDeleteBatch>> delete_;

    api::PriceBatchRequestSchema toTallyraCore() const;
    bool operator==(const PriceBatchCreate&) const = default;
};

// One batch item the backend refused.
struct PriceBatchItemError {
    QString priceUid;
    QString errorCode;
    QString message;

    bool operator==(const PriceBatchItemError&) const = default;
};

// How many items of one kind landed, and the ones refused.
struct PriceBatchItemResult {
    qint64 success = 0;
    QList<PriceBatchItemError> errors;

    static PriceBatchItemResult fromTallyraCore(const api::PriceBatchResponseItemPriceSchema& wire);
    bool operator==(const PriceBatchItemResult&) const = default;
};

// The backend's answer to a price batch: the changed and the removed prices.
struct PriceBatchResult {
    PriceBatchItemResult update;
    PriceBatchItemResult delete_;

    static PriceBatchResult fromTallyraCore(const api::PriceBatchResponseSchema& wire);

    // The user's text of the first refused item, changes before removals: its message, its code
    // when the message is empty; none when every item landed.
    std::optional<QString> firstRefusalText() const;
    // The uids of the refused removals.
    QList<QString> refusedDeletes() const;

    bool operator==(const PriceBatchResult&) const = default;
};

// The edited values of one price row.
struct PricelistPriceFormData {
    PricelistPrice price;
    qint64 newPrice = 0;
    api::DateTime fromDate;
    TimeOfDay fromTime;

    // The price's own amount and start, the hour and minute of that start.
    static PricelistPriceFormData fromPrice(const PricelistPrice& price);

    bool operator==(const PricelistPriceFormData&) const = default;
};

} // namespace tallyra

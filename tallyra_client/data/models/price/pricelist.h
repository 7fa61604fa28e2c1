#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct PricelistCreateRequestSchema;
struct PricelistListResponse;
struct PricelistResponseSchema;
struct PricelistUpdateRequestSchema;
} // namespace tallyra::api

namespace tallyra {

// A named list of product prices of the tenant.
struct Pricelist {
    api::DateTime createdAt;
    QString externalId;
    api::DateTime lastModifiedAt;
    QString name;
    QString pricelistUid;

    static Pricelist fromTallyraCore(const api::PricelistResponseSchema& wire);
    bool operator==(const Pricelist&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const Pricelist& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct PricelistListResponse : BaseListResponse<Pricelist> {
    static PricelistListResponse fromTallyraCore(const api::PricelistListResponse& wire);
};

struct PricelistCreate {
    std::optional<QString> externalId;
    std::optional<QString> name;
    // The client-made uid of the new pricelist, kept across every try of the same form.
    std::optional<QString> pricelistUid{};

    api::PricelistCreateRequestSchema toTallyraCore() const;
    bool operator==(const PricelistCreate&) const = default;
};

struct PricelistUpdate {
    QString name;

    api::PricelistUpdateRequestSchema toTallyraCore() const;
    bool operator==(const PricelistUpdate&) const = default;
};

// The values of the pricelist create dialog.
struct PricelistCreateFormData {
    QString name;
    QString externalId;

    bool operator==(const PricelistCreateFormData&) const = default;
};

} // namespace tallyra

#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"

namespace tallyra::api {
struct CurrencyListResponse;
struct CurrencyResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A currency of the tenant with its exchange rate.
struct CurrencyDetails {
    QString currencyUid;
    QString currencyCode;
    // As the backend sends it.
    qint64 exchangeRate = 0;
    // The wire instant on the local wall clock, as ISO-8601 text without a zone.
    QString lastModifiedAt;

    static CurrencyDetails fromTallyraCore(const api::CurrencyResponseSchema& wire);

    bool operator==(const CurrencyDetails&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const CurrencyDetails& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// One page of the tenant's currencies.
struct CurrencyListResponse : BaseListResponse<CurrencyDetails> {
    // Fails with api::DecodeError when the answer has no paging.
    static CurrencyListResponse fromTallyraCore(const api::CurrencyListResponse& wire);
};

} // namespace tallyra

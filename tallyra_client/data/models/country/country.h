/*
 * Holds a country as a plain value, comparable and usable as a Qt hash key, and the list page that
 * carries such values.
 */
#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct CountryListResponse;
struct CountrySchema;
} // namespace tallyra::api

namespace tallyra {

struct Country {
    QString code;
    QString countryUid;
    api::DateTime createdAt;
    // The currency code.
    QString currency;
    api::DateTime lastModifiedAt;
    QString name;
    QString phonePrefix;

    static Country fromTallyraCore(const api::CountrySchema& wire);

    // Compares timestamps too, so two copies of one country with different lastModifiedAt are
    // unequal.
    bool operator==(const Country&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const Country& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct CountryListResponse : BaseListResponse<Country> {
    static CountryListResponse fromTallyraCore(const api::CountryListResponse& wire);
};

} // namespace tallyra

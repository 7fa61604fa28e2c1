#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/tenant_enums.h"
#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct StoreAddressListResponse;
struct StoreAddressResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// An invoice or delivery address that a store uses when it buys.
struct StoreAddress {
    QString storeAddressUid;
    QString companyName;
    QString vatNumber;
    QString address;
    QString postalCode;
    QString city;
    QString countryCode;
    QString email;
    QString phone;
    StoreAddressTypeENUM type = StoreAddressTypeENUM::unknown;
    // The store's default address of its type.
    bool default_ = false;
    QString createdBy;
    api::DateTime createdAt;
    QString lastModifiedBy;
    api::DateTime lastModifiedAt;

    static StoreAddress fromTallyraCore(const api::StoreAddressResponseSchema& wire);
    bool operator==(const StoreAddress&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const StoreAddress& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// One page of a store's addresses.
struct StoreAddressListResponse : BaseListResponse<StoreAddress> {
    static StoreAddressListResponse fromTallyraCore(const api::StoreAddressListResponse& wire);

    // The addresses of each type, in page order; those of unknown type are in neither.
    QList<StoreAddress> invoiceAddresses() const;
    QList<StoreAddress> deliveryAddresses() const;
};

} // namespace tallyra

#include "data/models/store/store_address.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/StoreAddressListResponse.h"

namespace tallyra {

namespace {
QList<StoreAddress> ofType(const QList<StoreAddress>& all, StoreAddressTypeENUM type)
{
    QList<StoreAddress> out;
    for (const auto& a : all) {
        if (a.type == type)
            out.append(a);
    }
    return out;
}
} // namespace

StoreAddress StoreAddress::fromTallyraCore(const api::StoreAddressResponseSchema& wire)
{
    StoreAddress a;
    a.storeAddressUid = wire.storeAddressUid;
    a.companyName = wire.companyName;
    a.vatNumber = wire.vatNumber;
    a.address = wire.address;
    a.postalCode = wire.postalCode;
    a.city = wire.city;
    a.countryCode = wire.countryCode;
    a.email = wire.email;
    a.phone = wire.phone;
    a.type = toClientEnum(wire.type);
    a.default_ = wire.default_;
    a.createdBy = wire.createdBy;
    a.createdAt = wire.createdAt;
    a.lastModifiedBy = wire.lastModifiedBy;
    a.lastModifiedAt = wire.lastModifiedAt;
    return a;
}

std::size_t StoreAddress::hash() const
{
    return model_hash::fields("StoreAddress", storeAddressUid, companyName, vatNumber, address, postalCode, city,
                              countryCode, email, phone, type, default_, createdBy, createdAt, lastModifiedBy,
                              lastModifiedAt);
}

StoreAddressListResponse StoreAddressListResponse::fromTallyraCore(const api::StoreAddressListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &StoreAddress::fromTallyraCore)};
}

QList<StoreAddress> StoreAddressListResponse::invoiceAddresses() const
{
    return ofType(items, StoreAddressTypeENUM::purchaseInvoiceAddress);
}

QList<StoreAddress> StoreAddressListResponse::deliveryAddresses() const
{
    return ofType(items, StoreAddressTypeENUM::deliveryAddress);
}

} // namespace tallyra

#include "data/models/store/store_address.h"

#include "data/models/model_fields.h"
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

TALLYRA_MODEL_FROM_WIRE(StoreAddress, api::StoreAddressResponseSchema, storeAddressUid, companyName, vatNumber, address,
                        postalCode, city, countryCode, email, phone, type, default_, createdBy, createdAt,
                        lastModifiedBy, lastModifiedAt)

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

#include "data/models/supplier/supplier.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/SupplierCreateRequestSchema.h"
#include "tallyra_api/gen/SupplierListResponse.h"
#include "tallyra_api/gen/SupplierNameResponseSchema.h"
#include "tallyra_api/gen/SupplierProductListResponse.h"
#include "tallyra_api/gen/SupplierProductUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplierUpdateRequestSchema.h"

namespace tallyra {

Supplier Supplier::fromTallyraCore(const api::SupplierResponseSchema& wire)
{
    return {wire.address,
            wire.city,
            wire.contactEmail,
            wire.contactName,
            wire.countryCode,
            wire.createdAt,
            wire.email,
            wire.externalId,
            wire.lastModifiedAt,
            wire.name,
            wire.phone,
            wire.postalCode,
            wire.supplierUid,
            wire.vatNumber,
            wire.fixedDiscountRate,
            wire.currency,
            wire.freightPercentage,
            wire.representedStoreUid,
            wire.rmaEmail};
}

std::optional<QString> Supplier::rmaRecipientEmail() const
{
    if (rmaEmail && !rmaEmail->isEmpty())
        return rmaEmail;
    if (!email.isEmpty())
        return email;
    return std::nullopt;
}

std::size_t Supplier::hash() const
{
    return model_hash::fields("Supplier", address, city, contactEmail, contactName, countryCode, createdAt, email,
                              externalId, lastModifiedAt, name, phone, postalCode, supplierUid, vatNumber,
                              fixedDiscountRate, currency, freightPercentage, representedStoreUid, rmaEmail);
}

SupplierListResponse SupplierListResponse::fromTallyraCore(const api::SupplierListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Supplier::fromTallyraCore)};
}

namespace {

// Create and update carry the same fields under the same names.
template <class Wire, class Request>
Wire supplierRequestOnWire(const Request& r)
{
    Wire wire;
    wire.address = r.address;
    wire.city = r.city;
    wire.countryCode = r.countryCode;
    wire.email = r.email;
    wire.externalId = r.externalId;
    wire.name = r.name;
    wire.phone = r.phone;
    wire.postalCode = r.postalCode;
    wire.vatNumber = r.vatNumber;
    wire.fixedDiscountRate = r.fixedDiscountRate;
    wire.currency = r.currency;
    wire.freightPercentage = r.freightPercentage;
    wire.rmaEmail = r.rmaEmail;
    return wire;
}

} // namespace

api::SupplierCreateRequestSchema SupplierCreate::toTallyraCore() const
{
    api::SupplierCreateRequestSchema wire = supplierRequestOnWire<api::SupplierCreateRequestSchema>(*this);
    wire.supplierUid = supplierUid;
    return wire;
}

api::SupplierUpdateRequestSchema SupplierUpdate::toTallyraCore() const
{
    return supplierRequestOnWire<api::SupplierUpdateRequestSchema>(*this);
}

SupplierProduct SupplierProduct::fromTallyraCore(const api::SupplierProductResponseSchema& wire)
{
    return {wire.createdAt,     wire.lastModifiedAt,     wire.productUid, wire.supplierUid,
            wire.purchasePrice, wire.supplierProductUid, wire.supplierSku};
}

std::size_t SupplierProduct::hash() const
{
    return model_hash::fields("SupplierProduct", createdAt, lastModifiedAt, productUid, supplierUid, purchasePrice,
                              supplierProductUid, supplierSku);
}

SupplierProductListResponse SupplierProductListResponse::fromTallyraCore(const api::SupplierProductListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &SupplierProduct::fromTallyraCore)};
}

api::SupplierProductUpdateRequestSchema SupplierProductUpdate::toTallyraCore() const
{
    api::SupplierProductUpdateRequestSchema wire;
    wire.purchasePrice = purchasePrice;
    wire.supplierSku = supplierSku;
    return wire;
}

SupplierRef SupplierRef::fromTallyraCore(const api::SupplierNameResponseSchema& wire)
{
    return {wire.supplierUid, wire.name};
}

} // namespace tallyra

#include "data/models/supplier/supplier.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/SupplierCreateRequestSchema.h"
#include "tallyra_api/gen/SupplierListResponse.h"
#include "tallyra_api/gen/SupplierNameResponseSchema.h"
#include "tallyra_api/gen/SupplierProductListResponse.h"
#include "tallyra_api/gen/SupplierProductUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplierUpdateRequestSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(Supplier, api::SupplierResponseSchema, address, city, contactEmail, contactName, countryCode,
                        createdAt, email, externalId, lastModifiedAt, name, phone, postalCode, supplierUid, vatNumber,
                        fixedDiscountRate, currency, freightPercentage, representedStoreUid, rmaEmail)

std::optional<QString> Supplier::rmaRecipientEmail() const
{
    if (rmaEmail && !rmaEmail->isEmpty())
        return rmaEmail;
    if (!email.isEmpty())
        return email;
    return std::nullopt;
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
    const Request& model = r;
    Wire wire;
    TALLYRA_FIELDS_TO_WIRE(address, city, countryCode, email, externalId, name, phone, postalCode, vatNumber,
                           fixedDiscountRate, currency, freightPercentage, rmaEmail);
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

TALLYRA_MODEL_FROM_WIRE(SupplierProduct, api::SupplierProductResponseSchema, createdAt, lastModifiedAt, productUid,
                        supplierUid, purchasePrice, supplierProductUid, supplierSku)

SupplierProductListResponse SupplierProductListResponse::fromTallyraCore(const api::SupplierProductListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &SupplierProduct::fromTallyraCore)};
}

TALLYRA_MODEL_TO_WIRE(SupplierProductUpdate, api::SupplierProductUpdateRequestSchema, purchasePrice, supplierSku)

SupplierRef SupplierRef::fromTallyraCore(const api::SupplierNameResponseSchema& wire)
{
    return {wire.supplierUid, wire.name};
}

} // namespace tallyra

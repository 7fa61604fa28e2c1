/*
 * Turns the client's purchase order requests into the wire records the API takes. Data flows one
 * way: a caller fills a request struct, and toTallyraCore copies it into a fresh record and leaves
 * the request as it was. A new order converts its lines through their own toTallyraCore. The
 * factories run before that, to prefill an invoice address or build a status change. The field
 * macros are given only field names, so a converter that uses them needs locals called model and
 * wire.
 */
#include "data/models/purchasing/purchase_order_requests.h"

#include "data/models/model_fields.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/store/store_address.h"
#include "tallyra_api/gen/PurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/PurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/TenantPurchaseOrderSearchSchema.h"

namespace tallyra {

namespace {

// No day stays no day. A given day passes only its calendar fields, so 5 March 2024 goes in as
// 2024, 3, 5 with no time of day. Leave the optional empty for an unknown day: an invalid QDate
// inside it would yield zeros for all three.
std::optional<api::DateTime> purchaseDayOnWire(const std::optional<QDate>& day)
{
    if (!day)
        return std::nullopt;
    return api::DateTime::fromFields(day->year(), day->month(), day->day());
}

// Serves both create and update, whose address structs get the same seven fields from one header
// macro. Callers name Wire themselves, since it appears only as the return type; Address is
// deduced.
template <class Wire, class Address>
Wire purchaseInvoiceAddressOnWire(const Address& a)
{
    const Address& model = a;
    Wire wire;
    TALLYRA_FIELDS_TO_WIRE(companyName, address, postalCode, city, countryCode, vatNumber, email);
    return wire;
}

} // namespace

api::PurchaseOrderItemCreateSchema PurchaseOrderItemCreate::toTallyraCore() const
{
    const PurchaseOrderItemCreate& model = *this;
    api::PurchaseOrderItemCreateSchema wire;
    TALLYRA_FIELDS_TO_WIRE(productUid, quantityOrdered, supplierSku, unitPrice, note);
    wire.purchaseOrderItemUid = purchaseOrderItemUid;
    wire.expectedDeliveryDate = purchaseDayOnWire(expectedDeliveryDate);
    return wire;
}

api::PurchaseOrderItemUpdateSchema PurchaseOrderItemUpdate::toTallyraCore() const
{
    const PurchaseOrderItemUpdate& model = *this;
    api::PurchaseOrderItemUpdateSchema wire;
    TALLYRA_FIELDS_TO_WIRE(quantityOrdered, supplierSku, unitPrice, note, sortOrder);
    wire.expectedDeliveryDate = purchaseDayOnWire(expectedDeliveryDate);
    return wire;
}

api::PurchaseOrderCreateSchema_AutoOrderProposal PurchaseOrderCreateAutoOrderProposal::toTallyraCore() const
{
    const PurchaseOrderCreateAutoOrderProposal& model = *this;
    api::PurchaseOrderCreateSchema_AutoOrderProposal wire;
    TALLYRA_FIELDS_TO_WIRE(warehouseUid, countReservedItems);
    // Set by hand because the model has no such field, so a caller cannot switch it off.
    wire.honorTradeUnits = true;
    return wire;
}

PurchaseOrderCreateInvoiceAddress PurchaseOrderCreateInvoiceAddress::fromStoreAddress(const StoreAddress& a)
{
    // The values are matched by position, so their order must follow the field macro in the
    // header. All seven targets have the same type, so two swapped entries could compile
    // unnoticed.
    return {a.companyName, a.address, a.postalCode, a.city, a.countryCode, a.vatNumber, a.email};
}

api::PurchaseOrderInvoiceAddressCreateSchema PurchaseOrderCreateInvoiceAddress::toTallyraCore() const
{
    return purchaseInvoiceAddressOnWire<api::PurchaseOrderInvoiceAddressCreateSchema>(*this);
}

api::PurchaseOrderCreateSchema PurchaseOrderCreate::toTallyraCore() const
{
    const PurchaseOrderCreate& model = *this;
    api::PurchaseOrderCreateSchema wire;
    TALLYRA_FIELDS_TO_WIRE(deliveryAddress, deliveryCity, deliveryName, deliveryPostalCode, supplierUid, currency,
                           exchangeRate, autoOrderProposal, invoiceAddress, purchaseOrderUid);
    // No list leaves wire.items at its default, while a present but empty list is still assigned,
    // as an empty one.
    if (items) {
        QList<api::PurchaseOrderItemCreateSchema> lines;
        lines.reserve(items->size());
        for (const auto& item : *items)
            lines.append(item.toTallyraCore());
        wire.items = lines;
    }
    return wire;
}

PurchaseOrderUpdateInvoiceAddress
PurchaseOrderUpdateInvoiceAddress::fromPurchaseOrderInvoiceAddress(const std::optional<PurchaseOrderInvoiceAddress>& a)
{
    // value_or returns a copy, so this works with or without an address, and later edits to the
    // result never reach the order.
    const PurchaseOrderInvoiceAddress from = a.value_or(PurchaseOrderInvoiceAddress{});
    return {from.companyName, from.address, from.postalCode, from.city, from.countryCode, from.vatNumber, from.email};
}

api::PurchaseOrderInvoiceAddressUpdateSchema PurchaseOrderUpdateInvoiceAddress::toTallyraCore() const
{
    return purchaseInvoiceAddressOnWire<api::PurchaseOrderInvoiceAddressUpdateSchema>(*this);
}

// Fields not set here stay empty optionals, so a status change cannot overwrite the note, freight
// or addresses. The supplier is set even when the text passed in is empty.
PurchaseOrderUpdate PurchaseOrderUpdate::statusChange(PurchaseOrderStatusENUM newStatus, const QString& supplier)
{
    PurchaseOrderUpdate update;
    update.status = newStatus;
    update.supplierUid = supplier;
    return update;
}

// Defines toTallyraCore from the field list. A field added to the struct must be named here too,
// or it will not reach the wire record.
TALLYRA_MODEL_TO_WIRE(PurchaseOrderUpdate, api::PurchaseOrderUpdateSchema, deliveryAddress, deliveryCity,
                      deliveryCountryCode, deliveryName, deliveryPostalCode, note, status, discountRate, freight,
                      supplierUid, invoiceAddress, reserveAfter)

api::TenantPurchaseOrderSearchSchema PurchaseOrderTenantSearch::toTallyraCore() const
{
    const PurchaseOrderTenantSearch& model = *this;
    api::TenantPurchaseOrderSearchSchema wire;
    TALLYRA_FIELDS_TO_WIRE(supplierUid, productUids, fromDateTime, toDateTime, query, storeUids, organizationUids,
                           hasConfirmedReceivements);
    // Statuses need converting one by one to the wire enum. No list and an empty list end up the
    // same here: nothing is appended.
    if (orderStatuses) {
        for (PurchaseOrderStatusENUM s : *orderStatuses)
            wire.orderStatuses.append(toTallyraCoreEnum(s));
    }
    return wire;
}

} // namespace tallyra

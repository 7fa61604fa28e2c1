#include "data/models/purchasing/purchase_order_requests.h"

#include "data/models/purchasing/purchase_order.h"
#include "data/models/store/store_address.h"
#include "tallyra_api/gen/PurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/PurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/TenantPurchaseOrderSearchSchema.h"

namespace tallyra {

namespace {

std::optional<api::DateTime> purchaseDayOnWire(const std::optional<QDate>& day)
{
    if (!day)
        return std::nullopt;
    return api::DateTime::fromFields(day->year(), day->month(), day->day());
}

template <class Wire, class Address>
Wire purchaseInvoiceAddressOnWire(const Address& a)
{
    Wire wire;
    wire.companyName = a.companyName;
    wire.address = a.address;
    wire.postalCode = a.postalCode;
    wire.city = a.city;
    wire.countryCode = a.countryCode;
    wire.vatNumber = a.vatNumber;
    wire.email = a.email;
    return wire;
}

} // namespace

api::PurchaseOrderItemCreateSchema PurchaseOrderItemCreate::toTallyraCore() const
{
    api::PurchaseOrderItemCreateSchema wire;
    wire.expectedDeliveryDate = purchaseDayOnWire(expectedDeliveryDate);
    wire.productUid = productUid;
    wire.quantityOrdered = quantityOrdered;
    wire.supplierSku = supplierSku;
    wire.unitPrice = unitPrice;
    wire.note = note;
    return wire;
}

api::PurchaseOrderItemUpdateSchema PurchaseOrderItemUpdate::toTallyraCore() const
{
    api::PurchaseOrderItemUpdateSchema wire;
    wire.expectedDeliveryDate = purchaseDayOnWire(expectedDeliveryDate);
    wire.quantityOrdered = quantityOrdered;
    wire.supplierSku = supplierSku;
    wire.unitPrice = unitPrice;
    wire.note = note;
    wire.sortOrder = sortOrder;
    return wire;
}

api::PurchaseOrderCreateSchema_AutoOrderProposal PurchaseOrderCreateAutoOrderProposal::toTallyraCore() const
{
    api::PurchaseOrderCreateSchema_AutoOrderProposal wire;
    wire.warehouseUid = warehouseUid;
    wire.countReservedItems = countReservedItems;
    wire.honorTradeUnits = true;
    return wire;
}

PurchaseOrderCreateInvoiceAddress PurchaseOrderCreateInvoiceAddress::fromStoreAddress(const StoreAddress& a)
{
    return {a.companyName, a.address, a.postalCode, a.city, a.countryCode, a.vatNumber, a.email};
}

api::PurchaseOrderInvoiceAddressCreateSchema PurchaseOrderCreateInvoiceAddress::toTallyraCore() const
{
    return purchaseInvoiceAddressOnWire<api::PurchaseOrderInvoiceAddressCreateSchema>(*this);
}

api::PurchaseOrderCreateSchema PurchaseOrderCreate::toTallyraCore() const
{
    api::PurchaseOrderCreateSchema wire;
    if (items) {
        QList<api::PurchaseOrderItemCreateSchema> lines;
        lines.reserve(items->size());
        for (const auto& item : *items)
            lines.append(item.toTallyraCore());
        wire.items = lines;
    }
    wire.deliveryAddress = deliveryAddress;
    wire.deliveryCity = deliveryCity;
    wire.deliveryName = deliveryName;
    wire.deliveryPostalCode = deliveryPostalCode;
    wire.supplierUid = supplierUid;
    wire.currency = currency;
    wire.exchangeRate = exchangeRate;
    if (autoOrderProposal)
        wire.autoOrderProposal = autoOrderProposal->toTallyraCore();
    if (invoiceAddress)
        wire.invoiceAddress = invoiceAddress->toTallyraCore();
    if (purchaseOrderUid)
        wire.purchaseOrderUid = *purchaseOrderUid;
    return wire;
}

PurchaseOrderUpdateInvoiceAddress
PurchaseOrderUpdateInvoiceAddress::fromPurchaseOrderInvoiceAddress(const std::optional<PurchaseOrderInvoiceAddress>& a)
{
    const PurchaseOrderInvoiceAddress from = a.value_or(PurchaseOrderInvoiceAddress{});
    return {from.companyName, from.address, from.postalCode, from.city, from.countryCode, from.vatNumber, from.email};
}

api::PurchaseOrderInvoiceAddressUpdateSchema PurchaseOrderUpdateInvoiceAddress::toTallyraCore() const
{
    return purchaseInvoiceAddressOnWire<api::PurchaseOrderInvoiceAddressUpdateSchema>(*this);
}

PurchaseOrderUpdate PurchaseOrderUpdate::statusChange(PurchaseOrderStatusENUM newStatus, const QString& supplier)
{
    PurchaseOrderUpdate update;
    update.status = newStatus;
    update.supplierUid = supplier;
    return update;
}

api::PurchaseOrderUpdateSchema PurchaseOrderUpdate::toTallyraCore() const
{
    api::PurchaseOrderUpdateSchema wire;
    wire.deliveryAddress = deliveryAddress;
    wire.deliveryCity = deliveryCity;
    wire.deliveryCountryCode = deliveryCountryCode;
    wire.deliveryName = deliveryName;
    wire.deliveryPostalCode = deliveryPostalCode;
    wire.note = note;
    if (status)
        wire.status = toTallyraCoreEnum(*status);
    wire.discountRate = discountRate;
    wire.freight = freight;
    wire.supplierUid = supplierUid;
    if (invoiceAddress)
        wire.invoiceAddress = invoiceAddress->toTallyraCore();
    wire.reserveAfter = reserveAfter;
    return wire;
}

api::TenantPurchaseOrderSearchSchema PurchaseOrderTenantSearch::toTallyraCore() const
{
    api::TenantPurchaseOrderSearchSchema wire;
    wire.supplierUid = supplierUid;
    wire.productUids = productUids;
    wire.fromDateTime = fromDateTime;
    wire.toDateTime = toDateTime;
    wire.query = query;
    wire.storeUids = storeUids;
    wire.organizationUids = organizationUids;
    if (orderStatuses) {
        for (PurchaseOrderStatusENUM s : *orderStatuses)
            wire.orderStatuses.append(toTallyraCoreEnum(s));
    }
    wire.hasConfirmedReceivements = hasConfirmedReceivements;
    return wire;
}

} // namespace tallyra

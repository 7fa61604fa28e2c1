#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct PurchaseOrderCreateSchema;
struct PurchaseOrderCreateSchema_AutoOrderProposal;
struct PurchaseOrderInvoiceAddressCreateSchema;
struct PurchaseOrderInvoiceAddressUpdateSchema;
struct PurchaseOrderItemCreateSchema;
struct PurchaseOrderItemUpdateSchema;
struct PurchaseOrderUpdateSchema;
struct TenantPurchaseOrderSearchSchema;
} // namespace tallyra::api

namespace tallyra {

struct PurchaseOrderInvoiceAddress;
struct StoreAddress;

// A new line. Quantity in hundredths; money in minor units.
struct PurchaseOrderItemCreate {
    std::optional<QDate> expectedDeliveryDate;
    QString productUid;
    qint64 quantityOrdered = 0;
    std::optional<QString> supplierSku;
    std::optional<qint64> unitPrice;
    std::optional<QString> note;
    // The client-made uid of the new line, kept across every try of the same add.
    std::optional<QString> purchaseOrderItemUid{};

    api::PurchaseOrderItemCreateSchema toTallyraCore() const;
    bool operator==(const PurchaseOrderItemCreate&) const = default;
};

// A change of a line; absent fields stay as they are.
struct PurchaseOrderItemUpdate {
    std::optional<QDate> expectedDeliveryDate;
    std::optional<qint64> quantityOrdered;
    std::optional<QString> supplierSku;
    std::optional<qint64> unitPrice;
    std::optional<QString> note;
    std::optional<qint64> sortOrder;

    api::PurchaseOrderItemUpdateSchema toTallyraCore() const;
    bool operator==(const PurchaseOrderItemUpdate&) const = default;
};

// Asks the backend to fill a new order with a proposal of what to buy; trade units are always honoured.
struct PurchaseOrderCreateAutoOrderProposal {
    QString warehouseUid;
    bool countReservedItems = false;

    api::PurchaseOrderCreateSchema_AutoOrderProposal toTallyraCore() const;
    bool operator==(const PurchaseOrderCreateAutoOrderProposal&) const = default;
};

// The invoice address a new purchase order and a change of one send.
#define TALLYRA_PURCHASE_ORDER_INVOICE_ADDRESS_FIELDS                                                                  \
    std::optional<QString> companyName;                                                                                \
    std::optional<QString> address;                                                                                    \
    std::optional<QString> postalCode;                                                                                 \
    std::optional<QString> city;                                                                                       \
    std::optional<QString> countryCode;                                                                                \
    std::optional<QString> vatNumber;                                                                                  \
    std::optional<QString> email;

struct PurchaseOrderCreateInvoiceAddress {
    TALLYRA_PURCHASE_ORDER_INVOICE_ADDRESS_FIELDS

    static PurchaseOrderCreateInvoiceAddress fromStoreAddress(const StoreAddress& address);
    api::PurchaseOrderInvoiceAddressCreateSchema toTallyraCore() const;
    bool operator==(const PurchaseOrderCreateInvoiceAddress&) const = default;
};

struct PurchaseOrderCreate {
    std::optional<QList<PurchaseOrderItemCreate>> items;
    QString deliveryAddress;
    QString deliveryCity;
    QString deliveryName;
    QString deliveryPostalCode;
    QString supplierUid;
    std::optional<QString> currency;
    std::optional<qint64> exchangeRate;
    std::optional<PurchaseOrderCreateAutoOrderProposal> autoOrderProposal;
    std::optional<PurchaseOrderCreateInvoiceAddress> invoiceAddress;
    // Made by the client, so that sending the same order again is refused as a duplicate.
    std::optional<QString> purchaseOrderUid;

    api::PurchaseOrderCreateSchema toTallyraCore() const;
    bool operator==(const PurchaseOrderCreate&) const = default;
};

struct PurchaseOrderUpdateInvoiceAddress {
    TALLYRA_PURCHASE_ORDER_INVOICE_ADDRESS_FIELDS

    // The order's address as it stands; seven empty texts without one.
    static PurchaseOrderUpdateInvoiceAddress
    fromPurchaseOrderInvoiceAddress(const std::optional<PurchaseOrderInvoiceAddress>& address);
    api::PurchaseOrderInvoiceAddressUpdateSchema toTallyraCore() const;
    bool operator==(const PurchaseOrderUpdateInvoiceAddress&) const = default;
};

// A change of a purchase order; only the fields given are sent.
struct PurchaseOrderUpdate {
    std::optional<QString> deliveryAddress;
    std::optional<QString> deliveryCity;
    std::optional<QString> deliveryCountryCode;
    std::optional<QString> deliveryName;
    std::optional<QString> deliveryPostalCode;
    std::optional<QString> note;
    std::optional<PurchaseOrderStatusENUM> status;
    std::optional<qint64> discountRate;
    std::optional<qint64> freight;
    std::optional<QString> supplierUid;
    std::optional<PurchaseOrderUpdateInvoiceAddress> invoiceAddress;
    std::optional<api::DateTime> reserveAfter;

    // A status change carries the new status and the order's supplier, nothing else.
    static PurchaseOrderUpdate statusChange(PurchaseOrderStatusENUM status, const QString& supplierUid);

    api::PurchaseOrderUpdateSchema toTallyraCore() const;
    bool operator==(const PurchaseOrderUpdate&) const = default;
};

// The filter of the purchase order search across the tenant.
struct PurchaseOrderTenantSearch {
    std::optional<QString> supplierUid;
    std::optional<QList<QString>> productUids;
    std::optional<api::DateTime> fromDateTime;
    std::optional<api::DateTime> toDateTime;
    std::optional<QString> query;
    std::optional<QList<QString>> storeUids;
    std::optional<QList<QString>> organizationUids;
    // The wire record always carries the list: none goes as an empty one.
    std::optional<QList<PurchaseOrderStatusENUM>> orderStatuses;
    std::optional<bool> hasConfirmedReceivements;

    api::TenantPurchaseOrderSearchSchema toTallyraCore() const;
    bool operator==(const PurchaseOrderTenantSearch&) const = default;
};

} // namespace tallyra

#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_item.h"
#include "data/models/store/store_ref.h"
#include "data/models/supplier/supplier.h"
#include "data/models/warehouse/warehouse_ref.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ReceivementCreateRequestSchema;
struct ReceivementItemCreateRequestSchema;
struct ReceivementItemResponseSchema;
struct ReceivementItemUpdateRequestSchema;
struct ReceivementListResponse;
struct ReceivementResponseSchema;
struct ReceivementUpdateRequestSchema;
} // namespace tallyra::api

namespace tallyra {

// One line of a delivery booked in. Quantity in hundredths; money in minor units.
struct ReceivementItem {
    TALLYRA_RECEIVEMENT_ITEM_FIELDS

    static ReceivementItem fromTallyraCore(const api::ReceivementItemResponseSchema& wire);
    bool operator==(const ReceivementItem&) const = default;
};

// One delivery of goods booked in against a purchase order.
struct Receivement {
    api::DateTime createdAt;
    QString createdBy;
    QString externalId;
    QList<ReceivementItem> items;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    // The supplier's packing list number.
    QString packingList;
    QString receivementUid;
    ReceivementStatusENUM status = ReceivementStatusENUM::unknown;
    // The three dates are none when the backend sends its empty date.
    std::optional<api::DateTime> expectedArrival;
    std::optional<api::DateTime> expectedDispatch;
    QString supplierOrderReference;
    PurchaseOrderRef purchaseOrder;
    SupplierRef supplier;
    StoreRef store;
    OrganizationRef organization;
    WarehouseRef warehouse;
    std::optional<api::DateTime> receivedAt;

    static Receivement fromTallyraCore(const api::ReceivementResponseSchema& wire);
    bool operator==(const Receivement&) const = default;
};

struct ReceivementListResponse : BaseListResponse<Receivement> {
    static ReceivementListResponse fromTallyraCore(const api::ReceivementListResponse& wire);
};

// A new line: one per serial number (quantity 100 with the line's unit cost), or one with the
// counted quantity and the note.
struct ReceivementItemCreate {
    QString purchaseOrderItemUid;
    qint64 quantity = 0;
    std::optional<QString> serialnumber;
    std::optional<qint64> unitCost;
    std::optional<QString> note;
    // The client-made uid of the new line, kept across every try of the same input.
    std::optional<QString> receivementItemUid{};

    api::ReceivementItemCreateRequestSchema toTallyraCore() const;
    bool operator==(const ReceivementItemCreate&) const = default;
};

// A new receivement. The caller makes receivementUid once and sends it unchanged on every
// attempt, so that a repeated create is refused as a duplicate.
struct ReceivementCreate {
    QString receivementUid;
    // Always sent, also when empty.
    QList<ReceivementItemCreate> items;
    std::optional<QString> packingList;
    QString purchaseOrderUid;
    ReceivementStatusENUM status = ReceivementStatusENUM::unknown;
    // The warehouse the goods go into.
    QString warehouseUid;
    std::optional<api::DateTime> expectedArrival;
    std::optional<api::DateTime> expectedDispatch;
    std::optional<QString> supplierOrderReference;

    api::ReceivementCreateRequestSchema toTallyraCore() const;
    bool operator==(const ReceivementCreate&) const = default;
};

struct ReceivementUpdate {
    std::optional<QString> packingList;
    ReceivementStatusENUM status = ReceivementStatusENUM::unknown;
    std::optional<api::DateTime> expectedArrival;
    std::optional<api::DateTime> expectedDispatch;
    std::optional<QString> supplierOrderReference;
    std::optional<QString> warehouseUid;

    api::ReceivementUpdateRequestSchema toTallyraCore() const;
    bool operator==(const ReceivementUpdate&) const = default;
};

// A change of a line; the unit cost is always sent.
struct ReceivementItemUpdate {
    QString purchaseOrderItemUid;
    qint64 quantity = 0;
    std::optional<QString> serialnumber;
    qint64 unitCost = 0;
    std::optional<QString> note;

    api::ReceivementItemUpdateRequestSchema toTallyraCore() const;
    bool operator==(const ReceivementItemUpdate&) const = default;
};

} // namespace tallyra

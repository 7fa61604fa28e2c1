/*
 * Describes the history of a serial number as value types. An entry holds a date, a kind, a title
 * and a store, plus optional records that point to the documents behind the event. The
 * fromTallyraCore functions fill these types from the wire, and the list response keeps them in a
 * BaseListResponse. Equality is member by member, and hash() gives the matching value for hashed
 * containers.
 */
#pragma once

#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/product_enums.h"
#include "data/base_list_response.h"
#include "data/models/store/store_ref.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
// Forward declarations suffice for reference parameters and keep the generated headers out of the
// files that include this one.
struct SerialTimelineEntrySchema;
struct SerialTimelineListResponse;
struct SerialTimelineProductSchema;
struct SerialTimelineReceivementSchema;
struct SerialTimelineRmaOrderSchema;
struct SerialTimelineSalesOrderSchema;
struct SerialTimelineServiceOrderSchema;
struct SerialTimelineStocktakingSchema;
} // namespace tallyra::api

namespace tallyra {

// The records a dated entry of a serial number's history may name.

struct SerialTimelineProduct {
    QString productUid;
    QString name;
    QString sku;

    static SerialTimelineProduct fromTallyraCore(const api::SerialTimelineProductSchema& wire);
    bool operator==(const SerialTimelineProduct&) const = default;
    // Must agree with operator==: two equal records have to give the same hash, so a hash may use
    // compared members but nothing else.
    std::size_t hash() const;
};

// The member order matters here and in the records below, because their converters fill them by
// position.
struct SerialTimelineServiceOrder {
    QString serviceOrderUid;
    QString serviceNumber;

    static SerialTimelineServiceOrder fromTallyraCore(const api::SerialTimelineServiceOrderSchema& wire);
    bool operator==(const SerialTimelineServiceOrder&) const = default;
    std::size_t hash() const;
};

struct SerialTimelineSalesOrder {
    QString orderUid;
    QString orderNumber;

    static SerialTimelineSalesOrder fromTallyraCore(const api::SerialTimelineSalesOrderSchema& wire);
    bool operator==(const SerialTimelineSalesOrder&) const = default;
    std::size_t hash() const;
};

struct SerialTimelineReceivement {
    QString receivementUid;
    QString packingList;

    static SerialTimelineReceivement fromTallyraCore(const api::SerialTimelineReceivementSchema& wire);
    bool operator==(const SerialTimelineReceivement&) const = default;
    std::size_t hash() const;
};

struct SerialTimelineRmaOrder {
    QString rmaOrderUid;
    QString rmaNumber;

    static SerialTimelineRmaOrder fromTallyraCore(const api::SerialTimelineRmaOrderSchema& wire);
    bool operator==(const SerialTimelineRmaOrder&) const = default;
    std::size_t hash() const;
};

// Carries a uid alone, so there is no number or name to show for a stocktaking.
struct SerialTimelineStocktaking {
    QString stocktakingUid;

    static SerialTimelineStocktaking fromTallyraCore(const api::SerialTimelineStocktakingSchema& wire);
    bool operator==(const SerialTimelineStocktaking&) const = default;
    std::size_t hash() const;
};

// One dated event in the history of a serial number, in the store where it happened.
struct SerialTimelineEntry {
    api::DateTime occurredAt;
    // Stays unknown until a conversion sets it, so a default-built entry claims no particular
    // kind.
    SerialTimelineEntryKindENUM kind = SerialTimelineEntryKindENUM::unknown;
    QString title;
    StoreRef store;
    // This and the following records are independent optionals. The type does not tie them to
    // kind, so test each one before reading it; none or several may be set as far as the struct is
    // concerned.
    std::optional<SerialTimelineProduct> product;
    std::optional<SerialTimelineServiceOrder> serviceOrder;
    std::optional<SerialTimelineSalesOrder> salesOrder;
    std::optional<SerialTimelineReceivement> receivement;
    std::optional<SerialTimelineRmaOrder> rmaOrder;
    std::optional<SerialTimelineStocktaking> stocktaking;

    static SerialTimelineEntry fromTallyraCore(const api::SerialTimelineEntrySchema& wire);

    // Two entries differ when one has a record and the other has none, even if the rest matches.
    bool operator==(const SerialTimelineEntry&) const = default;
    std::size_t hash() const;
};

// Of the types here the entry alone has a qHash overload; the records it names offer just hash().
inline std::size_t qHash(const SerialTimelineEntry& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// The entries in the order the backend sent them.
struct SerialTimelineListResponse : BaseListResponse<SerialTimelineEntry> {
    static SerialTimelineListResponse fromTallyraCore(const api::SerialTimelineListResponse& wire);
};

} // namespace tallyra

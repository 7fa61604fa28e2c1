#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"
#include "core/files/base64_encoded_file.h"
#include "core/state/async_data.h"
#include "data/models/purchasing/rma_order.h"
#include "data/models/reasons/reason.h"
#include "data/models/store.h"
#include "data/models/supplier/supplier.h"

namespace tallyra {

// What the return's dialog shows, read once when it opens; only the order is replaced later.
struct RMAOrderOpenData {
    RMAOrder rmaOrder;
    Store store;
    Supplier supplier;
    // The reasons of type RMA.
    QList<Reason> reasons;

    RMAOrderOpenData copyWith(RMAOrder newOrder) const
    {
        RMAOrderOpenData out = *this;
        out.rmaOrder = std::move(newOrder);
        return out;
    }
    bool operator==(const RMAOrderOpenData&) const = default;
};

struct RMAOrderOpenStateChange;

// The return's dialog state. Replaced, never changed; the operation states are transient: a copy
// keeps the loaded data unless given, and every operation state not given becomes idle, so a
// completed or failed operation is seen in one published state only.
struct RMAOrderOpenState {
    AsyncData<RMAOrderOpenData> data;
    AsyncState<> updateReasonState;
    AsyncState<> updateNoteState;
    AsyncState<> updateOurReferenceState;
    AsyncState<> updateSupplierReferenceState;
    AsyncState<Base64EncodedFile> openRMAOrderPdfState;
    AsyncState<> deleteRMAOrderState;
    // Completes with the success text.
    AsyncState<QString> addRMAOrderItemState;
    AsyncState<QString> updateRMAOrderItemState;
    AsyncState<> deleteRMAOrderItemState;
    // Completes with the status that was asked for.
    AsyncState<RMAOrderStatusRequestENUM> updateRMAOrderStatusState;
    AsyncState<> finalizeRMAOrderState;

    RMAOrderOpenState copyWith(RMAOrderOpenStateChange change) const;

    // These need the data loaded.
    const RMAOrder& rmaOrder() const { return data.data->rmaOrder; }
    // Newest first: the reverse of the backend's order.
    QList<RMAOrderItem> rmaOrderItems() const;
    bool canEditProducts() const;
    bool canContinue() const;
    // The loaded reason whose description is the order's reason text.
    std::optional<Reason> reason() const;
    bool isLoaded() const { return data.isComplete() && data.data.has_value(); }

    bool operator==(const RMAOrderOpenState&) const = default;
};

struct RMAOrderOpenStateChange {
    std::optional<AsyncData<RMAOrderOpenData>> data{};
    std::optional<AsyncState<>> updateReasonState{};
    std::optional<AsyncState<>> updateNoteState{};
    std::optional<AsyncState<>> updateOurReferenceState{};
    std::optional<AsyncState<>> updateSupplierReferenceState{};
    std::optional<AsyncState<Base64EncodedFile>> openRMAOrderPdfState{};
    std::optional<AsyncState<>> deleteRMAOrderState{};
    std::optional<AsyncState<QString>> addRMAOrderItemState{};
    std::optional<AsyncState<QString>> updateRMAOrderItemState{};
    std::optional<AsyncState<>> deleteRMAOrderItemState{};
    std::optional<AsyncState<RMAOrderStatusRequestENUM>> updateRMAOrderStatusState{};
    std::optional<AsyncState<>> finalizeRMAOrderState{};
};

// The response status a requested one becomes.
RMAOrderStatusResponseENUM rmaOrderStatusOf(RMAOrderStatusRequestENUM requested);

} // namespace tallyra

/*
 * Derives each new dialog state from the one before and answers questions about the loaded order.
 * What is shown or allowed is worked out from the order at each call, so nothing has to be kept in
 * step when copyWith puts in another one. The permission checks and the reason lookup test for
 * loaded data themselves; the list of lines leaves that to its caller.
 */
#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_state.h"

#include <algorithm>

namespace tallyra {

RMAOrderOpenState RMAOrderOpenState::copyWith(RMAOrderOpenStateChange c) const
{
    // This starts from defaults, so a field added to the state needs its own line here or copies
    // lose it. With only updateNoteState given, the data is kept and the other ten operation
    // states turn idle.
    RMAOrderOpenState s;
    s.data = c.data.value_or(data);
    s.updateReasonState = c.updateReasonState.value_or(AsyncState<>::idle());
    s.updateNoteState = c.updateNoteState.value_or(AsyncState<>::idle());
    s.updateOurReferenceState = c.updateOurReferenceState.value_or(AsyncState<>::idle());
    s.updateSupplierReferenceState = c.updateSupplierReferenceState.value_or(AsyncState<>::idle());
    s.openRMAOrderPdfState = c.openRMAOrderPdfState.value_or(AsyncState<Base64EncodedFile>::idle());
    s.deleteRMAOrderState = c.deleteRMAOrderState.value_or(AsyncState<>::idle());
    s.addRMAOrderItemState = c.addRMAOrderItemState.value_or(AsyncState<QString>::idle());
    s.updateRMAOrderItemState = c.updateRMAOrderItemState.value_or(AsyncState<QString>::idle());
    s.deleteRMAOrderItemState = c.deleteRMAOrderItemState.value_or(AsyncState<>::idle());
    s.updateRMAOrderStatusState = c.updateRMAOrderStatusState.value_or(AsyncState<RMAOrderStatusRequestENUM>::idle());
    s.finalizeRMAOrderState = c.finalizeRMAOrderState.value_or(AsyncState<>::idle());
    return s;
}

QList<RMAOrderItem> RMAOrderOpenState::rmaOrderItems() const
{
    // Reverses a copy, so the order itself keeps its sequence: A, B, C there gives C, B, A here.
    QList<RMAOrderItem> items = rmaOrder().items;
    std::reverse(items.begin(), items.end());
    return items;
}

bool RMAOrderOpenState::canEditProducts() const
{
    return isLoaded() && rmaOrder().status == RMAOrderStatusResponseENUM::new_;
}

bool RMAOrderOpenState::canContinue() const
{
    if (!isLoaded())
        return false;
    switch (rmaOrder().status) {
    case RMAOrderStatusResponseENUM::new_:
        // A new order needs at least one line before it can move on.
        return !rmaOrder().items.isEmpty();
    case RMAOrderStatusResponseENUM::waitingForApproval:
    case RMAOrderStatusResponseENUM::sentToSupplier:
        return true;
    default:
        return false;
    }
}

std::optional<Reason> RMAOrderOpenState::reason() const
{
    if (!isLoaded())
        return std::nullopt;
    // Compares texts, not uids: of two reasons with the same description the first wins, and a
    // text matching none gives nullopt.
    for (const Reason& r : data.data->reasons)
        if (r.description == rmaOrder().reason)
            return r;
    return std::nullopt;
}

RMAOrderStatusResponseENUM rmaOrderStatusOf(RMAOrderStatusRequestENUM requested)
{
    switch (requested) {
    case RMAOrderStatusRequestENUM::waitingForApproval:
        return RMAOrderStatusResponseENUM::waitingForApproval;
    case RMAOrderStatusRequestENUM::sentToSupplier:
        return RMAOrderStatusResponseENUM::sentToSupplier;
    case RMAOrderStatusRequestENUM::declinedBySupplier:
        return RMAOrderStatusResponseENUM::declinedBySupplier;
    case RMAOrderStatusRequestENUM::complete:
        return RMAOrderStatusResponseENUM::complete;
    }
    // Reached only by a value outside the four. Without a default label, a compiler can warn when
    // a status is added to the enum but not here.
    return RMAOrderStatusResponseENUM::unknown;
}

} // namespace tallyra

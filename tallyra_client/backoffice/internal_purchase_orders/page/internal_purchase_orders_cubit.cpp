/*
 * Turns the list's filter into page requests, and the user's choices into new filters. Each setter
 * builds a changed copy of the filter in state() with copyWith and hands it to onFilterChanged;
 * nothing is edited in place. When a page is wanted, fetchQuery reads that same filter back, adds
 * the tenant and organisation of the device, and asks the repository. The filter in the state is
 * thus the one link between the setters and the request.
 */
#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_cubit.h"

#include "data/device/device_manager.h"
#include "data/models/device_info.h"

namespace tallyra {

// A plain nullopt leaves a criterion as it is; a Wrapped holding nullopt clears it. The setters
// below rely on this to change one criterion and keep the other three.
InternalPurchaseOrderFilter InternalPurchaseOrderFilter::copyWith(
    std::optional<Wrapped<DateRange>> dateCreated, std::optional<Wrapped<QString>> receiving,
    std::optional<Wrapped<QString>> sending, std::optional<QList<InternalPurchaseOrderStatusENUM>> statuses) const
{
    InternalPurchaseOrderFilter f = *this;
    f.dateCreatedRange = dateCreatedRange.copyWith(dateCreated);
    f.receivingStoreUid = receivingStoreUid.copyWith(receiving);
    f.sendingStoreUid = sendingStoreUid.copyWith(sending);
    f.statusFilter = statusFilter.copyWith(statuses);
    return f;
}

InternalPurchaseOrdersCubit::InternalPurchaseOrdersCubit(InternalPurchaseRepository repository)
    : InfinitePaginationSearchCubit([](const InternalPurchaseOrder& o) { return o.internalPurchaseOrderUid; },
                                    InternalPurchaseOrderFilter{},
                                    [](const InternalPurchaseOrder& a, const InternalPurchaseOrder& b) {
                                        return a.internalPurchaseOrderUid == b.internalPurchaseOrderUid;
                                    },
                                    QStringLiteral("createdAt")),
      m_repository(std::move(repository))
{}

namespace {

// An empty uid counts as no store chosen, so the request carries no store criterion instead of an
// empty one.
std::optional<QString> ipoNonEmpty(const Wrapped<QString>& w)
{
    return w.value && !w.value->isEmpty() ? w.value : std::nullopt;
}

} // namespace

QCoro::Task<InternalPurchaseOrderListResponse> InternalPurchaseOrdersCubit::fetchQuery(int page, std::optional<QString>,
                                                                                       HttpRequestAbortContext)
{
    // Held in the coroutine's frame until the answer is in, so the controller is not destroyed
    // under the suspended request.
    auto self = selfPtr(this);
    const DeviceManager& device = DeviceManager::instance();
    // Without device info both uids are null strings and the request is still made.
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    const QString organizationUid = device.hasDeviceInfo() ? device.deviceInfo().storeInfo.organizationUid : QString();
    // A reference into the state, read only before the co_await: the state may be replaced while
    // the request is out.
    const InternalPurchaseOrderFilter& f = state().filter;
    const std::optional<DateRange>& range = f.dateCreatedRange.value.value;
    std::optional<api::DateTime> from;
    std::optional<api::DateTime> to;
    // Each end of the range stands alone: a range with only a start sets from and leaves to empty.
    if (range && range->start)
        from = api::DateTime::fromQDateTime(*range->start);
    if (range && range->end)
        to = api::DateTime::fromQDateTime(*range->end);
    std::optional<QList<InternalPurchaseOrderStatusENUM>> statuses;
    // No status ticked means no status criterion in the request, not a request for none of them.
    if (!f.statusFilter.value.isEmpty())
        statuses = f.statusFilter.value;
    // Receiving goes before sending. Both have the same type, so swapping them would still compile
    // and reverse the direction of the transfers asked for.
    auto call = m_repository.listInternalPurchaseOrders(from, statuses, to, organizationUid, page,
                                                        ipoNonEmpty(f.receivingStoreUid.value),
                                                        ipoNonEmpty(f.sendingStoreUid.value), tenantUid);
    co_return co_await std::move(call);
}

void InternalPurchaseOrdersCubit::onStatusFilterToggled(InternalPurchaseOrderStatusENUM status)
{
    // Works on a copy. With [new_, arrived], toggling new_ gives [arrived]; toggling it again
    // gives [arrived, new_].
    QList<InternalPurchaseOrderStatusENUM> statuses = state().filter.statusFilter.value;
    if (statuses.contains(status))
        statuses.removeAll(status);
    else
        statuses.append(status);
    onFilterChanged(state().filter.copyWith(std::nullopt, std::nullopt, std::nullopt, statuses));
}

void InternalPurchaseOrdersCubit::onDateCreatedRangeChanged(std::optional<DateRange> range)
{
    onFilterChanged(
        state().filter.copyWith(Wrapped<DateRange>{std::move(range)}, std::nullopt, std::nullopt, std::nullopt));
}

void InternalPurchaseOrdersCubit::onReceivingStoreChanged(std::optional<QString> storeUid)
{
    onFilterChanged(
        state().filter.copyWith(std::nullopt, Wrapped<QString>{std::move(storeUid)}, std::nullopt, std::nullopt));
}

void InternalPurchaseOrdersCubit::onSendingStoreChanged(std::optional<QString> storeUid)
{
    onFilterChanged(
        state().filter.copyWith(std::nullopt, std::nullopt, Wrapped<QString>{std::move(storeUid)}, std::nullopt));
}

} // namespace tallyra

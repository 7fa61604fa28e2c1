/*
 * Holds the state of one opened campaign and turns actions on it into backend writes whose
 * progress is published as emitted states. Each write emits "in progress", awaits the repository,
 * catches what it throws, and then emits completion or failure. A failure does not prove that
 * nothing was written, so the campaign may be read back, or looked up after a deletion, before the
 * outcome is published. The kinds of write have separate progress fields but share campaignData.
 * The final state is built from state().next() after the last await, so that changes emitted in
 * the meantime are kept.
 */
#include "backoffice/campaigns/open/campaign_open_cubit.h"

#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/models/campaign/campaign_requests.h"
#include "data/repository/write_ways.h"

namespace tallyra {

namespace {

using Inclusion = CampaignSelectionItemInclusionENUM;
using Type = CampaignSelectionItemTypeENUM;

// Asked for at each write instead of being stored in the cubit, so a write uses the tenant the
// device has at that moment. deviceInfo() is read only after hasDeviceInfo() confirms it.
QString campaignTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

// Returns a reference into the request, which must outlive it. Any type other than product and
// brand ends up in the product groups, so a new type needs a branch of its own here.
QList<QString>& listOf(CampaignProductSelectionRequest& request, Type type)
{
    std::optional<QList<QString>>& list = type == Type::product ? request.productUids
        : type == Type::brand                                   ? request.brandUids
                                                                : request.productGroupUids;
    // Asking for a list makes it present, though empty; lists that were not asked for stay unset.
    if (!list)
        list.emplace();
    return *list;
}

// Fills exactly one list: two uids of type brand give a brandUids of two entries, while
// productUids and productGroupUids stay unset.
CampaignProductSelectionRequest requestOf(Type type, QList<QString> uids)
{
    CampaignProductSelectionRequest request;
    listOf(request, type) = std::move(uids);
    return request;
}

} // namespace

CampaignOpenCubit::CampaignOpenCubit(QString campaignUid, CampaignRepository campaigns,
                                     ProductGroupRepository productGroups, StoreRepository stores)
    : Cubit(CampaignOpenState{}), m_campaignUid(std::move(campaignUid)), m_campaigns(std::move(campaigns)),
      m_productGroups(std::move(productGroups)), m_stores(std::move(stores))
{}

std::shared_ptr<CampaignOpenCubit> CampaignOpenCubit::create(QString campaignUid, CampaignRepository campaigns,
                                                             ProductGroupRepository productGroups,
                                                             StoreRepository stores)
{
    // The cubit must be owned by a shared_ptr before onInit() runs, because onInit() takes a
    // shared pointer to itself. That is why loading starts here and not in the constructor. The
    // cubit is returned without waiting for the load to finish.
    auto cubit = std::make_shared<CampaignOpenCubit>(std::move(campaignUid), std::move(campaigns),
                                                     std::move(productGroups), std::move(stores));
    spawn(cubit->onInit(), QStringLiteral("CampaignOpenCubit.onInit"));
    return cubit;
}

QCoro::Task<void> CampaignOpenCubit::onInit()
{
    // Keeps the cubit alive until the coroutine ends, even if its other owners let go during a
    // request. The other coroutines here that use members after an await do the same.
    auto self = selfPtr(this);
    {
        CampaignOpenState s = state().next();
        s.campaignData = AsyncData<Campaign>::inProgress();
        emit(std::move(s));
    }
    std::optional<Campaign> campaign;
    std::optional<QList<ProductGroup>> groups;
    std::optional<QList<Store>> stores;
    // C++ does not allow co_await inside a catch handler, so the exception is carried out of it
    // and dealt with afterwards. The writes below use the same pattern, since they may have to
    // read the campaign back.
    std::exception_ptr failure;
    try {
        const QString tenantUid = campaignTenantUid();
        // The reads run one after another and the first failure skips the rest: when the product
        // groups fail, the stores are not requested.
        auto readCampaign = m_campaigns.getCampaign(m_campaignUid, tenantUid);
        campaign = co_await std::move(readCampaign);
        auto readGroups = m_productGroups.listAllProductGroups(tenantUid);
        groups = co_await std::move(readGroups);
        StoreListOptions options;
        options.sortBy = QStringLiteral("name");
        auto readStores = m_stores.listStores(tenantUid, options);
        stores = (co_await std::move(readStores)).items;
    } catch (...) {
        failure = std::current_exception();
    }
    CampaignOpenState s = state().next();
    // All or nothing: if the stores fail, the campaign and groups already read are dropped and
    // campaignData alone reports the error. Without a failure each optional was assigned, so the
    // dereferences below are valid.
    if (failure) {
        s.campaignData = AsyncData<Campaign>::failed(exceptionMessage(failure));
    } else {
        s.campaignData = AsyncData<Campaign>::complete(std::move(*campaign));
        s.productGroupsData = AsyncData<QList<ProductGroup>>::complete(std::move(*groups));
        s.storesData = AsyncData<QList<Store>>::complete(std::move(*stores));
    }
    emit(std::move(s));
}

QCoro::Task<void> CampaignOpenCubit::onCampaignStatusUpdated(CampaignStatusENUM status,
                                                             std::optional<api::DateTime> validFromDate,
                                                             std::optional<api::DateTime> validToDate)
{
    auto self = selfPtr(this);
    // The requested status goes along as the subject of the progress state in all three phases, so
    // a listener can tell, for example, an activation from a closing.
    const QVariant subject = QVariant::fromValue(int(status));
    {
        CampaignOpenState s = state().next();
        s.campaignUpdateStatusState = AsyncState<>::inProgress(subject);
        emit(std::move(s));
    }
    CampaignUpdate update;
    update.status = status;
    // The dates arrive as local wall clock times and are sent as UTC. A date that was not given
    // stays unset in the request.
    if (validFromDate)
        update.validFrom = localWallClockToUtc(*validFromDate);
    if (validToDate)
        update.validTo = localWallClockToUtc(*validToDate);
    std::optional<Campaign> answer;
    std::exception_ptr failure;
    try {
        auto call = m_campaigns.updateCampaign(m_campaignUid, campaignTenantUid(), update);
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<Campaign> held;
    if (failure) {
        // The answer was lost: the campaign as the backend holds it tells whether its status moved.
        const Campaign before = state().campaign();
        // The campaign was copied before this read so that it can be compared with the backend's
        // answer. Capturing this is fine because self holds the cubit across the await.
        auto reading = readBackAfter<Campaign>(
            failure, [this] { return m_campaigns.getCampaign(m_campaignUid, campaignTenantUid()); });
        held = co_await std::move(reading);
        // The backend already has the requested status, so the write counts as done. An activation
        // whose answer was lost but which reads back as active ends as complete, with the campaign
        // just read as its answer.
        if (held && held->status == status) {
            answer = held;
            failure = nullptr;
        } else if (isWriteOutcomeUnknown(failure) && (!held || *held == before)) {
            // The outcome is unknown and the read gave nothing, or nothing new. The write may
            // still land, so the cubit goes on looking while the failure is shown.
            lookForLandingChange(before);
        }
    }
    CampaignOpenState s = state().next();
    if (failure) {
        // A failed change can still bring a newer campaign, which is then shown together with the
        // error. When the read gave none, the campaign shown before stays.
        if (held)
            s.campaignData = AsyncData<Campaign>::complete(std::move(*held));
        s.campaignUpdateStatusState = AsyncState<>::failed(exceptionMessage(failure), subject);
    } else {
        // The answer is set on this path, either by the call itself or from the campaign read
        // back.
        s.campaignData = AsyncData<Campaign>::complete(std::move(*answer));
        s.campaignUpdateStatusState = AsyncState<>::complete({}, subject);
    }
    emit(std::move(s));
}

QCoro::Task<void> CampaignOpenCubit::onCampaignActivated(std::optional<api::DateTime> validFrom,
                                                         std::optional<api::DateTime> validTo)
{
    // Hands on the task of the status update without awaiting it, so activation adds no progress
    // state of its own.
    return onCampaignStatusUpdated(CampaignStatusENUM::active, std::move(validFrom), std::move(validTo));
}

QCoro::Task<void> CampaignOpenCubit::onCampaignDeactivated()
{
    // Deactivating sends the status new_ and leaves the validity dates out of the request.
    return onCampaignStatusUpdated(CampaignStatusENUM::new_);
}

QCoro::Task<void> CampaignOpenCubit::onCampaignClosed() { return onCampaignStatusUpdated(CampaignStatusENUM::closed); }

QCoro::Task<void> CampaignOpenCubit::onCampaignDetailsUpdated(CampaignUpdate update)
{
    // Common path of the name, validity and store changes, whose callers set only the fields they
    // change. Unlike a status change, a failed update stays failed whatever the read-back shows:
    // if a new name did arrive, it is displayed along with the error.
    auto self = selfPtr(this);
    {
        CampaignOpenState s = state().next();
        s.campaignDetailsUpdateState = AsyncState<>::inProgress();
        emit(std::move(s));
    }
    std::optional<Campaign> answer;
    std::exception_ptr failure;
    try {
        auto call = m_campaigns.updateCampaign(m_campaignUid, campaignTenantUid(), std::move(update));
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    CampaignOpenState s = state().next();
    if (failure) {
        // The answer was lost: what is shown is the campaign as the backend holds it.
        const Campaign before = state().campaign();
        auto reading = readBackAfter<Campaign>(
            failure, [this] { return m_campaigns.getCampaign(m_campaignUid, campaignTenantUid()); });
        std::optional<Campaign> held = co_await std::move(reading);
        // After a definite refusal there is nothing to wait for, and a campaign that differs from
        // the earlier copy already shows a change. Only the undecided case is looked at further.
        if (isWriteOutcomeUnknown(failure) && (!held || *held == before))
            lookForLandingChange(before);
        // Taken again because other states may have been emitted during the read-back; going on
        // with the earlier s would undo them.
        s = state().next();
        if (held)
            s.campaignData = AsyncData<Campaign>::complete(std::move(*held));
        s.campaignDetailsUpdateState = AsyncState<>::failed(exceptionMessage(failure));
    } else {
        s.campaignData = AsyncData<Campaign>::complete(std::move(*answer));
        s.campaignDetailsUpdateState = AsyncState<>::complete();
    }
    emit(std::move(s));
}

void CampaignOpenCubit::lookForLandingChange(Campaign before)
{
    // Takes the campaign as it was before the write and shows the first one found to differ. Only
    // campaignData changes then, so the progress field that reported the failure keeps its value.
    // The lambdas get the cubit as an argument instead of capturing it, so they do not keep it
    // alive themselves.
    lookUntilChangedWhileOpen<Campaign>(
        *this, m_landingLook, std::move(before),
        [](CampaignOpenCubit& c) { return c.m_campaigns.getCampaign(c.m_campaignUid, campaignTenantUid()); },
        [](CampaignOpenCubit& c, Campaign held) {
            CampaignOpenState s = c.state().next();
            s.campaignData = AsyncData<Campaign>::complete(std::move(held));
            c.emit(std::move(s));
        });
}

QCoro::Task<void> CampaignOpenCubit::onCampaignNameUpdated(QString name, QString displayName)
{
    CampaignUpdate update;
    update.name = std::move(name);
    update.displayName = std::move(displayName);
    return onCampaignDetailsUpdated(std::move(update));
}

QCoro::Task<void> CampaignOpenCubit::onValidDateRangeChanged(api::DateTime validFrom, api::DateTime validTo)
{
    CampaignUpdate update;
    // Both ends are local wall clock times: at UTC+2, a start of 08:30 is sent as 06:30 UTC.
    update.validFrom = localWallClockToUtc(validFrom);
    update.validTo = localWallClockToUtc(validTo);
    return onCampaignDetailsUpdated(std::move(update));
}

QCoro::Task<void> CampaignOpenCubit::onStoreUidsChanged(QList<QString> storeUids)
{
    CampaignUpdate update;
    // The list is sent as given; no difference to the campaign's current stores is worked out,
    // unlike for product groups below.
    update.storeUids = std::move(storeUids);
    return onCampaignDetailsUpdated(std::move(update));
}

void CampaignOpenCubit::onCampaignUpdated(const Campaign& campaign)
{
    // Takes over a campaign that was already saved elsewhere: it sends no request and leaves the
    // progress fields alone.
    CampaignOpenState s = state().next();
    s.campaignData = AsyncData<Campaign>::complete(campaign);
    emit(std::move(s));
}

QCoro::Task<void> CampaignOpenCubit::onCampaignDeleted()
{
    auto self = selfPtr(this);
    {
        CampaignOpenState s = state().next();
        s.campaignDeleteState = AsyncState<>::inProgress();
        emit(std::move(s));
    }
    // A deletion returns no campaign, so success is judged only by whether the call threw.
    std::exception_ptr failure;
    try {
        auto call = m_campaigns.deleteCampaign(m_campaignUid, campaignTenantUid());
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The answer was lost: a campaign the backend no longer holds was deleted.
        std::weak_ptr<CampaignOpenCubit> weak = self;
        // The look can go on after this coroutine has ended. Its closures therefore copy the
        // repository and the uid, and hold the cubit only weakly, so that waiting for a late
        // result does not keep it alive.
        auto checking = goneAfterLostDelete(
            failure, m_deleteLook,
            [campaigns = m_campaigns, uid = m_campaignUid]() -> QCoro::Task<void> {
                auto reading = campaigns.getCampaign(uid, campaignTenantUid());
                // The campaign read is dropped; what counts is how the read ends, not what it
                // returns.
                co_await std::move(reading);
            },
            [weak] {
                auto c = weak.lock();
                // By the time a late confirmation arrives the cubit may be destroyed or closed,
                // and then nothing may be emitted.
                if (!c || c->isClosed())
                    return;
                CampaignOpenState done = c->state().next();
                done.campaignDeleteState = AsyncState<>::complete();
                c->emit(std::move(done));
            });
        // A confirmed disappearance turns the failure into a success, so the state below reports
        // completion although the delete call threw.
        if (co_await std::move(checking))
            failure = nullptr;
    }
    CampaignOpenState s = state().next();
    s.campaignDeleteState = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    emit(std::move(s));
}

QCoro::Task<bool> CampaignOpenCubit::updateSelectionCreate(std::optional<CampaignProductSelectionRequest> include,
                                                           std::optional<CampaignProductSelectionRequest> exclude)
{
    // Only the create part is set. That delete_ stays unset is how setSelections() tells an
    // addition from a removal.
    CampaignSetSelectionRequest request;
    request.create = CampaignSelectionRequest{std::move(include), std::move(exclude)};
    return setSelections(std::move(request), &CampaignOpenState::productCreateSelectionState);
}

QCoro::Task<bool> CampaignOpenCubit::updateSelectionDelete(std::optional<CampaignProductSelectionRequest> include,
                                                           std::optional<CampaignProductSelectionRequest> exclude)
{
    CampaignSetSelectionRequest request;
    request.delete_ = CampaignSelectionRequest{std::move(include), std::move(exclude)};
    return setSelections(std::move(request), &CampaignOpenState::productDeleteIncludeSelectionState);
}

QCoro::Task<bool> CampaignOpenCubit::setSelections(CampaignSetSelectionRequest request,
                                                   AsyncState<> CampaignOpenState::*progress)
{
    // The member pointer names the progress field to update, so one body serves additions and
    // removals while each reports in its own field.
    auto self = selfPtr(this);
    // A removal leaves nothing of what was ticked.
    const bool removal = request.delete_.has_value();
    {
        CampaignOpenState s = state().next();
        s.*progress = AsyncState<>::inProgress();
        emit(std::move(s));
    }
    std::optional<Campaign> answer;
    std::exception_ptr failure;
    try {
        // The request is moved away here, which is why removal had to be worked out beforehand.
        auto call = m_campaigns.setSelectionsOnCampaign(m_campaignUid, std::move(request), campaignTenantUid());
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<Campaign> held;
    if (failure) {
        // The answer was lost: what is shown is the campaign as the backend holds it.
        const Campaign before = state().campaign();
        auto reading = readBackAfter<Campaign>(
            failure, [this] { return m_campaigns.getCampaign(m_campaignUid, campaignTenantUid()); });
        held = co_await std::move(reading);
        if (isWriteOutcomeUnknown(failure) && (!held || *held == before))
            lookForLandingChange(before);
    }
    CampaignOpenState s = state().next();
    if (failure) {
        if (held)
            s.campaignData = AsyncData<Campaign>::complete(std::move(*held));
        s.*progress = AsyncState<>::failed(exceptionMessage(failure));
    } else {
        s.campaignData = AsyncData<Campaign>::complete(std::move(*answer));
        // Done only on success: after a failure the ticks stay, so the same removal can be tried
        // again. Removing a single item clears them too.
        if (removal)
            s.selectedCampaignSelectionItems.clear();
        s.*progress = AsyncState<>::complete();
    }
    emit(std::move(s));
    // Lets a caller chain requests. False covers a lost answer as well, when the change may still
    // have reached the backend.
    co_return !failure;
}

QCoro::Task<void> CampaignOpenCubit::onAddItemsToCampaignSelection(CampaignSelectionItemInclusionENUM inclusion,
                                                                   CampaignSelectionItemTypeENUM type,
                                                                   QList<QString> uids)
{
    auto self = selfPtr(this);
    const bool include = inclusion == Inclusion::include;
    // For products and brands the uids are additions and go out as they are. For product groups
    // they are the complete wanted set, so only the difference to the current one is sent.
    if (type != Type::productGroup) {
        // Only the side chosen by the inclusion is filled; the other stays none.
        std::optional<CampaignProductSelectionRequest> onInclude;
        std::optional<CampaignProductSelectionRequest> onExclude;
        (include ? onInclude : onExclude) = requestOf(type, std::move(uids));
        auto create = updateSelectionCreate(std::move(onInclude), std::move(onExclude));
        co_await std::move(create);
        co_return;
    }
    // Both differences are worked out from this one copy before any request goes out. With A and B
    // current and B, C, C wanted, the additions are C, once, and the removals are A.
    const QList<QString> current = include ? state().includedProductGroupUids() : state().excludedProductGroupUids();
    QList<QString> additions;
    for (const QString& uid : uids)
        if (!current.contains(uid) && !additions.contains(uid))
            additions.append(uid);
    QList<QString> removals;
    for (const QString& uid : current)
        if (!uids.contains(uid))
            removals.append(uid);
    // An empty difference sends nothing, so an unchanged choice makes no request at all and a pure
    // removal goes straight to the second part.
    if (!additions.isEmpty()) {
        std::optional<CampaignProductSelectionRequest> onInclude;
        std::optional<CampaignProductSelectionRequest> onExclude;
        (include ? onInclude : onExclude) = requestOf(type, additions);
        auto create = updateSelectionCreate(std::move(onInclude), std::move(onExclude));
        const bool created = co_await std::move(create);
        // The removal waits for the creation's answer, and is not sent after a refusal.
        if (!created)
            co_return;
    }
    if (!removals.isEmpty()) {
        std::optional<CampaignProductSelectionRequest> onInclude;
        std::optional<CampaignProductSelectionRequest> onExclude;
        (include ? onInclude : onExclude) = requestOf(type, removals);
        auto remove = updateSelectionDelete(std::move(onInclude), std::move(onExclude));
        co_await std::move(remove);
    }
}

QCoro::Task<void> CampaignOpenCubit::onDeleteSelectedItemsFromSelection()
{
    auto self = selfPtr(this);
    // All six lists start present but empty, so a side without ticked items is sent as empty
    // lists, not as unset ones.
    CampaignProductSelectionRequest include{QList<QString>{}, QList<QString>{}, QList<QString>{}};
    CampaignProductSelectionRequest exclude{QList<QString>{}, QList<QString>{}, QList<QString>{}};
    // Each ticked item goes to the list of its own side and type: an excluded brand lands in
    // exclude.brandUids. The ticks are read in full before the removal, whose success clears them.
    for (const CampaignSelectionItemModel& item : state().selectedCampaignSelectionItems)
        listOf(item.inclusion == Inclusion::include ? include : exclude, item.type).append(item.uid);
    auto remove = updateSelectionDelete(std::move(include), std::move(exclude));
    co_await std::move(remove);
}

QCoro::Task<void> CampaignOpenCubit::onDeleteItemFromIncludedSelection(CampaignSelectionItemModel item)
{
    // The item's own inclusion picks the side, so an excluded item is taken off the exclusions by
    // the same method.
    auto self = selfPtr(this);
    std::optional<CampaignProductSelectionRequest> onInclude;
    std::optional<CampaignProductSelectionRequest> onExclude;
    (item.inclusion == Inclusion::include ? onInclude : onExclude) = requestOf(item.type, {item.uid});
    auto remove = updateSelectionDelete(std::move(onInclude), std::move(onExclude));
    co_await std::move(remove);
}

void CampaignOpenCubit::onSelectionItemSelectionToggled(const CampaignSelectionItemModel& item)
{
    // The current state decides whether this ticks or unticks. Ticking appends, so the list keeps
    // the order in which items were ticked.
    CampaignOpenState s = state().next();
    if (state().isCampaignSelectionItemSelected(item)) {
        s.selectedCampaignSelectionItems.removeIf(
            [&](const CampaignSelectionItemModel& selected) { return selected.uid == item.uid; });
    } else {
        s.selectedCampaignSelectionItems.append(item);
    }
    emit(std::move(s));
}

void CampaignOpenCubit::onSelectionItemSelectionAllToggled()
{
    CampaignOpenState s = state().next();
    // Clears the ticks only when every item has one. With two of five items ticked, the first
    // toggle ticks all five and the next one clears them.
    s.selectedCampaignSelectionItems = state().isAllCampaignSelectionItemsSelected()
        ? QList<CampaignSelectionItemModel>{}
        : state().campaignSelectionItems();
    emit(std::move(s));
}

} // namespace tallyra

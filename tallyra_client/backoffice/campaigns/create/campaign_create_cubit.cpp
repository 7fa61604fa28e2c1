/*
 * Keeps the state behind the campaign creation form and sends the finished form. create() builds
 * the cubit and starts onInit(), which loads stores and customer groups; the field handlers then
 * feed onFormDataChanged(), and onSubmitted() turns the form into a request. Changes follow one
 * pattern: copy the current state, alter the copy, emit it. Dates stay in local time in the state
 * and become UTC only in the copy that is sent.
 */
#include "backoffice/campaigns/create/campaign_create_cubit.h"

#include <exception>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/models/price/pricelist.h"
#include "tallyra_api/gen/CampaignCreateRequestSchema.h"

#include <nlohmann/json.hpp>

namespace tallyra {

namespace {

// Returned by reference so that get() can fill, and forget() can clear, the same stored value.
std::optional<CampaignCreateInitialValidity>& campaignCreateInitialValidityStore()
{
    static std::optional<CampaignCreateInitialValidity> stored;
    return stored;
}

// Empty when the device has no device info; the requests are then still made, with an empty tenant
// uid.
QString campaignCreateTenantUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
}

api::DateTime campaignLocalAt(int year, int month, int day, int hour, int minute)
{
    return api::DateTime::local(year, month, day, hour, minute);
}

// Takes the day from date and the hour and minute from current. The initial end at 23:59:59, moved
// to another day, becomes 23:59:00 there.
api::DateTime campaignWithDate(const api::DateTime& current, const api::DateTime& date)
{
    return campaignLocalAt(date.year(), date.month(), date.day(), current.hour(), current.minute());
}

api::DateTime campaignWithTime(const api::DateTime& current, TimeOfDay time)
{
    return campaignLocalAt(current.year(), current.month(), current.day(), time.hour, time.minute);
}

// A change of one field of the form.
template <class V, class T>
CampaignCreateFormData::Changes campaignChange(std::optional<V> CampaignCreateFormData::Changes::*field, T value)
{
    // One member is set and the others stay nullopt, so a handler can change its own field without
    // knowing the rest of the form.
    CampaignCreateFormData::Changes changes;
    changes.*field = std::move(value);
    return changes;
}

// The device's store chosen, everything else empty.
CampaignCreateState campaignCreateInitialState()
{
    CampaignCreateState s;
    const DeviceManager& device = DeviceManager::instance();
    if (device.hasDeviceInfo() && !device.deviceInfo().storeInfo.storeUid.isEmpty())
        s.formData.storeUids = {device.deviceInfo().storeInfo.storeUid};
    return s;
}

} // namespace

const CampaignCreateInitialValidity& CampaignCreateInitialValidity::get()
{
    auto& stored = campaignCreateInitialValidityStore();
    if (!stored) {
        const api::DateTime now = toLocalWallClock(api::DateTime::fromQDateTime(appClock().nowUtc()));
        // 2,592,000 seconds are 30 days of 86,400. Of the two moments only the local dates are
        // used: a first use at 15:20 on the 1st of a 30-day month gives the 1st at 00:00 to the
        // 1st of the next month at 23:59:59.
        const api::DateTime later =
            toLocalWallClock(api::DateTime::fromQDateTime(appClock().nowUtc().addSecs(2'592'000)));
        stored =
            CampaignCreateInitialValidity{api::DateTime::local(now.year(), now.month(), now.day()),
                                          api::DateTime::local(later.year(), later.month(), later.day(), 23, 59, 59)};
    }
    return *stored;
}

// This also ends the life of the object that get() returned by reference, so no such reference may
// be used afterwards.
void CampaignCreateInitialValidity::forget() { campaignCreateInitialValidityStore().reset(); }

api::DateTime CampaignCreateState::validFrom() const
{
    // The argument of value_or is evaluated even when the form has a date, so the first call fixes
    // the initial validity in either case.
    return formData.validFromDate.value_or(CampaignCreateInitialValidity::get().validFrom);
}

api::DateTime CampaignCreateState::validTo() const
{
    return formData.validToDate.value_or(CampaignCreateInitialValidity::get().validTo);
}

CampaignCreateCubit::CampaignCreateCubit(CampaignRepository campaigns, StoreRepository stores,
                                         CustomerGroupRepository customerGroups)
    : Cubit(campaignCreateInitialState()), m_campaigns(std::move(campaigns)), m_stores(std::move(stores)),
      m_customerGroups(std::move(customerGroups))
{}

std::shared_ptr<CampaignCreateCubit> CampaignCreateCubit::create(CampaignRepository campaigns, StoreRepository stores,
                                                                 CustomerGroupRepository customerGroups)
{
    auto cubit =
        std::make_shared<CampaignCreateCubit>(std::move(campaigns), std::move(stores), std::move(customerGroups));
    // Started here and not in the constructor, because onInit() asks for a shared pointer to the
    // cubit, which needs the object to be owned already.
    spawn(cubit->onInit(), QStringLiteral("CampaignCreateCubit.onInit"));
    return cubit;
}

QCoro::Task<void> CampaignCreateCubit::onInit()
{
    // Keeps the cubit alive until both answers are in, even if the dialog lets go of it meanwhile.
    auto self = selfPtr(this);
    const QString tenantUid = campaignCreateTenantUid();
    StoreListOptions storeOptions;
    storeOptions.sortBy = QStringLiteral("name");
    CustomerGroupListOptions groupOptions;
    groupOptions.sortBy = QStringLiteral("name");
    // Both requests go out before either answer is awaited.
    auto storesCall = m_stores.listStores(tenantUid, storeOptions);
    auto groupsCall = m_customerGroups.listCustomerGroups(tenantUid, groupOptions);
    // A failure is stored instead of thrown on, so that the second call is still awaited before
    // the error is shown.
    std::exception_ptr failure;
    try {
        const StoreListResponse stores = co_await std::move(storesCall);
        // The state is copied after the await, not before: a copy taken earlier would undo what
        // was emitted while the request ran.
        CampaignCreateState s = state();
        s.storesData = AsyncData<QList<Store>>::complete(stores.items);
        s.createCampaignState = AsyncState<Campaign>::idle();
        emit(std::move(s));
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        const CustomerGroupListResponse groups = co_await std::move(groupsCall);
        // After a failed store load the groups are dropped, since the error is about to be set for
        // both lists.
        if (!failure) {
            CampaignCreateState s = state();
            s.customerGroupsData = AsyncData<QList<CustomerGroup>>::complete(groups.items);
            s.createCampaignState = AsyncState<Campaign>::idle();
            emit(std::move(s));
        }
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Stores that were already emitted as complete turn to failed here when only the groups fail,
    // so a form already on show gives way to the error view.
    if (failure) {
        const QString message = exceptionMessage(failure);
        CampaignCreateState s = state();
        s.storesData = AsyncData<QList<Store>>::failed(message);
        s.customerGroupsData = AsyncData<QList<CustomerGroup>>::failed(message);
        s.createCampaignState = AsyncState<Campaign>::idle();
        emit(std::move(s));
    }
}

// The field handlers end here. Any edit also sets the create state back to idle, which clears the
// message of an earlier failed try.
void CampaignCreateCubit::onFormDataChanged(const CampaignCreateFormData::Changes& changes)
{
    CampaignCreateState s = state();
    s.formData = s.formData.copyWith(changes);
    s.createCampaignState = AsyncState<Campaign>::idle();
    emit(std::move(s));
}

void CampaignCreateCubit::onNameChanged(const QString& text)
{
    onFormDataChanged(campaignChange(&CampaignCreateFormData::Changes::name, text));
}

void CampaignCreateCubit::onDisplayNameChanged(const QString& text)
{
    onFormDataChanged(campaignChange(&CampaignCreateFormData::Changes::displayName, text));
}

void CampaignCreateCubit::onCampaignTypeChanged(CampaignTypeENUM type)
{
    onFormDataChanged(campaignChange(&CampaignCreateFormData::Changes::campaignType, type));
}

void CampaignCreateCubit::onDiscountTypeChanged(CampaignDiscountTypeENUM type)
{
    onFormDataChanged(campaignChange(&CampaignCreateFormData::Changes::discountType, type));
}

void CampaignCreateCubit::onPricelistChanged(const Pricelist& pricelist)
{
    onFormDataChanged(campaignChange(&CampaignCreateFormData::Changes::pricelistUid, pricelist.pricelistUid));
}

void CampaignCreateCubit::onCampaignCodeChanged(const QString& text)
{
    const QString code = text.trimmed();
    // Wrapped tells "set to no code" from "not changed": a bare nullopt in Changes would mean the
    // latter, and a cleared code could not get through. "  " gives a wrapped nullopt, " A1 " gives
    // "A1".
    onFormDataChanged(campaignChange(&CampaignCreateFormData::Changes::campaignCode,
                                     Wrapped<QString>{code.isEmpty() ? std::nullopt : std::optional<QString>(code)}));
}

void CampaignCreateCubit::onCustomerGroupChanged(const std::optional<CustomerGroup>& group)
{
    // Both no group and a group with an empty uid clear the choice.
    std::optional<QString> uid;
    if (group && !group->customerGroupUid.isEmpty())
        uid = group->customerGroupUid;
    onFormDataChanged(campaignChange(&CampaignCreateFormData::Changes::customerGroupUid, Wrapped<QString>{uid}));
}

void CampaignCreateCubit::onStoreUidsChanged(const QList<QString>& uids)
{
    onFormDataChanged(campaignChange(&CampaignCreateFormData::Changes::storeUids, uids));
}

void CampaignCreateCubit::onValidFromDateChanged(const api::DateTime& date)
{
    // The present end comes from validFrom(), which falls back to the initial one, so the first
    // date picked in an untouched form keeps 00:00.
    onFormDataChanged(
        campaignChange(&CampaignCreateFormData::Changes::validFromDate, campaignWithDate(state().validFrom(), date)));
}

void CampaignCreateCubit::onValidToDateChanged(const api::DateTime& date)
{
    onFormDataChanged(
        campaignChange(&CampaignCreateFormData::Changes::validToDate, campaignWithDate(state().validTo(), date)));
}

void CampaignCreateCubit::onValidFromTimeOfDayChanged(TimeOfDay time)
{
    onFormDataChanged(
        campaignChange(&CampaignCreateFormData::Changes::validFromDate, campaignWithTime(state().validFrom(), time)));
}

void CampaignCreateCubit::onValidToTimeOfDayChanged(TimeOfDay time)
{
    onFormDataChanged(
        campaignChange(&CampaignCreateFormData::Changes::validToDate, campaignWithTime(state().validTo(), time)));
}

QCoro::Task<void> CampaignCreateCubit::onSubmitted()
{
    auto self = selfPtr(this);
    {
        // Emitted before the request starts, so that the dialog's submit() sees a create in
        // progress and ignores a second press.
        CampaignCreateState s = state();
        s.createCampaignState = AsyncState<Campaign>::inProgress();
        emit(std::move(s));
    }
    const QString tenantUid = campaignCreateTenantUid();
    AsyncState<Campaign> outcome;
    try {
        CampaignCreateFormData form = state().formData;
        // Going through validFrom() and validTo() fills in the initial period where the form has
        // none. Only this copy is converted; writing UTC back to the state would shift the fields
        // and convert twice on a retry.
        form.validFromDate = localWallClockToUtc(state().validFrom());
        form.validToDate = localWallClockToUtc(state().validTo());
        CampaignCreate create = form.toCampaignCreate();
        // The same form sent again carries the same uid: a try that landed is read back, never made twice.
        const QString uid = m_createUids.uidFor(inputOf(create));
        // Set only after uidFor() has looked at the request, so the new uid is not part of the
        // input it was looked up by.
        create.campaignUid = uid;
        auto call = m_campaigns.createCampaign(std::move(create), tenantUid);
        Campaign made = co_await std::move(call);
        // Reached only on success. An exception skips it and leaves the uid for the next try,
        // while a later campaign with the same values does not reuse this one.
        m_createUids.forget(uid);
        outcome = AsyncState<Campaign>::complete(std::move(made));
    } catch (...) {
        outcome = AsyncState<Campaign>::failed(exceptionMessage(std::current_exception()));
    }
    // Read again after the await, so that form changes made while the request ran are kept.
    CampaignCreateState s = state();
    s.createCampaignState = std::move(outcome);
    emit(std::move(s));
}

} // namespace tallyra

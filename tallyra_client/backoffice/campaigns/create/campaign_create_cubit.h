#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/time/time_of_day.h"
#include "data/models/campaign/campaign.h"
#include "data/models/campaign/campaign_requests.h"
#include "data/models/customer_group/customer_group.h"
#include "data/models/store.h"
#include "data/repository/campaign_repository.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct Pricelist;

// The validity a new campaign starts with: today 00:00 to 23:59:59 of the day 30 days on, both
// local. Read from the clock once, at the first use in the run, and kept.
struct CampaignCreateInitialValidity {
    api::DateTime validFrom;
    api::DateTime validTo;

    static const CampaignCreateInitialValidity& get();
    // Tests: the next get() reads the clock again.
    static void forget();
};

struct CampaignCreateState {
    AsyncData<QList<Store>> storesData;
    AsyncData<QList<CustomerGroup>> customerGroupsData;
    CampaignCreateFormData formData;
    AsyncState<Campaign> createCampaignState;

    // The period's ends as they stand: the form's, else the initial ones (local).
    api::DateTime validFrom() const;
    api::DateTime validTo() const;

    bool operator==(const CampaignCreateState&) const = default;
};

// The campaign creation dialog's state: the tenant's stores and customer groups, the form and
// the create request.
class CampaignCreateCubit : public Cubit<CampaignCreateState> {
    Q_OBJECT
public:
    // Starts loading the stores and customer groups at once.
    static std::shared_ptr<CampaignCreateCubit> create(CampaignRepository campaigns, StoreRepository stores,
                                                       CustomerGroupRepository customerGroups);
    CampaignCreateCubit(CampaignRepository campaigns, StoreRepository stores, CustomerGroupRepository customerGroups);

    // Both lists at once; either failure is the error of both. Also the retry.
    QCoro::Task<void> onInit();
    void onNameChanged(const QString& text);
    void onDisplayNameChanged(const QString& text);
    void onCampaignTypeChanged(CampaignTypeENUM type);
    void onDiscountTypeChanged(CampaignDiscountTypeENUM type);
    void onPricelistChanged(const Pricelist& pricelist);
    // Trimmed; blank is no code.
    void onCampaignCodeChanged(const QString& text);
    void onCustomerGroupChanged(const std::optional<CustomerGroup>& group);
    void onStoreUidsChanged(const QList<QString>& uids);
    // A date keeps the end's hour and minute; a time keeps its date; seconds become zero.
    void onValidFromDateChanged(const api::DateTime& date);
    void onValidToDateChanged(const api::DateTime& date);
    void onValidFromTimeOfDayChanged(TimeOfDay time);
    void onValidToTimeOfDayChanged(TimeOfDay time);
    QCoro::Task<void> onSubmitted();

private:
    void onFormDataChanged(const CampaignCreateFormData::Changes& changes);

    CampaignRepository m_campaigns;
    // The uid of a new campaign, kept while the same form may be sent again.
    KeptUids m_createUids;
    StoreRepository m_stores;
    CustomerGroupRepository m_customerGroups;
};

} // namespace tallyra

#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/campaign/campaign.h"
#include "data/repository/campaign_repository.h"

namespace tallyra {

struct CustomerGroup;

// Whether a campaign's discount is an amount or a percentage.
enum class CampaignDiscountInputType { amount, percentage };

QString label(CampaignDiscountInputType type);

// The discount and rules being edited for one campaign. Numbers are in the backend's form:
// the discount and the thresholds in hundredths, the usage limit and the priority as counts.
struct CampaignDiscountAndRulesState {
    // As loaded; never changed here.
    Campaign campaign;
    CampaignDiscountInputType discountType = CampaignDiscountInputType::percentage;
    qint64 discountAmount = 0;
    CampaignDiscountTypeENUM campaignDiscountType = CampaignDiscountTypeENUM::unknown;
    QString campaignCode;
    QString customerGroupUid;
    qint64 quantityThreshold = 0;
    qint64 amountThreshold = 0;
    qint64 maxUsage = 0;
    bool preventCombinations = false;
    qint64 priority = 0;
    bool activateWithCampaignCodeEnabled = false;
    bool activateWithCustomerGroupEnabled = false;
    bool quantityThresholdRuleEnabled = false;
    bool amountThresholdRuleEnabled = false;
    bool maxUsageLimitationEnabled = false;
    bool canCombineWithOtherCampaignsEnabled = false;
    AsyncState<Campaign> saveState;

    static CampaignDiscountAndRulesState initial(const Campaign& campaign);

    // The same values with the save outcome idle.
    CampaignDiscountAndRulesState next() const;

    bool hasChanges() const;

    bool operator==(const CampaignDiscountAndRulesState&) const = default;
};

// The discount-and-rules dialog's state: the edits, whether they differ from the campaign, and
// the one update that saves them all.
class CampaignDiscountAndRulesCubit : public Cubit<CampaignDiscountAndRulesState> {
    Q_OBJECT
public:
    CampaignDiscountAndRulesCubit(const Campaign& campaign, CampaignRepository campaigns);

    // The number operations take the typed number times 100; none counts as 0.
    void onDiscountTypeChanged(CampaignDiscountInputType type);
    void onDiscountAmountChanged(qint64 value);
    void onCampaignDiscountTypeChanged(CampaignDiscountTypeENUM type);
    void onCampaignCodeChanged(const std::optional<QString>& text);
    void onActivateWithCampaignCodeToggled();
    void onCustomerGroupChanged(const std::optional<CustomerGroup>& group);
    void onActivateWithCustomerGroupToggled();
    void onQuantityThresholdChanged(std::optional<qint64> value);
    void onQuantityThresholdRuleToggled();
    void onAmountThresholdChanged(std::optional<qint64> value);
    void onAmountThresholdRuleToggled();
    void onMaxUsageChanged(std::optional<qint64> value);
    void onMaxUsageLimitationToggled();
    void onPriorityChanged(std::optional<qint64> value);
    void onCanCombineWithOtherCampaignsToggled();

    // Saves every value in one update; the edits stay whatever the answer.
    QCoro::Task<void> onSubmitted();

private:
    template <class Change>
    void change(Change&& apply)
    {
        CampaignDiscountAndRulesState s = state().next();
        apply(s);
        emit(std::move(s));
    }

    CampaignRepository m_campaigns;
};

} // namespace tallyra

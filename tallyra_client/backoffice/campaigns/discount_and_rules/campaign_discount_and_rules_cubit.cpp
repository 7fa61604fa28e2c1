/*
 * Holds the edits of one campaign's discount and rules and sends them as a single update.
 * initial() copies the loaded campaign into editable values plus one on/off switch per rule, the
 * edit methods replace the state through change(), and hasChanges() compares the result with the
 * untouched campaign. Switching a rule off leaves its stored value alone; onSubmitted() turns the
 * switches into zeros or empty strings when it builds the update. Because change() starts from
 * next(), an edit also resets the outcome of an earlier save to idle.
 */
#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "data/device/device_manager.h"
#include "data/models/campaign/campaign_requests.h"
#include "data/models/customer_group/customer_group.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// The campaign stores amount and percentage in two fields, and an amount of 1 or more wins. An
// amount of 5000 gives amount; an amount of 0 with a percentage of 2500 gives percentage, and so
// does a campaign with neither.
CampaignDiscountInputType inputTypeOf(const Campaign& c)
{
    return c.discountAmount < 1 ? CampaignDiscountInputType::percentage : CampaignDiscountInputType::amount;
}

// Has to pick the same field as inputTypeOf, or the number would be shown under the wrong type.
// With whole numbers, above 0 here and below 1 there split at the same place.
qint64 discountOf(const Campaign& c) { return c.discountAmount > 0 ? c.discountAmount : c.discountPercent; }

} // namespace

QString label(CampaignDiscountInputType type)
{
    const AppLocalizations& l = AppLocalizations::current();
    return type == CampaignDiscountInputType::amount ? l.amount() : l.percentage();
}

CampaignDiscountAndRulesState CampaignDiscountAndRulesState::initial(const Campaign& campaign)
{
    CampaignDiscountAndRulesState s;
    s.campaign = campaign;
    s.discountType = inputTypeOf(campaign);
    s.discountAmount = discountOf(campaign);
    s.campaignDiscountType = campaign.discountType;
    s.campaignCode = campaign.campaignCode;
    s.customerGroupUid = campaign.customerGroupUid;
    s.quantityThreshold = campaign.quantityThreshold;
    s.amountThreshold = campaign.amountThreshold;
    s.maxUsage = campaign.maxUsage;
    s.preventCombinations = campaign.preventCombinations;
    s.priority = campaign.priority;
    // The switches are not stored in the campaign but derived from its values, so a threshold or
    // usage limit of 0 means that the rule is off. hasChanges() repeats these derivations and must
    // be changed together with them.
    s.activateWithCampaignCodeEnabled = campaign.hasCampaignCode();
    s.activateWithCustomerGroupEnabled = campaign.hasCustomerGroup();
    s.quantityThresholdRuleEnabled = campaign.quantityThreshold > 0;
    s.amountThresholdRuleEnabled = campaign.amountThreshold > 0;
    s.maxUsageLimitationEnabled = campaign.maxUsage > 0;
    s.canCombineWithOtherCampaignsEnabled = !campaign.preventCombinations;
    return s;
}

CampaignDiscountAndRulesState CampaignDiscountAndRulesState::next() const
{
    CampaignDiscountAndRulesState s = *this;
    // Without this reset, a failure from the last save would still be in the state after the next
    // edit.
    s.saveState = {};
    return s;
}

bool CampaignDiscountAndRulesState::hasChanges() const
{
    const Campaign& c = campaign;
    // Values and switches are compared separately. Switching off a quantity rule of 500 leaves
    // quantityThreshold equal to the campaign's, and the difference shows in the switch alone. The
    // save outcome is not part of the comparison.
    return quantityThreshold != c.quantityThreshold || amountThreshold != c.amountThreshold || maxUsage != c.maxUsage
        || priority != c.priority || discountType != inputTypeOf(c)
        || discountAmount != (c.discountAmount < 1 ? c.discountPercent : c.discountAmount)
        || campaignDiscountType != c.discountType || campaignCode != c.campaignCode
        || customerGroupUid != c.customerGroupUid || preventCombinations != c.preventCombinations
        || activateWithCampaignCodeEnabled != c.hasCampaignCode()
        || activateWithCustomerGroupEnabled != c.hasCustomerGroup()
        || quantityThresholdRuleEnabled != (c.quantityThreshold > 0)
        || amountThresholdRuleEnabled != (c.amountThreshold > 0) || maxUsageLimitationEnabled != (c.maxUsage > 0)
        || canCombineWithOtherCampaignsEnabled != !c.preventCombinations;
}

CampaignDiscountAndRulesCubit::CampaignDiscountAndRulesCubit(const Campaign& campaign, CampaignRepository campaigns)
    : Cubit(CampaignDiscountAndRulesState::initial(campaign)), m_campaigns(std::move(campaigns))
{}

void CampaignDiscountAndRulesCubit::onDiscountTypeChanged(CampaignDiscountInputType type)
{
    change([&](auto& s) { s.discountType = type; });
}

void CampaignDiscountAndRulesCubit::onDiscountAmountChanged(qint64 value)
{
    change([&](auto& s) { s.discountAmount = value; });
}

void CampaignDiscountAndRulesCubit::onCampaignDiscountTypeChanged(CampaignDiscountTypeENUM type)
{
    change([&](auto& s) { s.campaignDiscountType = type; });
}

void CampaignDiscountAndRulesCubit::onCampaignCodeChanged(const std::optional<QString>& text)
{
    // Surrounding spaces are dropped before the code is compared or saved; no text becomes an
    // empty code.
    change([&](auto& s) { s.campaignCode = text ? text->trimmed() : QString(); });
}

void CampaignDiscountAndRulesCubit::onActivateWithCampaignCodeToggled()
{
    change([](auto& s) { s.activateWithCampaignCodeEnabled = !s.activateWithCampaignCodeEnabled; });
}

void CampaignDiscountAndRulesCubit::onCustomerGroupChanged(const std::optional<CustomerGroup>& group)
{
    change([&](auto& s) {
        // Choosing a group also switches the rule on, and choosing none switches it off and clears
        // the uid. The toggle below flips the switch alone and keeps the uid.
        s.customerGroupUid = group ? group->customerGroupUid : QString();
        s.activateWithCustomerGroupEnabled = group.has_value();
    });
}

void CampaignDiscountAndRulesCubit::onActivateWithCustomerGroupToggled()
{
    change([](auto& s) { s.activateWithCustomerGroupEnabled = !s.activateWithCustomerGroupEnabled; });
}

void CampaignDiscountAndRulesCubit::onQuantityThresholdChanged(std::optional<qint64> value)
{
    change([&](auto& s) { s.quantityThreshold = value.value_or(0); });
}

void CampaignDiscountAndRulesCubit::onQuantityThresholdRuleToggled()
{
    change([](auto& s) { s.quantityThresholdRuleEnabled = !s.quantityThresholdRuleEnabled; });
}

void CampaignDiscountAndRulesCubit::onAmountThresholdChanged(std::optional<qint64> value)
{
    change([&](auto& s) { s.amountThreshold = value.value_or(0); });
}

void CampaignDiscountAndRulesCubit::onAmountThresholdRuleToggled()
{
    change([](auto& s) { s.amountThresholdRuleEnabled = !s.amountThresholdRuleEnabled; });
}

void CampaignDiscountAndRulesCubit::onMaxUsageChanged(std::optional<qint64> value)
{
    // The typed number arrives times 100 but the limit is a plain count: typing 3 arrives as 300
    // and is stored as 3. The thresholds above stay in hundredths.
    change([&](auto& s) { s.maxUsage = value.value_or(0) / 100; });
}

void CampaignDiscountAndRulesCubit::onMaxUsageLimitationToggled()
{
    change([](auto& s) { s.maxUsageLimitationEnabled = !s.maxUsageLimitationEnabled; });
}

void CampaignDiscountAndRulesCubit::onPriorityChanged(std::optional<qint64> value)
{
    change([&](auto& s) {
        // The priority is a count too, so it is divided by 100 like the usage limit.
        s.priority = value.value_or(0) / 100;
        s.preventCombinations = !value.has_value();
    });
}

void CampaignDiscountAndRulesCubit::onCanCombineWithOtherCampaignsToggled()
{
    change([](auto& s) { s.canCombineWithOtherCampaignsEnabled = !s.canCombineWithOtherCampaignsEnabled; });
}

QCoro::Task<void> CampaignDiscountAndRulesCubit::onSubmitted()
{
    // Keeps the cubit alive across the await, even if the dialog that started the save lets go of
    // it.
    auto self = selfPtr(this);
    change([](auto& s) { s.saveState = AsyncState<Campaign>::inProgress(); });
    const DeviceManager& device = DeviceManager::instance();
    // Without device info the update goes out with an empty tenant uid.
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    const CampaignDiscountAndRulesState& s = state();
    const bool isAmount = s.discountType == CampaignDiscountInputType::amount;
    CampaignUpdate update;
    // One of the two discount fields is always sent as 0, so that inputTypeOf can tell the type
    // when the campaign is loaded again.
    update.discountAmount = isAmount ? s.discountAmount : 0;
    update.discountPercent = isAmount ? 0 : s.discountAmount;
    update.discountType = s.campaignDiscountType;
    // The update is complete before the await, so edits made while the call runs are not part of
    // it. A rule that is off is sent as 0 or empty, whatever value the state still holds.
    update.quantityThreshold = s.quantityThresholdRuleEnabled ? s.quantityThreshold : 0;
    update.amountThreshold = s.amountThresholdRuleEnabled ? s.amountThreshold : 0;
    update.maxUsage = s.maxUsageLimitationEnabled ? s.maxUsage : 0;
    update.priority = s.canCombineWithOtherCampaignsEnabled ? s.priority : 0;
    // Taken from the switch, not from the state's own preventCombinations, which onPriorityChanged
    // also writes.
    update.preventCombinations = !s.canCombineWithOtherCampaignsEnabled;
    update.campaignCode = s.activateWithCampaignCodeEnabled ? s.campaignCode : QString();
    update.customerGroupUid = s.activateWithCustomerGroupEnabled ? s.customerGroupUid : QString();
    std::optional<Campaign> answer;
    std::exception_ptr failure;
    try {
        auto call = m_campaigns.updateCampaign(s.campaign.campaignUid, tenantUid, std::move(update));
        answer = co_await std::move(call);
    } catch (...) {
        // The outcome is emitted after the try block, so an exception thrown by a listener is not
        // recorded as a failed update.
        failure = std::current_exception();
    }
    if (failure)
        change([&](auto& next) { next.saveState = AsyncState<Campaign>::failed(exceptionMessage(failure)); });
    else
        change([&](auto& next) { next.saveState = AsyncState<Campaign>::complete(std::move(*answer)); });
}

} // namespace tallyra

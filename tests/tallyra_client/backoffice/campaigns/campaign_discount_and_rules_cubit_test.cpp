/*
 * Exercises CampaignDiscountAndRulesCubit without widgets, from loading a campaign to the PUT that
 * saves it. A campaign is read from a JSON fixture through CampaignRepository, handed to the
 * cubit, edited through its handlers and then checked in the state or in the recorded request
 * body. Loading and saving use separate clients, so the client shared by a test's helpers records
 * what the cubit sends and not the load. The tenant put into the device context during setup is
 * the one named in the scripted PUT paths.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_cubit.h"
#include "data/models/customer_group/customer_group.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

// A campaign as the repository reads it from a fixture answer.
Campaign loadedCampaign(const char* name)
{
    // A client of its own per load keeps the GET out of the sent list that save() reads.
    auto client = std::make_shared<RecordingClient>();
    client->answer = RecordingClient::respond(200, test::fixtureAnswer("campaigns", name));
    // The uid asked for need not match the fixture, as the client gives the same answer to
    // whatever is requested. The campaign's own uid comes from the JSON, which is why the draft is
    // later saved under cmp-7.
    return test::runTask(CampaignRepository(test::coreApiOver(client)).getCampaign("cmp", "tenant-c"));
}

// A request without a body becomes an empty object, so a comparison with the expected body fails
// instead of throwing.
QJsonObject sentBody(const RecordingClient::Sent& sent)
{
    return QJsonDocument::fromJson(sent.bodyText().value_or(QString()).toUtf8()).object();
}

// Comparing QJsonObjects ignores key order and white space, so the expected bodies can be laid out
// freely.
QJsonObject jsonOf(const char* text) { return QJsonDocument::fromJson(text).object(); }

class CampaignDiscountAndRulesCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-c");
        test::runTask(context.device().setDeviceInfo(info));
    }

    std::shared_ptr<CampaignDiscountAndRulesCubit> cubitFor(const char* fixture)
    {
        // The campaign is already loaded here; only the repository given to the cubit works over
        // the shared client.
        auto cubit = std::make_shared<CampaignDiscountAndRulesCubit>(loadedCampaign(fixture),
                                                                     CampaignRepository(test::coreApiOver(client)));
        return cubit;
    }

    // Submits the cubit and returns the body it sent. Call it only where the submit really sends a
    // request, because last() needs a non-empty list.
    QJsonObject save(CampaignDiscountAndRulesCubit& cubit)
    {
        // The answer is the amount campaign whichever fixture was loaded, so judge a save by the
        // returned body and not by the state afterwards.
        client->script("PUT", "/tenants/tenant-c/campaigns/" + cubit.state().campaign.campaignUid, 200,
                       test::fixtureAnswer("campaigns", "amount_campaign.json"));
        test::runTask(cubit.onSubmitted());
        EXPECT_TRUE(cubit.state().saveState.isComplete());
        return sentBody(client->sent.last());
    }

    test::TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(CampaignDiscountAndRulesCubitTest, StartsFromTheCampaignsDiscountAndRules)
{
    // One discountAmount field serves both input types. Here it holds the percent in hundredths,
    // so 1500 means 15 %.
    const auto percent = CampaignDiscountAndRulesState::initial(loadedCampaign("draft_campaign.json"));
    EXPECT_EQ(percent.discountType, CampaignDiscountInputType::percentage);
    EXPECT_EQ(percent.discountAmount, 1500);
    // A rule starts switched on when the campaign holds a value for it: the draft has the code
    // HELMET and an amount threshold of 50000, but no group and zero for quantity and usage.
    EXPECT_TRUE(percent.activateWithCampaignCodeEnabled);
    EXPECT_FALSE(percent.activateWithCustomerGroupEnabled);
    EXPECT_FALSE(percent.quantityThresholdRuleEnabled);
    EXPECT_TRUE(percent.amountThresholdRuleEnabled);
    EXPECT_FALSE(percent.maxUsageLimitationEnabled);
    // This flag is the opposite of the campaign's preventCombinations, which is false in the
    // draft.
    EXPECT_TRUE(percent.canCombineWithOtherCampaignsEnabled);
    EXPECT_FALSE(percent.hasChanges());

    // An amount wins over whatever percent the campaign holds.
    const auto amount = CampaignDiscountAndRulesState::initial(loadedCampaign("amount_campaign.json"));
    EXPECT_EQ(amount.discountType, CampaignDiscountInputType::amount);
    EXPECT_EQ(amount.discountAmount, 9900);
    EXPECT_EQ(amount.customerGroupUid, "cg-club");
    EXPECT_TRUE(amount.activateWithCustomerGroupEnabled);
    EXPECT_TRUE(amount.quantityThresholdRuleEnabled);
    EXPECT_TRUE(amount.maxUsageLimitationEnabled);
    EXPECT_FALSE(amount.canCombineWithOtherCampaignsEnabled);
    EXPECT_FALSE(amount.hasChanges());
}

// hasChanges() has to compare values with the loaded campaign rather than remember that something
// was touched. Each back step therefore restores exactly what the draft holds, such as 1500,
// HELMET or priority 200, which is stored as 2. A new value counts as a change even for a rule
// that the draft has switched off, such as the minimum quantity.
TEST_F(CampaignDiscountAndRulesCubitTest, EveryChangeAndBackLeavesNoChanges)
{
    using Step = std::function<void(CampaignDiscountAndRulesCubit&)>;
    struct Case {
        const char* name;
        Step change;
        Step back;
    };
    const Case cases[] = {
        {"discount", [](auto& c) { c.onDiscountAmountChanged(2000); },
         [](auto& c) { c.onDiscountAmountChanged(1500); }},
        {"input type", [](auto& c) { c.onDiscountTypeChanged(CampaignDiscountInputType::amount); },
         [](auto& c) { c.onDiscountTypeChanged(CampaignDiscountInputType::percentage); }},
        {"added to", [](auto& c) { c.onCampaignDiscountTypeChanged(CampaignDiscountTypeENUM::orderDiscount); },
         [](auto& c) { c.onCampaignDiscountTypeChanged(CampaignDiscountTypeENUM::qualifiedProduct); }},
        {"code", [](auto& c) { c.onCampaignCodeChanged(QString("  WINTER ")); },
         [](auto& c) { c.onCampaignCodeChanged(QString("HELMET")); }},
        {"code rule", [](auto& c) { c.onActivateWithCampaignCodeToggled(); },
         [](auto& c) { c.onActivateWithCampaignCodeToggled(); }},
        {"minimum quantity", [](auto& c) { c.onQuantityThresholdChanged(300); },
         [](auto& c) { c.onQuantityThresholdChanged(std::nullopt); }},
        {"minimum amount rule", [](auto& c) { c.onAmountThresholdRuleToggled(); },
         [](auto& c) { c.onAmountThresholdRuleToggled(); }},
        {"usage", [](auto& c) { c.onMaxUsageChanged(400); }, [](auto& c) { c.onMaxUsageChanged(std::nullopt); }},
        {"priority", [](auto& c) { c.onPriorityChanged(500); }, [](auto& c) { c.onPriorityChanged(200); }},
        {"combinable", [](auto& c) { c.onCanCombineWithOtherCampaignsToggled(); },
         [](auto& c) { c.onCanCombineWithOtherCampaignsToggled(); }},
        {"customer group", [](auto& c) { c.onCustomerGroupChanged(CustomerGroup{"cg-club"}); },
         [](auto& c) { c.onCustomerGroupChanged(std::nullopt); }},
    };
    for (const Case& c : cases) {
        // A fresh cubit per case keeps one case's edits from hiding or causing a difference in the
        // next.
        auto cubit = cubitFor("draft_campaign.json");
        c.change(*cubit);
        // Without this check a handler that did nothing would pass the one after it.
        EXPECT_TRUE(cubit->state().hasChanges()) << c.name;
        c.back(*cubit);
        EXPECT_FALSE(cubit->state().hasChanges()) << c.name;
    }
}

TEST_F(CampaignDiscountAndRulesCubitTest, CountsAreDividedBackToWholeNumbers)
{
    // Number fields report hundredths, while usage and priority are stored as whole numbers: 300 /
    // 100 = 3 uses.
    auto cubit = cubitFor("amount_campaign.json");
    cubit->onMaxUsageChanged(300);
    EXPECT_EQ(cubit->state().maxUsage, 3);
    // The amount campaign starts as not combinable. Giving it a priority makes it combinable, and
    // usage must stay as it was.
    cubit->onPriorityChanged(200);
    EXPECT_EQ(cubit->state().priority, 2);
    EXPECT_FALSE(cubit->state().preventCombinations);
    EXPECT_EQ(cubit->state().maxUsage, 3);
    // No priority at all means not combinable. That differs from an entered 0, which leaves
    // combinations allowed.
    cubit->onPriorityChanged(std::nullopt);
    EXPECT_EQ(cubit->state().priority, 0);
    EXPECT_TRUE(cubit->state().preventCombinations);
}

TEST_F(CampaignDiscountAndRulesCubitTest, TheUpdateSendsEveryRuleAndZeroOrEmptyForARuleOff)
{
    struct Case {
        const char* name;
        const char* fixture;
        std::function<void(CampaignDiscountAndRulesCubit&)> edit;
        // The complete expected body, so a key too many or too few fails the case as well.
        const char* body;
    };
    // The single discount number goes to one of two keys and the other gets 0: 1500 is sent as
    // discountPercent at first and as discountAmount once the input type is changed.
    const Case cases[] = {
        {"as loaded, percentage", "draft_campaign.json", [](auto&) {},
         R"({"discountAmount":0,"discountPercent":1500,"discountType":"QUALIFIED_PRODUCT","quantityThreshold":0,
             "amountThreshold":50000,"maxUsage":0,"priority":2,"preventCombinations":false,
             "campaignCode":"HELMET","customerGroupUid":""})"},
        {"percentage to amount keeps the number", "draft_campaign.json",
         [](auto& c) { c.onDiscountTypeChanged(CampaignDiscountInputType::amount); },
         R"({"discountAmount":1500,"discountPercent":0,"discountType":"QUALIFIED_PRODUCT","quantityThreshold":0,
             "amountThreshold":50000,"maxUsage":0,"priority":2,"preventCombinations":false,
             "campaignCode":"HELMET","customerGroupUid":""})"},
        {"rules off send zero and empty although values are held", "amount_campaign.json",
         [](auto& c) {
             // The fixture holds a quantity of 200 and the group cg-club, as the next case shows,
             // yet neither may be sent once its rule is off.
             c.onQuantityThresholdRuleToggled();
             c.onMaxUsageLimitationToggled();
             c.onActivateWithCustomerGroupToggled();
         },
         R"({"discountAmount":9900,"discountPercent":0,"discountType":"ORDER_DISCOUNT","quantityThreshold":0,
             "amountThreshold":0,"maxUsage":0,"priority":0,"preventCombinations":true,
             "campaignCode":"","customerGroupUid":""})"},
        {"combinable with a priority, a code", "amount_campaign.json",
         [](auto& c) {
             // Priority 400 is sent as 4 and usage 300 as 3, but the untouched quantity threshold
             // stays in hundredths as 200. The code loses its outer spaces on the way.
             c.onCanCombineWithOtherCampaignsToggled();
             c.onPriorityChanged(400);
             c.onActivateWithCampaignCodeToggled();
             c.onCampaignCodeChanged(QString(" CLUB "));
             c.onMaxUsageChanged(300);
         },
         R"({"discountAmount":9900,"discountPercent":0,"discountType":"ORDER_DISCOUNT","quantityThreshold":200,
             "amountThreshold":0,"maxUsage":3,"priority":4,"preventCombinations":false,
             "campaignCode":"CLUB","customerGroupUid":"cg-club"})"},
        {"not combinable sends priority 0", "draft_campaign.json",
         [](auto& c) { c.onCanCombineWithOtherCampaignsToggled(); },
         R"({"discountAmount":0,"discountPercent":1500,"discountType":"QUALIFIED_PRODUCT","quantityThreshold":0,
             "amountThreshold":50000,"maxUsage":0,"priority":0,"preventCombinations":true,
             "campaignCode":"HELMET","customerGroupUid":""})"},
    };
    for (const Case& c : cases) {
        auto cubit = cubitFor(c.fixture);
        c.edit(*cubit);
        const QJsonObject sent = save(*cubit);
        // The sent JSON is printed too, since the case name alone would not show which key
        // differs.
        EXPECT_EQ(sent, jsonOf(c.body)) << c.name << "\n" << QJsonDocument(sent).toJson().toStdString();
    }
}

TEST_F(CampaignDiscountAndRulesCubitTest, AFailedSaveKeepsTheEditsAndTheNextChangeClearsIt)
{
    auto cubit = cubitFor("draft_campaign.json");
    cubit->onDiscountAmountChanged(2500);
    // The path must carry the uid from the draft fixture, or the scripted refusal would not be the
    // answer to this PUT.
    client->script("PUT", "/tenants/tenant-c/campaigns/cmp-7", 400,
                   R"({"code":"ErrBadRequest","message":"Discount is too high"})");
    test::runTask(cubit->onSubmitted());
    EXPECT_EQ(cubit->state().saveState.error, "Discount is too high");
    EXPECT_EQ(cubit->state().discountAmount, 2500);
    // The loaded campaign keeps its 1500 beside the edited 2500, so the edit still counts as
    // unsaved and can be submitted again.
    EXPECT_EQ(cubit->state().campaign.discountPercent, 1500);
    // An edit takes the state back to idle, so the old error does not linger beside a new value.
    cubit->onDiscountAmountChanged(2000);
    EXPECT_TRUE(cubit->state().saveState.isIdle());
}

} // namespace

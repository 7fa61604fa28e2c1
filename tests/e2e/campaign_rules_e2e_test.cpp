#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <nlohmann/json.hpp>

#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_cubit.h"
#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_dialog.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/models/customer_group/customer_group.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/dropdowns/record_dropdowns.h"
#include "l10n/app_localizations.h"
#include "standin/areas/campaigns.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;
using Json = nlohmann::ordered_json;

namespace {

// Kari in the back office of Storgata sets the discount and rules of the demo's spring draft.
class CampaignRulesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root gets plain pointers to members of this fixture, so TearDown must set them back
        // to null before the members are destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        h.linkDemoDevice();
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = "tenant-demo";
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // The inner task fetches the device info over the API, the outer one stores the converted
        // result in the client's device state. Each is run to its end before the next starts.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // Taps are delivered by focus, so the window has to be shown and active before a test
        // sends keys.
        test::showActive(&window);
        GlobalBanner::init(&window);
    }
    // An assert may leave a test with its dialog still open. Dialogs are therefore closed first,
    // and events are pumped so that waiting coroutines can finish while the cubit, the
    // repositories and the root's entries still exist.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        // Still null when a test stopped before it created the cubit.
        if (campaign)
            campaign->close();
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Gives the first widget of that name that is not hidden within the window, or null. It
    // searches the whole window, whichever dialog layer the widget is in.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // Null when the rule is not on screen. The tests use the result at once, so call it only while
    // the dialog is open.
    CampaignRuleInput* rule(const char* name) const { return find<CampaignRuleInput>(QLatin1String(name)); }
    // Refers to the row in the store itself and expects it to exist. Copy the value if it is to be
    // compared after further requests.
    const Json& stored(const char* uid)
    {
        return *h.standin().store().table(standin::campaign_figures::kCampaigns).find(QLatin1String(uid));
    }
    // A fixed spell of event handling, for changes that offer no condition to poll.
    void settle() { test::pumpEvents(300); }
    // Enter on the rule's check box.
    void toggle(CampaignRuleInput* input)
    {
        // Return acts on the focused widget, hence the focus first. This flips the box rather than
        // setting it: a rule that is already ticked is switched off.
        input->checkbox()->box()->setFocus(Qt::TabFocusReason);
        test::tap(Qt::Key_Return);
        settle();
    }
    // Opens the focused dropdown's menu and moves down that many rows before choosing.
    void chooseDown(int rows)
    {
        // The first Return opens the menu, and the arrow keys must wait until it is there. With 0
        // rows the entry that is highlighted on opening is chosen, with 2 the one two below it.
        test::tap(Qt::Key_Return);
        settle();
        for (int i = 0; i < rows; ++i)
            test::tap(Qt::Key_Down);
        test::tap(Qt::Key_Return);
        settle();
    }
    void chooseUp(int rows)
    {
        test::tap(Qt::Key_Return);
        settle();
        for (int i = 0; i < rows; ++i)
            test::tap(Qt::Key_Up);
        test::tap(Qt::Key_Return);
        settle();
    }

    // Members are destroyed from the bottom up: the window with its widgets goes first, then the
    // cubit, then the repositories and last the client they are built from. Keep this order.
    TokenRefreshNotifier notifier;
    UserManager users;
    ClientHarness h;
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    std::shared_ptr<CampaignOpenCubit> campaign;
    QWidget window;
};

} // namespace

TEST_F(CampaignRulesEndToEnd, TheSpringDraftGetsAnAmountACodeAClubAndAUsageLimit)
{
    campaign = CampaignOpenCubit::create(QStringLiteral("campaign-demo-spring"), repositories.campaignRepository(),
                                         repositories.productGroupRepository(), repositories.storeRepository());
    ASSERT_TRUE(test::pumpUntil([&] { return campaign->state().campaignData.isComplete(); }, 10000));
    ASSERT_EQ(campaign->state().campaign().name, "Vårkampanje terreng");

    // Three states: the outer optional is empty while the dialog is open, the inner one is empty
    // when it closed without a save, and otherwise it holds the saved campaign. It is shared
    // because the coroutine can outlive a test body that an assert has left.
    auto result = std::make_shared<std::optional<std::optional<Campaign>>>();
    // All inputs are parameters, which live in the coroutine's frame; captures would go with the
    // temporary lambda. Nothing is awaited between setting the result and handing the campaign to
    // the cubit, so once the test sees a result that call has been made too.
    spawn([](QWidget* at, std::shared_ptr<CampaignOpenCubit> c, CampaignDiscountAndRulesRepositories r,
             std::shared_ptr<std::optional<std::optional<Campaign>>> out) -> QCoro::Task<void> {
        auto opening = CampaignDiscountAndRulesDialog::open(at, c, std::move(r));
        *out = co_await std::move(opening);
        // The campaign dialog takes the answer over.
        if (out->value())
            c->onCampaignUpdated(*out->value());
    }(&window, campaign, {repositories.campaignRepository(), repositories.customerGroupRepository()}, result));
    ASSERT_TRUE(
        test::pumpUntil([&] { return find<CampaignDiscountAndRulesDialog>("campaignDiscountAndRulesDialog"); }));
    settle();
    auto* dialog = find<CampaignDiscountAndRulesDialog>("campaignDiscountAndRulesDialog");
    auto* amount = find<GlobalAmountTextFieldWidget>("campaignDiscountAmount");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), "15");
    EXPECT_EQ(rule("campaignQuantityThresholdRule")->input()->text(), "2");

    // The discount type has the first focus: from a percentage to an amount, then 250 kroner.
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* type = find<QWidget>("campaignDiscountInputType");
        return type && type->isAncestorOf(QApplication::focusWidget());
    }));
    chooseUp(1);
    // Choosing the type moves the focus to the amount by itself. Typing has to wait for that, and
    // the selection makes "250" replace the old "15".
    ASSERT_TRUE(test::pumpUntil([&] { return amount->field()->hasFocusInside(); }));
    amount->field()->lineEdit()->selectAll();
    test::typeText("250");
    settle();

    // The campaign code, the bike clubs, no minimum quantity, and at most twice per order.
    toggle(rule("campaignCodeRule"));
    // Ticking a rule puts the focus into its input, which is why the code can be typed without
    // another step.
    ASSERT_TRUE(rule("campaignCodeRule")->input()->hasFocusInside());
    test::typeText("VAR25");
    find<GlobalCheckboxWidget>("campaignCustomerGroupCheckbox")->box()->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Return);
    settle();
    auto* groups = find<FutureCustomerGroupDropdownWidget>("campaignCustomerGroupDropdown");
    ASSERT_NE(groups, nullptr);
    // The groups are loaded from the backend, so the field and its items may not be there yet.
    ASSERT_TRUE(test::pumpUntil([&] { return groups->field() && !groups->field()->items().isEmpty(); }, 10000));
    // The index is also the number of steps down the menu: a group at index 2 is reached with two
    // presses. Looking it up keeps the test free of the demo data's order.
    int club = -1;
    for (int i = 0; i < groups->field()->items().size(); ++i)
        if (groups->field()->items().at(i).customerGroupUid == "customer-group-demo-1")
            club = i;
    ASSERT_GE(club, 0);
    groups->field()->face()->setFocus(Qt::TabFocusReason);
    // The menu opens on the first group.
    chooseDown(club);
    ASSERT_TRUE(groups->field()->value().has_value());
    EXPECT_EQ(groups->field()->value()->name, "Sykkelklubber");
    // This rule was on with a quantity of 2, so the toggle switches it off and 0 is stored below.
    toggle(rule("campaignQuantityThresholdRule"));
    toggle(rule("campaignMaxUsageRule"));
    rule("campaignMaxUsageRule")->input()->lineEdit()->selectAll();
    test::typeText("2");
    settle();
    test::screenshot(&window, "e2e_campaign_discount_and_rules");
    ASSERT_TRUE(dialog->saveButton()->isEnabled());

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }, 10000));
    ASSERT_TRUE(result->value().has_value()) << "the dialog closed without a save";
    EXPECT_EQ(GlobalBanner::current() ? GlobalBanner::current()->text() : QString(),
              AppLocalizations::current().campaignUpdatedSuccessBannerText());

    // The stand-in holds the new discount and rules; the rest of the campaign is as it was.
    const Json& c = stored("campaign-demo-spring");
    // Amounts are stored in hundredths: 250 kroner become 25000. The former 15 percent falls to 0,
    // as the discount is now an amount.
    EXPECT_EQ(c.at("discountAmount"), 25000);
    EXPECT_EQ(c.at("discountPercent"), 0);
    EXPECT_EQ(c.at("discountType"), "QUALIFIED_PRODUCT");
    EXPECT_EQ(c.at("campaignCode"), "VAR25");
    EXPECT_EQ(c.at("customerGroup"),
              Json::parse(R"({"customerGroupUid":"customer-group-demo-1","name":"Sykkelklubber"})"));
    EXPECT_EQ(c.at("quantityThreshold"), 0);
    EXPECT_EQ(c.at("amountThreshold"), 0);
    EXPECT_EQ(c.at("maxUsage"), 2);
    EXPECT_EQ(c.at("priority"), 0);
    EXPECT_EQ(c.at("preventCombinations"), true);
    EXPECT_EQ(c.at("status"), "NEW");
    EXPECT_EQ(c.at("name"), "Vårkampanje terreng");
    EXPECT_EQ(c.at("selection").at("include").at("products").size(), 2u);
    // The campaign dialog's cubit now holds the campaign as stored.
    const Campaign& held = campaign->state().campaign();
    // The cubit's model keeps the group as a plain uid, where the stored row nests uid and name in
    // an object.
    EXPECT_EQ(held.discountAmount, 25000);
    EXPECT_EQ(held.campaignCode, "VAR25");
    EXPECT_EQ(held.customerGroupUid, "customer-group-demo-1");
    EXPECT_EQ(held.maxUsage, 2);
    EXPECT_TRUE(test::pumpUntil([&] { return DialogHost::of(&window)->layers().isEmpty(); }));
}

TEST_F(CampaignRulesEndToEnd, AnActiveCampaignOpensReadOnlyAndTheStandInKeepsIt)
{
    campaign = CampaignOpenCubit::create(QStringLiteral("campaign-demo-helmet"), repositories.campaignRepository(),
                                         repositories.productGroupRepository(), repositories.storeRepository());
    ASSERT_TRUE(test::pumpUntil([&] { return campaign->state().campaignData.isComplete(); }, 10000));
    // Taken by value: a reference would follow the row and make the comparison at the end true
    // whatever happened.
    const Json before = stored("campaign-demo-helmet");
    auto result = std::make_shared<std::optional<std::optional<Campaign>>>();
    spawn([](QWidget* at, std::shared_ptr<CampaignOpenCubit> c, CampaignDiscountAndRulesRepositories r,
             std::shared_ptr<std::optional<std::optional<Campaign>>> out) -> QCoro::Task<void> {
        auto opening = CampaignDiscountAndRulesDialog::open(at, c, std::move(r));
        *out = co_await std::move(opening);
    }(&window, campaign, {repositories.campaignRepository(), repositories.customerGroupRepository()}, result));
    ASSERT_TRUE(
        test::pumpUntil([&] { return find<CampaignDiscountAndRulesDialog>("campaignDiscountAndRulesDialog"); }));
    settle();
    auto* dialog = find<CampaignDiscountAndRulesDialog>("campaignDiscountAndRulesDialog");
    EXPECT_FALSE(dialog->isEditable());
    EXPECT_EQ(rule("campaignCodeRule")->input()->text(), "KAMPANJE10");
    ASSERT_NE(find<QWidget>("campaignRulesEditDisabled"), nullptr);
    // The same keys save an editable draft; here they must have no effect. As nothing is expected
    // to happen there is nothing to poll, so events are just given time.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    test::tapUncovered(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return result->has_value(); }, 10000));
    // The dialog closed, but with an empty inner value: no campaign was saved.
    EXPECT_FALSE(result->value().has_value());
    EXPECT_EQ(stored("campaign-demo-helmet"), before);
}

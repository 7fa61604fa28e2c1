/*
 * Drives the discount and rules dialog in a real window with key presses, clicks and typed text,
 * then checks its widgets, its cubit and the PUT it sends. The open() helper loads the campaign
 * first, starts the dialog as a coroutine over it and lets the outcome land in a shared result,
 * which the tests poll. Time is virtual, so settle() moves it on before a test looks at the
 * window. Fields show plain numbers while discounts and thresholds are held in hundredths; usage
 * and priority are held as whole numbers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_cubit.h"
#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_dialog.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/dropdowns/record_dropdowns.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

const QString kRulesCampaignPath = QStringLiteral("/tenants/tenant-c/campaigns/cmp-7");

// A campaign fixture with some of its keys changed.
QByteArray rulesCampaignWith(const char* fixture, const QJsonObject& changes = {})
{
    // An unreadable fixture would give an empty object here, leaving just the changes and the uid.
    QJsonObject o = QJsonDocument::fromJson(fixtureAnswer("campaigns", fixture)).object();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        o[it.key()] = it.value();
    // Set after the changes so that it wins over them and over the fixture: the scripted paths
    // work for cmp-7 only.
    o[QStringLiteral("campaignUid")] = QStringLiteral("cmp-7");
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

class CampaignDiscountAndRulesDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        // Has to be the tenant in kRulesCampaignPath, or the scripted answers would not match the
        // requests.
        info.tenantInfo.tenantUid = QStringLiteral("tenant-c");
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        // Qt reports a focus widget only while a window of the application is active, and several
        // tests check the focus.
        showActive(&window);
        GlobalBanner::init(&window);
        // The fallback for requests without a script of their own. The customer group dropdown
        // gets its list from it.
        client->answer = RecordingClient::respond(200, fixtureAnswer("campaigns", "customer_groups.json"));
    }
    void TearDown() override
    {
        // Layers are closed and the event loop is run while the window and the campaign cubit
        // still exist, so that closing work does not reach for something already gone.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        // Still null when a test ends before open() has created the cubit.
        if (campaign)
            campaign->close();
    }

    // Loads the campaign as the campaign dialog does, then opens the discount and rules over it.
    CampaignDiscountAndRulesDialog* open(const QByteArray& answer)
    {
        // The answers are scripted before the cubit is created, because creating it is what starts
        // the loading; no later step here asks for it.
        client->script("GET", kRulesCampaignPath, 200, answer);
        client->script("GET", "/tenants/tenant-c/product-groups", 200,
                       fixtureAnswer("campaigns", "product_groups.json"));
        client->script("GET", "/tenants/tenant-c/stores", 200, fixtureAnswer("campaigns", "stores.json"));
        auto api = coreApiOver(client);
        campaign = CampaignOpenCubit::create(QStringLiteral("cmp-7"), CampaignRepository(api),
                                             ProductGroupRepository(api), StoreRepository(api));
        // The dialog edits the loaded campaign, so it is not opened until the data is there.
        EXPECT_TRUE(pumpUntil([&] { return campaign->state().campaignData.isComplete(); }));
        // The coroutine takes what it needs as parameters and captures nothing. Parameters are
        // kept in the coroutine's frame, whereas captures live in the lambda object, which is gone
        // after this statement while the coroutine may still be waiting for the dialog to close.
        spawn([](QWidget* at, std::shared_ptr<CampaignOpenCubit> c, CampaignDiscountAndRulesRepositories r,
                 std::shared_ptr<std::optional<std::optional<Campaign>>> out) -> QCoro::Task<void> {
            auto opening = CampaignDiscountAndRulesDialog::open(at, std::move(c), std::move(r));
            *out = co_await std::move(opening);
        }(&window, campaign, {CampaignRepository(api), CustomerGroupRepository(api)}, result));
        // The dialog appears some time after spawn() returns, so it is polled for. Callers still
        // check for null, since a failed EXPECT does not stop the test.
        EXPECT_TRUE(pumpUntil([&] { return find<CampaignDiscountAndRulesDialog>("campaignDiscountAndRulesDialog"); }));
        settle();
        return find<CampaignDiscountAndRulesDialog>("campaignDiscountAndRulesDialog");
    }

    // Returns the first widget of that name that is not hidden within the window, or null. A
    // widget that exists but is hidden counts as missing, which lets the tests use null for "not
    // shown".
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // Null when the rule is not shown, so use it only while a dialog is open.
    CampaignRuleInput* rule(const char* name) const { return find<CampaignRuleInput>(QLatin1String(name)); }
    GlobalAmountTextFieldWidget* discount() const
    {
        return find<GlobalAmountTextFieldWidget>(QStringLiteral("campaignDiscountAmount"));
    }
    // Moves the virtual clock first and runs the event loop second, so that work started by a
    // timer is handled before the test goes on.
    void settle()
    {
        clock->advance(400);
        pumpEvents(40);
    }
    // Enter on the rule's check box, as the keyboard toggles it.
    void toggle(CampaignRuleInput* input)
    {
        // Return goes to whichever widget has the focus, so the inner box needs it first.
        // Switching a rule on may move the focus into its input afterwards.
        input->checkbox()->box()->setFocus(Qt::TabFocusReason);
        tap(Qt::Key_Return);
        settle();
    }
    // Deletes the old text before typing, so the field is empty for a moment and handlers may see
    // that too. An empty text leaves the field cleared, which the required-field case relies on.
    void replaceText(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        tap(Qt::Key_Backspace);
        typeText(text);
        pumpEvents(10);
    }
    // The shortcut does not go through the button, so it also shows that a save is held back when
    // the button is disabled or absent.
    void pressSave()
    {
        tap(Qt::Key_Return, Qt::ControlModifier);
        pumpEvents(20);
    }
    // Filters by method and path, because the client records the GETs for the campaign, groups and
    // stores as well.
    QList<RecordingClient::Sent> puts() const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == "PUT" && s.url.path() == kRulesCampaignPath)
                out.append(s);
        return out;
    }
    // Needs at least one PUT. Wait for the result or for puts() to fill before calling it.
    QJsonObject lastPut() const
    {
        return QJsonDocument::fromJson(puts().last().bodyText().value_or(QString()).toUtf8()).object();
    }
    // Matches the whole text and skips hidden labels.
    static bool shownLabel(QWidget* in, const QString& text)
    {
        for (QLabel* label : in->findChildren<QLabel*>())
            if (label->isVisibleTo(in) && label->text() == text)
                return true;
        return false;
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // An open dialog counts as one layer, and 0 means that it has gone completely.
    int layerCount() const { return int(DialogHost::of(&window)->layers().size()); }

    const AppLocalizations& l = AppLocalizations::current();
    // Declared before the window and the cubit, so virtual time is in force before they are
    // created and until they are destroyed.
    ScopedVirtualClock clock{QDateTime(QDate(2025, 1, 5), QTime(9, 0), Qt::UTC)};
    TestDeviceContext device;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<CampaignOpenCubit> campaign;
    // The outer optional is empty until the dialog has closed. The inner one then holds the saved
    // campaign, or nothing when it was closed without a save. The object is shared because the
    // spawned coroutine writes to it later.
    std::shared_ptr<std::optional<std::optional<Campaign>>> result =
        std::make_shared<std::optional<std::optional<Campaign>>>();
    // Declared last and so destroyed first, while the clock, device context and client that its
    // widgets may use are still there.
    QWidget window;
};

TEST_F(CampaignDiscountAndRulesDialogTest, ADraftShowsItsRulesAndSavesOnlyWhatDiffers)
{
    CampaignDiscountAndRulesDialog* dialog = open(rulesCampaignWith("draft_campaign.json"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isEditable());
    // The stored 1500 hundredths show as 15, and further down a threshold of 50000 shows as 500.
    // The priority is stored whole and shows as it is.
    EXPECT_EQ(discount()->text(), "15");
    EXPECT_TRUE(shownLabel(discount(), "Percentage *"));
    EXPECT_TRUE(rule("campaignCodeRule")->isOn());
    EXPECT_EQ(rule("campaignCodeRule")->input()->text(), "HELMET");
    EXPECT_FALSE(rule("campaignQuantityThresholdRule")->isOn());
    // The input of a rule that is off still exists and is merely hidden, so it can be asked for.
    EXPECT_FALSE(rule("campaignQuantityThresholdRule")->input()->isVisibleTo(&window));
    EXPECT_EQ(rule("campaignAmountThresholdRule")->input()->text(), "500");
    EXPECT_EQ(rule("campaignCombinableRule")->input()->text(), "2");
    EXPECT_FALSE(rule("campaignMaxUsageRule")->isOn());
    EXPECT_FALSE(find("campaignCustomerGroupDropdown"));
    // The discount type takes the first focus.
    auto* inputType = find<GlobalDropDownButtonWidget<CampaignDiscountInputType>>("campaignDiscountInputType");
    ASSERT_NE(inputType, nullptr);
    // The focus sits on a child inside the dropdown, hence the ancestor check instead of a plain
    // comparison.
    EXPECT_TRUE(inputType->isAncestorOf(QApplication::focusWidget()));
    screenshot(&window, "campaign_discount_and_rules_editable");

    // Nothing changed: "Save" is disabled and Ctrl+Enter sends nothing; a change and back again
    // disables it again.
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    pressSave();
    replaceText(discount()->field()->lineEdit(), "20");
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    replaceText(discount()->field()->lineEdit(), "15");
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    pressSave();
    // Covers both presses of Ctrl+Enter above, the one before any edit and the one after the value
    // was put back.
    EXPECT_TRUE(puts().isEmpty());

    // Usage 3 is stored as 3; the priority 0 is accepted.
    toggle(rule("campaignMaxUsageRule"));
    // Switching a rule on moves the focus into its input, so typing can follow at once.
    EXPECT_TRUE(rule("campaignMaxUsageRule")->input()->hasFocusInside());
    replaceText(rule("campaignMaxUsageRule")->input()->lineEdit(), "3");
    // An entered 0 is a real priority: the body below has priority 0 together with
    // preventCombinations false.
    replaceText(rule("campaignCombinableRule")->input()->lineEdit(), "0");
    EXPECT_EQ(dialog->cubit()->state().maxUsage, 3);
    EXPECT_EQ(dialog->cubit()->state().priority, 0);
    // The answer repeats the edited values, as a server that accepted them would.
    client->script("PUT", kRulesCampaignPath, 200,
                   rulesCampaignWith("draft_campaign.json", {{"maxUsage", 3}, {"priority", 0}}));
    pressSave();
    // The result is filled only after the dialog's coroutine has returned, so the PUT is certain
    // to have been recorded by then.
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    EXPECT_EQ(lastPut(),
              QJsonDocument::fromJson(R"({"quantityThreshold":0,"amountThreshold":50000,"discountAmount":0,
        "discountPercent":1500,"maxUsage":3,"priority":0,"campaignCode":"HELMET","discountType":"QUALIFIED_PRODUCT",
        "preventCombinations":false,"customerGroupUid":""})")
                  .object());
    // The inner optional tells a save from a plain close.
    ASSERT_TRUE(result->value().has_value());
    EXPECT_EQ(result->value()->maxUsage, 3);
    EXPECT_EQ(bannerText(), l.campaignUpdatedSuccessBannerText());
    // The layer may outlast the result for a moment, so its removal is polled for.
    EXPECT_TRUE(pumpUntil([&] { return layerCount() == 0; }));
}

TEST_F(CampaignDiscountAndRulesDialogTest, ACampaignThatIsNoDraftIsShownReadOnlyWithTheReason)
{
    const std::pair<const char*, const char*> cases[] = {{"ACTIVE", "campaign_discount_and_rules_read_only"},
                                                         {"CLOSED", nullptr}};
    // Both statuses run in the same window with the same client, so each round has to clear up
    // what it leaves behind.
    for (const auto& [status, shot] : cases) {
        SCOPED_TRACE(status);
        CampaignDiscountAndRulesDialog* dialog = open(rulesCampaignWith("amount_campaign.json", {{"status", status}}));
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isEditable());
        // A read-only dialog has no save button at all, rather than a disabled one.
        EXPECT_EQ(dialog->saveButton(), nullptr);
        auto* note = find<QLabel>("campaignRulesEditDisabled");
        ASSERT_NE(note, nullptr);
        // Comparing with a std::string compares the text; two const char pointers would be
        // compared by address.
        const CampaignStatusENUM shown =
            status == std::string("ACTIVE") ? CampaignStatusENUM::active : CampaignStatusENUM::closed;
        EXPECT_EQ(note->text(), l.campaignDiscountAndRulesEditDisabledLabelText(label(shown)));
        EXPECT_TRUE(note->text().startsWith("Can't be changed when campaign has status "));
        EXPECT_EQ(discount()->text(), "99");
        EXPECT_FALSE(discount()->field()->lineEdit()->isEnabled());
        for (const char* name : {"campaignCodeRule", "campaignQuantityThresholdRule", "campaignAmountThresholdRule",
                                 "campaignCombinableRule", "campaignMaxUsageRule"})
            EXPECT_FALSE(rule(name)->checkbox()->box()->isEnabled()) << name;
        // This rule is on in the fixture, so its input is visible and must be locked separately
        // from the check box.
        EXPECT_FALSE(rule("campaignQuantityThresholdRule")->input()->lineEdit()->isEnabled());
        // A click on a disabled rule changes nothing; Ctrl+Enter saves nothing.
        QTest::mouseClick(rule("campaignQuantityThresholdRule")->checkbox(), Qt::LeftButton);
        pumpEvents(10);
        EXPECT_TRUE(rule("campaignQuantityThresholdRule")->isOn());
        pressSave();
        EXPECT_TRUE(puts().isEmpty());
        // The customer group's dropdown shows the group and stays usable.
        auto* groups = find<FutureCustomerGroupDropdownWidget>("campaignCustomerGroupDropdown");
        ASSERT_NE(groups, nullptr);
        // The groups arrive asynchronously: the field is missing until the list has loaded, and
        // its value is set only when the campaign's group has been found.
        ASSERT_TRUE(pumpUntil([&] { return groups->field() && groups->field()->value(); }));
        EXPECT_EQ(groups->field()->value()->name, "Bike club");
        settle();
        if (shot)
            screenshot(&window, shot);
        // Escape closes the dialog, leaving a result whose inner optional is empty.
        tap(Qt::Key_Escape);
        ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
        EXPECT_FALSE(result->value().has_value()) << "closed without a save";
        // Without this the next round would find the old result and stop waiting at once.
        result->reset();
        // The next open() replaces this pointer, and TearDown would then close only the newer
        // cubit.
        campaign->close();
    }
}

TEST_F(CampaignDiscountAndRulesDialogTest, APricelistCampaignHasNoDiscountAndFocusesTheCodeFirst)
{
    CampaignDiscountAndRulesDialog* dialog = open(rulesCampaignWith("pricelist_campaign.json"));
    ASSERT_NE(dialog, nullptr);
    // The whole section is missing, not just its input, so the first focus falls to the code rule
    // instead of the discount type.
    EXPECT_EQ(find("campaignDiscountSection"), nullptr);
    EXPECT_EQ(discount(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), rule("campaignCodeRule")->checkbox()->box());
    screenshot(&window, "campaign_discount_and_rules_pricelist");

    // Switching the customer group rule on shows the dropdown; choosing a group saves it.
    auto* groupBox = find<GlobalCheckboxWidget>("campaignCustomerGroupCheckbox");
    groupBox->box()->setFocus(Qt::TabFocusReason);
    tap(Qt::Key_Return);
    settle();
    auto* groups = find<FutureCustomerGroupDropdownWidget>("campaignCustomerGroupDropdown");
    ASSERT_NE(groups, nullptr);
    // The dropdown has no field to work with until its groups have loaded.
    ASSERT_TRUE(pumpUntil([&] { return groups->field() != nullptr; }));
    groups->field()->face()->setFocus();
    // The first Return opens the list, Down moves within it and the second Return takes the entry.
    // Each step settles before the next key is sent.
    tap(Qt::Key_Return);
    settle();
    tap(Qt::Key_Down);
    settle();
    tap(Qt::Key_Return);
    settle();
    ASSERT_TRUE(groups->field()->value().has_value());
    // Read from the field instead of being written here, so the test does not depend on the order
    // of the groups.
    const QString chosen = groups->field()->value()->customerGroupUid;
    EXPECT_EQ(dialog->cubit()->state().customerGroupUid, chosen);
    EXPECT_TRUE(dialog->cubit()->state().activateWithCustomerGroupEnabled);
    // The answer is the unedited fixture, since only the sent body matters from here on.
    client->script("PUT", kRulesCampaignPath, 200, rulesCampaignWith("pricelist_campaign.json"));
    pressSave();
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    EXPECT_EQ(lastPut().value("customerGroupUid").toString(), chosen);
    // A missing discount does not hold back this save, unlike in a campaign that has a discount
    // section.
    EXPECT_EQ(lastPut().value("discountPercent").toInt(), 0);
}

TEST_F(CampaignDiscountAndRulesDialogTest, TheDiscountRefusesWhatIsNoDiscount)
{
    CampaignDiscountAndRulesDialog* dialog = open(rulesCampaignWith("draft_campaign.json"));
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* typed;
        QString error;
    };
    // 150 % lies above the limit and 0 gives no discount, so both are invalid numbers, while an
    // empty field is reported as missing.
    const Case refused[] = {{"150", l.invalidNumber()}, {"0", l.invalidNumber()}, {"", l.fieldIsRequired()}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        replaceText(discount()->field()->lineEdit(), c.typed);
        // The error is read after an attempt to save. A refusal leaves the dialog open, so the
        // next value can go into the same field.
        pressSave();
        EXPECT_EQ(discount()->field()->shownError(), c.error);
    }
    // Checked once after the loop, as a PUT from any of the three attempts would still be in the
    // list.
    EXPECT_TRUE(puts().isEmpty());

    // 100 % is the most there is.
    replaceText(discount()->field()->lineEdit(), "100");
    // 100 % is 10000 in hundredths, the highest value that is let through.
    client->script("PUT", kRulesCampaignPath, 200,
                   rulesCampaignWith("draft_campaign.json", {{"discountPercent", 10000}}));
    pressSave();
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    EXPECT_EQ(lastPut().value("discountPercent").toInt(), 10000);
    EXPECT_EQ(lastPut().value("discountAmount").toInt(), 0);
}

TEST_F(CampaignDiscountAndRulesDialogTest, ADraftWithoutDiscountOpensAsZeroPercentAndSavesNothingUntilOneIsGiven)
{
    CampaignDiscountAndRulesDialog* dialog = open(rulesCampaignWith("empty_draft_campaign.json"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(discount()->text(), "0");
    EXPECT_TRUE(shownLabel(discount(), "Percentage *"));
    // Some other rule has to change first, because Save stays disabled while nothing differs. The
    // click can then show that the untouched 0 % is what stops the save.
    toggle(rule("campaignMaxUsageRule"));
    replaceText(rule("campaignMaxUsageRule")->input()->lineEdit(), "1");
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(discount()->field()->shownError(), l.invalidNumber());
    EXPECT_TRUE(puts().isEmpty());
    // Correcting the discount is enough. The usage of 1 entered before the refusal is still there
    // and goes out with it.
    replaceText(discount()->field()->lineEdit(), "10");
    client->script("PUT", kRulesCampaignPath, 200, rulesCampaignWith("empty_draft_campaign.json"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    // 10 % becomes 1000 in hundredths, whereas the usage of 1 is sent unchanged.
    EXPECT_EQ(lastPut().value("discountPercent").toInt(), 1000);
    EXPECT_EQ(lastPut().value("maxUsage").toInt(), 1);
}

TEST_F(CampaignDiscountAndRulesDialogTest, AnAmountOfItsOwnReadsBackAsItShowsAndCanBecomeAPercentage)
{
    // The starting text of an amount with decimals is the same amount when saved.
    CampaignDiscountAndRulesDialog* dialog =
        open(rulesCampaignWith("amount_campaign.json", {{"discountAmount", 123450}, {"quantityThreshold", 0}}));
    ASSERT_NE(dialog, nullptr);
    // 123450 hundredths show as 1 234,50, with a grouped thousand and two decimals.
    EXPECT_EQ(discount()->text(), tallyra::test::shownAmounts("1 234,50"));
    EXPECT_TRUE(shownLabel(discount(), "Amount *"));
    // The quantity rule starts off because its threshold was set to 0. Changing it gives the save
    // a difference while the discount field stays untouched.
    toggle(rule("campaignQuantityThresholdRule"));
    replaceText(rule("campaignQuantityThresholdRule")->input()->lineEdit(), "2");
    // The threshold is held in hundredths, so a typed 2 becomes 200.
    EXPECT_EQ(dialog->cubit()->state().quantityThreshold, 200);
    client->script("PUT", kRulesCampaignPath, 200, rulesCampaignWith("amount_campaign.json"));
    pressSave();
    ASSERT_TRUE(pumpUntil([&] { return !puts().isEmpty(); }));
    // Exactly the loaded number, so nothing was lost or rounded by showing it as text.
    EXPECT_EQ(lastPut().value("discountAmount").toInteger(), 123450);
    EXPECT_EQ(lastPut().value("quantityThreshold").toInteger(), 200);
}

TEST_F(CampaignDiscountAndRulesDialogTest, RuleTogglesKeepNumbersAndEmptyTheCode)
{
    // A threshold held with decimals shows them and must be corrected before saving.
    CampaignDiscountAndRulesDialog* dialog = open(rulesCampaignWith(
        "amount_campaign.json", {{"quantityThreshold", 250}, {"campaignCode", "CLUB"}, {"maxUsage", 0}}));
    ASSERT_NE(dialog, nullptr);
    CampaignRuleInput* quantity = rule("campaignQuantityThresholdRule");
    // 250 hundredths are two and a half pieces. The value is shown as held instead of being
    // rounded when the dialog opens.
    EXPECT_EQ(quantity->input()->text(), "2,50");
    toggle(rule("campaignAmountThresholdRule"));
    // This edit makes the save possible, and the attempt is then refused for the quantity, which
    // has not been touched.
    replaceText(rule("campaignAmountThresholdRule")->input()->lineEdit(), "100");
    pressSave();
    EXPECT_EQ(quantity->input()->shownError(), l.amountMustBeInteger());
    EXPECT_TRUE(puts().isEmpty());
    replaceText(quantity->input()->lineEdit(), "3");
    // A typed 3 is held as 300, the value that the toggling below must not lose.
    EXPECT_EQ(dialog->cubit()->state().quantityThreshold, 300);

    // A number rule switched off and on again shows the value it held; off, it sends 0.
    toggle(quantity);
    EXPECT_FALSE(quantity->isOn());
    EXPECT_FALSE(quantity->input()->isVisibleTo(&window));
    // Switching off hides the input but keeps 300 in the state. The 0 appears only when the body
    // is built.
    EXPECT_EQ(dialog->cubit()->state().quantityThreshold, 300);
    toggle(quantity);
    EXPECT_EQ(quantity->input()->text(), "3");
    // Left off on purpose, so that the body further down shows 0 for a threshold that is still
    // held.
    toggle(quantity);

    // The code rule switched off and on again starts empty, and an empty code is refused.
    CampaignRuleInput* code = rule("campaignCodeRule");
    EXPECT_EQ(code->input()->text(), "CLUB");
    toggle(code);
    // Unlike a number, the code is dropped as soon as its rule is switched off.
    EXPECT_EQ(dialog->cubit()->state().campaignCode, "");
    toggle(code);
    EXPECT_EQ(code->input()->text(), "");
    // A usage limit of 0 is refused.
    toggle(rule("campaignMaxUsageRule"));
    replaceText(rule("campaignMaxUsageRule")->input()->lineEdit(), "0");
    pressSave();
    // One attempt marks both wrong fields, so validation does not stop at the first.
    EXPECT_EQ(code->input()->shownError(), l.fieldIsRequired());
    EXPECT_EQ(rule("campaignMaxUsageRule")->input()->shownError(), l.amountMustExceedZero());
    EXPECT_TRUE(puts().isEmpty());
    settle();
    screenshot(&window, "campaign_discount_and_rules_refused");

    // The field is already empty, so nothing has to be deleted before typing.
    code->input()->lineEdit()->setFocus(Qt::TabFocusReason);
    typeText(" NEW10 ");
    replaceText(rule("campaignMaxUsageRule")->input()->lineEdit(), "2");
    // The message in the refusal is what the banner has to show.
    client->script("PUT", kRulesCampaignPath, 422, R"({"code":"ErrInvalidCampaignValue","message":"Not now"})");
    pressSave();
    ASSERT_TRUE(pumpUntil([&] { return !puts().isEmpty(); }));
    // The quantity is 0 because its rule is off, the typed 100 is sent as 10000, and the code goes
    // without its spaces. The discount and the group still come from the fixture.
    EXPECT_EQ(lastPut(),
              QJsonDocument::fromJson(R"({"quantityThreshold":0,"amountThreshold":10000,
        "discountAmount":9900,"discountPercent":0,"maxUsage":2,"priority":0,"campaignCode":"NEW10",
        "discountType":"ORDER_DISCOUNT","preventCombinations":true,"customerGroupUid":"cg-club"})")
                  .object());
    // A refused save keeps the dialog and every value for another try.
    ASSERT_TRUE(pumpUntil([&] { return !bannerText().isEmpty(); }));
    EXPECT_EQ(bannerText(), "Not now");
    EXPECT_EQ(layerCount(), 1);
    // The dialog has not closed, so even the outer optional is empty.
    EXPECT_FALSE(result->has_value());
    // The spaces are removed only from what is sent; the field keeps the text as typed.
    EXPECT_EQ(code->input()->text(), " NEW10 ");
}

} // namespace

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "backoffice/campaigns/open/campaign_details_dialogs.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/campaigns/open/campaign_open_dialog.h"
#include "backoffice/campaigns/open/campaign_open_listeners.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"
#include "widgets/time_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Has to name the tenant SetUp() stores, as the requests are matched by their whole path.
const QString kViewCampaignPath = QStringLiteral("/tenants/tenant-v/campaigns/cmp-7");

QJsonObject viewFixture(const char* name) { return QJsonDocument::fromJson(fixtureAnswer("campaigns", name)).object(); }

// The campaign is taken by value, so the changes do not reach the caller's object and one fixture
// can serve several answers. Keys that are missing are added.
QByteArray viewAnswer(QJsonObject campaign, std::initializer_list<std::pair<const char*, QJsonValue>> changes = {})
{
    for (const auto& [key, value] : changes)
        campaign[QLatin1String(key)] = value;
    return QJsonDocument(campaign).toJson(QJsonDocument::Compact);
}

// A request without a body gives an empty object, which then fails the comparison with the
// expected one.
QJsonObject viewBody(const RecordingClient::Sent& sent)
{
    return QJsonDocument::fromJson(sent.bodyText().value_or(QString()).toUtf8()).object();
}

// ---- The dialog on a scripted backend

class CampaignDialogViews : public ::testing::Test {
public:
    // Skips widgets that are hidden within the window, so a null result means "not on screen" and
    // not just "not built". Several tests rely on that to check that a bar or a dialog has gone.
    // Where several visible widgets share a name, the first one found is returned.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // Goes through focus and key presses rather than setText(), so the field handles the change as
    // typing by the user. An empty text leaves the field cleared.
    static void replaceText(QLineEdit* edit, const QString& text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        tap(Qt::Key_Backspace);
        typeText(text);
        pumpEvents(10);
    }
    GlobalTimeFormFieldWidget* timeField(const char* name) const
    {
        return find<GlobalTimeFormFieldWidget>(QLatin1String(name));
    }
    GlobalDateFieldWidget* dateField(const char* name) const
    {
        return find<GlobalDateFieldWidget>(QLatin1String(name));
    }

protected:
    void SetUp() override
    {
        // The router has to be in place before the first key is tapped, as shortcuts such as
        // Ctrl+Enter are part of what is tested.
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-v");
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        // The window has to be active, or focus and the tapped keys would not reach its widgets.
        showActive(&window);
        GlobalBanner::init(&window);
        // The pickers and the list are made by their own folders; here plain stand-ins that say
        // whether they may be used.
        parts.selectProductsButton = [](const std::shared_ptr<CampaignOpenCubit>&, const CampaignOpenRepositories&,
                                        CampaignSelectProductsButtonArgs args) -> QWidget* {
            const bool include = args.inclusion == CampaignSelectionItemInclusionENUM::include;
            return new GlobalButton(GlobalButtonKind::secondary,
                                    include ? QStringLiteral("Include") : QStringLiteral("Exclude"), {},
                                    {.autofocus = args.autofocus, .disabled = !args.enabled});
        };
        parts.selectionList = [](const std::shared_ptr<CampaignOpenCubit>&, bool hasItems) -> QWidget* {
            auto* list = new QLabel(hasItems ? QStringLiteral("Selection list") : QStringLiteral("No products added"));
            list->setObjectName(QStringLiteral("testSelectionList"));
            return list;
        };
        // Registers the address of the fixture's own member. A test can therefore still fill in
        // further parts after SetUp(), and TearDown() has to take the pointer out again before the
        // member is destroyed.
        AppRoot::self().replace<CampaignOpenDialogParts>(&parts);
    }
    void TearDown() override
    {
        // The dialogs go first, while the banner and the parts they use are still there, and the
        // events are pumped so that the closing can finish. Just then are the banner and the
        // registered parts removed.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<CampaignOpenDialogParts>(nullptr);
    }

    // All repositories share one API over the fixture's client, so the requests of the dialog and
    // of the dialogs it opens end up in one list.
    CampaignOpenRepositories repositories() const
    {
        auto api = coreApiOver(client);
        return {CampaignRepository(api), ProductGroupRepository(api),  StoreRepository(api),
                BrandRepository(api),    CustomerGroupRepository(api), {PriceRepository(api), ProductRepository(api)}};
    }
    // One layer is the campaign dialog alone; two mean that a question or an editing dialog stands
    // over it.
    int layerCount() const { return int(DialogHost::of(&window)->layers().size()); }
    // Empty when no banner is shown, so a wait for a text can poll it at any time.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // Collects the changes sent to the campaign itself, oldest first. Posts to its selections have
    // another method and path and are not counted.
    QList<RecordingClient::Sent> puts() const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == QLatin1String("PUT") && s.url.path() == kViewCampaignPath)
                out << s;
        return out;
    }
    // The clock is virtual, so the test moves it on by hand first; pumping the events afterwards
    // lets what has come due take effect in the widgets.
    void settle()
    {
        clock->advance(400);
        pumpEvents(40);
    }
    void shoot(const QString& name)
    {
        settle();
        screenshot(&window, name);
    }
    void click(QWidget* w)
    {
        // In a helper, ASSERT returns from the helper and not from the test. A widget that was not
        // found is therefore recorded as a failure and the click is left out, so results of find()
        // can be passed in directly.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(20);
    }

    // Opens the dialog of the campaign the backend answers with.
    CampaignOpenDialog* openCampaign(const QByteArray& campaign)
    {
        // The load reads the campaign, the groups and the stores, so each needs an answer before
        // the dialog is opened.
        client->script("GET", kViewCampaignPath, 200, campaign);
        client->script("GET", "/tenants/tenant-v/product-groups", 200,
                       fixtureAnswer("campaigns", "product_groups.json"));
        client->script("GET", "/tenants/tenant-v/stores", 200, fixtureAnswer("campaigns", "stores.json"));
        // The window and the repositories are parameters and not captures: parameters are moved
        // into the coroutine's own frame, while captures would die with this temporary lambda as
        // soon as the coroutine is first suspended.
        campaignOpen.emplace([](QWidget* at, CampaignOpenRepositories r) -> QCoro::Task<void> {
            auto opening = CampaignOpenDialog::open(at, std::move(r), QStringLiteral("cmp-7"));
            co_await std::move(opening);
        }(&window, repositories()));
        // Waits for the info row as the sign that the load succeeded. A campaign that fails to
        // load never shows it, so the test of a failed load opens the dialog itself.
        EXPECT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignInfoRow")) != nullptr; }));
        settle();
        return find<CampaignOpenDialog>(QStringLiteral("campaignOpenDialog"));
    }
    CampaignOpenDialog* openDraft(std::initializer_list<std::pair<const char*, QJsonValue>> changes = {})
    {
        return openCampaign(viewAnswer(viewFixture("draft_campaign.json"), changes));
    }
    CampaignOpenDialog* openPricelistCampaign()
    {
        return openCampaign(viewAnswer(viewFixture("autumn_pricelist_campaign.json")));
    }
    // Scripts one successful answer holding the whole campaign. What the dialog shows after a
    // change comes from this answer, so the changes given here have to match what the test expects
    // on screen.
    void answerNextPut(QJsonObject campaign, std::initializer_list<std::pair<const char*, QJsonValue>> changes)
    {
        client->script("PUT", kViewCampaignPath, 200, viewAnswer(std::move(campaign), changes));
    }
    // POSIX notation, with the sign turned round: local time is two hours east of UTC, so 09:00 on
    // screen is 07:00 in a request.
    ScopedProcessTimeZone zone{"UTC-2"};
    // Each test starts at the same instant instead of the computer's present time.
    ScopedVirtualClock clock{QDateTime(QDate(2025, 1, 8), QTime(9, 41), Qt::UTC)};
    TestDeviceContext device;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Declared before the window, so it is destroyed after it and outlives the widgets made
    // through it.
    CampaignOpenDialogParts parts;
    QWidget window;
    // The dialog openCampaign() opened, until the test has closed it.
    std::optional<test::Started<>> campaignOpen;
};

TEST_F(CampaignDialogViews, TheActionBarFollowsTypeAndStatus)
{
    // Each case gives the whole bar in one list, so a missing, an additional and a misplaced
    // control all show up. A null picture name means that no screenshot is taken.
    struct Case {
        const char* type;
        const char* status;
        bool withItems;
        // The bar's controls left to right, "!" before a disabled one.
        QStringList bar;
        // The options' entries that are enabled.
        QStringList options;
        const char* focused;
        const char* shot;
    };
    // The entries enabled while the campaign is NEW. In the other statuses the name can no longer
    // be edited nor the campaign deleted, but the period and the shops still can.
    const QStringList all{"Edit name", "Edit time period", "Shops (1)", "Delete"};
    const QStringList noEdit{"Edit time period", "Shops (1)"};
    const Case cases[] = {
        {"CAMPAIGN",
         "NEW",
         true,
         {"Include", "Exclude", "Discount and rules", "options", "Activate campaign"},
         all,
         "Include",
         "campaign_dialog_draft"},
        {"CAMPAIGN",
         "NEW",
         false,
         {"Include", "Exclude", "Discount and rules", "options", "!Activate campaign"},
         all,
         "Include",
         nullptr},
        {"CAMPAIGN",
         "ACTIVE",
         true,
         {"!Include", "!Exclude", "Discount and rules", "options", "Close campaign", "Change status"},
         noEdit,
         "Change status",
         "campaign_dialog_active"},
        {"CAMPAIGN",
         "CLOSED",
         true,
         {"!Include", "!Exclude", "Discount and rules", "options"},
         noEdit,
         "Discount and rules",
         "campaign_dialog_closed"},
        {"CAMPAIGN",
         "SOMETHING",
         true,
         {"!Include", "!Exclude", "Discount and rules", "options"},
         noEdit,
         "Discount and rules",
         nullptr},
        {"PRICELIST",
         "NEW",
         false,
         {"Open price-list", "Discount and rules", "options", "Activate campaign"},
         all,
         "Open price-list",
         "campaign_dialog_pricelist"},
        {"PRICELIST",
         "ACTIVE",
         false,
         {"Open price-list", "Discount and rules", "options", "Close campaign", "Change status"},
         noEdit,
         "Change status",
         nullptr},
        {"PRICELIST",
         "CLOSED",
         false,
         {"Open price-list", "Discount and rules", "options"},
         noEdit,
         "Open price-list",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.status << (c.withItems ? " with items" : ""));
        const bool pricelist = QLatin1String(c.type) == "PRICELIST";
        QJsonObject campaign = viewFixture(pricelist         ? "autumn_pricelist_campaign.json"
                                               : c.withItems ? "draft_campaign.json"
                                                             : "empty_draft_campaign.json");
        // Gives the campaign exactly one store, so that the options entry reads "Shops (1)"
        // whichever fixture is used.
        campaign["stores"] = QJsonArray{QJsonObject{{"storeUid", "store-1"}, {"name", "Oslo City"}}};
        // Type and status are laid over the fixture, which lets one file stand for a draft, an
        // active, a closed and an unknown campaign. The unknown status "SOMETHING" is expected to
        // give the same bar as CLOSED.
        CampaignOpenDialog* dialog = openCampaign(viewAnswer(campaign, {{"type", c.type}, {"status", c.status}}));
        ASSERT_NE(dialog, nullptr);
        QWidget* bar = find(QStringLiteral("campaignActionBar"));
        ASSERT_NE(bar, nullptr);
        QStringList shown;
        QList<GlobalButton*> buttons;
        // Takes just the direct children of the bar, so buttons nested inside other controls are
        // not counted as controls of their own.
        for (auto* b : bar->findChildren<GlobalButton*>())
            if (b->isVisibleTo(bar) && b->parentWidget() == bar)
                buttons << b;
        // findChildren() does not go by position on screen, and the expected list reads left to
        // right.
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        QStringList options;
        for (GlobalButton* b : buttons) {
            // The options button is recognised by its object name and entered under a fixed word,
            // so its own text plays no part.
            const QString text =
                b->objectName() == QLatin1String("campaignOptions") ? QStringLiteral("options") : b->text();
            shown << (b->isEnabled() ? text : u'!' + text);
            // The check of the name keeps out other buttons with entries, such as a status menu;
            // their entries must not mix with those of the options.
            if (auto* o = qobject_cast<GlobalButtonOptions*>(b);
                o && b->objectName() == QLatin1String("campaignOptions"))
                for (const auto& e : o->entries())
                    if (!e.disabled)
                        options << e.label;
        }
        EXPECT_EQ(shown, c.bar);
        EXPECT_EQ(options, c.options);
        auto* focused = qobject_cast<GlobalButton*>(QApplication::focusWidget());
        // The expected focus is on a control that can be used: "Include" while items can be
        // edited, "Change status" on an active campaign, and on a closed one "Discount and rules",
        // because the pickers before it are disabled. A closed pricelist has "Open price-list" at
        // the front and starts there.
        EXPECT_EQ(focused ? focused->text() : QString(), QLatin1String(c.focused));
        // The main area: the list for a campaign of its own discount, the hint for a pricelist.
        EXPECT_EQ(find(QStringLiteral("testSelectionList")) != nullptr, QLatin1String(c.type) == "CAMPAIGN");
        EXPECT_EQ(find(QStringLiteral("campaignOpenPricelistHint")) != nullptr, QLatin1String(c.type) == "PRICELIST");
        if (c.shot)
            shoot(QLatin1String(c.shot));
        // Takes the dialog down before the next case, or find() could meet widgets of the earlier
        // campaign.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

TEST_F(CampaignDialogViews, TheHeaderAndInfoRowShowTheCampaign)
{
    openPricelistCampaign();
    EXPECT_EQ(find<QLabel>(QStringLiteral("campaignOpenName"))->text(), "Autumn prices");
    EXPECT_NE(find(QStringLiteral("campaignOpenStatus")), nullptr);
    // Local time two hours east, seconds left out.
    EXPECT_EQ(find(QStringLiteral("campaignInfoValidFrom"))->property("text").toString(), "01.09.2025 10:15");
    // The end is 21:59:59 UTC, which is 23:59:59 local. It reads 23:59, so the seconds are cut off
    // and not rounded up to midnight.
    EXPECT_EQ(find(QStringLiteral("campaignInfoValidTo"))->property("text").toString(), "30.09.2025 23:59");
    QStringList names, limits;
    // All labels below the row are collected and searched, so the test does not depend on how the
    // row arranges them.
    for (auto* l : find(QStringLiteral("campaignInfoNames"))->findChildren<QLabel*>())
        names << l->text();
    for (auto* l : find(QStringLiteral("campaignInfoLimits"))->findChildren<QLabel*>())
        limits << l->text();
    EXPECT_TRUE(names.contains("Price-list (Autumn 2025)")) << names.join('|').toStdString();
    EXPECT_TRUE(names.contains("Autumn sale"));
    EXPECT_TRUE(limits.contains("250"));
    EXPECT_TRUE(limits.contains("5"));
    EXPECT_TRUE(limits.contains("No")) << limits.join('|').toStdString();
}

TEST_F(CampaignDialogViews, TickedRowsTurnTheBarIntoDeleteSelected)
{
    CampaignOpenDialog* dialog = openDraft();
    const auto rows = dialog->cubit()->state().campaignSelectionItems();
    dialog->cubit()->onSelectionItemSelectionToggled(rows.at(0));
    settle();
    EXPECT_EQ(find(QStringLiteral("campaignActionBar")), nullptr);
    auto* remove = find<GlobalButton>(QStringLiteral("campaignDeleteSelected"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Delete selected");
    // Ctrl+Enter has nothing to open while the bar shows no activation.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    // One layer means that the key opened nothing over the campaign dialog.
    EXPECT_EQ(layerCount(), 1);
    shoot(QStringLiteral("campaign_dialog_rows_ticked"));

    // Toggling the same row again takes the tick away, and the ordinary bar has to come back.
    dialog->cubit()->onSelectionItemSelectionToggled(rows.at(0));
    settle();
    EXPECT_NE(find(QStringLiteral("campaignActionBar")), nullptr);
    EXPECT_EQ(find(QStringLiteral("campaignDeleteSelected")), nullptr);

    // Deleting at once, without a question, and the ticks are gone with the answer.
    dialog->cubit()->onSelectionItemSelectionToggled(rows.at(1));
    settle();
    client->script("POST", kViewCampaignPath + "/selections", 200, viewAnswer(viewFixture("draft_campaign.json")));
    click(find<GlobalButton>(QStringLiteral("campaignDeleteSelected")));
    // The bar returns just when no row is ticked any more, so waiting for it also proves that the
    // answer cleared the ticks.
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignActionBar")) != nullptr; }));
    EXPECT_EQ(bannerText(), "Selection was updated");
    EXPECT_EQ(layerCount(), 1);
}

TEST_F(CampaignDialogViews, CtrlEnterOpensTheActivationOnlyWhileItsButtonCanBePressed)
{
    // The key has to follow the button: it opens the activation for a draft with items and for a
    // draft pricelist, which needs none, but not for an empty draft or a campaign that is already
    // active or closed.
    const struct {
        const char* fixture;
        const char* status;
        bool opens;
    } cases[] = {
        {"draft_campaign.json", "NEW", true},
        {"empty_draft_campaign.json", "NEW", false},
        {"draft_campaign.json", "ACTIVE", false},
        {"draft_campaign.json", "CLOSED", false},
        {"autumn_pricelist_campaign.json", "NEW", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixture << " " << c.status);
        openCampaign(viewAnswer(viewFixture(c.fixture), {{"status", c.status}}));
        tap(Qt::Key_Return, Qt::ControlModifier);
        // Pumps a fixed amount instead of waiting for the activation, because in the cases that
        // open nothing there is no event to wait for.
        pumpEvents(30);
        EXPECT_EQ(find(QStringLiteral("campaignActivateBody")) != nullptr, c.opens);
        // The numpad's Enter the same.
        if (c.opens) {
            // Escape closes the activation dialog without a question, which leaves the campaign
            // dialog ready for the second key.
            tap(Qt::Key_Escape);
            ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignActivateBody")) == nullptr; }));
            // The numpad's key has its own code, Key_Enter instead of Key_Return, and carries the
            // keypad modifier, so it would be missed by a shortcut that knows just the main key.
            keyDown(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
            keyUp(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
            pumpEvents(30);
            EXPECT_NE(find(QStringLiteral("campaignActivateBody")), nullptr);
        }
        // Opening the activation, even twice, must not send anything; a change goes out just on
        // confirming.
        EXPECT_TRUE(puts().isEmpty());
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

TEST_F(CampaignDialogViews, ActivationSendsThePeriodOnlyWhenTouched)
{
    // An untouched period is left out of the body, so the backend keeps its own values. Touching
    // one field sends both ends: the start shown as 09:00 goes out as 07:00 UTC, and the end typed
    // as 18:00 goes out as 16:00 UTC.
    const struct {
        bool touch;
        QJsonObject body;
    } cases[] = {
        {false, QJsonObject{{"status", "ACTIVE"}}},
        // 18:00 two hours east; the start rebuilt from its day, hour and minute.
        {true,
         QJsonObject{
             {"status", "ACTIVE"}, {"validFrom", "2025-01-10T07:00:00.000Z"}, {"validTo", "2025-01-17T16:00:00.000Z"}}},
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.touch ? "touched" : "untouched");
        // puts() counts over the whole test, and each case expects exactly one request.
        client->sent.clear();
        CampaignOpenDialog* dialog = openDraft();
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignActivateBody")) != nullptr; }));
        // The period is shown from the campaign, in local time.
        EXPECT_EQ(dateField("campaignValidFromDate")->valueText(), "10.01.2025");
        EXPECT_EQ(timeField("campaignValidFromTime")->text(), "09:00");
        EXPECT_EQ(timeField("campaignValidToTime")->text(), "23:59");
        // Changes just the time of the end. The start is not edited, yet it has to appear in the
        // body as well.
        if (c.touch)
            replaceText(timeField("campaignValidToTime")->field()->lineEdit(), QStringLiteral("1800"));
        // Both cases would give nearly the same picture, so it is taken in the first one, before
        // anything was typed.
        if (first)
            shoot(QStringLiteral("campaign_activation"));
        first = false;
        answerNextPut(viewFixture("draft_campaign.json"), {{"status", "ACTIVE"}});
        // The hold has to be set before the key is tapped. Otherwise the answer could arrive at
        // once and the overlay would never be seen at two holds.
        client->hold("PUT", kViewCampaignPath);
        tap(Qt::Key_Return, Qt::ControlModifier);
        // The campaign dialog and the question over it hold the one overlay.
        ASSERT_TRUE(pumpUntil([&] { return GlobalLoadingOverlayWidget::of(&window)->holdCount() == 2; }));
        client->release("PUT", kViewCampaignPath);
        ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignActivateBody")) == nullptr; }));
        // Both holds have to be given back, or the overlay would go on covering the window after
        // the activation.
        EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
        ASSERT_EQ(puts().size(), 1);
        EXPECT_EQ(viewBody(puts().at(0)), c.body);
        // The activation's banner is the one left; the bar shows the active form.
        EXPECT_EQ(bannerText(), "Campaign was activated");
        settle();
        EXPECT_NE(find(QStringLiteral("campaignClose")), nullptr);
        // The bar was rebuilt for the active campaign, so the dialog must not hand out the old
        // activation button any longer.
        EXPECT_EQ(dialog->activateButton(), nullptr);
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

// After the refusal the activation dialog stays open with the period in it, so the user can
// correct it. The overlay has to be gone, or the dialog could not be used, and the bar still
// offers the activation because the campaign is still a draft.
TEST_F(CampaignDialogViews, ARefusedActivationKeepsItsDialogWithTheError)
{
    openDraft();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignActivateBody")) != nullptr; }));
    client->script("PUT", kViewCampaignPath, 400,
                   R"({"code":"ErrInvalid","message":"The period ends before it starts"})");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == "The period ends before it starts"; }));
    EXPECT_NE(find(QStringLiteral("campaignActivateBody")), nullptr);
    EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
    EXPECT_NE(find(QStringLiteral("campaignActivate")), nullptr);
}

TEST_F(CampaignDialogViews, ClosingACampaignNeedsImSure)
{
    CampaignOpenDialog* dialog = openDraft({{"status", "ACTIVE"}});
    // The button to close a campaign is on the bar just while it is active, which is why the draft
    // is opened with that status.
    click(find<GlobalButton>(QStringLiteral("campaignClose")));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("confirmDialogCheck")) != nullptr; }));
    auto* confirm = find<GlobalButton>(QStringLiteral("confirmDialogConfirm"));
    EXPECT_EQ(confirm->text(), "Close campaign");
    EXPECT_FALSE(confirm->isEnabled());
    // Neither the key nor a press confirms while "I'm sure" is not ticked.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    click(confirm);
    EXPECT_NE(find(QStringLiteral("confirmDialogCheck")), nullptr);
    // Checked after both attempts, the key and the click, so neither of them has sent a change.
    EXPECT_TRUE(puts().isEmpty());

    // Clicks the box inside the control, since the middle of the whole control may lie beside it.
    click(find<GlobalCheckboxWidget>(QStringLiteral("confirmDialogCheck"))->box());
    EXPECT_TRUE(confirm->isEnabled());
    shoot(QStringLiteral("campaign_close_confirmation"));
    answerNextPut(viewFixture("draft_campaign.json"), {{"status", "CLOSED"}});
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == "Status of campaign was updated to Closed"; }));
    ASSERT_EQ(puts().size(), 1);
    EXPECT_EQ(viewBody(puts().at(0)), (QJsonObject{{"status", "CLOSED"}}));
    settle();
    // A closed campaign has no further status to go to, so both status buttons leave the bar with
    // the answer.
    EXPECT_EQ(find(QStringLiteral("campaignClose")), nullptr);
    EXPECT_EQ(find(QStringLiteral("campaignChangeStatus")), nullptr);
    EXPECT_EQ(dialog->cubit()->state().campaign().status, CampaignStatusENUM::closed);
}

TEST_F(CampaignDialogViews, DeactivatingAsksAndReturnsTheCampaignToDraft)
{
    openDraft({{"status", "ACTIVE"}});
    // "Change status" has the focus: Enter opens it, Enter takes its one entry.
    tap(Qt::Key_Return);
    pumpEvents(30);
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("confirmDialogBody")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("confirmDialogBody"))->text(), "Set campaign as inactive");
    answerNextPut(viewFixture("draft_campaign.json"), {{"status", "NEW"}});
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The banner calls the status NEW "Draft"; the request itself carries "NEW".
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == "Status of campaign was updated to Draft"; }));
    EXPECT_EQ(viewBody(puts().at(0)), (QJsonObject{{"status", "NEW"}}));
    settle();
    EXPECT_NE(find(QStringLiteral("campaignActivate")), nullptr);
    // The keys still reach the dialog whose bar was rebuilt under them.
    tap(Qt::Key_Escape);
    // Two layers mean that Escape reached the campaign dialog and brought up its question about
    // leaving. Had the focus been lost together with the old bar, the count would have stayed at
    // one.
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; }));
}

TEST_F(CampaignDialogViews, ClosingTheDialogAlwaysAsks)
{
    openCampaign(viewAnswer(viewFixture("draft_campaign.json")));
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; }));
    EXPECT_EQ(find<GlobalButton>(QStringLiteral("confirmDialogConfirm"))->text(),
              AppLocalizations::current().saveAndClose());
    // The question says what it closes.
    auto* title = DialogHost::of(&window)->top()->findChild<QLabel*>(QStringLiteral("globalDialogTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), AppLocalizations::current().campaignDialogLeaveConfirmTitle());
    EXPECT_EQ(title->text(), QStringLiteral("Close the campaign window?"));
    // Escape on the question keeps the campaign open.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 1; }));
    // The task ends when the dialog does, so a task that is not done shows that the campaign is
    // really still open, and not just that a layer is left.
    EXPECT_FALSE(campaignOpen->done());

    // While an operation runs the dialog does not close at all.
    answerNextPut(viewFixture("draft_campaign.json"), {});
    // Keeps the operation running until release(), which gives the test time to press Escape in
    // the middle of it.
    client->hold("PUT", kViewCampaignPath);
    auto* dialog = find<CampaignOpenDialog>(QStringLiteral("campaignOpenDialog"));
    // Started without waiting for it. Running the task to its end here would block, since its
    // answer is held back.
    spawn(dialog->cubit()->onStoreUidsChanged({}));
    // One hold this time, not two, because no second dialog stands over the campaign dialog.
    ASSERT_TRUE(pumpUntil([&] { return GlobalLoadingOverlayWidget::of(&window)->holdCount() == 1; }));
    tap(Qt::Key_Escape);
    pumpEvents(30);
    // Escape while the operation runs is swallowed altogether: neither does the dialog close nor
    // does the question appear.
    EXPECT_EQ(layerCount(), 1);
    client->release("PUT", kViewCampaignPath);
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == "The campaign was updated"; }));

    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 2; }));
    tap(Qt::Key_Return, Qt::ControlModifier);
    // Confirming the question ends the task that opened the dialog, and both layers go with it.
    ASSERT_TRUE(pumpUntil([&] { return campaignOpen->done(); }));
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(CampaignDialogViews, TheNameDialogSendsBothNamesAsTypedAndItsBannerStays)
{
    CampaignOpenDialog* dialog = openDraft();
    // Calls the handler directly; whether the options offer it in a given status is checked in the
    // test of the action bar.
    dialog->onEditName();
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignEditName")) != nullptr; }));
    EXPECT_EQ(find<GlobalTextFieldWidget>(QStringLiteral("campaignEditName"))->text(), "Winter helmets");
    EXPECT_EQ(find<GlobalTextFieldWidget>(QStringLiteral("campaignEditDisplayName"))->text(), "Helmet week");
    shoot(QStringLiteral("campaign_edit_name"));
    // Typed without touching the field first, so the name has to have the focus with the cursor
    // behind its text. The result is "Winter helmets 2025 " with its blank at the end, and the
    // body has to carry that blank too, since names are not trimmed.
    typeText(QStringLiteral(" 2025 "));
    // An emptied display name goes out as an empty string; leaving it out of the body would not
    // tell the backend to clear it.
    replaceText(find<GlobalTextFieldWidget>(QStringLiteral("campaignEditDisplayName"))->lineEdit(), QString());
    answerNextPut(viewFixture("draft_campaign.json"), {{"name", "Winter helmets 2025 "}, {"displayName", ""}});
    client->hold("PUT", kViewCampaignPath);
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The campaign dialog and the name dialog over it each hold the overlay while the change is
    // under way.
    ASSERT_TRUE(pumpUntil([&] { return GlobalLoadingOverlayWidget::of(&window)->holdCount() == 2; }));
    client->release("PUT", kViewCampaignPath);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignEditName")) == nullptr; }));
    EXPECT_EQ(viewBody(puts().at(0)), (QJsonObject{{"name", "Winter helmets 2025 "}, {"displayName", ""}}));
    EXPECT_EQ(bannerText(), "The campaign name was updated");
    EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
    settle();
    EXPECT_EQ(find<QLabel>(QStringLiteral("campaignOpenName"))->text(), "Winter helmets 2025 ");
}

TEST_F(CampaignDialogViews, ThePeriodDialogSendsBothEndsAfterAnyChange)
{
    // The pricelist campaign starts at 10:15:45 and ends at 23:59:59, local time two hours east.
    struct Case {
        // Also picks the case that is photographed below, so a renamed case needs the same change
        // there.
        const char* name;
        // The edits get the fixture as a parameter. A test's class is derived from the fixture and
        // may not reach protected members through a reference to the base, so the helpers used
        // here have to be public.
        std::function<void(CampaignDialogViews&)> edit;
        const char* validFrom;
        const char* validTo;
    };
    // Without an edit the ends go out as they came, seconds included. Any edit rebuilds both from
    // day, hour and minute: changing the start to 08:30 sends it as 06:30:00 UTC, and the end that
    // was not touched drops from 21:59:59 to 21:59:00.
    const Case cases[] = {
        {"untouched", [](CampaignDialogViews&) {}, "2025-09-01T08:15:45.000Z", "2025-09-30T21:59:59.000Z"},
        {"from time 08:30",
         [](CampaignDialogViews& t) {
             replaceText(t.timeField("campaignValidFromTime")->field()->lineEdit(), QStringLiteral("0830"));
         },
         "2025-09-01T06:30:00.000Z", "2025-09-30T21:59:00.000Z"},
        {"to date only",
         [](CampaignDialogViews& t) {
             // Eight digits typed into the day part run on into month and year, so 15102025 gives
             // 15.10.2025. The end keeps its time of 23:59 local, which is 21:59 UTC.
             replaceText(t.dateField("campaignValidToDate")->dayPart()->lineEdit(), QStringLiteral("15102025"));
         },
         "2025-09-01T08:15:00.000Z", "2025-10-15T21:59:00.000Z"},
        // An end before the start is the backend's to refuse.
        {"end before start",
         [](CampaignDialogViews& t) {
             replaceText(t.dateField("campaignValidToDate")->dayPart()->lineEdit(), QStringLiteral("01082025"));
         },
         "2025-09-01T08:15:00.000Z", "2025-08-01T21:59:00.000Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->sent.clear();
        // The cases end with the same banner text, so the banner of the case before would satisfy
        // the check below.
        GlobalBanner::clearBanner();
        CampaignOpenDialog* dialog = openPricelistCampaign();
        dialog->onEditTimePeriod();
        ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignValidDateRangeForm")) != nullptr; }));
        EXPECT_EQ(timeField("campaignValidFromTime")->text(), "10:15");
        c.edit(*this);
        if (QLatin1String(c.name) == "from time 08:30")
            shoot(QStringLiteral("campaign_edit_period"));
        answerNextPut(viewFixture("autumn_pricelist_campaign.json"), {});
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignValidDateRangeForm")) == nullptr; }));
        // The untouched case sends a request too. This differs from the activation, where a period
        // that was not touched is left out.
        ASSERT_EQ(puts().size(), 1);
        EXPECT_EQ(viewBody(puts().at(0)), (QJsonObject{{"validFrom", c.validFrom}, {"validTo", c.validTo}}));
        EXPECT_EQ(bannerText(), "Time period for campaign was updated");
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

TEST_F(CampaignDialogViews, AnEmptiedDateStopsThePeriodAndARefusalKeepsTheDialog)
{
    CampaignOpenDialog* dialog = openPricelistCampaign();
    dialog->onEditTimePeriod();
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignValidDateRangeForm")) != nullptr; }));
    GlobalDateFieldWidget* from = dateField("campaignValidFromDate");
    // Each part has a line edit of its own, so the date is empty just when all three have been
    // cleared.
    for (auto* part : {from->yearPart(), from->monthPart(), from->dayPart()}) {
        part->lineEdit()->setFocus(Qt::TabFocusReason);
        part->lineEdit()->selectAll();
        tap(Qt::Key_Backspace);
    }
    pumpEvents(10);
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(30);
    // The missing date is caught in the dialog: nothing is sent, and the error appears at the
    // field itself and not in a banner.
    EXPECT_TRUE(puts().isEmpty());
    EXPECT_FALSE(from->shownError().isEmpty());

    // The date again, then a refusal: the banner says why, the dialog stays, and confirming again
    // sends again.
    replaceText(from->dayPart()->lineEdit(), QStringLiteral("02092025"));
    // The refusal is scripted alone. The answer for the second attempt is added after its banner
    // was seen, so the two attempts cannot be mixed up.
    client->script("PUT", kViewCampaignPath, 400, R"({"code":"ErrInvalid","message":"Campaign period overlaps"})");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == "Campaign period overlaps"; }));
    EXPECT_NE(find(QStringLiteral("campaignValidDateRangeForm")), nullptr);
    answerNextPut(viewFixture("autumn_pricelist_campaign.json"), {});
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignValidDateRangeForm")) == nullptr; }));
    // The refused request counts as well, so two were sent and the second holds the accepted
    // period.
    ASSERT_EQ(puts().size(), 2);
    // The new day 2 September with the kept time of 10:15 local gives 08:15 UTC. The seconds are
    // zero because the date was edited.
    EXPECT_EQ(viewBody(puts().at(1))["validFrom"], "2025-09-02T08:15:00.000Z");
}

} // namespace

namespace {

TEST_F(CampaignDialogViews, ADeletedDraftNamesItselfAndClosesTheDialog)
{
    openCampaign(viewAnswer(viewFixture("draft_campaign.json")));
    auto* options = find<GlobalButtonOptions>(QStringLiteral("campaignOptions"));
    ASSERT_NE(options, nullptr);
    // Deleting is the last entry of the options. Its handler is called directly, without opening
    // the menu.
    options->entries().last().onPressed();
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("confirmDialogBody")) != nullptr; }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("confirmDialogBody"))->text(), "Delete campaign");
    client->script("DELETE", kViewCampaignPath, 200, "{}");
    tap(Qt::Key_Return, Qt::ControlModifier);
    // The task ends without the question about leaving, since there is no campaign left to keep
    // open.
    ASSERT_TRUE(pumpUntil([&] { return campaignOpen->done(); }));
    // The answer to the deletion holds no campaign, so the name in the banner has to come from the
    // one the cubit still keeps.
    EXPECT_EQ(bannerText(), "Campaign Winter helmets was deleted");
    EXPECT_EQ(layerCount(), 0);
}

TEST_F(CampaignDialogViews, TheStoreChoiceSendsWhatItReturnsAndNothingWhenDismissed)
{
    std::optional<CampaignStoreSelectionArgs> asked;
    std::optional<QList<Store>> answer;
    parts.openStoreSelection = [&](QWidget*,
                                   CampaignStoreSelectionArgs args) -> QCoro::Task<std::optional<QList<Store>>> {
        asked = args;
        co_return answer;
    };
    CampaignOpenDialog* dialog = openDraft();
    const QList<Store> offered = *dialog->cubit()->state().storesData.data;
    ASSERT_EQ(offered.size(), 2);

    // The first call runs while no answer is set, so it has to hand over the arguments and then
    // send nothing.
    dialog->onStores();
    pumpEvents(30);
    ASSERT_TRUE(asked.has_value());
    // The stores already on the campaign are passed as the selection and all loaded stores as the
    // offer, so the choice opens with the present state ticked.
    EXPECT_EQ(asked->selectedStoreUids, QList<QString>{"store-1"});
    EXPECT_EQ(asked->stores, offered);
    EXPECT_EQ(asked->title, "Shops");
    EXPECT_TRUE(asked->showCampaignStoreWarning);
    EXPECT_TRUE(puts().isEmpty());

    // The returned order; an empty choice is an empty list.
    const struct {
        QList<Store> chosen;
        QJsonArray sent;
    } cases[] = {{{offered.at(1), offered.at(0)}, QJsonArray{offered.at(1).storeUid, offered.at(0).storeUid}},
                 {{}, QJsonArray{}}};
    for (const auto& c : cases) {
        answer = c.chosen;
        answerNextPut(viewFixture("draft_campaign.json"), {});
        // Requests pile up over the cases, so each case waits for one more than before instead of
        // a fixed number.
        const auto before = puts().size();
        dialog->onStores();
        ASSERT_TRUE(pumpUntil([&] { return puts().size() == before + 1; }));
        EXPECT_EQ(viewBody(puts().last()), (QJsonObject{{"storeUids", c.sent}}));
        ASSERT_TRUE(pumpUntil([&] { return bannerText() == "The campaign was updated"; }));
        // Both cases end with the same text. If it stayed, the wait in the next case would be met
        // at once by the old banner.
        GlobalBanner::clearBanner();
        pumpEvents(20);
    }
}

TEST_F(CampaignDialogViews, TheDiscountAndRulesReplaceTheCampaignShown)
{
    // Empty for the first call, which stands for a dialog that was left without a change; the
    // campaign then has to keep its priority of 2.
    std::optional<Campaign> changed;
    parts.openDiscountAndRules = [&](QWidget*, std::shared_ptr<CampaignOpenCubit>,
                                     CampaignOpenRepositories) -> QCoro::Task<std::optional<Campaign>> {
        co_return changed;
    };
    CampaignOpenDialog* dialog = openDraft();
    dialog->onDiscountAndRules();
    pumpEvents(30);
    EXPECT_EQ(dialog->cubit()->state().campaign().priority, 2);
    // Starts from a copy of the present campaign, so just the two fields set below differ from
    // what is shown.
    changed = dialog->cubit()->state().campaign();
    changed->priority = 7;
    changed->preventCombinations = true;
    dialog->onDiscountAndRules();
    settle();
    QStringList limits;
    for (auto* l : find(QStringLiteral("campaignInfoLimits"))->findChildren<QLabel*>())
        limits << l->text();
    EXPECT_TRUE(limits.contains("7")) << limits.join('|').toStdString();
    EXPECT_TRUE(limits.contains("No"));
    // The returned campaign is taken over as it stands, and this dialog sends no change of its own
    // for it.
    EXPECT_TRUE(puts().isEmpty());
}

TEST_F(CampaignDialogViews, AFailedLoadShowsTheErrorAndRetryLoadsAgain)
{
    // Two answers for the same path are used in turn: the first load gets the 404, the retry gets
    // the draft. Groups and stores have one answer each, which is enough because the load stops at
    // the failed campaign and does not read them until the retry.
    client->script("GET", kViewCampaignPath, 404, R"({"code":"ErrNotFound","message":"No campaign cmp-7"})");
    client->script("GET", kViewCampaignPath, 200, viewAnswer(viewFixture("draft_campaign.json")));
    client->script("GET", "/tenants/tenant-v/product-groups", 200, fixtureAnswer("campaigns", "product_groups.json"));
    client->script("GET", "/tenants/tenant-v/stores", 200, fixtureAnswer("campaigns", "stores.json"));
    // Opened by hand because openCampaign() waits for the info row, which does not appear after a
    // failed load. As there, the window and the repositories are parameters, so they live in the
    // coroutine's frame.
    spawn([](QWidget* at, CampaignOpenRepositories r) -> QCoro::Task<void> {
        auto opening = CampaignOpenDialog::open(at, std::move(r), QStringLiteral("cmp-7"));
        co_await std::move(opening);
    }(&window, repositories()));
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignOpenError")) != nullptr; }));
    QWidget* shown = find(QStringLiteral("campaignOpenError"));
    // The named widget may be the error view itself or a widget around it; either way the test
    // needs the view, for its texts and buttons.
    auto* error = qobject_cast<GlobalErrorWidget*>(shown);
    if (!error)
        error = shown->findChild<GlobalErrorWidget*>();
    ASSERT_NE(error, nullptr);
    QStringList texts;
    for (auto* l : error->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Something went wrong")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("No campaign cmp-7"));
    ASSERT_FALSE(error->buttons().isEmpty());
    // The first button of the error view is the retry. It loads again within the same dialog, and
    // the error has to give way to the info row.
    click(error->buttons().first());
    ASSERT_TRUE(pumpUntil([&] { return find(QStringLiteral("campaignInfoRow")) != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("campaignOpenError")), nullptr);
}

} // namespace

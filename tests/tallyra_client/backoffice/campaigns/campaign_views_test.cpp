/*
 * Tests the campaigns page, its filter sheet, the create dialog and the store selection dialog
 * inside one shared window. A fake HTTP client answers by path and records each request, so a test
 * can check both the screen and what was sent. Most interaction goes through focus and keys,
 * followed by settle(), which advances the virtual clock and runs pending events. The opener for a
 * campaign is replaced by one that notes the uid, which is how a test sees that a created campaign
 * would be opened. Time zone and clock are fixed, so dates can be compared exactly.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "backoffice/campaigns/campaign_openers.h"
#include "backoffice/campaigns/campaigns_page.h"
#include "backoffice/campaigns/create/campaign_create_cubit.h"
#include "backoffice/campaigns/create/campaign_create_dialog.h"
#include "backoffice/campaigns/search/campaign_search_cubit.h"
#include "backoffice/campaigns/search/campaign_search_view.h"
#include "backoffice/pricelists/pricelist_dropdown.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/stores/store_selection_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/drawn_text.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/scoped_process_time_zone.h"
#include "support/screenshot.h"
#include "support/tab_chain.h"
#include "tallyra_api/core_api.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;
using namespace tallyra::test;

namespace campaign_views_tests {

// Answers the campaign page's calls from the fixtures, by path; records what was sent.
class CampaignViewsClient : public api::HttpClient {
public:
    // One request as it arrived. The path comes from QUrl::path(), so it holds neither host nor
    // query.
    struct Sent {
        QString method;
        QString path;
        QString body;
    };
    QList<Sent> sent;
    // Status and body of the answer to a create request. A test that wants a refusal sets both
    // before it submits the form; by default the create succeeds with the draft fixture.
    int createStatus = 200;
    QByteArray createAnswer = fixtureAnswer("campaigns", "draft_campaign.json");

    // Matches the end of the path: "/campaigns" finds the create request but not
    // "/campaigns/search". Results keep the order of sending.
    QList<Sent> sentTo(const QString& method, const QString& suffix) const
    {
        QList<Sent> out;
        for (const Sent& s : sent)
            if (s.method == method && s.path.endsWith(suffix))
                out << s;
        return out;
    }

    // The verbs differ only in the method name and body they pass on to answer(). Nothing is
    // awaited, so the response is there without a trip through the event loop.
    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        co_return answer("GET", url, {});
    }
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders, api::HttpBody body,
                                        api::HttpRequestAbortContext) override
    {
        co_return answer("POST", url, body);
    }
    QCoro::Task<api::HttpResponse> put(QUrl url, api::HttpHeaders, api::HttpBody body,
                                       api::HttpRequestAbortContext) override
    {
        co_return answer("PUT", url, body);
    }
    QCoro::Task<api::HttpResponse> del(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        co_return answer("DELETE", url, {});
    }

private:
    api::HttpResponse answer(const QString& method, const QUrl& url, const api::HttpBody& body)
    {
        QString text;
        // The body is a variant. Text and bytes are both recorded as text; a body of another kind,
        // or none, is recorded as an empty string.
        if (const auto* t = std::get_if<QString>(&body))
            text = *t;
        if (const auto* b = std::get_if<QByteArray>(&body))
            text = QString::fromUtf8(*b);
        const QString path = url.path();
        // Recorded before the path is looked at, so requests that end in the 404 below are in the
        // list too.
        sent << Sent{method, path, text};
        // The filter in the request has no effect on the answer: every search returns the same
        // rows. Tests of the filter therefore look at the request body and not at the list.
        if (path.endsWith(QLatin1String("/campaigns/search")))
            return RecordingClient::respond(200, fixtureAnswer("campaigns", "search_total_above_rows.json"));
        // The method is checked because only a POST to this path creates a campaign; another verb
        // falls through to the 404.
        if (path.endsWith(QLatin1String("/campaigns")) && method == QLatin1String("POST"))
            return RecordingClient::respond(createStatus, createAnswer);
        if (path.endsWith(QLatin1String("/stores")))
            return RecordingClient::respond(200, fixtureAnswer("campaigns", "stores.json"));
        if (path.endsWith(QLatin1String("/customer-groups")))
            return RecordingClient::respond(200, fixtureAnswer("campaigns", "create_customer_groups.json"));
        if (path.endsWith(QLatin1String("/pricelists")))
            return RecordingClient::respond(200, fixtureAnswer("pricelists", "pricelists.json"));
        return RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"not here"})");
    }
};

// Common ground for the page and dialog tests: a window with a banner, a device bound to one
// tenant, store and organisation, and helpers to find, click and wait. The parametrised create
// tests derive from it as well.
class CampaignViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This state is static and would pass from one test to the next, so it is forgotten before
        // and after each.
        CampaignCreateInitialValidity::forget();
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-c");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        info.storeInfo.organizationUid = QStringLiteral("org-1");
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        // Notes the uid instead of opening anything. The opener set is global while the lambda
        // holds this fixture's pointer, so TearDown has to take it out again. The coroutine does
        // not suspend, so that pointer is used only during the call.
        openerSet<CampaignDialogOpeners>().openCampaignDialog = [this](QWidget*, QString uid) -> QCoro::Task<void> {
            opened.append(uid);
            co_return;
        };
    }
    void TearDown() override
    {
        openerSet<CampaignDialogOpeners>().openCampaignDialog = nullptr;
        // The layers go before the banner is reset, and the pump between the two runs the events
        // that closing them has queued.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        CampaignCreateInitialValidity::forget();
    }

    CampaignRepositories repositories() const
    {
        // Each call makes a new API object over the same client, so all requests of a test end up
        // in one record.
        auto api = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), client);
        return {CampaignRepository(api), StoreRepository(api), CustomerGroupRepository(api), PriceRepository(api)};
    }
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        // Returns the first visible widget of that type and name. Hidden ones are passed over, so
        // null means "not on screen" and the call can serve as a wait condition.
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    int layerCount() const { return int(DialogHost::of(&window)->layers().size()); }
    // To be called after a step whose effect comes with a delay or a queued event. It moves the
    // virtual clock by 400 ms, which costs no real waiting, and then runs the events.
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
    QList<GlobalListItem*> campaignRows() const
    {
        QList<GlobalListItem*> out;
        for (auto* list : window.findChildren<InfinitePaginationListFrame*>(QStringLiteral("campaignList")))
            if (list->isVisibleTo(&window))
                for (QWidget* holder : list->rowWidgets()) {
                    // The holder in the list is either the row itself or a wrapper around it; both
                    // are accepted, and a holder without a row is left out.
                    auto* row = qobject_cast<GlobalListItem*>(holder);
                    if (!row)
                        row = holder->findChild<GlobalListItem*>(QStringLiteral("campaignRow"));
                    if (row)
                        out << row;
                }
        return out;
    }
    // The window owns the page. EXPECT is used because an ASSERT cannot return from a function
    // with a result, so a test that depends on the row count checks it again.
    CampaignsPage* showPage()
    {
        auto* page = new CampaignsPage(repositories(), &window);
        page->resize(window.size());
        page->show();
        EXPECT_TRUE(pumpUntil([&] { return campaignRows().size() == 2; }));
        settle();
        return page;
    }
    static QString cellText(QWidget* row, const char* name)
    {
        // The name may sit on the label itself or on a widget around it, such as a chip. Labels
        // are tried first, then the first label inside a widget of that name; without either the
        // text is empty.
        for (QLabel* l : row->findChildren<QLabel*>())
            if (l->objectName() == QLatin1String(name))
                return l->text();
        for (QWidget* w : row->findChildren<QWidget*>(QLatin1String(name)))
            if (auto* l = w->findChild<QLabel*>())
                return l->text();
        return {};
    }
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(10);
    }
    // Picks an entry by its index, by keys alone. The cursor is taken to start at the current
    // value, or at the first entry without one. With no value and row 2, Down is pressed twice and
    // Enter takes the third entry. It moves down only, so row must not lie above the current
    // value.
    template <class T>
    void chooseInMenu(GlobalDropDownButtonWidget<T>* field, int row)
    {
        field->face()->setFocus();
        pumpEvents(20);
        tap(Qt::Key_Return);
        // The focus enters the menu a moment after it opens.
        settle();
        const int from = field->value() ? int(field->items().indexOf(*field->value())) : 0;
        for (int i = from; i < row; ++i)
            tap(Qt::Key_Down);
        tap(Qt::Key_Return);
        settle();
    }
    QList<QJsonObject> createBodies() const
    {
        QList<QJsonObject> out;
        // The longer suffix, tenant included, leaves out the searches, whose path ends in
        // "/search".
        for (const auto& s : client->sentTo("POST", "/tenant-c/campaigns"))
            out << QJsonDocument::fromJson(s.body.toUtf8()).object();
        return out;
    }

    // In this POSIX notation the sign is reversed: UTC-2 is two hours east of UTC. The clock below
    // starts at 09:41 UTC, which is 11:41 local time on the same day.
    ScopedProcessTimeZone zone{"UTC-2"};
    ScopedVirtualClock clock{QDateTime(QDate(2025, 6, 15), QTime(9, 41), Qt::UTC)};
    TestDeviceContext device;
    std::shared_ptr<CampaignViewsClient> client = std::make_shared<CampaignViewsClient>();
    QList<QString> opened;
    // Declared last and so destroyed first, with its widgets, while the client, the device
    // context, the clock and the time zone are still in place.
    QWidget window;
};

TEST_F(CampaignViews, ThePageListsTheOneAnswerWithItsSevenColumnsAndAsksForNothingMore)
{
    CampaignsPage* page = showPage();
    const auto rows = campaignRows();
    EXPECT_EQ(cellText(rows[0], "campaignName"), "Spring bikes");
    EXPECT_EQ(cellText(rows[0], "campaignDisplayName"), "Spring bikes (shown)");
    EXPECT_EQ(cellText(rows[0], "campaignStatus"), label(CampaignStatusENUM::active));
    EXPECT_EQ(cellText(rows[1], "campaignStatus"), label(CampaignStatusENUM::new_));
    EXPECT_EQ(cellText(rows[1], "campaignType"), label(CampaignTypeENUM::pricelist));
    EXPECT_EQ(cellText(rows[0], "campaignDiscountType"), label(CampaignDiscountTypeENUM::cheapestProduct));
    // 01.03.2025 00:00 UTC is 02:00 two hours east.
    EXPECT_EQ(cellText(rows[0], "campaignValidFrom"), "01.03.2025 02:00");
    // The first search already carries the default filter, active and new campaigns. The order of
    // the statuses counts in this comparison, the order of the keys does not.
    EXPECT_EQ(QJsonDocument::fromJson(client->sentTo("POST", "/campaigns/search").at(0).body.toUtf8()).object(),
              QJsonDocument::fromJson(R"({"query":"","statuses":["ACTIVE","NEW"]})").object());
    shoot(QStringLiteral("campaigns_page"));

    // The backend says five but sent two: scrolling to the end sends the search no second time.
    QScrollArea* scroll = page->searchView()->list()->scrollArea();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // Two rounds give a second search 800 ms of virtual time to show up before the requests are
    // counted.
    settle();
    settle();
    EXPECT_EQ(client->sentTo("POST", "/campaigns/search").size(), 1);
    EXPECT_EQ(campaignRows().size(), 2);
}

// At 1280 wide every text of the list reads whole in each language: the discount type's chip
// ("Ehdot täyttävät tuotteet") wraps in its column rather than being cut.
TEST_F(CampaignViews, ThePagesChipsReadWholeInEachLanguage)
{
    // The language is global to the process, so the one found here is put back after the loop.
    const QString before = LocalizationScope::instance().appLanguageCode();
    // Faults are collected over all seven languages and checked once at the end, so a single run
    // lists every text that is cut.
    QStringList cut;
    for (const char* language : {"nb", "nn", "sv", "da", "fi", "de", "en"}) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(language));
        CampaignsPage* page = showPage();
        const auto rows = campaignRows();
        ASSERT_EQ(rows.size(), 2) << language;
        for (QWidget* row : rows)
            for (const QString& fault : clippedLabels(row))
                cut << QLatin1String(language) + QStringLiteral(": ") + fault;
        if (QLatin1String(language) == QLatin1String("fi"))
            shoot(QStringLiteral("campaigns_page_fi"));
        // campaignRows() looks through the whole window. The old page has to be gone before the
        // next one is shown, or its rows would be counted with the new ones.
        delete page;
        pumpEvents(20);
    }
    LocalizationScope::instance().setAppLanguageCode(before);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// The list's filter sheet: Tab and Shift+Tab from where it puts the focus reach every choice, the
// reset and the apply button.
TEST_F(CampaignViews, TheFilterDialogIsWalkedByTabAndShiftTab)
{
    CampaignsPage* page = showPage();
    click(page->searchView()->list()->searchRow()->filterButton());
    ASSERT_TRUE(pumpUntil([&] { return find("campaignSearchFilterDialog") != nullptr; }));
    settle();
    pumpEvents(100);
    DialogLayer* layer = DialogHost::of(&window)->top();
    ASSERT_NE(layer, nullptr);
    // Without a focus inside the sheet the walk below would have no starting point there, so the
    // test stops here.
    ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()))
        << "the sheet holds the focus when it opens";
    // Both directions are walked, since a control can be reachable one way and be skipped the
    // other way.
    const TabWalks walks = walkTabBothWays(layer);
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
        << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
        << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
}

// Status takes several choices at once, type takes one. Each click changes the cubit's filter
// directly; the apply button is not needed for that, and at the end it only closes the sheet.
TEST_F(CampaignViews, TheFilterDialogTogglesSingleAndMultipleChoicesAndResets)
{
    CampaignsPage* page = showPage();
    auto cubit = page->searchView()->cubit();
    click(page->searchView()->list()->searchRow()->filterButton());
    ASSERT_TRUE(pumpUntil([&] { return find("campaignSearchFilterDialog") != nullptr; }));
    settle();
    const auto box = [&](const QString& name) { return find<GlobalCheckboxListTileWidget>(name); };
    EXPECT_EQ(box("campaignFilterStatus-$new")->value(), true);
    EXPECT_EQ(box("campaignFilterStatus-active")->value(), true);
    EXPECT_EQ(box("campaignFilterStatus-closed")->value(), false);
    auto* frame = find<GlobalFilterDialog>("campaignSearchFilterFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->submitButton()->text().contains("2"));

    click(box("campaignFilterStatus-closed")->row());
    click(box("campaignFilterType-campaign")->row());
    click(box("campaignFilterType-pricelist")->row());
    click(box("campaignFilterDiscount-orderDiscount")->row());
    settle();
    // The newly ticked status is added behind the two defaults, so the list keeps the order of
    // ticking and the request shows the same order.
    EXPECT_EQ(
        cubit->state().filter.statuses.value,
        (QList<CampaignStatusENUM>{CampaignStatusENUM::active, CampaignStatusENUM::new_, CampaignStatusENUM::closed}));
    // Choosing the pricelist type took the place of the campaign type chosen just before.
    EXPECT_EQ(box("campaignFilterType-campaign")->value(), false);
    EXPECT_EQ(box("campaignFilterType-pricelist")->value(), true);
    EXPECT_EQ(box("campaignFilterDiscount-orderDiscount")->value(), true);
    shoot(QStringLiteral("campaigns_filter_dialog"));
    // The list behind searched again with the last filter.
    const auto searches = client->sentTo("POST", "/campaigns/search");
    EXPECT_EQ(
        QJsonDocument::fromJson(searches.last().body.toUtf8()).object(),
        QJsonDocument::fromJson(
            R"({"query":"","type":"PRICELIST","discountType":"ORDER_DISCOUNT","statuses":["ACTIVE","NEW","CLOSED"]})")
            .object());

    // Tapping the chosen type again clears it; Ctrl+X resets to active and new.
    click(box("campaignFilterType-pricelist")->row());
    EXPECT_TRUE(cubit->state().filter.campaignTypes.value.isEmpty());
    tap(Qt::Key_X, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(cubit->state().filter == CampaignSearchFilter::active());
    EXPECT_EQ(box("campaignFilterStatus-closed")->value(), false);
    EXPECT_EQ(box("campaignFilterDiscount-orderDiscount")->value(), false);
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 0; }));
}

// Escape leaves the form unsent: no create request and no opened campaign, but one more search all
// the same.
TEST_F(CampaignViews, ClosingTheCreateDialogStillRefreshesAndOpensNothing)
{
    showPage();
    // Counted from here, so the check below concerns the searches after this point, whatever the
    // page sent while loading.
    const qsizetype searches = client->sentTo("POST", "/campaigns/search").size();
    tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("campaignCreateName") != nullptr; }));
    settle();
    EXPECT_TRUE(find<GlobalTextFieldWidget>("campaignCreateName")->lineEdit()->hasFocus());
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return layerCount() == 0; }));
    settle();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(createBodies().isEmpty());
    EXPECT_EQ(client->sentTo("POST", "/campaigns/search").size(), searches + 1);
}

// One row of the table of create cases. Pricelist, for example, is type 2 and becomes menu row 1.
struct RequiredCase {
    // Becomes part of the test's name, where GoogleTest allows only letters, digits and
    // underscores.
    const char* name;
    // 0: no type, 1: campaign, 2: pricelist.
    int type;
    bool fillNames;
    // The fields that must show an error, in the order in which the test collects them: name,
    // displayName, type, discountType, pricelist. The lists are compared with their order.
    QStringList errors;
};

// The fixture already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in Test a second time.
class CampaignCreateRequired : public CampaignViews, public ::testing::WithParamInterface<RequiredCase> {};

TEST_P(CampaignCreateRequired, TheFormAsksForWhatTheTypeNeeds)
{
    showPage();
    click(find<GlobalButton>("campaignCreateNew"));
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("campaignCreateName") != nullptr; }));
    settle();
    if (GetParam().fillNames) {
        // Typed without setting a focus, because the dialog opens with the cursor in the name
        // field; Tab leads on to the display name.
        typeText(QStringLiteral("Spring bikes"));
        tap(Qt::Key_Tab);
        typeText(QStringLiteral("Bikes -20 %"));
    }
    if (GetParam().type > 0)
        chooseInMenu(find<GlobalDropDownButtonWidget<CampaignTypeENUM>>("campaignCreateType"), GetParam().type - 1);
    // Puts the focus back into a text field, so the shortcut is pressed from the same place in
    // every case, whether or not a menu was used.
    find<GlobalTextFieldWidget>("campaignCreateName")->lineEdit()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    settle();
    QStringList shown;
    if (!find<GlobalTextFieldWidget>("campaignCreateName")->shownError().isEmpty())
        shown << "name";
    if (!find<GlobalTextFieldWidget>("campaignCreateDisplayName")->shownError().isEmpty())
        shown << "displayName";
    if (!find<GlobalDropDownButtonWidget<CampaignTypeENUM>>("campaignCreateType")->face()->shownError().isEmpty())
        shown << "type";
    // This field exists only for the campaign type and the pricelist field only for the pricelist
    // type. A missing field is skipped here; whether it ought to be there is checked further down.
    if (auto* d = find<GlobalDropDownButtonWidget<CampaignDiscountTypeENUM>>("campaignCreateDiscountType"))
        if (!d->face()->shownError().isEmpty())
            shown << "discountType";
    if (auto* p = find("campaignCreatePricelist"))
        if (auto* d = p->findChild<GlobalDropDownButtonWidget<Pricelist>*>(); d && !d->face()->shownError().isEmpty())
            shown << "pricelist";
    EXPECT_EQ(shown, GetParam().errors);
    EXPECT_EQ(find<GlobalDropDownButtonWidget<CampaignDiscountTypeENUM>>("campaignCreateDiscountType") != nullptr,
              GetParam().type == 1);
    EXPECT_EQ(find("campaignCreatePricelist") != nullptr, GetParam().type == 2);
    // A form with errors must send nothing. All four cases below expect at least one error, so
    // each of them expects zero requests.
    EXPECT_EQ(createBodies().size(), GetParam().errors.isEmpty() ? 1 : 0);
    if (GetParam().type == 1 && !GetParam().fillNames)
        shoot(QStringLiteral("campaign_create_campaign_required"));
    if (GetParam().type == 2)
        shoot(QStringLiteral("campaign_create_pricelist"));
}

INSTANTIATE_TEST_SUITE_P(
    Types, CampaignCreateRequired,
    ::testing::Values(RequiredCase{"Empty", 0, false, {"name", "displayName", "type"}},
                      RequiredCase{"CampaignWithoutDiscount", 1, false, {"name", "displayName", "discountType"}},
                      RequiredCase{"CampaignNamed", 1, true, {"discountType"}},
                      RequiredCase{"PricelistNeedsNoDiscount", 2, true, {"pricelist"}}),
    [](const ::testing::TestParamInfo<RequiredCase>& info) { return std::string(info.param.name); });

// Goes through the whole form by keys: the typed and chosen values must arrive in one create
// request, and the uid from its answer, cmp-7, must reach the opener.
TEST_F(CampaignViews, CreatingByKeysSendsTheFormAndOpensTheNewCampaign)
{
    showPage();
    tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("campaignCreateName") != nullptr; }));
    settle();
    // The stores field counts the device's store.
    EXPECT_TRUE(find<GlobalDropdownButtonWithoutItems>("campaignCreateStores")->face()->findChild<QLabel*>()
                != nullptr);
    typeText(QStringLiteral("Spring bikes"));
    tap(Qt::Key_Tab);
    typeText(QStringLiteral("Bikes -20 %"));
    chooseInMenu(find<GlobalDropDownButtonWidget<CampaignTypeENUM>>("campaignCreateType"), 0);
    // Index 2 is the third discount type, which the request below names ORDER_DISCOUNT.
    chooseInMenu(find<GlobalDropDownButtonWidget<CampaignDiscountTypeENUM>>("campaignCreateDiscountType"), 2);
    find<GlobalTextFieldWidget>("campaignCreateCode")->lineEdit()->setFocus();
    // The blanks around the code are typed on purpose; the request must carry "SPRING" without
    // them.
    typeText(QStringLiteral(" SPRING "));
    // A new end time on the untouched end keeps its day.
    auto* toTime = find<QWidget>("campaignCreateValidToTime");
    ASSERT_NE(toTime, nullptr);
    QLineEdit* toTimeEdit = toTime->findChild<QLineEdit*>();
    toTimeEdit->setFocus();
    // Selecting all makes the typed digits replace the time that is there. "1800" is entered
    // without a colon and read as 18:00.
    toTimeEdit->selectAll();
    typeText(QStringLiteral("1800"));
    settle();
    shoot(QStringLiteral("campaign_create_campaign"));
    // The lower half of the form: code, customer group and the period with its new end time.
    for (QScrollArea* area : find("campaignCreateContent")->findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    shoot(QStringLiteral("campaign_create_campaign_period"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.at(0), "cmp-7");
    ASSERT_EQ(createBodies().size(), 1);
    const QJsonObject body = createBodies().at(0);
    EXPECT_EQ(body.value("name").toString(), "Spring bikes");
    EXPECT_EQ(body.value("type").toString(), "CAMPAIGN");
    EXPECT_EQ(body.value("discountType").toString(), "ORDER_DISCOUNT");
    EXPECT_EQ(body.value("campaignCode").toString(), "SPRING");
    // No store was chosen in this test, so the single uid comes from the field's own starting
    // value.
    EXPECT_EQ(body.value("storeUids").toArray().size(), 1);
    // 15.06.2025 00:00 two hours east; 30 days on at 18:00.
    EXPECT_EQ(body.value("validFrom").toString(), "2025-06-14T22:00:00.000Z");
    EXPECT_EQ(body.value("validTo").toString(), "2025-07-15T16:00:00.000Z");
    // The customer group was not touched, and its key must be absent altogether, not sent as null
    // or as an empty string.
    EXPECT_FALSE(body.contains("customerGroupUid"));
}

// Tabs from the name field down to the end time and checks after each stop inside the form that
// the focused widget is entirely visible. It also checks that the customer group follows the code.
TEST_F(CampaignViews, TabThroughTheCreateFormScrollsEachFieldIntoView)
{
    showPage();
    tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("campaignCreateName") != nullptr; }));
    settle();
    chooseInMenu(find<GlobalDropDownButtonWidget<CampaignTypeENUM>>("campaignCreateType"), 0);
    find<GlobalTextFieldWidget>("campaignCreateName")->lineEdit()->setFocus();
    settle();
    QScrollArea* area = nullptr;
    for (QScrollArea* a : find("campaignCreateContent")->findChildren<QScrollArea*>())
        if (a->isVisibleTo(&window))
            area = a;
    ASSERT_NE(area, nullptr);
    // Maps the widget's rectangle into the viewport and requires all of it to be inside, so a
    // field cut at the edge does not count as visible.
    const auto inView = [area](QWidget* w) {
        const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        return area->viewport()->rect().contains(r);
    };
    QWidget* toTime = find<QWidget>("campaignCreateValidToTime");
    ASSERT_NE(toTime, nullptr);
    // Makes the test mean something: if the period were visible from the start, no scrolling would
    // be needed to reach it.
    ASSERT_FALSE(inView(toTime)) << "the period starts below the visible part";
    // The fields Tab reaches, top to bottom: the customer group (built when its list arrives)
    // between the code and the period.
    QStringList reached;
    bool reachedToTime = false;
    // The limit of 20 ends the loop when Tab goes round without reaching the end time; the check
    // after the loop then fails.
    for (int i = 0; i < 20 && !reachedToTime; ++i) {
        tap(Qt::Key_Tab);
        settle();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Stops outside the scrolled form have no position in this viewport and are passed over.
        if (!area->widget()->isAncestorOf(focus))
            continue;
        EXPECT_TRUE(inView(focus)) << "tab " << i << ": " << focus->parentWidget()->objectName().toStdString();
        // The focus usually sits on an inner widget, so the nearest ancestor with a campaignCreate
        // name stands for the field. Several stops in a row within one field are noted once, which
        // lets the order check below compare neighbours.
        for (QWidget* w = focus; w && w != area; w = w->parentWidget())
            if (w->objectName().startsWith(QLatin1String("campaignCreate"))) {
                if (reached.isEmpty() || reached.last() != w->objectName())
                    reached << w->objectName();
                break;
            }
        reachedToTime = toTime->isAncestorOf(focus);
    }
    EXPECT_TRUE(reachedToTime);
    const qsizetype code = reached.indexOf(QStringLiteral("campaignCreateCode"));
    // indexOf gives -1 when the code field was not reached. Both bounds are checked before at(),
    // which requires a valid index.
    ASSERT_GE(code, 0) << reached.join(u' ').toStdString();
    ASSERT_LT(code + 1, reached.size()) << reached.join(u' ').toStdString();
    EXPECT_EQ(reached.at(code + 1), QStringLiteral("campaignCreateCustomerGroup")) << reached.join(u' ').toStdString();
    shoot(QStringLiteral("campaign_create_tabbed_to_period"));
}

// After a refusal the user can correct the entry: the dialog stays open with its text, the banner
// shows the answer's message, and no campaign is opened.
TEST_F(CampaignViews, ARefusedCreateShowsTheBackendsMessageAndKeepsTheDialog)
{
    client->createStatus = 422;
    client->createAnswer = R"({"code":"ErrInvalidName","message":"Name is taken"})";
    showPage();
    tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("campaignCreateName") != nullptr; }));
    settle();
    typeText(QStringLiteral("Spring bikes"));
    tap(Qt::Key_Tab);
    typeText(QStringLiteral("Bikes"));
    chooseInMenu(find<GlobalDropDownButtonWidget<CampaignTypeENUM>>("campaignCreateType"), 0);
    chooseInMenu(find<GlobalDropDownButtonWidget<CampaignDiscountTypeENUM>>("campaignCreateDiscountType"), 0);
    tap(Qt::Key_Return, Qt::ControlModifier);
    // This wait ends when the request is recorded; settle() then gives the answer time to reach
    // the dialog and the banner.
    ASSERT_TRUE(pumpUntil([&] { return createBodies().size() == 1; }));
    settle();
    // Without a banner an empty text is compared, so the test fails with a readable message and
    // does not touch a null pointer.
    EXPECT_EQ(GlobalBanner::current() ? GlobalBanner::current()->text() : QString(), "Name is taken");
    EXPECT_EQ(layerCount(), 1);
    EXPECT_EQ(find<GlobalTextFieldWidget>("campaignCreateName")->lineEdit()->text(), "Spring bikes");
    EXPECT_TRUE(opened.isEmpty());
}

// ---- Store selection

QList<Store> selectionStores()
{
    // Three stores belong to org-1, the device's organisation, and two to org-2. The names are not
    // in alphabetical order, so a test can tell whether the dialog sorts them.
    const auto store = [](const char* uid, const char* name, const char* org) {
        Store s;
        s.storeUid = QString::fromUtf8(uid);
        s.name = QString::fromUtf8(name);
        s.organizationUid = QString::fromUtf8(org);
        return s;
    };
    return {store("s-1", "Oslo City", "org-1"), store("s-2", "Bergen", "org-1"),
            store("s-3", "Drammen Outlet", "org-2"), store("s-4", "Oslo Storo", "org-1"),
            store("s-5", "Trondheim", "org-2")};
}

TEST_F(CampaignViews, TheStoreSelectionSearchesSwitchesAndTicksTheShownStores)
{
    // Two levels of optional: the outer one is filled when the dialog has ended, the inner one
    // only when stores were confirmed. The shared pointer keeps the place alive for the coroutine,
    // which writes to it later.
    auto result = std::make_shared<std::optional<std::optional<QList<Store>>>>();
    // Window and result are passed as parameters, not captured. A coroutine keeps copies of its
    // parameters, whereas captures live in the lambda object, which is gone once this statement
    // ends.
    spawn([](QWidget* at, auto out) -> QCoro::Task<void> {
        auto choosing = openStoreSelectionDialog(at, {QStringLiteral("s-3")}, selectionStores(),
                                                 AppLocalizations::current().stores(), true);
        *out = co_await std::move(choosing);
    }(&window, result));
    ASSERT_TRUE(pumpUntil([&] { return find<StoreSelectionView>("storeSelectionView") != nullptr; }));
    settle();
    auto* view = find<StoreSelectionView>("storeSelectionView");
    ASSERT_NE(view->warning(), nullptr);
    // The ticked store first, with the focus.
    EXPECT_EQ(view->storeRows().first()->property("storeUid").toString(), "s-3");
    EXPECT_TRUE(view->storeRows().first()->row()->hasFocus());
    EXPECT_EQ(view->confirmButton()->text(), AppLocalizations::current().confirm() + " (1)");
    shoot(QStringLiteral("store_selection_with_warning"));

    // Typing a search shows just the two Oslo stores; tick-all ticks just those.
    view->searchField()->lineEdit()->setFocus();
    typeText(QStringLiteral("oslo"));
    settle();
    ASSERT_EQ(view->storeRows().size(), 2);
    click(view->tickAllRow()->row());
    // Tick-all adds s-1 and s-4 behind s-3, which was ticked earlier and is hidden by the search.
    // The button therefore counts three, not two.
    EXPECT_EQ(view->state().selectedStoreUids, (QList<QString>{"s-3", "s-1", "s-4"}));
    EXPECT_EQ(view->tickAllRow()->value(), true);
    EXPECT_EQ(view->confirmButton()->text(), AppLocalizations::current().confirm() + " (3)");

    // The switch hides the other organisation; its tick stays and is returned.
    view->searchField()->lineEdit()->setFocus();
    view->searchField()->lineEdit()->selectAll();
    // Emptying the field ends the search, so that what is hidden next is the work of the switch
    // alone.
    tap(Qt::Key_Backspace);
    settle();
    click(view->organizationSwitch()->switchButton());
    settle();
    for (auto* row : view->storeRows())
        EXPECT_NE(row->property("storeUid").toString(), "s-3");
    // The three stores of org-1 remain: Bergen, Oslo City and Oslo Storo. The last two are already
    // ticked, so the click on the first row adds Bergen and brings the total to four.
    EXPECT_EQ(view->storeRows().size(), 3);
    // A click on a row ticks it.
    click(view->storeRows().at(0)->row());
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    ASSERT_TRUE(result->value().has_value());
    QStringList names;
    for (const Store& s : *result->value())
        names << s.name;
    // The sorted order: the ticked store at the start, then by name.
    EXPECT_EQ(names, (QStringList{"Drammen Outlet", "Bergen", "Oslo City", "Oslo Storo"}));
}

TEST_F(CampaignViews, ArrowsMoveBetweenTheStoreSelectionRows)
{
    auto result = std::make_shared<std::optional<std::optional<QList<Store>>>>();
    spawn([](QWidget* at, auto out) -> QCoro::Task<void> {
        auto choosing = openStoreSelectionDialog(at, {QStringLiteral("s-3")}, selectionStores(),
                                                 AppLocalizations::current().stores(), true);
        *out = co_await std::move(choosing);
    }(&window, result));
    ASSERT_TRUE(pumpUntil([&] { return find<StoreSelectionView>("storeSelectionView") != nullptr; }));
    settle();
    auto* view = find<StoreSelectionView>("storeSelectionView");
    // Names the place of the focus: a store uid, "all" or "search". For anything else it gives the
    // widget's object name, so a failed step tells where the focus went.
    const auto focusedRow = [view]() -> QString {
        if (view->tickAllRow()->row()->hasFocus())
            return QStringLiteral("all");
        if (view->searchField()->lineEdit()->hasFocus())
            return QStringLiteral("search");
        for (auto* row : view->storeRows())
            if (row->row()->hasFocus())
                return row->property("storeUid").toString();
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none");
    };
    // The table below is a single walk in which each step starts where the one before ended, so
    // this starting point has to be right.
    ASSERT_EQ(focusedRow(), "s-3");
    // Sorted: Drammen Outlet (ticked), Bergen, Oslo City, Oslo Storo, Trondheim.
    const struct {
        Qt::Key key;
        const char* focused;
    } steps[] = {{Qt::Key_Down, "s-2"}, {Qt::Key_Down, "s-1"},  {Qt::Key_Down, "s-4"}, {Qt::Key_Down, "s-5"},
                 {Qt::Key_Up, "s-4"},   {Qt::Key_Up, "s-1"},    {Qt::Key_Up, "s-2"},   {Qt::Key_Up, "s-3"},
                 {Qt::Key_Up, "all"},   {Qt::Key_Up, "search"}, {Qt::Key_Down, "all"}, {Qt::Key_Down, "s-3"}};
    int i = 0;
    for (const auto& step : steps) {
        tap(step.key);
        settle();
        EXPECT_EQ(focusedRow(), QString::fromLatin1(step.focused)) << "step " << i;
        ++i;
    }
    // Enter on the row the arrows reached ticks it.
    tap(Qt::Key_Down);
    settle();
    ASSERT_EQ(focusedRow(), "s-2");
    tap(Qt::Key_Return);
    settle();
    // The uids stand in the order of ticking: s-3 was ticked on opening, s-2 just now.
    EXPECT_EQ(view->state().selectedStoreUids, (QList<QString>{"s-3", "s-2"}));
    shoot(QStringLiteral("store_selection_arrow_focus"));
    // After a search the rows shown are the ones walked.
    view->searchField()->lineEdit()->setFocus();
    typeText(QStringLiteral("oslo"));
    settle();
    tap(Qt::Key_Down);
    settle();
    EXPECT_EQ(focusedRow(), "all");
    tap(Qt::Key_Down);
    settle();
    // From the tick-all row the first Down enters the results and this one moves on to the second.
    // It reaches s-4 directly, since stores that do not match the search are not stops.
    tap(Qt::Key_Down);
    settle();
    EXPECT_EQ(focusedRow(), "s-4");
    // The wait lets the coroutine finish and write its result before the fixture takes the dialogs
    // down.
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
}

TEST_F(CampaignViews, TheStoreListScrollsToTheRowTheArrowsReach)
{
    // Sixteen stores: more rows than the 500 high list shows.
    QList<Store> stores = selectionStores();
    for (int i = 1; i <= 11; ++i) {
        Store s;
        // Two digits with a leading zero make the alphabetical order the same as the numerical
        // one: "Outlet 02" comes before "Outlet 10".
        s.storeUid = QStringLiteral("x-%1").arg(i, 2, 10, QLatin1Char('0'));
        s.name = QStringLiteral("Outlet %1").arg(i, 2, 10, QLatin1Char('0'));
        s.organizationUid = QStringLiteral("org-1");
        stores << s;
    }
    // The choice is not looked at here, so there is no place for a result. The dialog is still
    // open at the end of the test and is closed by TearDown.
    spawn([](QWidget* at, QList<Store> offered) -> QCoro::Task<void> {
        auto choosing = openStoreSelectionDialog(at, {}, offered, QStringLiteral("Shops"));
        co_await std::move(choosing);
    }(&window, stores));
    ASSERT_TRUE(pumpUntil([&] { return find<StoreSelectionView>("storeSelectionView") != nullptr; }));
    settle();
    auto* view = find<StoreSelectionView>("storeSelectionView");
    auto* area = view->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const auto inView = [area](QWidget* row) {
        const QRect r(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
        return area->viewport()->rect().contains(r);
    };
    // The list is whole inside the dialog, which fits the window.
    auto* dialog = view->window() == &window ? find<QWidget>("storeSelectionDialog") : nullptr;
    ASSERT_NE(dialog, nullptr);
    const QRect dialogRect(dialog->mapTo(&window, QPoint(0, 0)), dialog->size());
    EXPECT_TRUE(window.rect().contains(dialogRect));
    EXPECT_TRUE(dialogRect.contains(QRect(area->mapTo(&window, QPoint(0, 0)), area->size())));
    const QList<GlobalCheckboxListTileWidget*> rows = view->storeRows();
    ASSERT_EQ(rows.size(), 16);
    // Shows that the list has to scroll at all. Without this the visibility checks below would
    // pass on a list that fits.
    ASSERT_FALSE(inView(rows.last()->row())) << "the last row starts below the visible part";
    // Starts at 1 because the first row has the focus when the dialog opens, so the first Down
    // leads to the second row.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        tap(Qt::Key_Down);
        settle();
        ASSERT_TRUE(rows[i]->row()->hasFocus()) << "row " << i;
        EXPECT_TRUE(inView(rows[i]->row())) << "row " << i;
    }
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    shoot(QStringLiteral("store_selection_scrolled_to_last"));
    // The walk down ended on row 15, so the way back starts at 14. The index type is signed, which
    // lets the loop end after row 0.
    for (qsizetype i = rows.size() - 2; i >= 0; --i) {
        tap(Qt::Key_Up);
        settle();
        ASSERT_TRUE(rows[i]->row()->hasFocus()) << "row " << i;
        EXPECT_TRUE(inView(rows[i]->row())) << "row " << i;
    }
    // One more step up leaves the store rows for the tick-all row, which must be scrolled into
    // view like the others.
    tap(Qt::Key_Up);
    settle();
    EXPECT_TRUE(view->tickAllRow()->row()->hasFocus());
    EXPECT_TRUE(inView(view->tickAllRow()->row()));
}

TEST_F(CampaignViews, TheConfirmButtonGoesWithTheLastTickAndEscapeChoosesNothing)
{
    // Filled in two levels, so that Escape can be told from a dialog that is still open: the outer
    // value is then set and the inner one is empty.
    auto result = std::make_shared<std::optional<std::optional<QList<Store>>>>();
    spawn([](QWidget* at, auto out) -> QCoro::Task<void> {
        auto choosing =
            openStoreSelectionDialog(at, {QStringLiteral("s-2")}, selectionStores(), QStringLiteral("Shops"));
        *out = co_await std::move(choosing);
    }(&window, result));
    ASSERT_TRUE(pumpUntil([&] { return find<StoreSelectionView>("storeSelectionView") != nullptr; }));
    settle();
    auto* view = find<StoreSelectionView>("storeSelectionView");
    EXPECT_EQ(view->warning(), nullptr);
    // Enter on the focused row unticks it.
    tap(Qt::Key_Return);
    settle();
    EXPECT_TRUE(view->state().selectedStoreUids.isEmpty());
    // With nothing ticked the button is gone, not merely disabled, so confirmButton() can be null
    // and a caller has to expect that.
    EXPECT_EQ(view->confirmButton(), nullptr);
    // The row stays where it was.
    EXPECT_EQ(view->storeRows().first()->property("storeUid").toString(), "s-2");
    tap(Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    EXPECT_FALSE(result->value().has_value());
}

} // namespace campaign_views_tests

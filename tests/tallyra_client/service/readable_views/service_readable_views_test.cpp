// The workshop's dialogs and pages, opened at 1280 x 720 in each of the seven languages and in
// both themes: no text is cut off or cut short, no dropdown row is blank and every text on a fill
// reads at 4.5:1 (tests/support/view_audit.h), the texts the tables' rows paint themselves too.
// The intake's form, the terms, the inbox and the overview are checked so in their own tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/enums/customer_enums.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "l10n/localization_scope.h"
#include "service/service_order_case/customer_cases/service_order_case_customer_cases_dialog.h"
#include "service/service_order_case/quote/service_order_quote_dialog.h"
#include "service/service_order_case/quote/service_order_quote_offer_dialog.h"
#include "service/service_order_case/send_text/service_order_case_send_text_dialog.h"
#include "service/service_order_case/status_change/service_order_status_change_dialog.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_orders_page/service_orders_page.h"
#include "service/service_orders_page/service_orders_toolbar.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/cubit/service_shipments_cubit.h"
#include "service/shipments/service_shipment_box_view.h"
#include "service/shipments/service_shipments_page.h"
#include "support/scoped_theme.h"
#include "support/view_audit.h"
#include "tallyra_client/service/service_order_case/quote/quote_case_harness.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_readable_views_tests {

const QStringList kLanguages{"da", "de", "en", "fi", "nb", "nn", "sv"};

// One language in one theme, the unit that each scene is repeated for.
struct Look {
    QString language;
    RetailThemeSetting theme;

    // Goes into both the failure trace and the screenshot's name, so it has to differ between
    // looks: Norwegian is "nb" in the default theme and "nb_chain" in vikmoClassic.
    QString name() const
    {
        return language + (theme == RetailThemeSetting::vikmoClassic ? QStringLiteral("_chain") : QString());
    }
};

// Seven languages times two themes give 14 looks, the two themes of a language next to each other:
// da, da_chain, de, de_chain and so on.
QList<Look> everyLook()
{
    QList<Look> looks;
    for (const QString& language : kLanguages)
        for (RetailThemeSetting theme : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic})
            looks.append({language, theme});
    return looks;
}

// The name is data and not a translated text, so a status reads the same in all looks; its colour
// is given as "#RRGGBB" text.
ServiceStatus readableStatus(const char* uid, const char* name, ServiceStateENUM state, const char* color)
{
    ServiceStatus s;
    s.serviceStatusUid = QString::fromUtf8(uid);
    s.name = QString::fromUtf8(name);
    s.serviceState = state;
    s.color = QString::fromUtf8(color);
    return s;
}

// Opens the case's dialogs one after another over a single page. A scene goes through checkScene,
// which sets the look, runs the scene's own opening step, audits the window and closes the dialog
// again.
class ServiceReadableViewsTest : public QuoteCaseHarness {
protected:
    void TearDown() override
    {
        QuoteCaseHarness::TearDown();
        // The localization scope is one instance for the whole process, so a language left set
        // here would carry over into the tests that run later.
        LocalizationScope::instance().setAppLanguageCode(language);
    }
    // Read while the fixture is constructed, before a scene has changed the language, so it holds
    // the value to put back.
    QString language = LocalizationScope::instance().appLanguageCode();
    // One scene in one look: opened over the page, settled, checked and closed again.
    void checkScene(const char* scene, const Look& look, const std::function<void()>& open)
    {
        // Puts the scene and the look in front of failures raised below; without it, one of 56
        // runs through the same lines could not be told from another.
        SCOPED_TRACE(std::string(scene) + " " + look.name().toStdString());
        // Theme and language are set before open(), so that the dialog is built in the look. The
        // theme object lives to the end of the scene, which covers the audit and the screenshot.
        ScopedTheme theme(look.theme);
        LocalizationScope::instance().setAppLanguageCode(look.language);
        open();
        settle();
        // A window without a dialog could pass the audit, so a scene that did not open has to fail
        // here. The assertion leaves checkScene alone: the caller goes on with its next scene.
        ASSERT_NE(DialogHost::of(&window)->top(), nullptr) << "the scene opened";
        const QStringList found = unreadableOnScreen(&window);
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
        // Pictures of the Norwegian scenes in both themes, and of every scene with a finding.
        if (look.language == QLatin1String("nb") || !found.isEmpty())
            screenshot(&window, QStringLiteral("service_readable_%1_%2").arg(QString::fromLatin1(scene), look.name()));
        // The same dialog type comes back one look later, and its wait asks just whether such a
        // dialog is shown. One left open could satisfy that wait in the old language, so it is
        // closed and events are pumped first.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }

    // What the status dialog is opened with: the case as the cubit holds it now, or an empty one
    // when no case is loaded, together with fixed settings and statuses.
    ServiceOrderStatusChangeFacts facts() const
    {
        ServiceOrderStatusChangeFacts f;
        f.serviceOrder = caseCubit->state().serviceOrder.data.value_or(ServiceOrder{});
        // Five statuses, each in a state of its own and with its own colour, so the audit meets
        // five different fills and labels.
        f.serviceStatuses = QList<ServiceStatus>{
            readableStatus("st-bench", "På benken", ServiceStateENUM::inProgress, "#4F7CAC"),
            readableStatus("st-external", "Hos ekstern verksted", ServiceStateENUM::atExternalWorkshop, "#7C3AED"),
            readableStatus("st-ready", "Klar til henting", ServiceStateENUM::readyForPickup, "#2E7D32"),
            readableStatus("st-done", "Hentet av kunden", ServiceStateENUM::complete, "#546E7A"),
            readableStatus("st-cancel", "Avbrutt", ServiceStateENUM::cancelled, "#B71C1C")};
        f.events = QList<ServiceEvent>{};
        f.salesOrders = QList<Order>{};
        ServiceStoreSettings store;
        // The same store uid as the user signed in by the test below.
        store.storeUid = QStringLiteral("store-oslo");
        f.storeSettings = store;
        f.serviceSettings = ServiceSettings{};
        f.stores = QList<ServiceStore>{};
        return f;
    }
};

// Four scenes in 14 looks make 56 openings, all over the one page and case opened at the start.
// The page is not rebuilt between looks; the dialogs are.
TEST_F(ServiceReadableViewsTest, TheCaseDialogsReadInEveryLanguageAndBothThemes)
{
    openCase();
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-oslo");
    for (const Look& look : everyLook()) {
        // The opening is spawned and not awaited, since the dialog has to stay up while it is
        // audited. The result of pumpUntil is not looked at: if the wait runs out, checkScene's
        // assertion on the top dialog reports it.
        checkScene("status_change", look, [&] {
            spawn(ServiceOrderStatusChangeDialog::open(page, {}, facts(), ServiceOrderStatusChangeKeys::create(),
                                                       QStringLiteral("so-7001"),
                                                       ServiceRepository(coreApiOver(client)), user),
                  QStringLiteral("test"));
            pumpUntil([&] { return shown<ServiceOrderStatusChangeDialog>() != nullptr; });
        });
        checkScene("send_text", look, [&] {
            // Both answers are scripted before the dialog is spawned, and again in each look
            // because the dialog is opened anew. They come from two parts of one fixture file:
            // "mixed" for the templates, "variables" for the template variables.
            client->script("GET", kTemplatesPath, 200,
                           QByteArray::fromStdString(
                               loadWireFixture("service_order_send_text", "templates.json").at("mixed").dump()));
            client->script("GET", QStringLiteral("/tenants/tenant-1/serviceorders/templatevariables"), 200,
                           QByteArray::fromStdString(
                               loadWireFixture("service_order_send_text", "templates.json").at("variables").dump()));
            spawn(onSendServiceOrderCaseText(page, caseCubit, MessageTypeENUM::sms), QStringLiteral("test"));
            pumpUntil([&] { return shown<ServiceOrderCaseSendTextDialog>() != nullptr; });
        });
        checkScene("customer_cases", look, [&] {
            // A search without hits, so this scene audits the dialog as it looks with no cases to
            // list.
            client->script("POST", QStringLiteral("/tenants/tenant-1/serviceorders/search"), 200,
                           R"({"items":[],"paging":{"pageNumber":1,"pageSize":10,"totalCount":0}})");
            spawn(onOpenServiceOrderCaseCustomerCases(page, caseCubit), QStringLiteral("test"));
            pumpUntil([&] { return shown<ServiceOrderCaseCustomerCasesDialog>() != nullptr; });
        });
        checkScene("quote_offer", look, [&] {
            // The path that send_text answers with 200 is refused here: the offer dialog has to
            // open even when the templates cannot be read, and is audited in that condition.
            client->script("GET", kTemplatesPath, 500, R"({"code":"ErrInternal","message":"Templates are down"})");
            spawn(onOpenServiceOrderQuote(page, caseCubit), QStringLiteral("test"));
            pumpUntil([&] { return shown<ServiceOrderQuoteOfferDialog>() != nullptr; });
        });
    }
}

// The workspace page at 1280 x 720 with its options and two cases read, as its list and its week:
// one due in two days at the highest priority, one late at a high one.
class ServiceReadablePagesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Null after a full run, where delete does nothing. It still points to a page when an
        // assertion ended the test in the middle of a look.
        delete page;
        GlobalBanner::reset();
        LocalizationScope::instance().setAppLanguageCode(language);
    }
    QString language = LocalizationScope::instance().appLanguageCode();
    // One part of the options fixture as a response body. The key has to exist there: at() throws
    // on a missing one instead of giving null.
    static QByteArray optionsPart(const char* key)
    {
        return QByteArray::fromStdString(loadWireFixture("service_orders", "options.json").at(key).dump());
    }
    // A search answer with count variations of one fixture case. casesPage(2) gives so-1, numbered
    // S-4100 and due on 7 January, and so-2, numbered S-4101, due on 2 January with priority HIGH.
    static QByteArray casesPage(int count)
    {
        api::Json cases;
        cases["items"] = api::Json::array();
        for (int i = 0; i < count; ++i) {
            // Loaded anew in each round, so that the late date and the priority set on one case do
            // not carry over to the next.
            api::Json c = loadWireFixture("service_models", "case.json");
            c["serviceOrderUid"] = "so-" + std::to_string(i + 1);
            c["serviceNumber"] = "S-" + std::to_string(4100 + i);
            // Measured against the fixture's virtual clock, which starts on 5 January at 10:00
            // UTC: this is two days and two hours ahead, while 2 January is already past. Moving
            // the clock's start means moving these dates too.
            c["readyAtEstimate"] = "2026-01-07T12:00:00.000Z";
            // The second one late, at a high priority: each tone of the rows shows.
            if (i % 2 == 1) {
                c["readyAtEstimate"] = "2026-01-02T12:00:00.000Z";
                c["priority"] = "HIGH";
            }
            cases["items"].push_back(c);
        }
        // The total equals the number of items and, for the two cases used here, stays below the
        // page size of 50, so there is no further page to fetch.
        cases["paging"] = {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", count}};
        return QByteArray::fromStdString(cases.dump());
    }
    // Sets up the answers first and creates the page last, so that calls made while the page is
    // built or shown find them in place. The client is shared by all looks, so the responder is
    // replaced and the scripts are added again each time.
    void showPage()
    {
        const QString base = QStringLiteral("/tenants/tenant-1/serviceorders/");
        // Every other call the page makes has its answer here; one it is not known to make is
        // answered 404 and named.
        client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"not scripted"})");
        // Holds its own copy of base, since it is called long after showPage has returned.
        // Returning nullopt leaves the call to the 404 above.
        client->responder = [this, base](const RecordingClient::Sent& sent) -> std::optional<api::HttpResponse> {
            const QString path = sent.url.path();
            const QUrlQuery query(sent.url);
            if (sent.method == QLatin1String("POST") && path == base + "search")
                return RecordingClient::respond(200, casesPage(2));
            // The search is the one call other than a GET that is expected; a different one is
            // noted with its method and path.
            if (sent.method != QLatin1String("GET")) {
                unscripted << sent.method + u' ' + path;
                return std::nullopt;
            }
            if (path == base + "settings")
                return RecordingClient::respond(200, optionsPart("settings"));
            if (path == QStringLiteral("/tenants/tenant-1/stores/store-1/serviceorders/settings"))
                return RecordingClient::respond(200, optionsPart("storeSettings"));
            if (path == base + "formfields")
                return RecordingClient::respond(200, optionsPart("formFields"));
            // One path serves two lists, told apart by the query: without a storeUid the answer is
            // the general forms, with one it is the store's forms.
            if (path == base + "forms")
                return RecordingClient::respond(200,
                                                optionsPart(query.queryItemValue(QStringLiteral("storeUid")).isEmpty()
                                                                ? "generalForms"
                                                                : "storeForms"));
            if (path == base + "savedlists")
                return RecordingClient::respond(
                    200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":100,"totalCount":0}})");
            unscripted << sent.method + u' ' + path;
            return std::nullopt;
        };
        // These five reads are scripted and not known to the responder, which would note them as
        // unscripted. A script that no read has used is caught by the test's last check.
        client->script("GET", base + "stores", 200, optionsPart("stores"));
        client->script("GET", base + "statuses", 200, optionsPart("statuses"));
        client->script("GET", base + "types", 200, optionsPart("types"));
        client->script("GET", base + "jobtypes", 200, optionsPart("jobTypes"));
        client->script("GET", base + "externalworkshops", 200, optionsPart("externalWorkshops"));
        auto api = coreApiOver(client);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        // Has to be the store in the settings path above, or that read would be noted as
        // unscripted.
        user.storeUid = QStringLiteral("store-1");
        // Created without a parent, so the test owns it: it is deleted at the end of each look, or
        // in TearDown if the look was cut short.
        page = new ServiceOrdersPage(
            {ServiceRepository(api), CustomerRepository(api), OrderRepository(api), ProductRepository(api)}, user);
        // Sized before it is shown, so that the first layout is already made for 1280 x 720.
        page->resize(1280, 720);
        GlobalBanner::init(page);
        showActive(page);
        settlePage();
    }
    // Brings the page to rest after it was opened or switched: timers first, then the reads they
    // may have started, then the widgets.
    void settlePage()
    {
        // Six steps of 250 ms move the virtual clock by 1500 ms in all. Pumping between the steps
        // lets a timer that was started by one step run out in a later one, which a single jump
        // could miss.
        for (int i = 0; i < 6; ++i) {
            clock->advance(250);
            pumpEvents(20);
        }
        // Options, list and week are read separately, so all three have to be done; otherwise the
        // audit could judge a loading view.
        pumpUntil([&] {
            return !page->optionsCubit()->state().isLoading() && !page->listCubit()->state().itemList.isInProgress()
                && !page->weekCubit()->state().serviceOrders.isInProgress();
        });
        pumpEvents(20);
    }
    // Two audits joined into one list of findings: the first goes through the page on screen, the
    // second needs a picture of the page, because the rows paint their texts themselves.
    void check(const char* scene, const Look& look)
    {
        QStringList found = unreadableOnScreen(page);
        found += unreadablePaintedCells(page, page->grab().toImage());
        EXPECT_TRUE(found.isEmpty()) << scene << " " << look.name().toStdString() << "\n"
                                     << found.join(QLatin1Char('\n')).toStdString();
        if (look.language == QLatin1String("nb") || !found.isEmpty())
            screenshot(page, QStringLiteral("service_readable_%1_%2").arg(QString::fromLatin1(scene), look.name()));
    }

    // Monday 5 January 2026, 10:00 UTC.
    ScopedVirtualClock clock{QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    ServiceOrdersPage* page = nullptr;
    // The calls the page made that the test has no answer for.
    QStringList unscripted;
};

// Each look gets a page of its own, checked as the list and then, after a click on the switch, as
// the week. Calls without an answer are gathered over all looks and checked once at the end.
TEST_F(ServiceReadablePagesTest, TheWorkspaceListAndWeekReadInEveryLanguageAndBothThemes)
{
    KeyRouter::instance().install();
    for (const Look& look : everyLook()) {
        ScopedTheme theme(look.theme);
        LocalizationScope::instance().setAppLanguageCode(look.language);
        showPage();
        check("workspace_list", look);
        auto* toolbar = page->findChild<ServiceOrdersToolbarWidget*>();
        // Ends the whole test, not just this look; the page is then left for TearDown to delete.
        ASSERT_NE(toolbar, nullptr);
        // The second segment is the week; the page opens on the list, which was checked just
        // before.
        QTest::mouseClick(toolbar->viewSwitch()->segments().at(1), Qt::LeftButton);
        settlePage();
        // The pointer leaves the switch (no hover tint), whose selection slides over on the real clock.
        QTest::mouseMove(page, QPoint(page->width() - 4, page->height() - 4));
        pumpEvents(400);
        check("workspace_week", look);
        // Deleted while the look's theme still holds, and set to null so that TearDown does not
        // delete it a second time.
        delete page;
        page = nullptr;
        GlobalBanner::reset();
    }
    EXPECT_EQ(unscripted, QStringList{}) << "every call of the page has its answer";
    EXPECT_EQ(client->unusedScripts(), 0);
}

// The shipments page at 1280 x 720: the sent boxes, then one box on its way with five cases.
class ServiceReadableShipmentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // A layout created with a widget as its parent installs itself there and belongs to it;
        // the test later reaches it through window.layout().
        new QVBoxLayout(&window);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        // Replaces the placeholder the member was declared with. The services are then passed to
        // each page, so all looks share one repository and one ticks cubit.
        services.repository = ServiceRepository(coreApiOver(client));
        services.user.tenantUid = "tenant-1";
        services.user.storeUid = "store-1";
        services.ticks = ServiceShipmentTicksCubit::create();
    }
    void TearDown() override
    {
        if (DialogHost* host = DialogHost::of(&window))
            host->closeAll();
        // Once in the layout, the page is a child of the window. Deleting it first takes it off
        // the window, so the window's own destructor does not delete it again.
        delete page;
        pumpEvents(10);
        GlobalBanner::reset();
        LocalizationScope::instance().setAppLanguageCode(language);
    }
    // Turns the fixture's box that is being packed into a sent one and replaces its items with
    // five of their own.
    static api::Json fiveOnTheirWay()
    {
        api::Json box = loadWireFixture("service_shipments", "box_packing.json");
        box["status"] = "IN_TRANSIT";
        box["sentAt"] = "2026-12-02T09:00:00.000Z";
        box["sentBy"] = "Ola";
        box["items"] = api::Json::array();
        for (int i = 1; i <= 5; ++i) {
            api::Json item = loadWireFixture("service_shipments", "added_item.json");
            item["serviceOrderUid"] = QStringLiteral("so-%1").arg(i).toStdString();
            // The number is padded to two digits: 1 gives "SO-1001" and 5 gives "SO-1005".
            item["serviceNumber"] = QStringLiteral("SO-10%1").arg(i, 2, 10, QChar(u'0')).toStdString();
            box["items"].push_back(item);
        }
        return box;
    }
    // Pumps events first so that pending layout and painting are done, then joins the screen audit
    // and the audit of painted cells.
    void check(const char* scene, const Look& look)
    {
        pumpEvents(60);
        QStringList found = unreadableOnScreen(&window);
        found += unreadablePaintedCells(&window, window.grab().toImage());
        EXPECT_TRUE(found.isEmpty()) << scene << " " << look.name().toStdString() << "\n"
                                     << found.join(QLatin1Char('\n')).toStdString();
        if (look.language == QLatin1String("nb") || !found.isEmpty())
            screenshot(&window, QStringLiteral("service_readable_%1_%2").arg(QString::fromLatin1(scene), look.name()));
    }
    QString language = LocalizationScope::instance().appLanguageCode();
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    ServiceShipmentsPageServices services{ServiceRepository(nullptr), TallyraUser{}, nullptr};
    QWidget window;
    ServiceShipmentsPage* page = nullptr;
};

// One page per look, shown as the sent list and then moved to a single box by a new request. List
// and box are answered from the same data, so they agree.
TEST_F(ServiceReadableShipmentsTest, TheShipmentsListAndABoxReadInEveryLanguageAndBothThemes)
{
    const QByteArray boxes = QByteArray::fromStdString(onePage(api::Json::array({fiveOnTheirWay()})).dump());
    const QByteArray box = QByteArray::fromStdString(fiveOnTheirWay().dump());
    for (const Look& look : everyLook()) {
        ScopedTheme theme(look.theme);
        LocalizationScope::instance().setAppLanguageCode(look.language);
        // The answer for calls the responder passes on: an empty page with status 200, so an
        // unlisted read does not fail here as it does in the workspace test.
        client->answer = RecordingClient::respond(200, QByteArray::fromStdString(onePage(api::Json::array()).dump()));
        // The paths are matched by their ends. The box's path ends in "box-1" and not in
        // "/serviceshipments", so it is not mistaken for the list.
        client->responder = [box, boxes](const RecordingClient::Sent& sent) -> std::optional<api::HttpResponse> {
            if (sent.url.path().endsWith(QStringLiteral("/serviceshipments/box-1")))
                return RecordingClient::respond(200, box);
            if (sent.method == "GET" && sent.url.path().endsWith(QStringLiteral("/serviceshipments")))
                return RecordingClient::respond(200, boxes);
            const QString path = sent.url.path();
            // Pairs the end of a path with its key in the options fixture; the two can differ in
            // case, as externalworkshops and externalWorkshops do.
            for (const auto& [end, key] :
                 {std::pair{"/serviceorders/settings", "settings"}, std::pair{"/serviceorders/statuses", "statuses"},
                  std::pair{"/serviceorders/stores", "stores"},
                  std::pair{"/serviceorders/externalworkshops", "externalWorkshops"}})
                if (path.endsWith(QLatin1String(end)))
                    return RecordingClient::respond(
                        200,
                        QByteArray::fromStdString(loadWireFixture("service_orders", "options.json").at(key).dump()));
            return std::nullopt;
        };
        page = new ServiceShipmentsPage(services,
                                        std::make_shared<ServiceShipmentsOpenRequest>(
                                            ServiceShipmentsOpenRequest{ServiceShipmentsViewENUM::sent, {}}));
        window.layout()->addWidget(page);
        page->show();
        // The audit has to see the boxes and not a list still loading, so a wait that runs out
        // ends the test.
        ASSERT_TRUE(pumpUntil([&] { return page->list()->state().itemList.isComplete(); }));
        check("shipments_sent", look);
        // The same view with a box uid moves the open page on to that box; boxView() is null until
        // it is there.
        page->setRequest(std::make_shared<ServiceShipmentsOpenRequest>(
            ServiceShipmentsOpenRequest{ServiceShipmentsViewENUM::sent, QStringLiteral("box-1")}));
        ASSERT_TRUE(pumpUntil([&] { return page->boxView() != nullptr; }));
        // The box view exists before it has necessarily settled, so it gets a little more time
        // before the audit.
        pumpEvents(200);
        check("shipments_box", look);
        delete page;
        page = nullptr;
    }
}

} // namespace service_readable_views_tests

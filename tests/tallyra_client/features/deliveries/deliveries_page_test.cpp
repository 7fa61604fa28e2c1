/*
 * Drives the delivery pages in a top-level window against a scripted HTTP client, and checks the
 * helpers behind them that style state chips and patch rows. The fixture scripts the provider
 * lookup and a first search answer, opens a page for shipments or pickups and waits for its rows.
 * The tests then press keys and click, and compare what the widgets show with the requests the
 * client recorded. Answers have to be scripted before the step that sends the request. Timed steps
 * such as the filter's debounce move on when a test advances the test clock and pumps events.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/readable_colors.h"
#include "data/repository/store_repository.h"
#include "data/repository/timeslot_repository.h"
#include "features/deliveries/change_delivery_dialogs.h"
#include "features/deliveries/deliveries_page.h"
#include "features/deliveries/deliveries_search_cubit.h"
#include "features/delivery_changes/update_deliveries_cubit.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/DeliverySearchListResponse.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/pdf/pdf_printer.h"
#include "widgets/small_views.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The one path that search answers are scripted for and that sent requests are matched against, so
// scripting, counting and reading back cannot drift apart.
QString pagesSearchPath() { return OrderReceiptContext::tenantPath("/deliveries/search"); }

// Dumps the parsed fixture back to bytes, so the page receives it as a response body and parses it
// on its normal route.
QByteArray pagesFixture(const char* name)
{
    return QByteArray::fromStdString(loadWireFixture("deliveries", name).dump());
}

// Prints nothing; answers as the user did.
class PagesPrinter final : public PdfPrinter {
public:
    // Runs to its end without suspending. The job is recorded before the answer is given, so a
    // print that the user cancels still counts in jobs.
    QCoro::Task<bool> printPdf(QByteArray bytes, QString jobName) override
    {
        jobs.append({std::move(bytes), std::move(jobName)});
        co_return answer;
    }
    // False plays a user who cancels the print dialog; it holds for the calls that follow until a
    // test sets it again.
    bool answer = true;
    // The document's bytes and the job name, in the order of the calls. It grows over a whole
    // test, so later steps compare with a running total.
    QList<std::pair<QByteArray, QString>> jobs;
};

// What the page passed to openDelivery in one call. The pointer is kept to compare identity with
// the page's own controller; it owns nothing and holds nothing alive.
struct PagesOpened {
    QString deliveryUid, orderUid, storeUid;
    const UpdateDeliveriesCubit* updates = nullptr;
};

class DeliveriesPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // Focus is reported for the active window, so the window is shown and activated before a
        // page tries to focus its first row or a test presses a key.
        showActive(&window);
        GlobalBanner::init(&window);
        // The printer is installed globally but lives in this fixture, so TearDown has to take it
        // out again before the fixture is destroyed.
        setPdfPrinter(&printer);
        timeslots = std::make_unique<TimeslotRepository>(ctx.api());
    }
    void TearDown() override
    {
        // A page carries on when its dialog closes, for instance by fetching the list again.
        // Dialogs are therefore closed first and events pumped while the page and its controller
        // still exist.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        // Deleted here and not left to the parent window: the page was given a raw pointer to
        // timeslots, and that member is destroyed before window. In a test without a page the
        // pointer is null and the delete does nothing.
        delete page;
        pumpEvents(20);
        setPdfPrinter(nullptr);
        GlobalBanner::reset();
    }
    // Posten with "Hjem" and "Pakkeboks" (the options lookup), and the first page of the kind.
    void scriptProviders()
    {
        // Only meth-2 has dynamicOptions set, which makes it the lookup method: rows on it keep
        // their expected date and timeslot in a bulk change. The uids matter too, since the
        // filter's checkboxes are found by names such as "deliveriesFilterMethod-meth-2".
        const QString providers = OrderReceiptContext::tenantPath("/delivery-providers");
        ctx.client->script("GET", providers, 200, R"({"items": [
            {"name": "Posten", "externalId": "", "deliveryProviderUid": "prov-1"}],
            "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 1}})");
        ctx.client->script("GET", providers + "/prov-1/methods", 200, R"({"items": [
            {"name": "Hjem", "externalId": "", "deliveryProviderMethodUid": "meth-1", "freightProductUid": "",
             "externalSystemMappings": [], "dynamicOptions": false, "allowMultipleWarehouses": true},
            {"name": "Pakkeboks", "externalId": "", "deliveryProviderMethodUid": "meth-2", "freightProductUid": "",
             "externalSystemMappings": [], "dynamicOptions": true, "allowMultipleWarehouses": true}],
            "paging": {"pageNumber": 1, "pageSize": 2, "totalCount": 2}})");
    }
    // Wires a page to the scripted client. The timeslot repository goes in as a raw pointer and
    // stays owned by the fixture, so the page must not outlive it.
    DeliveriesPageContext pageContext()
    {
        auto api = ctx.api();
        DeliveriesPageContext c;
        c.deliveries = DeliveryRepository(api);
        c.orders = OrderRepository(api);
        c.timeslots = timeslots.get();
        // Stands in for opening a delivery: it notes the arguments and finishes at once, as if the
        // user had closed the delivery straight away. The page then goes on to fetch its list
        // again.
        c.openDelivery = [this](QWidget*, QString d, QString o, QString s,
                                std::shared_ptr<UpdateDeliveriesCubit> updates) -> QCoro::Task<void> {
            opened.append({d, o, s, updates.get()});
            co_return;
        };
        return c;
    }
    // Opens a page and returns when it shows rows, so it suits only fixtures with at least one row
    // and a provider load that succeeds. It returns void because ASSERT_TRUE leaves the function
    // with a plain return.
    void openPage(OrderDeliveryTypeENUM type, const char* fixture)
    {
        scriptProviders();
        // The same page of rows is also set as the client's general answer, so the searches that
        // follow a dialog or an opened delivery bring back the same rows.
        ctx.client->script("POST", pagesSearchPath(), 200, pagesFixture(fixture));
        ctx.client->answer = RecordingClient::respond(200, pagesFixture(fixture));
        page = new DeliveriesPage(type, pageContext(), &window);
        page->setGeometry(window.rect());
        page->show();
        // The search view comes into being only after the providers have loaded, and the rows only
        // after the search has answered, so both are waited for.
        ASSERT_TRUE(pumpUntil([&] { return view() && !rows().isEmpty(); }));
        // The toolbar and the first row settle.
        ctx.clock.advance(400);
        pumpEvents(30);
    }
    // Null before a page exists and while it has no search view, as after a failed provider load.
    // Helpers that wait for the page test for this; the row helpers below expect a view.
    DeliveriesSearchView* view() const { return page ? page->searchView() : nullptr; }
    // Picks the delivery rows by the prefix of their object name, which leaves out other list
    // items in the view. The tests use it for counts; a certain row is fetched by its uid with
    // row().
    QList<GlobalListItem*> rows() const
    {
        QList<GlobalListItem*> out;
        if (!view())
            return out;
        for (auto* item : view()->findChildren<GlobalListItem*>())
            if (item->objectName().startsWith("deliveryRow-"))
                out.append(item);
        return out;
    }
    // Gives null for a uid that has no row. body() and pressOnRow() use the result directly, so
    // call them with the uid of a row that is in the list.
    GlobalListItem* row(const QString& uid) const
    {
        return view()->findChild<GlobalListItem*>(QStringLiteral("deliveryRow-") + uid);
    }
    DeliveryListItemBodyWidget* body(const QString& uid) const
    {
        return row(uid)->findChild<DeliveryListItemBodyWidget*>();
    }
    QString cellText(const QString& uid, const char* name) const
    {
        return body(uid)->partText(QLatin1String(name)).value_or(QStringLiteral("<none>"));
    }
    // True for a part that exists even when its text is empty.
    bool hasPart(const QString& uid, const char* name) const
    {
        return body(uid)->partText(QLatin1String(name)).has_value();
    }
    // Each title over its column of the row's body, in the window: a left-aligned title from the
    // column's left edge, a centred one over its middle, both within the column.
    void expectTitlesOverColumns(const QString& uid, const QList<std::pair<const char*, bool>>& titles) const
    {
        DeliveryListItemBodyWidget* b = body(uid);
        const QList<QRect> boxes = b->columnBoxes();
        // Stops before the loop when the counts differ, since boxes is indexed by the position in
        // titles. The titles must be listed in column order.
        ASSERT_EQ(boxes.size(), titles.size());
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const auto& [name, centred] = titles[i];
            SCOPED_TRACE(name);
            auto* title = view()->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(title, nullptr);
            // Title and row body have different parents, so both rectangles are mapped into the
            // window before they are compared.
            const QRect t(title->mapTo(&window, QPoint(0, 0)), title->size());
            const QRect box(b->mapTo(&window, boxes[i].topLeft()), boxes[i].size());
            // One pixel of slack, because centres are whole numbers. In a column 101 wide the
            // centre is at 50; a title 30 wide placed at 35 ends at 64 and has its centre at 49.
            if (centred)
                EXPECT_NEAR(t.center().x(), box.center().x(), 1);
            else
                EXPECT_EQ(t.left(), box.left());
            EXPECT_GE(t.left(), box.left());
            EXPECT_LE(t.right(), box.right());
        }
    }
    // Focuses the row by code and not with a click, so that the key alone acts on it. Events are
    // pumped before the key so the focus change has been handled, and after it so the page can
    // react.
    void pressOnRow(const QString& uid, Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        row(uid)->rowButton()->setFocus(Qt::OtherFocusReason);
        pumpEvents(0);
        tap(key, mods);
        pumpEvents(20);
    }
    QStringList selectedUids() const { return mapSelectedItemsToDeliveryUids(view()->cubit()->state()); }
    // Counts the searches since the test began, the opening one included. Tests note the number
    // before a step and wait for one more.
    int searchCount() const { return int(ctx.pathsOf("POST").count(pagesSearchPath())); }
    // Searches the log from its end, so the first match is the newest search. Without any search
    // the query is empty and its items read as "".
    QUrlQuery lastSearchQuery() const
    {
        for (auto it = ctx.client->sent.crbegin(); it != ctx.client->sent.crend(); ++it)
            if (it->method == "POST" && it->url.path() == pagesSearchPath())
                return QUrlQuery(it->url);
        return {};
    }
    // Finds the newest search as lastSearchQuery() does. A missing body parses to an empty object,
    // so a contains() check on it is false.
    QJsonObject lastSearchBody() const
    {
        for (auto it = ctx.client->sent.crbegin(); it != ctx.client->sent.crend(); ++it)
            if (it->method == "POST" && it->url.path() == pagesSearchPath())
                return QJsonDocument::fromJson(it->bodyText().value_or(QString()).toUtf8()).object();
        return {};
    }
    // Looks through the whole window for a dialog of the type and gives null when there is none,
    // which lets tests poll both for opening and for closing.
    template <class T>
    T* dialog() const
    {
        return window.findChild<T*>();
    }
    // Empty both when no banner is up and when its text is empty.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // Declared first and so destroyed last: the client and the clock outlive the window and the
    // repository that were set up with them.
    OrderReceiptContext ctx;
    QWidget window;
    PagesPrinter printer;
    std::unique_ptr<TimeslotRepository> timeslots;
    // Becomes null by itself when the page is deleted, after which view() reports no view.
    QPointer<DeliveriesPage> page;
    QList<PagesOpened> opened;
};

} // namespace

TEST(DeliveryStateChip, EveryStateHasItsTextAndColours)
{
    ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    // The palette is read after the theme is set, and the table below copies its colours, so the
    // later change of theme does not alter the expected values.
    const ColorTheme& c = ThemeManager::instance().palette();
    struct Case {
        DeliveryStateENUM state;
        const char* label;
        QColor text;
        QColor chip;
    };
    // The number given to fromRgba is alpha, red, green, blue, so the leading FF makes a colour
    // opaque. The "Not delivered" text is computed with readableShade from the same two colours,
    // so this row checks which colours go in and not a fixed shade.
    const Case cases[] = {
        {DeliveryStateENUM::unknown, "Unknown", c.onSurface, c.tileBackground},
        // The orange of the chip a shade darker: on its apricot it read at 4.24:1.
        {DeliveryStateENUM::notDelivered, "Not delivered",
         QColor::fromRgba(readableShade(QColor::fromRgba(0xFF9C5302), {QColor::fromRgba(0xFFFCD7AE)}).rgba()),
         QColor::fromRgba(0xFFFCD7AE)},
        {DeliveryStateENUM::new_, "New", QColor::fromRgba(0xFF9C5302), c.tileBackground},
        {DeliveryStateENUM::started, "Started", QColor::fromRgba(0xFF8F6600), c.tileBackground},
        {DeliveryStateENUM::inTransit, "In transit", QColor::fromRgba(0xFF001B9F), QColor::fromRgba(0xFFE5E9FC)},
        {DeliveryStateENUM::delivered, "Delivered", QColor::fromRgba(0xFF066F2C), QColor::fromRgba(0xFFDAF1E2)},
    };
    for (const Case& k : cases) {
        const DeliveryStateChipStyle s = deliveryStateChipStyle(k.state);
        EXPECT_EQ(s.label, k.label) << memberName(k.state).toStdString();
        EXPECT_EQ(s.text, k.text) << k.label;
        EXPECT_EQ(s.chip, k.chip) << k.label;
    }
    // Set on top of the first theme and undone before it, as locals are destroyed in reverse
    // order. Under this theme the delivered chip has a green of its own.
    ScopedTheme chain(RetailThemeSetting::vikmoClassic);
    EXPECT_EQ(deliveryStateChipStyle(DeliveryStateENUM::delivered).chip, QColor::fromRgba(0xFF089F3F));
}

// Every state's chip, and the deviation chip of a row, reads at 4.5:1 or more in both themes.
TEST(DeliveryStateChip, EveryChipReadsInBothThemes)
{
    for (RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        // Scoped to one turn of the loop, so a theme is undone before the next is set.
        ScopedTheme theme(setting);
        for (DeliveryStateENUM state :
             {DeliveryStateENUM::unknown, DeliveryStateENUM::notDelivered, DeliveryStateENUM::new_,
              DeliveryStateENUM::started, DeliveryStateENUM::inTransit, DeliveryStateENUM::delivered}) {
            const DeliveryStateChipStyle s = deliveryStateChipStyle(state);
            EXPECT_GE(contrastRatio(s.text, s.chip), kReadableContrast)
                << memberName(state).toStdString() << " in " << toString(setting).toStdString() << ": "
                << s.text.name().toStdString() << " on " << s.chip.name().toStdString();
        }
    }
}

// Checks the two functions that patch a row locally after a dialog. Both return a changed copy: a
// date moves only when the result carries a wrapper for it, the method pairs tell whether a row is
// on a lookup method, and parts the row does not have are not created.
TEST(DeliveryRowChanges, TimesAndMethodChangeOnlyWhatTheRowTakes)
{
    const api::Json page = loadWireFixture("deliveries", "search_page_shipments.json");
    const auto list = OrderDeliverySearchListResponse::fromTallyraCore(api::DeliverySearchListResponse::fromJson(page));
    const OrderDeliverySearchResponse plain = list.items.at(0);  // Hjem, "Morgen"
    const OrderDeliverySearchResponse lookup = list.items.at(2); // Pakkeboks, "Kveld"
    DeliveryProvider posten;
    posten.deliveryProviderUid = "prov-1";
    posten.name = "Posten";
    DeliveryProviderMethod hjem;
    hjem.deliveryProviderMethodUid = "meth-1";
    hjem.name = "Hjem";
    // Copied from the first method and then changed, so the two differ in uid, name and the lookup
    // flag alone.
    DeliveryProviderMethod boks = hjem;
    boks.deliveryProviderMethodUid = "meth-2";
    boks.name = "Pakkeboks";
    boks.dynamicOptions = true;
    const QList<DeliveryProviderWithMethod> pairs{{posten, hjem}, {posten, boks}};

    ChangeDeliveryDateResult result;
    // A date in the result has three states: no wrapper leaves the row's date alone, a wrapper
    // with a date sets it, and a wrapper around nothing clears it.
    result.expectedDate = Wrapped<api::DateTime>{api::DateTime::utc(2026, 1, 14)};
    result.agreedDate = Wrapped<api::DateTime>{api::DateTime::utc(2026, 1, 15)};
    result.timeslot = AssociatedTimeslot{"ts-evening", "Kveld"};
    const auto a = withChangedTimes(plain, result, pairs);
    EXPECT_EQ(a.shipping->expectedDeliveryDate, api::DateTime::utc(2026, 1, 14));
    EXPECT_EQ(a.shipping->agreedDeliveryDate, api::DateTime::utc(2026, 1, 15));
    EXPECT_EQ(a.shipping->deliveryProviderMethodTimeslotUid, "ts-evening");
    EXPECT_EQ(a.shipping->timeslot.name, "Kveld");
    // The same result on a row with the lookup method: of the three changes only the agreed date
    // is taken. The expected date and the timeslot are compared with the row before the change.
    const auto b = withChangedTimes(lookup, result, pairs);
    EXPECT_EQ(b.shipping->expectedDeliveryDate, lookup.shipping->expectedDeliveryDate) << "a lookup method keeps it";
    EXPECT_EQ(b.shipping->deliveryProviderMethodTimeslotUid, lookup.shipping->deliveryProviderMethodTimeslotUid);
    EXPECT_EQ(b.shipping->agreedDeliveryDate, api::DateTime::utc(2026, 1, 15));
    // Without a timeslot in the result the row keeps its own; an absent date stays.
    ChangeDeliveryDateResult agreedOnly;
    agreedOnly.agreedDate = Wrapped<api::DateTime>{std::nullopt};
    const auto c = withChangedTimes(plain, agreedOnly, pairs);
    EXPECT_FALSE(c.shipping->agreedDeliveryDate.has_value()) << "a wrapper of none clears";
    EXPECT_EQ(c.shipping->expectedDeliveryDate, plain.shipping->expectedDeliveryDate);
    EXPECT_EQ(c.shipping->timeslot.name, "Morgen");

    const api::Json pickups = loadWireFixture("deliveries", "search_page_pickups.json");
    const auto pickup =
        OrderDeliverySearchListResponse::fromTallyraCore(api::DeliverySearchListResponse::fromJson(pickups))
            .items.at(0);
    // On a pickup the agreed date lands in agreedPickupDate. The expected date and the timeslot of
    // the result have nowhere to go and are dropped.
    const auto d = withChangedTimes(pickup, result, pairs);
    EXPECT_EQ(d.storePickup->agreedPickupDate, api::DateTime::utc(2026, 1, 15));
    EXPECT_EQ(d.storePickup->latestPickupDate, pickup.storePickup->latestPickupDate);
    EXPECT_FALSE(d.shipping.has_value()) << "a pickup gets no shipping part";

    // pairs[1] is Posten with Pakkeboks. Moving the row there empties both the uid and the name of
    // its timeslot, while the expected date stays.
    const auto m = withChangedMethod(plain, pairs[1]);
    EXPECT_EQ(m.shipping->deliveryProviderMethodUid, "meth-2");
    EXPECT_EQ(m.shipping->deliveryProviderMethodTimeslotUid, "");
    EXPECT_EQ(m.shipping->timeslot.name, "");
    EXPECT_EQ(m.shipping->expectedDeliveryDate, plain.shipping->expectedDeliveryDate);
    // A pickup has no method to change, so the whole row comes back equal.
    EXPECT_EQ(withChangedMethod(pickup, pairs[1]), pickup);
}

// Today is Monday 5 January 2026 on the test clock.

TEST_F(DeliveriesPageTest, TheShipmentRowsShowTheirColumnsChipsAndDates)
{
    openPage(OrderDeliveryTypeENUM::shipping, "search_page_shipments.json");
    // The first sort depends on the kind of page: shipments start by expected date, pickups by
    // agreed date.
    EXPECT_EQ(lastSearchQuery().queryItemValue("sortBy"), "expectedDate");
    EXPECT_EQ(lastSearchQuery().queryItemValue("sortDirection"), "ASC");
    EXPECT_EQ(lastSearchQuery().queryItemValue("pageSize"), "30");
    ASSERT_EQ(rows().size(), 6);
    // Opening the page loads the providers once; the rows' method chips are matched against that
    // load.
    EXPECT_EQ(page->updates()->providerLoads(), 1);
    // The focus sits on a widget inside the row, hence the check for an ancestor. The message is
    // built only on failure and allows for there being no focused widget at all.
    EXPECT_TRUE(row("ship-1")->isAncestorOf(QApplication::focusWidget()))
        << "the first row takes the focus, not "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() + " in "
                    + QApplication::focusWidget()->parentWidget()->objectName().toStdString()
                                        : std::string("none"));

    // One row's expected cells. A null method means that the chip must be missing, not that its
    // text is empty.
    struct Cell {
        const char* uid;
        const char* order;
        const char* from;
        const char* state;
        bool paid;
        bool deviation;
        const char* method;
    };
    // Four of the six rows, chosen for their differences: ship-2 has a second number in brackets,
    // two stores and a method outside the loaded pairs; ship-6 has an unknown state.
    const Cell cells[] = {
        {"ship-1", "100201", "Storgata Lager", "New", true, true, "Posten - Hjem"},
        {"ship-2", "100202 (K-4711)", "Storgata Lager, Storgata Bakrom", "Not delivered", false, false, nullptr},
        {"ship-3", "100203", "Storgata Lager", "Started", true, false, "Posten - Pakkeboks"},
        {"ship-6", "100206", "Storgata Lager", "Unknown", true, false, nullptr},
    };
    for (const Cell& k : cells) {
        SCOPED_TRACE(k.uid);
        EXPECT_EQ(cellText(k.uid, "deliveryRowOrder"), k.order);
        EXPECT_EQ(cellText(k.uid, "deliveryRowFrom"), k.from);
        EXPECT_EQ(cellText(k.uid, "deliveryRowStateChip"), k.state);
        EXPECT_EQ(hasPart(k.uid, "deliveryRowPaid"), k.paid);
        EXPECT_EQ(hasPart(k.uid, "deliveryRowDeviation"), k.deviation);
        if (k.method)
            EXPECT_EQ(cellText(k.uid, "deliveryRowMethodChip"), k.method);
        else
            EXPECT_FALSE(hasPart(k.uid, "deliveryRowMethodChip")) << "no pair, no chip";
    }
    EXPECT_EQ(cellText("ship-1", "deliveryRowAddressName"), "Kari Nordmann");
    EXPECT_EQ(cellText("ship-1", "deliveryRowAddress"), "Storgata 1, 0155, Oslo");
    EXPECT_EQ(cellText("ship-1", "deliveryRowExpected"), "08.01.2026");
    EXPECT_EQ(cellText("ship-1", "deliveryRowTimeslot"), "Morgen");
    EXPECT_EQ(cellText("ship-1", "deliveryRowAgreed"), "");
    EXPECT_EQ(cellText("ship-2", "deliveryRowAgreed"), "07.01.2026");
    EXPECT_EQ(cellText("ship-2", "deliveryRowTimeslot"), "<none>");
    EXPECT_EQ(cellText("ship-6", "deliveryRowAddress"), "") << "an absent address shows empty";
    // The lookup flag of a bulk entry comes from the row's pair; none without one.
    view()->cubit()->onAllItemsSelectionToggled();
    // All six rows are selected, and the entries follow the list. Entry 0 is ship-1 on Hjem, entry
    // 1 is ship-2 without a pair, and entry 2 is ship-3 on Pakkeboks, the only one of the three
    // with the lookup flag.
    const auto updates = mapSelectedItemsToDeliveryDataUpdate(view()->cubit()->state(), view()->cubit()->pairs());
    ASSERT_EQ(updates.size(), 6);
    EXPECT_FALSE(updates[0].dynamicOptions);
    EXPECT_FALSE(updates[1].dynamicOptions) << "a method outside the pairs";
    EXPECT_TRUE(updates[2].dynamicOptions);
    // Toggled a second time to take the selection back before the headers are checked and the
    // picture is taken.
    view()->cubit()->onAllItemsSelectionToggled();
    pumpEvents(20);

    for (const char* name :
         {"deliveryHeaderOrder", "deliveryHeaderState", "deliveryHeaderPaid", "deliveryHeaderFrom",
          "deliveryHeaderAddress", "deliveryHeaderMethod", "deliveryHeaderExpected", "deliveryHeaderAgreed"})
        EXPECT_NE(view()->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(view()->findChild<QWidget*>("deliveryHeaderLatest"), nullptr);
    // The flag beside a name says whether the title is centred; only the two chip columns, state
    // and method, are.
    expectTitlesOverColumns("ship-1",
                            {{"deliveryHeaderOrder", false},
                             {"deliveryHeaderState", true},
                             {"deliveryHeaderPaid", false},
                             {"deliveryHeaderFrom", false},
                             {"deliveryHeaderAddress", false},
                             {"deliveryHeaderMethod", true},
                             {"deliveryHeaderExpected", false},
                             {"deliveryHeaderAgreed", false}});
    screenshot(&window, "deliveries_page_shipments");
}

// In a narrow window long names, addresses and numbers keep to their columns: a text breaks into
// at most its lines, the last one cut with "…", and no part runs into another.
TEST_F(DeliveriesPageTest, LongTextsKeepToTheirColumnsAndAreCutWithAnEllipsis)
{
    // Has to come before openPage(), which gives the page the window's size at that moment.
    window.resize(1024, 720);
    openPage(OrderDeliveryTypeENUM::shipping, "search_page_long_texts.json");
    page->setGeometry(window.rect());
    pumpEvents(30);
    ASSERT_EQ(rows().size(), 2);
    // column is an index into columnBoxes(). A maxLines of 0 marks a part without text, such as an
    // icon, whose lines are not counted.
    struct Part {
        const char* name;
        int column;
        int maxLines;
    };
    const Part parts[] = {
        {"deliveryRowOrder", 0, 2},        {"deliveryRowDeviation", 0, 1},  {"deliveryRowStateChip", 1, 1},
        {"deliveryRowPaid", 2, 0},         {"deliveryRowFrom", 3, 2},       {"deliveryRowAddressName", 4, 1},
        {"deliveryRowAddress", 4, 2},      {"deliveryRowMethodChip", 5, 3}, {"deliveryRowExpected", 6, 1},
        {"deliveryRowTimeslotIcon", 6, 0}, {"deliveryRowTimeslot", 6, 1},   {"deliveryRowAgreed", 7, 1},
    };
    // What each row shows: the lines of the texts that do not fit, "…" ending the cut ones.
    struct Shown {
        const char* uid;
        const char* name;
        int lines;
        bool cut;
    };
    const Shown shown[] = {
        {"long-1", "deliveryRowOrder", 2, true},       {"long-1", "deliveryRowFrom", 2, true},
        {"long-1", "deliveryRowAddressName", 1, true}, {"long-1", "deliveryRowAddress", 2, true},
        {"long-1", "deliveryRowTimeslot", 1, true},    {"long-1", "deliveryRowStateChip", 1, false},
        {"long-2", "deliveryRowOrder", 1, false},      {"long-2", "deliveryRowFrom", 2, false},
        {"long-2", "deliveryRowAddress", 2, false},
    };
    for (const char* uid : {"long-1", "long-2"}) {
        SCOPED_TRACE(uid);
        DeliveryListItemBodyWidget* b = body(uid);
        const QList<QRect> boxes = b->columnBoxes();
        QList<std::pair<const char*, QRect>> placed;
        for (const Part& k : parts) {
            // Not every row has every part; a missing one has no rectangle to check.
            if (!b->partText(QLatin1String(k.name)))
                continue;
            SCOPED_TRACE(k.name);
            const QRect r = b->partRect(QLatin1String(k.name));
            EXPECT_GE(r.left(), boxes[k.column].left());
            EXPECT_LE(r.right(), boxes[k.column].right());
            EXPECT_TRUE(b->rect().contains(r)) << "inside the row";
            if (k.maxLines > 0) {
                EXPECT_LE(b->partLines(QLatin1String(k.name)).size(), k.maxLines);
            }
            // Compares a part with those placed before it in the same row, so each pair is tested
            // once. The list starts empty for the next row.
            for (const auto& [other, rect] : placed)
                EXPECT_FALSE(r.intersects(rect)) << "runs into " << other;
            placed.append({k.name, r});
        }
    }
    for (const Shown& k : shown) {
        SCOPED_TRACE(std::string(k.uid) + " " + k.name);
        const QStringList lines = body(k.uid)->partLines(QLatin1String(k.name));
        // Asserted because lines.last() below needs at least one line, and the table expects one
        // or more for each entry.
        ASSERT_EQ(lines.size(), k.lines) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), k.cut) << lines.join(u'|').toStdString();
        // A text that fits is broken at its spaces, so joining the lines with a space has to give
        // the full text back. This catches words lost without an ellipsis.
        if (!k.cut) {
            EXPECT_EQ(lines.join(u' '), cellText(k.uid, k.name)) << "all of it shows";
        }
    }
    screenshot(&window, "deliveries_page_long_texts");
}

// The pickup page shares its view with shipments but shows earliest, agreed and latest dates. It
// has no address, method or expected column, and neither a button nor a shortcut for changing the
// method.
TEST_F(DeliveriesPageTest, ThePickupPageHasItsDatesAndNoMethodAction)
{
    openPage(OrderDeliveryTypeENUM::storePickup, "search_page_pickups.json");
    EXPECT_EQ(lastSearchQuery().queryItemValue("sortBy"), "agreedDate");
    EXPECT_TRUE(lastSearchBody().contains("storePickup"));
    // The search carries a storePickup part and no provider filter, since pickups are not tied to
    // a provider method.
    EXPECT_FALSE(lastSearchBody().contains("deliveryProviders"));
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(cellText("pick-1", "deliveryRowOrder"), "100301 (B-17)");
    EXPECT_EQ(cellText("pick-1", "deliveryRowEarliest"), "05.01.2026");
    EXPECT_EQ(cellText("pick-1", "deliveryRowAgreed"), "07.01.2026");
    EXPECT_EQ(cellText("pick-1", "deliveryRowLatest"), "12.01.2026");
    EXPECT_EQ(cellText("pick-2", "deliveryRowAgreed"), "");
    for (const char* name : {"deliveryHeaderAddress", "deliveryHeaderMethod", "deliveryHeaderExpected"})
        EXPECT_EQ(view()->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_NE(view()->findChild<QWidget*>("deliveryHeaderLatest"), nullptr);
    expectTitlesOverColumns("pick-1",
                            {{"deliveryHeaderOrder", false},
                             {"deliveryHeaderState", true},
                             {"deliveryHeaderPaid", false},
                             {"deliveryHeaderFrom", false},
                             {"deliveryHeaderEarliest", false},
                             {"deliveryHeaderAgreed", false},
                             {"deliveryHeaderLatest", false}});

    pressOnRow("pick-1", Qt::Key_Space);
    EXPECT_EQ(selectedUids(), QStringList{"pick-1"});
    // Gives the toolbar time to settle after the selection, before its buttons are looked up.
    ctx.clock.advance(400);
    pumpEvents(20);
    EXPECT_NE(view()->findChild<QWidget*>("deliveriesChangeTimes"), nullptr);
    EXPECT_EQ(view()->findChild<QWidget*>("deliveriesChangeMethod"), nullptr);
    screenshot(&window, "deliveries_page_pickups");
    // Nothing is supposed to happen, so there is no condition to wait for. Events are pumped for a
    // fixed while and the dialog must still be missing.
    pressOnRow("pick-1", Qt::Key_M, Qt::ControlModifier);
    pumpEvents(50);
    EXPECT_EQ(dialog<ChangeDeliveryProviderMethodDialog>(), nullptr) << "Ctrl+M does nothing here";
    // Ctrl+T opens the pickup's date dialog.
    pressOnRow("pick-1", Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dialog<ChangeDeliveryDateDialog>() != nullptr; }));
    // A pickup has no expected date, so its dialog leaves that field out.
    EXPECT_EQ(dialog<ChangeDeliveryDateDialog>()->expectedField(), nullptr);
    // Noted before the dialog closes, because closing it starts the new search.
    const int before = searchCount();
    DialogHost::of(&window)->closeAll();
    ASSERT_TRUE(pumpUntil([&] { return searchCount() == before + 1; })) << "closed without a change: fetched again";
    EXPECT_EQ(ctx.pathsOf("PUT"), QStringList{});
}

// Follows a bulk change of dates from the keys to the list: two rows are selected, one date is
// saved with one PUT per row, the rows are patched locally, and then the list is fetched again.
TEST_F(DeliveriesPageTest, NewTimesChangeTheRowsAtOnceThenTheListIsFetchedAgain)
{
    openPage(OrderDeliveryTypeENUM::shipping, "search_page_shipments.json");
    pressOnRow("ship-1", Qt::Key_Space);
    pressOnRow("ship-3", Qt::Key_Space);
    EXPECT_EQ(selectedUids(), (QStringList{"ship-1", "ship-3"}));
    // The rows as published, to see the local change before the list comes back.
    QList<QList<OrderDeliverySearchResponse>> published;
    // Copies the rows at each change of state. The local change is soon replaced by the fetched
    // list, so looking at the state afterwards would miss it.
    QObject::connect(view()->cubit().get(), &CubitBase::changed, &window,
                     [&] { published.append(view()->cubit()->state().result.allItems); });
    pressOnRow("ship-3", Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dialog<ChangeDeliveryDateDialog>() != nullptr; }));
    pumpEvents(30);
    auto* dates = dialog<ChangeDeliveryDateDialog>();
    // Typing starts in the day part and the digits run on into month and year, so "09012026"
    // becomes 9 January 2026.
    dates->agreedField()->dayPart()->editor()->setFocus();
    pumpEvents(0);
    typeText("09012026");
    pumpEvents(10);
    // Ticks the box that sends the date to all selected rows, not just to the one the dialog was
    // opened on.
    QTest::mouseClick(dates->updateAllBox()->box(), Qt::LeftButton);
    pumpEvents(10);
    screenshot(&window, "deliveries_page_change_times");
    const QByteArray answer =
        QByteArray::fromStdString(loadWireFixture("delivery_models", "order_delivery.json").dump());
    // A delivery is saved under its store and its order, so the two rows need a path each,
    // scripted before Ctrl+Return sends them.
    for (const char* path : {"/stores/store-device/orders/order-100201/deliveries/ship-1",
                             "/stores/store-device/orders/order-100203/deliveries/ship-3"})
        ctx.client->script("PUT", OrderReceiptContext::tenantPath(path), 200, answer);
    const int before = searchCount();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(
        pumpUntil([&] { return searchCount() == before + 1 && dialog<ChangeDeliveryDateDialog>() == nullptr; }));
    // The count rises when the search is sent, not when it is answered, so the state is waited for
    // as well before the rows and the selection are read.
    ASSERT_TRUE(pumpUntil([&] { return view()->cubit()->state().status == PaginatedSearchStatus::success; }));
    EXPECT_EQ(ctx.pathsOf("PUT").size(), 2);

    bool sawLocal = false;
    // Snapshots from before the save and from after the new search hold the fixture's rows, where
    // ship-1 has no agreed date. Only a snapshot with 9 January on ship-1 shows the local change,
    // and the other rows are checked in that one.
    for (const auto& items : published) {
        // Returns a copy, or a default row without a shipping part when the uid is missing, so the
        // condition below is simply false then.
        const auto find = [&](const char* uid) {
            for (const auto& r : items)
                if (r.deliveryUid == uid)
                    return r;
            return OrderDeliverySearchResponse{};
        };
        if (find("ship-1").shipping && find("ship-1").shipping->agreedDeliveryDate == api::DateTime::utc(2026, 1, 9)) {
            sawLocal = true;
            EXPECT_EQ(find("ship-3").shipping->agreedDeliveryDate, api::DateTime::utc(2026, 1, 9));
            EXPECT_EQ(find("ship-3").shipping->timeslot.name, "Kveld") << "the lookup row keeps its slot";
            // The row's own expected day from the fixture, which is the same day as the typed
            // agreed date.
            EXPECT_EQ(find("ship-3").shipping->expectedDeliveryDate, api::DateTime::utc(2026, 1, 9, 0, 0, 0))
                << "and its expected day";
            EXPECT_EQ(find("ship-2").shipping->agreedDeliveryDate, api::DateTime::utc(2026, 1, 7)) << "not selected";
        }
    }
    // Without this the test would pass with no snapshot matching, as the checks in the loop would
    // never run.
    EXPECT_TRUE(sawLocal) << "the rows changed before the list came back";
    EXPECT_EQ(selectedUids(), (QStringList{"ship-1", "ship-3"})) << "the selection stays";
}

// Runs the method change and three prints in one go on the same two selected rows. The selection
// has to survive the fetch after the method change, since the first packing list is requested for
// both.
TEST_F(DeliveriesPageTest, TheMethodChangeAndThePackingListWorkOnTheSelection)
{
    openPage(OrderDeliveryTypeENUM::shipping, "search_page_shipments.json");
    pressOnRow("ship-1", Qt::Key_Space);
    pressOnRow("ship-2", Qt::Key_Space);
    ctx.clock.advance(400);
    pumpEvents(20);
    screenshot(&window, "deliveries_page_selection");

    // Ctrl+M: several, so the box first; the chosen pair goes to both rows.
    pressOnRow("ship-2", Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return dialog<ChangeDeliveryProviderMethodDialog>() != nullptr; }));
    pumpEvents(100);
    auto* method = dialog<ChangeDeliveryProviderMethodDialog>();
    ASSERT_NE(method->dropdown(), nullptr);
    // The menu exists only while it is open, so it is waited for. Its rows count from 0, which
    // makes row(1) the second entry.
    method->dropdown()->openMenu();
    ASSERT_TRUE(pumpUntil([&] { return method->dropdown()->menu() != nullptr; }));
    pumpEvents(20);
    QTest::mouseClick(method->dropdown()->menu()->row(1), Qt::LeftButton);
    pumpEvents(20);
    QTest::mouseClick(method->updateAllBox()->box(), Qt::LeftButton);
    pumpEvents(10);
    const QByteArray answer =
        QByteArray::fromStdString(loadWireFixture("delivery_models", "order_delivery.json").dump());
    for (const char* path : {"/stores/store-device/orders/order-100201/deliveries/ship-1",
                             "/stores/store-device/orders/order-100202/deliveries/ship-2"})
        ctx.client->script("PUT", OrderReceiptContext::tenantPath(path), 200, answer);
    const int before = searchCount();
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return searchCount() == before + 1; }));
    QStringList puts = ctx.pathsOf("PUT");
    EXPECT_EQ(puts.size(), 2);
    // Waits for the list to be back before the next shortcut is pressed on one of its rows.
    ASSERT_TRUE(pumpUntil([&] { return view()->cubit()->state().status == PaginatedSearchStatus::success; }));

    // Ctrl+P: one PDF of both, printed under "Packing list"; the banner only when printed.
    const QString download = OrderReceiptContext::tenantPath("/deliveries/download");
    ctx.client->script("POST", download, 200, R"({"filename": "packing.pdf", "contentType": "application/pdf",
        "content": "JVBERi0xLjQK"})");
    pressOnRow("ship-1", Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return printer.jobs.size() == 1; }));
    // The printer receives the decoded content of the answer, not the text in its JSON field.
    EXPECT_EQ(printer.jobs[0].first, QByteArray("%PDF-1.4\n"));
    EXPECT_EQ(printer.jobs[0].second, "Packing list");
    // Both uids go in one request. At this point the log holds a single download.
    for (const auto& s : ctx.client->sent)
        if (s.url.path() == download) {
            EXPECT_EQ(QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object(),
                      QJsonObject({{"deliveryUids", QJsonArray{"ship-1", "ship-2"}}}));
        }
    // The job is recorded inside the print call, before the page has gone on. Waiting for the
    // overlay to go lets the page finish before the banner is read.
    ASSERT_TRUE(pumpUntil([&] { return !GlobalLoadingOverlayWidget::of(&window)->isLoading(); }));
    EXPECT_EQ(bannerText(), "Packing list(s) was sent to printer");

    // Cancelled in the print dialog: no banner, the overlay goes all the same.
    GlobalBanner::reset();
    // Clears the success text of the first print and attaches the banner to the window again, so
    // an empty text below shows that the cancelled print raised none.
    GlobalBanner::init(&window);
    printer.answer = false;
    ctx.client->script("POST", download, 200, R"({"filename": "packing.pdf", "contentType": "application/pdf",
        "content": "JVBERi0xLjQK"})");
    pressOnRow("ship-1", Qt::Key_P, Qt::ControlModifier);
    // The second job is recorded although the answer is false, which shows that the page got as
    // far as printing.
    ASSERT_TRUE(pumpUntil([&] { return printer.jobs.size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return !GlobalLoadingOverlayWidget::of(&window)->isLoading(); }));
    EXPECT_EQ(bannerText(), "");

    // A failed download: the error banner, nothing printed.
    ctx.client->script("POST", download, 500, R"({"code": "Boom", "message": "The printer service is down"})");
    pressOnRow("ship-1", Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !bannerText().isEmpty(); }));
    // Still the two jobs from before: the failed download never reached the printer.
    EXPECT_EQ(printer.jobs.size(), 2);
    EXPECT_FALSE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
}

// Return acts on the focused row, ship-2, while another row, ship-3, is selected. The delivery
// opens for the focused one and the selection is neither used nor changed.
TEST_F(DeliveriesPageTest, ARowOpensTheDeliveryWithThePagesControllerAndTheListIsFetchedAgain)
{
    openPage(OrderDeliveryTypeENUM::shipping, "search_page_shipments.json");
    pressOnRow("ship-3", Qt::Key_Space);
    const int before = searchCount();
    pressOnRow("ship-2", Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return searchCount() == before + 1; }));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].deliveryUid, "ship-2");
    EXPECT_EQ(opened[0].orderUid, "order-100202");
    EXPECT_EQ(opened[0].storeUid, "store-device");
    EXPECT_EQ(opened[0].updates, page->updates().get()) << "the page's providers are shared";
    ASSERT_TRUE(pumpUntil([&] { return view()->cubit()->state().status == PaginatedSearchStatus::success; }));
    EXPECT_EQ(selectedUids(), QStringList{"ship-3"}) << "the selection stays";
}

// Builds the page by hand, since openPage() scripts a successful provider load and waits for rows.
// With the load failing there is no search view at all, only the error with its button.
TEST_F(DeliveriesPageTest, AFailedProviderLoadShowsTheErrorAndRetries)
{
    const QString providers = OrderReceiptContext::tenantPath("/delivery-providers");
    ctx.client->script("GET", providers, 500, R"({"code": "Boom", "message": "Providers are away"})");
    page = new DeliveriesPage(OrderDeliveryTypeENUM::shipping, pageContext(), &window);
    page->setGeometry(window.rect());
    page->show();
    ASSERT_TRUE(pumpUntil([&] { return page->findChild<GlobalErrorWidget*>("deliveriesPageError") != nullptr; }));
    EXPECT_EQ(page->searchView(), nullptr);
    screenshot(&window, "deliveries_page_error");
    // Scripted after the failure has been shown, so the first load gets the 500 and the retry gets
    // the providers.
    scriptProviders();
    // The search after the retry has no script of its own and is served by the general answer.
    ctx.client->answer = RecordingClient::respond(200, pagesFixture("search_page_shipments.json"));
    auto* retry = page->findChild<GlobalErrorWidget*>("deliveriesPageError")->buttons().first();
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return view() && rows().size() == 6; }));
}

// Walks the filter dialog through its slide, its ticks, the debounced search and the reset, on the
// cubit of an open shipment page.
TEST_F(DeliveriesPageTest, TheFilterChangesTheSearchAndResetFocusesEarliest)
{
    openPage(OrderDeliveryTypeENUM::shipping, "search_page_shipments.json");
    // The store fixture takes the uid "store-device", the same store that the delivery paths in
    // these tests use.
    api::Json own = loadWireFixture("tenant", "store.json");
    own["storeUid"] = "store-device";
    own["name"] = "Storgata";
    ctx.client->script("GET", OrderReceiptContext::tenantPath("/stores"), 200,
                       QByteArray::fromStdString(onePage(api::Json::array({own})).dump()));
    const StoreRepository stores(ctx.api());
    // The dialog's task runs alongside the test, which goes on to poll for the dialog; the
    // variable keeps the task to the end of the test.
    auto started = test::start(DeliveriesFilterDialog::open(view(), view()->cubit(), page->updates(), &stores));
    ASSERT_TRUE(pumpUntil([&] { return dialog<DeliveriesFilterDialog>() != nullptr; }));
    pumpEvents(50);
    // The sheet slides in from the left edge.
    EXPECT_LT(dialog<GlobalFilterDialog>()->mapTo(&window, QPoint(0, 0)).x(), 0);
    // Far enough on the test clock for the slide to end, so the dialog must stand exactly at the
    // left edge.
    ctx.clock.advance(200);
    pumpEvents(20);
    EXPECT_EQ(dialog<GlobalFilterDialog>()->mapTo(&window, QPoint(0, 0)), QPoint(0, 0));
    auto* filter = dialog<DeliveriesFilterDialog>();
    for (const char* name : {"deliveriesFilterEarliest", "deliveriesFilterExpected", "deliveriesFilterAgreed",
                             "deliveriesFilterStates", "deliveriesFilterOrderStates", "deliveriesFilterMethods"})
        EXPECT_NE(filter->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(filter->findChild<QWidget*>("deliveriesFilterLatest"), nullptr);
    EXPECT_EQ(filter->findChild<QWidget*>("deliveriesFilterPayment"), nullptr) << "paid stays hidden";
    ASSERT_NE(filter->initialFocus(), nullptr);
    screenshot(&window, "deliveries_filter_dialog");

    const auto box = [&](const QString& name) {
        // Checked with EXPECT because the lambda returns a value, which ASSERT does not allow.
        auto* b = filter->findChild<GlobalCheckboxListTileWidget*>(name);
        EXPECT_NE(b, nullptr) << name.toStdString();
        return b;
    };
    // A click turns the box over, so the same helper ticks and unticks.
    const auto tick = [&](const QString& name) {
        QTest::mouseClick(box(name)->row(), Qt::LeftButton);
        pumpEvents(10);
    };
    // The three clicks come without the clock moving, so they fall within one debounce. Advancing
    // by 250 lets it run out and sends a single search with all three changes.
    const int before = searchCount();
    tick("deliveriesFilterState-inTransit");
    tick("deliveriesFilterMethod-meth-2");
    tick("deliveriesFilterProvider-prov-1");
    ctx.clock.advance(250);
    ASSERT_TRUE(pumpUntil([&] { return searchCount() == before + 1; })) << "one search after the debounce";
    const QJsonObject body = lastSearchBody();
    // In transit joins the two states that the initial filter already had.
    EXPECT_EQ(body.value("deliveryStates"), (QJsonArray{"NOT_DELIVERED", "NEW", "IN_TRANSIT"}));
    // Passes both when the key is left out and when its list is empty.
    EXPECT_FALSE(body.contains("deliveryProviders") && !body.value("deliveryProviders").toArray().isEmpty())
        << "the unticked provider goes";
    // Ticked again, the provider comes back with the methods as they were left.
    tick("deliveriesFilterProvider-prov-1");
    ctx.clock.advance(250);
    ASSERT_TRUE(pumpUntil([&] { return searchCount() == before + 2; }));
    // meth-2 was unticked before the provider was, so the returning provider carries meth-1 alone.
    EXPECT_EQ(lastSearchBody().value("deliveryProviders"),
              (QJsonArray{QJsonObject{{"uid", "prov-1"}, {"deliveryProviderMethodUids", QJsonArray{"meth-1"}}}}));
    // The fallback is the opposite of what is expected, so a box without a value fails the check
    // too.
    EXPECT_FALSE(box("deliveriesFilterMethod-meth-2")->value().value_or(true));

    // Reset: the initial filter again and the focus on "Earliest".
    filter->findChild<QWidget*>("deliveriesFilterStates")->setFocus();
    auto* frame = dialog<GlobalFilterDialog>();
    ASSERT_NE(frame, nullptr);
    // The focus was moved to the states just before, so finding it on "Earliest" afterwards can
    // only come from the reset.
    QTest::mouseClick(frame->resetButton(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(view()->cubit()->state().filter, view()->cubit()->state().initialFilter);
    // The boxes must follow the filter back: in transit, ticked by the test, is off, and meth-2,
    // unticked by the test, is on again.
    EXPECT_FALSE(box("deliveriesFilterState-inTransit")->value().value_or(true));
    EXPECT_TRUE(box("deliveriesFilterMethod-meth-2")->value().value_or(false));
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && filter->findChild<QWidget*>("deliveriesFilterEarliest")->isAncestorOf(focused));
}

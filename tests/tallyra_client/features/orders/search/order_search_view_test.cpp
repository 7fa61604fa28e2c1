// The order list view: its header columns and the sortable valid-until column, the day footer, the
// submitted text looked up as a number first, and the filter button and header rules.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/search/order_search_cubit.h"
#include "features/orders/search/order_search_view.h"
#include "l10n/localization_scope.h"
#include "order_search_test_support.h"
#include "support/drawn_text.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/scrolling.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// The tenant part must match the tenantUid set by useOrderSearchDevice. searches() compares the
// whole path, so with another tenant it would find no requests.
const QString kViewSearchPath = QStringLiteral("/tenants/tenant-demo/orders/search");

// A page of the fixture order under the numbers given, each with its grand total in øre.
QByteArray orderViewPage(const QList<std::pair<std::string, qint64>>& orders)
{
    api::Json items = api::Json::array();
    for (const auto& [number, total] : orders) {
        // The fixture is loaded anew for each order, so changes to one item do not reach the next.
        api::Json o = test::loadWireFixture("orders", "order.json");
        o["orderUid"] = "order-" + number;
        o["orderNumber"] = number;
        o["orderTotals"]["grandTotal"] = total;
        items.push_back(o);
    }
    // The count is taken before the items are moved into the page, because the moved-from array no
    // longer holds them. As totalCount equals the number of items sent, the page claims no further
    // orders to load.
    const auto count = qint64(items.size());
    const api::Json page = {{"items", std::move(items)},
                            {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", count}}}};
    return QByteArray::fromStdString(page.dump());
}

// Runs a real OrderSearchView in a window against a recording client, on a virtual clock. A test
// sets the device and the answers first, calls make() and then reads the sent requests or the
// widgets. A test that needs a second view must delete the first and set view to nullptr, since
// make() overwrites the pointer and TearDown deletes what it points to.
class OrderSearchViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::useOrderSearchDevice(device, false);
        KeyRouter::instance().install();
        // An empty page is the default answer, so a view can be made and searched without a test
        // preparing anything.
        client->answer = test::RecordingClient::respond(200, orderViewPage({}));
        window.resize(1280, 720);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        GlobalBanner::init(&window);
        // The window has to be active, since submit() sends key presses to the widget that has the
        // focus.
        test::showActive(&window);
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        // Stands in for the order details dialog: it notes the number and ends at once.
        // detailsAnswer is read when the opener runs, so a test may change it between two submits.
        openers.onOpenOrderDetailsDialog = [this](QWidget*, Order order,
                                                  OrderDetailsDialogOptions) -> QCoro::Task<std::optional<bool>> {
            detailsOpened << order.orderNumber;
            co_return detailsAnswer;
        };
    }
    void TearDown() override
    {
        // The view goes first, while the window, the repositories and the openers it works with
        // still exist. Deleting a null pointer does nothing, which covers tests that have already
        // removed their view.
        delete view;
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        // AppRoot holds a plain pointer to the openers member, so it is cleared before the fixture
        // is destroyed.
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
    }
    void make(OrderSearchViewOptions o)
    {
        view = new OrderSearchView(orders, products, std::move(o), &window);
        window.layout()->addWidget(view);
        view->show();
        settle();
    }
    static OrderSearchViewOptions parked()
    {
        OrderSearchViewOptions o;
        o.filter = OrderSearchFilter::parkedOrders({QStringLiteral("store-own")});
        o.sortBy = QStringLiteral("lastModifiedAt");
        o.onFilterPressed = [](QWidget*) {};
        return o;
    }
    // Moves the virtual clock by 4 x 300 = 1200 in steps and handles events after each one. A
    // delay that begins with the answer to an earlier step can thus run out in a later one; a
    // single jump would miss it.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            vc->advance(300);
            test::pumpEvents(10);
        }
    }
    // Keeps the order of sending, so last() is the newest search and a size taken earlier is the
    // index of the next one. Requests to other paths are left out.
    QList<test::RecordingClient::Sent> searches() const
    {
        QList<test::RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kViewSearchPath)
                out.append(s);
        return out;
    }
    static nlohmann::json body(const test::RecordingClient::Sent& s)
    {
        return nlohmann::json::parse(s.bodyText()->toStdString());
    }
    static QString param(const test::RecordingClient::Sent& s, const char* key)
    {
        return QUrlQuery(s.url).queryItemValue(QLatin1String(key));
    }
    // The searches for list text, not the lookups by number.
    int textSearches(const std::string& text) const
    {
        int n = 0;
        for (const auto& s : searches()) {
            const auto b = body(s);
            // The bool adds 0 or 1. contains() has to come first, because at() throws on a body
            // without "query".
            n += b.contains("query") && b.at("query") == text;
        }
        return n;
    }
    GlobalTextFieldSearchWidget* field() const { return view->list()->searchRow()->searchField(); }
    void submit(const QString& text)
    {
        // Typed keys go to the focused widget, and the old text is cleared so that a second submit
        // does not append to the first.
        field()->lineEdit()->setFocus();
        field()->lineEdit()->clear();
        test::typeText(text);
        test::tap(Qt::Key_Return);
        settle();
    }
    // Reads the present device info, changes one setting and writes it all back, so tenant and
    // store stay as SetUp made them. The tests call it before make(), so the view is built with
    // the new value.
    void useLifespan(qint64 days)
    {
        DeviceInfo info = device.device().deviceInfo();
        info.tenantInfo.appSettings.defaultParkedOrderLifespanDays = days;
        test::runTask(device.device().setDeviceInfo(info));
    }

    // Declared first, so it is built before and destroyed after the other members, which therefore
    // live entirely under the virtual clock.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    // Both repositories send through this one client, so its sent list holds the requests of both.
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    OrderRepository orders{test::coreApiOver(client)};
    ProductRepository products{test::coreApiOver(client)};
    FeatureDialogOpeners openers;
    QStringList detailsOpened;
    // False stands for a dialog that closed without a change; only true makes the list refresh.
    std::optional<bool> detailsAnswer = false;
    QWidget window;
    OrderSearchView* view = nullptr;
};

TEST_F(OrderSearchViewTest, TheValidUntilColumnFollowsTheLifespanAndCyclesItsSort)
{
    useLifespan(0);
    make(parked());
    EXPECT_EQ(view->findChild<GlobalHeaderSortWidget*>(QStringLiteral("orderHeaderValidUntil")), nullptr)
        << "a lifespan of 0 shows no valid-until column";
    // The view is made again after the lifespan has changed, so the old one is removed and the
    // pointer cleared for make().
    delete view;
    view = nullptr;

    useLifespan(1);
    make(parked());
    struct Step {
        const char* sortBy;
        const char* direction;
    };
    // The steps build on each other: the first click sorts ascending, the second descending, and
    // the third leaves the column and returns to the lastModifiedAt sort that parked() began with.
    for (const Step& step : {Step{"validUntil", "ASC"}, Step{"validUntil", "DESC"}, Step{"lastModifiedAt", "DESC"}}) {
        SCOPED_TRACE(step.direction);
        // Looked up again in each step, so the test does not depend on the header widget surviving
        // the previous search.
        auto* sort = view->findChild<GlobalHeaderSortWidget*>(QStringLiteral("orderHeaderValidUntil"));
        ASSERT_NE(sort, nullptr);
        const qsizetype before = searches().size();
        QTest::mouseClick(sort, Qt::LeftButton, {}, sort->rect().center());
        settle();
        ASSERT_GT(searches().size(), before);
        EXPECT_EQ(param(searches().last(), "sortBy"), QLatin1String(step.sortBy));
        EXPECT_EQ(param(searches().last(), "sortDirection"), QLatin1String(step.direction));
    }
}

TEST_F(OrderSearchViewTest, TheDayFooterSumsTheLoadedOrdersOfOneDayOnly)
{
    // 129900 + 50050 = 179950 øre, which is the "1 799,50" expected in the footer.
    client->answer = test::RecordingClient::respond(200, orderViewPage({{"70001", 129900}, {"70002", 50050}}));
    const QDateTime start(QDate(2026, 1, 5), QTime(0, 0));
    struct Case {
        const char* name;
        std::optional<DateRange> range;
        bool shown;
    };
    // The first range ends one second before midnight, 86399 seconds after its start, and stays
    // within one day. Exactly 24 hours ends at 00:00 on 6 January, which already touches a second
    // date and gets no footer.
    const Case cases[] = {
        {"today", DateRange{DateRangeIntervalTypeENUM::custom, start, start.addSecs(24 * 3600 - 1)}, true},
        {"two days", DateRange{DateRangeIntervalTypeENUM::custom, start, start.addDays(2)}, false},
        {"exactly 24 hours", DateRange{DateRangeIntervalTypeENUM::custom, start, start.addDays(1)}, false},
        {"no range", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSearchViewOptions o = parked();
        o.filter.createdAt.value = Wrapped<DateRange>{c.range};
        make(std::move(o));
        // Checked for each range, so a missing footer comes from the range and not from a list
        // without orders.
        ASSERT_EQ(view->loadedOrders().size(), 2);
        if (c.shown) {
            ASSERT_NE(view->footerAmount(), nullptr);
            EXPECT_EQ(view->footerAmount()->text(), tallyra::test::shownAmounts("1 799,50"));
            test::screenshot(view, QStringLiteral("order_search_view_day_footer"));
        } else {
            EXPECT_EQ(view->footerAmount(), nullptr);
        }
        delete view;
        view = nullptr;
    }
    // Uses the range that did show a footer, so the count of 0 alone decides here.
    EXPECT_FALSE(OrderSearchView::showsDayFooter(
        OrderSearchFilter::parkedOrders({}).copyWith({.createdAt = Wrapped<DateRange>{cases[0].range}}), 0))
        << "no footer without a listed order";
}

TEST_F(OrderSearchViewTest, ASubmittedNumberIsLookedUpBeforeItIsListed)
{
    make(parked());
    // Found: the details open, nothing is listed for the text.
    client->script("POST", kViewSearchPath, 200, orderViewPage({{"70023", 100}}));
    submit(QStringLiteral("70023"));
    EXPECT_EQ(detailsOpened, QStringList{"70023"});
    EXPECT_EQ(textSearches("70023"), 0);
    // The newest request is still the lookup. An ordinary list search after it would have taken
    // its place.
    EXPECT_EQ(body(searches().last()).at("orderNumber"), "70023");

    // Nothing found by order or service number: the ordinary search for the text.
    client->script("POST", kViewSearchPath, 200, orderViewPage({}));
    // One empty page for each of the two lookups, so neither finds an order and the text goes on
    // to the list search.
    client->script("POST", kViewSearchPath, 200, orderViewPage({}));
    submit(QStringLiteral("99999"));
    // The one entry is from the first half of the test, so no details were opened for 99999.
    EXPECT_EQ(detailsOpened.size(), 1);
    EXPECT_EQ(textSearches("99999"), 1);
}

TEST_F(OrderSearchViewTest, DetailsReportingAChangeRefreshTheList)
{
    make(parked());
    // The three answers are no change, no answer at all, and a change. An empty optional must
    // count like false.
    for (const std::optional<bool> answer :
         {std::optional<bool>(false), std::optional<bool>(), std::optional<bool>(true)}) {
        detailsAnswer = answer;
        const qsizetype before = searches().size();
        client->script("POST", kViewSearchPath, 200, orderViewPage({{"70023", 100}}));
        submit(QStringLiteral("70023"));
        // Comparing an empty optional with true gives false, so the first two answers expect 1
        // search and only the last expects 2.
        EXPECT_EQ(searches().size() - before, answer == true ? 2 : 1) << "one lookup, and a refresh after a change";
    }
}

TEST_F(OrderSearchViewTest, BlankAndOneCharacterSubmits)
{
    make(parked());
    const qsizetype before = searches().size();
    submit(QStringLiteral("   "));
    EXPECT_EQ(searches().size(), before) << "a text of spaces does nothing";

    client->script("POST", kViewSearchPath, 200, orderViewPage({{"7", 100}}));
    submit(QStringLiteral("7"));
    ASSERT_GT(searches().size(), before);
    // The index before points at the first search after the blank submit. It is right only because
    // the spaces sent nothing, as checked above.
    EXPECT_EQ(body(searches().at(before)).at("orderNumber"), "7") << "one character is looked up on submit";
    EXPECT_EQ(detailsOpened, QStringList{"7"});
}

TEST_F(OrderSearchViewTest, FilterButtonAndHeaderFollowTheCallerAndThePreset)
{
    // A customer's orders: no filter part shown, so no filter button.
    OrderSearchViewOptions customer;
    customer.filter = OrderSearchFilter::individualCustomer(QStringLiteral("cust-1"));
    customer.sortBy = QStringLiteral("createdAt");
    // A callback is given on purpose: the button must be missing because the preset shows no part,
    // not because nobody handles the press.
    customer.onFilterPressed = [](QWidget*) {};
    make(std::move(customer));
    auto* button = view->list()->searchRow()->filterButton();
    // Accepts both ways of not offering the button, one that was never made and one that is
    // hidden.
    EXPECT_TRUE(!button || button->isHidden());
    EXPECT_NE(view->headerColumns(), nullptr);
    delete view;
    view = nullptr;

    // A body of the caller's without header columns: no header at all.
    client->answer = test::RecordingClient::respond(200, orderViewPage({{"70001", 100}}));
    OrderSearchViewOptions custom = parked();
    custom.itemBodyBuilder = [](QWidget*, const Order& order) -> QWidget* {
        auto* label = new QLabel(order.orderNumber);
        label->setObjectName(QStringLiteral("customBody"));
        return label;
    };
    make(std::move(custom));
    EXPECT_EQ(view->headerColumns(), nullptr);
    EXPECT_EQ(view->list()->listHeader(), nullptr);
    // The builder runs for a listed order, so this needs the one order in the answer above; an
    // empty page would give no label to find.
    EXPECT_NE(view->findChild<QLabel*>(QStringLiteral("customBody")), nullptr);
}

TEST_F(OrderSearchViewTest, TheStandardHeaderShowsTheColumnsOfThePreset)
{
    struct Case {
        const char* name;
        OrderSearchFilter filter;
        bool reservations;
        QStringList shown;
        QStringList hidden;
    };
    const QString own = QStringLiteral("store-own");
    // The two rows differ in the preset and in the reservation flag. An empty hidden list means
    // that nothing is claimed about the other columns.
    const Case cases[] = {
        {"settled",
         OrderSearchFilter::settledOrders({own}),
         false,
         {"orderHeaderSettled", "orderHeaderDelivered", "orderHeaderNumber", "orderHeaderTotal"},
         {"orderHeaderStore", "orderHeaderReservations", "orderHeaderStockStatus", "orderHeaderValidUntil"}},
        {"deviations",
         OrderSearchFilter::deviationsList({own}),
         true,
         {"orderHeaderReservations", "orderHeaderStockStatus"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderSearchViewOptions o;
        o.filter = c.filter;
        o.sortBy = QStringLiteral("createdAt");
        // The one flag drives both options, as the deviations row expects the reservations column
        // and the stock status column together.
        o.showReservationInfo = c.reservations;
        o.withProductStockInfo = c.reservations;
        make(std::move(o));
        for (const QString& name : c.shown)
            EXPECT_NE(view->findChild<QWidget*>(name), nullptr) << name.toStdString();
        // A hidden column must not exist at all; a widget that was made but is invisible would
        // still be found and fail here.
        for (const QString& name : c.hidden)
            EXPECT_EQ(view->findChild<QWidget*>(name), nullptr) << name.toStdString();
        delete view;
        view = nullptr;
    }
}

// In Norwegian and German every column title of the parked and the settled lists shows whole: a
// title wider than its column goes on to a second line.
TEST_F(OrderSearchViewTest, EveryColumnTitleShowsWholeInNorwegianAndGerman)
{
    // The language belongs to one instance shared by the whole process, so it is kept here and put
    // back at the end for later tests.
    const QString before = LocalizationScope::instance().appLanguageCode();
    // A lifespan of 1 adds the valid-until column to the parked list, so its title is measured
    // too.
    useLifespan(1);
    for (const char* code : {"nb", "de"}) {
        LocalizationScope::instance().setAppLanguageCode(QLatin1String(code));
        const struct {
            const char* name;
            OrderSearchViewOptions options;
        } cases[] = {{"parked", parked()}, {"settled", [] {
                                                OrderSearchViewOptions o;
                                                o.filter =
                                                    OrderSearchFilter::settledOrders({QStringLiteral("store-own")});
                                                o.sortBy = QStringLiteral("createdAt");
                                                return o;
                                            }()}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(code) + " " + c.name);
            make(c.options);
            ASSERT_NE(view->list()->listHeader(), nullptr);
            // Lets the layout give the labels their final size before their text is measured
            // against it.
            test::pumpEvents(20);
            EXPECT_EQ(test::clippedLabels(view->list()->listHeader()), QStringList());
            test::screenshot(
                &window, QStringLiteral("order_search_header_%1_%2").arg(QLatin1String(c.name), QLatin1String(code)));
            delete view;
            view = nullptr;
        }
    }
    LocalizationScope::instance().setAppLanguageCode(before);
}

} // namespace

// The purchase order list and its dialog, with real keys and clicks: the store column, greyed
// rows the caller refuses, Enter on a number, a failing lookup, Ctrl+N and choosing in the dialog.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/infinite_pagination_search/view/search_and_filter_row.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;
using nlohmann::json;

namespace {

// Shared by two kinds of request: the lookup sent on Enter and the paged search of the list.
// listSearchesFor tells them apart.
const QString kPurchaseViewSearchPath = QStringLiteral("/tenants/tenant-demo/purchase-orders/search");

// The fields of an order that the tests vary, as they appear on the wire. The pointers are not
// owned, so string literals are expected.
struct Po {
    const char* uid;
    const char* number;
    const char* store;
    const char* supplierUid;
    const char* supplier;
    const char* status;
    const char* currency;
};

// A page of the purchase order fixture under the given numbers, stores, suppliers and statuses.
QByteArray poPage(const QList<Po>& orders, int total = -1)
{
    api::Json items = api::Json::array();
    for (const Po& p : orders) {
        // Each order starts as the full fixture, so whatever is not overwritten below, such as the
        // order lines, is the same in all of them.
        api::Json o = test::loadWireFixture("purchasing", "purchase_order.json");
        o["purchaseOrderUid"] = p.uid;
        o["purchaseNumber"] = p.number;
        o["storeName"] = p.store;
        o["supplierUid"] = p.supplierUid;
        o["supplierName"] = p.supplier;
        o["status"] = p.status;
        o["currency"]["code"] = p.currency;
        items.push_back(o);
    }
    // A negative total means the number of items, so poPage(kThree) reports 3. It has to be read
    // before the next statement moves the items away.
    const qint64 count = total < 0 ? qint64(items.size()) : total;
    const api::Json page = {{"items", std::move(items)},
                            {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", count}}}};
    return QByteArray::fromStdString(page.dump());
}

// The tests lean on these roles: 40001 is the row make() waits for, 40002 is the one the callers
// refuse, and 40003 is received and so lies outside the purchase filter's statuses.
const QList<Po> kThree = {
    {"po-1", "40001", "Storgata", "supplier-demo-1", "Alpin Sport", "NEW", "NOK"},
    {"po-2", "40002", "Bryggen", "supplier-demo-3", "Bike Import", "SENT_TO_SUPPLIER", "EUR"},
    {"po-3", "40003", "Storgata", "supplier-demo-4", "Cykelgrossisten", "RECEIVED", ""},
};

// Runs the list over a recording client. A test takes options(), adds its own callbacks and passes
// them to make(), which returns with the rows on screen. submit() then types into the search field
// and presses Enter, settleSearch() lets the list's delayed search go out, and the outcome is read
// from chosen, from the rows or from the recorded requests.
class PurchaseOrderSearchViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
        info.storeInfo.storeUid = QStringLiteral("store-demo-1");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.organizationUid = QStringLiteral("organization-demo");
        CurrencyDenomination krone;
        krone.currencyCode = QStringLiteral("NOK");
        krone.denomination = 100;
        // Gives the device the NOK that the currency column of order 40003 is expected to fall
        // back to.
        info.currencyDenominations.append(krone);
        test::runTask(device.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        // The standing answer for searches without a scripted one. Tests that script a single
        // reply use it up on the lookup, and the list's search after it gets these three orders.
        client->answer = test::RecordingClient::respond(200, poPage(kThree));
        window.resize(1280, 720);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        // The banner needs a window to show in before a failing lookup can raise one.
        GlobalBanner::init(&window);
        test::showActive(&window);
    }
    void TearDown() override
    {
        delete view;
        DialogHost::of(&window)->closeAll();
        test::settle();
        // The banner is reached through static calls and not through the fixture, so it is cleared
        // here for the next test's window.
        GlobalBanner::reset();
    }
    // The callback records the number of a chosen order, whether the choice came from a click,
    // from Enter on a row or from a lookup. The fixture must therefore outlive the view that holds
    // it.
    PurchaseOrderSearchViewOptions options(PurchaseOrderSearchFilter filter)
    {
        PurchaseOrderSearchViewOptions o;
        o.filter = std::move(filter);
        o.onPurchaseOrderSelected = [this](QWidget*, const PurchaseOrder& po) { chosen << po.purchaseNumber; };
        return o;
    }
    void make(PurchaseOrderSearchViewOptions o)
    {
        view = new PurchaseOrderSearchView(purchases, std::move(o), &window);
        window.layout()->addWidget(view);
        view->show();
        // Ready means that row 40001 is there, so an answer set in place of the standing one has
        // to contain that order too.
        ASSERT_TRUE(test::pumpUntil([&] { return row("40001") != nullptr; }));
        test::settleLayouts();
    }
    // Null without a view or without such a row, which lets the waiting loops poll it from the
    // start.
    GlobalListItem* row(const QString& number) const
    {
        return view ? view->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-") + number) : nullptr;
    }
    // The drawn part of that name in the row of that number, none when there is none.
    const ListCellPart* rowPart(const QString& number, const char* name) const
    {
        // A row's cells are painted parts of its body and not child widgets, so findChild cannot
        // reach them by name. The part belongs to the body and must not be kept once the view is
        // deleted.
        GlobalListItem* r = row(number);
        auto* body = r ? r->findChild<PurchaseOrderRowBody*>() : nullptr;
        return body ? body->part(QLatin1String(name)) : nullptr;
    }
    // Lookups and list searches together, in the order they were sent.
    QList<test::RecordingClient::Sent> searches() const
    {
        QList<test::RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kPurchaseViewSearchPath)
                out.append(s);
        return out;
    }
    // Expects a request that carries a body, since the optional text is dereferenced unchecked;
    // searches are posts and have one.
    static json body(const test::RecordingClient::Sent& s) { return json::parse(s.bodyText()->toStdString()); }
    // Searches of the list for the text (with paging), not lookups by number.
    int listSearchesFor(const std::string& text) const
    {
        int n = 0;
        // Adds 1 for a request that has both the text and a pageSize in its address. After Enter
        // on the refused 40002 two requests carry that text, the lookup and the list's search, and
        // this counts 1.
        for (const auto& s : searches())
            n += body(s).value("query", std::string()) == text && s.url.query().contains("pageSize");
        return n;
    }
    GlobalTextFieldSearchWidget* field() const { return view->list()->searchRow()->searchField(); }
    void submit(const QString& text)
    {
        field()->lineEdit()->setFocus();
        // Cleared first because some tests submit twice, and the second number would otherwise be
        // typed after the first.
        field()->lineEdit()->clear();
        test::typeText(text);
        test::tap(Qt::Key_Return);
    }
    // Lets the search pause pass and the answers land.
    void settleSearch()
    {
        // The list's search waits on the virtual clock, so it goes out when the clock is moved and
        // not by itself.
        vc->advance(300);
        test::settle();
    }
    // Zero means that each hold the lookup took on the loading overlay has been released again.
    int overlayHolds() const { return GlobalLoadingOverlayWidget::of(view)->holdCount(); }

    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    PurchaseRepository purchases{test::coreApiOver(client)};
    // Stands above the window so that it is destroyed after it; callbacks held by widgets append
    // to it.
    QStringList chosen;
    QWidget window;
    PurchaseOrderSearchView* view = nullptr;
};

TEST_F(PurchaseOrderSearchViewTest, TheStoreColumnShowsUnlessOneStoreIsChosen)
{
    // The store column takes room from the others, so the cases that show it are also those where
    // the created cell stacks its two parts.
    struct Case {
        const char* name;
        PurchaseOrderSearchFilter filter;
        bool store;
        const char* shot;
        // The created column too narrow for the creator and the time side by side.
        bool createdStacked;
    };
    const Case cases[] = {
        {"one store", PurchaseOrderSearchFilter::purchase(), false, "purchase_order_search_one_store", false},
        {"all stores", PurchaseOrderSearchFilter::rma(), true, "purchase_order_search_all_stores", true},
        {"two stores",
         PurchaseOrderSearchFilter::purchase().copyWith({.storeUids = QList<QString>{"store-demo-1", "store-demo-2"}}),
         true, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make(options(c.filter));
        EXPECT_EQ(view->showsStoreColumn(), c.store);
        // A column that is not wanted is left out altogether, header and row part alike, rather
        // than hidden; hence the null checks.
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("purchaseHeaderStore")) != nullptr, c.store);
        EXPECT_EQ(rowPart("40002", "purchaseRowStore") != nullptr, c.store);
        const ListCellPart* currency = rowPart("40003", "purchaseRowCurrency");
        ASSERT_NE(currency, nullptr);
        EXPECT_EQ(currency->text, "NOK") << "a blank currency code shows the device's";
        ASSERT_NE(rowPart("40002", "purchaseRowCurrency"), nullptr);
        EXPECT_EQ(rowPart("40002", "purchaseRowCurrency")->text, "EUR");
        auto* body = row("40001")->findChild<PurchaseOrderRowBody*>();
        // Both rectangles are in the coordinates of the row body, so they can be compared with
        // each other and with its rect().
        const QRect creator = body->partRect(QStringLiteral("purchaseRowCreatedBy"));
        const QRect when = body->partRect(QStringLiteral("purchaseRowCreatedAt"));
        ASSERT_FALSE(creator.isEmpty());
        ASSERT_FALSE(when.isEmpty());
        if (c.createdStacked) {
            // QRect::bottom() is the last row of pixels inside the rectangle, so a greater top
            // means that the two do not overlap.
            EXPECT_GT(when.top(), creator.bottom()) << "the time under the creator";
        } else {
            EXPECT_EQ(when.top(), creator.top()) << "the time beside the creator";
            EXPECT_GT(when.left(), creator.right());
        }
        // Neither is cut: each has the width its text asks for, inside the row.
        EXPECT_TRUE(body->rect().contains(creator));
        EXPECT_TRUE(body->rect().contains(when));
        // The two-stores case looks like the one with all stores and has no picture of its own.
        if (c.shot)
            test::screenshot(&window, QLatin1String(c.shot));
        delete view;
        // make() overwrites this pointer without deleting the old view, so each case removes its
        // own, and the null keeps TearDown from deleting it again.
        view = nullptr;
    }
}

// The largest totals the bounds allow, both signs, beside the longest supplier and store names a
// row holds: each total is drawn whole, its column takes the room it needs before the names.
TEST_F(PurchaseOrderSearchViewTest, TheLargestTotalsAreShownWhole)
{
    api::Json page = api::Json::parse(poPage(kThree).toStdString());
    // Amounts are in hundredths: 999'999'999'999'999 is drawn as 9 999 999 999 999,99 and 1'000 as
    // 10,00. The negative one adds a sign and is the widest text.
    const qint64 totals[] = {999'999'999'999'999, -999'999'999'999'999, 1'000};
    for (int i = 0; i < 3; ++i) {
        api::Json& items = page["items"][i]["items"];
        // The lines are zeroed and the whole amount put on the first, so the lines of the order
        // add up to exactly the value under test. The fixture must have at least one line for
        // this.
        for (api::Json& line : items) {
            line["totalLinePrice"] = 0;
            line["localCurrency"]["totalLinePrice"] = 0;
        }
        items[0]["totalLinePrice"] = totals[i];
        // The local currency gets the same amount, so the expected text holds whichever of the two
        // the row draws.
        items[0]["localCurrency"]["totalLinePrice"] = totals[i];
        page["items"][i]["supplierName"] = "Nordisk Sykkel- og Friluftsgrossist Aksjeselskap";
    }
    // Has to replace the standing answer before make(), which sends the first search.
    client->answer = test::RecordingClient::respond(200, QByteArray::fromStdString(page.dump()));
    const struct {
        const char* number;
        const char* shown;
    } expected[] = {{"40001", "9 999 999 999 999,99"}, {"40002", "-9 999 999 999 999,99"}, {"40003", "10,00"}};
    for (const int width : {1280, 1600}) {
        SCOPED_TRACE(width);
        // Resized before the view is made, so its columns are laid out for this width from the
        // start.
        window.resize(width, 720);
        // The rma filter covers all stores and so brings in the store column, which leaves the
        // total the least room.
        make(options(PurchaseOrderSearchFilter::rma()));
        for (const auto& e : expected) {
            SCOPED_TRACE(e.number);
            const ListCellPart* total = rowPart(QLatin1String(e.number), "purchaseRowTotal");
            ASSERT_NE(total, nullptr);
            // Digit groups may be parted by special spaces; they are turned into plain ones to
            // match the expected text.
            EXPECT_EQ(test::plainSpaces(total->text), QLatin1String(e.shown));
            auto* body = row(QLatin1String(e.number))->findChild<PurchaseOrderRowBody*>();
            // Two separate conditions: the text must fit its part, and the part must lie within
            // the row. A part wide enough for its text could still run past the edge.
            EXPECT_FALSE(body->partCut(QStringLiteral("purchaseRowTotal"))) << "the total is cut";
            EXPECT_TRUE(body->rect().contains(body->partRect(QStringLiteral("purchaseRowTotal"))));
        }
        test::expectShown(&window, QStringLiteral("largest totals"),
                          {QStringLiteral("9 999 999 999 999,99"), QStringLiteral("-9 999 999 999 999,99")});
        test::screenshot(&window, QStringLiteral("purchase_order_search_largest_totals_%1").arg(width));
        delete view;
        view = nullptr;
    }
}

TEST_F(PurchaseOrderSearchViewTest, RefusedRowsAreGreyedAndInert)
{
    auto o = options(PurchaseOrderSearchFilter::purchase());
    o.isPurchaseOrderSelectable = [](const PurchaseOrder& po) -> std::optional<bool> {
        if (po.purchaseNumber == "40003")
            return std::nullopt; // no answer: selectable
        return po.purchaseNumber != "40002";
    };
    make(std::move(o));
    EXPECT_FALSE(row("40002")->property("purchaseOrderSelectable").toBool());
    EXPECT_TRUE(row("40003")->property("purchaseOrderSelectable").toBool());

    QWidget* refused = row("40002")->rowButton();
    QTest::mouseClick(refused, Qt::LeftButton, {}, refused->rect().center());
    // Focus is forced onto the refused row so that the Enter below really reaches it.
    refused->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Return);
    // A choice that arrives late would land here, before the list of chosen orders is checked for
    // being empty.
    test::settle();
    EXPECT_TRUE(chosen.isEmpty()) << "neither a click nor Enter chooses a refused row";

    QWidget* open = row("40001")->rowButton();
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    row("40003")->rowButton()->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_Return);
    test::settle();
    // One order by click and one by Enter, in that order, so both ways are seen to work on rows
    // that are not refused.
    EXPECT_EQ(chosen, QStringList({"40001", "40003"}));
    test::screenshot(&window, QStringLiteral("purchase_order_search_greyed_row"));
}

TEST_F(PurchaseOrderSearchViewTest, EnterOnANumberChoosesTheOneMatchUnlessRefused)
{
    auto o = options(PurchaseOrderSearchFilter::purchase());
    o.isPurchaseOrderSelectable = [](const PurchaseOrder& po) -> std::optional<bool> {
        return po.purchaseNumber != "40002";
    };
    make(std::move(o));

    // A received order lies outside the filter's statuses and is still chosen.
    client->script("POST", kPurchaseViewSearchPath, 200, poPage({kThree[2]}));
    // The spaces around the number are typed on purpose; the request below must carry it trimmed.
    submit(QStringLiteral(" 40003 "));
    ASSERT_TRUE(test::pumpUntil([&] { return !chosen.isEmpty(); }));
    EXPECT_EQ(chosen, QStringList{"40003"});
    // The whole body is compared. The lookup keeps the organization but drops the filter's stores
    // and sends an empty status list, which is why a received order can be found from a purchase
    // filter.
    EXPECT_EQ(body(searches().last()), json::parse(R"({"query":"40003","organizationUids":["organization-demo"],
                                                       "orderStatuses":[]})"));
    EXPECT_EQ(overlayHolds(), 0);
    // The pause has to pass before the count is taken, because a list search still waiting on the
    // clock would not show up in it.
    settleSearch();
    EXPECT_EQ(listSearchesFor("40003"), 0) << "a chosen order is not searched for";

    // A refused match is not chosen: the ordinary search lists it greyed.
    client->script("POST", kPurchaseViewSearchPath, 200, poPage({kThree[1]}));
    // Two answers are queued for one Enter: the lookup takes the first and the list's search that
    // follows takes the second.
    client->script("POST", kPurchaseViewSearchPath, 200, poPage({kThree[1]}));
    submit(QStringLiteral("40002"));
    vc->advance(300);
    // Waits for the request and for its result. A single item shows that the scripted answer has
    // replaced the three orders listed before.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return listSearchesFor("40002") == 1 && view->cubit()->state().result.allItems.size() == 1; }));
    test::settleLayouts();
    EXPECT_EQ(chosen, QStringList{"40003"});
    ASSERT_NE(row("40002"), nullptr);
    EXPECT_FALSE(row("40002")->property("purchaseOrderSelectable").toBool());
    EXPECT_EQ(overlayHolds(), 0);
}

TEST_F(PurchaseOrderSearchViewTest, EnterOnTwoMatchesOrOnSpaces)
{
    make(options(PurchaseOrderSearchFilter::purchase()));
    // Two matches leave nothing definite to choose, so the text must go on to the ordinary search.
    // That search gets the standing answer.
    client->script("POST", kPurchaseViewSearchPath, 200, poPage({kThree[0], kThree[2]}));
    submit(QStringLiteral("4000"));
    vc->advance(300);
    ASSERT_TRUE(test::pumpUntil([&] { return listSearchesFor("4000") == 1; }));
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(overlayHolds(), 0);

    // Compared as a count, since the search made on opening and the two for 4000 are already
    // recorded.
    const qsizetype before = searches().size();
    submit(QStringLiteral("   "));
    settleSearch();
    EXPECT_EQ(searches().size(), before) << "Enter on spaces does nothing";
}

TEST_F(PurchaseOrderSearchViewTest, AFailedLookupShowsTheBannerThenSearches)
{
    make(options(PurchaseOrderSearchFilter::purchase()));
    // One failure for the lookup alone; the list's search afterwards gets the standing answer. The
    // banner is expected to show the message from this body.
    client->script("POST", kPurchaseViewSearchPath, 500,
                   R"({"code":"ErrInternal","message":"Purchase orders are unavailable"})");
    submit(QStringLiteral("40001"));
    ASSERT_TRUE(test::pumpUntil([&] { return GlobalBanner::current() != nullptr; }));
    EXPECT_EQ(GlobalBanner::current()->text(), "Purchase orders are unavailable");
    // The overlay must be released on the failing path too, or the list would stay covered.
    EXPECT_EQ(overlayHolds(), 0);
    // The clock is moved after the banner has been seen, so the list's search is sent while the
    // failure is already showing.
    vc->advance(300);
    ASSERT_TRUE(test::pumpUntil([&] { return listSearchesFor("40001") == 1; }));
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(PurchaseOrderSearchViewTest, CtrlNCreatesOnlyWhenOffered)
{
    int created = 0;
    auto o = options(PurchaseOrderSearchFilter::purchase());
    o.onCreateNew = [&](QWidget*) { ++created; };
    make(std::move(o));
    // The focus is on a row and not in the search field, so the shortcut has to work from inside
    // the list.
    row("40001")->rowButton()->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(created, 1);
    // The first view holds the callback that counts, so it must be gone before a view without one
    // is tried; otherwise a count could come from the wrong view.
    delete view;
    view = nullptr;
    make(options(PurchaseOrderSearchFilter::purchase()));
    row("40001")->rowButton()->setFocus(Qt::OtherFocusReason);
    test::tap(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(created, 1);
}

TEST_F(PurchaseOrderSearchViewTest, TheDialogCompletesWithTheChosenOrderOrNone)
{
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "chosen" : "closed");
        // The outer optional tells whether the dialog's task has finished, the inner one whether
        // an order was chosen. Empty means still open, set but holding nothing means closed
        // without a choice. It is shared so that the coroutine can still write to it if a failed
        // assertion ends the test early.
        auto opened = std::make_shared<std::optional<std::optional<PurchaseOrder>>>();
        // Everything is passed as a parameter and nothing captured: a coroutine copies its
        // parameters into its frame, while captures live in the lambda object, which is gone after
        // this statement.
        spawn([](PurchaseRepository repo, QWidget* w,
                 std::shared_ptr<std::optional<std::optional<PurchaseOrder>>> out) -> QCoro::Task<void> {
            auto task = openPurchaseOrderSearchDialog(
                w, repo, QStringLiteral("Choose a purchase order"), PurchaseOrderSearchFilter::purchase(),
                [](QWidget* context, const PurchaseOrder& po) { closePurchaseOrderSearchDialog(context, po); },
                [](const PurchaseOrder& po) -> std::optional<bool> { return po.purchaseNumber != "40002"; });
            *out = co_await std::move(task);
        }(purchases, &window, opened));
        GlobalDialog* dialog = nullptr;
        // The dialog appears before its orders do, so both are awaited. The rows are looked up in
        // the dialog, as this test makes no view and row() would give null.
        ASSERT_TRUE(test::pumpUntil([&] {
            dialog = window.findChild<GlobalDialog*>(QStringLiteral("purchaseOrderSearchDialog"));
            return dialog && dialog->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-40003"));
        }));
        test::settleLayouts();
        // The limits are the window's size; the dialog must fit inside it.
        EXPECT_LE(dialog->width(), 1280);
        EXPECT_LE(dialog->height(), 720);
        if (choose) {
            test::screenshot(&window, QStringLiteral("purchase_order_search_dialog"));
            QWidget* refused =
                dialog->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-40002"))->rowButton();
            QTest::mouseClick(refused, Qt::LeftButton, {}, refused->rect().center());
            test::settle();
            // Still empty on the outside means the task has not completed, so the dialog did not
            // close on the refused click.
            EXPECT_FALSE(opened->has_value()) << "a refused row keeps the dialog open";
            QWidget* target = dialog->findChild<GlobalListItem*>(QStringLiteral("purchaseOrderRow-40003"))->rowButton();
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        } else {
            test::tap(Qt::Key_Escape);
        }
        // Both ways out, a chosen row and Escape, must complete the task; just the inner optional
        // differs.
        ASSERT_TRUE(test::pumpUntil([&] { return opened->has_value(); }));
        if (choose) {
            ASSERT_TRUE(opened->value().has_value());
            EXPECT_EQ(opened->value()->purchaseNumber, "40003");
        } else {
            EXPECT_FALSE(opened->value().has_value());
        }
    }
}

} // namespace

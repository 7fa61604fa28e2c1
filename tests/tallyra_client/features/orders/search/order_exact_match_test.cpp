// Looking a submitted text up as an order or service number: the overlay, the banners and the
// choice between several orders.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QUrlQuery>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/repository/order_repository.h"
#include "features/orders/search/order_exact_match.h"
#include "order_search_test_support.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"

using namespace tallyra;

namespace {

// Runs onSearchForOrderExactMatch in a window against scripted answers and checks the order it
// gives, the requests it sends, and the overlay, banner and dialog it shows. A test scripts its
// answers in the order they are used, the order number search first and the service number search
// second, then submits a text and pumps events until the result arrives. The fixture's lookup
// coroutine writes that result, which stays empty until then. A signal handler counts how often
// the overlay goes up and down for each submission.
const QString kExactSearchPath = QStringLiteral("/tenants/tenant-demo/orders/search");

// Orders of the fixture under other numbers and customers.
QByteArray exactMatchPage(const QList<std::pair<const char*, const char*>>& numbersAndNames)
{
    // Created as an array explicitly, so an empty argument still gives a page with an items list
    // that has no entries.
    api::Json items = api::Json::array();
    for (const auto& [number, name] : numbersAndNames) {
        api::Json o = test::loadWireFixture("orders", "order.json");
        // The uid follows from the number, "10023" giving "order-10023", so the orders of one page
        // stay distinct although they share a fixture.
        o["orderUid"] = std::string("order-") + number;
        o["orderNumber"] = number;
        o["customerContact"]["displayName"] = name;
        items.push_back(o);
    }
    return QByteArray::fromStdString(test::onePage(items).dump());
}

class OrderExactMatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::useOrderSearchDevice(device, false);
        KeyRouter::instance().install();
        window.resize(1280, 720);
        GlobalBanner::init(&window);
        test::showActive(&window);
        overlay = GlobalLoadingOverlayWidget::of(&window);
        QObject::connect(overlay, &GlobalLoadingOverlayWidget::loadingChanged, [this](bool shown) {
            // The bool adds 0 or 1, so each signal raises exactly one of the two counters.
            shows += shown;
            hides += !shown;
        });
    }
    void TearDown() override
    {
        // Dialogs close and the events run while the window still exists; the members are
        // destroyed only after TearDown.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
    }
    // Static, with the text taken by value, so the coroutine frame keeps its own copy while the
    // lookup is suspended. The result is written after the await, which makes has_value() the sign
    // that the lookup has finished.
    static QCoro::Task<void> lookUp(OrderExactMatchTest* self, QString text)
    {
        auto task = onSearchForOrderExactMatch(&self->window, self->orders, text);
        self->result = co_await std::move(task);
    }
    void submit(const QString& text)
    {
        // Cleared before the spawn, because the coroutine runs up to its first suspension at once
        // and may already raise the overlay there.
        result.reset();
        shows = hides = 0;
        spawn(lookUp(this, text), QStringLiteral("test"));
    }
    // Checks the end state and the path to it: no hold is left, and the overlay did not flicker by
    // going up a second time between two searches or after a choice.
    void expectOverlayUpAndDownOnce()
    {
        EXPECT_EQ(overlay->holdCount(), 0);
        EXPECT_FALSE(overlay->isLoading());
        EXPECT_EQ(shows, 1);
        EXPECT_EQ(hides, 1);
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    GlobalDialog* choice() const { return window.findChild<GlobalDialog*>(QStringLiteral("orderSelectionDialog")); }
    int searchesSent() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.url.path() == kExactSearchPath;
        return n;
    }
    nlohmann::json sentBody(int i) const { return nlohmann::json::parse(client->sent.at(i).bodyText()->toStdString()); }

    test::TestDeviceContext device;
    // Declared before the repository, whose initializer already uses it.
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    OrderRepository orders{test::coreApiOver(client)};
    QWidget window;
    GlobalLoadingOverlayWidget* overlay = nullptr;
    int shows = 0;
    int hides = 0;
    std::optional<OrderExactMatchResult> result;
};

TEST_F(OrderExactMatchTest, AnOrderNumberOpensTheOrderWithoutAskingForTheServiceNumber)
{
    client->script("POST", kExactSearchPath, 200, exactMatchPage({{"10023", "Ingrid Solberg"}}));
    // Stays unused when the lookup is right. A service number search would receive two orders here
    // and could not pass for the single match.
    client->script("POST", kExactSearchPath, 200, exactMatchPage({{"10030", "A"}, {"10031", "B"}}));
    submit(QStringLiteral("10023"));
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->kind, OrderExactMatchResult::Kind::order);
    EXPECT_EQ(result->order->orderNumber, "10023");
    EXPECT_EQ(searchesSent(), 1) << "the service number is not asked";
    EXPECT_EQ(sentBody(0).at("orderNumber"), "10023");
    EXPECT_EQ(QUrlQuery(client->sent.at(0).url).queryItemValue("pageSize"), "1");
    EXPECT_EQ(choice(), nullptr);
    expectOverlayUpAndDownOnce();
}

TEST_F(OrderExactMatchTest, AServiceNumberOfThreeOrdersOffersThemAndTheArrowsChoose)
{
    const QByteArray three =
        exactMatchPage({{"70010", "Ingrid Solberg"}, {"70020", "Per Olsen"}, {"70030", "Aisha Rahman"}});
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "closed");
        // The order number search finds nothing, which sends the lookup on to the service number.
        client->script("POST", kExactSearchPath, 200, exactMatchPage({}));
        client->script("POST", kExactSearchPath, 200, three);
        submit(QStringLiteral("5001"));
        ASSERT_TRUE(test::pumpUntil([&] { return choice() != nullptr; }));
        test::pumpEvents(20);
        EXPECT_FALSE(overlay->isLoading()) << "the overlay is down while the choice shows";
        auto* header = qobject_cast<GlobalModalHeaderWidget*>(choice()->header());
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->titleLabel()->text(), "Orders for service number 5001");
        auto* first = window.findChild<GlobalListItem*>(QStringLiteral("orderChoice0"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), first->rowButton()) << "the first row has the focus";
        EXPECT_LE(choice()->width(), 1000);
        // Down moves the focus from the first row, 70010, to the second, and Return takes 70020.
        // Escape ends the lookup as selectionCancelled, which callers can tell apart from none.
        if (choose) {
            test::screenshot(choice(), QStringLiteral("order_selection_dialog"));
            test::tap(Qt::Key_Down);
            test::pumpEvents(10);
            test::tap(Qt::Key_Return);
        } else {
            test::tap(Qt::Key_Escape);
        }
        ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
        if (choose) {
            EXPECT_EQ(result->kind, OrderExactMatchResult::Kind::order);
            EXPECT_EQ(result->order->orderNumber, "70020");
        } else {
            EXPECT_EQ(result->kind, OrderExactMatchResult::Kind::selectionCancelled);
        }
        // The sent list keeps growing over both passes, so the request of this pass is read from
        // its end.
        EXPECT_EQ(sentBody(int(client->sent.size()) - 1).at("serviceNumber"), "5001");
        expectOverlayUpAndDownOnce();
        // The closed dialog has to be gone before the next pass, or choice() would find it again
        // and the wait for the new one would end too early.
        test::pumpUntil([&] { return choice() == nullptr; });
    }
}

TEST_F(OrderExactMatchTest, NothingFoundOrAFailureShowsABannerAndGivesNone)
{
    // The status and body answer the order number search. With no match the banner names the
    // submitted text; with a failure it shows the message from the response.
    struct NoMatchCase {
        const char* name;
        int status;
        QByteArray firstAnswer;
        const char* banner;
    } const noMatchCases[] = {
        {"nothing", 200, exactMatchPage({}), "Unable to get order 999"},
        {"failure", 400, R"({"code":"ErrInvalidQuery","message":"The search is not valid"})",
         "The search is not valid"},
    };
    for (const auto& c : noMatchCases) {
        SCOPED_TRACE(c.name);
        // A banner left from the case before could otherwise hide that this one shows none.
        GlobalBanner::clearBanner();
        client->script("POST", kExactSearchPath, c.status, c.firstAnswer);
        client->script("POST", kExactSearchPath, 200, exactMatchPage({}));
        submit(QStringLiteral("999"));
        ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->kind, OrderExactMatchResult::Kind::none);
        EXPECT_EQ(bannerText(), QLatin1String(c.banner));
        EXPECT_EQ(choice(), nullptr);
        expectOverlayUpAndDownOnce();
        client->sent.clear();
        // Uses up answers the lookup did not ask for, since a leftover one would answer the first
        // search of the next case.
        while (client->unusedScripts() > 0)
            test::runTask(orders.getOrdersByServiceNumber(QStringLiteral("drain")));
    }
}

} // namespace

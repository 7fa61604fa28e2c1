/*
 * Drives the RMA orders page in a shown window over a recording client, so the list answer comes
 * from a wire fixture and the requests can be read back. The fixture class stores the tenant in
 * the device context and sets the responder before it builds the page, because the page reads its
 * list on opening. Tests then find widgets by object name and check texts, positions and focus, or
 * clear the recorded requests, act, and look at the query that went out. A price override sits
 * between the test and the responder, so it has to be set before the page is built again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include "backoffice/rma_orders/rma_orders_page/rma_orders_page.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/key_router.h"
#include "data/models/device_info.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/tab_chain.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"
#include "widgets/scrolling.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The tenant in this path is the one SetUp stores in the device info. The responder and listReads
// compare the whole path, so the two have to change together.
const QString kRmaListPath = QStringLiteral("/tenants/tenant-1/rma-orders");

// One page with the return of the fixture, each of its lines at linePrice when given.
QByteArray rmaListAnswer(std::optional<qint64> linePrice = std::nullopt)
{
    // Read from the fixture on every call, so a price written into one answer does not carry over
    // to the next.
    api::Json order = loadWireFixture("rma_order_open", "order.json");
    if (linePrice)
        for (api::Json& line : order["items"])
            line["requestedLinePrice"] = *linePrice;
    api::Json page;
    page["items"] = api::Json::array({order});
    page["paging"] = {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 1}};
    return QByteArray::fromStdString(page.dump());
}

// The base of the page tests here. SetUp leaves a page with its row already shown, so a test body
// can use row() at once.
class RmaOrdersPageView : public ::testing::Test {
public:
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-oslo");
        runTask(device.device().setDeviceInfo(info));
        // The price is read when the request arrives, not when the lambda is made, which is what
        // lets a test change it and then reload. A request other than the list read gets nullopt.
        client->responder = [this](const RecordingClient::Sent& s) -> std::optional<api::HttpResponse> {
            if (s.method == QLatin1String("GET") && s.url.path() == kRmaListPath)
                return RecordingClient::respond(200, rmaListAnswer(linePrice));
            return std::nullopt;
        };
        window.resize(1400, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        makePage();
    }
    void makePage()
    {
        // Null on the call from SetUp, where delete does nothing. On a later call the old page
        // goes first, so that findChild and row() see the new one alone.
        delete page;
        auto api = coreApiOver(client);
        page = new RMAOrdersPage({{PurchaseRepository(api), ReceivementRepository(api), RMAOrderRepository(api),
                                   ServiceRepository(api), SupplierRepository(api)},
                                  ReasonsRepository(api),
                                  StoreRepository(api),
                                  WarehouseRepository(api)},
                                 &window);
        page->resize(window.size());
        page->show();
        // Waits for the list answer to become a row. When this fails during SetUp, googletest
        // skips the test body.
        ASSERT_TRUE(pumpUntil([&] { return row() != nullptr; }));
        pumpEvents(50);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Gives the first row that is not hidden within the window, or null while there is none.
    // makePage polls on that null.
    GlobalListItem* row() const
    {
        for (auto* item : page->findChildren<GlobalListItem*>(QStringLiteral("rmaOrderRow")))
            if (item->isVisibleTo(&window))
                return item;
        return nullptr;
    }
    QWidget* header() const { return page->findChild<QWidget*>(QStringLiteral("rmaOrdersListHeader")); }
    // The left edge of w in the window.
    int leftOf(QWidget* w) const { return w->mapTo(&window, QPoint(0, 0)).x(); }
    // The queries come in the order they were sent, so last() is the newest. They cover the whole
    // life of the client, including the opening read, until a test clears client->sent.
    QList<QUrlQuery> listReads() const
    {
        QList<QUrlQuery> out;
        for (const auto& s : client->sent)
            if (s.method == QLatin1String("GET") && s.url.path() == kRmaListPath)
                out << QUrlQuery(s.url);
        return out;
    }

    TestDeviceContext device;
    // Declared before window and so destroyed after it: the page, a child of window, goes while
    // its client still exists.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    QWidget window;
    RMAOrdersPage* page = nullptr;
    // None keeps the prices of the fixture. A new value shows from the next list read on, not in a
    // row already shown.
    std::optional<qint64> linePrice;
};

TEST_F(RmaOrdersPageView, TheRowShowsTheReturnInTheColumnsOfTheHeader)
{
    GlobalListItem* line = row();
    ASSERT_NE(header(), nullptr);
    const struct {
        const char* cell;
        QString text;
    } cells[] = {{"rmaOrderNumber", QStringLiteral("R-0042")},
                 {"rmaOrderSupplier", QStringLiteral("Nordic Bikes AS")},
                 {"rmaOrderReason", QStringLiteral("Defective on arrival")}};
    for (const auto& c : cells) {
        auto* label = line->findChild<QLabel*>(QLatin1String(c.cell));
        ASSERT_NE(label, nullptr) << c.cell;
        EXPECT_EQ(label->text(), c.text) << c.cell;
    }
    // The sortable titles stand over their cells.
    const struct {
        const char* title;
        const char* cell;
    } columns[] = {{"rmaOrdersSort_rmaNumber", "rmaOrderNumber"},
                   {"rmaOrdersSort_supplierName", "rmaOrderSupplier"},
                   {"rmaOrdersSort_createdAt", "rmaOrderCreatedAt"}};
    for (const auto& c : columns) {
        auto* title = header()->findChild<QWidget*>(QLatin1String(c.title));
        auto* cell = line->findChild<QWidget*>(QLatin1String(c.cell));
        ASSERT_NE(title, nullptr) << c.title;
        ASSERT_NE(cell, nullptr) << c.cell;
        // Both edges are mapped to the window, as title and cell have different parents. Two
        // pixels of difference are let through.
        EXPECT_NEAR(leftOf(title), leftOf(cell), 2) << c.title;
    }
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("rmaOrdersCreateFromPurchaseOrder")), nullptr);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("rmaOrdersCreateNew")), nullptr);
    screenshot(&window, QStringLiteral("rma_orders_page"));
}

// The largest total the bounds allow (two lines of half of it each) is shown whole in its column.
TEST_F(RmaOrdersPageView, TheLargestTotalIsShownWhole)
{
    // In hundredths: 2 x 499 999 999 999 999 = 999 999 999 999 998, shown as 9 999 999 999 999,98.
    linePrice = 499'999'999'999'999;
    makePage();
    auto* total = row()->findChild<QLabel*>(QStringLiteral("rmaOrderTotal"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(plainSpaces(total->text()), QStringLiteral("9 999 999 999 999,98"));
    // A label's text() is the full string even when it is painted cut, so the width is compared
    // with what the text asks for.
    EXPECT_GE(total->width(), total->sizeHint().width()) << "the total is cut";
    screenshot(&window, QStringLiteral("rma_orders_page_largest_total"));
}

// title is the object name of a header title, sortBy the query value its click has to send.
struct RmaSortCase {
    const char* title;
    const char* sortBy;
};

class RmaOrdersPageSort : public RmaOrdersPageView, public ::testing::WithParamInterface<RmaSortCase> {};

TEST_P(RmaOrdersPageSort, AClickOnATitleReadsTheListSortedByItsColumn)
{
    auto* title = header()->findChild<QWidget*>(QLatin1String(GetParam().title));
    ASSERT_NE(title, nullptr);
    // A title may hold sort widgets that are hidden, so the click goes to one that is visible.
    GlobalHeaderSortWidget* shown = nullptr;
    for (auto* sort : title->findChildren<GlobalHeaderSortWidget*>())
        if (sort->isVisibleTo(&window))
            shown = sort;
    ASSERT_NE(shown, nullptr);
    // Drops the read made on opening. Otherwise the wait below would end at once and last() would
    // be the unsorted read.
    client->sent.clear();
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(4, shown->height() / 2));
    ASSERT_TRUE(pumpUntil([&] { return !listReads().isEmpty(); }));
    EXPECT_EQ(listReads().last().queryItemValue("sortBy"), QLatin1String(GetParam().sortBy));
    // The first click on another column sorts it upwards; on the newest-first column, oldest first.
    EXPECT_EQ(listReads().last().queryItemValue("sortDirection"), QStringLiteral("ASC"));
}

INSTANTIATE_TEST_SUITE_P(Columns, RmaOrdersPageSort,
                         ::testing::Values(RmaSortCase{"rmaOrdersSort_rmaNumber", "rmaNumber"},
                                           RmaSortCase{"rmaOrdersSort_supplierName", "supplierName"},
                                           RmaSortCase{"rmaOrdersSort_createdAt", "createdAt"}));

// The list's filter sheet: Tab and Shift+Tab from where it puts the focus reach every status, field
// and button of it.
TEST_F(RmaOrdersPageView, TheFilterSheetIsWalkedByTabAndShiftTab)
{
    auto* filterButton = page->findChild<QWidget*>(QStringLiteral("filterButton"));
    ASSERT_NE(filterButton, nullptr);
    QTest::mouseClick(filterButton, Qt::LeftButton, {}, filterButton->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<RMAOrdersFilterDialog*>() != nullptr; }));
    settle();
    pumpEvents(200);
    DialogLayer* layer = DialogHost::of(&window)->top();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()))
        << "the sheet holds the focus when it opens";
    const TabWalks walks = walkTabBothWays(layer);
    // A lower bound on the stops, so a walk that ends at once fails here by itself.
    EXPECT_GE(walks.forward.size(), 4) << "the statuses, the fields and the buttons";
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
        << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
        << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
}

TEST_F(RmaOrdersPageView, CtrlNOpensTheCreateDialogOnce)
{
    // Layers are counted against this number, so the test does not depend on how many exist
    // beforehand.
    const int before = int(DialogHost::of(&window)->layers().size());
    FocusNodeX::requestFocus(page->createNewButton());
    pumpEvents(10);
    tap(Qt::Key_N, Qt::ControlModifier);
    tap(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return int(DialogHost::of(&window)->layers().size()) > before; }));
    // The wait ends at the first new layer. These further events give a second dialog time to
    // appear and be counted.
    pumpEvents(50);
    EXPECT_EQ(int(DialogHost::of(&window)->layers().size()), before + 1);
}

} // namespace

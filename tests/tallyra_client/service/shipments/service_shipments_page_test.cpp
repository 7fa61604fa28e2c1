/*
 * Shows a real shipments page in a window and feeds it canned JSON through a recording client, so
 * what the labels say can be traced back to the wire data. An answer has to be scripted before the
 * open() or reload that reads it. Later changes go through the list cubit's coroutines, started
 * with spawn, or through setRequest; both take effect while events are pumped, so the tests pump
 * before they read the widgets. The checks look at visible texts, at which child view the page
 * holds and at the requests the client recorded.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/cubit/service_shipments_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "service/shipments/service_shipment_box_view.h"
#include "service/shipments/service_shipment_external_cases_view.h"
#include "service/shipments/service_shipments_page.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/table/table.h"

using namespace tallyra;
using namespace tallyra::test;

namespace service_shipments_page_tests {

// Used both to script the list's answers and to count its reads. The tenant and store in it have
// to match the user that SetUp puts in the services, or neither would meet the page's requests.
const QString kBoxes = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceshipments");

// The number is padded to two digits: caseItem(3, false) gives the uid so-3 and the service number
// SO-1003. Without received, the fixture's own values for the receipt stay as they are.
api::Json caseItem(int n, bool received)
{
    api::Json item = loadWireFixture("service_shipments", "added_item.json");
    item["serviceOrderUid"] = QStringLiteral("so-%1").arg(n).toStdString();
    item["serviceNumber"] = QStringLiteral("SO-10%1").arg(n, 2, 10, QChar(u'0')).toStdString();
    if (received) {
        item["receivedAt"] = "2026-12-03T10:00:00.000Z";
        item["receivedBy"] = "Kari";
    }
    return item;
}

// Five cases on their way, two of them received; sent by store 1 to store 2.
api::Json fiveOnTheirWay(const char* status = "IN_TRANSIT")
{
    api::Json box = loadWireFixture("service_shipments", "box_packing.json");
    box["status"] = status;
    box["sentAt"] = "2026-12-02T09:00:00.000Z";
    box["sentBy"] = "Ola";
    box["items"] = api::Json::array();
    // Cases 1 and 2 get a receipt and 3 to 5 do not, which is where the expected received count of
    // 2 comes from.
    for (int i = 1; i <= 5; ++i)
        box["items"].push_back(caseItem(i, i <= 2));
    return box;
}

// Collects the texts by widget class, first the QLabels and then the cell texts, so the order of
// the result is not the order on screen when both occur. isVisible also needs the ancestors to be
// shown, so nothing is found before the window is up.
QStringList labelTexts(QWidget* in)
{
    QStringList out;
    for (QLabel* l : in->findChildren<QLabel*>())
        if (l->isVisible())
            out << l->text();
    for (GlobalCellTextWidget* t : in->findChildren<GlobalCellTextWidget*>())
        if (t->isVisible())
            out << t->text();
    return out;
}

// Returns the first match that is visible, or null when there is none, so callers assert on the
// result before they read from it.
QWidget* visibleCasesCell(QWidget* in)
{
    for (QWidget* w : in->findChildren<QWidget*>("ServiceShipmentsCasesCell"))
        if (w->isVisible())
            return w;
    return nullptr;
}

class ServiceShipmentsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // open() adds the page to this layout, so it must exist before any test opens a page.
        new QVBoxLayout(&window);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
        services.repository = ServiceRepository(coreApiOver(client));
        services.user.tenantUid = "tenant-1";
        services.user.storeUid = "store-1";
        services.ticks = ticks;
        // An empty list page is what a test gets when it scripts nothing for the list; it lets
        // open() reach a complete list instead of waiting.
        client->answer = RecordingClient::respond(200, QByteArray::fromStdString(onePage(api::Json::array()).dump()));
    }
    void TearDown() override
    {
        // Dialogs go first, while the page that may have opened them still exists.
        if (DialogHost* host = DialogHost::of(&window))
            host->closeAll();
        // Deleting a child takes it out of its parent, so the window does not delete the page a
        // second time. In a test that never called open() the pointer is null and this does
        // nothing.
        delete page;
        pumpEvents(10);
        GlobalBanner::reset();
    }
    void open(ServiceShipmentsOpenRequestPtr request = nullptr)
    {
        page = new ServiceShipmentsPage(services, std::move(request));
        window.layout()->addWidget(page);
        page->show();
        // A request with a uid puts a box view up, so waiting for the list alone would be the
        // wrong end for it; either one ends the wait.
        pumpUntil([&] { return page->list()->state().itemList.isComplete() || page->boxView(); });
        pumpEvents(20);
    }
    // Makes a new object on each call. Two calls with equal arguments therefore give equal
    // contents behind different pointers, which the tests of setRequest depend on.
    static ServiceShipmentsOpenRequestPtr request(ServiceShipmentsViewENUM view, std::optional<QString> uid = {})
    {
        return std::make_shared<ServiceShipmentsOpenRequest>(ServiceShipmentsOpenRequest{view, std::move(uid)});
    }
    // Compares the path without its query, so reads of different pages or filters count alike.
    // Each comparison adds 0 or 1.
    int listReads() const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method == "GET" && s.url.path() == kBoxes;
        return n;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    // Built with empty parts because the client's repository and the user are first put in by
    // SetUp; it is complete before open() hands it to the page.
    ServiceShipmentsPageServices services{ServiceRepository(nullptr), TallyraUser{}, nullptr};
    QWidget window;
    ServiceShipmentsPage* page = nullptr;
};

TEST_F(ServiceShipmentsPageTest, ABoxInTransitCountsItsReceivedCasesAndNamesThreeNumbersAndTheRest)
{
    client->script("GET", kBoxes, 200, QByteArray::fromStdString(onePage(api::Json::array({fiveOnTheirWay()})).dump()));
    open(request(ServiceShipmentsViewENUM::sent));
    auto* cell = visibleCasesCell(page->listView());
    ASSERT_NE(cell, nullptr);
    const AppLocalizations& l = AppLocalizations::current();
    // The two 2s have different sources: the first counts the received cases, the second is the 5
    // cases less the 3 whose numbers are written out.
    EXPECT_EQ(labelTexts(cell),
              (QStringList{"5 · " + l.serviceShipmentsReceivedCount(2),
                           "SO-1001 · SO-1002 · SO-1003 · " + l.serviceShipmentsMoreCaseNumbers(2)}));
    EXPECT_TRUE(labelTexts(page->listView()).contains(l.serviceShipmentsColumnTo()));
    screenshot(page, "service-shipments-page-sent");

    // The same five cases with the status RECEIVED. Two of them still carry a receipt, yet the
    // first line is expected to drop the received count and say just 5.
    client->script("GET", kBoxes, 200,
                   QByteArray::fromStdString(onePage(api::Json::array({fiveOnTheirWay("RECEIVED")})).dump()));
    spawn(page->list()->onRefreshCurrentPage(), QStringLiteral("test"));
    pumpUntil([&] { return page->list()->state().itemList.isComplete(); });
    pumpEvents(20);
    // Looked up again after the reload, since the earlier pointer belongs to the rows shown before
    // it.
    cell = visibleCasesCell(page->listView());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(labelTexts(cell).value(0), QStringLiteral("5"));
}

TEST_F(ServiceShipmentsPageTest, AWorkshopIsNamedInToAndTheIncomingViewSaysFromWithTheSender)
{
    api::Json box = fiveOnTheirWay();
    // An empty receiver store together with a workshop uid and name turns the fixture into a box
    // bound for a workshop.
    box["receiverStoreUid"] = "";
    box["receiverExternalWorkshopUid"] = "ws-1";
    box["receiverExternalWorkshopName"] = "FixIt Repairs";
    client->script("GET", kBoxes, 200, QByteArray::fromStdString(onePage(api::Json::array({box})).dump()));
    open(request(ServiceShipmentsViewENUM::sent));
    const AppLocalizations& l = AppLocalizations::current();
    QStringList texts = labelTexts(page->listView());
    EXPECT_TRUE(texts.contains("FixIt Repairs"));
    EXPECT_TRUE(texts.contains(l.serviceShipmentStatusInTransitLabel())
                || texts.contains(l.serviceStateAtExternalWorkshopLabel()));

    // The view change reads the list anew, so the same box is scripted a second time. With equal
    // data, the differing texts below come from the view alone.
    client->script("GET", kBoxes, 200, QByteArray::fromStdString(onePage(api::Json::array({box})).dump()));
    spawn(page->list()->onViewChanged(ServiceShipmentsViewENUM::incoming), QStringLiteral("test"));
    pumpUntil([&] { return page->list()->state().itemList.isComplete() && page->listView(); });
    pumpEvents(20);
    texts = labelTexts(page->listView());
    EXPECT_TRUE(texts.contains(l.from()));
    EXPECT_FALSE(texts.contains("FixIt Repairs"));
}

TEST_F(ServiceShipmentsPageTest, ARequestWithoutUidClosesTheBoxAndEqualRequestsAreBothHandled)
{
    open(request(ServiceShipmentsViewENUM::incoming, QStringLiteral("box-1")));
    ASSERT_NE(page->boxView(), nullptr);
    // The object name carries the uid, which shows that the requested box was opened and not just
    // some box.
    EXPECT_EQ(page->boxView()->objectName(), QStringLiteral("ServiceShipmentBox-box-1"));
    EXPECT_EQ(page->list()->state().filter.view, ServiceShipmentsViewENUM::incoming);

    page->setRequest(request(ServiceShipmentsViewENUM::sent));
    pumpEvents(20);
    EXPECT_EQ(page->boxView(), nullptr);
    EXPECT_NE(page->listView(), nullptr);
    pumpUntil([&] { return page->list()->state().filter.view == ServiceShipmentsViewENUM::sent; });

    // Two requests with equal contents, made by two calls: both open the box.
    page->setRequest(request(ServiceShipmentsViewENUM::sent, QStringLiteral("box-1")));
    pumpEvents(10);
    ASSERT_NE(page->boxView(), nullptr);
    page->closeBox();
    pumpEvents(10);
    EXPECT_EQ(page->boxView(), nullptr);
    // Kept in a variable so that the same pointer can be passed twice. The first pass opens the
    // box; after closeBox() the second must leave it closed, unlike a new request with equal
    // contents.
    const auto same = request(ServiceShipmentsViewENUM::sent, QStringLiteral("box-1"));
    page->setRequest(same);
    pumpEvents(10);
    EXPECT_NE(page->boxView(), nullptr);
    // The very same request again changes nothing.
    page->closeBox();
    pumpEvents(10);
    page->setRequest(same);
    pumpEvents(10);
    EXPECT_EQ(page->boxView(), nullptr);
}

TEST_F(ServiceShipmentsPageTest, ARequestForTheShownViewRefreshesThePageInPlace)
{
    open(request(ServiceShipmentsViewENUM::incoming));
    pumpUntil([&] { return page->list()->state().itemList.isComplete(); });
    // Counted after the first read has completed, so the request below must bring exactly one
    // more.
    const int before = listReads();
    QWidget* shown = page->listView();
    page->setRequest(request(ServiceShipmentsViewENUM::incoming));
    pumpUntil([&] { return listReads() == before + 1 && page->list()->state().itemList.isComplete(); });
    pumpEvents(10);
    // The same pointer as before means the list view was kept and not built again for the refresh.
    EXPECT_EQ(page->listView(), shown);
    EXPECT_EQ(client->sent.last().url.query().contains("pageNumber=1"), true);
}

TEST_F(ServiceShipmentsPageTest, ShowReceivedIsTurnedOffByAViewChange)
{
    open(request(ServiceShipmentsViewENUM::sent));
    spawn(page->list()->onShowReceivedChanged(true), QStringLiteral("test"));
    // The switch has to be seen on before the view changes; otherwise the final check would also
    // pass if it had never been turned on.
    pumpUntil([&] { return page->list()->state().filter.showReceived; });
    spawn(page->list()->onViewChanged(ServiceShipmentsViewENUM::incoming), QStringLiteral("test"));
    pumpUntil([&] { return page->list()->state().filter.view == ServiceShipmentsViewENUM::incoming; });
    EXPECT_FALSE(page->list()->state().filter.showReceived);
}

TEST_F(ServiceShipmentsPageTest, EachViewShowsItsEmptyState)
{
    open();
    screenshot(page, "service-shipments-page-not-sent-empty");
    // The order matters: atExternalWorkshops comes last, so its view is the one standing when
    // externalCasesView() is checked after the loop.
    for (ServiceShipmentsViewENUM v : {ServiceShipmentsViewENUM::sent, ServiceShipmentsViewENUM::incoming,
                                       ServiceShipmentsViewENUM::atExternalWorkshops}) {
        spawn(page->list()->onViewChanged(v), QStringLiteral("test"));
        pumpUntil(
            [&] { return page->list()->state().filter.view == v && !page->list()->state().itemList.isInProgress(); });
        pumpEvents(30);
        // The enum's number goes into the name, so the views do not overwrite one another's
        // pictures.
        screenshot(page, QStringLiteral("service-shipments-page-empty-%1").arg(int(v)));
    }
    EXPECT_NE(page->externalCasesView(), nullptr);
}

} // namespace service_shipments_page_tests

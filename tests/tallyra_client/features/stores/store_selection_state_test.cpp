/*
 * Checks which stores a selection shows, ticks and submits, and which requests the store and
 * warehouse paging send. The selection cases are plain values: each takes a starting state,
 * applies one function to it and compares four results, with no widgets or event loop. The paging
 * test runs two cubits over one recording client, so the order and the addresses of their requests
 * can be read from a single list.
 */
#include <gtest/gtest.h>

#include "features/stores/store_pagination_cubits.h"
#include "features/stores/store_selection_state.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace store_selection_tests {

Store store(const char* uid, const char* name, const char* organization = "org-north")
{
    Store s;
    s.storeUid = QString::fromUtf8(uid);
    s.name = QString::fromUtf8(name);
    s.organizationUid = QString::fromUtf8(organization);
    return s;
}

// Ten stores in two organisations, names in no order, one in lower case.
QList<Store> tenStores()
{
    // The names are chosen for code unit order: "alta" sorts after the names with capitals, and
    // "Ålesund" after all the ASCII initials. s-3, s-5 and s-8 belong to org-south, the rest to
    // the default org-north.
    return {store("s-1", "Tromsø"),
            store("s-2", "Bergen"),
            store("s-3", "alta", "org-south"),
            store("s-4", "Oslo City"),
            store("s-5", "Drammen Outlet", "org-south"),
            store("s-6", "Bodø"),
            store("s-7", "Oslo Storo"),
            store("s-8", "Kristiansand", "org-south"),
            store("s-9", "Ålesund"),
            store("s-10", "Hamar")};
}

QStringList names(const QList<Store>& stores)
{
    QStringList out;
    for (const Store& s : stores)
        out.append(s.name);
    return out;
}

// The uids are given in an order that is neither that of the list nor that of the names, so a
// result shows whether it follows the ticks or the rows. s-5 lies outside the current
// organisation.
StoreSelectionState threeTicked()
{
    return StoreSelectionState::initial(tenStores(), {"s-7", "s-2", "s-5"}, QStringLiteral("org-north"));
}

// The ticked Bergen, Drammen Outlet and Oslo Storo lead, sorted among themselves. The other seven
// follow: "alta" comes after "Tromsø" because a small a has a higher code than a capital T, and Å
// is higher still.
TEST(StoreSelectionState, TickedStoresComeFirstThenEachGroupByNameInCodeUnitOrder)
{
    const StoreSelectionState s = threeTicked();
    EXPECT_EQ(names(s.stores),
              (QStringList{"Bergen", "Drammen Outlet", "Oslo Storo", "Bodø", "Hamar", "Kristiansand", "Oslo City",
                           "Tromsø", "alta", "Ålesund"}));
    EXPECT_EQ(names(s.shownStores()), names(s.stores));
}

// One change to the starting state and what must follow from it.
struct SelectionCase {
    // Becomes part of the test's name, so it must be unique and without spaces.
    const char* name;
    std::function<StoreSelectionState(StoreSelectionState)> act;
    QStringList shown;
    // In the order of ticking, and including uids that are hidden or match no offered store.
    QList<QString> ticked;
    bool allShownTicked;
    // The names of the ticked stores that were offered, in the order of the rows and not of the
    // ticks.
    QStringList submitted;
};

class StoreSelectionCases : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(StoreSelectionCases, ShownTickedAndSubmitted)
{
    const StoreSelectionState s = GetParam().act(threeTicked());
    EXPECT_EQ(names(s.shownStores()), GetParam().shown);
    EXPECT_EQ(s.selectedStoreUids, GetParam().ticked);
    EXPECT_EQ(s.isAllShownSelected(), GetParam().allShownTicked);
    EXPECT_EQ(names(s.selectedStores()), GetParam().submitted);
}

// Sets just the text. The filter is applied when the shown stores are asked for, so the ticks stay
// as they were.
StoreSelectionState searched(StoreSelectionState s, const char* text)
{
    s.searchText = QString::fromUtf8(text);
    return s;
}

// The rows are ordered once, when the state is made. Later ticks do not move them, so the cases
// that filter nothing can share this list.
const QStringList kAllSorted{"Bergen",       "Drammen Outlet", "Oslo Storo", "Bodø", "Hamar",
                             "Kristiansand", "Oslo City",      "Tromsø",     "alta", "Ålesund"};

// Ticking all works on the shown rows. With "oslo" typed these are s-7, already ticked, and s-4,
// so the first call adds s-4 and the second removes both, leaving s-2 and s-5. When the search
// matches nothing, the answer to "all shown ticked" is false, and ticking all changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreSelectionCases,
    ::testing::Values(
        SelectionCase{"UntickingDoesNotMoveTheRow",
                      [](auto s) { return s.toggled("s-2"); },
                      kAllSorted,
                      {"s-7", "s-5"},
                      false,
                      {"Drammen Outlet", "Oslo Storo"}},
        SelectionCase{"ATickGoesToTheEnd",
                      [](auto s) { return s.toggled("s-10"); },
                      kAllSorted,
                      {"s-7", "s-2", "s-5", "s-10"},
                      false,
                      {"Bergen", "Drammen Outlet", "Oslo Storo", "Hamar"}},
        SelectionCase{"SearchInAnyCaseTrimmed",
                      [](auto s) { return searched(s, "  OSLO "); },
                      {"Oslo Storo", "Oslo City"},
                      {"s-7", "s-2", "s-5"},
                      false,
                      {"Bergen", "Drammen Outlet", "Oslo Storo"}},
        SelectionCase{"TickAllTicksJustTheShown",
                      [](auto s) { return searched(s, "oslo").toggledAllShown(); },
                      {"Oslo Storo", "Oslo City"},
                      {"s-7", "s-2", "s-5", "s-4"},
                      true,
                      {"Bergen", "Drammen Outlet", "Oslo Storo", "Oslo City"}},
        SelectionCase{"TickAllAgainUnticksJustTheShown",
                      [](auto s) { return searched(s, "oslo").toggledAllShown().toggledAllShown(); },
                      {"Oslo Storo", "Oslo City"},
                      {"s-2", "s-5"},
                      false,
                      {"Bergen", "Drammen Outlet"}},
        SelectionCase{"NothingShownNothingTicked",
                      [](auto s) { return searched(s, "nowhere").toggledAllShown(); },
                      {},
                      {"s-7", "s-2", "s-5"},
                      false,
                      {"Bergen", "Drammen Outlet", "Oslo Storo"}},
        SelectionCase{"TheSwitchHidesOtherOrganisationsButKeepsTheirTicks",
                      [](auto s) {
                          // This hides alta, Drammen Outlet and Kristiansand, which belong to
                          // org-south. s-5 stays ticked, so Drammen Outlet is still submitted
                          // while out of sight.
                          s.onlyCurrentOrganization = true;
                          return s;
                      },
                      {"Bergen", "Oslo Storo", "Bodø", "Hamar", "Oslo City", "Tromsø", "Ålesund"},
                      {"s-7", "s-2", "s-5"},
                      false,
                      {"Bergen", "Drammen Outlet", "Oslo Storo"}},
        SelectionCase{
            "UnofferedUidsCountButReturnNothing",
            [](auto) {
                // Replaces the state it is given. "gone" matches none of the ten stores, so it
                // adds no row and is not submitted, but it stays among the ticked uids. Ålesund is
                // then the one ticked row and moves to the top.
                return StoreSelectionState::initial(tenStores(), {"gone", "s-9"}, QStringLiteral("org-north"));
            },
            {"Ålesund", "Bergen", "Bodø", "Drammen Outlet", "Hamar", "Kristiansand", "Oslo City", "Oslo Storo",
             "Tromsø", "alta"},
            {"gone", "s-9"},
            false,
            {"Ålesund"}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// Gives the device and the user different tenants, so a request's path shows whose tenant was
// used.
class StorePagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-d");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        info.storeInfo.organizationUid = QStringLiteral("org-north");
        // Storing the device info is a task, so it is run to its end before a cubit can read the
        // organisation from it.
        test::runTask(context.device().setDeviceInfo(info));
        user.tenantUid = QStringLiteral("tenant-u");
    }

    test::TestDeviceContext context;
    TallyraUser user;
    // Shared with both repositories, so the requests they send end up in the same list.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(StorePagingTest, StoresOfTheDeviceOrganisationAndWarehousesOfTheGivenStoreByPage)
{
    // Page 2 of 12 items at 10 to a page is the last one. The list must count as complete from
    // these numbers, even though the page itself holds no items.
    const QByteArray page2 = R"({"items":[],"paging":{"pageNumber":2,"pageSize":10,"totalCount":12}})";
    client->script("GET", "/tenants/tenant-u/stores", 200, page2);
    client->script("GET", "/tenants/tenant-u/stores/store-9/warehouses", 200, page2);
    auto stores = StorePaginationCubit::create(user, StoreRepository(test::coreApiOver(client)));
    auto warehouses = WarehousePaginationCubit::create(QStringLiteral("store-9"), user,
                                                       WarehouseRepository(test::coreApiOver(client)));
    // The search text is passed on purpose: these lists have no search, and the text must not show
    // up in the request.
    test::runTask(stores->onQuerySubmitted(QStringLiteral("ignored"), 2));
    test::runTask(warehouses->onQuerySubmitted(QStringLiteral("ignored"), 2));
    ASSERT_EQ(client->sent.size(), 2);
    EXPECT_EQ(client->sent[0].url.path(), "/tenants/tenant-u/stores");
    // The organisation comes from the device, while the tenant in the path is the user's.
    EXPECT_EQ(QUrlQuery(client->sent[0].url).queryItemValue("storeOrganizationUid"), "org-north");
    EXPECT_EQ(QUrlQuery(client->sent[0].url).queryItemValue("pageNumber"), "2");
    EXPECT_EQ(QUrlQuery(client->sent[0].url).queryItemValue("pageSize"), "10");
    EXPECT_EQ(client->sent[1].url.path(), "/tenants/tenant-u/stores/store-9/warehouses");
    EXPECT_EQ(QUrlQuery(client->sent[1].url).queryItemValue("pageNumber"), "2");
    EXPECT_EQ(QUrlQuery(client->sent[1].url).queryItemValue("pageSize"), "10");
    EXPECT_FALSE(client->sent[1].url.query().contains("ignored"));
    EXPECT_TRUE(stores->state().itemList.isComplete());
    stores->close();
    warehouses->close();
}

} // namespace store_selection_tests

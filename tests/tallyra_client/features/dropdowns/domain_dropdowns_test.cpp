/*
 * Checks the dropdowns that load or arrange warehouses, stores, reasons, delivery providers,
 * addresses and customer groups. The fixture sets up a device, a user and a recording client. A
 * test scripts the answers first and then builds the widget, which loads during construction, so
 * its field or content can be read on the next line. After that the test looks at the menu rows,
 * the selected value and the requests that went out. The filter and list tests need no fixture, as
 * they work on data passed in directly.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QUrlQuery>

#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/customer_group_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "tallyra_api/core_api.h"
#include "widgets/error_view.h"

using namespace tallyra;

namespace {

// Holds the fixture's tenant and store uids, so it must change together with the ones in SetUp, or
// the scripted answers would not match the requests.
const char* const kAccessPath = "/tenants/tenant-dd/stores/store-dd/warehouses/access";

// One access entry of the answer, as the backend writes it.
QByteArray accessEntry(const char* store, const char* storeName, const char* warehouse, const char* name,
                       const char* role)
{
    // The access uid joins warehouse and role, such as wh-1-RESERVE. One warehouse under two roles
    // therefore gives two distinct entries that share a warehouseUid.
    return QStringLiteral(R"({"role":"%5","storeUid":"%1","storeName":"%2","warehouseUid":"%3","warehouseName":"%4",)"
                          R"("warehouseAccessUid":"%3-%5"})")
        .arg(QLatin1String(store), QLatin1String(storeName), QLatin1String(warehouse), QLatin1String(name),
             QLatin1String(role))
        .toUtf8();
}

QByteArray accessPage(const QList<QByteArray>& entries, int page, int total)
{
    // total is the count over all pages, not the number of entries passed in. Two entries with a
    // total of 3 tell the reader that another page follows.
    QByteArray body = "{\"items\":[";
    for (int i = 0; i < entries.size(); ++i)
        body += (i ? "," : "") + entries.at(i);
    return body + "],\"paging\":{\"pageNumber\":" + QByteArray::number(page)
        + ",\"pageSize\":100,\"totalCount\":" + QByteArray::number(total) + "}}";
}

QByteArray stockRow(const char* warehouse, qint64 quantity)
{
    // Chained arg calls fill the lowest number still open, so the warehouse goes to %1 even though
    // %2 comes first in the text. Quantities are in hundredths: 250 is shown as 2,5.
    return QStringLiteral(R"({"locationLabel":"","maxStockLevel":0,"minStockLevel":0,"quantityReserved":0,)"
                          R"("quantityStock":%2,"storeUid":"store-dd","storeName":"Storgata","warehouseUid":"%1",)"
                          R"("warehouseName":"x"})")
        .arg(QLatin1String(warehouse))
        .arg(quantity)
        .toUtf8();
}

// The device of store "store-dd" of tenant "tenant-dd", and repositories over a recording client.
class DomainDropdowns : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The widgets under test are built later, in the test bodies, so key router, device and
        // user are all in place by then.
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-dd");
        info.tenantInfo.name = QStringLiteral("Demo");
        info.storeInfo.storeUid = QStringLiteral("store-dd");
        info.storeInfo.name = QStringLiteral("Storgata");
        info.storeInfo.organizationUid = QStringLiteral("org-dd");
        // Storing the device info is a task, so it is run to its end here. Otherwise a widget
        // could be built before the store is known.
        test::runTask(context.device().setDeviceInfo(info));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-dd");
        context.user().setUser(user);
        client = std::make_shared<test::RecordingClient>();
        api = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<test::FixedRegistration>()), client);
    }
    // Compares the path alone, without the query, so requests for different pages of one list are
    // found together and in sending order.
    QList<QUrl> sentTo(const QString& path) const
    {
        QList<QUrl> out;
        for (const auto& s : client->sent)
            if (s.url.path() == path)
                out.append(s.url);
        return out;
    }
    // A template because the dropdown fields have different item types. It needs only listCount
    // and listLabel.
    template <class W>
    static QStringList menuLabels(W* field)
    {
        QStringList out;
        for (int i = 0; i < field->listCount(); ++i)
            out.append(field->listLabel(i));
        return out;
    }

    // Members are built from top to bottom and destroyed in reverse, so the clock is there before
    // the device context and outlives it.
    ScopedVirtualClock clock;
    test::TestDeviceContext context;
    std::shared_ptr<test::RecordingClient> client;
    std::shared_ptr<api::CoreApi> api;
};

// Three access entries on two pages name two warehouses, and the stock answer has several rows for
// one of them. The menu must show one row per warehouse with the rows' sum.
TEST_F(DomainDropdowns, AWarehouseUnderTwoRolesIsListedOnceWithItsSummedStockFromEveryPage)
{
    client->script(QStringLiteral("GET"), QLatin1String(kAccessPath), 200,
                   accessPage({accessEntry("store-dd", "Storgata", "wh-1", "Lager", "RESERVE"),
                               accessEntry("store-dd", "Storgata", "wh-2", "Butikk", "RESERVE")},
                              1, 3));
    // A second script for the same path does not replace the first: they are used up in order, so
    // this one answers the request for page 2. It repeats wh-1 under another role.
    client->script(QStringLiteral("GET"), QLatin1String(kAccessPath), 200,
                   accessPage({accessEntry("store-dd", "Storgata", "wh-1", "Lager", "DELIVER")}, 2, 3));
    client->script(QStringLiteral("POST"), QStringLiteral("/tenants/tenant-dd/products/stock"), 200,
                   "{\"items\":[{\"productUid\":\"p-1\",\"productName\":\"Sykkel\",\"productSku\":\"S1\","
                   "\"totalQuantityReserved\":0,\"totalQuantityStock\":550,\"warehouseStockDetails\":["
                       + stockRow("wh-1", 250) + "," + stockRow("wh-1", 50) + "," + stockRow("wh-2", 250)
                       + "]}],\"paging\":{\"pageNumber\":1,\"pageSize\":50,\"totalCount\":1}}");
    // The widgets get plain pointers to the repositories, so these are declared first and outlive
    // them.
    WarehouseRepository warehouses(api);
    StockRepository stock(api);
    FutureWarehouseAccessDropdownWidget dropdown({.warehouseRepository = &warehouses,
                                                  .stockRepository = &stock,
                                                  .storeUid = QStringLiteral("store-dd"),
                                                  .role = WarehouseAccessRoleENUM::deliver,
                                                  .selectedWarehouseUid = QStringLiteral("wh-2"),
                                                  .productUid = QStringLiteral("p-1")});
    ASSERT_TRUE(dropdown.field());
    EXPECT_EQ(menuLabels(dropdown.field()), QStringList({QStringLiteral("Lager"), QStringLiteral("Butikk")}));
    // The preselected warehouse was listed only under RESERVE, though the widget asks for DELIVER.
    // The role goes into the request, and the entries that come back are not filtered by it again.
    EXPECT_EQ(dropdown.field()->value()->warehouseUid, QStringLiteral("wh-2"));
    EXPECT_EQ(dropdown.field()->face()->state().label, QStringLiteral("Select warehouse *"));
    // listSuffix hands over a label that the caller must delete, which is why each one is deleted
    // after its text is read.
    auto* suffix = qobject_cast<QLabel*>(dropdown.field()->listSuffix(0));
    ASSERT_TRUE(suffix);
    // The two rows of wh-1 add up: 250 + 50 = 300 hundredths, shown as 3 without decimals. The
    // single row of wh-2 gives 2,5 with a decimal comma.
    EXPECT_EQ(suffix->text(), QStringLiteral("3 in stock"));
    delete suffix;
    suffix = qobject_cast<QLabel*>(dropdown.field()->listSuffix(1));
    EXPECT_EQ(suffix->text(), QStringLiteral("2,5 in stock"));
    delete suffix;

    const QList<QUrl> pages = sentTo(QLatin1String(kAccessPath));
    ASSERT_EQ(pages.size(), 2) << "every page of the access list";
    EXPECT_EQ(QUrlQuery(pages.at(1)).queryItemValue(QStringLiteral("pageNumber")), QStringLiteral("2"));
    EXPECT_EQ(QUrlQuery(pages.at(0)).queryItemValue(QStringLiteral("warehouseRole")), QStringLiteral("DELIVER"));
    // The stock request comes last, because it needs the warehouse uids from all access pages. It
    // names wh-1 once, so repeats are removed before asking.
    const auto body = client->sent.last().bodyText().value_or(QString());
    EXPECT_TRUE(body.contains(QStringLiteral("\"warehouseUids\":[\"wh-1\",\"wh-2\"]"))) << body.toStdString();
}

// The only warehouse belongs to store-x while the device is in store-dd, so the same answer gives
// one row or none depending on onlyLocalWarehouses.
TEST_F(DomainDropdowns, AStockAnswerWithoutItemsShowsZeroAndOnlyLocalCanLeaveNoRows)
{
    client->script(QStringLiteral("GET"), QLatin1String(kAccessPath), 200,
                   accessPage({accessEntry("store-x", "Bryggen", "wh-9", "Bryggen Lager", "RESERVE")}, 1, 1));
    client->script(QStringLiteral("POST"), QStringLiteral("/tenants/tenant-dd/products/stock"), 200,
                   "{\"items\":[],\"paging\":{\"pageNumber\":1,\"pageSize\":50,\"totalCount\":0}}");
    WarehouseRepository warehouses(api);
    StockRepository stock(api);
    FutureWarehouseAccessDropdownWidget withStock({.warehouseRepository = &warehouses,
                                                   .stockRepository = &stock,
                                                   .storeUid = QStringLiteral("store-dd"),
                                                   .productUid = QStringLiteral("p-1")});
    ASSERT_TRUE(withStock.field());
    auto* suffix = qobject_cast<QLabel*>(withStock.field()->listSuffix(0));
    ASSERT_TRUE(suffix);
    // A warehouse missing from the stock answer still gets a suffix, with zero, instead of a blank
    // one.
    EXPECT_EQ(suffix->text(), QStringLiteral("0 in stock"));
    delete suffix;

    client->script(QStringLiteral("GET"), QLatin1String(kAccessPath), 200,
                   accessPage({accessEntry("store-x", "Bryggen", "wh-9", "Bryggen Lager", "RESERVE")}, 1, 1));
    // With no product uid and no stock repository, this widget is about the access list alone.
    FutureWarehouseAccessDropdownWidget local(
        {.warehouseRepository = &warehouses, .storeUid = QStringLiteral("store-dd"), .onlyLocalWarehouses = true});
    ASSERT_TRUE(local.field());
    // Having no rows is not the same as having failed: the field exists, is empty and is still
    // required, so the user cannot pass it by leaving it blank.
    EXPECT_EQ(local.field()->listCount(), 0);
    EXPECT_TRUE(local.field()->settings().isRequired);
}

// A failed load builds no field, and the loading frame stays as the content. Code that uses
// field() must therefore be ready for null. The customer group multiselect behaves differently and
// shows an error view.
TEST_F(DomainDropdowns, AFailedAccessListKeepsTheLoadingFrame)
{
    client->script(QStringLiteral("GET"), QLatin1String(kAccessPath), 500,
                   R"({"code":"ErrInternal","message":"down"})");
    WarehouseRepository warehouses(api);
    FutureWarehouseAccessDropdownWidget dropdown(
        {.warehouseRepository = &warehouses, .storeUid = QStringLiteral("store-dd")});
    EXPECT_EQ(dropdown.field(), nullptr);
    EXPECT_TRUE(qobject_cast<DropdownLoadingFrame*>(dropdown.content()));
}

// Builds a tenant user from a tenant role and pairs of store uid and store role. The uids should
// match those in the store list, as access is tied to stores by uid.
TenantUser tenantUserWith(TenantRoleENUM role, QList<std::pair<const char*, StoreRoleENUM>> access)
{
    TenantUser u;
    u.tenantRole = role;
    for (const auto& [store, storeRole] : access) {
        TenantUserStoreAccess a;
        a.storeUid = QLatin1String(store);
        a.storeRole = storeRole;
        u.storeAccess.append(a);
    }
    return u;
}

TEST(StoreAccessFilter, AdminsSeeEveryStoreAndRegularUsersNoneOfTheBackOfficeOnes)
{
    QList<Store> stores;
    for (const char* uid : {"s-1", "s-2", "s-3"}) {
        Store s;
        s.storeUid = QLatin1String(uid);
        s.name = QLatin1String(uid);
        stores.append(s);
    }
    // Either of these roles at a store is enough for that store to be shown.
    const QList<StoreRoleENUM> backOffice = {StoreRoleENUM::backoffice, StoreRoleENUM::admin};
    struct Case {
        const char* name;
        TenantUser user;
        QList<StoreRoleENUM> roles;
        QStringList expected;
    };
    // A tenant admin sees all stores without a single access entry. Others see a store only if
    // their role at that very store is among those asked for: back office at s-3 does not open
    // s-1, where the user is regular. An empty role list turns the filter off, even for a user
    // with no access at all.
    const Case cases[] = {
        {"tenant admin", tenantUserWith(TenantRoleENUM::admin, {}), backOffice, {"s-1", "s-2", "s-3"}},
        {"regular access only",
         tenantUserWith(TenantRoleENUM::access, {{"s-1", StoreRoleENUM::regular}}),
         backOffice,
         {}},
        {"back office at one",
         tenantUserWith(TenantRoleENUM::access, {{"s-3", StoreRoleENUM::backoffice}, {"s-1", StoreRoleENUM::regular}}),
         backOffice,
         {"s-3"}},
        {"no roles asked", tenantUserWith(TenantRoleENUM::access, {}), {}, {"s-1", "s-2", "s-3"}},
    };
    for (const Case& c : cases) {
        TallyraUser user;
        user.tenantUser = c.user;
        QStringList seen;
        for (const Store& s : FutureStoreDropdownWidget::storesWithAccess(stores, user, c.roles))
            seen.append(s.storeUid);
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

TEST(ListDropdowns, ReasonsByCodeProvidersByMethodAndAddressesWithoutEmptyParts)
{
    QList<Reason> reasons;
    // Given out of order on purpose: B2, A1, A10 must come out as A1, A10, B2.
    for (const char* code : {"B2", "A1", "A10"})
        reasons.append(Reason{QLatin1String(code), QStringLiteral("Reason ") + QLatin1String(code), false});
    ReasonDropdownWidget reasonField(
        {.reasons = reasons, .reasonType = ReasonTypeENUM::rma, .selectedCode = QStringLiteral("A10")});
    QStringList order;
    for (const Reason& r : reasonField.items())
        order.append(r.code);
    EXPECT_EQ(order, QStringList({"A1", "A10", "B2"}));
    // The selection goes by code, not by position: A10 is third in the list passed in but second
    // after sorting.
    EXPECT_EQ(reasonField.value()->code, QStringLiteral("A10"));
    EXPECT_EQ(reasonField.face()->state().label, QStringLiteral("RMA-reason *"));

    // Uses one string as both uid and name, which is enough here because pairs are looked up by
    // uid.
    auto pair = [](const char* provider, const char* method) {
        DeliveryProviderWithMethod p;
        p.deliveryProvider.deliveryProviderUid = QLatin1String(provider);
        p.deliveryProvider.name = QLatin1String(provider);
        p.deliveryProviderMethod.deliveryProviderMethodUid = QLatin1String(method);
        p.deliveryProviderMethod.name = QLatin1String(method);
        return p;
    };
    const QList<DeliveryProviderWithMethod> providers = {pair("posten", "home"), pair("bring", "pickup"),
                                                         pair("bring", "home")};
    // Two pairs have the method "home", at index 0 and index 2. Without a provider uid the earlier
    // one is taken.
    EXPECT_EQ(DeliveryProviderDropdownWidget::initialPair(
                  {.providers = providers, .selectedMethodUid = QStringLiteral("home")}),
              providers.at(0))
        << "the first pair with the method";
    // With a provider uid both parts must match. Index 0 has the right method but another
    // provider, and index 1 the right provider but another method, so index 2 is chosen.
    EXPECT_EQ(DeliveryProviderDropdownWidget::initialPair({.providers = providers,
                                                           .selectedMethodUid = QStringLiteral("home"),
                                                           .selectedProviderUid = QStringLiteral("bring")}),
              providers.at(2));

    // Only street and city are set. The fields left empty must not add commas or spaces to the
    // label.
    StoreAddress address;
    address.address = QStringLiteral("Storgata 1");
    address.city = QStringLiteral("Oslo");
    EXPECT_EQ(StoreAddressDropdownWidget::addressLabel(address), QStringLiteral("Storgata 1, Oslo"));
}

// Builds the widget twice, once over a failed answer and once over a good one, since each widget
// loads the groups when it is constructed.
TEST_F(DomainDropdowns, TheCustomerGroupMultiselectShowsAnErrorViewWhenTheGroupsFail)
{
    client->script(QStringLiteral("GET"), QStringLiteral("/tenants/tenant-dd/customer-groups"), 503,
                   R"({"code":"ErrUnavailable","message":"Try later"})");
    CustomerGroupRepository groups(api);
    FutureCustomerGroupMultiselectDropdownWidget failing({.repository = &groups});
    auto* error = qobject_cast<GlobalErrorWidget*>(failing.content());
    ASSERT_TRUE(error);
    // Gathers the text of every label inside the error view, so the check does not depend on which
    // label holds the title.
    QStringList texts;
    for (QLabel* l : error->findChildren<QLabel*>())
        texts.append(l->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("Could not load customer groups"))) << texts.join(u'|').toStdString();
    // The error view has no buttons here, so it offers no retry.
    EXPECT_TRUE(error->buttons().isEmpty());

    client->script(
        QStringLiteral("GET"), QStringLiteral("/tenants/tenant-dd/customer-groups"), 200,
        R"({"items":[{"customerGroupUid":"g-1","name":"Klubb","createdBy":"","createdAt":"2026-01-01T00:00:00Z",)"
        R"("lastModifiedBy":"","lastModifiedAt":"2026-01-01T00:00:00Z"},{"customerGroupUid":"g-2","name":"VIP",)"
        R"("createdBy":"","createdAt":"2026-01-01T00:00:00Z","lastModifiedBy":"","lastModifiedAt":"2026-01-01T00:00:00Z"}],)"
        R"("paging":{"pageNumber":1,"pageSize":100,"totalCount":2}})");
    FutureCustomerGroupMultiselectDropdownWidget loaded({.repository = &groups, .selectedCustomerGroupUids = {"g-2"}});
    ASSERT_TRUE(loaded.dropdown());
    // Only the uid is passed in. Its name can be shown because the loaded groups supply it: g-2
    // becomes VIP.
    EXPECT_EQ(loaded.dropdown()->selectionLabels(), QStringList({"VIP"}));
    const QUrl sent = client->sent.last().url;
    // Sorting by name is asked of the backend through the query.
    EXPECT_EQ(QUrlQuery(sent).queryItemValue(QStringLiteral("sortBy")), QStringLiteral("name"));
}

} // namespace

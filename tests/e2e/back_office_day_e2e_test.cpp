#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_cubit.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "backoffice/internal_purchase_orders/create/internal_purchase_order_create_cubit.h"
#include "backoffice/internal_purchase_orders/open/internal_purchase_order_open_form_cubit.h"
#include "backoffice/purchase_orders/create/create_purchase_order_cubit.h"
#include "backoffice/purchase_orders/open/add_product/add_product_form_dialog.h"
#include "backoffice/purchase_orders/open/add_product/purchase_order_add_product_form_cubit.h"
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_cubit.h"
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_cubit.h"
#include "backoffice/rma_orders/create_rma_order/cubit/create_rma_order_cubit.h"
#include "backoffice/rma_orders/rma_order_open/cubit/rma_order_open_cubit.h"
#include "core/keyboard/key_router.h"
#include "core/root/app_root.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/campaign/campaign_requests.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order/order_requests.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/price/pricelist.h"
#include "data/models/price/pricelist_price.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "data/models/purchasing/rma_order.h"
#include "data/models/stock/warehouse_stock_log.h"
#include "data/models/stock/warehouse_stock_log_search.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/repository/campaign_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/price_repository.h"
#include "data/repository/product_group_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/rma_order_repository.h"
#include "data/repository/service_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/store_repository.h"
#include "data/user/user_manager.h"
#include "features/products/scan_product/scan_product_cubit.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/add_product_to_order.h"
#include "features/serialnumber/serialnumber_input_service.h"
#include "l10n/app_localizations.h"
#include "standin/areas/campaigns.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/client_harness.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/TenantExtensionSchema.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;
using Action = PurchaseOrderReservationsActionTypeENUM;

namespace back_office_day_e2e {

const QString kTenant = QStringLiteral("tenant-demo");
const QString kStorgata = QStringLiteral("store-demo-1");
const QString kLager = QStringLiteral("warehouse-demo-1");

// The lifetime is 24 hours. The first test jumps from 09:00 to 15:30, which is 23400 seconds, so a
// token handed out in SetUp is still well inside its 86400 seconds when the afternoon steps use
// it.
ClientHarness::Options dayHarnessOptions()
{
    ClientHarness::Options o;
    // The stand-in's clock moves on by hours during the day.
    o.tokenTtlSeconds = 86400;
    return o;
}

// A back-office day at Storgata, through the client's controllers and repositories against one
// stand-in, on its clock (the last day of 2026 from 09:00 UTC): what the back office sets reaches the
// counter, a counter reservation meets its purchase, goods go back to the supplier and to Bryggen, and
// the stock and serial histories hold every move with its reference and cost. After each step the
// test reads the stand-in's store. Bryggen's PC (BERGEN01) speaks to the stand-in directly.
class BackOfficeDayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        // The application root gets plain pointers to members of this fixture, so they are valid
        // just as long as the fixture lives. TearDown swaps them for null before the members are
        // destroyed.
        AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
        AppRoot::self().replace<UserManager>(&users);
        AppRoot::self().replace<SerialnumberInputService>(&serials);
        at(9, 0);
        h.linkDemoDevice();
        // The signed-in user is put together by hand and given to the user manager directly,
        // without a login screen. The admin role is there because the tests create campaigns,
        // purchase orders and returns.
        TallyraUser kari;
        kari.username = "1001";
        kari.password = "demo1001";
        kari.tenantUid = kTenant;
        TenantUser tenantUser;
        tenantUser.tenantUserUid = "user-demo-1";
        tenantUser.tenantRole = TenantRoleENUM::admin;
        kari.tenantUser = tenantUser;
        users.setUser(kari);
        // The tenant's SMS extension, off in the demo data, switched on.
        for (api::TenantExtensionSchema& e : h.standin().store().tenant.extensions)
            if (e.extensionCode == api::ExtensionCodeENUM::sms)
                e.active = true;
        // The inner runTask finishes fetching the device info before the outer one starts to save
        // it. The store the device belongs to comes with this info, so it has to follow the
        // linking.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
        // Purchase order 40101, sent to the supplier: helmets at 299,50 and serial-numbered bikes.
        h.standin()
            .store()
            .table(QStringLiteral("purchaseOrders"))
            .put(QStringLiteral("po-receiving-1"), test::loadWireFixture("receiving", "standin_purchase_order.json"));
    }
    // The order matters: close the cubits, let pending work run out, and then take the services
    // away. Taking the services away first would leave late continuations looking up null.
    void TearDown() override
    {
        // Closers run in the order the cubits were opened. An ASSERT that ends a test early still
        // leads here, so cubits opened up to that point are closed too.
        for (auto& c : closers)
            c();
        // Closing can leave queued events and unfinished coroutines behind. They are pumped here,
        // while the notifier, the user manager and the serial number service can still be found.
        test::settle();
        // The services are withdrawn in the reverse order of their registration in SetUp.
        AppRoot::self().replace<SerialnumberInputService>(nullptr);
        AppRoot::self().replace<UserManager>(nullptr);
        AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
    }

    // Sets an absolute time on the fixed test day, in UTC; it does not add to the present time.
    // Call it with rising times, since the history checks depend on the order of the moves. The
    // evening campaign is tested by going from at(10, 0) to at(15, 30) across its start at 15:00.
    void at(int hour, int minute)
    {
        h.standin().setClock(QDateTime(QDate(2026, 12, 31), QTime(hour, minute), Qt::UTC));
    }

    // ---- What the stand-in holds

    api::OrderResponseSchema storedOrder(const QString& uid)
    {
        // Reads the table directly, without the API, and returns a copy. The copy does not follow
        // later changes, so a test has to call this again after each step that alters the order.
        // If the order is missing the test is marked failed and an empty order is returned, so the
        // caller goes on to find no lines instead of reading an empty optional.
        const auto o = h.standin().store().table(standin::order_figures::kOrders).get<api::OrderResponseSchema>(uid);
        EXPECT_TRUE(o) << uid.toStdString();
        return o.value_or(api::OrderResponseSchema{});
    }
    // The result points into the order passed in, so that order must outlive it. Keep the order in
    // a named variable if the pointer is used in later statements; a temporary order is good just
    // until the end of the full expression, as in `lineOf(storedOrder(uid),
    // "...")->reservationType`. The first line with the product wins, and a missing line fails the
    // test and gives null.
    static const api::OrderItemResponseSchema* lineOf(const api::OrderResponseSchema& o, const char* productUid)
    {
        for (const auto& l : o.items)
            if (l.productUid == QLatin1String(productUid))
                return &l;
        ADD_FAILURE() << "no line of " << productUid;
        return nullptr;
    }
    // A discount lists the uids of the lines it covers, so the link is looked up from the
    // discount's side. Null is a normal answer here and not a failure: tests use it to show that a
    // line has no discount. The pointer has the same lifetime rule as the one from lineOf.
    static const api::OrderDiscountResponseSchema* discountOf(const api::OrderResponseSchema& o,
                                                              const api::OrderItemResponseSchema& line)
    {
        for (const auto& d : o.discounts)
            if (d.orderItemUids.contains(line.orderItemUid))
                return &d;
        return nullptr;
    }
    // A missing campaign fails the test but still yields an empty object, on which `value(key,
    // fallback)` works and gives the fallback. The comparison after it then fails with a readable
    // message.
    api::Json storedCampaign(const QString& uid)
    {
        const api::Json* c = h.standin().store().table(standin::campaign_figures::kCampaigns).find(uid);
        EXPECT_TRUE(c) << uid.toStdString();
        return c ? *c : api::Json::object();
    }
    // Looks in the seeded order po-receiving-1 alone, which SetUp has put in the store; the order
    // is dereferenced without a check. For orders made during a test use storedPurchaseOrder.
    api::Json purchaseLine(const char* uid)
    {
        const api::Json* po = h.standin().store().table(QStringLiteral("purchaseOrders")).find("po-receiving-1");
        for (const api::Json& l : po->at("items"))
            if (l.value("purchaseOrderItemUid", std::string()) == uid)
                return l;
        ADD_FAILURE() << "no purchase line " << uid;
        return api::Json::object();
    }
    // Stock rows are keyed "product/warehouse", for example "product-bike-1/warehouse-demo-1". A
    // product with no row counts as zero stock, so a before and after comparison also works for a
    // product the warehouse has not held yet. The figure is in hundredths: selling one visor
    // lowers it by 100.
    qint64 stockOf(const char* productUid, const char* warehouse = "warehouse-demo-1")
    {
        const api::Json* row = h.standin()
                                   .store()
                                   .table(QStringLiteral("stock"))
                                   .find(QLatin1String(productUid) + u'/' + QLatin1String(warehouse));
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }
    // A serial-numbered unit is in stock as long as its row exists; the row's content is not
    // looked at. The key is "warehouse|product|serial", with the warehouse and the bike product
    // fixed.
    bool unitHeld(const char* serial)
    {
        return h.standin()
            .store()
            .table(QStringLiteral("serialUnits"))
            .contains(QStringLiteral("warehouse-demo-1|product-bike-1|%1").arg(QLatin1String(serial)));
    }
    // The filter looks at the row's own templateType, while the caller gets the nested
    // notification object, where the recipient and the order uid are found.
    QList<api::Json> notifications(const char* templateType)
    {
        QList<api::Json> out;
        for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("notifications")).rows())
            if (row.value("templateType", "") == templateType)
                out << row.at("notification");
        return out;
    }

    // ---- Bryggen's PC, straight to the stand-in

    QJsonObject bryggen(const QByteArray& method, const QString& path, const QByteArray& body = {}, int status = 200)
    {
        // The first call links the PC and signs in, and later calls reuse the token. It is kept in
        // the fixture, and since GoogleTest builds a new fixture for each test, each test that
        // needs it links once.
        if (bryggenAccess.isEmpty()) {
            const QByteArray link = QJsonDocument(QJsonObject{{"appId", api::ApiConfig::applicationId()},
                                                              {"userCode", "1001"},
                                                              {"password", "demo1001"},
                                                              {"systemInformation", "Bryggen PC"}})
                                        .toJson(QJsonDocument::Compact);
            // Only the link is checked here. If the sign-in after it fails, the token comes out
            // empty and the failure shows up as a wrong status on the first real call.
            const auto linked = h.standin().answer("POST", "/device/BERGEN01/link", {}, link);
            EXPECT_EQ(linked.status, 200) << linked.body.constData();
            // Access takes two tokens: linking gives a device token, and that one is sent as the
            // bearer when signing in, which gives the access token used for the tenant's calls.
            const QByteArray device =
                "Bearer " + QJsonDocument::fromJson(linked.body).object().value("token").toString().toLatin1();
            const auto login =
                h.standin().answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
            bryggenAccess =
                "Bearer " + QJsonDocument::fromJson(login.body).object().value("accessToken").toString().toLatin1();
        }
        // The path must begin with a slash, because it is added straight after the tenant. For
        // example "/stores/store-demo-1/receivements" becomes
        // "/tenants/tenant-demo/stores/store-demo-1/receivements". The expected status is 200
        // unless the caller gives another, and the body the server sent is printed on a mismatch.
        // A reply that is not a JSON object comes back as an empty object.
        const auto a = h.standin().answer(method, "/tenants/tenant-demo" + path, bryggenAccess, body);
        EXPECT_EQ(a.status, status) << method.constData() << " " << path.toStdString() << ": " << a.body.constData();
        return QJsonDocument::fromJson(a.body).object();
    }
    // Storgata's PC on the calls the client has no controller for here.
    QJsonObject storgata(const QByteArray& method, const QString& path, const QByteArray& body = {}, int status = 200)
    {
        // Works like bryggen(), but with a token from the first store's device. These requests go
        // past the client, so cubits that are already open do not learn of the change by
        // themselves.
        const auto a = h.standin().answer(method, "/tenants/tenant-demo" + path, accessToken().toLatin1(), body);
        EXPECT_EQ(a.status, status) << method.constData() << " " << path.toStdString() << ": " << a.body.constData();
        return QJsonDocument::fromJson(a.body).object();
    }
    // Gets its own session for OFFICE01 through the same two steps, linking and signing in. It is
    // separate from the session the harness client holds, so direct calls keep acting as the first
    // store's PC whichever device onThePc has chosen for the client.
    QString accessToken()
    {
        if (storgataAccess.isEmpty()) {
            const QByteArray link = QJsonDocument(QJsonObject{{"appId", api::ApiConfig::applicationId()},
                                                              {"userCode", "1001"},
                                                              {"password", "demo1001"},
                                                              {"systemInformation", "Storgata back office"}})
                                        .toJson(QJsonDocument::Compact);
            const auto linked = h.standin().answer("POST", "/device/OFFICE01/link", {}, link);
            const QByteArray device =
                "Bearer " + QJsonDocument::fromJson(linked.body).object().value("token").toString().toLatin1();
            const auto login =
                h.standin().answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
            storgataAccess =
                "Bearer " + QJsonDocument::fromJson(login.body).object().value("accessToken").toString().toLatin1();
        }
        return QString::fromLatin1(storgataAccess);
    }

    // The client as the PC of the demo device code: linked, signed in again, its store read.
    void onThePc(const QString& deviceCode)
    {
        // The three steps belong together and in this order. The device is linked first, then the
        // old sign-in is dropped, and then the device info is read again under the new device.
        h.linkDemoDevice(deviceCode);
        // Clearing the saved access token makes the client sign in again. Otherwise it would go on
        // with the token it got as the previous device.
        runTask(h.device().saveAccessToken(QString()));
        // The saved device info still describes the previous PC and its store, so it is replaced
        // before a test uses the client as the new one.
        runTask(h.device().setDeviceInfo(DeviceInfo::fromTallyraCore(runTask(h.api().deviceApi->getDeviceInfo()))));
    }

    // ---- The controllers

    std::shared_ptr<CampaignOpenCubit> openCampaign(const QString& uid)
    {
        // Returns a cubit whose campaign is already loaded, which the callers need: they activate
        // it or read `state().campaign()` right away.
        const auto api = h.api().coreApi;
        auto cubit =
            CampaignOpenCubit::create(uid, CampaignRepository(api), ProductGroupRepository(api), StoreRepository(api));
        // The lambda holds a copy of the shared pointer, so the cubit lives until the fixture is
        // gone, even if the caller drops its own copy or reassigns the variable.
        closers.append([cubit] { cubit->close(); });
        // The cubit loads by itself after creation, so the event loop is pumped until the data is
        // there. Giving up marks the test failed but still returns the cubit.
        EXPECT_TRUE(test::pumpUntil([&] { return cubit->state().campaignData.isComplete(); }, 10000));
        return cubit;
    }
    // The request is taken by value, so the end date and the store set here do not reach the
    // caller's object. Whatever the caller put in those two fields is overwritten.
    Campaign createCampaign(CampaignCreate create)
    {
        create.validTo = api::DateTime::utc(2027, 12, 31);
        // Campaigns apply to the first store alone, the one whose counter makes the sale.
        create.storeUids = {kStorgata};
        return runTask(CampaignRepository(h.api().coreApi).createCampaign(create, kTenant));
    }
    // The receiving controller takes in helmets, with every reservation it can use or none.
    Receivement receiveHelmets(qint64 quantity, bool withReservations)
    {
        return receive(QStringLiteral("po-receiving-1"), QStringLiteral("rcv-line-helmet"), quantity, withReservations);
    }
    // Runs a whole receivement through the cubit: load, change one line, submit. The result is the
    // created receivement, whose uid the history checks look for later. A failed submit marks the
    // test failed and returns a default receivement.
    Receivement receive(const QString& purchaseOrderUid, const QString& lineUid, qint64 quantity, bool withReservations)
    {
        const auto api = h.api().coreApi;
        // A new cubit is made for each receivement, so a second delivery starts from what the
        // purchase order holds after the first one.
        auto receiving = PurchaseOrderReceivementCubit::create(
            {PurchaseRepository(api), ReceivementRepository(api), WarehouseRepository(api), OrderRepository(api)},
            purchaseOrderUid, kStorgata, ReceivementModeENUM::receive, std::nullopt);
        closers.append([receiving] { receiving->close(); });
        EXPECT_TRUE(test::pumpUntil([&] { return receiving->state().initStatus.isComplete(); }, 10000));
        // Copies the line out of the loaded state. The line must exist on the order, as the result
        // is dereferenced at once, and the order must be loaded, which the wait above takes care
        // of.
        const auto helmet = *receiving->state().getItem(lineUid);
        // One change carries the quantity together with the reservations it shall fill. With
        // withReservations false the list is empty, so the goods come in without being tied to a
        // customer's order line.
        runTask(
            receiving->onItemChanged(lineUid,
                                     {quantity, std::nullopt,
                                      withReservations ? receivement_rules::reservationsThatReceivementCanUse(helmet)
                                                       : QList<OrderItemReservation>{}}));
        runTask(receiving->onSubmitted());
        EXPECT_TRUE(receiving->state().createReceivementState.isComplete())
            << receiving->state().createReceivementState.error.value_or("").toStdString();
        return receiving->state().createReceivementState.result.value_or(Receivement{});
    }
    // Fetches the order through the client's repository, as its screens do, and gives the client's
    // model. storedPurchaseOrder reads the raw row instead; use that one to check what the server
    // holds.
    PurchaseOrder purchaseOrder(const QString& uid = QStringLiteral("po-receiving-1"))
    {
        return runTask(PurchaseRepository(h.api().coreApi).getPurchaseOrder(uid, kStorgata, kTenant));
    }
    // Returns a copy of the row, so call it again after each step. A missing order fails the test
    // and gives an empty object, on which `value()` still works but `at("items")` throws.
    api::Json storedPurchaseOrder(const QString& uid)
    {
        const api::Json* po = h.standin().store().table(QStringLiteral("purchaseOrders")).find(uid);
        EXPECT_TRUE(po) << uid.toStdString();
        return po ? *po : api::Json::object();
    }
    // A return to Bergans Engros (or another supplier), finished: new, waiting for approval, sent,
    // then taken out of stock.
    RMAOrder returnToSupplier(const QString& uid, RMAOrderItemCreate line,
                              const QString& supplierUid = QStringLiteral("supplier-demo-2"))
    {
        RMAOrderRepository rma(h.api().coreApi);
        RMAOrderCreate create;
        // The uid is chosen by the caller, not by the server, which lets all the later calls and
        // the history checks name the return without reading it from a reply.
        create.storeUid = kStorgata;
        create.supplierUid = supplierUid;
        create.rmaOrderUid = uid;
        create.reason = QStringLiteral("Reklamasjon");
        (void)runTask(rma.createRMAOrder(create, kTenant));
        // The line is taken by value and is given its warehouse here, so callers fill in just the
        // product, quantity, price and serial numbers.
        line.warehouseUid = kLager;
        (void)runTask(rma.createRMAOrderItem(line, uid, kTenant));
        // The statuses are sent one at a time and in this order, approval before sending. The
        // goods are not taken out by these two steps but by finalizing afterwards.
        for (RMAOrderStatusRequestENUM s :
             {RMAOrderStatusRequestENUM::waitingForApproval, RMAOrderStatusRequestENUM::sentToSupplier}) {
            RMAOrderUpdate u;
            u.status = s;
            (void)runTask(rma.updateRMAOrder(u, uid, kTenant));
        }
        EXPECT_FALSE(runTask(rma.finalizeRMAOrder(uid, kTenant)).isEmpty()) << "the stock report";
        // Read again after finalizing, so that the caller gets the finished return and not the one
        // from the last status change.
        return runTask(rma.getRMAOrder(uid, kTenant));
    }

    // The order of these members matters, because C++ builds them from top to bottom and destroys
    // them from bottom to top. The virtual clock is there before the harness is built and outlives
    // it.
    ScopedVirtualClock vc;
    // The three services stand above the harness, so they are destroyed after it. Their addresses
    // are what SetUp hands to the application root.
    TokenRefreshNotifier notifier;
    UserManager users;
    SerialnumberInputService serials;
    ClientHarness h{dayHarnessOptions()};
    // Must stay below the harness, since its initializer reads the API objects from it.
    RepositoryHolder repositories{h.api().corePublicApi, h.api().deviceApi, h.api().coreApi};
    // Declared after the harness and the repositories, so the cubits held by these lambdas are let
    // go first, while what they were built from still exists.
    QList<std::function<void()>> closers;
    // These are ready-made header values with "Bearer " in front, one for each store's PC. Empty
    // means that the PC has not been linked yet in this test.
    QByteArray bryggenAccess;
    QByteArray storgataAccess;
};

} // namespace back_office_day_e2e

using namespace back_office_day_e2e;

// The morning sets up campaigns, the counter sells under them, and the afternoon moves goods in
// and out. The end of the test counts the day's stock moves for each product, so an extra sale,
// receivement or transfer of a visor, helmet or bike anywhere above makes those counts wrong.
TEST_F(BackOfficeDayEndToEnd, WhatTheBackOfficeSetsReachesTheCounterAndEveryMoveIsInTheHistories)
{
    const auto api = h.api().coreApi;

    // ---- 09:00 A pricelist price: the visor at 199,00 in "Butikkpris Storgata", by a pricelist campaign.
    PriceRepository prices(api);
    PricelistCreate list;
    list.name = QStringLiteral("Butikkpris Storgata");
    list.externalId = QString();
    // The pricelist gets its uid from the server, and both the price below and the campaign after
    // it refer to that uid, so the list has to be made first.
    const Pricelist pricelist = runTask(prices.createPricelist(list, kTenant));
    (void)runTask(
        prices.createPricelistPrice({api::DateTime::utc(2026, 12, 1), 19900, QStringLiteral("product-sale-visor")},
                                    pricelist.pricelistUid, kTenant));
    // A campaign of the pricelist type takes its prices from the list it names, so no selection of
    // products and no discount percent is given.
    CampaignCreate byList;
    byList.name = QStringLiteral("Butikkpris Storgata");
    byList.displayName = QStringLiteral("Butikkpris");
    byList.validFrom = api::DateTime::utc(2026, 12, 1);
    byList.type = CampaignTypeENUM::pricelist;
    byList.discountType = CampaignDiscountTypeENUM::qualifiedProduct;
    byList.pricelistUid = pricelist.pricelistUid;
    const Campaign listCampaign = createCampaign(byList);
    auto listOpen = openCampaign(listCampaign.campaignUid);
    // Creating a campaign is not enough: it is activated as a separate step, here without any
    // values for the two optional arguments.
    runTask(listOpen->onCampaignActivated(std::nullopt, std::nullopt));
    EXPECT_EQ(storedCampaign(listCampaign.campaignUid).value("status", std::string()), "ACTIVE");

    // ---- A percent campaign: 20 % on the product group "Frontlys" (the helmet light, 399,00).
    CampaignCreate lights;
    lights.name = QStringLiteral("Lys 20 prosent");
    lights.displayName = QStringLiteral("Lys -20 %");
    lights.validFrom = api::DateTime::utc(2026, 12, 1);
    lights.type = CampaignTypeENUM::campaign;
    lights.discountType = CampaignDiscountTypeENUM::qualifiedProduct;
    const Campaign lightCampaign = createCampaign(lights);
    auto lightOpen = openCampaign(lightCampaign.campaignUid);
    // The selection names a product group and not the light itself, so the sale later shows that
    // the light is found through the group it belongs to.
    runTask(lightOpen->onAddItemsToCampaignSelection(CampaignSelectionItemInclusionENUM::include,
                                                     CampaignSelectionItemTypeENUM::productGroup,
                                                     {QStringLiteral("group-4-2-1")}));
    // The rules cubit is given the campaign as the open cubit holds it at this moment. It is
    // therefore made after the selection has been added, so that it starts from a campaign with
    // its products.
    auto rules =
        std::make_shared<CampaignDiscountAndRulesCubit>(lightOpen->state().campaign(), CampaignRepository(api));
    closers.append([rules] { rules->close(); });
    rules->onDiscountTypeChanged(CampaignDiscountInputType::percentage);
    // Percentages are in hundredths, so 2000 is 20,00 percent. The discount type is set first,
    // because the number alone does not tell whether it is a percent or an amount.
    rules->onDiscountAmountChanged(2000);
    runTask(rules->onSubmitted());
    ASSERT_TRUE(rules->state().saveState.isComplete()) << rules->state().saveState.error.value_or("").toStdString();
    // The two cubits do not share state. The saved campaign is handed back to the open cubit
    // before activation, so that it activates the campaign with the discount and not its older
    // copy.
    lightOpen->onCampaignUpdated(*rules->state().saveState.result);
    runTask(lightOpen->onCampaignActivated(std::nullopt, std::nullopt));
    const api::Json storedLights = storedCampaign(lightCampaign.campaignUid);
    EXPECT_EQ(storedLights.value("status", std::string()), "ACTIVE");
    EXPECT_EQ(storedLights.value("discountPercent", qint64(0)), 2000);

    // ---- A campaign from 15:00: 10 % on the helmet (1 799,00), scheduled.
    CampaignCreate evening;
    evening.name = QStringLiteral("Kveldssalg hjelm");
    evening.displayName = QStringLiteral("Kveldssalg");
    // The start lies six hours after the time on the clock. The sale at 10:00 must not get this
    // discount, and the change at 15:30 must.
    evening.validFrom = api::DateTime::utc(2026, 12, 31, 15);
    evening.type = CampaignTypeENUM::campaign;
    evening.discountType = CampaignDiscountTypeENUM::qualifiedProduct;
    const Campaign eveningCampaign = createCampaign(evening);
    auto eveningOpen = openCampaign(eveningCampaign.campaignUid);
    runTask(eveningOpen->onAddItemsToCampaignSelection(CampaignSelectionItemInclusionENUM::include,
                                                       CampaignSelectionItemTypeENUM::product,
                                                       {QStringLiteral("product-sale-helmet")}));
    // This discount is saved straight through the repository, without the rules cubit. The open
    // cubit does not hear of it, so it is told to load again below before the campaign is
    // activated.
    CampaignUpdate tenPercent;
    tenPercent.discountPercent = 1000;
    (void)runTask(CampaignRepository(api).updateCampaign(eveningCampaign.campaignUid, kTenant, tenPercent));
    runTask(eveningOpen->onInit());
    runTask(eveningOpen->onCampaignActivated(std::nullopt, std::nullopt));
    // The status is already ACTIVE at 09:00 although the campaign starts at 15:00. Being active
    // therefore does not mean being in force; the start time decides that when the line is priced.
    EXPECT_EQ(storedCampaign(eveningCampaign.campaignUid).value("status", std::string()), "ACTIVE");

    // ---- 10:00 The counter sells the visor, the light and the helmet.
    at(10, 0);
    auto sale = SaleCubit::create(SaleBackend::of(
        repositories.orderRepository(), repositories.customerRepository(), repositories.customerContactRepository(),
        repositories.deliveryRepository(), repositories.receiptRepository(), repositories.productRepository(),
        repositories.handlingRepository(), repositories.orderHandlingRepository()));
    closers.append([sale] { sale->close(); });
    runTask(sale->onInit());
    // Waits until loading has ended in any way, not just in success. Should it have failed, the
    // check for an open order after the next step stops the test.
    ASSERT_TRUE(test::pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
    runTask(sale->onCreateNewOrder(false, false));
    ASSERT_TRUE(sale->state().hasOpenOrder());
    for (const char* product : {"product-sale-visor", "product-sale-light", "product-sale-helmet"}) {
        const StoreProduct p =
            runTask(repositories.productRepository().getProductForStore(QLatin1String(product), kStorgata, kTenant));
        // The count is taken anew for each product, and the wait below is for exactly one line
        // more. The products are thereby added one after the other, and no product is sent while
        // the one before it is still on its way.
        const qsizetype before = sale->state().order.data->items.size();
        runTask(sale->onProductAdded(p, {}, 1));
        ASSERT_TRUE(test::pumpUntil([&] { return sale->state().order.data->items.size() == before + 1; }));
    }
    const QString saleUid = sale->state().order.data->orderUid;
    // Taken after all three products are in. The line and discount pointers below point into this
    // variable, so they hold until it is assigned again.
    api::OrderResponseSchema sold = storedOrder(saleUid);
    const auto* visor = lineOf(sold, "product-sale-visor");
    ASSERT_TRUE(visor);
    // The list's price replaces both the item price and the original price, so the line shows
    // 199,00 as its ordinary price and not as a reduction from a higher one. That is why no
    // discount belongs to it.
    EXPECT_EQ(visor->itemPrice, 19900);
    EXPECT_EQ(visor->originalItemPrice, 19900);
    EXPECT_EQ(visor->itemPriceOrigin, "CAMPAIGN");
    EXPECT_EQ(discountOf(sold, *visor), nullptr) << "the pricelist's price, no discount";
    const auto* light = lineOf(sold, "product-sale-light");
    ASSERT_TRUE(light);
    // Unlike the visor, the light keeps its own price and has a discount beside it, which names
    // the campaign it comes from. It is checked for null here because the fields are read next.
    const auto* lightDiscount = discountOf(sold, *light);
    ASSERT_TRUE(lightDiscount);
    EXPECT_EQ(lightDiscount->origin, api::DiscountOriginENUM::campaign);
    EXPECT_EQ(lightDiscount->campaignUid, lightCampaign.campaignUid);
    EXPECT_EQ(lightDiscount->name, "Lys 20 prosent");
    // 20 percent of 39900 is 7980, and 39900 - 7980 = 31920.
    EXPECT_EQ(light->totalPrice, 31920);
    const auto* helmet = lineOf(sold, "product-sale-helmet");
    ASSERT_TRUE(helmet);
    EXPECT_EQ(discountOf(sold, *helmet), nullptr) << "not before 15:00";
    EXPECT_EQ(helmet->totalPrice, 179900);
    // The client reads the campaign chip's name from the line's campaign discount.
    const Order& shown = *sale->state().order.data;
    for (const OrderItem& item : shown.items)
        if (item.productUid == u"product-sale-light") {
            const auto chip = shown.getOrderItemCampaignDiscount(item.orderItemUid);
            ASSERT_TRUE(chip.has_value());
            EXPECT_EQ(chip->name, "Lys 20 prosent");
        }

    // ---- 15:30 The evening campaign is in force: the next change of the sale gives it.
    at(15, 30);
    const StoreProduct helmetProduct = runTask(
        repositories.productRepository().getProductForStore(QStringLiteral("product-sale-helmet"), kStorgata, kTenant));
    // 10 percent of 179900 is 17990, and 179900 - 17990 = 161910. The product is fetched again
    // after the clock was moved, since a copy from 10:00 would not show the campaign price.
    EXPECT_EQ(helmetProduct.storeProductDetails.campaignPrice, 161910) << "the search shows it from now";
    // Moving the clock does not price the open sale again; a change to the order does. Raising the
    // quantity is that change, and 200 means two helmets.
    OrderItemUpdate two;
    two.quantityOrdered = 200;
    (void)runTask(OrderRepository(api).updateOrderItem(two, helmet->orderItemUid, saleUid, kStorgata, kTenant));
    // This assignment replaces the order the earlier pointers point into. The helmet is looked up
    // again below, and the visor, light and lightDiscount pointers must not be used from here on.
    // The update above could still read the helmet's uid because it ran before this line.
    sold = storedOrder(saleUid);
    helmet = lineOf(sold, "product-sale-helmet");
    ASSERT_TRUE(discountOf(sold, *helmet));
    EXPECT_EQ(discountOf(sold, *helmet)->campaignUid, eveningCampaign.campaignUid);
    // Both helmets get the evening price, also the one that was put on the sale before 15:00: 2 *
    // 161910 = 323820.
    EXPECT_EQ(helmet->totalPrice, 2 * 161910);
    // Paid in cash: the goods leave Storgata Lager.
    const qint64 visorsBefore = stockOf("product-sale-visor");
    // The amount is taken from the stored order and not worked out in the test. Paying all that
    // remains is what brings the settlement to complete, and the goods leave the warehouse with
    // it.
    OrderSettlementCreate cash;
    cash.amount = sold.settlementTotals.remaining;
    cash.storePaymentMethodUid = QStringLiteral("payment-method-demo-cash");
    (void)runTask(OrderRepository(api).createOrderSettlement(cash, saleUid, kStorgata, kTenant));
    sold = storedOrder(saleUid);
    EXPECT_EQ(sold.settleState, api::OrderSettleStateENUM::complete);
    EXPECT_EQ(stockOf("product-sale-visor"), visorsBefore - 100);

    // ---- A customer's order of a helmet, reserved at the counter on the purchase order's helmet line.
    OrderCreate forIngrid;
    // The order is of the type that is kept for a customer, not a sale paid on the spot, and it
    // belongs to the demo customer whose phone number the SMS check expects further down.
    forIngrid.customerUid = QStringLiteral("cust-demo-1");
    forIngrid.type = OrderTypeENUM::order;
    const Order ingrid = runTask(OrderRepository(api).createOrder(forIngrid, kStorgata, kTenant));
    OrderItemCreate helmets;
    helmets.productUid = QStringLiteral("product-demo-1");
    helmets.quantityOrdered = 100;
    const Order withHelmets =
        runTask(OrderRepository(api).createOrderItem(helmets, ingrid.orderUid, kStorgata, kTenant));
    // The line is first created as an ordinary one and then changed to wait for a purchase order
    // line. The reservation type and the line's uid go together: the type says where the unit
    // comes from, the uid says which delivery.
    OrderItemUpdate onPurchase;
    onPurchase.reservationType = SalesReservationTypeENUM::purchaseorder;
    onPurchase.purchaseOrderItemUid = QStringLiteral("rcv-line-helmet");
    onPurchase.serialnumber = QString();
    (void)runTask(OrderRepository(api).updateOrderItem(onPurchase, withHelmets.items.first().orderItemUid,
                                                       ingrid.orderUid, kStorgata, kTenant));
    // Kept in a named variable because `waiting` points into it and is read over several
    // statements.
    const api::OrderResponseSchema ingridsOrder = storedOrder(ingrid.orderUid);
    const auto* waiting = lineOf(ingridsOrder, "product-demo-1");
    // Tests both the line and its purchase order reference, as the lines after it dereference the
    // two.
    ASSERT_TRUE(waiting && waiting->reservationDetails.purchaseOrder);
    EXPECT_EQ(waiting->reservationDetails.purchaseOrder->purchaseOrderNumber, "40101");
    EXPECT_EQ(waiting->reservationDetails.purchaseOrder->purchaseOrderUid, "po-receiving-1");
    // The reservation is counted on the purchase line as well as on the order, with 100 for one
    // helmet.
    EXPECT_EQ(purchaseLine("rcv-line-helmet").value("quantityReserved", qint64(0)), 100);

    // ---- Received in two parts; the purchase line's goods fill the customer's reservation.
    const qint64 helmetsBefore = stockOf("product-demo-1");
    // The first delivery takes the reservation along and the second does not, since the one helmet
    // that was promised is covered by the first.
    const Receivement first = receiveHelmets(100, true);
    EXPECT_EQ(stockOf("product-demo-1"), helmetsBefore + 100);
    EXPECT_EQ(purchaseLine("rcv-line-helmet").value("quantityReceived", qint64(0)), 100);
    EXPECT_EQ(purchaseLine("rcv-line-helmet").value("quantityReserved", qint64(0)), 100) << "still waiting on the line";
    // The received quantity is a running total on the line: 100 after the first delivery and 200
    // after this one, not the size of the latest delivery.
    const Receivement second = receiveHelmets(100, false);
    EXPECT_EQ(stockOf("product-demo-1"), helmetsBefore + 200);
    EXPECT_EQ(purchaseLine("rcv-line-helmet").value("quantityReceived", qint64(0)), 200);
    EXPECT_NE(first.receivementUid, second.receivementUid);

    // The follow-up: the customer is texted and the helmets go to the warehouse for her.
    auto followUp = PurchaseOrderReservationsCubit::create(
        {PurchaseRepository(api), WarehouseRepository(api), OrderRepository(api), NotificationRepository(api)},
        purchaseOrder(), {Action::notifyCustomer, Action::readyToBeDeliveredOut});
    closers.append([followUp] { followUp->close(); });
    ASSERT_TRUE(test::pumpUntil([&] { return followUp->state().initStatus.isComplete(); }, 10000))
        << followUp->state().initStatus.error.value_or("").toStdString();
    // There is one customer reservation on the purchase order, so just one row is offered. The
    // count is checked before all rows are selected, or a stray row would be handled along with
    // it.
    ASSERT_EQ(followUp->state().allItems.size(), 1);
    runTask(followUp->onItemSelectionToggledAll());
    runTask(followUp->onSubmitted());
    // An action leaves the selection when it has succeeded, so an empty selection means that both
    // the SMS and the move to the warehouse went through.
    EXPECT_TRUE(followUp->state().selectedActionTypes.isEmpty()) << "every action succeeded";
    const QList<api::Json> sms = notifications("SMS_ORDER_ARRIVED_AT_STORE");
    // The size is asserted before the list is indexed. It also shows that one arrival gave one
    // message and not two.
    ASSERT_EQ(sms.size(), 1);
    EXPECT_EQ(sms[0].at("recipient"), "+4791234567");
    EXPECT_EQ(sms[0].at("orderUid"), ingrid.orderUid.toStdString());
    // After the follow-up the line no longer waits for the purchase order but holds a unit in the
    // warehouse.
    EXPECT_EQ(lineOf(storedOrder(ingrid.orderUid), "product-demo-1")->reservationType,
              api::SalesReservationTypeENUM::warehouse);

    // ---- Back to the supplier: one helmet, and two of three bikes of the purchase order by their serials.
    RMAOrderItemCreate oneHelmet;
    oneHelmet.requestedQuantity = 100;
    // The price asked back is the one the helmet was bought for, 299,50.
    oneHelmet.requestedUnitPrice = 29950;
    oneHelmet.productUid = QStringLiteral("product-demo-1");
    // A new starting level is read here, as the two receivements above have changed the stock
    // since helmetsBefore.
    const qint64 helmetsHeld = stockOf("product-demo-1");
    const RMAOrder helmetBack = returnToSupplier(QStringLiteral("rma-day-helmet"), oneHelmet);
    EXPECT_EQ(stockOf("product-demo-1"), helmetsHeld - 100);
    // Serial-numbered bikes are received one unit to a row, so the same purchase line appears
    // three times with 100 and its own serial number. The receivement's uid is given in the
    // request.
    storgata("POST", "/stores/store-demo-1/receivements",
             R"({"receivementUid":"rc-day-bikes","items":[
                 {"purchaseOrderItemUid":"rcv-line-bike","quantity":100,"serialnumber":"TM5-8101"},
                 {"purchaseOrderItemUid":"rcv-line-bike","quantity":100,"serialnumber":"TM5-8102"},
                 {"purchaseOrderItemUid":"rcv-line-bike","quantity":100,"serialnumber":"TM5-8103"}],
                 "packingList":"PL-8100","purchaseOrderUid":"po-receiving-1","status":"RECEIVED",
                 "warehouseUid":"warehouse-demo-1"})");
    EXPECT_TRUE(unitHeld("TM5-8101") && unitHeld("TM5-8102") && unitHeld("TM5-8103"));
    const qint64 bikesHeld = stockOf("product-bike-1");
    RMAOrderItemCreate twoBikes;
    // The quantity and the serial numbers have to agree: 200 is two bikes, and two numbers are
    // listed in one field with a comma between them.
    twoBikes.requestedQuantity = 200;
    twoBikes.requestedUnitPrice = 324950;
    twoBikes.productUid = QStringLiteral("product-bike-1");
    // The first and the third bike are returned and the middle one is kept. This shows that the
    // units are picked by serial number; taking any two, or the first two, would fail the checks
    // below.
    twoBikes.serialNumber = QStringLiteral("TM5-8101, TM5-8103");
    const RMAOrder bikesBack = returnToSupplier(QStringLiteral("rma-day-bikes"), twoBikes);
    EXPECT_EQ(stockOf("product-bike-1"), bikesHeld - 200);
    EXPECT_FALSE(unitHeld("TM5-8101"));
    EXPECT_TRUE(unitHeld("TM5-8102"));
    EXPECT_FALSE(unitHeld("TM5-8103"));

    // ---- A transfer: Bryggen asks for two visors, Storgata sends them, Bryggen takes them in.
    const qint64 visorsHeld = stockOf("product-sale-visor");
    // Stock is kept for each warehouse, so the same product needs one starting level for the
    // sender and another for the receiver.
    const qint64 visorsInBergen = stockOf("product-sale-visor", "warehouse-demo-2");
    const QString transfer = QStringLiteral("ipo-day-1");
    // The uid in this path is the one sent in the body of the creating request below, and the two
    // must be the same.
    const QString ipo = "/organizations/organization-demo/internal-purchase-orders/" + transfer;
    bryggen("POST", "/organizations/organization-demo/internal-purchase-orders",
            R"({"internalPurchaseOrderUid":"ipo-day-1","sendingStoreUid":"store-demo-1",
                "receivingStoreUid":"store-demo-2","creatingStoreUid":"store-demo-2","note":"Visirer"})");
    // The line's uid is made by the server and is read from the reply. Both the sending and the
    // receiving request need it in their path.
    const QString ipoLine =
        bryggen("POST", ipo + "/items", R"({"productUid":"product-sale-visor","quantityOrdered":200,"costPrice":9000})")
            .value("internalPurchaseOrderItemUid")
            .toString();
    // The two stores take turns from here. The asking store says that its request is ready, the
    // sending store prepares, ships and puts it in transit, and the asking store reports it
    // arrived and takes it in.
    bryggen("PUT", ipo, R"({"status":"READY_FOR_CONFIRMATION"})");
    storgata("PUT", ipo, R"({"status":"PREPARING_FOR_SHIPMENT"})");
    // Visors have no serial numbers, so the list is empty. The warehouse named here is the one
    // whose stock goes down.
    storgata("PUT", ipo + "/items/" + ipoLine + "/send",
             R"({"quantitySent":200,"serialnumbers":[],"shipFromWarehouseUid":"warehouse-demo-1"})");
    storgata("PUT", ipo, R"({"status":"IN_TRANSIT"})");
    // The goods are out of the sender's stock while in transit, before the receiver has taken them
    // in. Until then they are in neither warehouse.
    EXPECT_EQ(stockOf("product-sale-visor"), visorsHeld - 200);
    bryggen("PUT", ipo, R"({"status":"ARRIVED"})");
    // The receiving store picks its own warehouse here. The sender's request did not name one for
    // it.
    bryggen("PUT", ipo + "/items/" + ipoLine + "/receive",
            R"({"quantityReceived":200,"receiveToWarehouseUid":"warehouse-demo-2"})");
    EXPECT_EQ(stockOf("product-sale-visor", "warehouse-demo-2"), visorsInBergen + 200);

    // ---- The stock history of Storgata Lager holds every move with its reference and cost.
    WarehouseStockLogSearch today;
    // The search covers the whole day, from midnight to its last second, so that moves made at
    // 09:00 as well as at 15:30 are found.
    today.fromDateTime = api::DateTime::utc(2026, 12, 31);
    today.toDateTime = api::DateTime::utc(2026, 12, 31, 23, 59, 59);
    today.warehouseUids = {kLager};
    // Asks for the first page with room for 200 moves, far more than the day makes, so no further
    // pages are read.
    const WarehouseStockLogListResponse history =
        runTask(StockRepository(api).listWarehouseStockHistory(today, 1, 200, kStorgata, kTenant));
    // The history comes with the newest move first. It is copied and turned round, so that index 0
    // below is the first move of the day.
    QList<WarehouseStockLog> moves = history.items;
    std::reverse(moves.begin(), moves.end());
    // Keeps the order of the moves, so each product's list also runs from oldest to newest.
    const auto movesOf = [&](const char* productUid) {
        QList<WarehouseStockLog> out;
        for (const auto& m : moves)
            if (m.productUid == QLatin1String(productUid))
                out << m;
        return out;
    };
    const QList<WarehouseStockLog> visors = movesOf("product-sale-visor");
    // Two moves: one visor sold at the counter, then two sent to the other store. The exact count
    // matters as much as the content, since a move written twice would show here.
    ASSERT_EQ(visors.size(), 2);
    EXPECT_EQ(visors[0].transactionType, TransactionTypeENUM::delivery);
    ASSERT_TRUE(visors[0].referenceDetails.salesOrder);
    EXPECT_EQ(visors[0].referenceDetails.salesOrder->orderUid, saleUid);
    EXPECT_EQ(visors[1].transactionType, TransactionTypeENUM::internal);
    ASSERT_TRUE(visors[1].referenceDetails.internalPurchaseOrder);
    const QList<WarehouseStockLog> helmetMoves = movesOf("product-demo-1");
    // Three moves: the two deliveries and then the return. The customer's reservation is not among
    // them, as reserving a helmet does not change the quantity in stock.
    ASSERT_EQ(helmetMoves.size(), 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(helmetMoves[i].transactionType, TransactionTypeENUM::receive);
        ASSERT_TRUE(helmetMoves[i].referenceDetails.receivement);
        EXPECT_EQ(helmetMoves[i].referenceDetails.receivement->purchaseOrderUid, "po-receiving-1");
        EXPECT_EQ(helmetMoves[i].referenceDetails.receivement->purchaseNumber, "40101");
        EXPECT_GT(helmetMoves[i].costNew, 0) << "in at the purchase line's cost";
    }
    // The references are compared one by one, so the two deliveries must also appear in the order
    // in which they came in.
    EXPECT_EQ(helmetMoves[0].referenceDetails.receivement->receivementUid, first.receivementUid);
    EXPECT_EQ(helmetMoves[1].referenceDetails.receivement->receivementUid, second.receivementUid);
    EXPECT_EQ(helmetMoves[2].transactionType, TransactionTypeENUM::rmaOrder);
    ASSERT_TRUE(helmetMoves[2].referenceDetails.rmaOrder);
    EXPECT_EQ(helmetMoves[2].referenceDetails.rmaOrder->rmaOrderUid, helmetBack.rmaOrderUid);
    // Taking goods out lowers the quantity but leaves the cost of what remains unchanged.
    EXPECT_EQ(helmetMoves[2].costNew, helmetMoves[1].costNew) << "what leaves keeps the cost";
    const QList<WarehouseStockLog> bikeMoves = movesOf("product-bike-1");
    // The three bikes came in as three moves, one for each serial number, while the return of two
    // bikes is a single move of -200. That makes four.
    ASSERT_EQ(bikeMoves.size(), 4);
    EXPECT_EQ(bikeMoves[3].transactionType, TransactionTypeENUM::rmaOrder);
    EXPECT_EQ(bikeMoves[3].quantityDelta, -200);
    EXPECT_EQ(bikeMoves[3].referenceDetails.rmaOrder->rmaOrderUid, bikesBack.rmaOrderUid);
    // The running quantity never jumps: each line starts where the one before it of the product ended.
    for (const char* product :
         {"product-sale-visor", "product-sale-light", "product-sale-helmet", "product-demo-1", "product-bike-1"}) {
        const QList<WarehouseStockLog> of = movesOf(product);
        // Starts at 1, because each move is compared with the one before it; a product with one
        // move or none passes through. For the visors, if the sale took the stock from 1000 to
        // 900, the transfer has to start from 900.
        for (qsizetype i = 1; i < of.size(); ++i)
            EXPECT_EQ(of[i].quantityOrigin, of[i - 1].quantityNew) << product << " line " << i;
        // Checks each move by itself: a move that ends at 900 with a change of -100 must have
        // started at 1000. Together with the loop above this ties the whole chain of the product.
        for (const auto& m : of)
            EXPECT_EQ(m.quantityNew - m.quantityDelta, m.quantityOrigin) << product;
    }

    // ---- The serial history: received with its receipt, sent back with its return.
    ServiceRepository service(api);
    // The timeline comes with the newest entry first, and prepending turns it round. The expected
    // lists below can then be written in the order in which things happened.
    const auto kindsOf = [&](const char* serial) {
        QList<SerialTimelineEntryKindENUM> out;
        for (const auto& e :
             runTask(service.getSerialNumberTimeline(QStringLiteral("product-bike-1"), QLatin1String(serial), kTenant))
                 .items)
            out.prepend(e.kind);
        return out;
    };
    EXPECT_EQ(kindsOf("TM5-8101"),
              (QList<SerialTimelineEntryKindENUM>{SerialTimelineEntryKindENUM::stockReceived,
                                                  SerialTimelineEntryKindENUM::rmaSent}));
    // The bike that was kept has been received and nothing more, so the return of the two others
    // left no trace on it.
    EXPECT_EQ(kindsOf("TM5-8102"), (QList<SerialTimelineEntryKindENUM>{SerialTimelineEntryKindENUM::stockReceived}));
    const auto sentBack =
        runTask(service.getSerialNumberTimeline(QStringLiteral("product-bike-1"), QStringLiteral("TM5-8103"), kTenant));
    // Asserted before first() and last() are used, since neither may be called on an empty list.
    // Here the list is in the server's order, so first() is the return and last() the reception.
    ASSERT_FALSE(sentBack.items.isEmpty());
    ASSERT_TRUE(sentBack.items.first().rmaOrder.has_value());
    EXPECT_EQ(sentBack.items.first().rmaOrder->rmaOrderUid, bikesBack.rmaOrderUid);
    // The reception row names the purchase order the unit came on.
    const SerialTimelineEntry& received = sentBack.items.last();
    // The title is a finished Norwegian text with the purchase order's number in it, so a change
    // of wording has to be made here as well.
    EXPECT_EQ(received.title, QStringLiteral("Mottatt på lager fra innkjøpsordre 40101"));
    ASSERT_TRUE(received.receivement.has_value());
    EXPECT_FALSE(received.receivement->receivementUid.isEmpty());
}

// The back office's tour (docs/tour-back-office.md), through the controllers its screens use, on the
// PCs the tour names: a purchase order of two helmet lights made at Alpin Sport and sent; the
// counter reserves one on it for Ingrid Solberg; both come in at the line's cost and the reservation
// goes to the warehouse; the order is set as received; both go back to the supplier from the
// purchase order; a visor goes to Bryggen, which takes it in; "Lagerhistorikk" shows the moves with
// their references.
TEST_F(BackOfficeDayEndToEnd, TheToursPurchaseOrderIsMadeSentReservedAtTheCounterReceivedAndReturned)
{
    // This one API object is used for the whole test. onThePc changes which device it speaks as,
    // so repositories made from it follow the switch, and which store's PC a call comes from
    // depends on the latest onThePc above it.
    const auto api = h.api().coreApi;
    onThePc(QStringLiteral("OFFICE01"));

    // ---- "Innkjøp", "Opprett ny": "Leverandør" Alpin Sport, "Bekreft".
    auto creating =
        CreatePurchaseOrderCubit::create({},
                                         {StoreRepository(api), CurrencyRepository(api), SupplierRepository(api),
                                          PurchaseRepository(api), OrderRepository(api)});
    closers.append([creating] { creating->close(); });
    ASSERT_TRUE(test::pumpUntil([&] { return creating->state().initState.isComplete(); }, 10000));
    // The supplier is picked by name from the list the form offers, as a user would do it. A copy
    // is kept, because its e-mail address is needed again when the order is sent.
    std::optional<Supplier> alpin;
    for (const Supplier& s : creating->state().availableSuppliers)
        if (s.name == u"Alpin Sport")
            alpin = s;
    ASSERT_TRUE(alpin) << "Alpin Sport is offered";
    creating->onSupplierChanged(*alpin);
    runTask(creating->onSubmitted());
    ASSERT_TRUE(creating->state().purchaseOrderCreateState.isComplete())
        << creating->state().purchaseOrderCreateState.error.value_or("").toStdString();
    const QString poUid = creating->state().purchaseOrderCreateState.result->purchaseOrderUid;
    // A snapshot that is assigned again after each step that changes the order.
    api::Json stored = storedPurchaseOrder(poUid);
    EXPECT_EQ(stored.value("status", std::string()), "NEW");
    EXPECT_EQ(stored.value("supplierUid", std::string()), "supplier-demo-1");
    EXPECT_EQ(stored.value("storeUid", std::string()), "store-demo-1");
    // The server gives the order its number, so the test cannot know it in advance. It is kept to
    // recognise the order later, on the customer's line, on the return line and in the stock
    // history.
    const std::string number = stored.value("purchaseNumber", std::string());
    EXPECT_FALSE(number.empty());

    // "Legg til produkter", "Skann" the helmet light: the form offers Alpin Sport's price, 150,00;
    // "Antall" 2, "Legg til".
    auto order = PurchaseOrderOpenCubit::create(
        {SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)}, poUid,
        kStorgata);
    closers.append([order] { order->close(); });
    // Both the order and its supplier have to be loaded, one after the other here, because the
    // add-product form below is set up from this cubit's state.
    ASSERT_TRUE(test::pumpUntil([&] { return order->state().purchaseOrder.isComplete(); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return order->state().supplier.isComplete(); }, 10000));
    const ProductRepository products(api);
    // Finds a product by its barcode with a new scan cubit each time, so no earlier result can be
    // mistaken for this one. If the scan fails, an empty product is returned and the uid check
    // after the call stops the test.
    const auto scanned = [&](const char* code) {
        auto scan = std::make_shared<ScanProductCubit>(products);
        runTask(scan->onProductScanned(QLatin1String(code)));
        EXPECT_TRUE(scan->state().isComplete()) << code << ": " << scan->state().error.value_or("").toStdString();
        return scan->state().result.value_or(StoreProduct{});
    };
    const StoreProduct light = scanned("7090020000886");
    ASSERT_EQ(light.productUid, "product-sale-light");
    // The form does not fetch the order itself. Its setup is read from the open cubit's state,
    // together with the scanned product and the tenant.
    auto form = std::make_shared<PurchaseOrderAddProductFormCubit>(
        PurchaseOrderAddProductFormRepositories{SupplierRepository(api), StockRepository(api), WarehouseRepository(api),
                                                PurchaseRepository(api)},
        addProductFormSetupOf(order->state(), light, std::nullopt, kTenant));
    runTask(form->onInit());
    ASSERT_TRUE(form->state().initFormDataState.isComplete());
    // The price was not typed in by the test; the form has found it while loading. It is checked
    // before the quantity is changed, so that it is the form's own proposal that is tested.
    EXPECT_EQ(form->state().formData.unitPrice, 15000) << "\"Innkjøpspris\" 150,00";
    form->onQuantityChanged(200);
    // The form cubit just gathers the values, and the open cubit does the saving. That is why the
    // result is looked for in the state of `order` and not of `form`.
    runTask(order->onNewAddItem(form->state().formData));
    ASSERT_TRUE(order->state().addItemState.isComplete())
        << order->state().addItemState.error.value_or("").toStdString();
    stored = storedPurchaseOrder(poUid);
    ASSERT_EQ(stored.at("items").size(), 1u);
    EXPECT_EQ(stored.at("items").at(0).value("productUid", std::string()), "product-sale-light");
    EXPECT_EQ(stored.at("items").at(0).value("quantityOrdered", qint64(0)), 200);
    EXPECT_EQ(stored.at("items").at(0).value("unitCost", qint64(0)), 15000);
    // The uid of the new line is made by the server. Both the counter's reservation and the
    // receivement below point to the line by it.
    const QString lineUid = QString::fromStdString(stored.at("items").at(0).value("purchaseOrderItemUid", ""));

    // "Fortsett", "Send til leverandør", "Bekreft" with "Send innkjøpsordre på e-post" ticked at Alpin
    // Sport's address, as the dialog opens.
    EXPECT_EQ(alpin->email, "post@supplier1.example");
    // The address is the supplier's own, and the second argument asks for the mail to be sent.
    // Setting the status and sending the mail are one action, so both are checked below.
    runTask(order->onNewSetAsSentToSupplier(alpin->email, true));
    ASSERT_TRUE(order->state().updateStatusState.isComplete())
        << order->state().updateStatusState.error.value_or("").toStdString();
    EXPECT_EQ(storedPurchaseOrder(poUid).value("status", std::string()), "SENT_TO_SUPPLIER");
    // Counts the mails instead of stopping at the first one, so an order mailed twice would fail
    // as well. Mails for other purchase orders are passed over.
    int mailed = 0;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("purchaseOrderEmails")).rows())
        if (row.value("purchaseOrderUid", std::string()) == poUid.toStdString()) {
            ++mailed;
            EXPECT_EQ(row.at("recipients"), api::Json::array({"post@supplier1.example"}));
        }
    EXPECT_EQ(mailed, 1) << "the order mailed to the supplier";

    // ---- The counter: Ingrid Solberg's helmet light, "Hentes senere" from "Bestilling" on that order.
    onThePc(QStringLiteral("DEMO1234"));
    // From here the client is the counter's PC, while the purchase order was made on the office
    // PC. The reservation below has to find it across the two.
    OrderCreate forIngrid;
    forIngrid.customerUid = QStringLiteral("cust-demo-1");
    forIngrid.type = OrderTypeENUM::order;
    const Order ingrid = runTask(OrderRepository(api).createOrder(forIngrid, kStorgata, kTenant));
    OrderItemCreate oneLight;
    oneLight.productUid = QStringLiteral("product-sale-light");
    oneLight.quantityOrdered = 100;
    const Order withLight =
        runTask(OrderRepository(api).createOrderItem(oneLight, ingrid.orderUid, kStorgata, kTenant));
    OrderItemUpdate onPurchase;
    onPurchase.reservationType = SalesReservationTypeENUM::purchaseorder;
    // The counter ties the light to the line by the uid the server gave it, the one read from the
    // store above.
    onPurchase.purchaseOrderItemUid = lineUid;
    onPurchase.serialnumber = QString();
    (void)runTask(OrderRepository(api).updateOrderItem(onPurchase, withLight.items.first().orderItemUid,
                                                       ingrid.orderUid, kStorgata, kTenant));
    // Held in a variable of its own, because `waiting` points into it.
    const api::OrderResponseSchema ingridsOrder = storedOrder(ingrid.orderUid);
    const auto* waiting = lineOf(ingridsOrder, "product-sale-light");
    ASSERT_TRUE(waiting && waiting->reservationDetails.purchaseOrder);
    // The number was kept as a std::string and the schema holds a QString, so one side is
    // converted for the comparison.
    EXPECT_EQ(waiting->reservationDetails.purchaseOrder->purchaseOrderNumber.toStdString(), number);
    EXPECT_EQ(storedPurchaseOrder(poUid).at("items").at(0).value("quantityReserved", qint64(0)), 100)
        << "\"Reservasjoner (1)\" on the purchase order";

    // ---- "Motta": both come in at the line's cost; "Klar til utlevering" moves the reservation to stock.
    onThePc(QStringLiteral("OFFICE01"));
    // Read just before the goods come in. The same level is used again at the end of the return,
    // when both lights have left.
    const qint64 lightsBefore = stockOf("product-sale-light");
    (void)receive(poUid, lineUid, 200, true);
    EXPECT_EQ(stockOf("product-sale-light"), lightsBefore + 200);
    // Just the move to the warehouse is asked for here, without the SMS that the other tests send.
    // The purchase order is fetched again, so that it includes what has just been received.
    auto followUp = PurchaseOrderReservationsCubit::create(
        {PurchaseRepository(api), WarehouseRepository(api), OrderRepository(api), NotificationRepository(api)},
        purchaseOrder(poUid), {Action::readyToBeDeliveredOut});
    closers.append([followUp] { followUp->close(); });
    ASSERT_TRUE(test::pumpUntil([&] { return followUp->state().initStatus.isComplete(); }, 10000))
        << followUp->state().initStatus.error.value_or("").toStdString();
    ASSERT_EQ(followUp->state().allItems.size(), 1);
    runTask(followUp->onItemSelectionToggledAll());
    runTask(followUp->onSubmitted());
    EXPECT_TRUE(followUp->state().selectedActionTypes.isEmpty()) << "every action succeeded";
    EXPECT_EQ(lineOf(storedOrder(ingrid.orderUid), "product-sale-light")->reservationType,
              api::SalesReservationTypeENUM::warehouse);
    // "Innkjøpsordren er fullt mottatt", "Lukk".
    runTask(order->onRefreshPurchaseOrder());
    // The open cubit has held this order since before the goods came in, so it is refreshed above.
    // Without that it would set the order as received from its old picture of the lines.
    runTask(order->onSetAsReceived(true));
    ASSERT_TRUE(order->state().updateStatusState.isComplete())
        << order->state().updateStatusState.error.value_or("").toStdString();
    EXPECT_EQ(storedPurchaseOrder(poUid).value("status", std::string()), "RECEIVED");

    // ---- "RMA-ordre", "Opprett fra innkjøpsordre", its row; "Merk alle", "Bekreft"; "RMA-årsak"
    // Produksjonsfeil, "Velg lager" Storgata Lager, "Bekreft".
    const PurchaseOrder received = purchaseOrder(poUid);
    // What can be returned is worked out from the order as just fetched, with its received
    // quantities. It is one entry for the product, not one for each light.
    const QList<ProductQuantityDetails> returnable = received.getReturnableProductQuantityDetails();
    ASSERT_EQ(returnable.size(), 1) << "the received helmet lights";
    // The form is started from the purchase order, with an empty link to a service order, which is
    // the other way into it.
    auto makingReturn = std::make_shared<CreateRmaOrderCubit>(
        CreateRmaOrderLinkToServiceOrder{}, returnable, received,
        CreateRmaOrderRepositories{PurchaseRepository(api), ReceivementRepository(api), RMAOrderRepository(api),
                                   ServiceRepository(api), SupplierRepository(api)},
        std::nullopt);
    runTask(makingReturn->onInit());
    // The supplier is not chosen by the test. onInit has taken it over from the purchase order.
    EXPECT_EQ(makingReturn->state().supplierUid, "supplier-demo-1") << "the purchase order's supplier";
    // The reason is looked up by its text in the tenant's list for returns, and a missing one
    // stops the test at the ASSERT below.
    std::optional<Reason> fault;
    for (const Reason& r : runTask(ReasonsRepository(api).listReasons(ReasonTypeENUM::rma, kTenant)).items)
        if (r.description == u"Produksjonsfeil")
            fault = r;
    ASSERT_TRUE(fault);
    makingReturn->onReasonChanged(*fault);
    // The warehouse is where the goods will be taken from when the return is finalized. It is set
    // before submitting, together with the reason.
    makingReturn->onWarehouseChanged(kLager);
    runTask(makingReturn->onSubmit());
    ASSERT_TRUE(makingReturn->state().createRmaOrderState.isComplete())
        << makingReturn->state().createRmaOrderState.error.value_or("").toStdString();
    const QString rmaUid = makingReturn->state().createRmaOrderState.result->rmaOrderUid;
    // Reads the row again at each call, so the checks after each status step see the present state
    // and not a kept copy.
    const auto storedReturn = [&] {
        const api::Json* r = h.standin().store().table(QStringLiteral("rmaOrders")).find(rmaUid);
        EXPECT_TRUE(r) << rmaUid.toStdString();
        return r ? *r : api::Json::object();
    };
    EXPECT_EQ(storedReturn().value("status", std::string()), "NEW");
    EXPECT_EQ(storedReturn().value("supplierUid", std::string()), "supplier-demo-1");
    EXPECT_EQ(storedReturn().value("reason", std::string()), "Produksjonsfeil");
    ASSERT_EQ(storedReturn().at("items").size(), 1u);
    EXPECT_EQ(storedReturn().at("items").at(0).value("originalPurchaseNumber", std::string()), number)
        << "the return line names the purchase order it came from";

    // In the return: "Send til godkjenning", "Send til leverandør", "Ta produkt(er) ut av lager".
    auto returning = RMAOrderOpenCubit::create(
        {RMAOrderRepository(api), StoreRepository(api), SupplierRepository(api), ReasonsRepository(api)}, rmaUid);
    closers.append([returning] { returning->close(); });
    ASSERT_TRUE(test::pumpUntil([&] { return returning->state().data.isComplete(); }, 10000));
    ASSERT_EQ(returning->state().data.data->rmaOrder.items.size(), 1);
    // Quantity and price have come along from the purchase order, two lights at 150,00, without
    // being typed in again.
    EXPECT_EQ(returning->state().data.data->rmaOrder.items.first().requestedQuantity, 200);
    EXPECT_EQ(returning->state().data.data->rmaOrder.items.first().requestedUnitPrice, 15000);
    // Each step is paired with the text the server stores for it. std::pair turns both literals
    // into plain `const char*`, so the two pairs have the same type although the texts differ in
    // length, and the braced list needs that.
    for (const auto& [step, status] : {std::pair{RMAOrderStatusRequestENUM::waitingForApproval, "WAITING_FOR_APPROVAL"},
                                       std::pair{RMAOrderStatusRequestENUM::sentToSupplier, "SENT_TO_SUPPLIER"}}) {
        runTask(returning->onUpdateRMAOrderStatus(step));
        ASSERT_TRUE(returning->state().updateRMAOrderStatusState.isComplete())
            << returning->state().updateRMAOrderStatusState.error.value_or("").toStdString();
        EXPECT_EQ(storedReturn().value("status", std::string()), status);
    }
    // Sending the return to the supplier is paperwork and leaves the stock alone. The goods leave
    // when the return is finalized below.
    EXPECT_EQ(stockOf("product-sale-light"), lightsBefore + 200) << "still in stock until taken out";
    runTask(returning->onFinalizeRMAOrder());
    ASSERT_TRUE(returning->state().finalizeRMAOrderState.isComplete())
        << returning->state().finalizeRMAOrderState.error.value_or("").toStdString();
    EXPECT_EQ(storedReturn().value("status", std::string()), "COMPLETE");
    // Two in and two out, so the level is back where it was before the receivement: +200 - 200 =
    // 0.
    EXPECT_EQ(stockOf("product-sale-light"), lightsBefore);

    // ---- "Intern ordre", "Opprett ny": "Fra butikk" Storgata, "Til butikk" Bryggen, "Bekreft".
    const qint64 visorsHeld = stockOf("product-sale-visor");
    // Read again for this part of the test, with one level for the sending warehouse and one for
    // the receiving warehouse.
    const qint64 visorsInBergen = stockOf("product-sale-visor", "warehouse-demo-2");
    auto transferring =
        InternalPurchaseOrderCreateCubit::create({StoreRepository(api), InternalPurchaseRepository(api)});
    closers.append([transferring] { transferring->close(); });
    ASSERT_TRUE(test::pumpUntil([&] { return transferring->state().availableStores.isComplete(); }, 10000));
    // Returns a copy of the store with this name from the form's list. The list must be loaded, as
    // it is dereferenced, and the wait above makes sure of that.
    const auto storeNamed = [&](const char* name) {
        for (const Store& s : *transferring->state().availableStores.data)
            if (s.name == QLatin1String(name))
                return s;
        ADD_FAILURE() << "no store " << name;
        return Store{};
    };
    // This local variable hides the fixture's storgata() method for the rest of the test, so
    // direct calls as that PC cannot be made by that name below.
    const Store storgata = storeNamed("Storgata");
    const Store bryggenStore = storeNamed("Bryggen");
    transferring->onFromStoreChanged(storgata);
    transferring->onToStoreChanged(bryggenStore);
    runTask(transferring->onSubmitted());
    ASSERT_TRUE(transferring->state().createInternalPurchaseOrder.isComplete())
        << transferring->state().createInternalPurchaseOrder.error.value_or("").toStdString();
    const QString ipoUid = transferring->state().createInternalPurchaseOrder.result->internalPurchaseOrderUid;
    const auto storedTransfer = [&] {
        const api::Json* t = h.standin().store().table(QStringLiteral("internalPurchaseOrders")).find(ipoUid);
        EXPECT_TRUE(t) << ipoUid.toStdString();
        return t ? *t : api::Json::object();
    };
    EXPECT_EQ(storedTransfer().value("status", std::string()), "NEW");
    EXPECT_EQ(storedTransfer().value("sendingStoreUid", std::string()), "store-demo-1");
    EXPECT_EQ(storedTransfer().value("receivingStoreUid", std::string()), "store-demo-2");
    // The transfer is made by the sending store this time, so creating and sending store are the
    // same. In the first test the receiving store made it.
    EXPECT_EQ(storedTransfer().value("creatingStoreUid", std::string()), "store-demo-1");

    // The visor in "Legg til produkt", "Legg til"; "Klar for bekreftelse", "Bekreft".
    const InternalPurchaseOrderOpenFormRepositories transferRepositories{
        InternalPurchaseRepository(api), WarehouseRepository(api), StockRepository(api)};
    // Makes a new cubit at each call, the way a screen is opened anew, so it starts from what the
    // server holds and not from an earlier cubit's state. The older cubits stay alive until
    // TearDown closes them.
    const auto openTransfer = [&] {
        auto cubit = InternalPurchaseOrderOpenFormCubit::create(transferRepositories);
        closers.append([cubit] { cubit->close(); });
        runTask(cubit->onInit(storgata, ipoUid, bryggenStore));
        EXPECT_TRUE(cubit->state().order.isComplete()) << cubit->state().order.error.value_or("").toStdString();
        return cubit;
    };
    // Runs one status change and checks both sides of it: no error in the cubit, and the expected
    // text in the store. The task is taken by value and moved on, since a QCoro task cannot be
    // copied. The cubit passed in must be the one the task was made from, or the wrong state is
    // checked.
    const auto statusStep = [&](const std::shared_ptr<InternalPurchaseOrderOpenFormCubit>& cubit,
                                QCoro::Task<void> step, const char* status) {
        runTask(std::move(step));
        EXPECT_FALSE(cubit->state().updateStatusState.isError())
            << status << ": " << cubit->state().updateStatusState.error.value_or("").toStdString();
        EXPECT_EQ(storedTransfer().value("status", std::string()), status);
    };
    auto transfer = openTransfer();
    const StoreProduct visor = scanned("7090020000770");
    ASSERT_EQ(visor.productUid, "product-sale-visor");
    // Just the product is filled in. The stored quantity of 100 below shows that the form data
    // stands for one unit unless something else is set.
    internal_purchase_orders::AddProductFormData oneVisor;
    oneVisor.storeProduct = visor;
    runTask(transfer->onAddItem(oneVisor));
    ASSERT_TRUE(transfer->state().addItemState.isComplete())
        << transfer->state().addItemState.error.value_or("").toStdString();
    ASSERT_EQ(storedTransfer().at("items").size(), 1u);
    EXPECT_EQ(storedTransfer().at("items").at(0).value("quantityOrdered", qint64(0)), 100);
    statusStep(transfer, transfer->onSetStatusToReadyForConfirmation(), "READY_FOR_CONFIRMATION");

    // Opened again: "Bekreft forespørsel"; "Antall" 1; "Klar til sending", "Bekreft".
    transfer = openTransfer();
    // The customer-facing name of the step and the stored status differ: confirming the request
    // puts the transfer in preparation for shipment.
    statusStep(transfer, transfer->onSetStatusToConfirmedByStore(), "PREPARING_FOR_SHIPMENT");
    const QString ipoLine =
        QString::fromStdString(storedTransfer().at("items").at(0).value("internalPurchaseOrderItemUid", ""));
    // The quantity sent is registered on the line by itself and has to be there before the
    // transfer is put in transit, as the stock goes down by what is sent.
    runTask(transfer->onUpdateItemSendQuantity(ipoLine, 100));
    EXPECT_FALSE(transfer->state().updateItemState.isError())
        << transfer->state().updateItemState.error.value_or("").toStdString();
    EXPECT_EQ(storedTransfer().at("items").at(0).value("quantitySent", qint64(0)), 100);
    statusStep(transfer, transfer->onSetStatusToInTransit(QString()), "IN_TRANSIT");
    // Compared after the status change to in transit. The receiving store's level is not checked
    // yet, since it rises when the goods are taken in.
    EXPECT_EQ(stockOf("product-sale-visor"), visorsHeld - 100) << "\"Under transport\": out of Storgata Lager";

    // ---- Bryggen (BERGEN01): "Bekreft ankomst til butikk"; "Registrer varer inn på lager", Bryggen Lager.
    onThePc(QStringLiteral("BERGEN01"));
    transfer = openTransfer();
    // The device was switched above and the transfer opened anew, so the arrival is reported as
    // the receiving store's PC.
    statusStep(transfer, transfer->onSetStatusToArrived(), "ARRIVED");
    // Taking the goods in needs to know the warehouse they go to. It also ends the transfer, so
    // the stored status is COMPLETE and no separate step closes it.
    statusStep(transfer, transfer->onSetStatusToReceived(QStringLiteral("warehouse-demo-2")), "COMPLETE");
    EXPECT_EQ(stockOf("product-sale-visor", "warehouse-demo-2"), visorsInBergen + 100);
    // Back to the office PC before the first store's history is read, so that the reading is done
    // as a device of that store.
    onThePc(QStringLiteral("OFFICE01"));

    // ---- "Lagerhistorikk", Storgata Lager: "Mottatt" with the purchase order, "RMA-uttak fra lager"
    // with the return, both at 150,00, and "Intern aktivitet" with the transfer.
    WarehouseStockLogSearch today;
    today.fromDateTime = api::DateTime::utc(2026, 12, 31);
    today.toDateTime = api::DateTime::utc(2026, 12, 31, 23, 59, 59);
    today.warehouseUids = {kLager};
    QList<WarehouseStockLog> moves;
    // The history comes with the newest move first, and prepending gives a list that starts with
    // the oldest.
    for (const WarehouseStockLog& m :
         runTask(StockRepository(api).listWarehouseStockHistory(today, 1, 200, kStorgata, kTenant)).items)
        if (m.productUid == u"product-sale-light")
            moves.prepend(m);
    // The lights came in as one move of two and left as one move of two. The reservation for the
    // customer and its change to the warehouse are not stock moves, so there are two rows and no
    // more.
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[0].quantityDelta, 200);
    // The cost in the history is the price the form proposed for the purchase line, 150,00, and it
    // is the same on the way out.
    EXPECT_EQ(moves[0].costNew, 15000);
    ASSERT_TRUE(moves[0].referenceDetails.receivement.has_value());
    EXPECT_EQ(moves[0].referenceDetails.receivement->purchaseNumber.toStdString(), number);
    EXPECT_EQ(moves[1].quantityDelta, -200);
    EXPECT_EQ(moves[1].costNew, 15000);
    ASSERT_TRUE(moves[1].referenceDetails.rmaOrder.has_value());
    EXPECT_EQ(moves[1].referenceDetails.rmaOrder->rmaOrderUid, rmaUid);
    EXPECT_EQ(moves[1].quantityOrigin, moves[0].quantityNew) << "the running quantity never jumps";
    // Counts the visor moves that point to this very transfer, so moves of visors with another
    // origin do not disturb it. One unit sent has to give one row with -100.
    qsizetype sent = 0;
    for (const WarehouseStockLog& m :
         runTask(StockRepository(api).listWarehouseStockHistory(today, 1, 200, kStorgata, kTenant)).items)
        if (m.productUid == u"product-sale-visor" && m.referenceDetails.internalPurchaseOrder
            && m.referenceDetails.internalPurchaseOrder->internalPurchaseOrderUid == ipoUid) {
            ++sent;
            EXPECT_EQ(m.quantityDelta, -100);
        }
    EXPECT_EQ(sent, 1) << "the visor sent to Bryggen";
}

// A second day at Storgata: a helmet that came in for Ingrid Solberg waits for her in Storgata Lager,
// the counter sees it reserved and a walk-in who asks for more than is free meets the warehouse
// question with its warning; a serial-numbered bike goes to Bryggen and its serial travels with it,
// in the stock history of both stores and in the unit's own history.
TEST_F(BackOfficeDayEndToEnd, AUnitReservedFromStockIsHeldAtTheCounterAndASerialKeepsItsTraceOverAStoreMove)
{
    const auto api = h.api().coreApi;
    // Gives the whole row and not just the stock level as stockOf does, because this test needs
    // the reserved quantity too. A missing row gives an empty object, whose values read as zero
    // with the fallbacks used below.
    const auto stockRow = [&](const char* product, const char* warehouse = "warehouse-demo-1") {
        const api::Json* row = h.standin()
                                   .store()
                                   .table(QStringLiteral("stock"))
                                   .find(QLatin1String(product) + u'/' + QLatin1String(warehouse));
        return row ? *row : api::Json::object();
    };

    // ---- The counter: Ingrid's helmet on the purchase order's helmet line, "Hentes senere".
    OrderCreate forIngrid;
    // The order is put on the seeded purchase order's helmet line the same way as in the first
    // test: a plain line first, then the change that makes it wait for the delivery.
    forIngrid.customerUid = QStringLiteral("cust-demo-1");
    forIngrid.type = OrderTypeENUM::order;
    const Order ingrid = runTask(OrderRepository(api).createOrder(forIngrid, kStorgata, kTenant));
    OrderItemCreate helmet;
    helmet.productUid = QStringLiteral("product-demo-1");
    helmet.quantityOrdered = 100;
    const Order withHelmet = runTask(OrderRepository(api).createOrderItem(helmet, ingrid.orderUid, kStorgata, kTenant));
    OrderItemUpdate onPurchase;
    onPurchase.reservationType = SalesReservationTypeENUM::purchaseorder;
    onPurchase.purchaseOrderItemUid = QStringLiteral("rcv-line-helmet");
    onPurchase.serialnumber = QString();
    (void)runTask(OrderRepository(api).updateOrderItem(onPurchase, withHelmet.items.first().orderItemUid,
                                                       ingrid.orderUid, kStorgata, kTenant));

    // ---- OFFICE01: "Motta" two; "Reservasjoner" offers the SMS while Ingrid's order is still open at the
    // counter, and "Klar til utlevering" puts her helmet in Storgata Lager for her.
    onThePc(QStringLiteral("OFFICE01"));
    // Read before the follow-up, since the warehouse may already hold reserved helmets. What the
    // customer's helmet adds is measured against this level.
    const qint64 reservedBefore = stockRow("product-demo-1").value("quantityReserved", qint64(0));
    (void)receiveHelmets(200, true);
    // The order has not been closed at the counter. This is checked first, because the point of
    // the next steps is that the SMS is offered all the same.
    ASSERT_EQ(storedOrder(ingrid.orderUid).orderState, api::OrderOrderStateENUM::open);
    auto followUp = PurchaseOrderReservationsCubit::create(
        {PurchaseRepository(api), WarehouseRepository(api), OrderRepository(api), NotificationRepository(api)},
        purchaseOrder(), {Action::notifyCustomer, Action::readyToBeDeliveredOut});
    closers.append([followUp] { followUp->close(); });
    ASSERT_TRUE(test::pumpUntil([&] { return followUp->state().initStatus.isComplete(); }, 10000))
        << followUp->state().initStatus.error.value_or("").toStdString();
    ASSERT_EQ(followUp->state().allItems.size(), 1);
    runTask(followUp->onItemSelectionToggledAll());
    // What may be done depends on the rows selected, so this is read after all rows are selected
    // and before submitting, which empties the list of chosen actions.
    EXPECT_TRUE(followUp->state().enabledActions().contains(Action::notifyCustomer)) << "the SMS is offered";
    runTask(followUp->onSubmitted());
    EXPECT_TRUE(followUp->state().selectedActionTypes.isEmpty()) << "every action succeeded";
    EXPECT_EQ(notifications("SMS_ORDER_ARRIVED_AT_STORE").size(), 1);
    EXPECT_EQ(lineOf(storedOrder(ingrid.orderUid), "product-demo-1")->reservationType,
              api::SalesReservationTypeENUM::warehouse);
    // A snapshot of the row after the helmet has been set aside. The counter's figures and the
    // free quantity below are both compared with it.
    const api::Json held = stockRow("product-demo-1");
    EXPECT_EQ(held.value("quantityReserved", qint64(0)), reservedBefore + 100) << "Ingrid's helmet is held";
    // Free is what is in stock less what is promised to others, in hundredths. With 700 in stock
    // and 100 reserved, 600 are free, which is six helmets.
    const qint64 free = held.value("quantityStock", qint64(0)) - held.value("quantityReserved", qint64(0));

    // ---- DEMO1234: the counter's product row shows it reserved in Storgata Lager ("Lager: free / reserved / all").
    onThePc(QStringLiteral("DEMO1234"));
    const StoreProduct shown = runTask(
        repositories.productRepository().getProductForStore(QStringLiteral("product-demo-1"), kStorgata, kTenant));
    // The checks in the loop run for one warehouse. The flag makes sure that it was in the list,
    // or an empty list would pass without checking anything.
    bool listed = false;
    for (const auto& w : shown.storeProductDetails.warehouseStockDetails)
        if (w.warehouseUid == kLager) {
            listed = true;
            EXPECT_EQ(w.quantityReserved, held.value("quantityReserved", qint64(0)));
            EXPECT_EQ(w.quantityStock, held.value("quantityStock", qint64(0)));
        }
    EXPECT_TRUE(listed);

    // A walk-in asks for one more than is free: the warehouse question with its warning comes first, and
    // Escape there sells nothing. What is free goes without a question.
    auto sale = SaleCubit::create(SaleBackend::of(
        repositories.orderRepository(), repositories.customerRepository(), repositories.customerContactRepository(),
        repositories.deliveryRepository(), repositories.receiptRepository(), repositories.productRepository(),
        repositories.handlingRepository(), repositories.orderHandlingRepository()));
    closers.append([sale] { sale->close(); });
    runTask(sale->onInit());
    ASSERT_TRUE(test::pumpUntil([&] { return !sale->state().initState.isInProgress(); }));
    runTask(sale->onCreateNewOrder(false, false));
    ASSERT_TRUE(sale->state().hasOpenOrder());
    const QString walkIn = sale->state().order.data->orderUid;
    // A plain widget stands in for the counter's window and serves as the parent for the dialogs
    // the chain would open.
    QWidget counter;
    counter.show();
    // Filled by the replaced step below, which refers to it. It is declared before the chain, so
    // it is still there whenever the chain asks.
    QList<SelectWarehouseWithAccessDialogOptions> asked;
    // Starts from the steps used in earnest and replaces the warehouse question alone, so the
    // decision whether to ask is the real one.
    AddProductChainSteps steps = AddProductChainSteps::standard(
        {repositories.productRepository(), repositories.stockRepository(), repositories.warehouseRepository()});
    // Instead of opening a dialog it notes what it was asked and answers with nothing, which is
    // what the user's Escape gives. The co_return is also what makes the lambda a coroutine, as
    // the step's type demands.
    steps.selectWarehouse =
        [&asked](QWidget*,
                 SelectWarehouseWithAccessDialogOptions options) -> QCoro::Task<std::optional<SelectWarehouseResult>> {
        asked << options;
        co_return std::nullopt;
    };
    AddProductToOrder chain(sale, steps);
    // The chain takes whole units, while stock is in hundredths, so the free quantity is divided
    // by 100. With 600 free this asks for 7, one more than there is.
    runTask(chain.onAddProductToOrder(&counter, nullptr, shown, free / 100 + 1));
    ASSERT_EQ(asked.size(), 1) << "a unit promised to Ingrid is not taken without a word";
    // It is not enough that a question came: its text has to be the warning that the default
    // warehouse does not have the goods.
    EXPECT_EQ(asked.first().subtitle, AppLocalizations::current().saleProductNotInStockInDefaultWarehouseSubtitle());
    // Nothing signals that a sale did not happen, so pending work is let run out first. A line
    // added late would otherwise slip past the next check.
    test::settle();
    EXPECT_EQ(storedOrder(walkIn).items.size(), 0) << "nothing sold";
    // With 600 free this asks for 6, exactly what is there. The limit is thus tested from both
    // sides, one above and right on it.
    runTask(chain.onAddProductToOrder(&counter, nullptr, shown, free / 100));
    EXPECT_EQ(asked.size(), 1) << "what is free goes without a question";
    ASSERT_TRUE(test::pumpUntil([&] { return storedOrder(walkIn).items.size() == 1; }));
    // Integer division rounds down, and the result is turned back into hundredths. With 650 free
    // the chain is asked for 6, and the line holds 600 and not 650.
    EXPECT_EQ(storedOrder(walkIn).items.first().quantityOrdered, free / 100 * 100);

    // ---- A bike to Bryggen by its serial: received at Storgata, sent, and taken in at Bryggen.
    storgata("POST", "/stores/store-demo-1/receivements",
             R"({"receivementUid":"rc-day-bike","items":[
                 {"purchaseOrderItemUid":"rcv-line-bike","quantity":100,"serialnumber":"TM5-8201"}],
                 "packingList":"PL-8200","purchaseOrderUid":"po-receiving-1","status":"RECEIVED",
                 "warehouseUid":"warehouse-demo-1"})");
    // The uid at the end is the one given in the creating request below, so the path can be put
    // together before the transfer exists.
    const QString ipo = QStringLiteral("/organizations/organization-demo/internal-purchase-orders/ipo-day-bike");
    storgata("POST", "/organizations/organization-demo/internal-purchase-orders",
             R"({"internalPurchaseOrderUid":"ipo-day-bike","sendingStoreUid":"store-demo-1",
                 "receivingStoreUid":"store-demo-2","creatingStoreUid":"store-demo-1"})");
    // The server makes the line's uid, and it is used in the path of both the sending and the
    // receiving request.
    const QString ipoLine =
        storgata("POST", ipo + "/items", R"({"productUid":"product-bike-1","quantityOrdered":100,"costPrice":300000})")
            .value("internalPurchaseOrderItemUid")
            .toString();
    storgata("PUT", ipo, R"({"status":"READY_FOR_CONFIRMATION"})");
    // The sending store made this transfer itself, so it takes both steps: marking it ready and
    // then preparing it.
    storgata("PUT", ipo, R"({"status":"PREPARING_FOR_SHIPMENT"})");
    // The unit is named here, on sending. One serial number goes with a quantity of 100.
    storgata("PUT", ipo + "/items/" + ipoLine + "/send",
             R"({"quantitySent":100,"serialnumbers":["TM5-8201"],"shipFromWarehouseUid":"warehouse-demo-1"})");
    storgata("PUT", ipo, R"({"status":"IN_TRANSIT"})");
    bryggen("PUT", ipo, R"({"status":"ARRIVED"})");
    // The receiving request does not name the serial number. When the unit shows up with it in the
    // other store's history below, it has been carried over by the transfer itself.
    bryggen("PUT", ipo + "/items/" + ipoLine + "/receive",
            R"({"quantityReceived":100,"receiveToWarehouseUid":"warehouse-demo-2"})");
    // The transfer's number is given by the server and appears in the title of the unit's history,
    // so it is read from the store for the comparison at the end.
    const QString ipoNumber = QString::fromStdString(h.standin()
                                                         .store()
                                                         .table(QStringLiteral("internalPurchaseOrders"))
                                                         .find("ipo-day-bike")
                                                         ->value("internalPurchaseOrderNumber", std::string()));

    // "Lagerhistorikk" of both stores: the move out of Storgata Lager and into Bryggen Lager name the unit.
    WarehouseStockLogSearch today;
    today.fromDateTime = api::DateTime::utc(2026, 12, 31);
    today.toDateTime = api::DateTime::utc(2026, 12, 31, 23, 59, 59);
    // Each call works on its own copy of the search, so the warehouse set for one store does not
    // stay for the other. Store and warehouse have to belong together. Moves without a reference
    // to a transfer, such as the bike's reception, are left out.
    const auto transferMoves = [&](const QString& store, const QString& warehouse) {
        WarehouseStockLogSearch search = today;
        search.warehouseUids = {warehouse};
        QList<WarehouseStockLog> out;
        for (const WarehouseStockLog& m :
             runTask(StockRepository(api).listWarehouseStockHistory(search, 1, 200, store, kTenant)).items)
            if (m.productUid == u"product-bike-1" && m.referenceDetails.internalPurchaseOrder)
                out << m;
        return out;
    };
    // One row on each side, with opposite changes of -100 and +100 and the same serial number. A
    // move written on one side only would fail one of the two counts.
    const QList<WarehouseStockLog> out = transferMoves(kStorgata, kLager);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.first().quantityDelta, -100);
    EXPECT_EQ(out.first().serialnumber, "TM5-8201");
    const QList<WarehouseStockLog> in =
        transferMoves(QStringLiteral("store-demo-2"), QStringLiteral("warehouse-demo-2"));
    ASSERT_EQ(in.size(), 1);
    EXPECT_EQ(in.first().quantityDelta, 100);
    EXPECT_EQ(in.first().serialnumber, "TM5-8201");

    // The serial search: received at Storgata, then at Bryggen from Storgata on the transfer.
    const auto timeline = runTask(ServiceRepository(api).getSerialNumberTimeline(QStringLiteral("product-bike-1"),
                                                                                 QStringLiteral("TM5-8201"), kTenant));
    // Two entries, one reception in each store. The transfer shows up as the second reception and
    // not as a separate entry for leaving the first store.
    ASSERT_EQ(timeline.items.size(), 2);
    // The newest entry comes first, so first() is the arrival in the other store and last() the
    // reception where the bike began.
    const SerialTimelineEntry& last = timeline.items.first();
    EXPECT_EQ(last.kind, SerialTimelineEntryKindENUM::stockReceived);
    EXPECT_EQ(last.store.storeUid, "store-demo-2");
    EXPECT_EQ(last.title, QStringLiteral("Mottatt fra Storgata på intern ordre %1").arg(ipoNumber));
    EXPECT_EQ(timeline.items.last().store.storeUid, "store-demo-1");
}

// Storgata's buyer adds a helmet line to Bike Import's order 40014 and, in "Bestill fra annen
// butikk", takes it from Bryggen's order 50002: the helmets are Bryggen's once (its free quantity
// lowered by the line's 1, once) and the new line holds them.
TEST_F(BackOfficeDayEndToEnd, APurchaseLineIsSourcedFromAnotherStoresPurchaseOrderOnce)
{
    const auto api = h.api().coreApi;
    onThePc(QStringLiteral("OFFICE01"));
    // The other store's purchase line that the goods are taken from. It is the key of the offer,
    // of the reservation and of the quantity followed in this test.
    const QString sellerLine = QStringLiteral("poi-demo-bryggen-3");
    // Gives -1 when the row is missing, so that a vanished offer cannot be mistaken for one that
    // is used up.
    const auto free = [&] {
        const api::Json* row =
            h.standin().store().table(QStringLiteral("interStorePurchaseOrderItems")).find(sellerLine);
        return row ? row->value("quantityAvailable", qint64(0)) : qint64(-1);
    };
    // Fixes the starting point of the demo data. The check at the end expects 50, and that follows
    // from 150 less the 100 that is taken.
    ASSERT_EQ(free(), 150);
    // Bike Import is the supplier through which Storgata buys from Bryggen, whose stock it sees.
    standin::Table& suppliers = h.standin().store().table(QStringLiteral("suppliers"));
    // The row is copied, changed and put back under the same key, so the supplier's other fields
    // stay as they were.
    api::Json bikeImport = *suppliers.find(QStringLiteral("supplier-demo-3"));
    bikeImport["representedStoreUid"] = "store-demo-2";
    suppliers.put(QStringLiteral("supplier-demo-3"), bikeImport);
    // The buying store is also given leave to view the other store's warehouse. Both changes are
    // made before the cubits below are created, because the supplier and the offers are read when
    // those load.
    h.standin()
        .store()
        .table(QStringLiteral("warehouseAccess"))
        .put(QStringLiteral("access-store-demo-1-warehouse-demo-2-view"),
             api::Json{{"storeUid", "store-demo-1"}, {"warehouseUid", "warehouse-demo-2"}, {"role", "VIEW"}});
    auto order = PurchaseOrderOpenCubit::create(
        {SupplierRepository(api), StoreRepository(api), PurchaseRepository(api), ReceivementRepository(api)},
        QStringLiteral("po-demo-14"), kStorgata);
    closers.append([order] { order->close(); });
    ASSERT_TRUE(test::pumpUntil([&] { return order->state().purchaseOrder.isComplete(); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return order->state().supplier.isComplete(); }, 10000));
    // The product is put together by hand with the few fields set here, instead of being scanned
    // or fetched as in the tour test.
    StoreProduct helmet;
    helmet.productUid = QStringLiteral("product-demo-1");
    helmet.name = QStringLiteral("Sykkelhjelm Pro");
    helmet.productType = ProductTypeENUM::stock;
    auto form = std::make_shared<PurchaseOrderAddProductFormCubit>(
        PurchaseOrderAddProductFormRepositories{SupplierRepository(api), StockRepository(api), WarehouseRepository(api),
                                                PurchaseRepository(api)},
        addProductFormSetupOf(order->state(), helmet, std::nullopt, kTenant));
    runTask(form->onInit());
    ASSERT_TRUE(form->state().initFormDataState.isComplete());
    // The line Bryggen offers, as the picker hands it over.
    std::optional<PurchaseOrderItemWithOrderInfo> offered;
    // Looks through the offers the form has loaded for the one wanted line. If nothing was loaded
    // the list is empty, `offered` stays unset and the ASSERT below stops the test.
    for (const InterStorePurchaseAvailability& a :
         form->state().interStoreAvailability.data.value_or(QList<InterStorePurchaseAvailability>{}))
        if (a.sellerPurchaseOrderItemUid == sellerLine) {
            // The picker hands over another type than the one the offers come in, so the fields
            // are copied one by one. The seller's fields become the plain order fields, for
            // example sellerPurchaseOrderNumber becomes purchaseNumber.
            offered = PurchaseOrderItemWithOrderInfo{};
            offered->storeUid = a.sellerStoreUid;
            offered->storeName = a.sellerStoreName;
            offered->purchaseOrderUid = a.sellerPurchaseOrderUid;
            offered->purchaseNumber = a.sellerPurchaseOrderNumber;
            offered->purchaseOrderItemUid = a.sellerPurchaseOrderItemUid;
            offered->status = a.status;
            offered->quantityOrdered = a.quantityOrdered;
            offered->quantityReceived = a.quantityReceived;
            offered->quantityReserved = a.quantityReserved;
            offered->quantityAvailable = a.quantityAvailable;
            offered->unitPrice = a.unitPrice;
        }
    ASSERT_TRUE(offered) << "Bryggen's line of 50002 is offered";
    EXPECT_EQ(offered->purchaseNumber, "50002");
    EXPECT_EQ(offered->quantityAvailable, 150);
    // The offer is chosen first and then the quantity. 100 is one helmet and lies within the 150
    // that are free.
    form->onSelectedInterStorePurchaseChanged(*offered);
    form->onQuantityChanged(100);
    // The uids are noted before the line is added, because the server chooses the new line's uid.
    // Afterwards the new line is the one whose uid is not in this list.
    QStringList linesBefore;
    for (const PurchaseOrderItem& l : order->state().purchaseOrder.data->items)
        linesBefore << l.purchaseOrderItemUid;
    runTask(order->onNewAddItem(form->state().formData));
    ASSERT_TRUE(order->state().addItemState.isComplete())
        << order->state().addItemState.error.value_or("").toStdString();

    const api::Json stored = storedPurchaseOrder(QStringLiteral("po-demo-14"));
    // Exactly one more line than before. Both sizes are cast to int, since the JSON library counts
    // unsigned and Qt signed.
    ASSERT_EQ(int(stored.at("items").size()), int(linesBefore.size()) + 1);
    api::Json line;
    for (const api::Json& l : stored.at("items"))
        if (!linesBefore.contains(QString::fromStdString(l.value("purchaseOrderItemUid", std::string()))))
            line = l;
    EXPECT_EQ(line.value("productUid", std::string()), "product-demo-1");
    EXPECT_EQ(line.value("quantityOrdered", qint64(0)), 100);
    const QString lineUid = QString::fromStdString(line.value("purchaseOrderItemUid", std::string()));
    // Each reservation made for the new line is written as "seller line/quantity". Comparing the
    // whole list with a single entry checks the source, the quantity and that it was booked once;
    // a second booking would make the list longer.
    QStringList sourcings;
    for (const auto& [uid, row] : h.standin().store().table(QStringLiteral("interStorePurchaseReservations")).rows())
        if (row.value("purchaseOrderItemUid", std::string()) == lineUid.toStdString())
            sourcings << QString::fromStdString(row.value("sellerPurchaseOrderItemUid", std::string())) + u'/'
                    + QString::number(row.value("quantity", qint64(0)));
    EXPECT_EQ(sourcings, QStringList{sellerLine + QStringLiteral("/100")}) << "sourced once, from Bryggen's line";
    // 150 - 100 = 50. Had the quantity been taken twice, it would not be 50 any more, so this
    // finds a double booking even if just one reservation row was written.
    EXPECT_EQ(free(), 50) << "Bryggen's free quantity lowered once";
    // Read from the open cubit without asking it to refresh, so this shows that adding the line
    // has also brought its own state up to date.
    const auto& shown = order->state().purchaseOrder.data->items;
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const PurchaseOrderItem& i) {
        return i.purchaseOrderItemUid == lineUid && i.quantityOrdered == 100;
    })) << "the order shows the line the store holds";
}

/*
 * Checks the purchase order model: decoding an order and its lines from wire JSON, and the sums,
 * lookups and states derived from them. Most tests load a fresh fixture, change a few JSON fields
 * and decode the result, so a changed field is followed through the same path as real data.
 * Quantities, money and the exchange rate are whole numbers in hundredths, which is why the
 * expected totals involve rounding. Tests about today's date pin the clock, and one also pins the
 * time zones. The currency test needs a registered device and gets it from PurchaseDeviceContext.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "core/money/price.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/models/device_info.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/store/store_address.h"
#include "l10n/app_localizations.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/PurchaseOrderListResponse.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// Loads the fixture anew on each call, so a test can change its own copy without touching what
// another call returns.
api::Json purchaseOrderJson() { return tallyra::test::loadWireFixture("purchasing", "purchase_order.json"); }

PurchaseOrder purchaseOrderOf(const api::Json& json)
{
    return PurchaseOrder::fromTallyraCore(api::PurchaseOrderResponseSchema::fromJson(json));
}

PurchaseOrder bergenPurchaseOrder() { return purchaseOrderOf(purchaseOrderJson()); }

// A line as the backend sends it, with nothing reserved, received or linked.
api::Json plainPurchaseLine(const char* uid, const char* productUid)
{
    // Plain auto copies the line out of the temporary document; a reference would outlive it. The
    // fixture's first line is a package, so its links are cleared below, while its remaining
    // values, such as price and ordered quantity, stay unless a test sets them.
    auto line = purchaseOrderJson()["items"][0];
    line["purchaseOrderItemUid"] = uid;
    line["productUid"] = productUid;
    line["purchaseOrderItemLinks"] = api::Json::array();
    return line;
}

PurchaseOrderItem purchaseLineOf(const api::Json& json)
{
    return PurchaseOrderItem::fromTallyraCore(api::PurchaseOrderItemResponseSchema::fromJson(json));
}

// The order data is the same for each reservation, because the tests that use this look at type
// and quantity alone.
api::Json purchaseReservation(const char* type, qint64 quantity)
{
    return {{"orderUid", "order-7"},
            {"orderItemUid", "oli-7"},
            {"orderNumber", "S-2040"},
            {"quantity", quantity},
            {"reservationType", type}};
}

// The device of a Norwegian store (currency NOK).
class PurchaseDeviceContext {
public:
    // Builds a working device in a temporary folder. The manager is registered with AppRoot before
    // it is initialised, and the device info, which brings the currency, is set last, after init
    // and the onboarding data. When the constructor returns, DeviceManager::instance() can be
    // asked for the currency code.
    PurchaseDeviceContext()
    {
        DeviceStorage::Options o;
        o.folder = m_dir.filePath("data");
        o.appVersion = "2.0.0";
        m_storage = std::make_unique<DeviceStorage>(o);
        m_device = std::make_unique<DeviceManager>(m_storage.get(), BuildStageENUM::beta);
        AppRoot::self().replace<DeviceManager>(m_device.get());
        runTask(m_device->init());
        runTask(m_device->createOnboardingData(m_device->currentOnboardingData()));
        runTask(m_device->setDeviceInfo(DeviceInfo::fromTallyraCore(
            api::DeviceInfoResponseSchema::fromJson(tallyra::test::loadWireFixture("tenant", "device_info.json")))));
    }
    // The body of a destructor runs before the members are destroyed, so the registration is
    // cleared while the manager still exists and AppRoot is not left with a dangling pointer.
    ~PurchaseDeviceContext() { AppRoot::self().replace<DeviceManager>(nullptr); }

private:
    // Put back after the device, which takes its tenant's zone.
    ScopedLocalTimeZone m_zone{localTimeZone()};
    // Members are destroyed from the bottom up: first the manager, which holds a raw pointer to
    // the storage, then the storage, then the folder it works in. Keep this order.
    QTemporaryDir m_dir;
    std::unique_ptr<DeviceStorage> m_storage;
    std::unique_ptr<DeviceManager> m_device;
};

} // namespace

TEST(PurchaseOrderModel, TakesTheWireOrderOver)
{
    const PurchaseOrder o = bergenPurchaseOrder();
    EXPECT_EQ(o.purchaseNumber, "P-1002");
    EXPECT_EQ(o.status, PurchaseOrderStatusENUM::partiallyReceived);
    // The rate is in hundredths: 1053 means 10.53 in local currency for one EUR.
    EXPECT_EQ(o.currency, (PurchaseOrderCurrency{"EUR", 1053}));
    EXPECT_EQ(o.invoiceAddress.vatNumber, "NO999888777MVA");
    ASSERT_TRUE(o.interStoreSalesOrder);
    EXPECT_EQ(o.interStoreSalesOrder->orderState, OrderOrderStateENUM::confirmed);
    // The backend's empty date.
    EXPECT_FALSE(o.reserveAfter);
    ASSERT_EQ(o.items.size(), 2);

    const PurchaseOrderItem& phone = o.items[1];
    EXPECT_EQ(o.items[0].productSerialNoRequired, SerialNoRequiredENUM::no);
    ASSERT_EQ(phone.receivementItems.size(), 1);
    EXPECT_EQ(phone.receivementItems[0].receivementStatus, ReceivementStatusENUM::confirmed);
    EXPECT_EQ(phone.receivementItems[0].unitCost, 380000);
    // The reservation on the received goods is a confirmed one, while the reservation on the line
    // itself, checked next, still has the plain purchase order type. The two lists are decoded
    // separately.
    EXPECT_EQ(phone.receivementItems[0].reservations[0].reservationType,
              SalesReservationTypeENUM::purchaseOrderConfirmed);
    EXPECT_EQ(phone.reservations[0].reservationType, SalesReservationTypeENUM::purchaseorder);
    ASSERT_TRUE(phone.interStoreSalesOrder);
    EXPECT_TRUE(phone.hasInterStoreReservationDetails());
    // The phone is a component of the package on the first line, and its link points there.
    EXPECT_EQ(phone.packageParentPurchaseOrderItemUid(), QString("poi-1"));
    EXPECT_TRUE(o.items[0].isPackageProduct());

    // The wire's reserved count is not taken over: the reservations are.
    auto json = purchaseOrderJson();
    json["items"][1]["quantityReserved"] = 9900;
    // Comparing the whole order shows that the changed count reaches no field that takes part in
    // equality.
    EXPECT_EQ(purchaseOrderOf(json), o);
    EXPECT_EQ(o.items[1].quantityReserved(), 100);

    // The same order wrapped in a list page must decode to an equal object, so the list and the
    // single response cannot drift apart.
    const auto page = PurchaseOrderListResponse::fromTallyraCore(
        api::PurchaseOrderListResponse::fromJson(tallyra::test::onePage(api::Json::array({purchaseOrderJson()}))));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0], o);
}

TEST(PurchaseOrderModel, AnOrderWithoutLinesHasNothing)
{
    auto json = purchaseOrderJson();
    json["items"] = api::Json::array();
    // Freight belongs to the order and not to a line, so it has to be cleared as well for the
    // total to become 0.
    json["freight"] = 0;
    const PurchaseOrder empty = purchaseOrderOf(json);
    EXPECT_FALSE(empty.hasItems());
    // An order without lines counts as fully received, as there is no line left that still waits
    // for goods. Callers that need actual goods have to check hasItems too.
    EXPECT_TRUE(empty.allItemsReceived());
    EXPECT_EQ(empty.totalCost(), 0);
    EXPECT_EQ(empty.totalCostWithoutFreight(), 0);
    EXPECT_EQ(empty.totalCostInLocalCurrency(), 0);
    EXPECT_EQ(empty.reservationsCount(), 0);
    EXPECT_EQ(empty.getQuantityOrderedOfItem("prod-phone"), 0);
    EXPECT_FALSE(empty.getItem("prod-phone"));
    EXPECT_FALSE(empty.hasReservations());
    EXPECT_TRUE(empty.getReceivedProductQuantityDetails().isEmpty());
}

// "Today" is the store's: a PC whose own clock is already on the next day still reads the store's day.
TEST(PurchaseOrderModel, ReservationOpensOnTheStoresDayNotThePcs)
{
    // The sign follows the POSIX rule for zone strings, where UTC-10 lies ten hours ahead of UTC.
    // That puts the PC on the next day while Oslo is still on the old one.
    const test::ScopedProcessTimeZone pc("UTC-10");
    const ScopedLocalTimeZone oslo{QTimeZone("Europe/Oslo")};
    // 21:00 on the last day of 2026 in Oslo, 07:00 on New Year's Day on the PC.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 12, 31), QTime(20, 0), Qt::UTC));
    struct StoreDayRow {
        const char* name;
        const char* reserveAfter;
        bool available;
    };
    // The first row is the one that tells the zones apart. 10:00 UTC is 11:00 in Oslo on the
    // store's present day, so the order stays closed; by the PC's calendar the same moment lies on
    // the day before and would open it. The second row is in the past by either calendar.
    for (const StoreDayRow& row : {StoreDayRow{"this morning in Oslo", "2026-12-31T10:00:00.000Z", false},
                                   StoreDayRow{"yesterday in Oslo", "2026-12-30T10:00:00.000Z", true}}) {
        auto json = purchaseOrderJson();
        json["reserveAfter"] = row.reserveAfter;
        EXPECT_EQ(purchaseOrderOf(json).isAvailableForReservation(), row.available) << row.name;
    }
}

TEST(PurchaseOrderModel, ReservationIsOpenOnlyBeforeTheStartOfToday)
{
    ScopedVirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
    // Writes a local wall-clock time in the wire's text form, so the rows around midnight hold in
    // whatever zone the test runs.
    const auto localIso = [](QDate d, QTime t) {
        return QString::fromStdString(api::DateTime::fromQDateTime(QDateTime(d, t)).toIsoString()).toStdString();
    };
    struct ReserveAfterRow {
        const char* name;
        std::optional<std::string> reserveAfter;
        bool available;
    };
    // An absent date and very early dates leave the order open. For real dates the limit is
    // midnight at the start of 5 January: that moment itself is closed, one minute before it is
    // open, and the clock's 10:00 plays no part.
    const ReserveAfterRow rows[] = {
        {"NotSent", std::nullopt, true},
        {"BackendsEmptyDate", "0001-01-01T00:00:00.000Z", true},
        {"BeforeTheYear1000", "0999-12-31T00:00:00.000Z", true},
        {"TodayAtMidnight", localIso(QDate(2026, 1, 5), QTime(0, 0)), false},
        {"YesterdayAt2359", localIso(QDate(2026, 1, 4), QTime(23, 59)), true},
        {"Tomorrow", localIso(QDate(2026, 1, 6), QTime(8, 0)), false},
    };
    for (const auto& row : rows) {
        auto json = purchaseOrderJson();
        // The field is removed from the JSON when there is no value, which covers a response that
        // lacks the key and not just one with an empty date.
        if (row.reserveAfter)
            json["reserveAfter"] = *row.reserveAfter;
        else
            json.erase("reserveAfter");
        EXPECT_EQ(purchaseOrderOf(json).isAvailableForReservation(), row.available) << row.name;
    }
}

TEST(PurchaseOrderModel, ProductLookupsSkipPackageComponentsButSumThem)
{
    auto json = purchaseOrderJson();
    // A second line of the phone that is no component.
    auto loose = plainPurchaseLine("poi-3", "prod-phone");
    loose["quantityOrdered"] = 100;
    loose["reservations"] = api::Json::array({purchaseReservation("WAREHOUSE", 50)});
    json["items"].push_back(loose);
    const PurchaseOrder o = purchaseOrderOf(json);

    ASSERT_TRUE(o.getItem("prod-phone"));
    // The component line poi-2 comes first in the order and has the same product, but it is passed
    // over for the line that stands on its own.
    EXPECT_EQ(o.getItem("prod-phone")->purchaseOrderItemUid, "poi-3");
    // Sums do include the component: 250 + 100 ordered, and below 100 + 50 reserved.
    EXPECT_EQ(o.getQuantityOrderedOfItem("prod-phone"), 350);
    EXPECT_EQ(o.getQuantityReservedOfItem("prod-phone"), 150);
    EXPECT_TRUE(o.hasProduct("prod-bundle"));
    EXPECT_FALSE(o.hasProduct("prod-case"));
    EXPECT_EQ(o.reservationsCount(), 2);
    EXPECT_TRUE(o.hasReservations());
    // This comes from the component line, which has goods in and a reservation on the purchase
    // order. The warehouse reservation on the loose line would not be enough.
    EXPECT_TRUE(o.hasUnhandledReservations());
    EXPECT_FALSE(o.allItemsReceived());
    EXPECT_EQ(o.totalCost(), 953750);
    EXPECT_EQ(o.totalCostWithoutFreight(), 950750);
    // The local total starts from the total with freight: 953750 x 10.53 = 10042987.5, which is
    // rounded to 10042988.
    EXPECT_EQ(o.totalCostInLocalCurrency(), 10042988);

    // Only the component line is left: there is no line of its own to return.
    json["items"].erase(2);
    EXPECT_FALSE(purchaseOrderOf(json).getItem("prod-phone"));
}

TEST(PurchaseOrderModel, LocalCurrencyIsAnEmptyCodeOrTheDevicesCurrency)
{
    // Has to live through the whole loop, because DeviceManager::instance() is asked for the
    // currency in each round.
    const PurchaseDeviceContext device;
    struct CurrencyRow {
        const char* code;
        bool local;
    };
    // An empty code means local currency. Otherwise the code must match exactly, including case,
    // so nok is treated as foreign on a NOK device.
    for (const CurrencyRow row :
         {CurrencyRow{"", true}, CurrencyRow{"NOK", true}, CurrencyRow{"EUR", false}, CurrencyRow{"nok", false}}) {
        auto json = purchaseOrderJson();
        json["currency"]["code"] = row.code;
        EXPECT_EQ(purchaseOrderOf(json).isInLocalCurrency(DeviceManager::instance().deviceInfo().currencyCode()),
                  row.local)
            << row.code;
    }
}

TEST(PurchaseOrderModel, ReceivedLinesBecomeProductQuantities)
{
    auto json = purchaseOrderJson();
    // Received goods on a line without receivement lines give nothing; so does a line with
    // receivement lines but nothing received.
    auto noReceivements = plainPurchaseLine("poi-3", "prod-case");
    noReceivements["quantityReceived"] = 100;
    json["items"].push_back(noReceivements);
    // A copy of the phone line keeps its receivement lines, so the zero received quantity is the
    // one reason it is left out.
    auto nothingReceived = json["items"][1];
    nothingReceived["purchaseOrderItemUid"] = "poi-4";
    nothingReceived["productUid"] = "prod-charger";
    nothingReceived["quantityReceived"] = 0;
    json["items"].push_back(nothingReceived);
    // In local currency: no local unit price, so the line's own cost.
    auto localLine = json["items"][1];
    localLine["purchaseOrderItemUid"] = "poi-5";
    localLine["productUid"] = "prod-cable";
    localLine["productName"] = "Cable";
    localLine["productSku"] = "CABLE";
    localLine["quantityReceived"] = 250;
    localLine["unitCost"] = 9900;
    localLine["localCurrency"]["unitPrice"] = 0;
    json["items"].push_back(localLine);

    // Five lines go in and two come out, in line order: a line needs both a received quantity and
    // receivement lines.
    const auto details = purchaseOrderOf(json).getReceivedProductQuantityDetails();
    ASSERT_EQ(details.size(), 2);
    // The cost is the local price of one piece. The phone line costs 953750 for 2.5 pieces, which
    // is 381500 each, and 381500 x 10.53 = 4017195.
    EXPECT_EQ(details[0], (ProductQuantityDetails{"prod-phone", "Phone X", "PHONE-X", 100, 4017195}));
    EXPECT_EQ(details[1], (ProductQuantityDetails{"prod-cable", "Cable", "CABLE", 250, 9900}));
    EXPECT_EQ(details[1].copyWith(50).quantity, 50);
}

TEST(PurchaseOrderItemModel, ReservationsAndReceivementsByType)
{
    struct LineReservationRow {
        const char* name;
        std::vector<std::pair<const char*, qint64>> reservations;
        qint64 quantityReceived;
        qint64 reserved;
        bool hasReservations;
        bool unhandled;
    };
    // Three results that follow different rules. The reserved quantity adds up each type, so NONE
    // and PAYMENT_ONLY give 150, yet those two do not make the line count as reserved. Unhandled
    // needs goods received, where 0.01 is enough, together with a purchase order reservation,
    // confirmed or not. A warehouse reservation counts as reserved but has nothing left to handle.
    const LineReservationRow rows[] = {
        {"NoneAndPaymentOnlyCountButDoNotReserve", {{"NONE", 100}, {"PAYMENT_ONLY", 50}}, 100, 150, false, false},
        {"OnThePurchaseOrderNothingReceived", {{"PURCHASEORDER", 100}}, 0, 100, true, false},
        {"OnThePurchaseOrderAHundredthReceived", {{"PURCHASEORDER", 100}}, 1, 100, true, true},
        {"ConfirmedWithGoodsIn", {{"PURCHASEORDER_CONFIRMED", 200}}, 300, 200, true, true},
        {"InTheWarehouseWithGoodsIn", {{"WAREHOUSE", 100}}, 300, 100, true, false},
        {"Nothing", {}, 300, 0, false, false},
    };
    for (const auto& row : rows) {
        auto json = plainPurchaseLine("poi-9", "prod-phone");
        json["quantityReceived"] = row.quantityReceived;
        json["reservations"] = api::Json::array();
        for (const auto& [type, quantity] : row.reservations)
            json["reservations"].push_back(purchaseReservation(type, quantity));
        const PurchaseOrderItem line = purchaseLineOf(json);
        EXPECT_EQ(line.quantityReserved(), row.reserved) << row.name;
        EXPECT_EQ(line.hasReservations(), row.hasReservations) << row.name;
        EXPECT_EQ(line.hasUnhandledReservations(), row.unhandled) << row.name;
    }

    const PurchaseOrderItem phone = bergenPurchaseOrder().items[1];
    EXPECT_TRUE(phone.hasOnlyConfirmedReceivements());
    // " received " in the fixture: trimmed and compared without case.
    EXPECT_EQ(phone.receivedReceivementUids(), QSet<QString>{"rcv-1"});

    auto wire = purchaseOrderJson()["items"][1];
    auto pending = wire["receivementItems"][0];
    pending["receivementUid"] = "rcv-2";
    // The receivement has two separate states. This one feeds hasOnlyConfirmedReceivements, while
    // the status set below decides which uids count as received, so a pending entry can still be
    // among the received uids.
    pending["receivementStatus"] = "PENDING";
    pending["status"] = "  RECEIVED ";
    wire["receivementItems"].push_back(pending);
    auto blank = pending;
    blank["receivementUid"] = "rcv-3";
    blank["status"] = "";
    wire["receivementItems"].push_back(blank);
    auto other = pending;
    other["receivementUid"] = "rcv-4";
    other["status"] = "booked";
    wire["receivementItems"].push_back(other);
    const PurchaseOrderItem mixed = purchaseLineOf(wire);
    EXPECT_FALSE(mixed.hasOnlyConfirmedReceivements());
    // The blank status and the unknown word booked are both left out, without an error.
    EXPECT_EQ(mixed.receivedReceivementUids(), (QSet<QString>{"rcv-1", "rcv-2"}));

    // A line without receivements does not count as having only confirmed ones, unlike
    // allItemsReceived, which is true for an order without lines.
    EXPECT_FALSE(purchaseLineOf(plainPurchaseLine("poi-9", "prod-phone")).hasOnlyConfirmedReceivements());
}

TEST(PurchaseOrderItemModel, PackageLinksAndSerialNumbers)
{
    auto json = plainPurchaseLine("poi-9", "prod-phone");
    EXPECT_FALSE(purchaseLineOf(json).hasPackageParentLink());
    EXPECT_FALSE(purchaseLineOf(json).isPackageProduct());

    // The links mix both directions: PACKAGE_COMPONENT makes this line a package, PACKAGE names
    // the package it belongs to. The parent is the first PACKAGE link, poi-0; the component link
    // before it and the second PACKAGE link are passed over.
    json["purchaseOrderItemLinks"] =
        api::Json::array({{{"purchaseOrderItemUid", "poi-1"}, {"type", "PACKAGE_COMPONENT"}},
                          {{"purchaseOrderItemUid", "poi-0"}, {"type", "PACKAGE"}},
                          {{"purchaseOrderItemUid", "poi-x"}, {"type", "PACKAGE"}}});
    json["productSerialNoRequired"] = "ON_RECEIVE";
    const PurchaseOrderItem both = purchaseLineOf(json);
    EXPECT_TRUE(both.hasPackageParentLink());
    EXPECT_TRUE(both.isPackageProduct());
    EXPECT_EQ(both.packageParentPurchaseOrderItemUid(), QString("poi-0"));
    EXPECT_TRUE(both.isSerialnumberRequiredOnReceive());

    // Arguments are the received quantity and the sort order. An empty one keeps the present
    // value, whereas 0 is a real value to set.
    const PurchaseOrderItem moved = both.copyWith(std::nullopt, 7);
    EXPECT_EQ(moved.sortOrder, 7);
    EXPECT_EQ(moved.quantityReceived, both.quantityReceived);
    EXPECT_EQ(both.copyWith(0).quantityReceived, 0);
}

TEST(PurchaseOrderItemModel, LineTotals)
{
    auto json = plainPurchaseLine("poi-9", "prod-phone");
    json["quantityOrdered"] = 150;
    json["unitPrice"] = 1000;
    json["freightAmount"] = 33;
    // 10.00 x 1.5 = 15.00; the freight set above is not part of this figure.
    EXPECT_EQ(purchaseLineOf(json).totalCostBeforeFreightAndDiscount().asIntApiValue(), 1500);
    // 0.33 x 1.5 = 0.495, half away from zero.
    EXPECT_EQ(purchaseLineOf(json).totalFreightAmount().asIntApiValue(), 50);

    // An order in EUR: the line total and its own discount are both in EUR; the local
    // discount (in NOK) is its own figure.
    const PurchaseOrderItem phone = bergenPurchaseOrder().items[1];
    // The discount is per piece and is added back onto the line's cost: 953750 + 50000 = 1003750.
    // The 2.5 pieces are written as 5 / 2 after the multiplication, since 5 / 2 on its own would
    // be cut to 2 in whole numbers.
    EXPECT_EQ(phone.totalCostWithFreightWithoutDiscount().asIntApiValue(), 953750 + 20000 * 5 / 2);
    EXPECT_EQ(phone.totalDiscountAmount().asIntApiValue(), 210600 * 5 / 2);
}

TEST(PurchaseOrderItemModel, InterStoreReservationTexts)
{
    const auto& l10n = AppLocalizations::current();
    auto lineJson = purchaseOrderJson()["items"][1];
    // Refers into lineJson, so the type and details set in the loop are part of what is decoded.
    auto& inter = lineJson["interStoreSalesOrder"];
    struct InterStoreTextRow {
        const char* type;
        api::Json details;
        QString expected;
    };
    // Copied before the loop starts to overwrite the field, so the rows without details keep the
    // fixture's original value.
    const api::Json noDetails = inter["reservationDetails"];
    auto withWarehouse = noDetails;
    withWarehouse["warehouse"] = {{"warehouseName", ""}};
    auto withPurchaseOrder = noDetails;
    withPurchaseOrder["purchaseOrder"] = {{"purchaseOrderUid", "po-1"},
                                          {"purchaseOrderItemUid", "poi-2"},
                                          {"expectedDeliveryDate", "2024-05-03T00:00:00.000Z"},
                                          {"purchaseOrderNumber", "P-1001"},
                                          {"quantityOrdered", 100}};
    // The type picks the text and the details just fill it in. An empty warehouse name and no
    // warehouse at all read the same, and PAYMENT_ONLY gives no text even with a purchase order in
    // its details.
    const InterStoreTextRow rows[] = {
        {"WAREHOUSE", withWarehouse, l10n.reservedAgainst("")},
        {"WAREHOUSE", noDetails, l10n.reservedAgainst("")},
        {"PURCHASEORDER_CONFIRMED", withPurchaseOrder,
         l10n.reservedAgainst(l10n.purchaseOrder().toLower() + " P-1001")},
        {"REQUEST_PURCHASEORDER", noDetails, l10n.reservedAgainst(l10n.orderItemSourcePurchaseRequestInSentence())},
        {"PAYMENT_ONLY", withPurchaseOrder, QString()},
        {"NONE", noDetails, QString()},
    };
    for (const auto& row : rows) {
        inter["reservationType"] = row.type;
        inter["reservationDetails"] = row.details;
        const PurchaseOrderItem line = purchaseLineOf(lineJson);
        EXPECT_EQ(line.interStoreSalesOrder->reservationDetailsText(), row.expected) << row.type;
    }
    inter["reservationType"] = "PURCHASEORDER";
    inter["reservationDetails"] = withPurchaseOrder;
    // The type stays the same for both checks, so the result turns on whether the details contain
    // a purchase order.
    EXPECT_TRUE(purchaseLineOf(lineJson).hasInterStoreReservationPurchaseOrder());
    inter["reservationDetails"] = noDetails;
    EXPECT_FALSE(purchaseLineOf(lineJson).hasInterStoreReservationPurchaseOrder());
}

TEST(PurchaseOrderInvoiceAddressModel, FromAStoreAddressOrNone)
{
    StoreAddress a;
    a.companyName = "Tallyra Bergen AS";
    a.address = "Strandgata 4";
    a.postalCode = "5013";
    a.city = "Bergen";
    a.countryCode = "NO";
    a.vatNumber = "NO999888777MVA";
    a.email = "invoice@example.com";
    a.phone = "+4755000000";
    // The address is filled in to match the fixture's invoice address, so one comparison covers
    // the fields together. Without a store address the result is an empty invoice address and not
    // an error.
    EXPECT_EQ(PurchaseOrderInvoiceAddress::fromStoreAddress(a), bergenPurchaseOrder().invoiceAddress);
    EXPECT_EQ(PurchaseOrderInvoiceAddress::fromStoreAddress(std::nullopt), PurchaseOrderInvoiceAddress{});
}

// A store's customer orders: the purchase orders a row's lines wait for, the availability chips with
// their pulse, the list's header and rows, and the row's order and arrival SMS entries.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QUrlQuery>

#include "../search/order_search_test_support.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/theme/color_theme.h"
#include "core/theme/readable_colors.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/customer_orders/customer_orders.h"
#include "features/orders/customer_orders/order_purchase_order_selection_dialog.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_view.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "l10n/app_localizations.h"
#include "support/covers_every_pixel.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list/list_painted_cell.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

using Body = ListItemBodyOrderWithProductsWidget;

// Used to pick the list's search out of the requests the client recorded.
const QString kCustomerOrdersSearchPath = QStringLiteral("/tenants/tenant-demo/orders/search");

// The wire order of orders/order.json with the named lines of customer_orders/lines.json.
api::Json customerOrderJson(const std::string& number, const QList<std::string>& lineNames)
{
    // lines.json holds just the fields that differ between the named lines, along with purchase
    // orders and receivements that several lines can refer to by name.
    const api::Json lines = test::loadWireFixture("customer_orders", "lines.json");
    api::Json order = test::loadWireFixture("orders", "order.json");
    // A copy, taken before the items are emptied below. It supplies the fields that lines.json
    // does not name.
    const api::Json base = order["items"][0];
    order["orderUid"] = "order-" + number;
    order["orderNumber"] = number;
    order["items"] = api::Json::array();
    for (const std::string& name : lineNames) {
        api::Json line = base;
        const api::Json& over = lines["lines"].at(name);
        // Each named line has to give these seven fields. Whatever is not in this list stays as it
        // is in order.json.
        for (const char* key : {"orderItemUid", "name", "quantityOrdered", "quantityReserved", "reservationType",
                                "stockStatus", "quantityStock"})
            line[key] = over.at(key);
        // The line names an entry of the shared purchaseOrders table, so two lines with the same
        // name wait for the same purchase order. Without a name the value is set to null
        // explicitly, or the one from order.json would stay and the line would seem to wait for
        // it.
        line["reservationDetails"]["purchaseOrder"] = over.contains("purchaseOrder")
            ? lines["purchaseOrders"].at(over.at("purchaseOrder").get<std::string>())
            : api::Json(nullptr);
        // Works the same way: no named receivement means null, not the value of the base line.
        line["reservationDetails"]["receivement"] = over.contains("receivement")
            ? lines["receivements"].at(over.at("receivement").get<std::string>())
            : api::Json(nullptr);
        order["items"].push_back(line);
    }
    return order;
}

// Goes through the wire schema and the model conversion, so the tests see orders as they come from
// a response and not hand-built models.
Order customerOrder(const QList<std::string>& lineNames)
{
    return Order::fromTallyraCore(api::OrderResponseSchema::fromJson(customerOrderJson("80001", lineNames)));
}

// Returns a copy of the line, since the order it comes from is a temporary that ends with this
// statement.
OrderItem customerLine(const std::string& name) { return customerOrder({name}).items.first(); }

// Lines are gathered per purchase order, in the order in which each purchase order first turns up.
// In the first case the helmet and the light are on PO-501 with the visor on PO-502 between them:
// PO-501 comes first and lists both names. Two lines with one name give that name once. A purchase
// order without a number gives no entry.
TEST(PurchaseOrderSelectionEntries, CountLinesOnAPurchaseOrderWithANumberGroupedByFirstAppearance)
{
    struct Case {
        const char* name;
        QList<std::string> lines;
        QStringList numbers;
        QStringList itemNames;
    };
    const Case cases[] = {
        {"two lines on one, a third on another",
         {"helmetOnPo1", "visorOnPo2", "lightOnPo1Confirmed"},
         {"PO-501", "PO-502"},
         {"Sykkelhjelm Pro, Hjelmlykt USB", "Bell Z20 visir"}},
        {"two lines of one name", {"helmetOnPo1", "helmetAgainOnPo1"}, {"PO-501"}, {"Sykkelhjelm Pro"}},
        {"received into the warehouse from a purchase order", {"receivedInWarehouse"}, {"PO-502"}, {"Garmin Edge 540"}},
        {"in the warehouse without receipt", {"warehouseNotReceived"}, {}, {}},
        {"purchase order without number", {"blankPurchaseNumber"}, {}, {}},
        {"delivered out, nothing reserved", {"deliveredOnPo1"}, {}, {}},
        {"in stock only", {"oneAndAHalfInStock", "twoNotInStock"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Order order = customerOrder(c.lines);
        const auto entries = OrderPurchaseOrderSelectionDialog::entriesOf(order);
        QStringList numbers, names;
        for (const auto& e : entries) {
            numbers << e.purchaseOrder.purchaseOrderNumber;
            names << OrderPurchaseOrderSelectionDialog::itemNamesOf(e);
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(names, c.itemNames);
        // The quick check and the full list must agree, or a menu could offer a choice with
        // nothing in it.
        EXPECT_EQ(OrderPurchaseOrderSelectionDialog::hasAvailablePurchaseOrders(order), !c.numbers.isEmpty());
    }
}

// The texts of a painted part's runs that are drawn in weight 600, and the colours they are drawn in.
QStringList semiBoldRuns(const ListCellPart& part)
{
    QStringList out;
    // The weight is compared exactly, so a run drawn at 500 or 700 is not picked up.
    for (const ListCellRun& run : part.runs)
        if (run.style.fontWeight == 600)
            out << run.text;
    return out;
}

TEST(CustomerOrderRow, TheOrderDateReadsTheStoresZoneNotThePcs)
{
    // The process runs in UTC, so a date read in the process's zone would show 18.12.2026 00:37
    // and match neither case.
    test::ScopedProcessTimeZone utc("UTC0");
    api::Json json = customerOrderJson("80001", {"oneAndAHalfInStock"});
    // 37 minutes past midnight UTC, so the zones give different days: Oslo is one hour ahead in
    // December and shows 01:37 on the 18th, New York is five behind and shows 19:37 on the 17th.
    json["orderDate"] = "2026-12-18T00:37:00.000Z";
    const Order order = Order::fromTallyraCore(api::OrderResponseSchema::fromJson(json));
    const struct {
        const char* zone;
        const char* shown;
    } cases[] = {
        {"Europe/Oslo", "18.12.2026 01:37"},
        {"America/New_York", "17.12.2026 19:37"},
    };
    for (const auto& c : cases) {
        // Set before the body is built, because the body is where the date is turned into text. It
        // ends with each round of the loop, before the next zone is set.
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        ListItemBodyOrderWithProductsWidget body(order);
        const ListCellPart* at = body.part(QStringLiteral("customerOrdersCreatedAt"));
        ASSERT_NE(at, nullptr) << c.zone;
        EXPECT_EQ(at->text, QString::fromLatin1(c.shown)) << c.zone;
    }
}

TEST(ProductAvailabilityChipTest, TheChipsStateColoursAndTextsFollowTheLine)
{
    ScopedVirtualClock vc;
    using S = ProductAvailabilityChip::State;
    struct Case {
        const char* line;
        // The state picks both chip colours, and among these cases it is inStock that pulses.
        S state;
        const char* label;
        QRgb text;
        QRgb fill;
        bool pulses;
        // After the chip: the reservation text, or "Delivered" with its check.
        const char* reservation;
        // When true, the check and "Delivered" stand where the reservation text would be, and
        // reservation is null and must not be read.
        bool delivered;
    };
    const ColorTheme& c = ThemeManager::instance().palette();
    // Colours are 0xAARRGGBB and compared with their alpha. A delivered line is deliveredOut even
    // though it is tied to a purchase order. A missing or unknown stock status falls back to the
    // theme's neutral colours, and the piece count is left out when there is no status. A purchase
    // order replaces the location and stock text with its number and status.
    const Case cases[] = {
        {"oneAndAHalfInStock", S::inStock, "1.5x Tau 1,5 m", 0xFF066F2C, 0xFFDAF1E2, true, "Main | 4 pcs in stock",
         false},
        {"twoNotInStock", S::notInStock, "2x Slange 28\"", 0xFFC20A0A, 0xFFF8DDD7, false, "Main | 0 pcs in stock",
         false},
        // Nothing reserved on a payment-only line is not a delivery: its stock status counts.
        {"paymentOnlyNoReservation", S::notInStock, "1x Forskudd", 0xFFC20A0A, 0xFFF8DDD7, false, "From service order",
         false},
        {"deliveredOnPo1", S::deliveredOut, "1x Sykkelhjelm Pro", 0xFFFFFFFF, 0xFF066F2C, false, nullptr, true},
        {"noStockStatus", S::unknown, "1x Pumpe", c.onSurface.rgba(), c.tileBackground.rgba(), false, "Main", false},
        {"unknownStockStatus", S::unknown, "1x Lappesaker", c.onSurface.rgba(), c.tileBackground.rgba(), false,
         "Main | 3 pcs in stock", false},
        {"helmetOnPo1", S::notInStock, "1x Sykkelhjelm Pro", 0xFFC20A0A, 0xFFF8DDD7, false,
         "Purchase PO-501 | Unconfirmed", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        const OrderItem item = customerLine(k.line);
        EXPECT_EQ(ProductAvailabilityChip::stateOf(item), k.state);
        // The suffix is added to the name of each part in the line. It keeps the parts of several
        // lines in one cell apart, so that they can be found by name.
        const ListCellLine line = ProductAvailabilityChip::lineOf(item, QStringLiteral("-1"));
        ASSERT_FALSE(line.parts.isEmpty());
        const ListCellPart& chip = line.parts.first();
        EXPECT_EQ(chip.name, QStringLiteral("productAvailabilityChip-1"));
        EXPECT_EQ(chip.kind, ListCellPart::Kind::chip);
        EXPECT_EQ(chip.text, QString::fromUtf8(k.label));
        EXPECT_EQ(chip.style.fontSize, 12);
        EXPECT_EQ(chip.maxLines, 1);
        EXPECT_EQ(chip.style.color.rgba(), k.text);
        EXPECT_EQ(chip.background.rgba(), k.fill);
        // A chip that does not pulse may hold any value that is not positive; such values are
        // brought to 0 before comparing.
        EXPECT_EQ(chip.pulseMs > 0 ? chip.pulseMs : 0, k.pulses ? 750 : 0);
        QStringList after;
        for (qsizetype i = 1; i < line.parts.size(); ++i)
            after << line.parts.at(i).name;
        // The chip is the first part in both cases, so the checks below start at index 1.
        if (k.delivered) {
            EXPECT_EQ(after, (QStringList{"productAvailabilityDeliveredIcon-1", "productAvailabilityDelivered-1"}));
            EXPECT_EQ(line.parts.at(1).gapBefore, 8);
            EXPECT_EQ(line.parts.at(1).glyphColor.rgba(), 0xFF066F2C);
            EXPECT_EQ(line.parts.at(2).text, QStringLiteral("Delivered"));
            EXPECT_EQ(line.parts.at(2).style.color.rgba(), 0xFF066F2C);
        } else {
            // An assertion and not an expectation, because the next line reads the part at index
            // 1.
            ASSERT_EQ(after, QStringList{"productAvailabilityReservation-1"});
            const ListCellPart& text = line.parts.at(1);
            EXPECT_EQ(text.text, QString::fromUtf8(k.reservation));
            EXPECT_EQ(text.gapBefore, 4);
            EXPECT_EQ(text.style.fontSize, 12);
            EXPECT_TRUE(text.fill);
            EXPECT_EQ(text.maxLines, 1);
        }
    }
    // The purchase order's number is semi-bold, an unconfirmed one's status red.
    const ListCellLine po = ProductAvailabilityChip::lineOf(customerLine("helmetOnPo1"), QString());
    // Two parts: the chip and the reservation text. The text is made of runs, so the number and
    // the status can have their own weight and colour.
    ASSERT_EQ(po.parts.size(), 2);
    EXPECT_EQ(semiBoldRuns(po.parts.at(1)), QStringList{"PO-501"});
    EXPECT_EQ(po.parts.at(1).runs.last().text, QStringLiteral("Unconfirmed"));
    EXPECT_EQ(po.parts.at(1).runs.last().style.color, orderWarningRed());
    // Quantities are stored in hundredths: 150 is 1.5 and 125 is 1.25. Zeros at the end are
    // dropped, so 200 reads 2 and not 2.00.
    EXPECT_EQ(ProductAvailabilityChip::quantityText(150), QStringLiteral("1.5"));
    EXPECT_EQ(ProductAvailabilityChip::quantityText(200), QStringLiteral("2"));
    EXPECT_EQ(ProductAvailabilityChip::quantityText(125), QStringLiteral("1.25"));
}

TEST(ProductAvailabilityChipTest, AnInStockChipPulsesOnTheClockAndOthersStayStill)
{
    ScopedVirtualClock vc;
    QWidget window;
    window.resize(500, 100);
    // Two in-stock lines with a still one between them, so the test can tell whether chips pulse
    // together and whether the still one is left alone.
    auto* cell = new ListPaintedCell(CustomerOrdersTableColumnConfig::products,
                                     {ProductAvailabilityChip::lineOf(customerLine("oneAndAHalfInStock"), "0"),
                                      ProductAvailabilityChip::lineOf(customerLine("twoNotInStock"), "1"),
                                      ProductAvailabilityChip::lineOf(customerLine("oneAndAHalfInStock"), "2")},
                                     true, &window);
    cell->resize(500, 100);
    // Counted before the window is shown, since the cell starts its timer on being shown and not
    // when it is built.
    const int before = vc->pendingTimers();
    window.show();
    test::pumpEvents(10);
    // One timer for the cell, however many of its chips pulse.
    EXPECT_EQ(vc->pendingTimers(), before + 1);
    // Asks the cell for the alpha it would use now, while drawn below reads a pixel from a grab of
    // the window. Both are needed: a correct alpha does not prove that the cell was painted again.
    auto alpha = [cell](const char* name) { return cell->partFill(QLatin1String(name)).alpha(); };
    auto drawn = [cell, &window](const char* name) {
        // The pixel is taken 3 in from the chip's left edge at half its height, where the fill
        // shows.
        const QRect chip = cell->partRect(QLatin1String(name));
        return window.grab().toImage().pixelColor(cell->mapTo(&window, QPoint(chip.left() + 3, chip.center().y())));
    };
    const QColor full = drawn("productAvailabilityChip0");
    EXPECT_EQ(alpha("productAvailabilityChip0"), 255);
    vc->advance(375);
    // The fill fades from 255 to 128 in 750 ms, so half way it is about (255 + 128) / 2 = 191. The
    // tolerance covers rounding.
    EXPECT_NEAR(alpha("productAvailabilityChip0"), 191, 2);
    vc->advance(375);
    EXPECT_NEAR(alpha("productAvailabilityChip0"), 128, 1);
    EXPECT_NEAR(alpha("productAvailabilityChip2"), 128, 1);
    // The chip is drawn as it is now.
    EXPECT_NE(drawn("productAvailabilityChip0"), full);
    // The fade runs back in the next 750 ms, which makes a whole period 1500 ms.
    vc->advance(750);
    EXPECT_EQ(alpha("productAvailabilityChip0"), 255);
    EXPECT_EQ(drawn("productAvailabilityChip0"), full);
    // 3750 ms are two and a half periods, so the fill is at its faintest again. This shows that
    // the pulse keeps repeating and does not stop after one round.
    vc->advance(750 * 4 + 750);
    EXPECT_NEAR(alpha("productAvailabilityChip0"), 128, 1);
    EXPECT_EQ(alpha("productAvailabilityChip1"), 255);
    // A time before the start mirrors the time after it, so a clock that reads earlier than the
    // start gives a valid factor.
    EXPECT_EQ(ListPaintedCell::pulseFactorAt(-375, 750), ListPaintedCell::pulseFactorAt(375, 750));
    // Hidden, the cell asks for no frames.
    window.hide();
    EXPECT_EQ(vc->pendingTimers(), before);
    window.show();
    test::pumpEvents(10);
    // Showing the window again has to bring the timer back, or the chips would stand still after
    // being hidden once.
    EXPECT_EQ(vc->pendingTimers(), before + 1);
    // A cell without an in-stock chip has no timer.
    auto* still =
        new ListPaintedCell(CustomerOrdersTableColumnConfig::products,
                            {ProductAvailabilityChip::lineOf(customerLine("twoNotInStock"), "0")}, true, &window);
    // A child added to a visible window stays hidden until it is shown. Without this call the
    // timer count would prove nothing.
    still->show();
    test::pumpEvents(10);
    EXPECT_EQ(vc->pendingTimers(), before + 1);
}

class CustomerOrdersListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::useOrderSearchDevice(device, false);
        KeyRouter::instance().install();
        // Puts an empty page in place, so a request has an answer even if the test has not set its
        // own.
        answer({});
        window.resize(1280, 720);
        GlobalBanner::init(&window);
        test::showActive(&window);
        // Replaces the application's dialog openers with the fixture's own. Choosing an order then
        // adds its number to details and no details dialog opens.
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        openers.onOpenOrderDetailsDialog = [this](QWidget*, Order order,
                                                  OrderDetailsDialogOptions) -> QCoro::Task<std::optional<bool>> {
            details << order.orderNumber;
            co_return false;
        };
    }
    void TearDown() override
    {
        // The dialogs close first, while the window, the repositories and the openers are still
        // alive, and the pump lets their tasks end. After that the shared registrations are
        // cleared, since they would otherwise point into a fixture that is being destroyed.
        DialogHost::of(&window)->closeAll();
        test::pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        openerSet<OrderSearchEnvironment>() = {};
    }
    // Has to be called before openList(), as the list is filled from this reply.
    void answer(const QList<api::Json>& orders)
    {
        api::Json items = api::Json::array();
        for (const auto& o : orders)
            items.push_back(o);
        // totalCount equals the number of items, so the one page is the whole list and there is
        // nothing more to load.
        const api::Json page = {
            {"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", qint64(items.size())}}}};
        client->answer = test::RecordingClient::respond(200, QByteArray::fromStdString(page.dump()));
    }
    void withSmsExtension()
    {
        // Starts from the current device info and appends, so the store, the tenant and the
        // extensions already there are kept. It can be called while the list is open.
        DeviceInfo info = DeviceManager::instance().deviceInfo();
        TenantExtension e;
        e.name = QStringLiteral("SMS");
        e.active = true;
        e.extensionCode = ExtensionCodeENUM::sms;
        e.tenantExtensionUid = QStringLiteral("ext-sms");
        info.tenantInfo.extensions.append(e);
        test::runTask(device.device().setDeviceInfo(info));
    }
    void settle()
    {
        // 1200 ms of virtual time in four steps. Events are handled after each step, so what one
        // step sets off can start its own timers before the next one runs.
        for (int i = 0; i < 4; ++i) {
            vc->advance(300);
            test::pumpEvents(10);
        }
    }
    void openList()
    {
        // Cleared so that firstBody() and firstParam() read the request of this opening and not an
        // earlier one.
        client->sent.clear();
        spawn(onOpenCustomerOrderSearchDialog(&window), QStringLiteral("test"));
        // A failed assertion here leaves just this helper, not the test that called it. A caller
        // that goes on to use view() or row() depends on the list being open.
        ASSERT_TRUE(test::pumpUntil([this] { return view() != nullptr; }));
        settle();
    }
    GlobalDialog* dialog() const { return window.findChild<GlobalDialog*>(QStringLiteral("orderSearchDialog")); }
    OrderSearchView* view() const { return dialog() ? dialog()->findChild<OrderSearchView*>() : nullptr; }
    GlobalListItem* row(const char* number) const
    {
        // Needs an open dialog, as it goes through dialog() without a null check. It returns null
        // if the list has no row with that number.
        return dialog()->findChild<GlobalListItem*>(QStringLiteral("orderRow-") + QLatin1String(number));
    }
    GlobalButton* more(const char* number) const
    {
        // Gives null both for a missing row and for a row without the menu button, and openMenu()
        // turns that into an empty list.
        if (GlobalListItem* r = row(number))
            for (auto* a : r->actionWidgets())
                if (a->button()->objectName() == QLatin1String("customerOrdersMore"))
                    return a->button();
        return nullptr;
    }
    // Opens the row's menu with the mouse; the entries in order.
    QList<GlobalButton*> openMenu(const char* number)
    {
        GlobalButton* button = more(number);
        if (!button)
            return {};
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // The popover needs time and events before its entries are there to be found.
        settle();
        QList<GlobalButton*> out;
        // Entries are named optionsEntry0, optionsEntry1 and so on. The loop ends at the first
        // number without a visible button, so the size of the result is the number of entries.
        for (int i = 0;; ++i) {
            GlobalButton* entry = nullptr;
            for (auto* b : window.findChildren<GlobalButton*>(QStringLiteral("optionsEntry%1").arg(i)))
                if (b->isVisible())
                    entry = b;
            // Hidden buttons do not count: a menu opened earlier may still have entries with the
            // same names waiting to be deleted.
            if (!entry)
                break;
            out << entry;
        }
        return out;
    }
    // The first search that was sent, parsed from its body. Without one the result is a null
    // value, so a contains() check on it is false.
    nlohmann::json firstBody() const
    {
        for (const auto& s : client->sent)
            if (s.url.path() == kCustomerOrdersSearchPath)
                return nlohmann::json::parse(s.bodyText()->toStdString());
        return {};
    }
    QString firstParam(const char* key) const
    {
        for (const auto& s : client->sent)
            if (s.url.path() == kCustomerOrdersSearchPath)
                return QUrlQuery(s.url).queryItemValue(QLatin1String(key));
        return {};
    }

    // Members are destroyed in reverse order. The window goes first, with the widgets in it, then
    // the openers and the repositories they use, and the clock last. holder must come before
    // repositories, whose function hands out its address.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    std::shared_ptr<test::RecordingClient> client = std::make_shared<test::RecordingClient>();
    RepositoryHolder holder{nullptr, nullptr, test::coreApiOver(client)};
    RootRepositories repositories{[this] { return &holder; }};
    ScopedOpeners<RootRepositories> givenRepositories{&repositories};
    FeatureDialogOpeners openers;
    QStringList details;
    QWidget window;
};

TEST_F(CustomerOrdersListTest, ListsTheStoresCustomerOrdersWithStockAndTheirProducts)
{
    api::Json first = customerOrderJson("80001", {"oneAndAHalfInStock", "twoNotInStock", "deliveredOnPo1"});
    api::Json second = customerOrderJson("80002", {"helmetOnPo1", "noStockStatus"});
    // The address of the fixture stays in the JSON; the empty customer id alone has to make the
    // row read "No customer" and drop the customer type icon.
    second["customerUid"] = "";
    answer({first, second});
    openList();
    ASSERT_NE(view(), nullptr);
    auto* header = qobject_cast<GlobalModalHeaderWidget*>(dialog()->header());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("Customer orders"));
    EXPECT_EQ(firstParam("sortBy"), QStringLiteral("createdAt"));
    const auto body = firstBody();
    // The default is false, so a request that leaves the field out fails here as well.
    EXPECT_EQ(body.value("includeStockInfo", false), true) << body.dump();
    ASSERT_TRUE(body.contains("storeUids")) << body.dump();
    // Exactly one store, the device's own: a search that also covered other stores would fail.
    EXPECT_EQ(body.at("storeUids"), nlohmann::json::array({"store-own"}));

    QWidget* columns = view()->headerColumns();
    ASSERT_NE(columns, nullptr);
    for (const char* name :
         {"customerOrdersHeaderNumber", "customerOrdersHeaderCreatedBy", "customerOrdersHeaderCustomer",
          "customerOrdersHeaderPayment", "customerOrdersLegendReady", "customerOrdersLegendMissing"})
        EXPECT_NE(columns->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;

    ASSERT_NE(row("80001"), nullptr);
    auto* cells = row("80001")->findChild<Body*>(QStringLiteral("customerOrderRow"));
    ASSERT_NE(cells, nullptr);
    // The seller's name is white on the dark colour of the initials.
    const QRect seller = cells->partRect(QStringLiteral("customerOrdersSellerChip"));
    ASSERT_FALSE(seller.isEmpty());
    const QImage drawn = cells->grab().toImage();
    // Has to hold first, since white text is only proved by counting white pixels if the fill
    // around it is dark.
    ASSERT_LT(drawn.pixelColor(seller.left() + 2, seller.center().y()).lightness(), 160) << "a dark fill";
    // The rectangle is drawn in by 2 on each side, so light pixels outside the rounded corners are
    // not taken for text.
    EXPECT_GT(test::nearWhitePixels(drawn, seller.adjusted(2, 2, -2, -2)), 20) << "inside the rounded corners";
    const ListCellBlock& products = cells->cell(Body::productsCell);
    ASSERT_EQ(products.lines().size(), 3);
    EXPECT_EQ(products.part(QStringLiteral("productAvailabilityChip0"))->text, QStringLiteral("1.5x Tau 1,5 m"));
    EXPECT_EQ(products.part(QStringLiteral("productAvailabilityChip1"))->text, QStringLiteral("2x Slange 28\""));
    EXPECT_EQ(products.part(QStringLiteral("productAvailabilityDelivered2"))->text, QStringLiteral("Delivered"));
    // The lines stand 2 apart, each chip left in the column.
    const QRect productsRect = cells->cellRect(Body::productsCell);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cells->partRect(QStringLiteral("productAvailabilityChip%1").arg(i)).left(), productsRect.left()) << i;
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the edge below it and + 2
    // the gap between the lines.
    EXPECT_EQ(cells->partRect(QStringLiteral("productAvailabilityChip1")).top(),
              cells->partRect(QStringLiteral("productAvailabilityChip0")).bottom() + 1 + 2);
    const ListCellPart* name = cells->part(QStringLiteral("customerOrdersCustomerName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, QStringLiteral("Kari Nordmann - Kari Nordmann"));
    EXPECT_EQ(name->runs.at(2).style.fontWeight, 300) << "a slim dash";
    EXPECT_NE(cells->part(QStringLiteral("customerOrdersInterStoreIcon")), nullptr);
    ASSERT_NE(row("80002"), nullptr);
    auto* otherCells = row("80002")->findChild<Body*>(QStringLiteral("customerOrderRow"));
    ASSERT_NE(otherCells, nullptr);
    const ListCellPart* noCustomer = otherCells->part(QStringLiteral("customerOrdersNoCustomer"));
    ASSERT_NE(noCustomer, nullptr);
    EXPECT_EQ(noCustomer->text, QStringLiteral("No customer"));
    EXPECT_EQ(otherCells->part(QStringLiteral("customerTypeIcon")), nullptr);
    // The header's products column starts where the rows' products do: the header keeps clear of
    // the rows' scroll bar, so its flexible columns share the rows' width.
    QWidget* productsTitle = columns->findChild<QWidget*>(QStringLiteral("customerOrdersHeaderProducts"));
    ASSERT_NE(productsTitle, nullptr);
    // Compared in window coordinates, because header and row sit in different parents and their
    // own x values cannot be compared.
    EXPECT_EQ(productsTitle->mapTo(&window, QPoint()).x(), cells->mapTo(&window, productsRect.topLeft()).x());
    test::screenshot(&window, QStringLiteral("customer_orders_list"));
}

TEST_F(CustomerOrdersListTest, PaintedCellsLineUpWithTheHeaderAndLongTextsAreCut)
{
    api::Json order = customerOrderJson("80001", {"oneAndAHalfInStock", "helmetOnPo1"});
    // Texts too long for their columns, in both the customer and the product cell. The second line
    // keeps its short name as a control.
    order["customerAddress"]["displayName"] = "Sykkelverkstedet Nordre Aker og Omegn Aksjeselskap";
    order["customerContact"]["displayName"] = "Ola Nordmann Hansen-Bakke";
    order["items"][0]["name"] = "Klatretau dynamisk 9,8 mm med tørrbehandling og ekstra lang lengde til buldring";
    answer({order});
    openList();
    // The same open list is measured wide and then narrow, so the cells also have to follow a
    // resize and not just the first layout.
    for (int width : {1280, 1024}) {
        SCOPED_TRACE(width);
        window.resize(width, 720);
        settle();
        QWidget* header = view()->headerColumns();
        ASSERT_NE(header, nullptr);
        GlobalListItem* r = row("80001");
        ASSERT_NE(r, nullptr);
        auto* body = r->findChild<Body*>(QStringLiteral("customerOrderRow"));
        ASSERT_NE(body, nullptr);
        const char* titles[] = {"customerOrdersHeaderNumber", "customerOrdersHeaderCreatedBy",
                                "customerOrdersHeaderCustomer", "customerOrdersHeaderPayment",
                                "customerOrdersHeaderProducts"};
        // A cell added to the body without a title in this table stops the build, so the loop
        // below cannot miss a column or read past the array.
        static_assert(std::size(titles) == Body::cellCount);
        for (int i = 0; i < Body::cellCount; ++i) {
            QWidget* title = header->findChild<QWidget*>(QLatin1String(titles[i]));
            ASSERT_NE(title, nullptr) << titles[i];
            // The title's column: its cell in the header.
            QWidget* column = title->parentWidget();
            const QRect cell = body->cellRect(Body::Cell(i));
            // Position and width are both checked. Painted cells are not widgets in the header's
            // layout, so nothing but equal column rules keeps the two in line.
            EXPECT_EQ(body->mapTo(&window, cell.topLeft()).x(), column->mapTo(&window, QPoint()).x()) << titles[i];
            EXPECT_EQ(cell.width(), column->width()) << titles[i];
        }
        // The name takes two lines at most, cut inside its column.
        const QRect customer = body->cellRect(Body::customerCell);
        const QRect name = body->partRect(QStringLiteral("customerOrdersCustomerName"));
        EXPECT_LE(name.right(), customer.right());
        const int line = QFontMetrics(ThemeManager::instance().theme().textTheme.bodyMedium.toFont()).height();
        // Higher than one line and lower than three: the long name does wrap, and it stops at two
        // lines.
        EXPECT_GT(name.height(), line);
        EXPECT_LT(name.height(), 3 * line);
        // A long product name is cut in its chip, which stays inside the column; the text after it
        // gets what is left.
        const QRect products = body->cellRect(Body::productsCell);
        const QRect chip = body->partRect(QStringLiteral("productAvailabilityChip0"));
        const QRect reservation = body->partRect(QStringLiteral("productAvailabilityReservation0"));
        EXPECT_LE(chip.right(), products.right());
        EXPECT_LE(reservation.right(), products.right());
        // right() + 1 is the edge after the chip, and 4 is the gap before the reservation text.
        EXPECT_GE(reservation.left(), chip.right() + 1 + 4);
        const ListCellPart* longChip = body->part(QStringLiteral("productAvailabilityChip0"));
        // The chip is narrower than its full text would be, which proves that the text was cut and
        // not simply given room.
        EXPECT_LT(chip.width(), QFontMetrics(longChip->style.toFont()).horizontalAdvance(longChip->text));
        // The short second line keeps its whole chip.
        const ListCellPart* shortChip = body->part(QStringLiteral("productAvailabilityChip1"));
        ASSERT_NE(shortChip, nullptr);
        // The chip needs 16 more than its text. A narrower one would cut a label that has room
        // enough.
        const int whole = QFontMetrics(shortChip->style.toFont()).horizontalAdvance(shortChip->text) + 16;
        EXPECT_GE(body->partRect(QStringLiteral("productAvailabilityChip1")).width(), whole);
        // The legends beside the products title show whole or end with an ellipsis, inside the header.
        const AppLocalizations& l = AppLocalizations::current();
        const std::pair<const char*, QString> legends[] = {
            {"customerOrdersLegendReady", l.purchaseOrderReservationSetAsReadyToBeDeliveredOutActionLabel()},
            {"customerOrdersLegendMissing", l.notEnoughInStock()}};
        for (const auto& [name, full] : legends) {
            QWidget* legend = header->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(legend, nullptr) << name;
            auto* text = legend->findChild<QLabel*>(QStringLiteral("legendText"));
            ASSERT_NE(text, nullptr) << name;
            const QString shown = text->text();
            const bool whole = shown == full;
            // Without its last character, the ellipsis, a cut text has to be the start of the full
            // one. A different or garbled text would fail even if it ended in an ellipsis.
            EXPECT_TRUE(whole || (shown.endsWith(QChar(0x2026)) && full.startsWith(shown.chopped(1))))
                << name << ": " << shown.toStdString();
            // The text set on the label has to fit it, or the label would cut off the ellipsis
            // too.
            EXPECT_LE(text->fontMetrics().horizontalAdvance(shown), text->width()) << name;
            EXPECT_LE(text->mapTo(&window, QPoint(text->width(), 0)).x(),
                      header->mapTo(&window, QPoint(header->width(), 0)).x())
                << name;
            if (width == 1280) {
                EXPECT_TRUE(whole) << name << " is cut in the wide dialog";
            }
        }
    }
    test::screenshot(&window, QStringLiteral("customer_orders_list_long_texts"));
}

TEST_F(CustomerOrdersListTest, APressOnThePaintedCellsReachesTheRowWhichHintsAndCopiesItsNumber)
{
    answer({customerOrderJson("80001", {"oneAndAHalfInStock"}), customerOrderJson("80002", {"twoNotInStock"})});
    openList();
    GlobalListItem* r = row("80001");
    ASSERT_NE(r, nullptr);
    auto* body = r->findChild<Body*>(QStringLiteral("customerOrderRow"));
    ASSERT_NE(body, nullptr);
    QWidget* button = r->rowButton();
    // Mouse events are sent to the row's button, so the chip's centre is mapped from the body into
    // the button's coordinates.
    const QPoint onChip = body->mapTo(button, body->partRect(QStringLiteral("productAvailabilityChip0")).center());
    // The pointer over the row: the hint after its wait, gone when the pointer leaves.
    EXPECT_EQ(r->findChild<GlobalTooltip*>(), nullptr) << "no hint before the pointer comes";
    QTest::mouseMove(button, onChip);
    // Just past the waiting time on the virtual clock; no real time has to pass.
    vc->advance(GlobalTooltip::kWaitMs + 10);
    test::pumpEvents(5);
    auto* hint = r->findChild<GlobalTooltip*>();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->isShowing());
    EXPECT_EQ(hint->message(), QStringLiteral("Long press to copy 80001"));
    // A long press on the chip copies the order number; the press hides the hint.
    QApplication::clipboard()->clear();
    QTest::mousePress(button, Qt::LeftButton, {}, onChip);
    EXPECT_FALSE(hint->isShowing());
    // The time passes between press and release, which is what makes it a long press and not a
    // click.
    vc->advance(GlobalListItem::kLongPressMs);
    QTest::mouseRelease(button, Qt::LeftButton, {}, onChip);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("80001"));
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(GlobalBanner::current()->text(), QStringLiteral("Order number copied"));
    QWidget* other = row("80002")->rowButton();
    QTest::mouseMove(other, other->rect().center());
    test::pumpEvents(5);
    EXPECT_FALSE(hint->isShowing());
    // The keys move between the rows.
    button->setFocus(Qt::TabFocusReason);
    test::tap(Qt::Key_Down);
    settle();
    // Down moves from the first row to the second. The focus may rest on the row's button or on
    // something inside it, and either counts.
    EXPECT_TRUE(other->hasFocus() || other->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(CustomerOrdersListTest, ARowPulsesItsInStockChipsOnOneTimerWhileShown)
{
    answer({customerOrderJson("80001", {"oneAndAHalfInStock", "twoNotInStock", "oneAndAHalfInStock"}),
            customerOrderJson("80002", {"twoNotInStock"})});
    // Taken before the list opens. The list may start timers of its own, so the last check just
    // asks for more than this.
    const int before = vc->pendingTimers();
    openList();
    auto* body = row("80001")->findChild<Body*>(QStringLiteral("customerOrderRow"));
    ASSERT_NE(body, nullptr);
    // One timer for the row with in-stock chips, none for the other.
    const int shown = vc->pendingTimers();
    // Reads the painted pixel of a chip in the shown window, so the test sees the pulse as it is
    // drawn.
    auto drawn = [this, body](const char* name) {
        const QRect chip = body->partRect(QLatin1String(name));
        return window.grab().toImage().pixelColor(body->mapTo(&window, QPoint(chip.left() + 3, chip.center().y())));
    };
    // At a whole number of periods from the pulse's start the fill is whole, half a period on at half.
    const qint64 since = body->cell(Body::productsCell).pulseStart().msecsTo(appClock().now());
    // Moves on to the next multiple of 1500 ms. If 1300 ms have passed, it advances 200; if
    // exactly 1500 have passed, it advances a whole period, which ends at the same point of the
    // pulse.
    vc->advance(1500 - since % 1500);
    test::pumpEvents(5);
    const QColor full = drawn("productAvailabilityChip0");
    const QColor still = drawn("productAvailabilityChip1");
    EXPECT_EQ(full, QColor::fromRgba(0xFFDAF1E2));
    vc->advance(750);
    test::pumpEvents(5);
    EXPECT_NE(drawn("productAvailabilityChip0"), full);
    // Both in-stock chips have the same colour at the same time, as they share the cell's one
    // pulse start.
    EXPECT_EQ(drawn("productAvailabilityChip2"), drawn("productAvailabilityChip0"));
    EXPECT_EQ(drawn("productAvailabilityChip1"), still);
    vc->advance(750);
    test::pumpEvents(5);
    EXPECT_EQ(drawn("productAvailabilityChip0"), full);
    dialog()->hide();
    // Hiding the dialog stops exactly one timer, the one of the row with in-stock chips.
    EXPECT_EQ(vc->pendingTimers(), shown - 1);
    EXPECT_GT(shown, before);
}

TEST_F(CustomerOrdersListTest, TheMenuShowsThePurchaseOrderAndTheOrder)
{
    QStringList opened;
    auto& openers = openerSet<PurchaseOrderCreateOpeners>();
    // This opener set is shared by the whole process, so the function in it is kept and put back
    // at the end of the test. The replacement refers to the local list opened and must not outlive
    // it.
    const auto kept = openers.openPurchaseOrderEditDialog.function();
    openers.openPurchaseOrderEditDialog =
        [&opened](QWidget*, QString purchaseOrderUid,
                  QString storeUid) -> QCoro::Task<std::optional<PurchaseOrderDialogResult>> {
        // Both ids go into one string, so a single entry shows which purchase order was asked for
        // and in which store.
        opened << purchaseOrderUid + u'@' + storeUid;
        co_return PurchaseOrderDialogResult::refresh();
    };
    answer({customerOrderJson("80001", {"helmetOnPo1"}), customerOrderJson("80002", {"oneAndAHalfInStock"})});
    openList();
    auto entries = openMenu("80001");
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0]->text().endsWith(QStringLiteral("Show purchase order"))) << entries[0]->text().toStdString();
    EXPECT_TRUE(entries[1]->text().endsWith(QStringLiteral("Show order"))) << entries[1]->text().toStdString();
    EXPECT_TRUE(entries[2]->text().endsWith(QStringLiteral("Send SMS"))) << entries[2]->text().toStdString();
    ASSERT_TRUE(entries[0]->isEnabled());
    QTest::mouseClick(entries[0], Qt::LeftButton, {}, entries[0]->rect().center());
    settle();
    ASSERT_EQ(opened.size(), 1);
    // The store handed over is the order's own, read from the same fixture and not written out
    // here.
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("@") + customerOrder({"helmetOnPo1"}).storeUid))
        << opened[0].toStdString();
    // The menu is opened anew for each choice and its entries are looked up again, since the
    // earlier buttons belong to a menu that has closed.
    entries = openMenu("80001");
    ASSERT_EQ(entries.size(), 3);
    QTest::mouseClick(entries[1], Qt::LeftButton, {}, entries[1]->rect().center());
    settle();
    EXPECT_EQ(details, QStringList{"80001"});
    // An order waiting for no purchase order cannot show one.
    entries = openMenu("80002");
    ASSERT_EQ(entries.size(), 3);
    // The entry stays in the menu but is disabled, so the menu has three entries for either order
    // and their places do not shift.
    EXPECT_FALSE(entries[0]->isEnabled());
    openers.openPurchaseOrderEditDialog = kept;
}

TEST_F(CustomerOrdersListTest, SendSmsNeedsAMobileAndTheExtension)
{
    // One line in stock, one not in stock and one on a purchase order, so the message can show
    // which of them it lists.
    api::Json withMobile = customerOrderJson("80001", {"oneAndAHalfInStock", "twoNotInStock", "helmetOnPo1"});
    api::Json blankMobile = customerOrderJson("80002", {"oneAndAHalfInStock"});
    // Spaces alone count as no mobile number, so the entry has to be disabled.
    blankMobile["customerAddress"]["mobile"] = "   ";
    answer({withMobile, blankMobile});
    openList();

    auto entries = openMenu("80002");
    ASSERT_EQ(entries.size(), 3);
    EXPECT_FALSE(entries[2]->isEnabled());
    test::tap(Qt::Key_Escape);
    settle();
    // Escape closes the menu only; the list dialog under it has to stay open.
    ASSERT_NE(dialog(), nullptr);

    // Without the extension: the popover says so and no SMS dialog opens.
    entries = openMenu("80001");
    ASSERT_EQ(entries.size(), 3);
    // The entry can be used without the extension. The missing extension is told after the click,
    // not by a disabled entry.
    ASSERT_TRUE(entries[2]->isEnabled());
    QTest::mouseClick(entries[2], Qt::LeftButton, {}, entries[2]->rect().center());
    settle();
    auto* notice = window.findChild<QLabel*>(QStringLiteral("customerOrdersSmsNotConfigured"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("SMS extension is not activated"));
    EXPECT_EQ(window.findChild<CreateSmsNotificationDialog*>(), nullptr);
    test::tap(Qt::Key_Escape);
    settle();

    // With it: the arrival message lists the lines ready to be delivered only.
    withSmsExtension();
    // The list has not been opened again since the extension was added, so the row has to look at
    // the device info when the entry is chosen and not when the list is built.
    entries = openMenu("80001");
    ASSERT_EQ(entries.size(), 3);
    QTest::mouseClick(entries[2], Qt::LeftButton, {}, entries[2]->rect().center());
    settle();
    auto* sms = window.findChild<CreateSmsNotificationDialog*>();
    ASSERT_NE(sms, nullptr);
    // Of the three lines only "Tau 1,5 m" is listed: it is in stock, while the other two still
    // have to arrive. The customer's name, the store and the mobile number are filled in from the
    // order.
    const QString expected = QStringLiteral(
        "We have good news Kari Nordmann! The product(s) you ordered at Oslo has arrived at the store!\n\n"
        "- Tau 1,5 m\n\nPlease provide your mobile number +4791234567 and full name when you come to us. You can "
        "check our opening hours on our websites.");
    EXPECT_EQ(sms->messageField()->text(), expected);
    EXPECT_EQ(sms->recipients(), QStringList{"+4791234567"});
}

TEST_F(CustomerOrdersListTest, ThePurchaseOrderChoiceAsksOnlyBetweenSeveral)
{
    // Two lines, but both on PO-501, so there is just one purchase order to choose.
    const Order one = customerOrder({"helmetOnPo1", "lightOnPo1Confirmed"});
    // The outer optional is empty while the choice is open. The inner one is empty when the choice
    // ended without a purchase order.
    std::optional<std::optional<SalesReservationPurchaseOrder>> result;
    std::optional<test::Started<>> choosing;
    auto run = [&](Order order) {
        result.reset();
        // The lambda gets what it needs as parameters, since its closure is gone after this
        // statement. The started task is kept in choosing, so it lives on after run() returns and
        // can wait for the user.
        choosing.emplace([](QWidget* at, Order o, auto* out) -> QCoro::Task<void> {
            auto opening = OrderPurchaseOrderSelectionDialog::open(at, std::move(o));
            *out = co_await std::move(opening);
        }(&window, std::move(order), &result));
        test::pumpEvents(20);
    };
    run(one);
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->purchaseOrderNumber, QStringLiteral("PO-501"));
    // A single purchase order is answered at once, without a dialog.
    EXPECT_EQ(window.findChild<GlobalDialog*>(QStringLiteral("purchaseOrderSelectionDialog")), nullptr);

    run(customerOrder({"oneAndAHalfInStock"}));
    ASSERT_TRUE(result.has_value());
    // With none to choose from the answer is there at once too, but empty.
    EXPECT_FALSE(result->has_value());

    const Order two = customerOrder({"helmetOnPo1", "visorOnPo2"});
    run(two);
    // Two purchase orders: the task now waits for the user, so there is no answer yet.
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(test::pumpUntil(
        [this] { return window.findChild<GlobalDialog*>(QStringLiteral("purchaseOrderSelectionDialog")) != nullptr; }));
    settle();
    test::screenshot(&window, QStringLiteral("customer_orders_purchase_choice"));
    // The first entry is the current one when the dialog opens, so one step down and Return choose
    // the second, PO-502.
    test::tap(Qt::Key_Down);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->purchaseOrderNumber, QStringLiteral("PO-502"));

    run(two);
    ASSERT_TRUE(test::pumpUntil(
        [this] { return window.findChild<GlobalDialog*>(QStringLiteral("purchaseOrderSelectionDialog")) != nullptr; }));
    settle();
    test::tap(Qt::Key_Escape);
    ASSERT_TRUE(test::pumpUntil([&] { return result.has_value(); }));
    // Escape still ends the choice: the answer is there, and it is empty. The caller gets control
    // back instead of waiting for good.
    EXPECT_FALSE(result->has_value());
}

// Last in the file: applying a theme sets the application's font for the tests after it.
TEST(ProductAvailabilityChipChainTest, TheChainsThemeFillsAnInStockChipInItsOwnGreen)
{
    // Has to be in place before the line is built, because the chip's colours are worked out in
    // lineOf() and stored in the part.
    test::ScopedTheme chain(RetailThemeSetting::vikmoClassic);
    const ListCellPart chip =
        ProductAvailabilityChip::lineOf(customerLine("oneAndAHalfInStock"), QString()).parts.first();
    // The same line has the fill 0xFFDAF1E2 in the state test above, so the fill follows the theme
    // and is not fixed to the state.
    EXPECT_EQ(chip.background.rgba(), 0xFF089F3F);
    // The chain's dark green, shaded until it reads on that fill.
    EXPECT_GE(contrastRatio(chip.style.color, chip.background), kReadableContrast);
    // Shading for contrast must not end in grey or black: green has to stay the strongest of the
    // three channels.
    EXPECT_GT(chip.style.color.green(), chip.style.color.red());
    EXPECT_GT(chip.style.color.green(), chip.style.color.blue());
}

} // namespace

/*
 * Drives the change-delivery dialog with key presses and mouse clicks in a shown window, while an
 * in-memory HTTP client answers from JSON fixtures. SetUp turns the fixtures into both the parsed
 * order and deliveries handed to the dialog and the bodies served over HTTP, so the two sides
 * agree. Each test then calls open(), which builds the cubit, starts the dialog as a detached
 * coroutine and pumps events until the shared data has loaded. The coroutine reports back through
 * `result` and `closed`. A test that opens a second dialog first closes the old one, flushes its
 * deletion and resets the cubit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <chrono>

#include <qcoro/qcorotimer.h>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "data/models/order/order.h"
#include "data/models/order_delivery/order_delivery.h"
#include "features/sale/change_delivery/change_delivery_choice_sections.h"
#include "features/sale/change_delivery/change_delivery_delivery_tiles.h"
#include "features/sale/change_delivery/order_item_change_delivery_dialog.h"
#include "features/sale/order_delivery/order_delivery_form_widget.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/scrolling.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Answers every request from a table of method and path (the query left out); writes can be held
// until released.
class DialogViewsBackend : public api::HttpClient {
public:
    // Keyed by method, a space and the path, as in "POST /tenants/tenant-r/products/stock".
    // Inserting an existing key replaces its answer, which is how a test serves a changed order.
    QHash<QString, QByteArray> routes;
    // The keys of the requests in the order they arrived, including those still held and those
    // with no route.
    QStringList sent;
    // Holds whatever is not a GET, so the stock lookup, which is a POST, would wait too.
    bool holdWrites = false;

    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        return answer(QStringLiteral("GET"), url);
    }
    // The body is dropped here and in put(), so a test can check that a write was sent but not
    // what it contained.
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders, api::HttpBody,
                                        api::HttpRequestAbortContext) override
    {
        return answer(QStringLiteral("POST"), url);
    }
    QCoro::Task<api::HttpResponse> put(QUrl url, api::HttpHeaders, api::HttpBody, api::HttpRequestAbortContext) override
    {
        return answer(QStringLiteral("PUT"), url);
    }
    QCoro::Task<api::HttpResponse> del(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        return answer(QStringLiteral("DELETE"), url);
    }

private:
    // Method and URL are taken by value because the coroutine can suspend while a write is held,
    // and its frame must then own them.
    QCoro::Task<api::HttpResponse> answer(QString method, QUrl url)
    {
        const QString key = method + u' ' + url.path();
        // Recorded before the wait below, so a held write can be counted while it is still in
        // flight.
        sent << key;
        // The flag is read again every 5 ms, so clearing it lets the held writes finish shortly
        // after, without further signalling.
        while (method != QStringLiteral("GET") && holdWrites)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // Looked up after the wait: a route replaced in the meantime is honoured, and no iterator
        // into the table lives across a suspension.
        auto it = routes.constFind(key);
        // A request without a route gets a 404 with a JSON error body, so a forgotten route shows
        // up as a failed call and not as a hang.
        co_return RecordingClient::respond(it == routes.cend() ? 404 : 200,
                                           it == routes.cend() ? QByteArray(R"({"code":"NotFound","message":""})")
                                                               : *it);
    }
};

// Shared by the routes and by the save test's count of PUT requests, so both follow a change made
// here.
const QString kViewsOrderPath = QStringLiteral("/tenants/tenant-r/stores/store-1/orders/order-1");

// Holds the backend, the parsed fixtures and the currently open dialog's cubit. Tests change
// `wireOrder` and the routes before open(), which reads them when it is called.
class ChangeDeliveryDialogViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        window.resize(1280, 720);
        // The window has to be active, since Qt reports keyboard focus only for widgets in the
        // active window and most tests here check focus or send keys.
        showActive(&window);
        const api::Json fixture = loadWireFixture("change_delivery", "dialog_backend.json");
        api::Json order = loadWireFixture("orders", "order.json");
        // Copied before the items are emptied on the next line, as it is the template for the
        // lines built below.
        const api::Json baseLine = order["items"][0];
        order["items"] = api::Json::array();
        order["customerUid"] = "";
        // Each fixture entry names only the fields that differ; the others come from the template
        // line. The lines keep the fixture's order.
        for (const api::Json& change : fixture["lineChanges"]) {
            api::Json line = baseLine;
            for (auto it = change.begin(); it != change.end(); ++it)
                line[it.key()] = it.value();
            order["items"].push_back(line);
        }
        // Kept as JSON so that a test can edit a copy, then both parse it and serve it.
        orderJson = order;
        wireOrder = Order::fromTallyraCore(api::OrderResponseSchema::fromJson(order));
        // Store pickups and address deliveries go into separate lists because the cubit takes them
        // as separate arguments. Only the `delivery` part of the details is filled in.
        for (const api::Json& d : fixture["deliveries"]["items"]) {
            OrderDeliveryWithDetails w;
            w.delivery = OrderDelivery::fromTallyraCore(api::OrderDeliveryResponseSchema::fromJson(d));
            if (w.delivery.storePickup)
                pickups << w;
            else
                deliveries << w;
        }
        const auto body = [](const api::Json& j) { return QByteArray::fromStdString(j.dump()); };
        // The same order is served before and after a save, so a re-read returns the original
        // lines. The save test therefore checks the order's uid and not a changed line.
        backend->routes.insert(QStringLiteral("GET ") + kViewsOrderPath, body(order));
        backend->routes.insert(QStringLiteral("GET ") + kViewsOrderPath + QStringLiteral("/deliveries"),
                               body(fixture["deliveries"]));
        backend->routes.insert(QStringLiteral("GET /tenants/tenant-r/delivery-providers"), body(fixture["providers"]));
        backend->routes.insert(QStringLiteral("GET /tenants/tenant-r/delivery-providers/prov-bring/methods"),
                               body(fixture["methods"]));
        backend->routes.insert(QStringLiteral("GET /tenants/tenant-r/stores/store-1/warehouses/access"),
                               body(fixture["access"]));
        backend->routes.insert(QStringLiteral("POST /tenants/tenant-r/products/stock"), body(fixture["stock"]));
        // The only line with a write route is the helmet; a PUT for the lamp would be answered
        // with 404.
        backend->routes.insert(QStringLiteral("PUT ") + kViewsOrderPath + QStringLiteral("/items/cd-helmet"),
                               body(order));
    }
    void TearDown() override
    {
        // Closing here and pumping gives waitClosed() the chance to resume while the fixture
        // members it writes to still exist.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
    // The result follows the order of the lines in `wireOrder`, not the order of `uids`, and a uid
    // that matches no line is left out silently.
    QList<OrderItem> lines(const QStringList& uids) const
    {
        QList<OrderItem> out;
        for (const OrderItem& i : wireOrder.items)
            if (uids.contains(i.orderItemUid))
                out << i;
        return out;
    }
    // Returns null if the dialog did not appear, so callers assert on it before use. It leaves
    // `closed` and `result` as they were; a test that opens twice resets what it relies on.
    OrderItemChangeDeliveryDialog* open(const QStringList& uids)
    {
        auto coreApi = std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), backend);
        // Replaces the repositories of an earlier open(), which is why the tests that open more
        // than once drop the previous dialog and cubit first.
        repositories = std::make_unique<OrderItemChangeDeliveryCubit::Repositories>(
            OrderItemChangeDeliveryCubit::Repositories::over(coreApi));
        ChangeDeliveryDeviceContext device;
        device.storeUid = QStringLiteral("store-1");
        device.defaultWarehouseUid = QStringLiteral("wh-1");
        cubit = OrderItemChangeDeliveryCubit::create(*repositories, deliveries, pickups, lines(uids), wireOrder, true,
                                                     device);
        // Spawned and not awaited, because the task finishes only when the dialog closes and
        // open() has to return while it is showing.
        spawn(waitClosed(OrderItemChangeDeliveryDialog::open(&window, cubit, {}, *repositories, nullptr)),
              QStringLiteral("test"));
        // Two waits, as the dialog exists before its data is complete; the last pump leaves time
        // for the sections and the focus to settle.
        pumpUntil([&] { return window.findChild<OrderItemChangeDeliveryDialog*>() != nullptr; });
        pumpUntil([&] { return cubit->state().sharedData.isComplete(); });
        pumpEvents(40);
        return window.findChild<OrderItemChangeDeliveryDialog*>();
    }
    QCoro::Task<void> waitClosed(QCoro::Task<std::optional<OrderItemChangeDeliveryResult>> dialog)
    {
        // Set before `closed`, so a test that has waited for `closed` can read the result at once.
        // It is empty when the dialog closed without a save.
        result = co_await std::move(dialog);
        closed = true;
    }
    // Clicks the centre of the widget, then pumps. The click may replace tiles, so tile pointers
    // taken earlier should be looked up again afterwards.
    static void click(QWidget* w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpEvents(30);
    }
    QWidget* frame() const { return window.findChild<QWidget*>("orderItemChangeDeliveryFrame"); }
    // Needs an open dialog, since the frame is used without a null check. A header of another type
    // gives an empty string.
    QString title() const
    {
        auto* dialog = window.findChild<GlobalDialog*>("orderItemChangeDeliveryFrame");
        auto* header = qobject_cast<GlobalModalHeaderWidget*>(dialog->header());
        return header ? header->titleLabel()->text() : QString();
    }
    // Null when the section is absent or its group has another type. The tests index the segments
    // as 0 for at payment, 1 for a later pickup and 2 for an address; a return line has no index
    // 2.
    GlobalSegmentedRadioButtonsBase* outGroup(OrderItemChangeDeliveryDialog* d) const
    {
        auto* section = qobject_cast<DeliverOutOptionsSectionWidget*>(d->section("deliverOutOptionsSection"));
        return section ? qobject_cast<GlobalSegmentedRadioButtonsBase*>(section->group()) : nullptr;
    }
    // The widgets of a kind on screen (those replaced wait hidden for their deletion).
    template <class W>
    static QList<W*> shown(QWidget* in)
    {
        QList<W*> out;
        // findChildren searches the whole subtree and its order is kept, which the checks on tile
        // order depend on.
        for (W* w : in->findChildren<W*>())
            if (w->isVisible())
                out << w;
        return out;
    }
    // Whether the focus is inside the widget (or is it).
    static bool focusIn(QWidget* w)
    {
        // Composite controls such as the date field may hand the focus to an inner widget, so a
        // descendant counts too. A null widget or no focus at all gives false.
        QWidget* f = QApplication::focusWidget();
        return w && f && (f == w || w->isAncestorOf(f));
    }

    // Members are destroyed in reverse order, so the cubit goes before the repositories and the
    // backend, then the window, and this context last.
    OrderReceiptContext ctx;
    QWidget window;
    std::shared_ptr<DialogViewsBackend> backend = std::make_shared<DialogViewsBackend>();
    std::unique_ptr<OrderItemChangeDeliveryCubit::Repositories> repositories;
    api::Json orderJson;
    Order wireOrder;
    QList<OrderDeliveryWithDetails> deliveries;
    QList<OrderDeliveryWithDetails> pickups;
    std::shared_ptr<OrderItemChangeDeliveryCubit> cubit;
    std::optional<OrderItemChangeDeliveryResult> result;
    bool closed = false;
};

} // namespace

// One line handed out at payment: its name is the title, its segment has the focus, Arrow Down
// goes to the Warehouse segment of the item source, Escape closes without a result.
TEST_F(ChangeDeliveryDialogViewTest, OneLineFocusesItsChoiceAndArrowDownGoesToTheItemSource)
{
    auto* dialog = open({"cd-helmet"});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(title(), "Sykkelhjelm Pro");
    // section() gives null for a section that is not shown, and the tests use that to check for
    // absence.
    EXPECT_FALSE(dialog->section("orderItemsSection")) << "no lines section for one line";
    EXPECT_FALSE(dialog->section("excludedItemsNote"));
    auto* group = outGroup(dialog);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->segments().size(), 3);
    EXPECT_EQ(group->selectedIndex(), std::optional<int>(0));
    EXPECT_TRUE(group->segments()[0]->hasFocus()) << "the chosen segment has the focus";
    ASSERT_TRUE(dialog->section("itemSourceSection"));
    EXPECT_TRUE(dialog->section("warehouseSection"));
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    screenshot(frame(), "change_delivery_one_line");

    // The key starts from the segment that was just seen to have the focus, so this step depends
    // on the check above.
    tap(Qt::Key_Down);
    pumpEvents(10);
    auto* source = qobject_cast<ItemSourceSectionWidget*>(dialog->section("itemSourceSection"));
    auto* sourceGroup = qobject_cast<GlobalSegmentedRadioButtonsBase*>(source->group());
    ASSERT_TRUE(sourceGroup);
    EXPECT_TRUE(sourceGroup->segments()[0]->hasFocus()) << "Arrow Down lands on Warehouse";

    tap(Qt::Key_Escape);
    EXPECT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_FALSE(result) << "closed without a save";
}

// Two lines with different choices: nothing chosen, Confirm disabled; Pickup later shows the
// pickups, and a tapped pickup tile puts the focus into its date field after the next frame.
TEST_F(ChangeDeliveryDialogViewTest, TwoLinesChooseNothingThenPickupTilesAndAddressTilesTakeTheFocus)
{
    auto* dialog = open({"cd-helmet", "cd-lamp"});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(title(), "2 items");
    EXPECT_TRUE(dialog->section("orderItemsSection"));
    auto* group = outGroup(dialog);
    ASSERT_TRUE(group);
    // No segment is chosen when the lines disagree, which differs from index 0, the first segment
    // being chosen.
    EXPECT_EQ(group->selectedIndex(), std::nullopt);
    auto* outs = qobject_cast<DeliverOutOptionsSectionWidget*>(dialog->section("deliverOutOptionsSection"));
    EXPECT_TRUE(outs->infoTexts().contains("The items have different choices today. Choose what should apply to all."));
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    screenshot(frame(), "change_delivery_two_lines");

    // Ctrl+Enter reaches the submit, whose validation refuses: the dialog stays.
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(20);
    EXPECT_FALSE(closed);

    click(group->segments()[1]);
    ASSERT_TRUE(dialog->section("storePickupSection"));
    QList<StorePickupTileWidget*> tiles = shown<StorePickupTileWidget>(dialog);
    QStringList keys;
    for (auto* t : tiles)
        keys << t->tileKey();
    // Compares the whole list, so an extra tile or another order fails as well. The choice without
    // an agreed pickup is not among these keys and is fetched from the section below.
    EXPECT_EQ(keys, (QStringList{"pick-1", "pick-2", "new-pickup"})) << "the pickups sorted, then the new pickup";
    auto* section = qobject_cast<StorePickupSectionWidget*>(dialog->section("storePickupSection"));
    ASSERT_TRUE(section->noAgreedPickupTile());
    screenshot(frame(), "change_delivery_pickup_tiles");
    // Scrolls only for the second screenshot; the checks that follow do not depend on it.
    if (auto* scroll = dialog->findChild<GlobalSingleChildScrollViewWidget*>("changeDeliveryScroll")) {
        scroll->scrollArea()->ensureWidgetVisible(dialog->findChild<QWidget*>("pickupTile_new-pickup"));
        pumpEvents(10);
        screenshot(frame(), "change_delivery_pickup_tiles_end");
    }

    StorePickupTileWidget* fresh = nullptr;
    for (auto* t : tiles)
        if (t->tileKey() == "new-pickup")
            fresh = t;
    ASSERT_TRUE(fresh && fresh->tapTarget());
    click(fresh->tapTarget());
    pumpEvents(30);
    EXPECT_EQ(cubit->state().selectedTileKey(), std::optional<QString>("new-pickup"));
    // Searched anew after the click, because the chosen tile may be a new widget. Asking for a
    // date field as well skips a tile that is not in its chosen form.
    StorePickupTileWidget* chosen = nullptr;
    for (auto* t : shown<StorePickupTileWidget>(dialog))
        if (t->tileKey() == "new-pickup" && t->dateField())
            chosen = t;
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(focusIn(chosen->dateField())) << "the date field of the chosen pickup has the focus";

    click(group->segments()[2]);
    ASSERT_TRUE(dialog->section("deliverToAddressSection"));
    QStringList deliveryKeys;
    for (auto* t : shown<DeliveryTileWidget>(dialog))
        deliveryKeys << t->tileKey();
    EXPECT_EQ(deliveryKeys, (QStringList{"ship-1", ""}));
    screenshot(frame(), "change_delivery_address_tiles");
    DeliveryTileWidget* ship = nullptr;
    for (auto* t : shown<DeliveryTileWidget>(dialog))
        if (t->tileKey() == "ship-1")
            ship = t;
    ASSERT_TRUE(ship && ship->tapTarget());
    click(ship->tapTarget());
    pumpEvents(30);
    EXPECT_EQ(cubit->state().selectedTileKey(), std::optional<QString>("ship-1"));
    // The same fresh lookup as for the pickup, here requiring the tile to report itself as
    // selected.
    DeliveryTileWidget* selected = nullptr;
    for (auto* t : shown<DeliveryTileWidget>(dialog))
        if (t->tileKey() == "ship-1" && t->isSelected())
            selected = t;
    ASSERT_TRUE(selected && selected->form());
    // The node must be attached to a widget before its focus state says anything.
    ASSERT_TRUE(selected->addressFocusNode()->widget());
    EXPECT_TRUE(selected->addressFocusNode()->hasFocus()) << "the address control of the chosen delivery";
    screenshot(frame(), "change_delivery_address_tile_chosen");
}

// Ctrl+Enter twice while the save runs starts one save; Escape is ignored under the overlay; the
// dialog closes with the re-read order.
TEST_F(ChangeDeliveryDialogViewTest, CtrlEnterTwiceSavesOnceAndTheOverlayKeepsEscapeOut)
{
    auto* dialog = open({"cd-helmet"});
    ASSERT_TRUE(dialog);
    auto* group = outGroup(dialog);
    ASSERT_TRUE(group);
    // From hand-out to a later pickup without an agreed pickup: one line task.
    click(group->segments()[1]);
    auto* section = qobject_cast<StorePickupSectionWidget*>(dialog->section("storePickupSection"));
    ASSERT_TRUE(section && section->noAgreedPickupTile());
    click(section->noAgreedPickupTile());
    ASSERT_TRUE(pumpUntil([&] { return cubit->state().canSubmit(); }));
    // Set before the first key press so that the save is still running when the second arrives.
    // Clearing `sent` drops the requests made while loading, leaving only those of the save.
    backend->holdWrites = true;
    backend->sent.clear();
    dialog->confirmButton()->setFocus();
    tap(Qt::Key_Return, Qt::ControlModifier);
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(30);
    // Checked on two levels: the dialog counted one submit, and the backend received one PUT,
    // already recorded although it is still held.
    EXPECT_EQ(dialog->submitCount(), 1);
    EXPECT_EQ(backend->sent.count(QStringLiteral("PUT ") + kViewsOrderPath + QStringLiteral("/items/cd-helmet")), 1);
    EXPECT_GT(GlobalLoadingOverlayWidget::of(dialog)->holdCount(), 0) << "the overlay shows while saving";
    tap(Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_FALSE(closed) << "Escape is ignored while the overlay shows";

    // Lets the held PUT answer, after which the save can finish and the dialog can close.
    backend->holdWrites = false;
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->order);
    EXPECT_EQ(result->order->orderUid, "order-1");
    // Asked through the window this time, since the dialog has closed and its pointer should no
    // longer be used.
    EXPECT_EQ(GlobalLoadingOverlayWidget::of(&window)->holdCount(), 0);
}

namespace {

// The visible texts of the labels inside a widget.
QStringList visibleTexts(QWidget* in)
{
    QStringList out;
    // isVisibleTo() judges visibility relative to `in`, so labels hidden within it are skipped
    // even though findChildren returns them.
    for (QLabel* label : in->findChildren<QLabel*>())
        if (label->isVisibleTo(in) && !label->text().isEmpty())
            out << label->text();
    return out;
}

} // namespace

// The way-out row follows the lines: a paid line disables "At payment" and says why (with its name
// when the dialog has more lines), a return line reads "Receivement" and offers no address, and the
// ship-from dropdown is labelled "Warehouse for all" only for more than one line (one line keeps the
// dropdown's own label).
TEST_F(ChangeDeliveryDialogViewTest, TheWayOutRowAndTheShipFromDropdownFollowTheLines)
{
    // One row per order variant. The two flags alter only the helmet line, and an empty `info`
    // means that the paid note must be absent.
    struct Case {
        const char* name;
        QStringList uids;
        bool helmetPaid;
        bool helmetReturned;
        QString rowLabel;
        int segments;
        bool payDisabled;
        QString info;
    };
    const QString paid = QStringLiteral("The item is paid, so At payment can't be chosen.");
    const QList<Case> cases{
        {"one paid line", {"cd-helmet"}, true, false, "Delivery", 3, true, paid},
        {"a paid line among two",
         {"cd-helmet", "cd-lamp"},
         true,
         false,
         "Delivery",
         3,
         true,
         "Sykkelhjelm Pro: " + paid},
        {"a return line", {"cd-helmet"}, false, true, "Receivement", 2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for every case, so the paid receipt of one case does not carry over into
        // the return line of another.
        api::Json order = orderJson;
        for (api::Json& line : order["items"]) {
            if (line["orderItemUid"] != "cd-helmet") {
                continue;
            }
            if (c.helmetPaid) {
                line["orderReceiptUid"] = "receipt-1";
                line["reservationType"] = "WAREHOUSE";
            }
            if (c.helmetReturned) {
                // A negative ordered quantity is what makes the line a return.
                line["quantityOrdered"] = -100;
            }
        }
        // The parsed order and the served one come from the same edited JSON, so a re-read cannot
        // undo the case.
        wireOrder = Order::fromTallyraCore(api::OrderResponseSchema::fromJson(order));
        backend->routes.insert(QStringLiteral("GET ") + kViewsOrderPath, QByteArray::fromStdString(order.dump()));
        closed = false;
        auto* dialog = open(c.uids);
        ASSERT_TRUE(dialog);
        auto* outs = qobject_cast<DeliverOutOptionsSectionWidget*>(dialog->section("deliverOutOptionsSection"));
        ASSERT_TRUE(outs);
        EXPECT_TRUE(visibleTexts(outs).contains(c.rowLabel)) << visibleTexts(outs).join(" | ").toStdString();
        auto* group = outGroup(dialog);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->segments().size(), c.segments);
        EXPECT_EQ(!group->segments()[0]->isEnabled(), c.payDisabled);
        if (c.info.isEmpty()) {
            EXPECT_FALSE(outs->infoTexts().contains(paid));
        } else {
            EXPECT_TRUE(outs->infoTexts().contains(c.info)) << outs->infoTexts().join(" | ").toStdString();
        }
        // `c` refers to an element of `cases`, so the pointer difference is its index: the return
        // line, third in the list, is saved as change_delivery_way_out_2.
        screenshot(frame(), QStringLiteral("change_delivery_way_out_%1").arg(int(&c - cases.data())));
        // The return line has two segments, so index 2 would be out of range for it.
        if (c.segments == 3) {
            // To an address: the ship-from dropdown, labelled only for more than one line.
            click(group->segments()[2]);
            QWidget* dropdown = dialog->section("fraWarehouseSection");
            ASSERT_TRUE(dropdown);
            const QStringList shown = visibleTexts(dropdown);
            // For the helmet alone the prefix must be missing; for helmet and lamp it must be
            // there. Matching the start allows for text after it in the label.
            const bool forAll = std::any_of(shown.cbegin(), shown.cend(), [](const QString& t) {
                return t.startsWith(QStringLiteral("Warehouse for all"));
            });
            EXPECT_EQ(forAll, c.uids.size() > 1) << visibleTexts(dropdown).join(" | ").toStdString();
        }
        // The order matters: close, let the waiting coroutine resume, then force the deferred
        // deletion. Otherwise findChild in the next open() could return the old dialog. The cubit
        // is released last, once the widgets are gone.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        // The closed dialog goes before the next one is looked up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        pumpEvents(5);
        cubit.reset();
    }
}

// A delivery without lines offers its deletion, which the tile marks and Cancel takes back; a
// pickup whose only line is handed out now is listed as taken off and says it will be deleted.
TEST_F(ChangeDeliveryDialogViewTest, AnEmptyDeliveryCanBeMarkedForDeletionAndAPickupLosingItsLastLineSaysSo)
{
    auto* dialog = open({"cd-helmet"});
    ASSERT_TRUE(dialog);
    click(outGroup(dialog)->segments()[2]);
    ASSERT_TRUE(dialog->section("deliverToAddressSection"));
    // Looks the tile up on every call because marking and cancelling may replace it. It returns
    // null when the tile is gone, hence the asserts before it is used.
    const auto shipTile = [&]() -> DeliveryTileWidget* {
        for (auto* t : shown<DeliveryTileWidget>(dialog))
            if (t->tileKey() == "ship-1")
                return t;
        return nullptr;
    };
    ASSERT_TRUE(shipTile());
    EXPECT_TRUE(shipTile()->noteTexts().contains("The delivery has no items."));
    auto* remove = shipTile()->findChild<GlobalButton*>("deliveryTileDelete");
    ASSERT_TRUE(remove && remove->isVisible());
    click(remove);
    ASSERT_TRUE(shipTile());
    EXPECT_TRUE(shipTile()->noteTexts().contains("Will be deleted"));
    screenshot(frame(), "change_delivery_empty_delivery_marked");
    auto* cancel = shipTile()->findChild<GlobalButton*>("deliveryTileCancelDeletion");
    ASSERT_TRUE(cancel && cancel->isVisible());
    click(cancel);
    EXPECT_FALSE(shipTile()->noteTexts().contains("Will be deleted"));
    EXPECT_TRUE(shipTile()->findChild<GlobalButton*>("deliveryTileDelete"));
    // The same teardown as between the way-out cases, needed as this test opens a second dialog.
    DialogHost::of(&window)->closeAll();
    pumpEvents(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents(5);
    cubit.reset();

    // The lamp is the pickup's only line: handed out now, the pickup goes.
    dialog = open({"cd-lamp"});
    ASSERT_TRUE(dialog);
    click(outGroup(dialog)->segments()[0]);
    // Compares the full list, so only the lamp's pickup may be leaving.
    EXPECT_EQ(cubit->state().leavingTileKeys(), QStringList{"pick-1"});
    QWidget* leaving = dialog->section("leavingDeliveriesSection");
    ASSERT_TRUE(leaving);
    StorePickupTileWidget* pickup = nullptr;
    // Searches inside the section of leaving deliveries and not the whole dialog, so a pick-1 tile
    // shown elsewhere would not satisfy the check.
    for (auto* t : shown<StorePickupTileWidget>(leaving))
        if (t->tileKey() == "pick-1")
            pickup = t;
    ASSERT_TRUE(pickup);
    EXPECT_TRUE(pickup->noteTexts().contains("Last item, so the pickup will be deleted."));
    EXPECT_FALSE(pickup->tapTarget()) << "a taken-off tile is not chosen";
    screenshot(frame(), "change_delivery_pickup_taken_off");
}

/*
 * Drives the real order details dialog in a shown window with simulated keys and clicks, while a
 * fake backend answers its order, note, delivery and stock calls from memory. A test sets the
 * order the dialog is opened with and the order the backend returns, calls open(), which spawns
 * the dialog as a coroutine, and pumps the event loop until the expected widgets, focus or
 * recorded calls appear. Answers can be held back on completers to look at the dialog while a save
 * or a stock read is still running. Closing the dialog stores its result in the fixture, where
 * true means the order changed and false that it was only read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "core/keyboard/key_router.h"
#include "core/money/price.h"
#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "data/models/order/order_additional_note.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/receipt/receipt_response.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "data/repository/customer_repository.h"
#include "data/repository/ehf_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/orders/order_items/order_item_row.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/sections/order_notes_section.h"
#include "features/orders/sections/order_totals.h"
#include "features/orders/widgets/gross_profit_widget.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/loading_overlay.h"
#include "widgets/notes.h"
#include "widgets/rich_text.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Offers both label actions, so the tests can tell a button disabled by the state of the order
// from one that has no printer to serve it.
const BasicPrinter kDetailsLabelPrinter{
    QStringLiteral("pr-label-1"),
    QStringLiteral("Etikett disk"),
    PrinterTypeENUM::label,
    {AvailablePrintActionENUM::pickupLabel, AvailablePrintActionENUM::exchangenote}};

// The order of the shared fixture in one of the states the dialog tells apart.
Order detailsDialogOrder(const char* orderState, const char* settleState, const char* deliveryState,
                         const std::function<void(api::Json&)>& more = {})
{
    // The states and cleared fields are written first and the caller's changes last, so a test can
    // override what is set here. Clearing the deviations and the purchase order keeps them from
    // influencing which actions the dialog shows.
    return receiptContextOrder([&](api::Json& o) {
        o["orderState"] = orderState;
        o["settleState"] = settleState;
        o["deliveryState"] = deliveryState;
        o["deviations"] = api::Json::array();
        o["interStorePurchaseOrder"] = nullptr;
        // The default is an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (more)
            more(o);
    });
}

// Every line delivered in full and, when given, on the receipt.
void detailsAllDelivered(api::Json& o, const char* receiptUid = "")
{
    for (auto& item : o["items"]) {
        item["quantityDelivered"] = item["quantityOrdered"];
        // Without an argument this writes an empty string, which replaces whatever receipt the
        // shared fixture put on the line.
        item["orderReceiptUid"] = receiptUid;
    }
}

// The order's backend: it answers at once from what the test put here, except the note update,
// which waits while holdNoteUpdate is set.
struct DetailsDialogFake {
    // What getOrder returns. It is separate from the order the dialog is opened with, so a test
    // normally sets both; updateOrder changes this one, and a later read then sees the new note.
    Order order;
    QList<OrderDelivery> deliveries;
    // One entry per logged call, appended before the answer is given or awaited, so count() also
    // includes calls that are still waiting.
    QStringList calls;
    QList<OrderCreate> noteUpdates;
    bool holdNoteUpdate = false;
    Completer<bool> noteAnswer;
    // The stock read waits while set; each line's product has this much in stock.
    bool holdStock = false;
    Completer<bool> stockAnswer;
    qint64 stockQuantity = 0;

    int count(const QString& name) const { return calls.count(name); }

    OrderDetailsOpenBackend backend()
    {
        // The callbacks capture this fake by pointer, so it must stay in place and outlive the
        // dialog. A lambda coroutine also reaches its captures through the lambda object, so the
        // backend holding it has to stay alive until a suspended call has resumed.
        OrderDetailsOpenBackend b;
        b.getOrder = [this](QString, QString, QString) -> QCoro::Task<Order> {
            calls << QStringLiteral("getOrder");
            Order current = order;
            co_return current;
        };
        b.getCustomer = [this](QString, QString) -> QCoro::Task<Customer> {
            calls << QStringLiteral("getCustomer");
            Customer customer;
            // Follows the order, so the customer that comes back matches the one the dialog asks
            // about.
            customer.customerUid = order.customerUid;
            co_return customer;
        };
        b.listOrderAdditionalNotes = [this](QString, QString,
                                            QString) -> QCoro::Task<OrderAdditionalNotesListResponse> {
            calls << QStringLiteral("notes");
            co_return OrderAdditionalNotesListResponse{};
        };
        b.listOrderReceiptsOnOrder = [this](QString, QString) -> QCoro::Task<ReceiptListResponse> {
            calls << QStringLiteral("receipts");
            co_return ReceiptListResponse{};
        };
        b.updateOrder = [this](OrderCreate update, QString, QString, QString) -> QCoro::Task<Order> {
            calls << QStringLiteral("updateOrder");
            // Recorded before the wait, so a test can inspect the request while the save is still
            // running.
            noteUpdates << update;
            if (holdNoteUpdate)
                co_await noteAnswer;
            // An unset optional means the field was not edited and leaves the stored note alone; a
            // set but empty one would clear it.
            if (update.note)
                order.note = *update.note;
            if (update.internalNote)
                order.internalNote = *update.internalNote;
            // Copied after the changes above, so the answer already carries the new notes.
            Order current = order;
            co_return current;
        };
        b.updateOrderItem = [this](OrderItemUpdate, QString, QString, QString, QString) -> QCoro::Task<Order> {
            calls << QStringLiteral("updateOrderItem");
            Order current = order;
            co_return current;
        };
        b.updateOrderDelivery = [this](OrderDeliveryUpdate, QString, QString, QString,
                                       QString) -> QCoro::Task<OrderDelivery> {
            calls << QStringLiteral("updateOrderDelivery");
            co_return OrderDelivery{};
        };
        b.reads.listDeliveriesForAnOrder = [this](QString, QString, QString) -> QCoro::Task<OrderDeliveryListResponse> {
            calls << QStringLiteral("deliveries");
            OrderDeliveryListResponse page;
            page.items = deliveries;
            co_return page;
        };
        b.reads.listDeliveryMethodsWithProvider = [](QString) -> QCoro::Task<DeliveryProviderWithMethodListResponse> {
            co_return DeliveryProviderWithMethodListResponse{};
        };
        b.reads.getStockListForProductsAndLocations =
            [this](ProductSearchStockRequest request, QString,
                   std::optional<qint64>) -> QCoro::Task<ProductSearchStockListResponse> {
            calls << QStringLiteral("stock");
            if (holdStock)
                co_await stockAnswer;
            ProductSearchStockListResponse page;
            // Answers each requested product with one entry per requested warehouse, all with the
            // same quantity. Two products and three warehouses give two items with three stock
            // details each.
            for (const QString& product : request.productUids) {
                ProductSearchStockDetails details;
                details.productUid = product;
                for (const QString& warehouse : request.warehouseUids) {
                    WarehouseStockDetails w;
                    w.warehouseUid = warehouse;
                    w.quantityStock = stockQuantity;
                    details.warehouseStockDetails.append(w);
                }
                page.items.append(details);
            }
            co_return page;
        };
        return b;
    }
};

class OrderDetailsDialogTest : public ::testing::Test {
protected:
    // Runs before each test. The window has to be active, not just visible, because the focus
    // checks read QApplication::focusWidget() and the simulated keys depend on the focus.
    void SetUp() override
    {
        KeyRouter::instance().install();
        // Registered by address, so a test can still fill in the callbacks of openers after SetUp
        // has run.
        FeatureDialogOpeners::setInstance(&openers);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Also covers a test that left its body early on a failed ASSERT with the dialog still
        // open. The layers are closed and the events pumped while the openers and the banner are
        // still registered, and only then are those taken away.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        FeatureDialogOpeners::setInstance(nullptr);
    }

    // Receives the outcome of the spawned dialog. The coroutine writes through a pointer to this
    // object, so it must stay in the fixture and may be reset only when no dialog is running.
    struct Closed {
        bool done = false;
        std::optional<bool> result;
        QCoro::Task<void> run(QCoro::Task<std::optional<bool>> task)
        {
            result = co_await std::move(task);
            // Set after the result is stored, so whoever sees done can read the result. The result
            // may still be empty if the dialog ended without a value.
            done = true;
        }
    };

    void open(OrderDetailsDialogOptions options = {})
    {
        auto api = ctx.api();
        OrderDetailsOpenDialogContext c;
        c.backend = fake.backend();
        c.receipts = {ReceiptRepository(api), OrderRepository(api), EhfRepository(api)};
        c.copies = {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)};
        c.printers = PrinterRepository(api);
        c.deliver = {OrderRepository(api), StockRepository(api), WarehouseRepository(api)};
        // Reads orderOpenInSale at the time of the call. An empty string stands for no order in
        // the sale, as it matches no real order uid.
        c.isOrderOpenInSale = [this](const QString& uid) { return uid == orderOpenInSale; };
        // The dialog runs until it is closed, so its task is spawned rather than awaited here. It
        // gets the order from given, while its later reads go to fake.order.
        spawn(closed.run(OrderDetailsOpenDialog::open(&window, {given, std::move(options)}, std::move(c))),
              QStringLiteral("test"));
        // The left column is present in every variant, also when the actions are hidden, which
        // makes it the sign that the dialog has been built. The extra pumping gives the first
        // reads and the focus time to settle.
        pumpUntil([&] { return left() != nullptr; });
        pumpEvents(40);
    }
    // The views of the dialog on top (closed ones may still wait for their deletion).
    QWidget* topLayer() const
    {
        for (DialogLayer* layer : DialogHost::of(&window)->layers())
            if (layer->objectName() == QStringLiteral("orderDetailsLayer") && !layer->isFinished())
                return layer;
        return nullptr;
    }
    OrderDetailsLeftColumnWidget* left() const
    {
        QWidget* layer = topLayer();
        return layer ? layer->findChild<OrderDetailsLeftColumnWidget*>() : nullptr;
    }
    // Null when no dialog is open and also when it was opened with hideActions, so callers check
    // it before use.
    OrderDetailsActionsColumnWidget* actions() const
    {
        QWidget* layer = topLayer();
        return layer ? layer->findChild<OrderDetailsActionsColumnWidget*>() : nullptr;
    }
    GlobalButton* action(const char* key) const
    {
        QWidget* w = actions() ? actions()->button(QString::fromLatin1(key)) : nullptr;
        // A key may map to the button itself or to a widget that wraps it, so the second step
        // searches the children. Null means that the key has no button at the moment.
        if (auto* b = qobject_cast<GlobalButton*>(w))
            return b;
        return w ? w->findChild<GlobalButton*>() : nullptr;
    }
    QString focusedActionKey() const
    {
        for (const QString& key : actions()->shownKeys()) {
            QWidget* w = actions()->button(key);
            // The focus may sit on a child inside the action, so ancestors count too. The result
            // is an empty string when no action has the focus. The actions column must exist, as
            // it is not checked here.
            if (w && (w->hasFocus() || w->isAncestorOf(QApplication::focusWidget())))
                return key;
        }
        return {};
    }
    // Ends every layer and waits until the dialog's views are gone.
    void closeAllAndWait()
    {
        DialogHost::of(&window)->closeAll();
        pumpUntil([&] { return closed.done && !left(); });
    }
    // Does not fail by itself when the dialog stays open; the wait just runs out, so callers
    // assert closed.done afterwards.
    void closeByEscape()
    {
        tap(Qt::Key_Escape);
        pumpUntil([&] { return closed.done; }, 2000);
    }

    OrderReceiptContext ctx{{kReceiptPrinter, kDetailsLabelPrinter}};
    FeatureDialogOpeners openers;
    DetailsDialogFake fake;
    Order given;
    QString orderOpenInSale;
    // Declared after ctx, openers and fake on purpose of order: members are destroyed in reverse,
    // so the window and the dialog widgets in it go before the objects their callbacks point to.
    QWidget window;
    Closed closed;
};

TEST_F(OrderDetailsDialogTest, ACompleteDeliveredOrderWithoutReceiptsFocusesPrintAndDisablesThePickupLabel)
{
    // The lines get an empty receipt uid, which is why returnOrExchange is missing from the keys
    // below and the focus falls on printing instead.
    given = detailsDialogOrder("COMPLETE", "COMPLETE", "COMPLETE", [](api::Json& o) { detailsAllDelivered(o); });
    fake.order = given;
    open();
    ASSERT_NE(actions(), nullptr);
    EXPECT_EQ(actions()->shownKeys(),
              QStringList({"printOrDownload", "messageHistory", "history", "pickupLabel", "exchangeNote"}));
    // firstFocusKey() is the column's own choice, and focusedActionKey() is where Qt really put
    // the focus. Both are checked because one can be right without the other.
    EXPECT_EQ(actions()->firstFocusKey(), QStringLiteral("printOrDownload"));
    EXPECT_EQ(focusedActionKey(), QStringLiteral("printOrDownload"));
    ASSERT_NE(action("pickupLabel"), nullptr);
    EXPECT_FALSE(action("pickupLabel")->isEnabled()) << "every line is delivered";
    ASSERT_NE(action("exchangeNote"), nullptr);
    EXPECT_TRUE(action("exchangeNote")->isEnabled());
    EXPECT_EQ(left()->viewModeBox(), nullptr);
    screenshot(&window, "order_details_complete");

    closeByEscape();
    ASSERT_TRUE(closed.done);
    ASSERT_TRUE(closed.result.has_value());
    EXPECT_FALSE(*closed.result) << "only read";
}

TEST_F(OrderDetailsDialogTest, AnInvoiceNobodyHasPaidInOnIsOutstandingNotPaid)
{
    given = detailsDialogOrder("COMPLETE", "COMPLETE", "COMPLETE", [](api::Json& o) { detailsAllDelivered(o); });
    Settlement invoice;
    invoice.settlementUid = QStringLiteral("invoice-1");
    invoice.settlementCode = SettlementCodeENUM::invoice;
    invoice.state = SettlementStateENUM::complete;
    // The invoice covers the full total and is in state complete, so counting it as a payment
    // would give a paid line and leave nothing outstanding.
    invoice.amount = given.settlementTotals.totals;
    given.settlements = {invoice};
    // Pins the total of the fixture, since the text expected below follows from it: amounts are in
    // hundredths, so 13500 is shown as 135,00.
    ASSERT_EQ(invoice.amount, 13500);
    fake.order = given;
    open();
    auto* totals = window.findChild<GlobalOrderTotalsRowWidget*>();
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(totals->line(QStringLiteral("paid")), nullptr) << "nothing paid in on the invoice";
    ASSERT_NE(totals->line(QStringLiteral("outstanding")), nullptr);
    EXPECT_EQ(totals->lineText(QStringLiteral("outstanding")), QStringLiteral("Outstanding 135,00"));
}

TEST_F(OrderDetailsDialogTest, TheFirstFocusFollowsTheOrdersStateAndExactlyOneButtonTakesIt)
{
    struct Case {
        const char* name;
        const char* orderState;
        const char* deliveryState;
        const char* receiptUid;
        bool delivered;
        bool viewMode;
        const char* focused;
    };
    // The last two rows differ only in view mode, which moves the focus from returnOrExchange to
    // printOrDownload. The second row has a receipt but no delivery, and there handing out comes
    // first.
    const Case cases[] = {
        {"open order", "CONFIRMED", "NOT_STARTED", "", false, false, "open"},
        {"complete, not handed out", "COMPLETE", "NOT_STARTED", "receipt-1", false, false, "delivery"},
        {"complete, handed out, with receipts", "COMPLETE", "COMPLETE", "receipt-1", true, false, "returnOrExchange"},
        {"the same in view mode", "COMPLETE", "COMPLETE", "receipt-1", true, true, "printOrDownload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left done set, and the waits on it would end at once without this
        // reset. It is allowed because closeAllAndWait() has let the earlier coroutine finish.
        closed = {};
        given = detailsDialogOrder(c.orderState, "COMPLETE", c.deliveryState, [&](api::Json& o) {
            for (auto& item : o["items"]) {
                item["orderReceiptUid"] = c.receiptUid;
                if (c.delivered)
                    item["quantityDelivered"] = item["quantityOrdered"];
            }
        });
        fake.order = given;
        open({.viewMode = c.viewMode});
        ASSERT_NE(actions(), nullptr);
        EXPECT_EQ(actions()->firstFocusKey(), QString::fromLatin1(c.focused));
        EXPECT_EQ(focusedActionKey(), QString::fromLatin1(c.focused));
        // A count of 0 would mean the focus is outside the buttons of the column, and more than 1
        // that several of them claim it.
        int autofocused = 0;
        for (auto* button : actions()->findChildren<GlobalButton*>())
            autofocused += button->hasFocus() ? 1 : 0;
        EXPECT_EQ(autofocused, 1);
        closeAllAndWait();
    }
}

TEST_F(OrderDetailsDialogTest, AnOpenOrderCannotBeEditedAndInViewModeCannotBeOpened)
{
    struct Case {
        const char* name;
        bool viewMode;
        bool openInSale;
    };
    for (const Case c : {Case{"view mode", true, false}, Case{"not in view mode", false, false},
                         Case{"open in the sale", false, true}}) {
        SCOPED_TRACE(c.name);
        closed = {};
        given = detailsDialogOrder("OPEN", "NOT_STARTED", "NOT_STARTED",
                                   [](api::Json& o) { o["internalNote"] = "Kunden ringer"; });
        fake.order = given;
        // Set before open(), so the dialog already gets the right answer when it first decides
        // which buttons to enable.
        orderOpenInSale = c.openInSale ? given.orderUid : QString();
        open({.viewMode = c.viewMode});
        ASSERT_NE(left(), nullptr);
        EXPECT_EQ(left()->viewModeBox() != nullptr, c.viewMode);
        ASSERT_NE(left()->notesSection(), nullptr);
        ASSERT_NE(left()->notesSection()->visibleNote(), nullptr);
        EXPECT_EQ(left()->notesSection()->visibleNote()->editButton(), nullptr) << "an open order's notes stay";
        ASSERT_NE(action("open"), nullptr);
        // Enabled only in the middle case: view mode blocks it, and so does the order already
        // being open in the sale.
        EXPECT_EQ(action("open")->isEnabled(), !c.viewMode && !c.openInSale);
        if (c.viewMode)
            screenshot(&window, "order_details_open_view_mode");
        // Line actions only outside view mode.
        ASSERT_FALSE(left()->itemsSection()->rows().isEmpty());
        const QList<GlobalOrderItemRowWidget::PaintedCell> cells =
            left()->itemsSection()->rows().first()->paintedCells();
        // The cells are painted by the row and are not clicked as widgets of their own, so the
        // test finds the quantity cell by name and sends the click to its host, at the centre of
        // the cell's geometry.
        const auto quantity =
            std::find_if(cells.begin(), cells.end(), [](const GlobalOrderItemRowWidget::PaintedCell& p) {
                return p.cell->objectName() == QStringLiteral("orderItemQuantity");
            });
        ASSERT_NE(quantity, cells.end());
        QTest::mouseClick(quantity->host, Qt::LeftButton, {}, quantity->cell->geometry().center());
        // In view mode no popover is expected, so this case waits out the full time before it
        // counts as not opened.
        const bool actionsOpened = pumpUntil(
            [&] { return window.findChild<QWidget*>(QStringLiteral("orderItemActionsPopover")) != nullptr; }, 500);
        EXPECT_EQ(actionsOpened, !c.viewMode);
        if (actionsOpened) {
            // The popover of an earlier case may still wait for its deletion: the shown one.
            GlobalButton* note = nullptr;
            for (auto* b : window.findChildren<GlobalButton*>(QStringLiteral("orderItemActionNote")))
                if (b->isVisible())
                    note = b;
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->isEnabled(), !c.openInSale) << "a line note waits while the sale holds the order";
            EXPECT_EQ(window.findChild<GlobalButton*>(QStringLiteral("orderItemActionAddons")), nullptr)
                << "no add-on sale without the sale's calls";
            pumpEvents(30);
            if (!c.openInSale)
                screenshot(&window, "order_details_line_actions");
        }
        closeAllAndWait();
    }
}

TEST_F(OrderDetailsDialogTest, HideActionsLeavesTheActionsOutAndFocusesTheLeftColumn)
{
    given = detailsDialogOrder("COMPLETE", "COMPLETE", "NOT_STARTED");
    fake.order = given;
    open({.hideActions = true});
    EXPECT_EQ(actions(), nullptr);
    ASSERT_NE(left(), nullptr);
    // The focus is set after the layout is shown, so it is awaited rather than read once.
    ASSERT_TRUE(pumpUntil([&] { return left()->isAncestorOf(QApplication::focusWidget()); }, 1000))
        << "the focus is in the left column after the first frame";
    screenshot(&window, "order_details_hide_actions");
}

TEST_F(OrderDetailsDialogTest, EditingTheVisibleNoteSavesItHoldsTheOverlayAndChangesTheResult)
{
    given = detailsDialogOrder("COMPLETE", "COMPLETE", "COMPLETE", [](api::Json& o) { detailsAllDelivered(o); });
    fake.order = given;
    // Set before the dialog opens, so the save cannot finish before the overlay and the blocked
    // Escape have been checked.
    fake.holdNoteUpdate = true;
    open();
    GlobalButton* edit = left()->notesSection()->visibleNote()->editButton();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    // The editor must have the focus before any key is sent, or the text would go to another
    // widget.
    ASSERT_TRUE(pumpUntil(
        [] { return QApplication::focusWidget() && QApplication::focusWidget()->inherits("QPlainTextEdit"); }));
    // Moves the cursor to the end so the typed text is appended: "Pick up Friday" becomes "Pick up
    // Friday kl. 12". Ctrl+Return then saves.
    tap(Qt::Key_End);
    typeText(QStringLiteral(" kl. 12"));
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return fake.count(QStringLiteral("updateOrder")) == 1; }));
    ASSERT_EQ(fake.noteUpdates.size(), 1);
    EXPECT_EQ(fake.noteUpdates.first().note, std::optional<QString>(QStringLiteral("Pick up Friday kl. 12")));
    EXPECT_FALSE(fake.noteUpdates.first().internalNote.has_value()) << "the internal tab was not changed";

    // While the save runs the overlay shows and the dialog does not close.
    EXPECT_TRUE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
    tap(Qt::Key_Escape);
    pumpEvents(50);
    EXPECT_FALSE(closed.done);

    // Resumes the waiting updateOrder, which writes the note into fake.order and returns the
    // changed order.
    fake.noteAnswer.complete(true);
    ASSERT_TRUE(pumpUntil([] { return !GlobalLoadingOverlayWidget::of(QApplication::activeWindow())->isLoading(); }));
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_EQ(GlobalBanner::current()->text(), AppLocalizations::current().noteWasUpdatedSuccessBannerText());
    pumpUntil([&] { return left() && left()->notesSection()->visibleNote(); });
    closeByEscape();
    ASSERT_TRUE(closed.done);
    EXPECT_EQ(closed.result, std::optional<bool>(true)) << "the order shown now has another note";
}

TEST_F(OrderDetailsDialogTest, TheDeliveryDialogRefreshesTheDetailsOnlyWhenTheDeliveryChanged)
{
    given = detailsDialogOrder("COMPLETE", "COMPLETE", "NOT_STARTED", [](api::Json& o) {
        for (auto& item : o["items"])
            item["deliveryUid"] = "delivery-1";
    });
    fake.order = given;
    OrderDelivery delivery;
    delivery.deliveryUid = QStringLiteral("delivery-1");
    delivery.shipping.deliveryProviderUid = QStringLiteral("provider-1");
    delivery.shipping.deliveryProviderMethodUid = QStringLiteral("method-1");
    delivery.shipping.trackingNumber = QStringLiteral("70712345678");
    fake.deliveries = {delivery};
    struct Case {
        const char* name;
        std::optional<OrderDelivery> returned;
        bool refreshes;
    };
    OrderDelivery otherMethod = delivery;
    otherMethod.shipping.deliveryProviderMethodUid = QStringLiteral("method-2");
    // No returned delivery counts as possibly changed and reloads, an equal one does not, and one
    // with method-2 instead of method-1 does. The fake keeps answering with method-1, so each case
    // is compared with the same delivery.
    const QList<Case> cases = {
        {"closed itself", std::nullopt, true}, {"unchanged", delivery, false}, {"another method", otherMethod, true}};
    std::optional<OrderDelivery> answer;
    QStringList opened;
    openers.openDeliveryDialog = [&](QWidget*, QString deliveryUid, QString orderUid,
                                     QString) -> QCoro::Task<std::optional<OrderDelivery>> {
        opened << deliveryUid + QLatin1Char('/') + orderUid;
        // Read when the dialog is opened, so each case only has to change answer before its click.
        std::optional<OrderDelivery> a = answer;
        co_return a;
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.returned;
        // Both counters are taken before the click, so the checks see only what this case caused
        // and not the reads of open() or earlier cases.
        const int reads = fake.count(QStringLiteral("getOrder"));
        auto buttons = left()->itemsSection()->findChildren<QToolButton*>(QStringLiteral("orderItemsOpenDelivery"));
        // All lines share delivery-1, so they are grouped under a single delivery button.
        ASSERT_EQ(buttons.size(), 1);
        const qsizetype opens = opened.size();
        QTest::mouseClick(buttons.first(), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return opened.size() > opens; }));
        EXPECT_EQ(opened.last(), QStringLiteral("delivery-1/order-1"));
        if (c.refreshes) {
            EXPECT_TRUE(pumpUntil([&] { return fake.count(QStringLiteral("getOrder")) > reads; }, 2000));
        } else {
            // Nothing signals that a reload did not happen, so the test gives it time to show up
            // before comparing the count.
            pumpEvents(100);
            EXPECT_EQ(fake.count(QStringLiteral("getOrder")), reads);
        }
        // The refreshed order builds the sections again.
        pumpUntil([&] {
            return left() && left()->itemsSection()
                && !left()
                        ->itemsSection()
                        ->findChildren<QToolButton*>(QStringLiteral("orderItemsOpenDelivery"))
                        .isEmpty();
        });
    }
}

TEST_F(OrderDetailsDialogTest, ReturnOrExchangeMakesRoomThenOpensTheCreditInReturnMode)
{
    given = detailsDialogOrder("COMPLETE", "COMPLETE", "COMPLETE",
                               [](api::Json& o) { detailsAllDelivered(o, "receipt-1"); });
    fake.order = given;
    QStringList steps;
    bool roomMade = false;
    openers.onPrepareSaleForNewOrder = [&](QWidget*, QString text) -> QCoro::Task<bool> {
        steps << QStringLiteral("prepare:") + text;
        const bool made = roomMade;
        co_return made;
    };
    openers.openOrderCreditDialog = [&](QWidget*, Order order) -> QCoro::Task<std::optional<Order>> {
        steps << QStringLiteral("credit:") + order.orderUid;
        Order credit = order;
        // A new uid proves that the order opened at the end is the credit and not the original
        // order.
        credit.orderUid = QStringLiteral("order-credit-1");
        co_return credit;
    };
    openers.onOpenOrder = [&](QWidget*, Order order, bool forceReturnMode) -> QCoro::Task<void> {
        steps << QStringLiteral("open:") + order.orderUid + (forceReturnMode ? QStringLiteral(" return") : QString());
        co_return;
    };
    open();
    // The Return keys below act on the focused button, so the rest of the test depends on this.
    ASSERT_EQ(focusedActionKey(), QStringLiteral("returnOrExchange"));
    const QString question = AppLocalizations::current().openOrderOnCreditDialogText();

    tap(Qt::Key_Return);
    pumpEvents(30);
    // A refused preparation ends the flow: neither the credit nor the open callback has been
    // called.
    EXPECT_EQ(steps, QStringList({QStringLiteral("prepare:") + question})) << "the sale stays as it is";

    steps.clear();
    roomMade = true;
    tap(Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return steps.size() == 3; }));
    EXPECT_EQ(steps,
              QStringList({QStringLiteral("prepare:") + question, QStringLiteral("credit:order-1"),
                           QStringLiteral("open:order-credit-1 return")}));
}

TEST_F(OrderDetailsDialogTest, TheStockAnswerChangesTheStockCellsAndKeepsTheLineRows)
{
    given = detailsDialogOrder("COMPLETE", "COMPLETE", "NOT_STARTED");
    fake.order = given;
    fake.holdStock = true;
    fake.stockQuantity = 700;
    open();
    ASSERT_NE(left(), nullptr);
    GlobalOrderItemsSectionsWidget* items = left()->itemsSection();
    const QList<GlobalOrderItemRowWidget*> rows = items->rows();
    ASSERT_FALSE(rows.isEmpty());
    auto shown = [&](const char* name) {
        QStringList out;
        // Collects the visible widgets with this name, giving their text or "*" for one that has
        // no rich text. Visibility is taken relative to the sections, so hidden ancestors further
        // out do not matter.
        for (QWidget* w : items->findChildren<QWidget*>(QLatin1String(name)))
            if (w->isVisibleTo(items))
                out << (qobject_cast<RichTextView*>(w) ? qobject_cast<RichTextView*>(w)->text() : QStringLiteral("*"));
        return out;
    };
    // While the stock read waits, each line shows one working indicator.
    EXPECT_EQ(shown("orderItemStockWorking").size(), rows.size());
    const int builds = left()->itemsBuildCount();

    fake.stockAnswer.complete(true);
    ASSERT_TRUE(pumpUntil([&] { return left()->itemsBuildCount() > builds; }, 2000));
    pumpEvents(20);
    // Pointers are compared, so rebuilt widgets with the same content would fail here; the answer
    // must update the existing rows in place.
    EXPECT_EQ(left()->itemsSection(), items) << "the same sections";
    EXPECT_EQ(items->rows(), rows) << "the same rows";
    EXPECT_TRUE(shown("orderItemStockWorking").isEmpty());
    const QStringList warehouses = shown("orderItemWarehouse");
    ASSERT_EQ(warehouses.size(), rows.size());
    // Quantities are in hundredths too, so the 700 from the fake is shown as 7 pcs.
    EXPECT_TRUE(warehouses.first().endsWith(QStringLiteral("7 pcs in stock"))) << warehouses.first().toStdString();
}

TEST_F(OrderDetailsDialogTest, HoldingCtrlShiftMShowsTheGrossProfitOnlyWhileHeld)
{
    given = detailsDialogOrder("COMPLETE", "COMPLETE", "COMPLETE", [](api::Json& o) { detailsAllDelivered(o); });
    fake.order = given;
    open();
    auto grossProfitShown = [&] {
        // Looked up on every call, because the totals may be replaced when the lines are built
        // again.
        auto* totals = left()->findChild<GlobalOrderTotalsRowWidget*>();
        return totals && totals->grossProfit() && totals->grossProfit()->isVisible();
    };
    ASSERT_FALSE(grossProfitShown());
    const int builds = left()->itemsBuildCount();
    keyDown(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(pumpUntil(grossProfitShown, 1000));
    keyUp(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(pumpUntil([&] { return !grossProfitShown(); }, 1000));
    // One build when the keys go down and one when they are released; an extra rebuild in between
    // would fail the check.
    EXPECT_EQ(left()->itemsBuildCount(), builds + 2) << "the lines follow the flag, shown then hidden";
}

} // namespace

/*
 * Checks dialogs that write to the backend: each row of one table opens a dialog, scripts the
 * answer, makes the press that writes, and says how the dialog should look afterwards. The rows
 * are run by runWriteDialogCase, once as they stand and once in the variants made by
 * withCloseWays. Requests go to the scripted client in the fixture's context, matched by method
 * and path, so an answer has to be scripted before the dialog asks for it. The helper functions
 * take the fixture by reference, which lets the table's lambdas do without captures. Dialogs run
 * as spawned tasks, and what they return or read through is stored in the fixture, where it
 * outlives them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <algorithm>
#include <functional>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/orders/exchange_note/exchange_note_print_dialog.h"
#include "features/orders/invoice_payments/invoice_payments_dialogs.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/orders/order_items/order_items_sections.h"
#include "features/orders/receipt_copy/order_receipt_copy_dialog.h"
#include "features/orders/receipt_details/receipt_details_dialog.h"
#include "features/orders/receipts/order_receipts_dialogs.h"
#include "features/orders/sections/order_settlements_section.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "l10n/app_localizations.h"
#include "support/keys.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/write_dialog_cases.h"
#include "widgets/banner.h"
#include "widgets/calendar.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// These paths have to stay above kCases. Statics in one file are initialised from top to bottom,
// and at() copies its path while the table is built; further down, the table would copy strings
// that aren't constructed yet. Note the stores: the emails go through store-device, the rest of
// the store paths through store-1.
const QString kWriteCloseTasksPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1/tasks");
const QString kWriteCloseReceiptEmailPath = OrderReceiptContext::tenantPath("/stores/store-device/receipts/r-9/email");
const QString kWriteCloseReceiptCopyPrintPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/r-9/print");
const QString kWriteCloseOrderEmailPath = OrderReceiptContext::tenantPath("/stores/store-device/orders/order-1/email");
const QString kWriteCloseCustomerPath = OrderReceiptContext::tenantPath("/customers/cust-1");
const QString kWriteCloseOrderPrintPath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/print");
const QString kWriteCloseReceiptPrintPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1/print");
const QString kWriteCloseReceiptPath = OrderReceiptContext::tenantPath("/stores/store-1/receipts/receipt-1");
const QString kWriteCloseSettlementPath =
    OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/settlements/settlement-inv");
const QString kWriteCloseLinePath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/items/line-1");
const QString kWriteClosePaymentsPath =
    OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/settlements/settlement-inv/payments");

// The members are public because the free helpers and the table's lambdas work on the fixture from
// outside. The class is also the argument of its own case type, so that a row's functions can take
// it by reference.
class OrderWriteDialogsClose : public ::testing::TestWithParam<WriteDialogCase<OrderWriteDialogsClose>> {
public:
    void SetUp() override
    {
        // The router comes before any dialog, as many of the rows press keys and not buttons. The
        // window must be active too, or it wouldn't have the keyboard focus.
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // After closeAll the pump lets the spawned tasks come to their end while the window, the
        // results and the repositories they refer to still exist. The banner goes last, since such
        // a task may still want to use it.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Finds the dialog whether it is visible or not, unlike shown(), which skips hidden widgets. A
    // wait that needs more than the dialog's existence therefore passes its own condition.
    GlobalDialog* dialogNamed(const QString& name) const { return window.findChild<GlobalDialog*>(name); }
    // Goes by type and visibility only and takes the first match. It gives nullptr when there is
    // none, for example while a dialog is being rebuilt, so the checks test the pointer before
    // they use it.
    template <class T>
    T* shown() const
    {
        for (T* w : window.findChildren<T*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // Waits for the dialog of the frame's object name, and the control in it.
    void waitForDialog(const char* name, const std::function<bool()>& ready = {})
    {
        // Without a condition the name is enough. A failed assertion leaves only this function,
        // not the one that called it, so the opening code goes on and the failure is reported here
        // with the dialog's name.
        ASSERT_TRUE(pumpUntil([&] { return dialogNamed(QString::fromLatin1(name)) && (!ready || ready()); }))
            << name << " opens";
        // One more round of events lets the dialog settle before a press or a key is sent to it.
        pumpEvents(20);
    }

    // Declared before the window, so it is destroyed after it: the client the dialogs talk to is
    // there for as long as the window is.
    OrderReceiptContext ctx;
    QWidget window;
    // The dialogs' ends, outliving the dialogs that TearDown closes.
    std::optional<ReceiptDetailsDialogResult> details;
    std::optional<SettlementPayment> payment;
    // What the order details' backend reads through; they outlive it.
    std::optional<CustomerRepository> customers;
    // Optional because only openOrderDetails fills them. The other rows hand their dialogs
    // repositories of their own.
    std::optional<DeliveryRepository> deliveries;
    std::optional<OrderRepository> orders;
    std::optional<ReceiptRepository> receipts;
    std::optional<StockRepository> stock;
};

using H = OrderWriteDialogsClose;
using Case = WriteDialogCase<H>;

// Takes the task over and stores its result through the reference. The coroutine may end long
// after the caller has returned, so the target has to be a member of the fixture and not a local
// of the opening function.
QCoro::Task<void> keepWriteDialogEnd(QCoro::Task<std::optional<ReceiptDetailsDialogResult>> task,
                                     std::optional<ReceiptDetailsDialogResult>& out)
{
    out = co_await std::move(task);
}
// The same for the payment dialog. The type of the task picks the overload, so the rows call both
// by one name.
QCoro::Task<void> keepWriteDialogEnd(QCoro::Task<std::optional<SettlementPayment>> task,
                                     std::optional<SettlementPayment>& out)
{
    out = co_await std::move(task);
}

// A row wants its path as a function of the fixture. This wraps a fixed one and keeps a copy of
// it.
std::function<QString(const H&)> at(const QString& path)
{
    return [path](const H&) { return path; };
}

// An invoice of the receipt due on the given day, changeable from the receipt details.
api::Json writeCloseDueInvoice(const char* due)
{
    api::Json invoice = receiptContextInvoice(100000, 25050);
    // Replaces the invoice's parameters with a single one. The outer braces are the list, the next
    // ones the one parameter, whose value is the date under test.
    invoice["parameters"] = {{{"key", "DUE_DATE"}, {"value", due}, {"name", "Forfallsdato"}, {"type", "DATE"}}};
    return invoice;
}

// The receipt details over the recording backend, the receipt's settlements as given.
void openReceiptDetails(H& h, api::Json settlements)
{
    // Scripted before the dialog is opened, as it reads the tasks on its own once it is up. The
    // wait below ends only when the tasks section has a retry button.
    h.ctx.client->script("GET", kWriteCloseTasksPath, 200, fixtureAnswer("payments", "receipt_tasks.json"));
    auto api = h.ctx.api();
    ReceiptDetailsDialogArgs args{std::nullopt,
                                  receiptContextOrder(),
                                  receiptContextReceipt([&](api::Json& r) { r["settlements"] = settlements; }),
                                  false,
                                  {ReceiptRepository(api), OrderRepository(api), EhfRepository(api)},
                                  {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)},
                                  PrinterRepository(api)};
    spawn(keepWriteDialogEnd(ReceiptDetailsView::open(&h.window, std::move(args)), h.details), QStringLiteral("test"));
    h.waitForDialog("receiptDetailsDialog", [&] {
        auto* view = h.window.findChild<ReceiptDetailsView*>();
        return view && view->tasksSection() && view->tasksSection()->retryButton();
    });
}

// The control scrolled into sight in the scroll areas around it, then pressed where it shows.
void clickInSight(QWidget* control)
{
    // A row passes the result of a lookup straight in, so a missing control ends up here as a
    // failure and not as a crash.
    ASSERT_NE(control, nullptr);
    // Goes up through all the parents and not just to the first scroll area, so a control inside
    // nested areas is brought into sight in each of them, from the innermost outwards.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(control, 0, 0);
    // The scrolling has to take effect before the press, which goes by the control's position on
    // screen.
    pumpEvents(10);
    clickWhereShown(control);
}

// Gives the view of the first row that has a due date, or nullptr while the dialog, its section or
// such a row is missing. Look it up again after a write, as the rows may have been made anew.
RichTextView* writeCloseDueDateView(const H& h)
{
    auto* view = h.shown<ReceiptDetailsView>();
    if (!view || !view->settlementsSection())
        return nullptr;
    for (auto* row : view->settlementsSection()->rows())
        if (row->dueDateView())
            return row->dueDateView();
    return nullptr;
}

// The due date's link pressed where it shows, then a day in the calendar taken; a press that
// opens no calendar (the overlay took it) does nothing more.
void changeDueDate(H& h)
{
    RichTextView* due = writeCloseDueDateView(h);
    ASSERT_NE(due, nullptr);
    for (QWidget* w = due->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(due, 0, 0);
    pumpEvents(10);
    // The link is part of a text and no widget of its own, so it is searched for: every third
    // pixel from x = 2, at height 8, until a piece with a tap action is hit. A link narrower than
    // three pixels could be stepped over.
    for (int x = 2; x < due->width(); x += 3) {
        const int piece = due->pieceAt(QPoint(x, 8));
        if (piece < 0 || !due->pieces().at(piece).tap)
            continue;
        QWidget* top = due->window();
        const QPoint point = due->mapTo(top, QPoint(x, 8));
        // The press goes to whatever lies on top at that point and not straight to the text. That
        // way an overlay covering the dialog takes it, as it would take a user's press. Without a
        // child at that point the window itself gets it.
        QWidget* hit = top->childAt(point);
        QWidget* target = hit ? hit : top;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, point));
        break;
    }
    // A short wait of 400, as the calendar not coming is an expected outcome here and no failure.
    if (!pumpUntil([&] { return h.shown<GlobalCalendarWidget>() != nullptr; }, 400))
        return;
    pumpEvents(20);
    // One day forward. From 31 January that is 1 February, the date the row's scripted answers
    // carry and its check looks for.
    tap(Qt::Key_Right);
    QTest::mouseClick(h.shown<GlobalCalendarWidget>()->okButton(), Qt::LeftButton);
}

// A settled and delivered order's details: every read answers at once, the writes go to the
// recording backend.
void openOrderDetails(H& h)
{
    // Everything about the order is finished: states complete, deviations cleared, each line
    // delivered in the quantity ordered. For a line with 3 ordered, delivered becomes 3 as well.
    const Order given = receiptContextOrder([](api::Json& o) {
        o["orderState"] = "COMPLETE";
        o["settleState"] = "COMPLETE";
        o["deliveryState"] = "COMPLETE";
        o["deviations"] = api::Json::array();
        o["interStorePurchaseOrder"] = nullptr;
        for (auto& item : o["items"])
            item["quantityDelivered"] = item["quantityOrdered"];
    });
    auto api = h.ctx.api();
    // They are made in the fixture and not here as locals, because the backend built from them
    // below is used long after this function has returned.
    h.customers.emplace(api);
    h.deliveries.emplace(api);
    h.orders.emplace(api);
    h.receipts.emplace(api);
    h.stock.emplace(api);
    OrderDetailsOpenDialogContext c;
    // First the full backend, then the reads replaced one by one. The order matters: a later call
    // of of() would put the real reads back. What isn't replaced, the writes included, still goes
    // through the repositories to the recording client.
    c.backend = OrderDetailsOpenBackend::of(*h.customers, *h.deliveries, *h.orders, *h.receipts, *h.stock);
    // Captures the order by value, as the function is called after this scope has ended. It gives
    // the same order each time, so a read after a write shows no change; the row therefore checks
    // the banner and not the line.
    c.backend.getOrder = [given](QString, QString, QString) -> QCoro::Task<Order> { co_return given; };
    c.backend.getCustomer = [](QString, QString) -> QCoro::Task<Customer> { co_return Customer{}; };
    c.backend.listOrderAdditionalNotes = [](QString, QString,
                                            QString) -> QCoro::Task<OrderAdditionalNotesListResponse> {
        co_return OrderAdditionalNotesListResponse{};
    };
    c.backend.listOrderReceiptsOnOrder = [](QString, QString) -> QCoro::Task<ReceiptListResponse> {
        co_return ReceiptListResponse{};
    };
    c.backend.reads.listDeliveriesForAnOrder = [](QString, QString, QString) -> QCoro::Task<OrderDeliveryListResponse> {
        co_return OrderDeliveryListResponse{};
    };
    c.backend.reads.listDeliveryMethodsWithProvider =
        [](QString) -> QCoro::Task<DeliveryProviderWithMethodListResponse> {
        co_return DeliveryProviderWithMethodListResponse{};
    };
    // The remaining reads answer with empty lists, so nothing has to be scripted for them and the
    // dialog doesn't wait for any of them.
    c.backend.reads.getStockListForProductsAndLocations =
        [](ProductSearchStockRequest, QString, std::optional<qint64>) -> QCoro::Task<ProductSearchStockListResponse> {
        co_return ProductSearchStockListResponse{};
    };
    c.receipts = {ReceiptRepository(api), OrderRepository(api), EhfRepository(api)};
    c.copies = {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)};
    c.printers = PrinterRepository(api);
    c.deliver = {OrderRepository(api), StockRepository(api), WarehouseRepository(api)};
    spawn(OrderDetailsOpenDialog::open(&h.window, {given, {}}, std::move(c)), QStringLiteral("test"));
    // The dialog alone isn't enough: editLineNote takes the first row without asking, so at least
    // one line has to be there.
    h.waitForDialog("orderDetailsDialog", [&] {
        auto* lines = h.shown<GlobalOrderItemsSectionsWidget>();
        return lines && !lines->rows().isEmpty();
    });
}

// The line's actions by a press on its quantity, then its note, typed into.
void editLineNote(H& h)
{
    // Needs an open order details dialog with a line in it, as openOrderDetails leaves it.
    GlobalOrderItemRowWidget* row = h.shown<GlobalOrderItemsSectionsWidget>()->rows().first();
    const QList<GlobalOrderItemRowWidget::PaintedCell> cells = row->paintedCells();
    // The cells are painted by a host and can't be clicked as widgets. The quantity is found by
    // its object name, and the press is sent to the host at the middle of the cell's area.
    const auto quantity = std::find_if(cells.begin(), cells.end(), [](const GlobalOrderItemRowWidget::PaintedCell& p) {
        return p.cell->objectName() == QStringLiteral("orderItemQuantity");
    });
    ASSERT_NE(quantity, cells.end());
    QTest::mouseClick(quantity->host, Qt::LeftButton, {}, quantity->cell->geometry().center());
    ASSERT_TRUE(pumpUntil([&] {
        auto* note =
            h.shown<QWidget>() ? h.window.findChild<GlobalButton*>(QStringLiteral("orderItemActionNote")) : nullptr;
        return note && note->isVisible();
    }));
    pumpEvents(20);
    const auto onNote = [] {
        QWidget* focused = QApplication::focusWidget();
        return focused && focused->objectName() == QStringLiteral("orderItemActionNote");
    };
    // Goes down one step at a time until the note has the focus, three steps at most, so that a
    // changed order of the actions doesn't break the test and a missing note doesn't make it run
    // for ever.
    for (int i = 0; i < 3 && !onNote(); ++i) {
        tap(Qt::Key_Down);
        pumpEvents(10);
    }
    ASSERT_TRUE(onNote()) << "the arrows reach the line's note";
    tap(Qt::Key_Return);
    // Asks by class name, so an editor derived from QPlainTextEdit counts too. The wait is needed
    // because typed text goes to whatever has the focus at that moment.
    ASSERT_TRUE(pumpUntil(
        [] { return QApplication::focusWidget() && QApplication::focusWidget()->inherits("QPlainTextEdit"); }));
    typeText(QStringLiteral("Gravert: KN"));
}

// The copy dialog of receipt r-9, the customer without an address.
void openReceiptCopy(H& h)
{
    // Shared by the three copy rows, which print, have the print refused, or send by email. Only
    // the opening is common; each row scripts its own answer.
    auto api = h.ctx.api();
    OrderReceiptCopyDialogArgs args{std::nullopt,
                                    receiptContextOrder([](api::Json& o) { o["customerUid"] = ""; }),
                                    ReceiptCopyEmailKind::receipt,
                                    QStringLiteral("r-9"),
                                    {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)},
                                    PrinterRepository(api)};
    spawn(OrderReceiptCopyDialog::open(&h.window, std::move(args)), QStringLiteral("test"));
    h.waitForDialog("receiptCopyDialog");
}

// The columns are the name, the method and path of the write being watched, how to open the
// dialog, what to prepare once it is open, the press that writes, the expected end and the check
// after it. Preparing comes after opening: the email and line note rows already work in the dialog
// there. Rows that stay open name a check; RegisterPayment leaves out the last two columns and
// takes their defaults.
const Case kCases[] = {
    {"ReceiptDetailsRetryingTasks", "POST", at(kWriteCloseTasksPath),
     [](H& h) {
         // The receipt can be read again by its path as well, so that read needs an answer too. It
         // is in place before the dialog opens.
         h.ctx.client->script("GET", kWriteCloseReceiptPath, 200,
                              QByteArray::fromStdString(receiptContextJson().dump()));
         openReceiptDetails(h, {receiptContextInvoice(100000, 25050)});
     },
     [](H& h) { h.ctx.client->script("POST", kWriteCloseTasksPath, 200, R"({"items":[]})"); },
     [](H& h) { clickInSight(h.shown<ReceiptDetailsView>()->tasksSection()->retryButton()); },
     WriteDialogEnd::staysOpen,
     [](const H& h) {
         // The retried tasks answered none left: the section has nothing more to retry.
         auto* view = h.shown<ReceiptDetailsView>();
         return view && view->tasksSection() && view->tasksSection()->isEmptySection();
     }},
    {"ReceiptDetailsDueDate", "PUT", at(kWriteCloseSettlementPath),
     [](H& h) { openReceiptDetails(h, {writeCloseDueInvoice("2026-01-31")}); },
     [](H& h) {
         // The answer carries the day that changeDueDate picks. The two have to be kept in step:
         // another start date or another number of arrow presses needs another date here and in
         // the check.
         h.ctx.client->script("PUT", kWriteCloseSettlementPath, 200,
                              QByteArray::fromStdString(writeCloseDueInvoice("2026-02-01").dump()));
         // The receipt itself must carry the new date too. If it still had 31 January, a reload
         // after the write would bring the old date back and the check would fail.
         h.ctx.client->script("GET", kWriteCloseReceiptPath, 200,
                              QByteArray::fromStdString(receiptContextJson([](api::Json& r) {
                                                            r["settlements"] = {writeCloseDueInvoice("2026-02-01")};
                                                        }).dump()));
     },
     changeDueDate, WriteDialogEnd::staysOpen,
     [](const H& h) {
         RichTextView* due = writeCloseDueDateView(h);
         return due && due->text().contains(QStringLiteral("01.02.2026"));
     }},
    {"ReceiptDetailsDueDateRefused", "PUT", at(kWriteCloseSettlementPath),
     [](H& h) { openReceiptDetails(h, {writeCloseDueInvoice("2026-01-31")}); },
     [](H& h) {
         // The dialog stays as it is and the banner shows the message from the backend's answer
         // word for word, not a text of its own.
         h.ctx.client->script("PUT", kWriteCloseSettlementPath, 400,
                              R"({"code":"ErrValidation","message":"Forfallsdatoen kan ikke endres"})");
     },
     changeDueDate, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.bannerText() == QStringLiteral("Forfallsdatoen kan ikke endres"); }},
    {"ReceiptTasksRetrying", "POST", at(kWriteCloseTasksPath),
     [](H& h) {
         h.ctx.client->script("GET", kWriteCloseReceiptPath, 200,
                              QByteArray::fromStdString(receiptContextJson().dump()));
         spawn(OrderReceiptTasksView::open(&h.window, receiptContextReceipt(), ReceiptRepository(h.ctx.api())),
               QStringLiteral("test"));
         h.waitForDialog("orderReceiptTasksDialog");
     },
     [](H& h) { h.ctx.client->script("POST", kWriteCloseTasksPath, 200, R"({"items":[]})"); },
     [](H& h) { clickWhereShown(h.shown<OrderReceiptTasksView>()->retryButton()); }, WriteDialogEnd::staysOpen,
     [](const H& h) {
         // The button has to be there and must have stopped working, so a dialog that hangs on its
         // write doesn't pass.
         auto* view = h.shown<OrderReceiptTasksView>();
         return view && view->retryButton() && !view->retryButton()->isWorking();
     }},
    {"ReceiptsPrintingOne", "POST", at(kWriteCloseReceiptPrintPath),
     [](H& h) {
         // One page with one receipt, so that row 0 is certain to exist when the press goes
         // looking for it. Its state and its task are both complete.
         api::Json page = {{"items", api::Json::array({receiptContextJson([](api::Json& r) {
                                r["orderReceiptState"] = "COMPLETE";
                                r["tasks"] = {{{"taskType", "FISCAL_SIGN_RECEIPT"}, {"status", "COMPLETE"}}};
                            })})},
                           {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 1}}}};
         // The search is a POST as well, but on a path of its own, so it isn't mixed up with the
         // print that the row watches.
         h.ctx.client->script("POST", OrderReceiptContext::tenantPath("/receipts/search"), 200,
                              QByteArray::fromStdString(page.dump()));
         spawn(OrderReceiptsView::open(&h.window, receiptContextOrder(), ReceiptRepository(h.ctx.api()),
                                       PrinterRepository(h.ctx.api())),
               QStringLiteral("test"));
         h.waitForDialog("orderReceiptsDialog", [&] {
             auto* view = h.window.findChild<OrderReceiptsView*>();
             return view && !view->rows().isEmpty();
         });
     },
     [](H& h) { h.ctx.client->script("POST", kWriteCloseReceiptPrintPath, 200, "{}"); },
     [](H& h) {
         // A list row can have several actions. Only the one marked as primary is pressed, and the
         // print path of this row tells that it is the printing one.
         for (auto* a : h.shown<OrderReceiptsView>()->rows().at(0)->findChildren<GlobalListItemActionWidget*>())
             if (a->isPrimary())
                 clickWhereShown(a->button());
     },
     WriteDialogEnd::staysOpen, [](const H& h) { return !h.bannerText().isEmpty(); }},
    {"ExchangeNotePrint", "POST", at(kWriteCloseOrderPrintPath),
     [](H& h) {
         auto api = h.ctx.api();
         ExchangeNotePrintDialogArgs args;
         args.order = receiptContextOrder();
         // The printer is named in the arguments, so the press can go straight to the print
         // button.
         args.printerUid = QStringLiteral("pr-receipt-1");
         args.backend = ExchangeNotePrintBackend::of(OrderRepository(api), ReceiptRepository(api));
         args.tenantUid = kReceiptTenant;
         args.validDays = 14;
         spawn(ExchangeNotePrintDialog::open(&h.window, std::move(args)), QStringLiteral("test"));
         h.waitForDialog("exchangeNotePrintDialog",
                         [&] { return h.window.findChild<QWidget*>(QStringLiteral("exchangeNotePrint")) != nullptr; });
     },
     [](H& h) { h.ctx.client->script("POST", kWriteCloseOrderPrintPath, 200, "{}"); },
     [](H& h) { clickWhereShown(h.window.findChild<QWidget*>(QStringLiteral("exchangeNotePrint"))); },
     WriteDialogEnd::staysOpen, [](const H& h) { return !h.bannerText().isEmpty(); }},
    {"RegisterPayment", "POST", at(kWriteClosePaymentsPath),
     [](H& h) {
         // The invoice is made from 200000 and 50000, and the payment in the scripted answer below
         // is the difference, 150000. Change one of them and the others have to follow.
         const Settlement invoice =
             Settlement::fromTallyraCore(api::SettlementResponseSchema::fromJson(receiptContextInvoice(200000, 50000)));
         spawn(keepWriteDialogEnd(
                   RegisterPaymentView::open(&h.window, receiptContextOrder(), invoice, OrderRepository(h.ctx.api())),
                   h.payment),
               QStringLiteral("test"));
         h.waitForDialog("registerPaymentDialog");
     },
     [](H& h) {
         h.ctx.client->script("POST", kWriteClosePaymentsPath, 200,
                              R"({"paymentUid":"pay-1","amount":150000,"paidAt":"2026-01-05T00:00:00.000Z",
                                  "externalReference":"","paymentSettlementUid":"settlement-inv",
                                  "orderReceiptUid":"","createdAt":"2026-01-05T10:00:00.000Z","createdBy":"Kari"})");
     },
     [](H&) { tap(Qt::Key_Return, Qt::ControlModifier); }},
    {"ReceiptCopyPrinting", "POST", at(kWriteCloseReceiptCopyPrintPath), openReceiptCopy,
     [](H& h) { h.ctx.client->script("POST", kWriteCloseReceiptCopyPrintPath, 200, "{}"); },
     // The receipt's print has the first focus; one printer, so no choice is asked.
     [](H&) { tap(Qt::Key_Return); }, WriteDialogEnd::staysOpen,
     [](const H& h) {
         // Compares with the localised text and not with a fixed one, so the row holds in
         // whichever language the tests run.
         auto* print = h.shown<OrderReceiptPrintOrderView>();
         return print && print->shownText() == AppLocalizations::current().receiptWasSentToPrinter();
     }},
    {"ReceiptCopyPrintRefused", "POST", at(kWriteCloseReceiptCopyPrintPath), openReceiptCopy,
     [](H& h) {
         h.ctx.client->script("POST", kWriteCloseReceiptCopyPrintPath, 400,
                              R"({"code":"ErrPrinterOffline","message":"Skriveren svarer ikke"})");
     },
     // The receipt's print has the first focus; one printer, so no choice is asked.
     [](H&) { tap(Qt::Key_Return); }, WriteDialogEnd::staysOpen,
     [](const H& h) {
         // A refused print is told inside the print view and not by the banner, so the check looks
         // for the view's own error and wants it visible.
         auto* print = h.shown<OrderReceiptPrintOrderView>();
         return print && print->findChild<QWidget*>(QStringLiteral("receiptCopyPrintError"))
             && print->findChild<QWidget*>(QStringLiteral("receiptCopyPrintError"))->isVisible();
     }},
    {"ReceiptCopyByEmail", "POST", at(kWriteCloseReceiptEmailPath), openReceiptCopy,
     [](H& h) {
         // The way from the copy dialog to the email view belongs to the preparation, so that the
         // press that follows is just the one that sends.
         for (auto* tile : h.window.findChild<OrderReceiptCopyDialog*>()->tiles())
             if (tile->objectName() == "receiptCopySendReceipt")
                 QTest::mouseClick(tile, Qt::LeftButton);
         ASSERT_TRUE(pumpUntil([&] { return h.shown<OrderReceiptSendReceiptToEmailView>() != nullptr; }));
         pumpEvents(20);
         // Empties the field first, so that an address filled in beforehand isn't left in front of
         // the typed one. The typing goes to the focused widget, which has to be this field.
         h.shown<OrderReceiptSendReceiptToEmailView>()->emailField()->setText(QString());
         typeText(QStringLiteral("kari@example.no"));
         h.ctx.client->script("POST", kWriteCloseReceiptEmailPath, 200, "{}");
     },
     [](H&) { tap(Qt::Key_Return); }, WriteDialogEnd::staysOpen,
     [](const H& h) {
         auto* email = h.shown<OrderReceiptSendReceiptToEmailView>();
         return email && email->shownLayer() == OrderReceiptSendReceiptToEmailView::Layer::sent;
     }},
    {"ReceiptByEmailTakingTheAddressOntoTheCustomer", "PUT", at(kWriteCloseCustomerPath),
     [](H& h) {
         // The write under watch is the PUT on the customer, not the sending of the email. The
         // email therefore goes out in the preparation, and the press is the answer to the
         // question that follows.
         auto api = h.ctx.api();
         spawn(OrderReceiptSendReceiptToEmailView::openAsDialog(
                   &h.window, receiptContextOrder(), ReceiptCopyEmailKind::receipt, std::nullopt,
                   {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)}),
               QStringLiteral("test"));
         h.waitForDialog("receiptCopyEmailDialog",
                         [&] { return h.window.findChild<OrderReceiptSendReceiptToEmailView*>() != nullptr; });
     },
     [](H& h) {
         h.ctx.client->script("PUT", kWriteCloseCustomerPath, 200, fixtureAnswer("customers", "customer_person.json"));
         h.shown<OrderReceiptSendReceiptToEmailView>()->emailField()->setText(QString());
         typeText(QStringLiteral("ola@example.no"));
         tap(Qt::Key_Return);
         // The receipt goes out; then the question whether to take the new address onto the customer.
         ASSERT_TRUE(
             pumpUntil([&] { return h.window.findChild<QLabel*>(QStringLiteral("confirmDialogBody")) != nullptr; }));
         pumpEvents(20);
     },
     [](H& h) {
         // Yes, while the question is up.
         auto* question = h.window.findChild<QLabel*>(QStringLiteral("confirmDialogBody"));
         if (question && question->isVisible())
             tap(Qt::Key_Return, Qt::ControlModifier);
     },
     WriteDialogEnd::staysOpen, [](const H& h) { return !h.bannerText().isEmpty(); }},
    {"OrderDetailsLineNote", "PUT", at(kWriteCloseLinePath), openOrderDetails,
     [](H& h) {
         // The note is typed before the watched press, so that Ctrl+Return finds a change to save.
         // The PUT is scripted last and answers with an order, not with the line alone.
         editLineNote(h);
         h.ctx.client->script("PUT", kWriteCloseLinePath, 200, fixtureAnswer("orders", "order.json"));
     },
     [](H&) { tap(Qt::Key_Return, Qt::ControlModifier); }, WriteDialogEnd::staysOpen,
     [](const H& h) { return !h.bannerText().isEmpty(); }},
};

// The steps and the common checks are all in runWriteDialogCase; the test only hands it the
// fixture, the window, the client and the row.
TEST_P(OrderWriteDialogsClose, StaysOpenWhileItWritesAndSendsOnce)
{
    runWriteDialogCase(*this, window, *ctx.client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OrderWriteDialogsClose, ::testing::ValuesIn(kCases), writeDialogCaseName<H>);

// The same dialogs closed by Escape, their close button and a press outside.
class OrderWriteDialogsCloseCloseWays : public OrderWriteDialogsClose {};

// A class of its own gives this run its own suite and its own set of values, while the inherited
// fixture lets the rows' functions work unchanged.
TEST_P(OrderWriteDialogsCloseCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    runWriteDialogCase(*this, window, *ctx.client, GetParam());
}

// The variants are made from the same table, so a row added to kCases is run in both suites
// without more ado.
INSTANTIATE_TEST_SUITE_P(Dialogs, OrderWriteDialogsCloseCloseWays, ::testing::ValuesIn(withCloseWays(kCases)),
                         writeDialogCaseName<H>);

} // namespace

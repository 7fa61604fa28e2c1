/*
 * Opens each dialog that writes to the backend, triggers its write, and hands the run to a shared
 * routine that watches the dialog and the recorded requests. A case in the table bundles the
 * expected request with the functions that open the dialog, prepare the reply and submit. The
 * fixture supplies the window, the recording client and the repositories that the dialogs keep
 * using while they are open. The table is run twice: as it stands for the write itself, and
 * expanded with the ways of closing a dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/notification/notification.h"
#include "data/models/notification/notification_create_request.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/repository/country_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/ehf_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"
#include "data/repository/stock_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/deliveries/delivery_open_dialog.h"
#include "features/email/send_email_dialog.h"
#include "features/notifications/sms/create_sms_notification_dialog.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/orders/sections/order_notes_section.h"
#include "support/order_receipt_context.h"
#include "support/write_dialog_cases.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/notes.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace features_write_dialogs_close_tests {

// These paths are used both to script replies and to name the request a case expects, so the two
// can't drift apart. They stand above kCases because globals in one source file are initialised in
// order, and the table copies some of them.
const QString kMailPath = OrderReceiptContext::tenantPath("/stores/store-device/mails");
const QString kSmsPath = OrderReceiptContext::tenantPath("/stores/store-device/notifications");
const QString kOrderPath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1");
const QString kDeliveryPath = OrderReceiptContext::tenantPath("/stores/store-1/orders/order-1/deliveries/delivery-1");
const QString kProvidersPath = OrderReceiptContext::tenantPath("/delivery-providers");

QByteArray writeCloseText(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// A task that sends through the recording backend.
QCoro::Task<void> postThrough(std::shared_ptr<RecordingClient> client, QString path)
{
    // The client and the path are taken by value, so the coroutine's frame keeps them alive while
    // it is suspended, whatever happens to the caller.
    auto posting = client->post(QUrl(path), {}, QString(), {});
    const api::HttpResponse answer = co_await std::move(posting);
    // A refusal has to become an exception, as a finished task counts as a sent mail. The body is
    // passed on as the message.
    if (answer.statusCode >= 400)
        throw SendEmailFailure(QString::fromUtf8(answer.bodyBytes));
}

// The device, the recording backend and a window with the app's key router, dialog host and banner.
class FeaturesWriteDialogsClose : public ::testing::TestWithParam<WriteDialogCase<FeaturesWriteDialogsClose>> {
public:
    // Public, because the cases are free functions and lambdas that reach into the fixture from
    // outside.
    void SetUp() override
    {
        KeyRouter::instance().install();
        // A general not-found answer; the cases script by method and path the replies they depend
        // on.
        ctx.client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"Not found"})");
        // The application root gets the address of a member of this fixture, so TearDown has to
        // take it back before the fixture is destroyed.
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // The dialogs are closed first, and the events pumped, so that their tasks can end while the
    // window, the banner and the openers still exist. Only then are the globals reset.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        // The delivery case installs a handler in this global set; left there, it would carry over
        // into the next test.
        openerSet<DeliveryChangeDialogOpeners>() = {};
    }
    // Without a value the dialog shows the whole mail form; with one it asks only for the address,
    // using the given field options.
    void openEmail(std::optional<GlobalTextFieldOptions> addressOnly)
    {
        EmailCreateFormData form;
        form.recipientEmail = QStringLiteral("ordre@leverandor.example");
        form.subject = QStringLiteral("Retur 7");
        form.body = QStringLiteral("Se vedlegg.");
        auto cubit = std::make_shared<SendEmailCubit>(
            form, [client = ctx.client](EmailNotificationRequest) { return postThrough(client, kMailPath); });
        SendEmailDialogOptions options;
        options.objectName = QStringLiteral("tableMail");
        options.includePdfLabel = QStringLiteral("Include the PDF");
        options.successText = [](const SendEmailState&) { return QStringLiteral("Sent"); };
        options.addressOnly = std::move(addressOnly);
        // Spawned and not awaited, so the caller gets control back to operate the dialog.
        spawn(openSendEmailDialog(&window, std::move(cubit), std::move(options)), QStringLiteral("test"));
    }
    // The first visible widget of the type, or null if there is none. Hidden ones are passed over,
    // so a non-null result also means that the widget can be clicked or typed into.
    template <class T>
    T* shown() const
    {
        for (T* w : window.findChildren<T*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Empty when there is no banner, so the cases can use a non-empty text as the sign that the
    // outcome was reported.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    // Declared first and so destroyed last: the repositories below are built on its api.
    OrderReceiptContext ctx;
    FeatureDialogOpeners openers;
    // Optional because only the cases that need a repository create it. It lives in the fixture
    // because the dialog receives a pointer to it.
    std::optional<CountryRepository> countries;
    // What the order details' backend reads through; they outlive it.
    std::optional<CustomerRepository> customers;
    std::optional<DeliveryRepository> deliveries;
    std::optional<OrderRepository> orders;
    std::optional<ReceiptRepository> receipts;
    std::optional<StockRepository> stock;
    // Declared last so that it is destroyed first, together with any widgets in it that still
    // refer to the repositories above.
    QWidget window;
};

using H = FeaturesWriteDialogsClose;
using Case = WriteDialogCase<H>;

// Wraps a fixed path in the function of the fixture that a case expects. The path is captured by
// copy, so the argument may be a temporary.
std::function<QString(const H&)> at(const QString& path)
{
    return [path](const H&) { return path; };
}
void ctrlEnter(H&) { tap(Qt::Key_Return, Qt::ControlModifier); }

// Opens the delivery dialog on scripted replies only. All of them have to be in place before the
// dialog is spawned, because it starts reading as soon as it opens.
void openDelivery(H& h)
{
    api::Json order = loadWireFixture("orders", "order.json");
    // The order fixture is changed to a completed and settled order; the delivery is used as
    // loaded.
    order["orderState"] = "COMPLETE";
    order["settleState"] = "COMPLETE";
    api::Json delivery = loadWireFixture("delivery_models", "order_delivery.json");
    const QByteArray providers = R"({"items": [{"name": "Posten Bring", "externalId": "",
        "deliveryProviderUid": "provider-1"}], "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 1}})";
    const QByteArray methods = R"({"items": [{"name": "Pakke levert hjem", "externalId": "",
        "deliveryProviderMethodUid": "method-1", "freightProductUid": "", "externalSystemMappings": [],
        "dynamicOptions": false, "allowMultipleWarehouses": true}],
        "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 1}})";
    for (int i = 0; i < 2; ++i) {
        h.ctx.client->script("GET", kProvidersPath, 200, providers);
        h.ctx.client->script("GET", kProvidersPath + "/provider-1/methods", 200, methods);
    }
    h.ctx.client->script("GET", kDeliveryPath, 200, writeCloseText(delivery));
    h.ctx.client->script("GET", kOrderPath, 200, writeCloseText(order));
    h.ctx.client->script("GET", OrderReceiptContext::tenantPath("/stores/store-1"), 200,
                         writeCloseText(loadWireFixture("tenant", "store.json")));
    auto api = h.ctx.api();
    DeliveryOpenDialogContext c;
    c.repositories = {DeliveryRepository(api), OrderRepository(api), StoreRepository(api)};
    c.deliver = {OrderRepository(api), StockRepository(api), WarehouseRepository(api)};
    // Created before its address is taken on the next line, and not replaced while the dialog is
    // open.
    h.countries.emplace(api);
    c.countries = &*h.countries;
    spawn(DeliveryOpenDialog::open(&h.window, "delivery-1", "order-1", "store-1", std::move(c)),
          QStringLiteral("test"));
    // The click that starts the write needs this button, which appears only after the replies have
    // been handled.
    pumpUntil([&] { return h.window.findChild<QWidget*>(QStringLiteral("deliveryChangeStatus")) != nullptr; });
}

// Opens the order dialog with a real backend whose reads are replaced by immediate answers, so the
// path to the visible note doesn't depend on scripted replies.
void openOrderDetails(H& h)
{
    // A finished order: each item is delivered in the quantity ordered, with no receipt attached,
    // no deviations and no purchase between stores.
    const Order given = receiptContextOrder([](api::Json& o) {
        o["orderState"] = "COMPLETE";
        o["settleState"] = "COMPLETE";
        o["deliveryState"] = "COMPLETE";
        o["deviations"] = api::Json::array();
        o["interStorePurchaseOrder"] = nullptr;
        for (auto& item : o["items"]) {
            item["quantityDelivered"] = item["quantityOrdered"];
            item["orderReceiptUid"] = "";
        }
    });
    auto api = h.ctx.api();
    OrderDetailsOpenDialogContext c;
    // The backend below is built from these members, so they have to be filled first and stay in
    // place while the dialog is open.
    h.customers.emplace(api);
    h.deliveries.emplace(api);
    h.orders.emplace(api);
    h.receipts.emplace(api);
    h.stock.emplace(api);
    // Assigns the whole backend, so the replacements have to come after it or they would be
    // overwritten.
    c.backend = OrderDetailsOpenBackend::of(*h.customers, *h.deliveries, *h.orders, *h.receipts, *h.stock);
    // Every read answers at once; the note's update goes to the backend.
    c.backend.getOrder = [given](QString, QString, QString) -> QCoro::Task<Order> { co_return given; };
    // The empty results here and below are enough, since the case touches only the note, which
    // comes with the order.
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
    c.backend.reads.getStockListForProductsAndLocations =
        [](ProductSearchStockRequest, QString, std::optional<qint64>) -> QCoro::Task<ProductSearchStockListResponse> {
        co_return ProductSearchStockListResponse{};
    };
    c.receipts = {ReceiptRepository(api), OrderRepository(api), EhfRepository(api)};
    c.copies = {OrderRepository(api), ReceiptRepository(api), CustomerRepository(api)};
    c.printers = PrinterRepository(api);
    c.deliver = {OrderRepository(api), StockRepository(api), WarehouseRepository(api)};
    spawn(OrderDetailsOpenDialog::open(&h.window, {given, {}}, std::move(c)), QStringLiteral("test"));
    // The case calls through the result of shown() without checking for null, so the section has
    // to be visible before this function returns.
    pumpUntil([&] { return h.shown<GlobalOrderNotesSectionWidget>() != nullptr; });
}

// Each row gives a name, the method and path of the expected request, how to open the dialog, what
// to prepare, and the key or click that submits. Some rows add that the dialog stays open
// afterwards and how to tell that the write has ended, here by a banner. The refused mail is one
// of them: its 400 must leave the form open with the message shown.
const Case kCases[] = {
    {"EmailForm", "POST", at(kMailPath), [](H& h) { h.openEmail(std::nullopt); },
     [](H& h) { h.ctx.client->script("POST", kMailPath, 204, ""); }, ctrlEnter},
    {"EmailFormRefused", "POST", at(kMailPath), [](H& h) { h.openEmail(std::nullopt); },
     [](H& h) { h.ctx.client->script("POST", kMailPath, 400, "Mottakeren finnes ikke"); }, ctrlEnter,
     WriteDialogEnd::staysOpen, [](const H& h) { return !h.bannerText().isEmpty(); }},
    {"EmailAddress", "POST", at(kMailPath),
     [](H& h) {
         // With just an address field, plain Enter submits; the full form has a multi-line body
         // and is sent with Ctrl+Enter.
         GlobalTextFieldOptions address;
         address.label = QStringLiteral("E-mail");
         h.openEmail(address);
     },
     [](H& h) { h.ctx.client->script("POST", kMailPath, 204, ""); }, [](H&) { tap(Qt::Key_Return); }},
    {"Sms", "POST", at(kSmsPath),
     [](H& h) {
         CreateSmsNotificationDialog::Args args;
         args.customerUid = QStringLiteral("cust-1");
         args.recipientMobileNumber = QStringLiteral("+4791234567");
         args.recipientName = QStringLiteral("Ingrid Solberg");
         // Returns an empty Notification whatever status came back, so unlike the mail cases this
         // one scripts no reply.
         SendNotificationFn send = [client = h.ctx.client](NotificationCreateRequest, QString,
                                                           QString) -> QCoro::Task<Notification> {
             auto posting = client->post(QUrl(kSmsPath), {}, QString(), {});
             co_await std::move(posting);
             co_return Notification{};
         };
         spawn(CreateSmsNotificationDialog::open(&h.window, std::move(send), std::move(args)), QStringLiteral("test"));
     },
     [](H&) { typeText(QStringLiteral("Hei Ingrid, sykkelen din er klar")); }, ctrlEnter},
    {"DeliveryStatus", "PUT", at(kDeliveryPath), openDelivery,
     [](H& h) {
         // Stands in for the dialog that asks for the new state and answers "started" at once, so
         // the click on the status leads straight to the PUT.
         openerSet<DeliveryChangeDialogOpeners>().onChangeDeliveryState =
             [](QWidget*, DeliveryStateENUM) -> QCoro::Task<std::optional<DeliveryStateENUM>> {
             co_return DeliveryStateENUM::started;
         };
         // The reply carries the state that was just chosen, as a backend would return the updated
         // delivery.
         api::Json started = loadWireFixture("delivery_models", "order_delivery.json");
         started["deliveryState"] = "STARTED";
         h.ctx.client->script("PUT", kDeliveryPath, 200, writeCloseText(started));
     },
     [](H& h) { clickWhereShown(h.window.findChild<QWidget*>(QStringLiteral("deliveryChangeStatus"))); },
     WriteDialogEnd::staysOpen, [](const H& h) { return !h.bannerText().isEmpty(); }},
    {"OrderDetailsNote", "PUT", at(kOrderPath), openOrderDetails,
     [](H& h) {
         QTest::mouseClick(h.shown<GlobalOrderNotesSectionWidget>()->visibleNote()->editButton(), Qt::LeftButton);
         // Keys go to the widget with focus, so typing has to wait until the note's editor has
         // taken it.
         pumpUntil(
             [] { return QApplication::focusWidget() && QApplication::focusWidget()->inherits("QPlainTextEdit"); });
         // Moves the cursor behind the existing text, so the addition changes the note without
         // replacing it.
         tap(Qt::Key_End);
         typeText(QStringLiteral(" kl. 12"));
         // Scripted before the submitting key is pressed, as the request leaves right after it.
         h.ctx.client->script("PUT", kOrderPath, 200, writeCloseText(loadWireFixture("orders", "order.json")));
     },
     ctrlEnter, WriteDialogEnd::staysOpen, [](const H& h) { return !h.bannerText().isEmpty(); }},
};

TEST_P(FeaturesWriteDialogsClose, StaysOpenWhileItWritesAndSendsOnce)
{
    // The parameter holds everything that differs between the dialogs, so one body serves all of
    // them. The client is passed along because the routine has to see the requests.
    runWriteDialogCase(*this, window, *ctx.client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FeaturesWriteDialogsClose, ::testing::ValuesIn(kCases), writeDialogCaseName<H>);

// The same dialogs closed by Escape, their close button and a press outside.
class FeaturesWriteDialogsCloseCloseWays : public FeaturesWriteDialogsClose {};

// The body is the same as above; the parameter decides how the dialog is closed. The separate
// fixture class is what keeps the two sets of parameters apart, since a suite's tests run with
// every set instantiated for it.
TEST_P(FeaturesWriteDialogsCloseCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    runWriteDialogCase(*this, window, *ctx.client, GetParam());
}

// Built from the same table, so a dialog added to kCases is also covered here.
INSTANTIATE_TEST_SUITE_P(Dialogs, FeaturesWriteDialogsCloseCloseWays, ::testing::ValuesIn(withCloseWays(kCases)),
                         writeDialogCaseName<H>);

} // namespace features_write_dialogs_close_tests

/*
 * Opens the purchase order's dialogs, and those that e-mail a receipt or a return, in a real
 * window, works them with key presses and clicks, and checks what they answer, show and send. A
 * test spawns a coroutine that awaits the dialog and stores its answer, pumps events until a
 * control is visible, acts, then pumps again until the answer is there. Requests go to one
 * recording client, which a test scripts with an answer before the key that sends, and can hold
 * back to look at a dialog in the middle of sending. The later tests run one body over tables of
 * dialogs, so a new dialog is covered by adding a row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "backoffice/purchase_orders/open/magic_paste/magic_paste_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_open_dialogs.h"
#include "backoffice/purchase_orders/open/send_receivement_to_email/send_receivement_to_email_dialog.h"
#include "backoffice/purchase_orders/receivement/purchase_order_receivement_list_dialog.h"
#include "backoffice/purchase_orders/send_to_email/purchase_order_send_to_email_dialog.h"
#include "backoffice/rma_orders/rma_order_open/send_to_email/send_rma_to_email_dialog.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/screenshot.h"
#include "support/shown_amount.h"
#include "support/tab_chain.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/RMAOrderResponseSchema.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"
#include "tallyra_api/gen/SupplierResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/text_field.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The tenant part is the uid that SetUp puts into the device info. The store and order parts have
// to match the order fixture, since the test hands the dialog nothing else that names them.
// Scripting, holding and releasing go by this path.
const QString kOrderMail = QStringLiteral("/tenants/tenant-1/stores/store-1/purchase-orders/po-open-1/email");

// Goes through the response schema and then the model, the way a server answer is read, so a field
// the fixture lacks shows up here too. It reads the fixture anew on each call, so no two dialogs
// share an order.
PurchaseOrder dialogOrder()
{
    return PurchaseOrder::fromTallyraCore(
        api::PurchaseOrderResponseSchema::fromJson(loadWireFixture("purchase_order_open", "order.json")));
}

// Returned by value: the send-to-supplier tests overwrite the e-mail of their own copy. The price
// question expects this fixture's name, Nordic Bikes AS.
Supplier dialogSupplier()
{
    return Supplier::fromTallyraCore(
        api::SupplierResponseSchema::fromJson(loadWireFixture("purchase_order_open", "supplier.json")));
}

// Fixture with one window that hosts the dialogs. Tests add no dialog host of their own but reach
// it with DialogHost::of(&window), and close what they opened either in their loop or in TearDown.
class PurchaseOrderDialogs : public ::testing::Test {
public:
    // The device info is set before a dialog opens, and the banner is tied to the window after
    // that is shown. bannerText() depends on that last step.
    void SetUp() override
    {
        KeyRouter::instance().install();
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.currencyDenominations = {CurrencyDenomination{QStringLiteral("NOK"), 100, {}}};
        runTask(device.device().setDeviceInfo(info));
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    // Runs before the members are destroyed, so the window is still there while the layers close.
    // The pump lets the closing finish, and the banner is reset last, before the window it was
    // given goes away.
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Gives the first widget of type T with this object name that is visible within the window, or
    // null. A hidden widget counts as missing, so the same call serves to wait for a control to
    // appear and to check that one has gone.
    template <class T = QWidget>
    T* find(const QString& name) const
    {
        for (T* w : window.findChildren<T*>(name))
            if (w->isVisibleTo(&window))
                return w;
        return nullptr;
    }
    // Counts the open layers: 1 means that the one dialog a test opened is still there.
    int layerCount() const { return int(DialogHost::of(&window)->layers().size()); }
    // An empty string stands for no banner, so a wait for a certain text can poll this before the
    // banner exists.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // Pumps events far longer than the waits between keys (400 against 20 to 100), so that the
    // picture shows the dialog at rest. It changes nothing the tests check.
    void shoot(const QString& name)
    {
        pumpEvents(400);
        screenshot(&window, name);
    }
    // Whatever is built on this goes through the fixture's one client, which is why a test can
    // read the requests of any repository in client->sent.
    std::shared_ptr<api::CoreApi> api() const { return coreApiOver(client); }

    // Members are destroyed in reverse order, so the window and the widgets left in it go before
    // the device context.
    TestDeviceContext device;
    QWidget window;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// Plain Enter answers no because the focus starts on cancel; it takes Ctrl+Enter to say yes.
// Prices are in hundredths, with the new one passed before the current one: 123450 shows as EUR 1
// 234,50 and 100000 as EUR 1 000, struck out.
TEST_F(PurchaseOrderDialogs, ThePriceQuestionStartsOnCancelAndConfirmsWithCtrlEnter)
{
    // One key press a row with the answer it must give. The dialog is opened again for each row,
    // because a key press ends it.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool answer;
    } cases[] = {
        {"Enter on the focused cancel", Qt::Key_Return, {}, false},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, true},
        {"Escape", Qt::Key_Escape, {}, false},
    };
    bool shot = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty until the dialog has answered, which is what the wait below looks at. The
        // coroutine holds its own share, so the answer has somewhere to go even if a failed
        // assertion has already left this loop.
        auto answer = std::make_shared<std::optional<bool>>();
        // The lambda takes what it needs as parameters and captures nothing. Parameters are copied
        // into the coroutine's frame, while captures would live in the lambda object, which is
        // gone at the end of this statement, long before the dialog answers.
        spawn([](QWidget* at, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            auto asking = openUpdateSupplierProductPurchasePriceDialog(at, QStringLiteral("EUR"), 123450, 100000,
                                                                       dialogSupplier());
            *out = co_await std::move(asking);
        }(&window, answer));
        // An ASSERT, because the lines below use the found labels without a null check.
        ASSERT_TRUE(pumpUntil([&] { return find<QLabel>("supplierPurchasePriceNew") != nullptr; }));
        EXPECT_EQ(find<QLabel>("supplierPurchasePriceCurrent")->text(), tallyra::test::shownAmounts("EUR 1 000"));
        EXPECT_TRUE(find<QLabel>("supplierPurchasePriceCurrent")->font().strikeOut());
        EXPECT_EQ(find<QLabel>("supplierPurchasePriceNew")->text(), tallyra::test::shownAmounts("EUR 1 234,50"));
        EXPECT_EQ(find<QLabel>("supplierPurchasePriceSupplier")->text(), "Nordic Bikes AS");
        // One picture is enough, as the dialog looks the same in the three rows before the key is
        // pressed.
        if (!shot) {
            shoot(QStringLiteral("purchase_order_supplier_price_question"));
            shot = true;
        }
        tap(c.key, c.mods);
        ASSERT_TRUE(pumpUntil([&] { return answer->has_value(); }));
        EXPECT_EQ(**answer, c.answer);
    }
}

// The answer has to carry the address without the spaces around it, and an empty address when the
// e-mail is switched off, whatever the supplier has.
TEST_F(PurchaseOrderDialogs, SendToSupplierAnswersTheFlagAndTheTrimmedAddress)
{
    const struct {
        const char* name;
        QString supplierEmail;
        // Runs once the dialog is open and its confirm button has the focus, and before
        // Ctrl+Enter. It gets the fixture so that it can use find.
        std::function<void(PurchaseOrderDialogs&)> steps;
        std::optional<SendToSupplierDialogResult> result;
    } cases[] = {
        {"at once", QStringLiteral("orders@nordicbikes.example"), [](auto&) {},
         SendToSupplierDialogResult{true, true, "orders@nordicbikes.example"}},
        {"typed with spaces", QStringLiteral("orders@nordicbikes.example"),
         [](PurchaseOrderDialogs& t) {
             auto* field = t.find<GlobalTextFieldWidget>("sendToSupplierEmail");
             QTest::mouseClick(field->editor(), Qt::LeftButton);
             // The field starts with the supplier's address; selecting it makes the typed text
             // replace it instead of being added to it.
             field->lineEdit()->selectAll();
             typeText(QStringLiteral("  sales@nordicbikes.example "));
         },
         SendToSupplierDialogResult{true, true, "sales@nordicbikes.example"}},
        {"not by e-mail", QString(),
         [](PurchaseOrderDialogs& t) {
             QTest::mouseClick(t.find<GlobalCheckboxListTileWidget>("sendToSupplierSendByEmail")->row(),
                               Qt::LeftButton);
             pumpEvents(20);
             // Unticking takes the address field away. The supplier of this row has no address at
             // all, yet Ctrl+Enter is accepted, so the address is asked for just when the e-mail
             // is to be sent.
             EXPECT_EQ(t.find<GlobalTextFieldWidget>("sendToSupplierEmail"), nullptr);
         },
         SendToSupplierDialogResult{true, false, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Supplier supplier = dialogSupplier();
        supplier.email = c.supplierEmail;
        // Two layers of optional: the outer one is empty while the dialog is open, the inner one
        // is the dialog's own answer. Hence the wait looks at has_value() of the outer and the
        // check reads through both with **result.
        auto result = std::make_shared<std::optional<std::optional<SendToSupplierDialogResult>>>();
        spawn([](QWidget* at, Supplier s,
                 std::shared_ptr<std::optional<std::optional<SendToSupplierDialogResult>>> out) -> QCoro::Task<void> {
            auto opening = SendToSupplierDialog::open(at, dialogOrder(), s);
            *out = co_await std::move(opening);
        }(&window, supplier, result));
        ASSERT_TRUE(pumpUntil([&] { return find<GlobalButton>("sendToSupplierConfirm") != nullptr; }));
        // The button can be found before the focus has settled on it, so events run on before the
        // focus is checked.
        pumpEvents(50);
        EXPECT_TRUE(find<GlobalButton>("sendToSupplierConfirm")->hasFocus());
        // Compared as a std::string, since == on two const char* would compare addresses. The
        // picture is taken before the steps, so it shows the untouched dialog.
        if (std::string(c.name) == "at once")
            shoot(QStringLiteral("purchase_order_send_to_supplier"));
        c.steps(*this);
        // Confirms from wherever the steps left the focus: the button in the first row, the
        // address field in the second, the checkbox in the third.
        tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
        EXPECT_EQ(**result, c.result);
    }
}

// With the e-mail on and no address, confirming leaves the dialog open with an error at the field.
// Cancel then still gives a value, with both flags false, and not an empty optional.
TEST_F(PurchaseOrderDialogs, SendToSupplierRefusesAMissingAddressAndCancelAnswersNo)
{
    Supplier supplier = dialogSupplier();
    supplier.email.clear();
    auto result = std::make_shared<std::optional<std::optional<SendToSupplierDialogResult>>>();
    spawn([](QWidget* at, Supplier s,
             std::shared_ptr<std::optional<std::optional<SendToSupplierDialogResult>>> out) -> QCoro::Task<void> {
        auto opening = SendToSupplierDialog::open(at, dialogOrder(), s);
        *out = co_await std::move(opening);
    }(&window, supplier, result));
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalButton>("sendToSupplierConfirm") != nullptr; }));
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    // The streamed part is evaluated just when the assertion fails, that is when the outer
    // optional holds something, so reading value() there does not throw.
    ASSERT_FALSE(result->has_value()) << (result->value() ? result->value()->email.toStdString() : "closed");
    ASSERT_NE(find<GlobalTextFieldWidget>("sendToSupplierEmail"), nullptr);
    EXPECT_EQ(find<GlobalTextFieldWidget>("sendToSupplierEmail")->shownError(),
              AppLocalizations::current().invalidEmailAddress());
    shoot(QStringLiteral("purchase_order_send_to_supplier_no_address"));
    QTest::mouseClick(find<GlobalButton>("sendToSupplierCancel"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
    // The parentheses are needed: without them the preprocessor would split the braced value at
    // its commas into extra macro arguments.
    EXPECT_EQ(**result, (SendToSupplierDialogResult{false, false, ""}));
}

// Takes one dialog through three tries in a row: an empty address, a refused send and a held send.
// The order matters, as the counts at the end add up the tries before.
TEST_F(PurchaseOrderDialogs, TheOrderEmailCannotCloseWhileSendingAndNamesNumberAndAddress)
{
    bool closed = false;
    spawn([](QWidget* at, std::shared_ptr<api::CoreApi> core, bool& done) -> QCoro::Task<void> {
        auto opening = PurchaseOrderSendToEmailDialog::open(at, QStringLiteral("orders@nordicbikes.example"),
                                                            dialogOrder(), PurchaseRepository(core));
        co_await std::move(opening);
        // Reached when the task of open ends, so the flag says that the dialog is gone and not
        // merely that the e-mail was sent.
        done = true;
    }(&window, api(), closed));
    ASSERT_TRUE(pumpUntil([&] { return find<GlobalTextFieldWidget>("purchaseOrderSendToEmailField") != nullptr; }));
    auto* field = find<GlobalTextFieldWidget>("purchaseOrderSendToEmailField");
    EXPECT_EQ(field->text(), "orders@nordicbikes.example");
    shoot(QStringLiteral("purchase_order_send_to_email"));

    // An empty address sends nothing.
    field->lineEdit()->selectAll();
    tap(Qt::Key_Backspace);
    // Plain Enter in the field tries to send as well, and meets the same check of the address as
    // the button would.
    tap(Qt::Key_Return);
    pumpEvents(30);
    EXPECT_EQ(field->shownError(), AppLocalizations::current().invalidEmailAddress());
    EXPECT_TRUE(client->sent.isEmpty());

    // A refused send keeps the dialog with the address.
    typeText(QStringLiteral("Sales@Nordic.example"));
    // The banner has to show the message of the refused answer itself, not a text of the dialog's
    // own.
    client->script("POST", kOrderMail, 502, R"({"code":"ErrEmailNotSent","message":"The mail server is down"})");
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return bannerText() == "The mail server is down"; }));
    EXPECT_EQ(layerCount(), 1);

    // While sending, Escape does nothing.
    client->hold("POST", kOrderMail);
    tap(Qt::Key_Return, Qt::ControlModifier);
    pumpEvents(50);
    tap(Qt::Key_Escape);
    pumpEvents(50);
    EXPECT_EQ(layerCount(), 1);
    EXPECT_FALSE(closed);
    client->release("POST", kOrderMail);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    EXPECT_EQ(bannerText(), "Purchase order 1002 was sent to Sales@Nordic.example");
    // The refused try and the held one. The empty address before them must not have added a third.
    ASSERT_EQ(client->sent.size(), 2);
    // The address goes out as typed, with its capitals, as a list of one.
    EXPECT_EQ(client->sent.last().bodyText(), R"({"recipients":["Sales@Nordic.example"]})");
}

// The PDF starts ticked, so one click turns it off, and the request has to say so.
TEST_F(PurchaseOrderDialogs, TheGoodsReceiptEmailSendsThePdfChoice)
{
    // The long uid has to be the one in the receipt fixture, because the dialog gets the receipt
    // and the store but no path.
    const QString path = QStringLiteral("/tenants/tenant-1/stores/store-1/receivements/"
                                        "0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10/email");
    const Receivement receivement = Receivement::fromTallyraCore(
        api::ReceivementResponseSchema::fromJson(loadWireFixture("purchasing", "receivement.json")));
    bool closed = false;
    spawn([](QWidget* at, Receivement r, std::shared_ptr<api::CoreApi> core, bool& done) -> QCoro::Task<void> {
        auto opening = SendReceivementToEmailDialog::open(at, r, QStringLiteral("store-1"),
                                                          QStringLiteral("orders@nordicbikes.example"),
                                                          ReceivementRepository(core));
        co_await std::move(opening);
        done = true;
    }(&window, receivement, api(), closed));
    ASSERT_TRUE(pumpUntil([&] { return find<QWidget>("sendReceivementToEmailSend") != nullptr; }));
    shoot(QStringLiteral("purchase_order_send_receivement_to_email"));
    auto* pdf = find<GlobalCheckboxListTileWidget>("sendReceivementToEmailIncludePdf");
    QTest::mouseClick(pdf->row(), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(pdf->value(), false);
    client->script("POST", path, 204, {});
    tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
    ASSERT_EQ(client->sent.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(client->sent[0].bodyText()->toUtf8()).object();
    // The default of true makes a missing or misnamed field fail the check. With the usual default
    // of false a request without the field would pass.
    EXPECT_EQ(body.value("includePDF").toBool(true), false);
    // The address goes under recepients here, while the order's e-mail uses recipients.
    EXPECT_EQ(body.value("recepients").toVariant().toStringList(), QStringList{"orders@nordicbikes.example"});
    EXPECT_EQ(bannerText(), "Email was sent to orders@nordicbikes.example");
}

// The back office's three e-mail dialogs, each with the path it sends to.
using EmailOpen = std::function<QCoro::Task<void>(QWidget*, std::shared_ptr<api::CoreApi>)>;
// A row for the tests that run over several dialogs: name goes into the failure trace, dialog is
// the object name to wait for, and open starts the dialog. path is left empty in the rows of the
// questions, whose test sends nothing.
struct EmailDialogCase {
    const char* name;
    const char* dialog;
    QString path;
    EmailOpen open;
};

// The lambdas hand back the dialog's own task, which already is a Task<void>. They capture
// nothing, so a row can be copied and started at any time.
QList<EmailDialogCase> emailDialogCases()
{
    const QString receivementMail = QStringLiteral("/tenants/tenant-1/stores/store-1/receivements/"
                                                   "0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10/email");
    const QString rmaMail = QStringLiteral("/tenants/tenant-1/rma-orders/rma-1/email");
    return {
        {"a purchase order", "purchaseOrderSendToEmailDialog", kOrderMail,
         [](QWidget* at, std::shared_ptr<api::CoreApi> core) {
             return PurchaseOrderSendToEmailDialog::open(at, QStringLiteral("orders@nordicbikes.example"),
                                                         dialogOrder(), PurchaseRepository(core));
         }},
        {"a goods receipt", "sendReceivementToEmailDialog", receivementMail,
         [](QWidget* at, std::shared_ptr<api::CoreApi> core) {
             return SendReceivementToEmailDialog::open(
                 at,
                 Receivement::fromTallyraCore(
                     api::ReceivementResponseSchema::fromJson(loadWireFixture("purchasing", "receivement.json"))),
                 QStringLiteral("store-1"), QStringLiteral("orders@nordicbikes.example"), ReceivementRepository(core));
         }},
        {"a return", "sendRmaToEmailDialog", rmaMail,
         [](QWidget* at, std::shared_ptr<api::CoreApi> core) {
             return SendRMAToEmailDialog::open(at, {},
                                               RMAOrder::fromTallyraCore(api::RMAOrderResponseSchema::fromJson(
                                                   loadWireFixture("rma_order_open", "order.json"))),
                                               QStringLiteral("returns@nordicbikes.example"), RMAOrderRepository(core));
         }},
    };
}

// Each e-mail dialog of the back office refuses Escape and its close button while its e-mail is
// being sent, and closes itself once it has gone.
TEST_F(PurchaseOrderDialogs, EachEmailDialogRefusesToCloseWhileItSends)
{
    using Open = EmailOpen;
    const QList<EmailDialogCase> cases = emailDialogCases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one client; without clearing it the wait for exactly one request would
        // count those of the dialogs before.
        client->sent.clear();
        client->script("POST", c.path, 204, {});
        // Scripted first and held after, so that the answer is ready and goes out on release.
        client->hold("POST", c.path);
        auto closed = std::make_shared<bool>(false);
        spawn([](Open open, QWidget* at, std::shared_ptr<api::CoreApi> core,
                 std::shared_ptr<bool> done) -> QCoro::Task<void> {
            auto opening = open(at, std::move(core));
            co_await std::move(opening);
            *done = true;
        }(c.open, &window, api(), closed));
        const QString name = QString::fromLatin1(c.dialog);
        ASSERT_TRUE(pumpUntil([&] { return find<GlobalDialog>(name) != nullptr; }));
        pumpEvents(50);
        tap(Qt::Key_Return, Qt::ControlModifier);
        // The request is recorded although its answer is held, so from here on the dialog is
        // sending.
        ASSERT_TRUE(pumpUntil([&] { return client->sent.size() == 1; })) << "the e-mail was sent";

        tap(Qt::Key_Escape);
        pumpEvents(30);
        EXPECT_NE(find<GlobalDialog>(name), nullptr) << "Escape closed it while sending";
        // Looked up anew, since Escape may have closed the dialog. A dialog without a close button
        // skips the click.
        if (auto* open = find<GlobalDialog>(name); open && open->closeButton()) {
            QTest::mouseClick(open->closeButton(), Qt::LeftButton);
            pumpEvents(30);
        }
        EXPECT_NE(find<GlobalDialog>(name), nullptr) << "its close button closed it while sending";
        EXPECT_FALSE(*closed);

        client->release("POST", c.path);
        // An EXPECT and not an ASSERT, so that after a failure the clean-up below still runs and
        // the next dialog starts in an empty window.
        EXPECT_TRUE(pumpUntil([&] { return *closed; })) << "it closes once the e-mail has gone";
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

// The purchase order's other questions, each with no write of its own until it is answered.
// Two receipts begun on the order.
QList<Receivement> begunReceipts()
{
    api::Json open = loadWireFixture("receiving", "confirmed_receivement.json");
    api::Json other = open;
    // The two receipts differ in nothing but the uid, which is enough to give the list two
    // entries.
    other["receivementUid"] = "rc-other";
    return {Receivement::fromTallyraCore(api::ReceivementResponseSchema::fromJson(open)),
            Receivement::fromTallyraCore(api::ReceivementResponseSchema::fromJson(other))};
}

// These rows are coroutines that await the dialog and drop its answer. EmailOpen demands a
// Task<void>, and a dialog such as the send-to-supplier question answers with a value of its own.
QList<EmailDialogCase> purchaseOrderQuestionCases()
{
    return {
        {"the send-to-supplier question",
         "sendToSupplierDialog",
         {},
         [](QWidget* at, std::shared_ptr<api::CoreApi>) -> QCoro::Task<void> {
             auto opening = SendToSupplierDialog::open(at, dialogOrder(), dialogSupplier());
             co_await std::move(opening);
         }},
        {"the magic paste",
         "magicPasteDialog",
         {},
         [](QWidget* at, std::shared_ptr<api::CoreApi> core) -> QCoro::Task<void> {
             auto opening = MagicPasteDialog::open(at, ProductRepository(core), SupplierRepository(core),
                                                   QStringLiteral("store-1"), QStringLiteral("sup-1"));
             co_await std::move(opening);
         }},
        {"the receiving list with nothing begun",
         "receivementListDialog",
         {},
         [](QWidget* at, std::shared_ptr<api::CoreApi>) -> QCoro::Task<void> {
             auto opening = PurchaseOrderReceivementListDialog::open(at, {}, ReceivementModeENUM::confirm);
             co_await std::move(opening);
         }},
        {"the receiving list with two begun",
         "receivementListDialog",
         {},
         [](QWidget* at, std::shared_ptr<api::CoreApi>) -> QCoro::Task<void> {
             auto opening = PurchaseOrderReceivementListDialog::open(at, begunReceipts(), ReceivementModeENUM::receive);
             co_await std::move(opening);
         }},
    };
}

// Tab and Shift+Tab from where each of the purchase order's questions puts the focus reach every
// control of it.
TEST_F(PurchaseOrderDialogs, EachQuestionsControlsAreReachedByTabAndShiftTab)
{
    // The list made here lives until the loop ends, so the reference stays good; open is still
    // passed by copy, as the coroutine needs it after spawn returns.
    for (const EmailDialogCase& c : purchaseOrderQuestionCases()) {
        SCOPED_TRACE(c.name);
        spawn([](EmailOpen open, QWidget* at, std::shared_ptr<api::CoreApi> core) -> QCoro::Task<void> {
            auto opening = open(at, std::move(core));
            co_await std::move(opening);
        }(c.open, &window, api()));
        const QString name = QString::fromLatin1(c.dialog);
        ASSERT_TRUE(pumpUntil([&] { return find<GlobalDialog>(name) != nullptr; }));
        pumpEvents(100);
        DialogLayer* layer = DialogHost::of(&window)->top();
        ASSERT_NE(layer, nullptr);
        // The walk starts from where the focus is, so a focus outside the layer would make its
        // result meaningless.
        ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()))
            << "the question holds the focus when it opens";
        const TabWalks walks = walkTabBothWays(layer);
        // Compared with an empty list rather than by size, so that a failure prints the controls
        // Tab did not reach, with the ones it did beside them.
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
            << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
            << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
        // The two receiving lists share an object name. The first has to be gone before the second
        // opens, or find would give the old one.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

// Tab and Shift+Tab from where the focus is when each e-mail dialog opens reach its address (which it
// needs), its choices and its send button.
TEST_F(PurchaseOrderDialogs, EachEmailDialogsControlsAreReachedByTabAndShiftTab)
{
    for (const EmailDialogCase& c : emailDialogCases()) {
        SCOPED_TRACE(c.name);
        spawn([](EmailOpen open, QWidget* at, std::shared_ptr<api::CoreApi> core) -> QCoro::Task<void> {
            auto opening = open(at, std::move(core));
            co_await std::move(opening);
        }(c.open, &window, api()));
        const QString name = QString::fromLatin1(c.dialog);
        ASSERT_TRUE(pumpUntil([&] { return find<GlobalDialog>(name) != nullptr; }));
        pumpEvents(100);
        DialogLayer* layer = DialogHost::of(&window)->top();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(QApplication::focusWidget() && layer->isAncestorOf(QApplication::focusWidget()));
        const TabWalks walks = walkTabBothWays(layer);
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.forward), QStringList{})
            << "Tab reaches: " << tabChainNames(walks.forward).join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(controlsOutOfTabsReach(layer, walks.backward), QStringList{})
            << "Shift+Tab reaches: " << tabChainNames(walks.backward).join(QStringLiteral(", ")).toStdString();
        // The first text field of the layer is taken to be the address, so a dialog that puts
        // another field before it needs this changed.
        const auto fields = layer->findChildren<GlobalTextFieldWidget*>();
        ASSERT_FALSE(fields.isEmpty()) << "an address field";
        // The focus may rest on the field itself or on an editor inside it, so a stop counts when
        // it is the widget or one of its descendants.
        const auto reached = [](const QList<QWidget*>& stops, QWidget* w) {
            return std::any_of(stops.begin(), stops.end(), [w](QWidget* s) { return s == w || w->isAncestorOf(s); });
        };
        EXPECT_TRUE(reached(walks.forward, fields.first()) && reached(walks.backward, fields.first()));
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
    }
}

} // namespace

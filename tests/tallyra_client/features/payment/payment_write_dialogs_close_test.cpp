/*
 * Drives real payment and gift card dialogs against fakes, to check how they behave when closed or
 * submitted while a write is under way. In the table-driven suites each write passes first through
 * a shared RecordingClient, which can hold or refuse it, and then reaches a fake that books the
 * result. A case carries its own opener, scripted answer and end check, and runWriteDialogCase
 * plays it on the fixture's window. The last test works differently: a gate holds a cash payment's
 * create, and virtual time is moved by hand while Escape, an outside press and the close button
 * are tried.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "features/payment/giftcard_details_cubit.h"
#include "features/payment/giftcard_dialog.h"
#include "features/payment/payment_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/processing/payment_step_deps.h"
#include "features/payment/use_steps/payment_use_authorized_payment.h"
#include "support/device_context_fixture.h"
#include "support/write_dialog_cases.h"
#include "tallyra_client/features/payment/processing/processing_test_fakes.h"
#include "tallyra_client/features/payment/use_steps/use_steps_fakes.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"

using namespace tallyra;
using namespace tallyra::test;
using namespace tallyra::usetest;

namespace payment_write_dialogs_close_tests {

// Where the fakes' writes go out on the recording backend, which holds them and answers first.
const QString kCapturePath = QStringLiteral("/tenants/tenant-1/stores/device-store/order-receipts/receipt-1/captures");
const QString kPrePaymentPath = QStringLiteral("/tenants/tenant-1/stores/device-store/orders/order-1/settlements");
const QString kGiftcardPath = QStringLiteral("/tenants/tenant-1/stores/device-store/giftcards/7000123400000001");
// Body for a scripted 422. sendThrough hands these bytes to payCoreFailure, and the exception made
// from them is what the dialog's flow gets to handle.
const QByteArray kRefused = R"({"code":"ErrPaymentRefused","message":"Betalingen ble avvist"})";
const QByteArray kCardRefused = R"({"code":"ErrGiftcardNotFound","message":"Gavekortet finnes ikke"})";

using CaptureCall = std::function<QCoro::Task<ReceiptResponse>(ReceiptCaptureCreateRequest, QString, QString, QString)>;
using PrePaymentCall = std::function<QCoro::Task<Settlement>(OrderSettlementCreate, QString, QString, QString)>;

// The write on the recording backend: held there while the test holds it, refused by an error answer.
QCoro::Task<void> sendThrough(std::shared_ptr<RecordingClient> client, QString method, QString path)
{
    // Only the exact text PUT goes out as a put; any other method string is sent as a POST. The
    // path must equal the one the case scripts and watches, since the answer is looked up by it.
    auto sending =
        method == u"PUT" ? client->put(QUrl(path), {}, QString(), {}) : client->post(QUrl(path), {}, QString(), {});
    const api::HttpResponse answer = co_await std::move(sending);
    // An answer below 400 ends the coroutine normally and its body is ignored, which is why the
    // cases can script a bare {} with 200. With 422 the exception leaves through the caller's
    // co_await.
    if (answer.statusCode >= 400)
        std::rethrow_exception(payCoreFailure(answer.statusCode, answer.bodyBytes));
}

// Joins the two halves of a capture: the recorded write first, then the fake's booking. The
// arguments are taken by value because they must live in the coroutine frame while the write is
// held, long after the calling lambda has returned.
QCoro::Task<ReceiptResponse> captureThrough(std::shared_ptr<RecordingClient> client, CaptureCall capture,
                                            ReceiptCaptureCreateRequest request, QString receiptUid, QString store,
                                            QString tenant)
{
    auto sending = sendThrough(client, QStringLiteral("POST"), kCapturePath);
    // Suspends until the recording backend answers. While it holds the write, the fake has booked
    // nothing; if the answer is an error, the exception leaves here and the fake capture is never
    // called.
    co_await std::move(sending);
    auto booking = capture(std::move(request), std::move(receiptUid), std::move(store), std::move(tenant));
    co_return co_await std::move(booking);
}

// Follows the same order as captureThrough, for settling an order with its pre-payment. The store,
// tenant and order ids go only to the fake; the recorded URL is the constant path whatever they
// hold.
QCoro::Task<Settlement> prePaymentThrough(std::shared_ptr<RecordingClient> client, PrePaymentCall create,
                                          OrderSettlementCreate request, QString orderUid, QString store,
                                          QString tenant)
{
    auto sending = sendThrough(client, QStringLiteral("POST"), kPrePaymentPath);
    co_await std::move(sending);
    auto booking = create(std::move(request), std::move(orderUid), std::move(store), std::move(tenant));
    co_return co_await std::move(booking);
}

QCoro::Task<GiftcardDetails> giftcardThrough(std::shared_ptr<RecordingClient> client, GiftcardDetails card,
                                             GiftCardUpdate update)
{
    auto sending = sendThrough(client, QStringLiteral("PUT"), kGiftcardPath);
    // No fake stands behind this write, so once it is accepted the answer is built here: the card
    // as it was passed in, with only validTo taken from the update. A refused write throws before
    // the date changes.
    co_await std::move(sending);
    card.validTo = update.validTo;
    co_return card;
}

// The one card used for the read, for opening the dialog and as the base of the update's answer,
// so all three agree. Its number is also the last part of kGiftcardPath; change both together.
GiftcardDetails dueCard()
{
    GiftcardDetails c;
    c.cardNumber = QStringLiteral("7000123400000001");
    c.balance = 25000;
    c.status = GiftcardStatusENUM::active;
    // 22:59:59 UTC is 23:59:59 at UTC+1, so in that zone the card runs to the last second of 31
    // December 2027.
    c.validTo = api::DateTime::utc(2027, 12, 31, 22, 59, 59);
    return c;
}

// The device, the payment fakes behind the recording backend, and a window with the app's key
// router, dialog host and banner.
class PaymentWriteDialogsClose : public ::testing::TestWithParam<WriteDialogCase<PaymentWriteDialogsClose>> {
public:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("device-store");
        runTask(context.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        // Dialogs are closed and their events pumped while the window, fakes and client still
        // exist. The members are destroyed only after TearDown, so work left over from a closing
        // dialog still finds them alive.
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
        // Stays null in the payment cases, since only openGiftcardDate creates the cubit.
        if (giftcards)
            giftcards->close();
    }

    // An open order of one line at toPay with the given settlements.
    void givenOrder(qint64 toPay, QList<Settlement> settlements)
    {
        // Gathers the negated sum of the pre-payments: one with amount 50000 gives -50000, while
        // an order holding just a reservation keeps 0. The loop has to come before the settlements
        // are moved into the order below.
        qint64 unused = 0;
        for (const Settlement& s : settlements)
            if (s.settlementCode == SettlementCodeENUM::prePayment)
                unused -= s.amount;
        f.session.order = payOrder(payTotals(toPay, unused));
        f.session.order.orderNumber = QStringLiteral("100077");
        f.session.order.orderState = OrderOrderStateENUM::open;
        f.session.order.items = {payLine(QStringLiteral("line-1"))};
        f.session.order.settlements = std::move(settlements);
        OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
        cash.name = QStringLiteral("Kontant");
        cash.storePaymentMethodUid = QStringLiteral("spm-cash");
        f.session.methods.items = {cash, usePrePaymentMethod()};
        // The session and the use steps read their methods from separate fields of the fakes, so
        // both get the same list.
        f.stepMethods = f.session.methods;
    }
    // Opens the payment dialog on the order that givenOrder has put into the fakes, so givenOrder
    // comes first. Two calls of the fakes' backends are replaced by wrappers that go through the
    // recording client.
    void openPayment()
    {
        PaymentDialogDeps deps;
        deps.backend = f.sessionBackend();
        // The lambda copies the fake's createCapture before the assignment replaces it. The
        // wrapper therefore calls the fake and not itself. It also holds its own reference to the
        // client instead of reaching through the fixture.
        deps.backend.createCapture =
            [client = client, capture = deps.backend.createCapture](ReceiptCaptureCreateRequest r, QString receipt,
                                                                    QString store, QString tenant) {
                return captureThrough(client, capture, std::move(r), std::move(receipt), std::move(store),
                                      std::move(tenant));
            };
        auto steps = std::make_shared<PaymentStepDeps>();
        PaymentUseStepsBackend useSteps = f.backend();
        useSteps.createOrderSettlement = [client = client, create = useSteps.createOrderSettlement](
                                             OrderSettlementCreate c, QString order, QString store, QString tenant) {
            return prePaymentThrough(client, create, std::move(c), std::move(order), std::move(store),
                                     std::move(tenant));
        };
        steps->useSteps = std::move(useSteps);
        deps.steps = steps;
        // The dialog runs as a spawned coroutine, so its view, flow and first step may appear only
        // after events have been pumped. A key tapped before the stack has a step would find
        // nothing to act on.
        spawn(PaymentDialog::open(&window, PaymentDialogOptions{}, QStringLiteral("order-1"), QStringLiteral("store-1"),
                                  std::move(deps)),
              QStringLiteral("test"));
        pumpUntil([&] { return view() && view()->flow() && !view()->flow()->stack().isEmpty(); });
    }
    // Opens the gift card dialog with a backend written out here. The user's store and the
    // device's store get different uids while the tenant is the same, so a mix-up of the two
    // stores would show in the values passed on.
    void openGiftcardDate()
    {
        GiftcardDetailsBackend b;
        b.userStoreUid = [] { return QStringLiteral("user-store"); };
        b.userTenantUid = [] { return QStringLiteral("tenant-1"); };
        b.deviceStoreUid = [] { return QStringLiteral("device-store"); };
        b.deviceTenantUid = [] { return QStringLiteral("tenant-1"); };
        b.getGiftcardDetails = [](std::optional<QString>, std::optional<ExtendedGiftcardExtensionCodeENUM>, QString,
                                  QString, QString) -> QCoro::Task<GiftcardDetails> { co_return dueCard(); };
        // The lambda is no coroutine itself; it returns the task of giftcardThrough, which has its
        // own copies of the client, card and update. The held write thus doesn't depend on the
        // lambda's captures.
        b.updateGiftcardDetails = [client = client](GiftCardUpdate update, QString, QString, QString) {
            return giftcardThrough(client, dueCard(), std::move(update));
        };
        giftcards = GiftcardDetailsCubit::create(std::move(b), {});
        spawn(GiftCardEditDialog::open(&window, giftcards, dueCard()), QStringLiteral("test"));
    }
    // Searched for anew at each call, and null when the window has no payment dialog, so callers
    // test it before use.
    PaymentDialogView* view() const { return window.findChild<PaymentDialogView*>(); }
    // Looks only at the top step of the flow, not at those beneath it. The checks run left to
    // right: a missing view, a missing flow or an empty stack gives false, and last() is never
    // called on an empty list.
    template <class Step>
    bool stepIs() const
    {
        return view() && view()->flow() && !view()->flow()->stack().isEmpty()
            && std::holds_alternative<Step>(view()->flow()->stack().last());
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    TestDeviceContext context;
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    UseStepsFakes f;
    std::shared_ptr<GiftcardDetailsCubit> giftcards;
    QWidget window;
};

using H = PaymentWriteDialogsClose;
using Case = WriteDialogCase<H>;

// Makes the path entry of a case whose URL doesn't depend on the fixture; the path is copied into
// the returned function.
std::function<QString(const H&)> at(const QString& path)
{
    return [path](const H&) { return path; };
}
void ctrlEnter(H&) { tap(Qt::Key_Return, Qt::ControlModifier); }
bool aBannerShows(const H& h) { return !h.bannerText().isEmpty(); }

// The order of 500,00 paid whole by a reservation, or by a pre-payment.
void openReserved(H& h)
{
    // A reservation isn't a pre-payment, so givenOrder leaves the unused amount at 0 here.
    // openPrePaid differs in just that: its settlement is counted.
    h.givenOrder(50000, {useReservation(QStringLiteral("res-1"), 50000, "2026-12-01T10:00:00Z")});
    h.openPayment();
}
void openPrePaid(H& h)
{
    h.givenOrder(50000, {usePrePaid(QStringLiteral("pre-1"), 50000, "2026-12-01T10:00:00Z")});
    h.openPayment();
}

// One row per dialog and outcome: name, method and path of the write, opener, scripted answer, the
// key that submits, then the expected end and its check. The names become part of the test names,
// so they must be unique and hold only letters, digits and underscores.
const Case kCases[] = {
    {"UseAuthorizedPayment", "POST", at(kCapturePath), openReserved,
     [](H& h) { h.client->script("POST", kCapturePath, 200, "{}"); }, ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return h.stepIs<PaymentFlowSettlementCompletedState>(); }, ctrlEnter},
    {"UseAuthorizedPaymentRefused", "POST", at(kCapturePath), openReserved,
     [](H& h) {
         // The HTTP answer is a success here, so captureThrough gets past its first await and the
         // refusal comes from the fake capture. The pre-payment and gift card refusals come from a
         // 422 instead, and their fake or answer is never reached.
         h.client->script("POST", kCapturePath, 200, "{}");
         h.f.captureScript = {QStringLiteral("refuse")};
     },
     ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) { return aBannerShows(h) && h.stepIs<PaymentFlowSelectPaymentMethodState>(); }},
    {"UsePrePayment", "POST", at(kPrePaymentPath), openPrePaid,
     [](H& h) { h.client->script("POST", kPrePaymentPath, 200, "{}"); }, ctrlEnter, WriteDialogEnd::staysOpen,
     [](const H& h) {
         // Either completed step counts as success; the case doesn't fix which of them the flow
         // ends on.
         return h.stepIs<PaymentFlowSettlementCompletedState>()
             || h.stepIs<PaymentFlowPrePaymentSettlementCompletedState>();
     },
     ctrlEnter},
    {"UsePrePaymentRefused", "POST", at(kPrePaymentPath), openPrePaid,
     [](H& h) { h.client->script("POST", kPrePaymentPath, 422, kRefused); }, ctrlEnter, WriteDialogEnd::staysOpen,
     aBannerShows},
    {"GiftcardValidTo", "PUT", at(kGiftcardPath), [](H& h) { h.openGiftcardDate(); },
     [](H& h) { h.client->script("PUT", kGiftcardPath, 200, "{}"); }, ctrlEnter},
    {"GiftcardValidToRefused", "PUT", at(kGiftcardPath), [](H& h) { h.openGiftcardDate(); },
     [](H& h) { h.client->script("PUT", kGiftcardPath, 422, kCardRefused); }, ctrlEnter, WriteDialogEnd::staysOpen,
     aBannerShows},
};

TEST_P(PaymentWriteDialogsClose, StaysOpenWhileItWritesAndSendsOnce)
{
    runWriteDialogCase(*this, window, *client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, PaymentWriteDialogsClose, ::testing::ValuesIn(kCases), writeDialogCaseName<H>);

// The same dialogs closed by Escape, their close button and a press outside.
class PaymentWriteDialogsCloseCloseWays : public PaymentWriteDialogsClose {};

// Belongs to a suite of its own because googletest runs every TEST_P of a suite with every value
// given to that suite. In one shared suite, the plain cases and the close-way cases would each run
// under both test names.
TEST_P(PaymentWriteDialogsCloseCloseWays, GiveTheKeysBackToTheControlThatOpenedThem)
{
    runWriteDialogCase(*this, window, *client, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, PaymentWriteDialogsCloseCloseWays, ::testing::ValuesIn(withCloseWays(kCases)),
                         writeDialogCaseName<H>);

using OrderSettlementCall = std::function<QCoro::Task<Settlement>(OrderSettlementCreate, QString, QString, QString)>;

// The create of the payment, answered once the gate opens.
QCoro::Task<Settlement> createdOnceLetGo(Completer<bool> gate, std::shared_ptr<int> sent, OrderSettlementCall create,
                                         OrderSettlementCreate c, QString order, QString store, QString tenant)
{
    // Counted before the wait, so a second create would show at once, even while the first is
    // still held at the gate.
    ++*sent;
    // Only the completion matters, the value is not used. The test completes its own gate, of
    // which this is a copy.
    [[maybe_unused]] const bool open = co_await gate;
    auto creating = create(std::move(c), std::move(order), std::move(store), std::move(tenant));
    co_return co_await std::move(creating);
}

// The payment dialog while a cash payment's create runs: it has no overlay (the step shows the
// payment running), so each way of closing reaches the dialog, which refuses it.
class PaymentRunningClose : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("device-store");
        runTask(context.device().setDeviceInfo(info));
        KeyRouter::instance().install();
        window.resize(1280, 720);
        showActive(&window);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        pumpEvents(20);
        GlobalBanner::reset();
    }
    // Moves virtual time on by 300 in six steps of 50 and pumps events after each. Work started by
    // one step's timer can so set a timer that a later step still reaches.
    void settle()
    {
        for (int i = 0; i < 6; ++i) {
            clock->advance(50);
            pumpEvents(5);
        }
    }
    PaymentDialogView* view() const { return window.findChild<PaymentDialogView*>(); }
    int layers() const { return int(DialogHost::of(&window)->layers().size()); }

    // Declared first, so it is in place before the other members are built and is removed after
    // they are gone.
    ScopedVirtualClock clock;
    TestDeviceContext context;
    proctest::ProcessingFakes f;
    Completer<bool> gate;
    std::shared_ptr<int> sent = std::make_shared<int>(0);
    // The outer optional tells whether the dialog has ended at all; the inner one is its result,
    // which may be empty. An outer without a value means that it is still open.
    std::optional<std::optional<OrderPaymentModalResult>> result;
    QWidget window;
};

TEST_F(PaymentRunningClose, ACashPaymentRunningRefusesEveryCloseAndIsSentOnce)
{
    f.session.order = payOrder(payTotals(52050));
    f.session.order.orderNumber = QStringLiteral("100042");
    f.session.order.orderState = OrderOrderStateENUM::open;
    // The fake's answer to the create: 52050 in cash, the same amount as the order total and the
    // step's input, so this one payment settles the order.
    f.created = proctest::procSettlement(SettlementCodeENUM::cash, 52050, SettlementStateENUM::complete,
                                         SettlementStatusENUM::captured);
    f.created.settlementName = QStringLiteral("Kontant");
    PaymentDialogDeps deps;
    deps.backend = f.sessionBackend();
    auto steps = std::make_shared<PaymentStepDeps>();
    PaymentProcessingBackend processing = f.backend();
    processing.createOrderSettlement = [gate = gate, sent = sent, create = processing.createOrderSettlement](
                                           OrderSettlementCreate c, QString order, QString store, QString tenant) {
        return createdOnceLetGo(gate, sent, create, std::move(c), std::move(order), std::move(store),
                                std::move(tenant));
    };
    steps->processing = std::move(processing);
    deps.steps = steps;
    // Everything comes in as a parameter, so the coroutine frame holds the pointers and deps
    // itself. The out pointer leads to a fixture member, which outlives the test body.
    auto run = [](QWidget* at, PaymentDialogDeps d,
                  std::optional<std::optional<OrderPaymentModalResult>>* out) -> QCoro::Task<void> {
        auto dialog = PaymentDialog::open(at, PaymentDialogOptions{}, QStringLiteral("order-1"),
                                          QStringLiteral("store-1"), std::move(d));
        // Resumes only when the dialog closes. Even an empty result then fills the outer optional,
        // so a dialog closed without a payment can't be taken for an open one.
        const std::optional<OrderPaymentModalResult> r = co_await std::move(dialog);
        *out = r;
    };
    spawn(run(&window, std::move(deps), &result), QStringLiteral("test"));
    ASSERT_TRUE(pumpUntil([&] { return view() && view()->flow(); }));
    OrderPaymentMethod cash = payMethod(PaymentMethodCodeENUM::cash);
    cash.name = QStringLiteral("Kontant");
    cash.storePaymentMethodUid = QStringLiteral("spm");
    // Pushes the processing step straight onto the flow instead of choosing cash in the dialog, so
    // the create starts without any tap.
    PaymentFlowProcessPaymentState step;
    step.paymentMethod = cash;
    step.inputArgs = PaymentInputArgs{{}, 52050, std::nullopt};
    view()->flow()->pushState(step);
    settle();
    ASSERT_EQ(*sent, 1) << "the payment goes out";
    // Without this block the refusals below would prove nothing, so the test stops here if it is
    // missing.
    ASSERT_TRUE(view()->session()->paymentData().blocksClosing());
    // Later checks compare with this count and not with a fixed number, as they only ask whether a
    // layer was added or removed.
    const int open = layers();
    screenshot(&window, QStringLiteral("payment_running_close"));

    tap(Qt::Key_Escape);
    settle();
    EXPECT_EQ(layers(), open) << "Escape leaves the running payment as it is";
    // The point (3, 3) lies in the corner of the top layer, away from the dialog's content.
    QTest::mouseClick(DialogHost::of(&window)->layers().last(), Qt::LeftButton, {}, QPoint(3, 3));
    settle();
    EXPECT_EQ(layers(), open) << "a press outside does nothing";
    QWidget* close = writeDialogCloseButton(DialogHost::of(&window)->layers().last());
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    settle();
    // The warning opens as a layer of its own above the payment dialog, hence one more than
    // before.
    EXPECT_EQ(layers(), open + 1) << "the close button says the payment runs";
    screenshot(&window, QStringLiteral("payment_running_close_warning"));
    // This Escape goes to the warning on top. The count returns to its earlier value, which shows
    // that the payment dialog below was not closed with it.
    tap(Qt::Key_Escape);
    settle();
    EXPECT_EQ(layers(), open);
    EXPECT_FALSE(result.has_value()) << "the dialog stays while the payment runs";
    EXPECT_EQ(*sent, 1) << "nothing is sent twice";

    // Lets the held create go on to the fake, which answers with f.created.
    gate.complete(true);
    // settle is called inside the condition so that virtual time moves on with each check, for any
    // step that waits on the clock before the completed view appears.
    ASSERT_TRUE(pumpUntil([&] {
        settle();
        return window.findChild<QWidget*>(QStringLiteral("paymentSettlementCompletedView")) != nullptr;
    }));
    EXPECT_EQ(*sent, 1);
    // sent counts calls reaching the wrapper, orderCreates those that reached the fake behind the
    // gate. Both must be 1: a single create went out, and it was carried through.
    EXPECT_EQ(f.orderCreates.size(), 1);
}

} // namespace payment_write_dialogs_close_tests

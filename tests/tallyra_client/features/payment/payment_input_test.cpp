/*
 * Checks what a payment dialog offers and what it does with typed input, from the choice of
 * methods down to the foreign cash arithmetic. The list tests read a PaymentMethodsState built by
 * hand, and the tile tests run rows through a pair of functions that validate and convert text.
 * The controller tests go through PayInputRig: a test fills the fakes, calls open, which loads a
 * session and creates the input over it, then changes parameters or amounts and reads the state
 * back. Much of that work is asynchronous, so a test either waits for a task or pumps events
 * before it checks. Amounts are whole numbers of hundredths, negative for money paid back.
 */
#include <gtest/gtest.h>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "features/payment/payment_input_cubit.h"
#include "features/payment/payment_methods_state.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "tallyra_client/features/payment/payment_test_models.h"

namespace tallyra {
namespace {

using namespace paytest;
using test::runTask;

// The uid serves as the name too, so a list of uids in a failed check is readable by itself. The
// position is given apart from the place in the list, which lets a test tell sorting from plain
// list order.
OrderPaymentMethod shownMethod(PaymentMethodCodeENUM code, PaymentMethodVisibilityENUM visibility, qint64 position,
                               const QString& uid)
{
    OrderPaymentMethod m = payMethod(code);
    m.visibility = visibility;
    m.position = position;
    m.storePaymentMethodUid = uid;
    m.name = uid;
    return m;
}

// Reduces methods to their uids in the order given, so one comparison checks both which methods
// are there and how they are ordered.
QStringList uidsOf(const QList<OrderPaymentMethod>& methods)
{
    QStringList out;
    for (const OrderPaymentMethod& m : methods)
        out << m.storePaymentMethodUid;
    return out;
}

// Featured cash and card, listed invoice, gift card, a hidden method, the pre-payment and the
// gateway methods (never shown in the lists).
PaymentMethodsState methodsState(qint64 remaining)
{
    PaymentMethodsState s;
    s.paymentData.order = payOrder(payTotals(remaining));
    OrderPaymentMethodListResponse list;
    // The items are out of position order on purpose of the checks: card (2) stands before cash
    // (1), and invoice (5) before gift (3). A result that merely kept this order would fail. The
    // pre-payment has the lowest position and is featured, so it would come first if it were not
    // filtered out.
    list.items = {
        shownMethod(PaymentMethodCodeENUM::netsCard, PaymentMethodVisibilityENUM::featured, 2, "card"),
        shownMethod(PaymentMethodCodeENUM::invoice, PaymentMethodVisibilityENUM::listed, 5, "invoice"),
        shownMethod(PaymentMethodCodeENUM::cash, PaymentMethodVisibilityENUM::featured, 1, "cash"),
        shownMethod(PaymentMethodCodeENUM::prePayment, PaymentMethodVisibilityENUM::featured, 0, "pre"),
        shownMethod(PaymentMethodCodeENUM::tallyragiftcard, PaymentMethodVisibilityENUM::listed, 3, "gift"),
        shownMethod(PaymentMethodCodeENUM::paymentGateway, PaymentMethodVisibilityENUM::listed, 4, "gateway"),
        shownMethod(PaymentMethodCodeENUM::vipps, PaymentMethodVisibilityENUM::hidden, 6, "hidden"),
    };
    s.paymentData.paymentMethods = list;
    return s;
}

TEST(PaymentMethodList, FeaturedListedAndFocusedMethods)
{
    PaymentMethodsState s = methodsState(100000);
    // Positions decide: cash 1 before card 2, and below gift 3 before invoice 5. The pre-payment,
    // gateway and hidden methods are in neither list.
    EXPECT_EQ(uidsOf(s.paymentMethodsFeatured()), (QStringList{"cash", "card"}));
    EXPECT_EQ(uidsOf(s.paymentMethodsListed()), (QStringList{"gift", "invoice"}));
    EXPECT_TRUE(s.hasFeaturedPaymentMethods());

    // Each row replaces the settlements and the grand total of the order. The focused column lists
    // the uids of the featured methods that ask for the focus, and featuredAllPaid tells whether
    // every featured method has a finished settlement.
    struct Row {
        const char* name;
        QList<Settlement> settlements;
        qint64 grandTotal;
        QStringList focused;
        bool featuredAllPaid;
    } rows[] = {
        {"nothing paid: the first featured", {}, 100000, {"cash"}, false},
        {"cash paid: the card", {paySettlement("s1", SettlementCodeENUM::cash, 500)}, 100000, {"card"}, false},
        {"a pending cash settlement counts for nothing",
         {paySettlement("s1", SettlementCodeENUM::cash, 500, SettlementStateENUM::inProgress)},
         100000,
         {"cash"},
         false},
        {"both paid: none",
         {paySettlement("s1", SettlementCodeENUM::cash, 500), paySettlement("s2", SettlementCodeENUM::netsCard, 500)},
         100000,
         {},
         true},
        {"total 0: cash, also after a card",
         {paySettlement("s2", SettlementCodeENUM::netsCard, 500)},
         0,
         {"cash"},
         false},
    };
    // The state is built anew for each row, so settlements and totals of one row cannot leak into
    // the next.
    for (const Row& r : rows) {
        PaymentMethodsState state = methodsState(100000);
        state.paymentData.order->settlements = r.settlements;
        state.paymentData.order->orderTotals.grandTotal = r.grandTotal;
        // Every featured method is asked, not just the expected one, so two methods claiming the
        // focus at once would show up as an extra uid.
        QStringList focused;
        for (const OrderPaymentMethod& m : state.paymentMethodsFeatured())
            if (state.autofocusFeaturedPaymentMethod(m))
                focused << m.storePaymentMethodUid;
        EXPECT_EQ(focused, r.focused) << r.name;
        EXPECT_EQ(state.hasCompletedSettlementForFeaturedPaymentMethods(), r.featuredAllPaid) << r.name;
    }

    // A default state has no methods at all. The question whether all featured methods are paid is
    // then answered with true, so callers must not read true as proof that a settlement exists.
    PaymentMethodsState none;
    EXPECT_TRUE(none.paymentMethodsAll().isEmpty());
    EXPECT_TRUE(none.hasCompletedSettlementForFeaturedPaymentMethods()) << "no featured method: the listed one leads";
}

TEST(PaymentMethodList, ThePrePaymentBoxAndTheRestRefundMethods)
{
    PaymentMethodsState s = methodsState(100000);
    // The pre-payment method is in the list from the start, but it is offered only once the order
    // has a remaining pre-payment, here 200,00.
    EXPECT_FALSE(s.prePaymentMethod());
    s.paymentData.order->settlementTotals.remainingPrePayment = 20000;
    ASSERT_TRUE(s.prePaymentMethod());
    EXPECT_EQ(s.prePaymentMethod()->storePaymentMethodUid, QStringLiteral("pre"));
    s.paymentData.options.type = PaymentTypeENUM::prePayment;
    EXPECT_FALSE(s.prePaymentMethod()) << "not while taking a pre-payment";

    // The index below relies on paymentMethodsAll keeping the order of methodsState, where the
    // invoice is second. Reordering the items there would switch off pre-payment for another
    // method.
    QList<OrderPaymentMethod> methods = methodsState(0).paymentMethodsAll();
    methods[1].allowPrepayment = false; // invoice
    // Besides the invoice, the pre-payment, the gateway and the hidden method drop out. Cash comes
    // before card, by position and not by place in the list.
    EXPECT_EQ(uidsOf(prePaymentRestRefundMethods(methods)), (QStringList{"cash", "card", "gift"}));
}

// ---- Amount tiles

struct AmountRow {
    // Used as the suffix of the test name, so it must be unique among the rows and made of
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    PaymentMethodCodeENUM code;
    // In hundredths, while the text column holds what a user types: 5000 here is the amount typed
    // as 50. Negative means a refund.
    qint64 remaining;
    PaymentTypeENUM type;
    bool norwegian;
    QString text;
    // No value means that the text is accepted.
    std::optional<QString> error;
    // The text Enter makes of a percentage; none when it stays.
    std::optional<QString> converted = std::nullopt;
    // Comes last with a default, like the field above, so rows that do not need it can leave it
    // out.
    bool useRounding = false;
};

// Holds no state of its own; it only ties the row type to the parameterised test.
class PaymentAmountTile : public ::testing::TestWithParam<AmountRow> {};

// Both functions get the same text and the same rules. A percentage therefore has two expected
// results: the hint shown while it is still typed, and the amount text that replaces it.
TEST_P(PaymentAmountTile, ValidatesAndConverts)
{
    const AmountRow& r = GetParam();
    PaymentData data;
    data.options.type = r.type;
    data.order = payOrder(payTotals(r.remaining));
    OrderPaymentMethod method = payMethod(r.code);
    method.useRounding = r.useRounding;
    // Set here so that no row depends on what payMethod chooses for it.
    method.allowCashback = false;
    const PaymentAmountTileRules rules = paymentAmountTileRules(data, method, true, r.norwegian);
    EXPECT_EQ(validatePaymentAmountTile(r.text, rules), r.error) << r.name;
    EXPECT_EQ(convertPaymentAmountPercentage(r.text, rules), r.converted) << r.name;
}

// Returned in the place of an error although the text can be converted, so a percentage is not
// accepted as an amount until it has been turned into one.
const QString kPressEnter = QStringLiteral("Press Enter to convert the percentage to an amount");
const QString kInvalid = QStringLiteral("Invalid amount");

// A quarter of 999,50 is 249,875: the card row gives 249,88, the cash row with rounding gives 250.
// In the limit rows 50 000,00 remains, more than the 40000 typed, so the refusal comes from the
// cash limit and not from the remaining amount; the two rows after it change only the method or
// only the country and are accepted. Zero passes for cash when nothing remains, but not for a
// card, nor when something is left.
INSTANTIATE_TEST_SUITE_P(
    Tiles, PaymentAmountTile,
    ::testing::Values(AmountRow{"QuarterRoundedUp", PaymentMethodCodeENUM::cash, 99950, PaymentTypeENUM::openOrder,
                                true, "25%", kPressEnter, QStringLiteral("250"), true},
                      AmountRow{"QuarterWithDecimals", PaymentMethodCodeENUM::netsCard, 99950,
                                PaymentTypeENUM::openOrder, true, "25%", kPressEnter, QStringLiteral("249,88")},
                      AmountRow{"AboveAHundredPercentStays", PaymentMethodCodeENUM::netsCard, 100000,
                                PaymentTypeENUM::openOrder, true, "150%", kInvalid},
                      AmountRow{"NorwegianCashLimit", PaymentMethodCodeENUM::cash, 5000000, PaymentTypeENUM::openOrder,
                                true, "40000", QStringLiteral("Maximum allowed amount: 39.999")},
                      AmountRow{"TheLimitIsForCashOnly", PaymentMethodCodeENUM::netsCard, 5000000,
                                PaymentTypeENUM::openOrder, true, "40000", std::nullopt},
                      AmountRow{"TheLimitIsForNorwayOnly", PaymentMethodCodeENUM::cash, 5000000,
                                PaymentTypeENUM::openOrder, false, "40000", std::nullopt},
                      AmountRow{"TypedCommaOrPoint", PaymentMethodCodeENUM::netsCard, 100000,
                                PaymentTypeENUM::openOrder, true, "12.50", std::nullopt},
                      AmountRow{"ARefundMustBeNegative", PaymentMethodCodeENUM::netsCard, -5000,
                                PaymentTypeENUM::openOrder, true, "20", kInvalid},
                      AmountRow{"ARefundWithinTheRemaining", PaymentMethodCodeENUM::netsCard, -5000,
                                PaymentTypeENUM::openOrder, true, "-20", std::nullopt},
                      AmountRow{"ZeroIsRefusedWithSomethingLeft", PaymentMethodCodeENUM::cash, 5000,
                                PaymentTypeENUM::openOrder, true, "0", kInvalid},
                      AmountRow{"ZeroForCashAtTotalZero", PaymentMethodCodeENUM::cash, 0, PaymentTypeENUM::openOrder,
                                true, "0", std::nullopt},
                      AmountRow{"ZeroNotForCardAtTotalZero", PaymentMethodCodeENUM::netsCard, 0,
                                PaymentTypeENUM::openOrder, true, "0", kInvalid},
                      AmountRow{"EmptyWithTheFocus", PaymentMethodCodeENUM::netsCard, 5000, PaymentTypeENUM::openOrder,
                                true, "", QStringLiteral("The field is required.")},
                      AmountRow{"UnlinkedHasNoPercentage", PaymentMethodCodeENUM::netsCard, 5000,
                                PaymentTypeENUM::unlinkedPayment, true, "10%", kInvalid},
                      AmountRow{"UnlinkedHasNoMaximum", PaymentMethodCodeENUM::netsCard, 5000,
                                PaymentTypeENUM::unlinkedPayment, true, "900", std::nullopt}),
    [](const ::testing::TestParamInfo<AmountRow>& info) { return std::string(info.param.name); });

// ---- The input controller

PaymentMethodParameter paramOf(const QString& key, TenantPaymentMethodParameterTypeENUM type)
{
    // The key is used as the name as well, since the tests find their values by key.
    PaymentMethodParameter p;
    p.key = key;
    p.name = key;
    p.keyType = type;
    p.required = true;
    return p;
}

GiftcardDetails cardOf(const QString& number, qint64 balance)
{
    // The status is fixed to active, so the tests vary only the number and the balance.
    GiftcardDetails c;
    c.cardNumber = number;
    c.balance = balance;
    c.status = GiftcardStatusENUM::active;
    return c;
}

// A loaded session of 1 000,00 remaining and the input over fakes; card answers wait for release.
struct PayInputRig {
    // Declared first and so destroyed last, after the session and input built on it. Tests also
    // change it after open: the next getOrder of the session then reads the changed order.
    PaySessionFakes fakes;
    std::shared_ptr<PaymentSessionRepository> session;
    std::shared_ptr<PaymentInputCubit> input;
    // One entry for each look-up, in the form number, CVC, extension code, with a dash for a part
    // that was not sent. Comparing the whole list proves both the arguments and the number of
    // calls.
    QStringList lookups;
    QMap<QString, GiftcardDetails> cards;
    // A number with an entry here has its answer held back until the test completes the gate;
    // other numbers are answered without waiting.
    QMap<QString, Completer<bool>> gates;
    // Two separate answers: currencies carries the ones to offer, while named is the configuration
    // the names are taken from. A test can make them disagree.
    QList<CurrencyDetails> currencies;
    QList<CurrencyDetails> named;
    // Orders read by uid (a return's credited order); a uid missing here fails its read.
    QMap<QString, Order> orders;
    QStringList orderReads;

    // Handed to the session in open, so a change made later has no effect on the rig's own call
    // there. Set the options first.
    PaymentDialogOptions options;

    // Tests that need another order replace it before open, which takes the order and store uids
    // from it.
    PayInputRig() { fakes.order = payOrder(payTotals(100000)); }

    // Creates the session first and the input last. The preset, when given, is an amount to start
    // from in place of what remains on the order.
    void open(OrderPaymentMethod method, std::optional<qint64> preset = std::nullopt)
    {
        session = std::make_shared<PaymentSessionRepository>(fakes.backend(), options, fakes.order.orderUid,
                                                             fakes.order.storeUid);
        // Waits until the load has finished, so the input is created over a session that already
        // has its order and customer.
        runTask(session->loadData());
        PaymentInputBackend b;
        b.tenantUid = [] { return QStringLiteral("tenant-1"); };
        b.storeUid = [] { return QStringLiteral("store-1"); };
        // This lambda is a coroutine and reaches the rig through its captured pointer. The closure
        // must therefore stay alive while a look-up is suspended, which it does as part of the
        // backend moved into the input.
        b.getGiftcardDetails = [this](std::optional<QString> cvc, std::optional<ExtendedGiftcardExtensionCodeENUM> code,
                                      QString number, QString, QString) -> QCoro::Task<GiftcardDetails> {
            // Recorded before the gate, so a look-up that is still held back is already counted.
            lookups << QStringLiteral("%1 %2 %3").arg(number, cvc.value_or("-"), code ? memberName(*code) : "-");
            if (gates.contains(number)) {
                // A handle of its own is kept across the suspension, instead of a reference into
                // the map. The test completes the one in the map, which relies on copies of a
                // Completer sharing one result.
                Completer<bool> gate = gates.value(number);
                [[maybe_unused]] const bool opened = co_await gate;
            }
            // An unknown number ends in an exception, which is how the tests bring about a failed
            // look-up. The cards are read after the gate, so the answer reflects the map at the
            // time of release.
            if (!cards.contains(number))
                throw std::runtime_error("no card");
            GiftcardDetails copy = cards.value(number);
            co_return copy;
        };
        b.listCurrencies = [this](QString) -> QCoro::Task<QList<CurrencyDetails>> {
            QList<CurrencyDetails> copy = currencies;
            co_return copy;
        };
        b.listConfigCurrencies = [this](QString) -> QCoro::Task<QList<CurrencyDetails>> {
            QList<CurrencyDetails> copy = named;
            co_return copy;
        };
        // Records the order uid together with the store it was asked from, then fails for an order
        // the test has not put in the map.
        b.getOrder = [this](QString uid, QString store) -> QCoro::Task<Order> {
            orderReads << uid + u'@' + store;
            if (!orders.contains(uid))
                throw std::runtime_error("no order");
            Order copy = orders.value(uid);
            co_return copy;
        };
        // The method came in by value, so moving it here leaves the test's own copy intact;
        // several tests go on using its parameters after open.
        input = PaymentInputCubit::create(session, std::move(b), std::move(method), preset);
    }
    // The input is empty if open was never called. Closing it in the body matters for order: the
    // maps and lists its lambdas use are declared after it and so are destroyed before it, but
    // during the body they all still exist.
    ~PayInputRig()
    {
        if (input)
            input->close();
    }
    // A question mark stands for a key that has no value at all, which keeps it apart from a value
    // that is present but blank.
    QString valueOf(const QString& key) const { return input->state().valueOf(key).value_or(QStringLiteral("?")); }
};

TEST(PaymentInput, TheDueDateFollowsTheCustomersTermsForAnInvoiceElseFourteenDays)
{
    // Fixes today at 10 March: 30 days on is 9 April, 14 days on is 24 March.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    const PaymentMethodParameter due = paramOf("DUE", TenantPaymentMethodParameterTypeENUM::date);
    // Terms of 0 count like no terms and give 14 days. The last row has terms but is no invoice,
    // so they are ignored.
    struct Row {
        PaymentMethodCodeENUM code;
        std::optional<qint64> terms;
        QDate expected;
    } rows[] = {
        {PaymentMethodCodeENUM::invoice, 30, QDate(2026, 4, 9)},
        {PaymentMethodCodeENUM::invoice, 0, QDate(2026, 3, 24)},
        {PaymentMethodCodeENUM::invoice, std::nullopt, QDate(2026, 3, 24)},
        {PaymentMethodCodeENUM::vipps, 30, QDate(2026, 3, 24)},
    };
    for (const Row& r : rows) {
        PayInputRig rig;
        // The order names the customer by uid and the fake customer carries the same one. Without
        // terms the order is left without this customer.
        if (r.terms) {
            rig.fakes.order.customerUid = QStringLiteral("cust-1");
            rig.fakes.customer.customerUid = QStringLiteral("cust-1");
            rig.fakes.customer.paymentTerms = *r.terms;
        }
        OrderPaymentMethod method = payMethod(r.code);
        method.parameters = {due};
        rig.open(method);
        EXPECT_EQ(rig.input->state().getInitialDateParamValue(), std::optional<QDate>(r.expected))
            << int(r.code) << " " << r.terms.value_or(-1);
    }
}

// The due date is the store's day, 14 days on, sent with the store's offset from UTC: a PC whose own
// clock is already on the next day does not move it.
TEST(PaymentInput, TheDueDateIsTheStoresDayAndCarriesItsOffset)
{
    // In a time zone string of this POSIX form the sign is reversed: UTC-10 is ten hours ahead of
    // UTC, which is what puts the PC on the next day.
    const test::ScopedProcessTimeZone pc("UTC-10");
    const ScopedLocalTimeZone oslo{QTimeZone("Europe/Oslo")};
    // 23:30 on 10 March in Oslo, 08:30 on 11 March on the PC.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 3, 10), QTime(22, 30), Qt::UTC));
    const PaymentMethodParameter due = paramOf("DUE", TenantPaymentMethodParameterTypeENUM::date);
    PayInputRig rig;
    OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::invoice);
    method.parameters = {due};
    rig.open(method);
    // The time of day is kept and only the day moves, 10 + 14 = 24. Counting from the PC's day
    // would give the 25th. The offset is +01:00 because Oslo changes to summer time on 29 March,
    // after this date.
    EXPECT_EQ(rig.valueOf("DUE"), QStringLiteral("2026-03-24T23:30:00+01:00"));
    EXPECT_EQ(rig.input->state().getInitialDateParamValue(), std::optional<QDate>(QDate(2026, 3, 24)));
    // A date chosen in the field keeps the store's offset too.
    runTask(rig.input->onPaymentParameterChanged(due, QStringLiteral("2026-03-30T00:00:00")));
    // The text came in without an offset. It belongs to the chosen day and not to today, hence
    // +02:00 while today is still on +01:00.
    EXPECT_EQ(rig.valueOf("DUE"), QStringLiteral("2026-03-30T00:00:00+02:00")) << "summer time in Oslo";
    EXPECT_EQ(rig.input->state().getInitialDateParamValue(), std::optional<QDate>(QDate(2026, 3, 30)));
}

TEST(PaymentInput, TheMobileComesFromTheCustomerUnlessTyped)
{
    PayInputRig rig;
    rig.fakes.order.customerAddress.mobile = QStringLiteral("+4790000001");
    OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::vipps);
    method.parameters = {paramOf("MOBILE", TenantPaymentMethodParameterTypeENUM::mobile)};
    rig.open(method);
    // Gives queued updates a chance to run before the value is read.
    test::pumpEvents(5);
    EXPECT_EQ(rig.valueOf("MOBILE"), QStringLiteral("+4790000001"));

    // Cleared, then a customer comes on the order: the blank value takes the new number.
    runTask(rig.input->onPaymentParameterChanged(method.parameters.first(), QStringLiteral(" ")));
    // The value was set to a single space, which counts as blank, so the input may fill it again.
    rig.fakes.order.customerAddress.mobile = QStringLiteral("+4790000002");
    runTask(rig.session->getOrder());
    // The new order reaches the input through events after getOrder has returned, so the test
    // waits for the value instead of reading it at once.
    ASSERT_TRUE(test::pumpUntil([&] { return rig.valueOf("MOBILE") == QStringLiteral("+4790000002"); }));

    // A typed number stays.
    runTask(rig.input->onPaymentParameterChanged(method.parameters.first(), QStringLiteral("+4791111111")));
    rig.fakes.order.customerAddress.mobile = QStringLiteral("+4790000003");
    runTask(rig.session->getOrder());
    // Nothing is expected to change, so there is no condition to wait for. Pumping gives a wrong
    // overwrite time to happen before the check.
    test::pumpEvents(5);
    EXPECT_EQ(rig.valueOf("MOBILE"), QStringLiteral("+4791111111"));
}

// A settlement paid with a mobile number, at a minute of the day.
Settlement paidByMobile(const QString& uid, SettlementCodeENUM code, qint64 amount, const QString& mobile, int minute,
                        SettlementStateENUM state = SettlementStateENUM::complete)
{
    Settlement s = paySettlement(uid, code, amount, state);
    // The minute is the only part that varies, and it decides which of several payments is the
    // latest.
    s.createdAt = api::DateTime::utc(2026, 3, 2, 9, minute);
    // An empty number leaves the parameter out altogether, as for a card payment, rather than
    // adding one with an empty value.
    if (!mobile.isEmpty())
        s.parameters = {{QStringLiteral("MOBILE_NUMBER"), mobile, QStringLiteral("Mobil"),
                         TenantPaymentMethodParameterTypeENUM::mobile}};
    return s;
}

// Money paid back to a mobile goes to the number of the payment it refunds: the Vipps payment of
// the order (its latest finished one) on a return, the chosen pre-payment on a pre-payment refund;
// the customer's number only when the refunded payment carries none, and for a payment.
TEST(PaymentInput, ARefundToAMobileStartsWithTheNumberOfThePaymentItRefunds)
{
    const QString customer = QStringLiteral("+4790000001");
    // In the case with three payments v2 (minute 20) is listed before v1 (minute 10), so taking
    // the last finished one in the list would give the wrong number; v3 is later still but in
    // progress. In the last case p1 carries no number, and the expected one stands on v1, the
    // Vipps payment of the same size and minute.
    struct Case {
        const char* name;
        qint64 remaining;
        QList<Settlement> settlements;
        std::optional<Settlement> prePayment;
        QString customerMobile;
        QString expected;
    } cases[] = {
        {"a return of a Vipps sale, no customer",
         -50000,
         {paidByMobile("v1", SettlementCodeENUM::vipps, 50000, "+4791234567", 10)},
         std::nullopt,
         QString(),
         "+4791234567"},
        {"a return of a Vipps sale to a customer with another number",
         -50000,
         {paidByMobile("v1", SettlementCodeENUM::vipps, 50000, "+4791234567", 10)},
         std::nullopt,
         customer,
         "+4791234567"},
        {"the latest of two finished Vipps payments",
         -20000,
         {paidByMobile("v2", SettlementCodeENUM::vipps, 20000, "+4792222222", 20),
          paidByMobile("v1", SettlementCodeENUM::vipps, 30000, "+4791111111", 10),
          paidByMobile("v3", SettlementCodeENUM::vipps, 20000, "+4793333333", 30, SettlementStateENUM::inProgress)},
         std::nullopt,
         QString(),
         "+4792222222"},
        {"a card payment refunded: the customer's number",
         -50000,
         {paidByMobile("c1", SettlementCodeENUM::netsCard, 50000, QString(), 10)},
         std::nullopt,
         customer,
         customer},
        {"a payment, not a refund: the customer's number",
         50000,
         {paidByMobile("v1", SettlementCodeENUM::vipps, 50000, "+4791234567", 10)},
         std::nullopt,
         customer,
         customer},
        {"a pre-payment refund: the number the pre-payment was paid with",
         -30000,
         {paidByMobile("v1", SettlementCodeENUM::vipps, 30000, "+4794444444", 10),
          paidByMobile("p1", SettlementCodeENUM::prePayment, -30000, QString(), 10)},
         paidByMobile("p1", SettlementCodeENUM::prePayment, -30000, QString(), 10),
         customer,
         "+4794444444"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayInputRig rig;
        // Replaces the whole order, so the settlements and the address have to be set after it.
        rig.fakes.order = payOrder(payTotals(c.remaining));
        rig.fakes.order.settlements = c.settlements;
        rig.fakes.order.customerAddress.mobile = c.customerMobile;
        // A pre-payment refund is described by the options, which must be complete before open.
        // The amount there is positive: a remaining of -30000 becomes 30000.
        if (c.prePayment) {
            rig.options.type = PaymentTypeENUM::prePaymentRefund;
            rig.options.prePaymentSettlement = c.prePayment;
            rig.options.amount = -c.remaining;
        }
        OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::vipps);
        method.parameters = {paramOf("MOBILE_NUMBER", TenantPaymentMethodParameterTypeENUM::mobile)};
        rig.open(method);
        test::pumpEvents(5);
        EXPECT_EQ(rig.valueOf("MOBILE_NUMBER"), c.expected);
    }
}

// A return is an order of its own whose lines credit the sold order: the refund to a mobile takes
// the number the credited order was paid with, read once; a failed read or a sold order paid
// otherwise leaves the number blank, and a number already there stays.
TEST(PaymentInput, ARefundOfAReturnTakesTheNumberTheCreditedOrderWasPaidWith)
{
    // An empty expected text means a value that is there but blank. The reads column counts the
    // orders fetched, and is 0 when the customer's number makes the fetch needless.
    struct Case {
        const char* name;
        QList<Settlement> soldSettlements;
        bool soldReadable;
        QString customerMobile;
        QString expected;
        int reads;
    } cases[] = {
        {"paid by Vipps",
         {paidByMobile("v1", SettlementCodeENUM::vipps, 24900, "+4798765432", 10)},
         true,
         "",
         "+4798765432",
         1},
        {"paid by card", {paidByMobile("c1", SettlementCodeENUM::netsCard, 24900, QString(), 10)}, true, "", "", 1},
        {"its read fails", {}, false, "", "", 1},
        {"the customer's number is there",
         {paidByMobile("v1", SettlementCodeENUM::vipps, 24900, "+4798765432", 10)},
         true,
         "+4790000001",
         "+4790000001",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayInputRig rig;
        rig.fakes.order = payOrder(payTotals(-24900));
        rig.fakes.order.customerAddress.mobile = c.customerMobile;
        OrderItem returned;
        returned.orderItemUid = QStringLiteral("line-r1");
        returned.quantityOrdered = -100;
        OrderLinkType link;
        link.orderUid = QStringLiteral("order-sold");
        link.orderItemUid = QStringLiteral("line-s1");
        link.orderNumber = QStringLiteral("100001");
        link.storeUid = QStringLiteral("store-1");
        link.type = OrderLinkTypeResponseENUM::credit;
        returned.orderLinks = {link};
        // A copy, so this line credits the same sold order as the first. With two such lines the
        // expected count of 1 shows that the order is read once and not once for each line.
        OrderItem second = returned;
        second.orderItemUid = QStringLiteral("line-r2");
        rig.fakes.order.items = {returned, second};
        // When the sold order is left out of the map, the fake getOrder throws, which makes the
        // case of the failed read.
        if (c.soldReadable) {
            Order sold = payOrder(payTotals(0));
            sold.orderUid = QStringLiteral("order-sold");
            sold.settlements = c.soldSettlements;
            rig.orders.insert(sold.orderUid, sold);
        }
        OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::vipps);
        method.parameters = {paramOf("MOBILE_NUMBER", TenantPaymentMethodParameterTypeENUM::mobile)};
        rig.open(method);
        test::pumpEvents(10);
        EXPECT_EQ(rig.valueOf("MOBILE_NUMBER"), c.expected);
        EXPECT_EQ(rig.orderReads.size(), c.reads) << rig.orderReads.join(u',').toStdString();
        // Taking the first entry needs a list that is not empty, so the case without reads is
        // skipped.
        if (c.reads)
            EXPECT_EQ(rig.orderReads.first(), QStringLiteral("order-sold@store-1"));
    }
}

TEST(PaymentInput, APlatformCardIsLookedUpOnceItsNumberIsCompleteAndTakesTheSmallerAmount)
{
    PayInputRig rig;
    // Passes the Luhn check: the leading 7 doubled is 14, which counts as 5, and with the last
    // digit 5 the sum is 10. Ending in 3, as further down, the sum is 8 and the number is refused.
    const QString valid = QStringLiteral("7000000000000005");
    rig.cards.insert(valid, cardOf(valid, 30000));
    OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::tallyragiftcard);
    const PaymentMethodParameter number = paramOf("REFERENCE", TenantPaymentMethodParameterTypeENUM::modulus10);
    method.parameters = {number};
    rig.open(method);
    EXPECT_FALSE(rig.input->state().canSubmit()) << "no card yet";
    EXPECT_EQ(rig.input->state().amountToSettle, 100000);

    // 15 digits, and 16 with a wrong check digit: no look-up.
    runTask(rig.input->onPaymentParameterChanged(number, valid.left(15)));
    runTask(rig.input->onPaymentParameterChanged(number, QStringLiteral("7000000000000003")));
    EXPECT_TRUE(rig.lookups.isEmpty());
    // The button is there as long as no card has been found, even for a number that does not pass
    // the check.
    EXPECT_TRUE(rig.input->state().showCheckGiftcardBalanceButton());

    runTask(rig.input->onPaymentParameterChanged(number, valid));
    // Exactly one look-up in spite of three changes, sent without a CVC and with the extension
    // code of the method.
    EXPECT_EQ(rig.lookups, QStringList{valid + " - tallyragiftcard"});
    const PaymentInputState& s = rig.input->state();
    ASSERT_TRUE(s.giftcardDetails.isComplete());
    EXPECT_EQ(s.amountToSettle, 30000) << "the balance is below what remains";
    EXPECT_TRUE(s.canSubmit());
    EXPECT_EQ(s.maxRemainingAmountToSettle(), 30000);
    EXPECT_FALSE(s.showCheckGiftcardBalanceButton());

    // A card holding more than what remains pays what remains.
    rig.cards[valid].balance = 500000;
    // Asks the backend again for the number already typed, so the raised balance is picked up. The
    // amount is the smaller of 5 000,00 on the card and 1 000,00 remaining.
    runTask(rig.input->onCheckGiftcardBalance());
    EXPECT_EQ(rig.input->state().amountToSettle, 100000);

    // Breaking the number clears the card and blocks the payment again.
    runTask(rig.input->onPaymentParameterChanged(number, valid.left(15)));
    EXPECT_TRUE(rig.input->state().giftcardDetails.isIdle());
    EXPECT_FALSE(rig.input->state().canSubmit());
    // Without a card its balance no longer limits the amount, which is again all that remains.
    EXPECT_EQ(rig.input->state().amountToSettle, 100000);
}

TEST(PaymentInput, AnAnswerForANumberNoLongerTypedIsDropped)
{
    PayInputRig rig;
    const QString first = QStringLiteral("7000000000000005");
    const QString second = QStringLiteral("7000000000000013");
    rig.cards.insert(first, cardOf(first, 30000));
    rig.cards.insert(second, cardOf(second, 8000));
    // Only the first number is held back, so the second look-up can overtake it.
    rig.gates.insert(first, Completer<bool>());
    OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::tallyragiftcard);
    const PaymentMethodParameter number = paramOf("REFERENCE", TenantPaymentMethodParameterTypeENUM::modulus10);
    method.parameters = {number};
    rig.open(method);

    // Started without waiting. Running it to its end here would block, since the gate is opened
    // only further down.
    spawn(rig.input->onPaymentParameterChanged(number, first));
    // Lets the first look-up get as far as its gate before the number changes; otherwise the two
    // would not overlap.
    test::pumpEvents(5);
    runTask(rig.input->onPaymentParameterChanged(number, second));
    ASSERT_TRUE(rig.input->state().giftcardDetails.isComplete());
    EXPECT_EQ(rig.input->state().giftcardDetails.data->cardNumber, second);

    // The slow answer for the first number arrives last and changes nothing.
    rig.gates[first].complete(true);
    test::pumpEvents(10);
    // Both look-ups were sent, so the state below is right because the late answer was dropped and
    // not because it was never asked for.
    EXPECT_EQ(rig.lookups.size(), 2);
    EXPECT_EQ(rig.input->state().giftcardDetails.data->cardNumber, second);
    // The balance of the second card, 80,00. The first would have given 300,00.
    EXPECT_EQ(rig.input->state().amountToSettle, 8000);
}

TEST(PaymentInput, LookupRulesPerCardSystem)
{
    const QString payex = QStringLiteral("9578000000000011");
    {
        // PayEx: a Luhn-valid number and a CVC of three, in whichever order.
        PayInputRig rig;
        rig.cards.insert(payex, cardOf(payex, 100000));
        OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::payexGiftcard);
        const PaymentMethodParameter number = paramOf("REFERENCE", TenantPaymentMethodParameterTypeENUM::modulus10);
        const PaymentMethodParameter cvc = paramOf("CVC", TenantPaymentMethodParameterTypeENUM::integer);
        method.parameters = {number, cvc};
        rig.open(method);
        runTask(rig.input->onPaymentParameterChanged(number, payex));
        // The number is complete by now, but two digits of CVC are not enough to start a look-up.
        runTask(rig.input->onPaymentParameterChanged(cvc, QStringLiteral("12")));
        EXPECT_TRUE(rig.lookups.isEmpty());
        EXPECT_FALSE(rig.input->state().showCheckGiftcardBalanceButton()) << "PayEx has no balance button";
        runTask(rig.input->onPaymentParameterChanged(cvc, QStringLiteral("123")));
        EXPECT_EQ(rig.lookups, QStringList{payex + " 123 payexGiftcard"});
        ASSERT_TRUE(rig.input->state().giftcardDetails.isComplete());
    }
    {
        // Store credit: no extension code; a failure names store credit.
        PayInputRig rig;
        // No card is put into the rig, so the look-up is sent and then fails.
        OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::storeCredit);
        const PaymentMethodParameter number = paramOf("REFERENCE", TenantPaymentMethodParameterTypeENUM::modulus10);
        method.parameters = {number};
        rig.open(method);
        runTask(rig.input->onPaymentParameterChanged(number, QStringLiteral("7000000000000005")));
        EXPECT_EQ(rig.lookups, QStringList{"7000000000000005 - -"});
        ASSERT_TRUE(rig.input->state().giftcardDetails.isError());
        EXPECT_EQ(*rig.input->state().giftcardDetails.error, QStringLiteral("No store credit found with given number"));
        EXPECT_EQ(rig.input->state().amountToSettle, 100000) << "a failed look-up leaves the amount";
    }
    {
        // Britannia waits for the balance button.
        PayInputRig rig;
        OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::britannia);
        // The number is plain text here and not one with a check digit; typing a complete one
        // starts nothing.
        const PaymentMethodParameter number = paramOf("REFERENCE", TenantPaymentMethodParameterTypeENUM::text);
        method.parameters = {number};
        rig.open(method);
        runTask(rig.input->onPaymentParameterChanged(number, QStringLiteral("7000000000000005")));
        EXPECT_TRUE(rig.lookups.isEmpty());
        runTask(rig.input->onCheckGiftcardBalance());
        EXPECT_EQ(rig.lookups, QStringList{"7000000000000005 - britannia"});
        ASSERT_TRUE(rig.input->state().giftcardDetails.isError());
        EXPECT_EQ(*rig.input->state().giftcardDetails.error,
                  QStringLiteral("No gift cards found with the specified gift card number"));
    }
    {
        // Money put back on store credit needs no card and shows no parameters.
        PayInputRig rig;
        OrderPaymentMethod method = payMethod(PaymentMethodCodeENUM::storeCredit);
        method.parameters = {paramOf("REFERENCE", TenantPaymentMethodParameterTypeENUM::modulus10)};
        // The negative preset makes this a payout, although the order itself still has 1 000,00
        // remaining. Amount and maximum both follow the preset.
        rig.open(method, -20000);
        EXPECT_TRUE(rig.input->state().canSubmit());
        EXPECT_FALSE(rig.input->state().showPaymentMethodParametersInput());
        EXPECT_EQ(rig.input->state().amountToSettle, -20000);
        EXPECT_EQ(rig.input->state().maxRemainingAmountToSettle(), -20000);
    }
}

TEST(PaymentInput, TypedAmountsReadCommaAndPointAlike)
{
    PayInputRig rig;
    rig.open(payMethod(PaymentMethodCodeENUM::netsCard));
    rig.input->onAmountInputChanged(QStringLiteral("12,50"));
    EXPECT_EQ(rig.input->state().amountToSettle, 1250);
    rig.input->onAmountInputChanged(QStringLiteral("13.50"));
    EXPECT_EQ(rig.input->state().amountToSettle, 1350);
    // Text that cannot be read as a number is ignored, and the last good amount, 13,50, stays.
    rig.input->onAmountInputChanged(QStringLiteral("abc"));
    EXPECT_EQ(rig.input->state().amountToSettle, 1350) << "not a number keeps the amount";
}

TEST(PaymentInput, CurrenciesAreNamedFromTheConfigurationAndAMismatchIsAnError)
{
    // The rate is in hundredths: 1150 is 11,50 for one euro, the same scale as in the foreign cash
    // tests below.
    CurrencyDetails eur{QStringLiteral("cur-eur"), QStringLiteral("EUR"), 1150, {}};
    CurrencyDetails usd{QStringLiteral("cur-usd"), QStringLiteral("USD"), 1050, {}};
    {
        PayInputRig rig;
        rig.currencies = {eur, usd};
        // In the opposite order to currencies. Names must be matched by currency and not by place,
        // and the result keeps the order of currencies, with EUR first.
        rig.named = {usd, eur};
        rig.open(payMethod(PaymentMethodCodeENUM::foreignCash));
        ASSERT_TRUE(test::pumpUntil([&] { return rig.input->state().currenciesWithName.isComplete(); }));
        const QList<CurrencyWithName> list = *rig.input->state().currenciesWithName.data;
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list.at(0).currency.currencyCode, QStringLiteral("EUR"));
        EXPECT_EQ(list.at(1).name, QStringLiteral("USD"));
    }
    {
        PayInputRig rig;
        rig.currencies = {eur, usd};
        // USD has no entry in the configuration. The whole list then becomes an error, not a
        // shorter list with EUR alone.
        rig.named = {eur};
        rig.open(payMethod(PaymentMethodCodeENUM::foreignCash));
        // Waits for any final state, so a wrong success would end the wait as well and fail at the
        // check below. Idle is excluded too, because the load may not have begun yet.
        ASSERT_TRUE(test::pumpUntil([&] {
            return !rig.input->state().currenciesWithName.isInProgress()
                && !rig.input->state().currenciesWithName.isIdle();
        }));
        EXPECT_TRUE(rig.input->state().currenciesWithName.isError());
    }
}

TEST(PaymentForeignCash, TotalsAndMaximumsInTheForeignCurrency)
{
    // The total is in hundredths of the foreign currency: 210000 * 100 / 1050 = 20000.
    EXPECT_EQ(foreignCashTotalToSettle(210000, 1050), 20000) << "2 100,00 at 10,50 is 200";
    // The maximum is in whole units of the foreign currency, unlike the total. 200000 / 1050 is
    // 190,48 and becomes 191, while the even 210000 / 1050 below stays at 200.
    EXPECT_EQ(foreignCashMaximum(200000, 1050), 191) << "2 000,00 at 10,50 is 190,48, rounded up";
    EXPECT_EQ(foreignCashTotalToSettle(100000, 1150), 8696) << "86,956 rounds to 86,96";
    EXPECT_EQ(foreignCashTotalToSettle(-21000, 1050), -2000);
    EXPECT_EQ(foreignCashMaximum(210000, 1050), 200);
    // A rate of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(foreignCashTotalToSettle(1000, 0), 0);
}

// What the backend books for a foreign amount: the amount times the rate over 100, to the øre,
// half away from zero.
qint64 bookedAtRate(qint64 foreignMinor, qint64 rate)
{
    const qint64 product = foreignMinor * rate;
    // Rounding is done on the size and the sign put back afterwards, so a refund rounds as a sale
    // does. For -2 at a rate of 95 the product is -190; 190 gives 1 with 90 left over, so 2, and
    // the result is -2.
    const qint64 magnitude = product < 0 ? -product : product;
    const qint64 rounded = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    return product < 0 ? -rounded : rounded;
}

// The total a currency row offers, paid, settles what remains: the backend books at least that
// (a refund pays out at least that), and one hundredth less would be worth less than it.
TEST(PaymentForeignCash, TheOfferedTotalPaidAtTheRateSettlesWhatRemains)
{
    // Remaining and booked are in the order's currency, total in the foreign one, all in
    // hundredths. For 24900 at 1050 the quotient is 2371,43, taken up to 2372, and that is booked
    // as 24906.
    struct Case {
        const char* what;
        qint64 remaining;
        qint64 rate;
        qint64 total;
        qint64 booked;
    };
    const Case cases[] = {
        {"249,00 at 10,50: 23,71 was 0,04 short", 24900, 1050, 2372, 24906},
        {"249,00 at 11,50: 21,65 was 0,02 short", 24900, 1150, 2166, 24909},
        {"249,00 at 0,95", 24900, 95, 26211, 24900},
        {"1 598,00 at 10,50", 159800, 1050, 15220, 159810},
        {"1 598,00 at 11,50", 159800, 1150, 13896, 159804},
        {"a whole 200 at 10,50", 210000, 1050, 20000, 210000},
        {"a rate of one to one", 10000, 100, 10000, 10000},
        {"a rate that divides the rest evenly", 12345, 500, 2469, 12345},
        {"half a hundredth short at 2,00", 24901, 200, 12451, 24902},
        {"one øre", 1, 1050, 1, 11},
        {"a refund of 249,00 at 10,50", -24900, 1050, -2372, -24906},
        {"a refund of 249,00 at 11,50", -24900, 1150, -2166, -24909},
        {"a whole refund", -210000, 1050, -20000, -210000},
        {"a refund of one øre at 0,95", -1, 95, -2, -2},
        {"nothing left", 0, 1050, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixed numbers in the row are checked first; the comparisons further down then test
        // the general rule on the same results.
        const qint64 total = foreignCashTotalToSettle(c.remaining, c.rate);
        EXPECT_EQ(total, c.total);
        const qint64 booked = bookedAtRate(total, c.rate);
        EXPECT_EQ(booked, c.booked);
        if (c.remaining >= 0) {
            EXPECT_GE(booked, c.remaining) << "the sale is settled";
            // Compares the unrounded worth, since booking may round up: at 0,95 one hundredth less
            // is 26210 * 95 = 2489950, below 2490000, yet it would still be booked as 24900. With
            // a total of 0 there is nothing to take away.
            if (total > 0)
                EXPECT_LT((total - 1) * c.rate, c.remaining * 100) << "one hundredth less is worth less";
        } else {
            // For a refund the signs are mirrored: at least as much paid out means a booked amount
            // at or below the remaining one, and one hundredth less is total + 1. For -1 at a rate
            // of 95 the total is -2, and -1 * 95 = -95 lies above -100.
            EXPECT_LE(booked, c.remaining) << "the refund is paid out";
            EXPECT_GT((total + 1) * c.rate, c.remaining * 100) << "one hundredth less is worth less";
        }
    }
}

} // namespace
} // namespace tallyra

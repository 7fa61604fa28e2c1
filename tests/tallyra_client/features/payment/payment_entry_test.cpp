/*
 * Runs the way into a payment, from the checks a payment method asks for to the call that opens
 * the payment dialog, over a real SaleCubit with a fake backend. EntryDialogFakes supplies the
 * dialogs as coroutines that log a line and return a scripted answer, and the fixture installs
 * them in AppRoot for the entry to find. Most expectations compare that log, so they pin down
 * which dialogs open and in what order. The calls recorded by the backend show whether the sale
 * was read again. The last test instead opens the real missing serial numbers dialog in a window
 * and works it with key and mouse.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/payment/payment_entry.h"
#include "features/payment/payment_side_dialogs.h"
#include "features/sale/customer_requirements/customer_requirements_missing_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "tallyra_client/features/payment/payment_test_models.h"
#include "tallyra_client/features/sale/sale_cubit/sale_test_support.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/list/list_item.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// E-mail and mobile are left unset, so a method that requires them finds them missing unless the
// test fills them in. The TWO extension is what the twoInvoice method looks for on the customer.
Customer entryCustomer(const QString& uid, CustomerTypeENUM type, bool twoInvoice = false)
{
    Customer c;
    c.customerUid = uid;
    c.customerType = type;
    if (twoInvoice) {
        CustomerExtension e;
        e.extensionCode = CustomerExtensionCodeENUM::twoInvoice;
        c.extensions.append(e);
    }
    return c;
}

// The entry's dialogs as fakes: each writes one line to the log and answers as told.
struct EntryDialogFakes {
    // Shared by all the fakes and by the callbacks of the tests, so the lines stand in the order
    // things happened. It is not emptied between runs; a test that makes several clears it itself
    // or counts over all of them.
    QStringList log;
    // Answers of the confirm dialogs, in turn; true when the list runs out.
    QList<std::optional<bool>> confirms;
    // The answers below that start unset stand for a dialog closed without a choice, so a test
    // sets just the ones it wants to succeed.
    std::optional<Customer> selectedCustomer;
    std::optional<Customer> editedCustomer;
    std::optional<CustomerContact> selectedContact;
    std::optional<PaymentEntryCustomerInfoResult> infoResult;
    std::optional<CustomerMissingDialogResultENUM> missingAnswer;
    bool consent = true;
    // The default is an opened till. A test sets nullopt to play a till that was left closed.
    std::optional<bool> tillOpened = true;
    std::optional<Settlement> chosenSettlement;
    // The first flag says that the payment was settled, which is the default outcome; tests switch
    // it to false to see what an unsettled payment does.
    std::optional<OrderPaymentModalResult> paymentResult = OrderPaymentModalResult{true, false, false};
    // The options as they reached the payment dialog, one entry per opening, so a test can see
    // what the entry changed in or left out of the caller's options.
    QList<PaymentDialogOptions> paymentOptions;
    // One entry per customer search, holding the customer types the search was limited to. The
    // inner nullopt means the search was given no limit.
    QList<std::optional<QList<CustomerTypeENUM>>> customerTypes;

    // The callbacks capture this, so the object must stay at its address for as long as the
    // returned dialogs can be called. Their parameters are taken by value, which keeps them alive
    // in the coroutine frame, while the captured pointer lives in the stored callback itself.
    PaymentEntryDialogs dialogs()
    {
        PaymentEntryDialogs d;
        d.confirm = [this](QWidget*, GlobalConfirmDialogType type,
                           GlobalConfirmDialogOptions o) -> QCoro::Task<std::optional<bool>> {
            // Keeps what follows the first dot in the type's text, so the log says close, add or
            // yesNo without the enum's own name. A missing body text is logged as empty.
            log << QStringLiteral("confirm %1: %2")
                       .arg(toString(type).section(QLatin1Char('.'), 1), o.bodyText.value_or(QString()));
            // A dialog without a cancel button has one possible answer, so it is given without
            // using up a scripted one. A list such as {false} therefore goes to the first real
            // question.
            if (!o.includeCancelButton)
                co_return true;
            co_return confirms.isEmpty() ? std::optional<bool>(true) : confirms.takeFirst();
        };
        d.message = [this](QWidget*, QString text) -> QCoro::Task<void> {
            log << QStringLiteral("message: ") + text;
            co_return;
        };
        d.selectCustomer = [this](QWidget*, SelectCustomerDialogArgs args) -> QCoro::Task<std::optional<Customer>> {
            log << QStringLiteral("selectCustomer");
            customerTypes << args.customerTypes;
            co_return selectedCustomer;
        };
        d.editCustomer = [this](QWidget*, Customer c) -> QCoro::Task<std::optional<Customer>> {
            log << QStringLiteral("editCustomer ") + c.customerUid;
            co_return editedCustomer;
        };
        d.selectCustomerContact = [this](QWidget*, Customer c, QString cancel,
                                         bool two) -> QCoro::Task<std::optional<CustomerContact>> {
            // The text of the cancel button is logged because it tells the two uses apart: Cancel
            // when the method requires a contact, Skip when the contact is optional.
            log << QStringLiteral("selectContact %1 %2%3").arg(c.customerUid, cancel, two ? " two" : "");
            co_return selectedContact;
        };
        d.customerInfo = [this](QWidget*, QString uid) -> QCoro::Task<std::optional<PaymentEntryCustomerInfoResult>> {
            log << QStringLiteral("customerInfo ") + uid;
            co_return infoResult;
        };
        d.addTwoInvoiceToContact = [this](QWidget*, CustomerContact c,
                                          Customer) -> QCoro::Task<std::optional<CustomerContact>> {
            log << QStringLiteral("addTwoInvoice ") + c.customerContactUid;
            co_return std::nullopt;
        };
        d.customerRequirementsMissing =
            [this](QWidget*, std::optional<QList<OrderItem>> items,
                   bool pre) -> QCoro::Task<std::optional<CustomerMissingDialogResultENUM>> {
            // Logs -1 when no line list was passed, which keeps that apart from an empty list at
            // 0. The flag prints as 1 or 0, so a pre-payment without lines reads customerMissing
            // -1 1.
            log << QStringLiteral("customerMissing %1 %2").arg(items ? int(items->size()) : -1).arg(pre);
            co_return missingAnswer;
        };
        d.requestCustomerConsent = [this](QWidget*, Order o) -> QCoro::Task<bool> {
            log << QStringLiteral("consent ") + o.orderUid;
            co_return consent;
        };
        // Hands back the same order with its type changed, as if the user had accepted, so the run
        // can go on to the till and the payment.
        d.changeOfferToOrder = [this](QWidget*, Order o) -> QCoro::Task<std::optional<Order>> {
            log << QStringLiteral("offerToOrder ") + o.orderUid;
            o.orderType = OrderTypeENUM::order;
            co_return o;
        };
        d.openTill = [this](QWidget*) -> QCoro::Task<std::optional<bool>> {
            log << QStringLiteral("openTill");
            co_return tillOpened;
        };
        d.missingSerialNumbers = [this](QWidget*, QList<OrderItem> items) -> QCoro::Task<void> {
            log << QStringLiteral("missingSerials %1").arg(items.size());
            co_return;
        };
        // Logs how many settlements were offered, which shows what the entry filtered out before
        // asking.
        d.selectPrePaymentSettlement = [this](QWidget*, QList<Settlement> s) -> QCoro::Task<std::optional<Settlement>> {
            log << QStringLiteral("selectPrePayment %1").arg(s.size());
            co_return chosenSettlement;
        };
        d.paymentDialog = [this](QWidget*, PaymentDialogOptions o, QString orderUid,
                                 QString) -> QCoro::Task<std::optional<OrderPaymentModalResult>> {
            log << QStringLiteral("payment ") + orderUid;
            paymentOptions << o;
            co_return paymentResult;
        };
        d.setCustomerAddressAsDeliveryAddress =
            [this](QWidget*, std::shared_ptr<SaleCubit>, OrderAddress address,
                   QList<OrderDeliveryWithDetails> deliveries) -> QCoro::Task<void> {
            // The city shows which address was offered, and the count how many deliveries it was
            // offered for.
            log << QStringLiteral("deliveryAddress %1 %2").arg(address.city).arg(deliveries.size());
            co_return;
        };
        return d;
    }
};

// The open sale over the fake sale backend, the fakes installed as the entry's dialogs and the
// sale's central warehouse check answering as told.
class PaymentEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reads the member when called instead of storing the pointer now, so the entry gets
        // whatever sale the fixture holds at that moment.
        context.sale = [this] { return sale; };
        context.till = [] { return std::shared_ptr<TillCubit>(); };
        context.dialogs = fakes.dialogs();
        // AppRoot gets pointers to members of this fixture, here and for the openers below, so
        // TearDown has to take them out again before the members are destroyed.
        AppRoot::self().replace<PaymentEntryContext>(&context);
        // Looks at centralWarehouseOk on each call, so a test can change the answer between two
        // payments without installing the openers again.
        openers.onCheckCustomerRequiredForCentralWarehouse = [this](QWidget*) -> QCoro::Task<bool> {
            fakes.log << QStringLiteral("centralWarehouse");
            co_return centralWarehouseOk;
        };
        AppRoot::self().replace<FeatureDialogOpeners>(&openers);
        GlobalBanner::init(&view);
    }
    // Runs while the members still exist: first the banner and the two AppRoot entries are taken
    // away, then the sale is closed, so nothing global is left pointing at a finished test.
    void TearDown() override
    {
        GlobalBanner::reset();
        AppRoot::self().replace<FeatureDialogOpeners>(nullptr);
        AppRoot::self().replace<PaymentEntryContext>(nullptr);
        sale->close();
    }

    // The order must be in the backend before it is opened, since the sale reads it from there by
    // uid. Inserting the same uid again replaces the stored order, which lets a test start over
    // with a different o1. The recorded calls are cleared last, so a getOrder found later comes
    // from the payment and not from this opening.
    void openSale(Order order)
    {
        fake->orders.insert(order.orderUid, order);
        runTask(sale->onOpenOrder(order.orderUid, QStringLiteral("store-t")));
        fake->calls.clear();
    }
    static Order twoLineOrder()
    {
        return test::saleOrder(QStringLiteral("o1"), {test::saleLine("l1"), test::saleLine("l2")});
    }

    // The declaration order matters: sale is built from fake, and context holds callbacks that
    // point into fakes. Members are destroyed in reverse, so the ones that are pointed at go last.
    std::shared_ptr<test::FakeSaleBackend> fake = std::make_shared<test::FakeSaleBackend>();
    std::shared_ptr<SaleCubit> sale = SaleCubit::create(fake->backend());
    EntryDialogFakes fakes;
    PaymentEntryContext context;
    FeatureDialogOpeners openers;
    bool centralWarehouseOk = true;
    QWidget view;
};

// ---- The checks a method asks for

struct MethodCheckCase {
    const char* name;
    // Changes the order, method, scripted answers and customer in place before the checks start. A
    // row that leaves all four alone tests a method without demands.
    std::function<void(Order&, OrderPaymentMethod&, EntryDialogFakes&, std::optional<Customer>&)> setUp;
    bool expected;
    // Compared as a whole, so an extra question fails the row just like a missing one, and an
    // empty list means that nothing may be asked.
    QStringList log;
};

// PaymentEntryTest is already a gtest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class PaymentMethodChecks : public PaymentEntryTest, public ::testing::WithParamInterface<MethodCheckCase> {};

TEST_P(PaymentMethodChecks, AskOnlyWhatIsMissingAndAnswerWhetherTheMethodMayBeUsed)
{
    const MethodCheckCase& c = GetParam();
    Order order = paytest::payOrder(paytest::payTotals(100000));
    OrderPaymentMethod method = paytest::payMethod(PaymentMethodCodeENUM::invoice);
    method.name = QStringLiteral("Faktura");
    std::optional<Customer> customer;
    std::optional<CustomerContact> contact;
    // Runs before the sources are used, and the sources capture these locals by reference, so both
    // the row's setup and later changes by the callbacks show up at the next read.
    c.setUp(order, method, fakes, customer);

    PaymentRequirementSources sources;
    // The checks get functions instead of values because a customer may be added halfway: what
    // they read after onCustomerAdded has to be the order with the new uid, e-mail and mobile.
    sources.getOrder = [&] { return order; };
    sources.getCustomer = [&] { return customer; };
    sources.getCustomerContact = [&] { return contact; };
    sources.getOrderReceipt = [] { return std::optional<ReceiptResponse>(); };
    // Putting a customer on the order gives the order its uid and address, as the session does.
    sources.onCustomerAdded = [&](Customer added) -> QCoro::Task<void> {
        fakes.log << QStringLiteral("customerAdded ") + added.customerUid;
        customer = added;
        order.customerUid = added.customerUid;
        order.customerAddress.email = added.email;
        order.customerAddress.mobile = added.mobile;
        co_return;
    };
    sources.onCustomerContactAdded = [&](CustomerContact added) -> QCoro::Task<void> {
        fakes.log << QStringLiteral("contactAdded ") + added.customerContactUid;
        contact = added;
        co_return;
    };
    // Only logs, so the twoInvoice row that ends in refreshCustomer passes on the customer
    // returned by the information dialog, not on a changed source.
    sources.onRefreshOrderCustomer = [&]() -> QCoro::Task<void> {
        fakes.log << QStringLiteral("refreshCustomer");
        co_return;
    };
    EXPECT_EQ(runTask(onValidatePaymentMethodRequirements(&view, sources, method)), c.expected);
    EXPECT_EQ(fakes.log, c.log);
}

// Puts the customer in both places a check may read, the customer itself and the order's uid and
// address. If they differed, a row could pass or fail on the wrong one.
void withCustomer(Order& o, std::optional<Customer>& customer, Customer c)
{
    o.customerUid = c.customerUid;
    o.customerAddress.email = c.email;
    o.customerAddress.mobile = c.mobile;
    customer = c;
}

INSTANTIATE_TEST_SUITE_P(
    Entry, PaymentMethodChecks,
    ::testing::Values(
        MethodCheckCase{"NoDemandNoQuestion",
                        [](Order&, OrderPaymentMethod&, EntryDialogFakes&, std::optional<Customer>&) {},
                        true,
                        {}},
        MethodCheckCase{"ExclusiveUseAfterAnotherSettlement",
                        [](Order& o, OrderPaymentMethod& m, EntryDialogFakes&, std::optional<Customer>&) {
                            // One cash settlement of 5000 already on the order is enough to rule
                            // the method out.
                            m.requirements.requireExclusiveUse = true;
                            o.settlements.append(paytest::paySettlement("s1", SettlementCodeENUM::cash, 5000));
                        },
                        false,
                        {"confirm close: Can only be used without other settlements"}},
        MethodCheckCase{"GuestCustomerIsRefused",
                        [](Order& o, OrderPaymentMethod& m, EntryDialogFakes&, std::optional<Customer>&) {
                            // A first name in the address without a customer uid is what makes the
                            // customer a guest. That is refused with a message, and no customer
                            // search is offered.
                            m.requirements.requireCustomer = true;
                            o.customerAddress.firstname = QStringLiteral("Kari");
                        },
                        false,
                        {"message: Guest customer is not valid for selected payment method"}},
        MethodCheckCase{"RefundToSameMethodStillNeedsACustomer",
                        [](Order&, OrderPaymentMethod& m, EntryDialogFakes& f, std::optional<Customer>&) {
                            // requireCustomer is left off, yet a customer is asked for, because
                            // refunding to the same method needs one too. Answering no ends the
                            // checks before any search opens.
                            m.requirements.requireRefundToSameMethod = true;
                            f.confirms = {false};
                        },
                        false,
                        {"confirm add: Customer is required"}},
        MethodCheckCase{
            "WrongTypeAndNoneChosen",
            [](Order& o, OrderPaymentMethod& m, EntryDialogFakes&, std::optional<Customer>& c) {
                // A customer is present but is a person, so the question is about changing it
                // instead of adding one. The default answer is yes, the search then returns
                // nothing, and the method is refused.
                m.requirements.requireCustomer = true;
                m.requirements.requireCustomerType = PaymentMethodCustomerTypeENUM::company;
                withCustomer(o, c, entryCustomer("person-1", CustomerTypeENUM::person));
            },
            false,
            {"confirm confirm: Company customer is required\n\nDo you want to change customer?", "selectCustomer"}},
        MethodCheckCase{"MissingEmailAddedThroughTheForm",
                        [](Order& o, OrderPaymentMethod& m, EntryDialogFakes& f, std::optional<Customer>& c) {
                            m.requirements.requireCustomerEmail = true;
                            withCustomer(o, c, entryCustomer("person-1", CustomerTypeENUM::person));
                            // The edited copy comes back from the form and goes through
                            // onCustomerAdded, which writes the e-mail to the order as well. That
                            // makes the requirement hold and the answer true.
                            Customer edited = *c;
                            edited.email = QStringLiteral("kari@example.no");
                            f.editedCustomer = edited;
                        },
                        true,
                        {"confirm yesNo: The following information is required on customer when paying with "
                         "Faktura: E-mail.\n\nDo you want to add this information now?",
                         "editCustomer person-1", "customerAdded person-1"}},
        MethodCheckCase{"MissingEmailAndMobileDeclined",
                        [](Order& o, OrderPaymentMethod& m, EntryDialogFakes& f, std::optional<Customer>& c) {
                            // Both missing fields are gathered into one question, listed as
                            // E-mail, Telephone, so declining once is enough and the form does not
                            // open.
                            m.requirements.requireCustomerEmail = true;
                            m.requirements.requireCustomerMobile = true;
                            withCustomer(o, c, entryCustomer("person-1", CustomerTypeENUM::person));
                            f.confirms = {false};
                        },
                        false,
                        {"confirm yesNo: The following information is required on customer when paying with "
                         "Faktura: E-mail, Telephone.\n\nDo you want to add this information now?"}},
        MethodCheckCase{"RequiredContactCancelled",
                        [](Order& o, OrderPaymentMethod& m, EntryDialogFakes&, std::optional<Customer>& c) {
                            // With a contact required and a company on the order, the contact
                            // dialog opens without a question first, and closing it refuses the
                            // method.
                            m.requirements.requireCustomerContact = true;
                            withCustomer(o, c, entryCustomer("company-1", CustomerTypeENUM::company));
                        },
                        false,
                        {"selectContact company-1 Cancel"}},
        MethodCheckCase{"AddedCompanyIsAskedForAContactThatCanBeSkipped",
                        [](Order&, OrderPaymentMethod& m, EntryDialogFakes& f, std::optional<Customer>&) {
                            // The method asks just for a customer, so the contact of the newly
                            // added company is optional: closing that dialog still leaves the
                            // method usable.
                            m.requirements.requireCustomer = true;
                            f.selectedCustomer = entryCustomer("company-1", CustomerTypeENUM::company);
                        },
                        true,
                        {"confirm add: Customer is required", "selectCustomer", "customerAdded company-1",
                         "selectContact company-1 Skip"}},
        MethodCheckCase{"LoyaltyPointsWithoutTheProgram",
                        [](Order& o, OrderPaymentMethod& m, EntryDialogFakes&, std::optional<Customer>& c) {
                            // No requirement is set here; the method code alone brings the check
                            // for the loyalty program.
                            m.paymentMethodCode = PaymentMethodCodeENUM::loyaltyPoints;
                            withCustomer(o, c, entryCustomer("person-1", CustomerTypeENUM::person));
                        },
                        false,
                        {"confirm close: The customer is not enrolled in the loyalty program. Loyalty points "
                         "cannot be used as a payment method."}},
        MethodCheckCase{"TwoInvoiceAddedInTheCustomerInformation",
                        [](Order& o, OrderPaymentMethod& m, EntryDialogFakes& f, std::optional<Customer>& c) {
                            m.paymentMethodCode = PaymentMethodCodeENUM::twoInvoice;
                            withCustomer(o, c, entryCustomer("company-1", CustomerTypeENUM::company));
                            // The returned customer now has the TWO extension, so the method is
                            // accepted, and the first flag goes with a refresh of the order's
                            // customer.
                            f.infoResult = PaymentEntryCustomerInfoResult{
                                true, entryCustomer("company-1", CustomerTypeENUM::company, true)};
                        },
                        true,
                        {"confirm add: Customer is missing TWO service. Do you want to add?", "customerInfo company-1",
                         "refreshCustomer"}},
        MethodCheckCase{
            "TwoInvoiceStillMissingAfterTheCustomerInformation",
            [](Order& o, OrderPaymentMethod& m, EntryDialogFakes& f, std::optional<Customer>& c) {
                m.paymentMethodCode = PaymentMethodCodeENUM::twoInvoice;
                withCustomer(o, c, entryCustomer("company-1", CustomerTypeENUM::company));
                // Closing the information dialog is not taken as success: the customer it returns
                // is checked again, and without the extension the method is refused and nothing is
                // refreshed.
                f.infoResult =
                    PaymentEntryCustomerInfoResult{false, entryCustomer("company-1", CustomerTypeENUM::company)};
            },
            false,
            {"confirm add: Customer is missing TWO service. Do you want to add?", "customerInfo company-1"}}),
    [](const ::testing::TestParamInfo<MethodCheckCase>& info) { return std::string(info.param.name); });

// A customer added by the checks is offered as the delivery address of the sale's deliveries that
// have one, with the address the order now holds; a customer already on the order, or a sale that
// shows another order, is offered nothing.
TEST_F(PaymentEntryTest, ACustomerAddedByTheChecksIsOfferedAsTheDeliveryAddress)
{
    struct Case {
        const char* name;
        bool customerOnOrder;
        const char* paidOrderUid;
        QStringList log;
    };
    const Case cases[] = {
        {"added",
         false,
         "o1",
         {"confirm add: Customer is required", "selectCustomer", "customerAdded person-1", "deliveryAddress Bergen 1"}},
        {"already on the order", true, "o1", {}},
        {"another order than the sale's",
         false,
         "o2",
         {"confirm add: Customer is required", "selectCustomer", "customerAdded person-1"}},
    };
    // One delivery with an address and one without, so that the expected count of 1 shows that the
    // pickup is left out.
    OrderDelivery shipped;
    shipped.deliveryUid = QStringLiteral("d1");
    shipped.shipping.deliveryAddress.city = QStringLiteral("Oslo");
    OrderDelivery pickup;
    pickup.deliveryUid = QStringLiteral("d2");
    // Set before the sale is opened, because the deliveries have to be there when it loads; the
    // assertion after it makes sure that they arrived.
    fake->deliveries = {shipped, pickup};
    openSale(twoLineOrder());
    ASSERT_EQ(sale->state().deliveriesWithDeliveryAddress().size(), 1);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.log.clear();
        Order order = paytest::payOrder(paytest::payTotals(100000));
        // The sale stays on o1 in all three cases. Paying o2 must not touch the deliveries of o1,
        // even though the customer is added in the same way.
        order.orderUid = QString::fromLatin1(c.paidOrderUid);
        OrderPaymentMethod method = paytest::payMethod(PaymentMethodCodeENUM::invoice);
        method.requirements.requireCustomer = true;
        Customer person = entryCustomer("person-1", CustomerTypeENUM::person);
        std::optional<Customer> customer;
        if (c.customerOnOrder) {
            order.customerUid = person.customerUid;
            customer = person;
        }
        fakes.selectedCustomer = person;
        PaymentRequirementSources sources;
        sources.getOrder = [&] { return order; };
        sources.getCustomer = [&] { return customer; };
        sources.onCustomerAdded = [&](Customer added) -> QCoro::Task<void> {
            fakes.log << QStringLiteral("customerAdded ") + added.customerUid;
            customer = added;
            order.customerUid = added.customerUid;
            // Set inside the callback, so Bergen in the log proves that the address was read after
            // the customer had been added. Reading it earlier would give an empty city.
            order.customerAddress.city = QStringLiteral("Bergen");
            co_return;
        };
        EXPECT_TRUE(runTask(onValidatePaymentMethodRequirements(&view, sources, method)));
        EXPECT_EQ(fakes.log, c.log);
    }
}

// A required type narrows the search itself and also changes the question's text. Company covers
// b2b customers too. No customer is scripted, so the search ends empty and the answer is false.
TEST_F(PaymentEntryTest, ACompanyMethodLimitsTheCustomerSearchToCompanies)
{
    Order order = paytest::payOrder(paytest::payTotals(100000));
    OrderPaymentMethod method = paytest::payMethod(PaymentMethodCodeENUM::invoice);
    method.requirements.requireCustomerType = PaymentMethodCustomerTypeENUM::company;
    method.requirements.requireCustomer = true;
    PaymentRequirementSources sources;
    sources.getOrder = [&] { return order; };
    EXPECT_FALSE(runTask(onValidatePaymentMethodRequirements(&view, sources, method)));
    ASSERT_EQ(fakes.customerTypes.size(), 1);
    EXPECT_EQ(fakes.customerTypes.first(), (QList<CustomerTypeENUM>{CustomerTypeENUM::company, CustomerTypeENUM::b2b}));
    EXPECT_EQ(fakes.log.first(), QStringLiteral("confirm add: Company customer is required"));
}

// ---- The paths of the entry

TEST_F(PaymentEntryTest, ASaleWithoutLinesOpensNothing)
{
    openSale(test::saleOrder(QStringLiteral("o1")));
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, PaymentDialogOptions{})), std::nullopt);
    EXPECT_TRUE(fakes.log.isEmpty());
}

// The same closed till gives two answers: nullopt for the open order, false for the four other
// payment types. The till is asked for once per run, 1 + 4 = 5 times, and no run reaches the
// payment dialog.
TEST_F(PaymentEntryTest, ATillLeftClosedGivesNothingForTheOpenOrderAndFalseElsewhere)
{
    Order order = twoLineOrder();
    order.customerUid = QStringLiteral("person-1");
    order.settlements.append(paytest::paySettlement("pre-1", SettlementCodeENUM::prePayment, 30000));
    openSale(order);
    fakes.tillOpened = std::nullopt;
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, PaymentDialogOptions{})), std::nullopt);
    for (PaymentTypeENUM type : {PaymentTypeENUM::invoicePayment, PaymentTypeENUM::prePayment,
                                 PaymentTypeENUM::prePaymentRefund, PaymentTypeENUM::unlinkedPayment}) {
        PaymentDialogOptions options;
        options.type = type;
        options.order = order;
        // Needed for the unlinked type, which without it answers false before the till is asked
        // for and would leave the count at 4.
        options.unlinkedPaymentInfo = UnlinkedPaymentInfo{};
        EXPECT_EQ(runTask(onOpenPaymentDialog(&view, options)), std::optional<bool>(false)) << int(type);
    }
    EXPECT_FALSE(fakes.log.contains(QStringLiteral("payment o1")));
    EXPECT_EQ(fakes.log.count(QStringLiteral("openTill")), 5);
}

// Three runs on one sale: settled chosen lines read the order again and keep it open, an unsettled
// whole order does the same but answers false, and a settled whole order is taken out of the sale.
// The whole order must come last, since nothing is open after it.
TEST_F(PaymentEntryTest, ChosenLinesRefreshTheSaleAndTheWholeOrderClearsIt)
{
    openSale(twoLineOrder());
    PaymentDialogOptions chosen;
    chosen.orderItems = QList<OrderItem>{test::saleLine("l1")};
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, chosen)), std::optional<bool>(true));
    EXPECT_EQ(fakes.log, (QStringList{"centralWarehouse", "openTill", "payment o1"}));
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("getOrder o1"))) << fake->calls.join(", ").toStdString();
    ASSERT_TRUE(sale->state().openOrder());

    // Not settled: the sale is read again and the answer is false.
    fakes.paymentResult = OrderPaymentModalResult{false, false, false};
    // Cleared so that the getOrder looked for next belongs to this run and not to the one with
    // chosen lines.
    fake->calls.clear();
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, PaymentDialogOptions{})), std::optional<bool>(false));
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("getOrder o1")));
    ASSERT_TRUE(sale->state().openOrder());

    fakes.paymentResult = OrderPaymentModalResult{true, false, false};
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, PaymentDialogOptions{})), std::optional<bool>(true));
    EXPECT_EQ(sale->state().openOrder(), nullptr) << "the settled order leaves the sale";
}

// Serial numbers come first, then the central warehouse, then turning an offer into an order, then
// the till. Each stop leaves the later steps out of the log, which is how the sequence is shown.
TEST_F(PaymentEntryTest, TheOrderChecksStopThePaymentInTurn)
{
    // A line that needs a serial number and has none.
    Order order = twoLineOrder();
    // The allowed action, a reserved quantity and no serial number together make the line count as
    // missing one. The second line has no such action set here, hence missingSerials 1.
    order.items[0].allowedActions.append(AllowedActionENUM::serialnumber);
    order.items[0].quantityReserved = 100;
    openSale(order);
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, PaymentDialogOptions{})), std::nullopt);
    EXPECT_EQ(fakes.log, QStringList{"missingSerials 1"});

    // The central warehouse check refuses.
    fakes.log.clear();
    openSale(twoLineOrder());
    centralWarehouseOk = false;
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, PaymentDialogOptions{})), std::nullopt);
    EXPECT_EQ(fakes.log, QStringList{"centralWarehouse"});

    // An offer becomes an order before it is paid.
    fakes.log.clear();
    centralWarehouseOk = true;
    Order offer = twoLineOrder();
    offer.orderType = OrderTypeENUM::offer;
    openSale(offer);
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, PaymentDialogOptions{})), std::optional<bool>(true));
    EXPECT_EQ(fakes.log, (QStringList{"centralWarehouse", "offerToOrder o1", "openTill", "payment o1"}));
}

// The till comes before the customer here, and the customer is checked on the order itself, so the
// dialog's answer alone does not let the payment through.
TEST_F(PaymentEntryTest, APrePaymentAsksForACustomerFirst)
{
    openSale(twoLineOrder());
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::prePayment;
    int added = 0;
    // Counts the calls without putting a customer on the order, which is what the second run
    // needs. It captures a local by reference, so the options must not be used after this test.
    options.onAddCustomer = std::make_shared<const std::function<QCoro::Task<void>()>>([&]() -> QCoro::Task<void> {
        ++added;
        co_return;
    });
    // Closed without adding one: nothing.
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, options)), std::nullopt);
    EXPECT_EQ(fakes.log, (QStringList{"openTill", "customerMissing -1 1"}));
    EXPECT_EQ(added, 0);

    // Added, but the order still has none: nothing either.
    fakes.log.clear();
    fakes.missingAnswer = CustomerMissingDialogResultENUM::addCustomer;
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, options)), std::nullopt);
    EXPECT_EQ(added, 1);
    EXPECT_FALSE(fakes.log.contains(QStringLiteral("payment o1")));

    // With a customer the pre-payment opens and a settled one confirms the order.
    Order withCustomer = twoLineOrder();
    // The customer is now on the stored order before the sale opens it, so customerMissing is
    // skipped and the callback is not needed.
    withCustomer.customerUid = QStringLiteral("person-1");
    openSale(withCustomer);
    fakes.log.clear();
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, options)), std::optional<bool>(true));
    EXPECT_EQ(fakes.log, (QStringList{"openTill", "payment o1"}));
    EXPECT_TRUE(fake->calls.contains(QStringLiteral("changeOrderStatus o1 confirmed")))
        << fake->calls.join(", ").toStdString();
}

// The refund is limited by what is unused on the whole order, not by the chosen pre-payment alone,
// and starts fresh options instead of passing the caller's on.
TEST_F(PaymentEntryTest, ARefundOfTwoPrePaymentsAsksWhichAndTakesTheSmallerAmount)
{
    Order order = twoLineOrder();
    // Pre-payments stand on the open order as negative settlements; 400,00 of them went to the lines.
    order.settlements.append(paytest::paySettlement("pre-1", SettlementCodeENUM::prePayment, -50000));
    order.settlements.append(paytest::paySettlement("pre-2", SettlementCodeENUM::prePayment, -20000));
    order.settlements.append(paytest::paySettlement("used", SettlementCodeENUM::prePayment, 40000));
    openSale(order);
    // 50000 + 20000 paid in, less the 40000 used on lines, leaves 30000.
    ASSERT_EQ(sale->state().openOrder()->unusedPrePaymentAmount(), 30000);
    // Picks pre-1 of 50000, more than the 30000 unused, so the amount sent shows that the smaller
    // number wins.
    fakes.chosenSettlement = order.settlements.first();
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::prePaymentRefund;
    options.invoiceSettlement = order.settlements.last();
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, options)), std::optional<bool>(true));
    // Two are offered, not three: the positive settlement is a use of pre-payments and cannot be
    // refunded.
    EXPECT_EQ(fakes.log, (QStringList{"openTill", "selectPrePayment 2", "payment o1"}));
    ASSERT_EQ(fakes.paymentOptions.size(), 1);
    const PaymentDialogOptions& sent = fakes.paymentOptions.first();
    EXPECT_EQ(sent.type, PaymentTypeENUM::prePaymentRefund);
    EXPECT_EQ(sent.amount, std::optional<qint64>(30000));
    EXPECT_EQ(sent.prePaymentSettlement->settlementUid, QStringLiteral("pre-1"));
    EXPECT_FALSE(sent.invoiceSettlement) << "nothing else of the caller's options goes along";

    // A requested amount below both limits goes through unchanged: the smallest of 5000, 30000 and
    // 50000 is 5000.
    options.amount = 5000;
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, options)), std::optional<bool>(true));
    EXPECT_EQ(fakes.paymentOptions.last().amount, std::optional<qint64>(5000));

    // Closing the choice starts no refund.
    fakes.chosenSettlement = std::nullopt;
    // The count stays at 2, the openings of the two refunds above, so this run did not reach the
    // payment dialog.
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, options)), std::nullopt);
    EXPECT_EQ(fakes.paymentOptions.size(), 2);
}

// The missing information is found before the till is asked for, so the log stays empty although
// an order is given.
TEST_F(PaymentEntryTest, AnUnlinkedPaymentWithoutItsInformationIsFalseAtOnce)
{
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::unlinkedPayment;
    options.order = twoLineOrder();
    EXPECT_EQ(runTask(onOpenPaymentDialog(&view, options)), std::optional<bool>(false));
    EXPECT_TRUE(fakes.log.isEmpty());
}

// The result is the smallest of the values that are present: 30000 unused, 90000 requested and a
// settlement of 50000 give 30000. Without a request or settlement that limit is left out. A
// negative settlement counts by its size, so -20000 limits to 20000, while a negative request
// gives 0 instead of a negative refund.
TEST(PaymentRefundAmount, IsTheSmallestOfRequestedSettlementAndUnused)
{
    const Settlement of500 = paytest::paySettlement("s", SettlementCodeENUM::prePayment, 50000);
    const Settlement refund = paytest::paySettlement("r", SettlementCodeENUM::prePayment, -20000);
    struct Row {
        qint64 unused;
        std::optional<qint64> requested;
        std::optional<Settlement> settlement;
        qint64 expected;
    } rows[] = {
        {30000, std::nullopt, of500, 30000},
        {30000, 5000, of500, 5000},
        {30000, 90000, of500, 30000},
        {80000, std::nullopt, of500, 50000},
        {30000, std::nullopt, std::nullopt, 30000},
        {30000, std::nullopt, refund, 20000},
        {0, std::nullopt, of500, 0},
        {30000, -100, of500, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(prePaymentRefundAmountFor(r.unused, r.requested, r.settlement), r.expected)
            << r.unused << " " << r.requested.value_or(-1);
}

// ---- The missing serial numbers dialog

TEST_F(PaymentEntryTest, TheMissingSerialNumbersDialogFollowsTheSaleAndClosesOnceNoneIsMissing)
{
    // Reserved quantity and the required action make the line need a number; the plain line below
    // gets neither here and must not show up as a row.
    auto needsSerial = [](const QString& uid, const QString& name) {
        OrderItem item = test::saleLine(uid);
        item.name = name;
        item.quantityReserved = 100;
        item.allowedActions = {AllowedActionENUM::serialnumberRequired};
        return item;
    };
    OrderItem plain = test::saleLine(QStringLiteral("l3"));
    plain.name = QStringLiteral("Sykkellykt");
    openSale(test::saleOrder(QStringLiteral("o1"),
                             {needsSerial(QStringLiteral("l1"), QStringLiteral("Elsykkel Urban")),
                              needsSerial(QStringLiteral("l2"), QStringLiteral("Elsykkel Tur")), plain}));
    QStringList edited;
    // The sale's serial number edit: the line gets its number and the sale reads the order again.
    openers.onOpenOrderItemEditSerialNumberDialog = [&](QWidget*, OrderItem line) -> QCoro::Task<void> {
        edited << line.orderItemUid;
        Order& stored = fake->orders[QStringLiteral("o1")];
        for (OrderItem& item : stored.items)
            if (item.orderItemUid == line.orderItemUid)
                item.serialnumber = QStringLiteral("SN-") + item.orderItemUid;
        auto reload = sale->onRefreshOrder();
        co_await std::move(reload);
    };

    KeyRouter::instance().install();
    QWidget window;
    window.resize(1280, 720);
    test::showActive(&window);
    bool closed = false;
    // Captures nothing and takes all it needs as parameters, because a coroutine keeps its
    // parameters in its frame while captures belong to the lambda object. The window and the flag
    // are plain pointers and must outlive the run.
    auto run = [](QWidget* w, std::shared_ptr<SaleCubit> s, QList<OrderItem> items, bool* done) -> QCoro::Task<void> {
        auto dialog = OrderItemsMissingSerialNumberDialog::open(w, std::move(s), std::move(items));
        co_await std::move(dialog);
        *done = true;
    };
    // Started without waiting for its end, so the test can work the dialog while it is open. The
    // list holds all three lines; leaving out the plain one is up to the dialog.
    auto started = test::start(run(&window, sale, sale->state().order.data->items, &closed));
    // Searched anew on every call, since the rows change when the sale does and a kept pointer
    // could be stale. Hidden rows are skipped.
    auto rows = [&] {
        QList<GlobalListItem*> out;
        for (GlobalListItem* r : window.findChildren<GlobalListItem*>())
            if (r->objectName().startsWith(QStringLiteral("missingSerialNumberRow")) && r->isVisibleTo(&window))
                out << r;
        return out;
    };
    ASSERT_TRUE(test::pumpUntil([&] { return rows().size() == 2; })) << "only the lines that need one";
    test::pumpEvents(200);
    test::screenshot(&window, QStringLiteral("payment_missing_serial_numbers"));

    // Enter on the focused first row edits that line; its row goes.
    ASSERT_TRUE(test::pumpUntil([&] { return rows().first()->isAncestorOf(QApplication::focusWidget()); }));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return rows().size() == 1; }))
        << edited.join(QLatin1Char(',')).toStdString() << " rows " << rows().size() << " missing "
        << sale->state().orderItemsMissingSerialnumber({}).size() << " calls "
        << fake->calls.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(edited, QStringList{"l1"});
    // One line still lacks its number, so the dialog must stay open after the first edit.
    EXPECT_FALSE(closed);

    // The last one edited: the dialog closes itself.
    QTest::mouseClick(rows().first()->rowButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return closed; }));
    EXPECT_EQ(edited, (QStringList{"l1", "l2"}));
    // The finished task alone does not prove that the window is clear; the host must have dropped
    // the dialog's layer too.
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
}
} // namespace

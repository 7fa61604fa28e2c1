/*
 * Runs the cubits behind the consent, offer and order-customer steps of a sale without any dialog,
 * against in-memory fakes that record what they were sent. Consent polling runs on a virtual
 * clock: a test moves it forward by hand, then pumps events so that the coroutines can finish
 * before anything is checked. A fake has to be told its answers before the cubit is created,
 * because creation already starts the first read. The two rigs own the fakes and cubits for a test
 * and close the cubits when it ends, while the last test needs no cubit object and checks only
 * which text a sale state gives.
 */
#include <gtest/gtest.h>

#include "core/time/clock.h"
#include "features/sale/consent/customer_consent_cubit.h"
#include "features/sale/customer_requirements/customer_requirements_missing_dialog.h"
#include "features/sale/offer/create_offer_cubit.h"
#include "features/sale/order_customer/order_customer_edit_cubit.h"
#include "sale_cubit/sale_test_support.h"
#include "sale_customer_fakes.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"

namespace tallyra::test {
namespace {

// ---- Consent on virtual time

struct SaleConsentRig {
    // Declared before the cubit so that virtual time is in place when the cubit sets up its
    // polling, and is taken down only after the cubit has been released.
    ScopedVirtualClock clock;
    std::shared_ptr<SaleConsentFake> fake = std::make_shared<SaleConsentFake>();
    std::shared_ptr<CustomerConsentCubit> cubit;

    // Kept out of construction so that a test can first set statuses, askFails or failingReads.
    // The ask and the first read both happen during the pump, so afterwards asks and reads stand
    // at 1 when nothing fails.
    void start()
    {
        cubit = CustomerConsentCubit::create(fake->backend(), QStringLiteral("o1"), QStringLiteral("store-t"),
                                             QStringLiteral("tenant-t"));
        pumpEvents(5);
    }
    // Goes forward one poll interval at a time and pumps in between, so that each poll's read can
    // finish before the next one falls due. tick(3) is therefore three separate polls, not one
    // long jump.
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            clock->advance(CustomerConsentCubit::kPollIntervalMs);
            pumpEvents(1);
        }
    }
    ~SaleConsentRig()
    {
        // The cubit is null if a test never called start. The first consent test closes the cubit
        // itself, so close runs a second time here and must bear that.
        if (cubit)
            cubit->close();
    }
};

TEST(SaleCustomerConsent, AllAcceptedOnTheFirstReadNeedsNoTick)
{
    SaleConsentRig rig;
    rig.fake->statuses = {OrderConsentResponseTypeENUM::accept, OrderConsentResponseTypeENUM::accept};
    rig.start();
    EXPECT_EQ(rig.fake->asks, 1);
    EXPECT_EQ(rig.fake->reads, 1);
    ASSERT_TRUE(rig.cubit->state().consents.isComplete());
    EXPECT_TRUE(rig.cubit->state().consents.data->allConsentsAccepted());
    // The dialog closes the holder on this state; closing stops the timer.
    rig.cubit->close();
    // Both the flag and the read count are checked: three further intervals pass below, and the
    // count must still be 1 from the first read.
    EXPECT_FALSE(rig.cubit->isPolling());
    rig.tick(3);
    EXPECT_EQ(rig.fake->reads, 1);
}

TEST(SaleCustomerConsent, TheFifteenthCompletedPollTimesOutTwoSecondsApart)
{
    SaleConsentRig rig;
    // One rejection is enough to keep the list from being all accepted. It does not end the
    // polling either, so the cubit goes on reading until the limit.
    rig.fake->statuses = {OrderConsentResponseTypeENUM::accept, OrderConsentResponseTypeENUM::reject};
    rig.start();
    // One millisecond short of the interval nothing may be read yet; the single millisecond added
    // below is what sets off the first poll. Together they pin the interval from both sides.
    rig.clock->advance(CustomerConsentCubit::kPollIntervalMs - 1);
    pumpEvents(1);
    EXPECT_EQ(rig.fake->reads, 1) << "the first poll comes 2 s after the ask";
    rig.clock->advance(1);
    pumpEvents(1);
    EXPECT_EQ(rig.fake->reads, 2);
    // The first read is not a poll. 1 read at the start, 1 poll above and 13 here make 15 reads
    // but only 14 polls, so the limit is reached with the next tick, at 16 reads.
    rig.tick(13);
    EXPECT_EQ(rig.fake->reads, 15);
    EXPECT_FALSE(rig.cubit->state().pollingTimedOut) << "14 polls";
    rig.tick();
    EXPECT_TRUE(rig.cubit->state().pollingTimedOut);
    EXPECT_FALSE(rig.cubit->isPolling());
    // Five more intervals leave the count at 16, which shows that the timeout stopped the timer
    // and did not merely set a flag.
    rig.tick(5);
    EXPECT_EQ(rig.fake->reads, 16);
}

TEST(SaleCustomerConsent, FailedPollsAreNotCountedAndPollingGoesOn)
{
    SaleConsentRig rig;
    // Reads are numbered from 1, and number 1 is the one made in start. Reads 3, 4 and 5 are thus
    // the second, third and fourth polls.
    rig.fake->failingReads = {3, 4, 5};
    rig.start();
    rig.tick(2);
    EXPECT_TRUE(rig.cubit->state().consents.isError());
    EXPECT_EQ(rig.cubit->state().consents.error, QStringLiteral("read failed"));
    // 16 ticks have now passed. Taking away the 3 failures leaves 13 completed polls, two short of
    // the limit, although 16 polls were made.
    rig.tick(14);
    EXPECT_FALSE(rig.cubit->state().pollingTimedOut)
        << "13 completed polls after 3 failures, reads " << rig.fake->reads;
    EXPECT_TRUE(rig.cubit->state().consents.isComplete()) << "a good read replaces the error";
    rig.tick();
    EXPECT_FALSE(rig.cubit->state().pollingTimedOut) << "14 completed polls";
    rig.tick();
    EXPECT_TRUE(rig.cubit->state().pollingTimedOut) << "the 15th completed poll";
    // The first read, 15 completed polls and 3 failed ones: 19 reads in all. A failure therefore
    // lengthens the wait by one interval instead of using up a poll.
    EXPECT_EQ(rig.fake->reads, 1 + 15 + 3);
}

TEST(SaleCustomerConsent, TryAgainAsksAgainAndRestartsTheThirtySeconds)
{
    SaleConsentRig rig;
    rig.start();
    rig.tick(15);
    ASSERT_TRUE(rig.cubit->state().pollingTimedOut);
    // Calling onInit on a cubit that has timed out sends a new ask, clears the timeout and starts
    // the count of polls from zero. Without the last part the very next tick would time out again.
    runTask(rig.cubit->onInit());
    EXPECT_EQ(rig.fake->asks, 2);
    EXPECT_FALSE(rig.cubit->state().pollingTimedOut);
    EXPECT_TRUE(rig.cubit->isPolling());
    rig.tick(14);
    EXPECT_FALSE(rig.cubit->state().pollingTimedOut);
    // The fifteenth poll since the restart brings the acceptance. Acceptance wins over the limit
    // when both fall on the same poll, so the state is complete and not timed out.
    rig.fake->statuses = {OrderConsentResponseTypeENUM::accept};
    rig.tick();
    EXPECT_FALSE(rig.cubit->state().pollingTimedOut);
    EXPECT_TRUE(rig.cubit->state().consents.data->allConsentsAccepted());
    EXPECT_FALSE(rig.cubit->isPolling());
}

TEST(SaleCustomerConsent, AFailedAskShowsTheErrorAndStartsNoTimer)
{
    SaleConsentRig rig;
    rig.fake->askFails = true;
    rig.start();
    EXPECT_TRUE(rig.cubit->state().consents.isError());
    EXPECT_EQ(rig.cubit->state().consents.error, QStringLiteral("consent service down"));
    EXPECT_FALSE(rig.cubit->isPolling());
    // Asks the clock as well as the cubit, so a timer that was left running while isPolling says
    // no would still be caught.
    EXPECT_EQ(rig.clock->pendingTimers(), 0);
}

// ---- Offers

TEST(SaleCreateOffer, DatesSentForTheDefaultAndForATypedDay)
{
    // The end of a day is worked out in local time, so the zone is fixed to keep the expected UTC
    // times the same on any machine.
    ScopedProcessTimeZone oslo("Europe/Oslo");
    // The clock stands at 20 March, winter time in Oslo, and fourteen days later is 3 April, after
    // the change to summer time on 29 March. Adding fourteen times 24 hours to a winter day's end
    // would miss by an hour.
    ScopedVirtualClock clock(QDateTime(QDate(2026, 3, 20), QTime(15, 30), Qt::UTC));
    const QDateTime defaultDate = CreateOfferCubit::defaultExpirationDate(appClock().now());
    // The end of 3 April (summer time, UTC+2) is 21:59:59 UTC: the offer lasts its whole last day.
    EXPECT_EQ(defaultDate.toUTC(), QDateTime(QDate(2026, 4, 3), QTime(21, 59, 59), Qt::UTC));

    struct OfferDateCase {
        const char* name;
        // Empty when the user leaves the proposed date alone; the cubit then sends the default it
        // was created with.
        std::optional<QDate> typed;
        QDateTime sent;
    };
    // 27 March still has UTC+1, so 23:59:59 in Oslo is 22:59:59 UTC. 10 April has UTC+2, which
    // gives 21:59:59 UTC. The offset has to come from the chosen day, not from today.
    const OfferDateCase offerDateCases[] = {
        {"untouched default", std::nullopt, QDateTime(QDate(2026, 4, 3), QTime(21, 59, 59), Qt::UTC)},
        {"typed winter day", QDate(2026, 3, 27), QDateTime(QDate(2026, 3, 27), QTime(22, 59, 59), Qt::UTC)},
        {"typed summer day", QDate(2026, 4, 10), QDateTime(QDate(2026, 4, 10), QTime(21, 59, 59), Qt::UTC)},
    };
    for (const OfferDateCase& c : offerDateCases) {
        SCOPED_TRACE(c.name);
        // A new fake for each row, so that the check for exactly one update counts this row's
        // submit alone.
        auto fake = std::make_shared<SaleOfferFake>();
        auto cubit = CreateOfferCubit::create(fake->backend(), "o1", "store-t", "tenant-t", defaultDate);
        pumpEvents(5);
        if (c.typed)
            cubit->onExpirationDateChanged(*c.typed);
        const std::optional<Order> updated = runTask(cubit->onCreateOfferSubmitted());
        ASSERT_EQ(fake->updates.size(), 1);
        EXPECT_EQ(fake->updates.first().type, OrderTypeENUM::offer);
        ASSERT_TRUE(fake->updates.first().overrideValidUntil.has_value());
        EXPECT_EQ(fake->updates.first().overrideValidUntil->toQDateTime().toUTC(), c.sent);
        EXPECT_TRUE(updated.has_value());
        EXPECT_TRUE(fake->mails.isEmpty()) << "sending is off";
        cubit->close();
    }
}

TEST(SaleCreateOffer, AFailedMailStillGivesTheUpdatedOrderAndReportsTheMailError)
{
    ScopedVirtualClock clock;
    auto fake = std::make_shared<SaleOfferFake>();
    // The order's own address is where the recipient is taken from when the cubit loads, so it
    // must be set before create.
    fake->order.customerAddress.email = QStringLiteral("kari@example.no");
    fake->mailFails = true;
    auto cubit = CreateOfferCubit::create(fake->backend(), "o1", "store-t", "tenant-t",
                                          CreateOfferCubit::defaultExpirationDate(appClock().now()));
    pumpEvents(5);
    EXPECT_EQ(cubit->state().recipientEmail, QStringLiteral("kari@example.no"));
    // Sending starts switched off, so one toggle turns it on.
    cubit->onToggleSendOfferToRecipient();
    QList<AsyncStatus> seen;
    // Connected only after loading has settled, so the list holds nothing but the submit's own
    // changes: one inProgress, then one error. An extra change in between would fail the
    // comparison below.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { seen << cubit->state().createOfferState.status; });
    const std::optional<Order> updated = runTask(cubit->onCreateOfferSubmitted());
    ASSERT_TRUE(updated.has_value()) << "the sale must take the offer";
    EXPECT_EQ(updated->orderType, OrderTypeENUM::offer);
    EXPECT_EQ(fake->mails, QStringList{QStringLiteral("kari@example.no")});
    EXPECT_EQ(seen, (QList<AsyncStatus>{AsyncStatus::inProgress, AsyncStatus::error}));
    EXPECT_EQ(cubit->state().createOfferState.error, QStringLiteral("mail server down"));
    // Confirming again sends both again.
    fake->mailFails = false;
    runTask(cubit->onCreateOfferSubmitted());
    // The second submit repeats the order update too, not just the mail that failed. Two mails are
    // counted because the fake also records the attempt it refused.
    EXPECT_EQ(fake->updates.size(), 2);
    EXPECT_EQ(fake->mails.size(), 2);
    EXPECT_TRUE(cubit->state().createOfferState.isComplete());
    cubit->close();
}

// ---- The order's customer

// An open order "a1" of a company customer with its address on the order.
struct SaleOrderCustomerRig {
    // Declared before sale, whose initializer already calls backend() on it.
    std::shared_ptr<FakeSaleBackend> fake = std::make_shared<FakeSaleBackend>();
    std::shared_ptr<SaleCubit> sale = SaleCubit::create(fake->backend());
    std::shared_ptr<OrderCustomerEditCubit> cubit;
    // One entry for each ledger read. The reader writes here through a captured this, so a rig
    // must not be copied or moved after construction.
    QStringList ledgerReads;

    SaleOrderCustomerRig()
    {
        const Customer c = saleCompanyCustomer();
        fake->customers.insert(c.customerUid, c);
        Order o = saleOrder(QStringLiteral("a1"));
        // The order gets the same address as the customer card, which makes an unedited form count
        // as unchanged. Its e-mail is left unset, and the test of hasChanges builds on that.
        o.customerUid = c.customerUid;
        o.customerAddress.companyName = c.companyName;
        o.customerAddress.address = c.address;
        o.customerAddress.city = c.city;
        o.customerAddress.postalCode = c.postalCode;
        o.customerAddress.countryCode = c.countryCode;
        fake->orders.insert(o.orderUid, o);
        // Has to finish first: the edit cubit takes its customer and its starting address from the
        // sale's state.
        runTask(sale->onOpenOrder(o.orderUid, QStringLiteral("store-t")));
        cubit = OrderCustomerEditCubit::create(
            sale, [this](QString customerUid, QString storeUid, QString tenantUid) -> QCoro::Task<AccountingConfigs> {
                ledgerReads << customerUid + " " + storeUid + " " + tenantUid;
                co_return AccountingConfigs{QStringLiteral("15010")};
            });
        pumpEvents(5);
        // Opening the order leaves traces in the fake. They are wiped so that a test sees only
        // what its own steps caused.
        fake->calls.clear();
        fake->writes.clear();
    }
    ~SaleOrderCustomerRig()
    {
        // The edit cubit works on the sale, so it is closed before the sale is.
        cubit->close();
        sale->close();
    }
    AddressFormData opened() const { return cubit->state().initialCustomerAddress; }
};

TEST(SaleOrderCustomerEdit, OpensFromTheSaleAndReadsTheLedgerNumber)
{
    SaleOrderCustomerRig rig;
    EXPECT_EQ(rig.ledgerReads, QStringList{QStringLiteral("cust-k store-t tenant-t")});
    EXPECT_EQ(rig.cubit->state().accountingConfig.data->ledgerNumber, QStringLiteral("15010"));
    EXPECT_EQ(rig.cubit->state().customer.customerUid, QStringLiteral("cust-k"));
    EXPECT_FALSE(rig.cubit->state().hasChanges);
}

TEST(SaleOrderCustomerEdit, HasChangesFollowsWhatDiffersFromTheOrder)
{
    SaleOrderCustomerRig rig;
    const AddressFormData opened = rig.opened();
    // The second argument marks the edit as made by hand; the last step of this test leaves it out
    // and gets the opposite result for the same city.
    rig.cubit->onCustomerAddressChanged(opened.copyWith({.city = QStringLiteral("Bergen")}), true);
    EXPECT_TRUE(rig.cubit->state().hasChanges);
    rig.cubit->onCustomerAddressChanged(opened.copyWith({.city = QStringLiteral("Oslo")}), true);
    EXPECT_FALSE(rig.cubit->state().hasChanges) << "an edit undone";
    // The order has no e-mail; an empty one typed is the same.
    rig.cubit->onCustomerAddressChanged(opened.copyWith({.email = QString()}), true);
    EXPECT_FALSE(rig.cubit->state().hasChanges) << "a missing text counts as empty";
    rig.cubit->onCustomerContactChanged(saleCompanyCustomer().contacts.first());
    EXPECT_TRUE(rig.cubit->state().hasChanges) << "a contact change";
    rig.cubit->onCustomerContactChanged(std::nullopt);
    EXPECT_FALSE(rig.cubit->state().hasChanges);
    rig.cubit->onInvoiceAddressChanged(
        AddressFormData::empty().copyWith({.companyName = QStringLiteral("Faktura AS")}));
    EXPECT_TRUE(rig.cubit->state().hasChanges);
    // An address the sale sets is no manual change.
    rig.cubit->onCustomerAddressChanged(opened.copyWith({.city = QStringLiteral("Bergen")}));
    // The invoice address entered just before is still unsaved, yet the flag is false: a call
    // without the mark for a manual edit clears it as a whole.
    EXPECT_FALSE(rig.cubit->state().hasChanges);
}

TEST(SaleOrderCustomerEdit, SaveDecisions)
{
    // One row is one way through onSaved: what was edited, how the questions were answered, which
    // callbacks ran and in what order, and whether the order was written.
    struct SaleSaveCase {
        const char* name;
        // The edited order address.
        std::function<AddressFormData(const AddressFormData&)> edit;
        // Empty has two uses: the question was dismissed, or, in the first row, it is never put at
        // all.
        std::optional<bool> answer;
        bool updateReturnsCustomer = true;
        QStringList asked;
        OrderCustomerSaveOutcome outcome;
        bool addressesSent;
    };
    // Emptying the company name and filling in a person's names is what turns the order's customer
    // type from Company to Person. Such an edit gives the notice and skips the question about the
    // customer card.
    const auto toPerson = [](const AddressFormData& a) {
        return a.copyWith(
            {.companyName = QString(), .firstname = QStringLiteral("Kari"), .lastname = QStringLiteral("Nordmann")});
    };
    const auto moved = [](const AddressFormData& a) { return a.copyWith({.city = QStringLiteral("Bergen")}); };
    const QList<SaleSaveCase> saleSaveCases = {
        {"company to person: the notice, then saved",
         toPerson,
         std::nullopt,
         true,
         {"notice The customer type on the order was changed from Company to Person."},
         OrderCustomerSaveOutcome::addressesSent,
         true},
        {"yes: the customer card is updated too",
         moved,
         true,
         true,
         {"ask", "update Bergen"},
         OrderCustomerSaveOutcome::addressesSent,
         true},
        {"yes, update cancelled: nothing saved",
         moved,
         true,
         false,
         {"ask", "update Bergen"},
         OrderCustomerSaveOutcome::stopped,
         false},
        {"no: saved without the card", moved, false, true, {"ask"}, OrderCustomerSaveOutcome::addressesSent, true},
        {"dismissed: nothing saved", moved, std::nullopt, true, {"ask"}, OrderCustomerSaveOutcome::stopped, false},
    };
    for (const SaleSaveCase& c : saleSaveCases) {
        SCOPED_TRACE(c.name);
        SaleOrderCustomerRig rig;
        rig.cubit->onCustomerAddressChanged(c.edit(rig.opened()), true);
        ASSERT_TRUE(rig.cubit->state().hasChanges);
        QStringList asked;
        OrderCustomerSaveAsks asks;
        asks.showCustomerTypeChanged = [&asked](QString text) -> QCoro::Task<void> {
            // Only the first line of the notice is compared; whatever follows the first line break
            // is dropped.
            asked << "notice " + text.section(u'\n', 0, 0);
            co_return;
        };
        asks.askUpdateCustomer = [&asked, &c]() -> QCoro::Task<std::optional<bool>> {
            asked << QStringLiteral("ask");
            co_return c.answer;
        };
        asks.updateCustomer = [&asked, &c](AddressFormData address,
                                           Customer customer) -> QCoro::Task<std::optional<Customer>> {
            asked << "update " + address.city.value_or(QString());
            if (!c.updateReturnsCustomer)
                co_return std::nullopt;
            // Hands back the card with the new city, as a completed update would. An empty result
            // stands for a cancelled one, and then the order must stay unwritten.
            customer.city = address.city.value_or(QString());
            co_return customer;
        };
        asks.isOnScreen = [] { return true; };
        const OrderCustomerSaveOutcome outcome = runTask(rig.cubit->onSaved(std::move(asks)));
        pumpEvents(5);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(outcome, c.outcome);
        // Holds in both directions: a stopped save must leave no write at all, and a finished one
        // must leave at least one.
        EXPECT_EQ(!rig.fake->writes.isEmpty(), c.addressesSent);
        if (c.addressesSent) {
            ASSERT_TRUE(rig.fake->writes.last().customerAddress.has_value());
            EXPECT_EQ(rig.fake->writes.last().customerAddress->city, c.edit(rig.opened()).city.value_or(QString()));
        }
    }
}

TEST(SaleOrderCustomerEdit, AFailedContactChangeStopsTheSaveBeforeTheAddresses)
{
    SaleOrderCustomerRig rig;
    rig.fake->contacts.insert(QStringLiteral("contact-kari"), saleCompanyCustomer().contacts.first());
    // Makes the fake refuse updates of this order, which is how the contact change gets written.
    rig.fake->failing << QStringLiteral("updateOrder a1");
    rig.cubit->onCustomerContactChanged(saleCompanyCustomer().contacts.first());
    // Into exactly the customer card's address: no question.
    rig.cubit->onCustomerAddressChanged(AddressFormData::fromCustomer(saleCompanyCustomer())
                                            .copyWith({.email = QStringLiteral("post@nordmann.example")}),
                                        true);
    bool asked = false;
    OrderCustomerSaveAsks asks;
    asks.showCustomerTypeChanged = [&asked](QString) -> QCoro::Task<void> {
        asked = true;
        co_return;
    };
    asks.askUpdateCustomer = [&asked]() -> QCoro::Task<std::optional<bool>> {
        asked = true;
        co_return false;
    };
    asks.updateCustomer = [](AddressFormData, Customer) -> QCoro::Task<std::optional<Customer>> {
        co_return std::nullopt;
    };
    asks.isOnScreen = [] { return true; };
    const int writesBefore = rig.fake->writes.size();
    const OrderCustomerSaveOutcome outcome = runTask(rig.cubit->onSaved(std::move(asks)));
    pumpEvents(5);
    EXPECT_EQ(outcome, OrderCustomerSaveOutcome::stopped);
    // Only the contact was tried; no address write followed.
    ASSERT_EQ(rig.fake->writes.size(), writesBefore + 1);
    // The refused write is still recorded, so the count rises by one and the entry can be
    // inspected. It carries the contact and no address.
    EXPECT_EQ(rig.fake->writes.last().customerContactUid, QStringLiteral("contact-kari"));
    for (const OrderCreate& w : rig.fake->writes)
        EXPECT_FALSE(w.customerAddress.has_value());
}

TEST(SaleOrderCustomerEdit, OnlyAContactChangeSavesWithoutAnAddress)
{
    SaleOrderCustomerRig rig;
    rig.fake->contacts.insert(QStringLiteral("contact-kari"), saleCompanyCustomer().contacts.first());
    rig.cubit->onCustomerContactChanged(saleCompanyCustomer().contacts.first());
    OrderCustomerSaveAsks asks;
    // The other callbacks stay unset on purpose of this case: a save with nothing but a new
    // contact must not reach a notice or a question.
    asks.isOnScreen = [] { return true; };
    const OrderCustomerSaveOutcome outcome = runTask(rig.cubit->onSaved(std::move(asks)));
    EXPECT_EQ(outcome, OrderCustomerSaveOutcome::savedWithoutAddressChange);
}

// ---- Missing customer requirements

OrderItem saleLineNeeding(const QString& uid, QList<AllowedActionENUM> needs)
{
    // Replaces the allowed actions as a whole, so the requirements under test are exactly those
    // passed in.
    OrderItem item = saleLine(uid);
    item.allowedActions = std::move(needs);
    return item;
}

TEST(SaleCustomerRequirements, TheTextForWhatIsMissing)
{
    const Order order = saleOrder(QStringLiteral("o1"), {saleLineNeeding("a", {AllowedActionENUM::customerRequired})});
    SaleState none = saleStateWith(order);
    SaleState::Change withCustomer;
    // Has a uid and nothing else. The last row relies on the e-mail being empty.
    Customer kari;
    kari.customerUid = QStringLiteral("cust-k");
    withCustomer.selectedCustomer = Wrapped<Customer>(kari);
    const SaleState customer = none.copyWith(withCustomer);

    struct SaleMissingCase {
        const char* name;
        SaleState state;
        // Empty means the order's own lines are used, here the one that needs a customer. A list
        // with no lines is different: nothing is required then, so there is no text.
        std::optional<QList<OrderItem>> items;
        bool prePayment;
        std::optional<QString> text;
    };
    const QList<SaleMissingCase> saleMissingCases = {
        {"no customer, one line needing one", none, std::nullopt, false,
         QStringLiteral("A customer is required on sale of this product. Do you want to add a customer now?")},
        {"pre-payment", none, std::nullopt, true, QStringLiteral("Customer is required to take pre-payment")},
        {"no lines given", none, QList<OrderItem>{}, false, std::nullopt},
        {"no order", SaleState{}, std::nullopt, false, std::nullopt},
        {"e-mail missing on the customer", customer,
         QList<OrderItem>{saleLineNeeding("b", {AllowedActionENUM::customerEmailRequired})}, false,
         SaleCubit::missingCustomerInfoText(true, false, {MissingCustomerInfo::email})},
    };
    for (const SaleMissingCase& c : saleMissingCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(customerRequirementsMissingText(c.state, c.items, c.prePayment), c.text);
    }
}

} // namespace
} // namespace tallyra::test

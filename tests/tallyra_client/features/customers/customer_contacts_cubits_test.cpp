/*
 * Runs the cubits behind the customer address form, the contact form, the contact selection and
 * the TWO invoice activation without any widgets. Each test sets answers, delays or failures on
 * one FakeCustomerContactsOps, hands its backend to a cubit, and then reads both the cubit's state
 * and the calls the fake recorded. runTask is used where a submit should finish before the checks,
 * spawn where the test must look at the state while a call is still running. Time is the fixture's
 * virtual clock, so a test moves it with advance and then pumps events before it expects an answer
 * to show in the state.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "customer_contacts_fakes.h"
#include "customer_edit_fakes.h"
#include "data/models/tallyra_user.h"
#include "features/customers/address_form/customer_address_form_dialog.h"
#include "features/customers/contacts/customer_contact_form_cubit.h"
#include "features/customers/contacts/customer_contact_search.h"
#include "features/customers/contacts/two_invoice_activation.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_api/gen/CustomerAddressCreateRequestSchema.h"
#include "tallyra_api/gen/CustomerAddressUpdateRequestSchema.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The cubits get their functions from ops.backend(), and those functions point back at ops. A
// cubit made in a test body is a local of the test and so lets go of them before the fixture's
// members are destroyed.
class CustomerContactsCubitsTest : public ::testing::Test {
protected:
    void SetUp() override { useDevice(false); }
    // May be called again in the middle of a test: it starts from a fresh customerEditDevice() and
    // replaces both the device info and the user, so nothing of the previous setting is left. The
    // duplicate e-mail test does this once per row.
    void useDevice(bool duplicateCheck)
    {
        DeviceInfo info = customerEditDevice();
        info.tenantInfo.countryCode = QStringLiteral("NO");
        info.tenantInfo.settings.customerContactsEmailDuplicateCheck = duplicateCheck;
        runTask(device.device().setDeviceInfo(info));
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-c");
        device.user().setUser(user);
    }

    // Declared first, so the virtual clock is in place before the device context and the fake are
    // built, and goes away after them.
    ScopedVirtualClock clock;
    TestDeviceContext device;
    FakeCustomerContactsOps ops;
};

// ---- Stored addresses

TEST_F(CustomerContactsCubitsTest, AnAddressIsCreatedWithItsTypeAndUpdatedWithoutOne)
{
    // The form data says customerAddress while the cubit is opened for deliveryAddress. The two
    // differ on purpose: DELIVERY_ADDRESS in the request then shows that the type comes from the
    // cubit and not from the form.
    AddressFormData typed;
    typed.type = AddressType::customerAddress;
    typed.countryCode = QStringLiteral("NO");
    typed.address = QStringLiteral("Hytteveien 3");
    auto creating = std::make_shared<CustomerAddressFormCubit>(ops.backend(), QStringLiteral("cust-co"),
                                                               CustomerAddressTypeENUM::deliveryAddress);
    runTask(creating->onFormSubmitted(typed));
    // An ASSERT, since the next line dereferences the data, which is there only after a completed
    // save.
    ASSERT_TRUE(creating->state().address.isComplete());
    EXPECT_EQ(creating->state().address.data->customerAddressUid, QStringLiteral("addr-new"));
    ASSERT_TRUE(ops.sentAddressCreate.has_value());
    // The check goes through the JSON of the request schema, because an untouched field shows up
    // there as null or not at all, which the typed struct would not tell apart from the outside.
    const api::Json created = ops.sentAddressCreate->toTallyraCore().toJson();
    EXPECT_EQ(created.at("type"), "DELIVERY_ADDRESS");
    // Only what was typed has a value: the tenant's country and the street.
    QStringList given;
    // The keys are gathered in the order the object yields them and compared as a list, so the
    // expected order counts as well: it is not alphabetical, and an object that sorted its keys
    // would fail here.
    for (const auto& [key, value] : created.items())
        if (!value.is_null())
            given << QString::fromStdString(key);
    // Besides the client's uid of the new address.
    EXPECT_EQ(given, (QStringList{"address", "countryCode", "type", "customerAddressUid"})) << created.dump();

    // The fourth argument, an address uid, turns the same cubit into an edit: the submit ends in
    // updateAddress and no longer in createAddress. The typed data is reused and still holds a
    // type, which must not reach the update.
    auto editing = std::make_shared<CustomerAddressFormCubit>(
        ops.backend(), QStringLiteral("cust-co"), CustomerAddressTypeENUM::invoiceAddress, QStringLiteral("addr-1"));
    runTask(editing->onFormSubmitted(typed));
    EXPECT_TRUE(editing->state().address.isComplete());
    EXPECT_EQ(ops.calls.last(), QStringLiteral("updateAddress addr-1@cust-co"));
    ASSERT_TRUE(ops.sentAddressUpdate.has_value());
    const api::Json update = ops.sentAddressUpdate->toTallyraCore().toJson();
    // at() throws for a key that is not there, so contains is asked first. A missing type and a
    // null one are both accepted.
    EXPECT_TRUE(!update.contains("type") || update.at("type").is_null()) << update.dump();
}

TEST_F(CustomerContactsCubitsTest, ASecondSubmitWhileSavingSendsNothingAndAFailureKeepsTheText)
{
    // Keeps the first create waiting for 500 ms of virtual time. The fake records a call before it
    // waits, so a second create would show in ops.calls at once.
    ops.delays.insert(QStringLiteral("createAddress"), 500);
    auto cubit = std::make_shared<CustomerAddressFormCubit>(ops.backend(), QStringLiteral("cust-co"),
                                                            CustomerAddressTypeENUM::invoiceAddress);
    // Spawned and not run to the end: the first submit has to be still waiting when the second one
    // comes, and the clock moves only at the advance below.
    spawn(cubit->onFormSubmitted(AddressFormData{}));
    spawn(cubit->onFormSubmitted(AddressFormData{}));
    EXPECT_TRUE(cubit->state().address.isInProgress());
    EXPECT_EQ(cubit->state().progressText, AppLocalizations::current().creatingContact());
    // The advance makes the waiting create due, and the pumping lets its answer reach the cubit.
    // The exact comparison of the call list then proves that the second submit was dropped and not
    // merely put off.
    clock->advance(500);
    pumpEvents(5);
    EXPECT_EQ(ops.calls, QStringList{QStringLiteral("createAddress cust-co")});
    EXPECT_TRUE(cubit->state().address.isComplete());

    ops.delays.clear();
    ops.failures.insert(QStringLiteral("updateAddress"), customerEditRefusal(QStringLiteral("AddressGone")));
    auto editing = std::make_shared<CustomerAddressFormCubit>(
        ops.backend(), QStringLiteral("cust-co"), CustomerAddressTypeENUM::invoiceAddress, QStringLiteral("addr-1"));
    // The refusal carries its name into the message, so a failure made with AddressGone is
    // expected in the state as "Refused: AddressGone".
    runTask(editing->onFormSubmitted(AddressFormData{}));
    EXPECT_TRUE(editing->state().address.isError());
    EXPECT_EQ(editing->state().address.error, QStringLiteral("Refused: AddressGone"));
}

// ---- Contact form

struct DuplicateEmailCase {
    // Printed by the failing checks, so that a failure tells which row it belongs to.
    const char* name;
    bool checkOn;
    // The e-mail the form starts from; only a typed address that differs from it by more than case
    // and outer spaces leads to a search.
    QString openedWith;
    QString typed;
    // Returned for whatever is searched. The fake does not compare e-mails, so it is the cubit
    // that has to tell its own contact from another one among these.
    QList<CustomerContactWithCustomers> hits;
    bool failSearch;
    // Kept apart from the error, since a search may be made and still let the save through, as
    // when the only hit is the contact itself.
    bool searches;
    // Without a value the save is expected to go on to the update; with one, the save stops there
    // and this is the text shown.
    std::optional<QString> error;
};

// Each row opens the same contact, types one address and submits. The rows separate three
// questions: whether a search is made at all, whether a hit counts as a duplicate, and whether a
// failed search blocks the save. The last is answered with yes: the contact is not updated when
// the check could not be made.
TEST_F(CustomerContactsCubitsTest, TheDuplicateEmailCheckSearchesOnlyForAChangedAddress)
{
    // The contact that is opened in each row, so a hit with uid ct-1 is the edited contact itself
    // and must not be reported as a duplicate.
    const CustomerContact own = contactsFakeContact(QStringLiteral("ct-1"), QStringLiteral("Per"),
                                                    QStringLiteral("Hansen"), QStringLiteral("per@klubb.example"), {});
    const CustomerContact other =
        contactsFakeContact(QStringLiteral("ct-2"), QStringLiteral("Kari"), QStringLiteral("Nordmann"),
                            QStringLiteral("kari@klubb.example"), {});
    const QString inUse = AppLocalizations::current().customerContactEmailAlreadyInUseError(
        QStringLiteral("kari@klubb.example"), QStringLiteral("Kari Nordmann"));
    const DuplicateEmailCase cases[] = {
        {"checkOff",
         false,
         "per@klubb.example",
         "kari@klubb.example",
         {contactsFakeWithCustomers(other)},
         false,
         false,
         std::nullopt},
        {"emptied", true, "per@klubb.example", "  ", {contactsFakeWithCustomers(other)}, false, false, std::nullopt},
        {"onlyCaseAndSpaces",
         true,
         "per@klubb.example",
         " PER@Klubb.example ",
         {contactsFakeWithCustomers(other)},
         false,
         false,
         std::nullopt},
        {"hitIsItself",
         true,
         "per@klubb.example",
         "per.hansen@klubb.example",
         {contactsFakeWithCustomers(own)},
         false,
         true,
         std::nullopt},
        {"hitIsAnother",
         true,
         "per@klubb.example",
         "kari@klubb.example",
         {contactsFakeWithCustomers(own), contactsFakeWithCustomers(other)},
         false,
         true,
         inUse},
        {"searchFails",
         true,
         "per@klubb.example",
         "kari@klubb.example",
         {},
         true,
         true,
         QStringLiteral("Refused: SearchDown")},
    };
    for (const DuplicateEmailCase& c : cases) {
        // Set before the cubit is made, so the row's setting is in place from the cubit's first
        // moment.
        useDevice(c.checkOn);
        // Assigning a fresh fake drops the calls, sent searches and failures of the row before.
        // The object stays at the same address, so the backend made further down points at the
        // reset one.
        ops = FakeCustomerContactsOps{};
        ops.searchHits = c.hits;
        if (c.failSearch)
            ops.failures.insert(QStringLiteral("search"), customerEditRefusal(QStringLiteral("SearchDown")));
        CustomerContact opened = own;
        opened.email = c.openedWith;
        auto cubit = std::make_shared<CustomerContactFormCubit>(
            ops.backend(), CustomerContactFormData::fromCustomerContact(opened), std::nullopt);
        cubit->onEmailChanged(c.typed);
        runTask(cubit->onFormSubmitted());
        EXPECT_EQ(!ops.calls.filter(QStringLiteral("search")).isEmpty(), c.searches) << c.name;
        if (c.searches) {
            // value(0) gives a default entry for an empty list, so a search that was not sent
            // fails this check and does not stop the run.
            EXPECT_EQ(ops.sentSearches.value(0).email, c.typed.trimmed()) << c.name;
        }
        if (c.error) {
            EXPECT_EQ(cubit->state().busyState.error, c.error) << c.name;
            EXPECT_TRUE(ops.calls.filter(QStringLiteral("update")).isEmpty()) << c.name << ": nothing is changed";
        } else {
            EXPECT_TRUE(cubit->state().busyState.isComplete()) << c.name;
            EXPECT_TRUE(cubit->state().busyState.data->updated.has_value()) << c.name;
        }
    }
}

// The ending follows from two things: whether the form data has a contact uid, and whether the
// cubit was given a customer. No uid and no customer gives created, no uid with a customer gives
// createdAndAdded, a uid gives updated, and the delete call gives deleted.
TEST_F(CustomerContactsCubitsTest, TheFormEndsCreatedCreatedAndAddedUpdatedOrDeleted)
{
    CustomerContactFormData empty;
    auto alone = std::make_shared<CustomerContactFormCubit>(ops.backend(), empty, std::nullopt);
    alone->onFirstnameChanged(QStringLiteral("Siri"));
    alone->onLastnameChanged(QStringLiteral("Moe"));
    EXPECT_TRUE(alone->state().isNew());
    runTask(alone->onFormSubmitted());
    ASSERT_TRUE(alone->state().busyState.isComplete());
    // The fake builds the display name from the first and last name it was sent, so "Siri Moe"
    // proves that both typed names arrived in the request.
    EXPECT_EQ(alone->state().busyState.data->created->displayName, QStringLiteral("Siri Moe"));
    EXPECT_EQ(ops.calls.last(), QStringLiteral("create"));

    auto onCustomer = std::make_shared<CustomerContactFormCubit>(ops.backend(), empty, QStringLiteral("cust-co"));
    onCustomer->onFirstnameChanged(QStringLiteral("Siri"));
    onCustomer->onLastnameChanged(QStringLiteral("Moe"));
    runTask(onCustomer->onFormSubmitted());
    ASSERT_TRUE(onCustomer->state().busyState.data->createdAndAdded.has_value());
    EXPECT_EQ(ops.calls.last(), QStringLiteral("createOn cust-co"));
    // Delete is not offered for a contact opened for a customer.
    EXPECT_FALSE(onCustomer->state().showDelete());

    const CustomerContact per = contactsFakeContact(QStringLiteral("ct-1"), QStringLiteral("Per"),
                                                    QStringLiteral("Hansen"), QStringLiteral("per@klubb.example"), {});
    // A customer is given here too, but the contact already has a uid, so the save is an update
    // and not a second create on the customer.
    auto edited = std::make_shared<CustomerContactFormCubit>(
        ops.backend(), CustomerContactFormData::fromCustomerContact(per), QStringLiteral("cust-co"));
    edited->onMobileChanged(QStringLiteral("+4790011223"));
    runTask(edited->onFormSubmitted());
    ASSERT_TRUE(edited->state().busyState.data->updated.has_value());
    // The mobile was changed and the first name was not, yet both are in the request: the update
    // sends the form's values and not just the changes.
    EXPECT_EQ(ops.sentContact->mobile, QStringLiteral("+4790011223"));
    EXPECT_EQ(ops.sentContact->firstname, QStringLiteral("Per"));

    // A stand-alone contact linked to no customer may be deleted while untouched.
    auto unlinked = std::make_shared<CustomerContactFormCubit>(
        ops.backend(), CustomerContactFormData::fromCustomerContactWithCustomers(contactsFakeWithCustomers(per)),
        std::nullopt);
    // The data was made from a contact with its links, and that list is empty. Known and empty is
    // what switches the delete on, unlike the plain contact at the end of the test.
    EXPECT_TRUE(unlinked->state().enableDelete());
    unlinked->onCityChanged(QStringLiteral("O"));
    EXPECT_TRUE(unlinked->state().showDelete());
    EXPECT_FALSE(unlinked->state().enableDelete()) << "a change drops the links from the values";
    runTask(unlinked->onDeleteCustomerContact());
    EXPECT_TRUE(unlinked->state().busyState.data->deleted);
    EXPECT_EQ(ops.calls.last(), QStringLiteral("delete ct-1"));
    // Without links known (a plain contact), delete stays off.
    auto plain = std::make_shared<CustomerContactFormCubit>(
        ops.backend(), CustomerContactFormData::fromCustomerContact(per), std::nullopt);
    // Shown and enabled are two separate answers: the button is there for an existing contact
    // opened without a customer, but it can be pressed only when the links are known to be none.
    EXPECT_TRUE(plain->state().showDelete());
    EXPECT_FALSE(plain->state().enableDelete());
}

// ---- Selection

TEST_F(CustomerContactsCubitsTest, TheSelectionLinksReloadsAndSelects)
{
    Customer company = editCustomer(QStringLiteral("cust-co"), CustomerTypeENUM::company, {}, {});
    const CustomerContact per = contactsFakeContact(QStringLiteral("ct-1"), QStringLiteral("Per"),
                                                    QStringLiteral("Hansen"), QStringLiteral("per@klubb.example"), {});
    const CustomerContact kari =
        contactsFakeContact(QStringLiteral("ct-2"), QStringLiteral("Kari"), QStringLiteral("Nordmann"), {}, {});
    // The cubit takes its first list from the customer it is given, so the contacts must be on the
    // customer before the cubit is made.
    company.contacts = {per};
    auto cubit = std::make_shared<SelectCustomerContactCubit>(ops.backend(), company);
    EXPECT_EQ(cubit->state().customerContacts.data, QList<CustomerContact>{per}) << "no read at opening";
    EXPECT_FALSE(cubit->state().selectedCustomerContact.has_value());
    EXPECT_TRUE(ops.calls.isEmpty());

    // The fake's link call does not touch the listed contacts, so the list is set beforehand to
    // what the reload after the link should find.
    ops.listed = {per, kari};
    runTask(cubit->onAddExistingContact(contactsFakeWithCustomers(kari)));
    // The order matters: a listing made before the link had landed would come back without the
    // added contact.
    EXPECT_EQ(ops.calls, (QStringList{"link ct-2@cust-co", "list cust-co"}));
    EXPECT_EQ(cubit->state().customerContacts.data->size(), 2);
    EXPECT_EQ(cubit->state().selectedCustomerContact, kari);

    // A failed listing shows the error; the selection stays.
    ops.failures.insert(QStringLiteral("list"), customerEditRefusal(QStringLiteral("ListDown")));
    // The failure stays set in the fake until it is removed, so the reload that follows the
    // created contact further down fails as well.
    runTask(cubit->onRefreshCustomerContacts());
    EXPECT_EQ(cubit->state().customerContacts.error, QStringLiteral("Refused: ListDown"));
    EXPECT_EQ(cubit->state().selectedCustomerContact, kari);
    // A created contact is selected also when the listing failed.
    CustomerContact siri =
        contactsFakeContact(QStringLiteral("ct-3"), QStringLiteral("Siri"), QStringLiteral("Moe"), {}, {});
    // Siri is in no list the cubit could have read, so the selection can only come from the
    // contact passed in here.
    runTask(cubit->onCustomerContactCreated(siri));
    EXPECT_EQ(cubit->state().selectedCustomerContact, siri);
}

// ---- TWO invoice

class TwoInvoiceActivationTest : public CustomerContactsCubitsTest {
protected:
    // Returns the cubit with its request already sent and, as no delay is set for it, answered. A
    // failure of the request must therefore be set before this call, while one for the polls may
    // also be set afterwards. The contact carries no extension, and the request's answer is that
    // same contact, so activation has to be found by polling.
    std::shared_ptr<TwoInvoiceExtensionActivationCubit> started()
    {
        ops.polled = contactsFakeContact(QStringLiteral("ct-1"), QStringLiteral("Per"), QStringLiteral("Hansen"),
                                         QStringLiteral("per@klubb.example"), QStringLiteral("+4790011223"));
        auto cubit =
            std::make_shared<TwoInvoiceExtensionActivationCubit>(ops.backend(), ops.polled, QStringLiteral("cust-co"));
        spawn(cubit->onInit());
        pumpEvents(2);
        return cubit;
    }
    // Counts the polls that were started. The fake records a call before it waits or fails, so
    // failed and still unanswered polls are in the number too.
    int polls() const { return int(ops.calls.filter(QStringLiteral("poll")).size()); }
};

TEST_F(TwoInvoiceActivationTest, ARefusedRequestNeverPolls)
{
    ops.failures.insert(QStringLiteral("requestTwo"), customerEditRefusal(QStringLiteral("NoTwo")));
    auto cubit = started();
    EXPECT_EQ(cubit->state().activationState.error, QStringLiteral("Refused: NoTwo"));
    // Ten poll intervals of 3000 ms; a timer left running after the refusal would have polled by
    // then.
    clock->advance(30000);
    EXPECT_EQ(polls(), 0);
    EXPECT_FALSE(cubit->isPolling());
    EXPECT_EQ(ops.calls.value(0), QStringLiteral("requestTwo ct-1@cust-co@store-c"));
}

TEST_F(TwoInvoiceActivationTest, PollsEveryThreeSecondsUntilTheExtensionShows)
{
    // The first two reads answer without the extension and the third with it, so two polls must
    // leave the state in progress.
    ops.extensionFromRead = 3;
    auto cubit = started();
    EXPECT_TRUE(cubit->state().activationState.isInProgress());
    // 2999 ms and then one more pin the first poll to exactly one interval after the request: an
    // immediate poll would be counted here, and a late one would be missed after the next step.
    clock->advance(2999);
    EXPECT_EQ(polls(), 0) << "not at once";
    clock->advance(1);
    pumpEvents(2);
    EXPECT_EQ(polls(), 1);
    clock->advance(3000);
    pumpEvents(2);
    EXPECT_EQ(polls(), 2);
    EXPECT_TRUE(cubit->state().activationState.isInProgress());
    clock->advance(3000);
    pumpEvents(2);
    EXPECT_EQ(polls(), 3);
    ASSERT_TRUE(cubit->state().activationState.isComplete());
    EXPECT_TRUE(cubit->state().activationState.data->hasExtension());
    EXPECT_FALSE(cubit->isPolling());
    // Once the extension is seen the timer must have stopped, so ten more intervals leave the
    // count at three.
    clock->advance(30000);
    EXPECT_EQ(polls(), 3);
}

TEST_F(TwoInvoiceActivationTest, AFailedPollIsReportedAndClosingStopsTheTimer)
{
    auto cubit = started();
    // Set after the start and only for the poll, so the request itself has gone through and the
    // timer is running when the failure hits.
    ops.failures.insert(QStringLiteral("poll"), customerEditRefusal(QStringLiteral("Down")));
    clock->advance(3000);
    pumpEvents(2);
    EXPECT_TRUE(cubit->state().pollingError);
    cubit->close();
    EXPECT_FALSE(cubit->isPolling());
    clock->advance(30000);
    EXPECT_EQ(polls(), 1);
}

TEST_F(TwoInvoiceActivationTest, AnAnswerAfterClosingIsDropped)
{
    ops.extensionFromRead = 1;
    // The poll starts at 3000 ms and would answer at 8000 ms. The cubit is closed in between, and
    // the answer would carry the extension, so an answer that was let through would visibly change
    // the state.
    ops.delays.insert(QStringLiteral("poll"), 5000);
    auto cubit = started();
    clock->advance(3000);
    EXPECT_EQ(polls(), 1);
    const TwoInvoiceExtensionActivationState before = cubit->state();
    cubit->close();
    // Brings the clock to 8000 ms, when the waiting poll answers. The events are pumped before the
    // comparison, so the answer has had its chance to be applied.
    clock->advance(5000);
    pumpEvents(2);
    EXPECT_EQ(cubit->state(), before);
    EXPECT_EQ(polls(), 1);
}

// A request whose answer was lost: the contact is read every 3 seconds while the request may land,
// and no longer; not seen by then, the request is told as unseen, and nothing is sent again by itself.
TEST_F(TwoInvoiceActivationTest, ALostRequestIsLookedForOnlyWhileItMayLand)
{
    struct Case {
        const char* name;
        // The read from which the extension shows, counted from 1; 0 means that it does not show
        // at all.
        int extensionFromRead;
        bool seen;
    };
    const Case cases[] = {{"never confirmed", 0, false}, {"confirmed at the fifth read", 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fake, so calls and reads start over. With the reads of the first row
        // left in place, the second row would already be past its fifth read and would see the
        // extension at the first poll.
        ops.calls.clear();
        ops.reads = 0;
        ops.extensionFromRead = c.extensionFromRead;
        // A time-out leaves open whether the request landed, so the cubit stays in progress and
        // looks for the result. A refusal, as in the first test of this group, ends it without a
        // poll.
        ops.failures.insert(QStringLiteral("requestTwo"), std::make_exception_ptr(RequestTimedOutException()));
        auto cubit = started();
        EXPECT_TRUE(cubit->state().activationState.isInProgress());
        // Runs ten intervals past the time within which the request may land, so that a look going
        // on too long adds polls to the count. The events are pumped at each step, so a read is
        // answered before the next one is due.
        for (int ms = 0; ms < kWriteMayLandWithinMs + 30000; ms += 3000) {
            clock->advance(3000);
            pumpEvents(2);
        }
        const int read = polls();
        EXPECT_EQ(cubit->state().activationState.isComplete(), c.seen);
        EXPECT_EQ(cubit->state().requestUnseen, !c.seen);
        // Seen at the fifth read, the polling stops with five. Not seen, there is one read for
        // each whole interval that fits into the landing time.
        EXPECT_EQ(read, c.seen ? 5 : kWriteMayLandWithinMs / TwoInvoiceExtensionActivationCubit::kPollIntervalMs);
        clock->advance(30000);
        pumpEvents(2);
        EXPECT_EQ(polls(), read) << "the look has ended";
        EXPECT_EQ(ops.calls.filter(QStringLiteral("requestTwo")).size(), 1) << "not sent again by itself";
        if (!c.seen) {
            // The user's yes: asked once more, and looked for again.
            ops.failures.remove(QStringLiteral("requestTwo"));
            // The same cubit is started again, with the failure removed so that the request is
            // answered this time. The calls were not cleared, so two requests are expected in
            // total.
            runTask(cubit->onInit());
            EXPECT_EQ(ops.calls.filter(QStringLiteral("requestTwo")).size(), 2);
            EXPECT_FALSE(cubit->state().requestUnseen);
            EXPECT_TRUE(cubit->isPolling());
        }
        // In the first row the cubit is polling again at this point. Left open, its timer would go
        // on with the shared clock and add its polls to the next row's count.
        cubit->close();
    }
}

} // namespace

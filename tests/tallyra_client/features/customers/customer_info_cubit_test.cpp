/*
 * Runs CustomerInfoCubit against FakeCustomerInfoOps and compares two records: the backend calls
 * in their order (ops.calls) and the states the cubit published (published). SetUp stores one
 * company with two groups and a parent; a test changes that data or plants a failure, runs cubit
 * operations to their end with runTask and reads both records. Tests of a later operation start
 * from loaded(), which empties the records after the first load, so that what they compare comes
 * from their own steps. The last test checks CustomerShortcutsCubit in the same way, without a
 * backend.
 */
#include <gtest/gtest.h>

#include <memory>

#include "customer_info_fakes.h"
#include "data/models/tallyra_user.h"
#include "features/customers/info/customer_info_cubit.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The uids grp-1, grp-2 and cust-parent must match the keys SetUp inserts into the fake. The fake
// looks them up with QHash::value, which answers a default-constructed object for an unknown key,
// so a mistyped uid would show up as an empty name and not as a failed read.
Customer infoCompany()
{
    Customer c = editCustomer(QStringLiteral("cust-co"), CustomerTypeENUM::company, QStringLiteral("+4791234567"),
                              QStringLiteral("post@klubb.example"));
    c.displayName = QStringLiteral("Nordmarka Sykkelklubb");
    c.customerGroupUids = {QStringLiteral("grp-1"), QStringLiteral("grp-2")};
    c.customerParentUid = QStringLiteral("cust-parent");
    CustomerAddress a;
    a.customerAddressUid = QStringLiteral("addr-1");
    c.addresses = {a};
    return c;
}

class CustomerInfoCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-c");
        deviceContext.set(false);
        UserManager::instance().setUser(user);
        ops.customers.insert(QStringLiteral("cust-co"), infoCompany());
        Customer parent = editCustomer(QStringLiteral("cust-parent"), CustomerTypeENUM::company, {}, {});
        parent.displayName = QStringLiteral("Sykkelforbundet");
        ops.customers.insert(parent.customerUid, parent);
        ops.groups.insert(QStringLiteral("grp-1"), infoGroup(QStringLiteral("grp-1"), QStringLiteral("Klubber")));
        ops.groups.insert(QStringLiteral("grp-2"), infoGroup(QStringLiteral("grp-2"), QStringLiteral("Bedrift")));
    }

    // A cubit whose publications are recorded from the first one.
    std::shared_ptr<CustomerInfoCubit> recorded(bool openSale = false)
    {
        auto cubit = std::make_shared<CustomerInfoCubit>(ops.backend(), QStringLiteral("cust-co"), true, openSale);
        // Connected before the caller can run onInit, so the first in-progress state is caught
        // too. The lambda takes the raw pointer: a shared_ptr held by a connection of the cubit
        // itself would keep the cubit alive for good. Each state is appended as a copy, so later
        // changes do not touch the recorded ones.
        QObject::connect(cubit.get(), &CubitBase::changed, cubit.get(),
                         [this, c = cubit.get()] { published.append(c->state()); });
        return cubit;
    }
    // Gives a cubit that has its customer, groups and parent, with both records emptied. Failures
    // planted in ops before this call would hit the load; tests that want a later operation to
    // fail plant them afterwards.
    std::shared_ptr<CustomerInfoCubit> loaded()
    {
        auto cubit = recorded();
        runTask(cubit->onInit());
        published.clear();
        ops.calls.clear();
        return cubit;
    }

    CustomerEditDeviceContext deviceContext;
    FakeCustomerInfoOps ops;
    QList<CustomerInfoState> published;
};

TEST_F(CustomerInfoCubitTest, TheLoadShowsCustomerSettingsAndGroupsTogetherThenTheParent)
{
    auto cubit = recorded();
    runTask(cubit->onInit());
    EXPECT_EQ(ops.calls, (QStringList{"full", "group grp-1", "group grp-2", "parent cust-parent"}));
    // Four publications in this order: customer and settings in progress, both complete together
    // with the groups, parent in progress, parent complete. The indexes below rest on this count,
    // hence the ASSERT.
    ASSERT_EQ(published.size(), 4);
    EXPECT_TRUE(published[0].customer.isInProgress());
    EXPECT_TRUE(published[0].accountingConfig.isInProgress());
    EXPECT_TRUE(published[1].customer.isComplete());
    // The fake builds the number as ledgerNumber + "@" + store, so "1500@store-c" also shows which
    // store uid the cubit passed.
    EXPECT_EQ(published[1].accountingConfig.data->ledgerNumber, QStringLiteral("1500@store-c"));
    ASSERT_EQ(published[1].customerGroups.size(), 2);
    EXPECT_EQ(published[1].customerGroups[1].name, QStringLiteral("Bedrift"));
    // The customer already names a parent here, yet the parent's state is still idle: its read
    // starts after this publication.
    EXPECT_TRUE(published[1].parentCustomer.isIdle());
    EXPECT_TRUE(published[2].parentCustomer.isInProgress());
    EXPECT_EQ(published[3].parentCustomer.data->displayName, QStringLiteral("Sykkelforbundet"));
    // A first load has nothing to compare with and does not count as an update.
    EXPECT_FALSE(published[3].hasUpdatedCustomer);
}

TEST_F(CustomerInfoCubitTest, AFailedGroupReadFailsTheLoadAndAFailedParentReadDoesNot)
{
    // The read of grp-1 succeeds before this one fails. One failed group is enough to put the same
    // error on both customer and accountingConfig and to stop before the parent is read.
    ops.failures.insert(QStringLiteral("group grp-2"), customerEditRefusal(QStringLiteral("GroupGone")));
    auto cubit = recorded();
    runTask(cubit->onInit());
    EXPECT_TRUE(cubit->state().customer.isError());
    EXPECT_EQ(cubit->state().customer.error, QStringLiteral("Refused: GroupGone"));
    EXPECT_EQ(cubit->state().accountingConfig.error, QStringLiteral("Refused: GroupGone"));
    EXPECT_FALSE(ops.calls.contains(QStringLiteral("parent cust-parent")));

    // Entries in failures stay until removed, so the group failure has to go before the same cubit
    // can load again. This time the parent's error stays in parentCustomer and the customer itself
    // is complete.
    ops.failures.clear();
    ops.failures.insert(QStringLiteral("parent cust-parent"), customerEditRefusal(QStringLiteral("ParentGone")));
    runTask(cubit->onInit());
    EXPECT_TRUE(cubit->state().customer.isComplete());
    EXPECT_TRUE(cubit->state().parentCustomer.isError());
}

TEST_F(CustomerInfoCubitTest, ACustomerWithoutGroupsOrParentReadsNoGroupAndLeavesTheParentIdle)
{
    Customer plain = infoCompany();
    plain.customerGroupUids.clear();
    plain.customerParentUid.clear();
    // Same uid as the customer of SetUp, so the insert replaces it.
    ops.customers.insert(plain.customerUid, plain);
    auto cubit = recorded();
    runTask(cubit->onInit());
    EXPECT_EQ(ops.calls, QStringList{"full"});
    EXPECT_TRUE(cubit->state().customerGroups.isEmpty());
    EXPECT_TRUE(cubit->state().parentCustomer.isIdle());
}

TEST_F(CustomerInfoCubitTest, ARefreshTellsWhetherTheCustomerChanged)
{
    auto cubit = loaded();
    struct Step {
        const char* what;
        bool change;
        bool updated;
    };
    // The customer's e-mail changes before the second refresh only. The third reads the changed
    // customer again and finds it equal to the one held, so hasUpdatedCustomer must fall back to
    // false: it tells about the last refresh, not about the time since the load.
    const Step steps[] = {{"same", false, false}, {"changed", true, true}, {"same again", false, false}};
    for (const Step& step : steps) {
        if (step.change)
            ops.customers[QStringLiteral("cust-co")].email = QStringLiteral("ny@klubb.example");
        runTask(cubit->onRefresh());
        EXPECT_EQ(cubit->state().hasUpdatedCustomer, step.updated) << step.what;
    }
    // A refresh publishes no in-progress state first.
    for (const CustomerInfoState& s : published)
        EXPECT_FALSE(s.customer.isInProgress());
}

TEST_F(CustomerInfoCubitTest, AFailedReadAfterAGoodWriteFailsTheOperationAndKeepsTheCustomer)
{
    auto cubit = loaded();
    // The address is deleted in the fake before this failure is met: the write passes, the read
    // after it throws. The cubit therefore still holds the one address it loaded while the stored
    // customer has none.
    ops.failures.insert(QStringLiteral("full"), customerEditRefusal(QStringLiteral("ReadDown")));
    CustomerAddress address;
    address.customerAddressUid = QStringLiteral("addr-1");
    runTask(cubit->onDeleteAddress(address));
    EXPECT_EQ(ops.calls, (QStringList{"deleteAddress addr-1", "full"}));
    EXPECT_TRUE(cubit->state().customerAddressDeleteState.isError());
    EXPECT_EQ(cubit->state().customerAddressDeleteState.error, QStringLiteral("Refused: ReadDown"));
    EXPECT_EQ(cubit->state().customer.data->addresses.size(), 1);
    EXPECT_FALSE(cubit->state().hasUpdatedCustomer);

    ops.failures.clear();
    // The fake finds no address left to remove and still succeeds. The read now works and brings
    // the empty list, which differs from the one address still held, so the customer counts as
    // updated.
    runTask(cubit->onDeleteAddress(address));
    EXPECT_TRUE(cubit->state().customerAddressDeleteState.isComplete());
    EXPECT_TRUE(cubit->state().customer.data->addresses.isEmpty());
    EXPECT_TRUE(cubit->state().hasUpdatedCustomer);
}

TEST_F(CustomerInfoCubitTest, AContactChangeNamesTheContactAndReadsTheCustomerAgain)
{
    auto cubit = loaded();
    CustomerContact contact;
    contact.customerContactUid = QStringLiteral("contact-7");
    contact.displayName = QStringLiteral("Kari Nordmann");
    // The fake only records addContact and leaves the customer as it was, so the customer read
    // back equals the one held. hasUpdatedCustomer is expected to be true all the same, unlike
    // after a refresh that reads equal data.
    runTask(cubit->onAddContactToCustomer(contact));
    EXPECT_EQ(ops.calls, (QStringList{"addContact contact-7", "full"}));
    ASSERT_GE(published.size(), 2);
    EXPECT_TRUE(published.first().customerContactAddState.isInProgress());
    EXPECT_TRUE(cubit->state().customerContactAddState.isComplete());
    EXPECT_TRUE(cubit->state().hasUpdatedCustomer);

    ops.calls.clear();
    ops.failures.insert(QStringLiteral("full"), customerEditRefusal(QStringLiteral("ReadDown")));
    runTask(cubit->onRemoveContact(contact));
    EXPECT_EQ(ops.calls, (QStringList{"removeContact contact-7", "full"}));
    EXPECT_TRUE(cubit->state().customerContactRemoveState.isError());
    EXPECT_EQ(cubit->state().customerContactRemoveState.error, QStringLiteral("Refused: ReadDown"));
}

TEST_F(CustomerInfoCubitTest, AGroupChangeCompletesAndThenRefreshesEverything)
{
    Customer plain = infoCompany();
    // Starts with grp-1 alone, so that the fake's groupChange, which appends the uid to the stored
    // customer, takes the group list from one to two.
    plain.customerGroupUids = {QStringLiteral("grp-1")};
    ops.customers.insert(plain.customerUid, plain);
    auto cubit = loaded();
    runTask(cubit->onAddCustomerToCustomerGroup(ops.groups.value(QStringLiteral("grp-2"))));
    // Waits for the second group to show, so that the checks below see the state the refresh
    // brought.
    pumpUntil([&] { return cubit->state().customerGroups.size() == 2; });
    EXPECT_EQ(ops.calls,
              (QStringList{"groupChange grp-2", "full", "group grp-1", "group grp-2", "parent cust-parent"}));
    bool sawComplete = false;
    // Looks for the publication that carried the outcome. It still has one group because it comes
    // before the new read, and the last state is idle again, so a listener has to take the outcome
    // when it is published.
    for (const CustomerInfoState& s : published)
        if (s.addCustomerToCustomerGroup.isComplete()) {
            sawComplete = true;
            EXPECT_EQ(s.addCustomerToCustomerGroup.result->name, QStringLiteral("Bedrift"));
            EXPECT_EQ(s.customerGroups.size(), 1) << "the group state comes before the refresh";
        }
    EXPECT_TRUE(sawComplete);
    EXPECT_TRUE(cubit->state().hasUpdatedCustomer);
    EXPECT_TRUE(cubit->state().addCustomerToCustomerGroup.isIdle());
}

TEST_F(CustomerInfoCubitTest, LoyaltyPointsAreReadOnlyForACustomerWithALoyaltyId)
{
    auto cubit = loaded();
    // Without a loyaltyId in the customer held by the cubit nothing is asked and the state stays
    // idle.
    runTask(cubit->onRefreshCustomerLoyaltyPoints());
    EXPECT_TRUE(ops.calls.isEmpty());
    EXPECT_TRUE(cubit->state().customerLoyaltyPoints.isIdle());

    ops.customers[QStringLiteral("cust-co")].loyaltyId = QStringLiteral("LOY-77");
    // The new loyaltyId is so far only in the fake; the cubit decides by its own copy of the
    // customer, so it has to read it again first. The calls of that refresh are then dropped to
    // leave the loyalty call alone in the list.
    runTask(cubit->onRefresh());
    ops.calls.clear();
    runTask(cubit->onRefreshCustomerLoyaltyPoints());
    EXPECT_EQ(ops.calls, QStringList{"loyalty cust-co"});
    EXPECT_EQ(cubit->state().customerLoyaltyPoints.data->balance, 250000);
}

TEST_F(CustomerInfoCubitTest, OperationOutcomesAreSeenByOnePublicationOnly)
{
    auto cubit = loaded();
    ops.failures.insert(QStringLiteral("print cust-co on printer-9"), customerEditRefusal(QStringLiteral("NoPrinter")));
    runTask(cubit->onPrintMembershipLabel(QStringLiteral("printer-9")));
    EXPECT_TRUE(cubit->state().customerMembershipLabelPrintState.isError());
    // An unrelated change publishes the next state, and the print error is gone from it: an
    // outcome lives for one publication.
    cubit->onServiceOrderChanged();
    EXPECT_TRUE(cubit->state().customerMembershipLabelPrintState.isIdle());
    EXPECT_TRUE(cubit->state().hasChangedServiceOrder);
    // The flag is already set, so a second call has nothing new to say and must not publish.
    const qsizetype before = published.size();
    cubit->onServiceOrderChanged();
    EXPECT_EQ(published.size(), before);

    runTask(cubit->onDeleteCustomer());
    EXPECT_TRUE(cubit->state().customerDeleteState.isComplete());
    // The subject carries the display name, which a message can use after the customer is gone.
    EXPECT_EQ(cubit->state().customerDeleteState.subject.toString(), QStringLiteral("Nordmarka Sykkelklubb"));
    EXPECT_EQ(ops.calls.last(), QStringLiteral("delete cust-co"));
}

TEST_F(CustomerInfoCubitTest, TheExtensionTakesTheCustomerOfTheAnswerAndNamesTheCode)
{
    auto cubit = loaded();
    runTask(cubit->onActivateExtension(CustomerExtensionCodeENUM::twoInvoice));
    // No "full" follows the extension call: the customer comes from the answer itself. The groups
    // are not read again either, and the two already held must survive the change.
    EXPECT_EQ(ops.calls, QStringList{"extension store-c"});
    EXPECT_TRUE(cubit->state().customerExtensionAddState.isComplete());
    EXPECT_EQ(cubit->state().customerExtensionAddState.subject.toInt(), int(CustomerExtensionCodeENUM::twoInvoice));
    EXPECT_TRUE(cubit->state().customer.data->hasTwoInvoiceExtension());
    EXPECT_TRUE(cubit->state().hasUpdatedCustomer);
    EXPECT_EQ(cubit->state().customerGroups.size(), 2);
}

TEST_F(CustomerInfoCubitTest, TheOpenSaleFlagNeverChanges)
{
    auto cubit = recorded(true);
    runTask(cubit->onInit());
    runTask(cubit->onRefresh());
    EXPECT_TRUE(cubit->state().isOpenSaleCustomer);
}

TEST(CustomerShortcutsCubitTest, EveryPressIsSeenAlsoTheSameTwice)
{
    auto cubit = std::make_shared<CustomerShortcutsCubit>();
    QList<std::optional<CustomerShortcutENUM>> seen;
    // The lambda refers to the local shared_ptr and does not copy it, so the connection does not
    // keep the cubit alive.
    QObject::connect(cubit.get(), &CubitBase::changed, cubit.get(), [&] { seen.append(cubit->state()); });
    cubit->onCreateNewShortcutActivated();
    cubit->onCreateNewShortcutActivated();
    QList<std::optional<CustomerShortcutENUM>> presses;
    // Empty states between presses are left out. Two equal presses can count as two because the
    // state goes back to empty, as the last check shows; were the press left standing, the second
    // would be no change of state.
    for (const auto& s : seen)
        if (s)
            presses.append(s);
    EXPECT_EQ(presses.size(), 2);
    EXPECT_FALSE(cubit->state().has_value());
}

} // namespace

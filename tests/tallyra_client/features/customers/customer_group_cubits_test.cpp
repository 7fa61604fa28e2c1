/*
 * Tests the cubits behind the customer group dialogs and lists by driving them against a fake
 * backend and checking both the requests sent and the states published. The fixture fills the fake
 * with two groups, and record() copies the state on each change so that a test can count how often
 * an outcome was published. Failures and gates are set in the fake under the name of an operation,
 * such as "list" or "members". They must be in place before the call they are meant to affect.
 */
#include <gtest/gtest.h>

#include <memory>

#include "customer_edit_fakes.h"
#include "customer_group_fakes.h"
#include "features/customers/groups/customer_group_cubits.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// The code comes back in the error text the tests compare: "ErrTimeout" is expected as "Refused:
// ErrTimeout".
std::exception_ptr groupCubitFailure(const char* code) { return customerEditRefusal(QString::fromUtf8(code)); }

// One typed name with the two answers expected for it: whether it may be submitted, and whether it
// counts as the name of an existing group.
struct GroupSameNameCase {
    const char* name;
    const char* typed;
    bool canSubmit;
    bool sameName;
};

class CustomerGroupCreateRules : public ::testing::TestWithParam<GroupSameNameCase> {};

TEST_P(CustomerGroupCreateRules, SubmitAndTheSameNameNoteFollowTheTypedName)
{
    const GroupSameNameCase& c = GetParam();
    CustomerGroupCreateState s;
    // The second group is stored with spaces around its name, so the cases show that stored names
    // are trimmed for the comparison as well as typed ones.
    s.initState = AsyncData<QList<CustomerGroup>>::complete(
        {fakeCustomerGroup(QStringLiteral("g1"), QStringLiteral("Gold")),
         fakeCustomerGroup(QStringLiteral("g2"), QStringLiteral(" Silver "))});
    s.formData.name = QString::fromUtf8(c.typed);
    EXPECT_EQ(s.canSubmit(), c.canSubmit);
    EXPECT_EQ(s.hasExistingCustomerGroupWithSameName(), c.sameName);
    // Before the groups have loaded there is no note.
    s.initState = AsyncData<QList<CustomerGroup>>::inProgress();
    // The typed name is still the same here, so for "Gold" the note goes away only because the
    // group list is no longer available.
    EXPECT_FALSE(s.hasExistingCustomerGroupWithSameName());
}

// The two answers are independent. Three spaces may be submitted though they match no group, and
// "Gold" may be submitted although it exists. Case counts: "gold" does not match "Gold". The last
// argument turns name into the test's suffix, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Names, CustomerGroupCreateRules,
                         ::testing::Values(GroupSameNameCase{"empty", "", false, false},
                                           GroupSameNameCase{"spacesOnly", "   ", true, false},
                                           GroupSameNameCase{"exact", "Gold", true, true},
                                           GroupSameNameCase{"goldWithSpaces", "  Gold ", true, true},
                                           GroupSameNameCase{"lowerCase", "gold", true, false},
                                           GroupSameNameCase{"storedWithSpaces", "Silver", true, true},
                                           GroupSameNameCase{"other", "Bronze", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class CustomerGroupCubitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sets the tenant "tenant-c", which the tests expect to find in the requests.
        deviceContext.set(false);
        ops.groups = {fakeCustomerGroup(QStringLiteral("grp-1"), QStringLiteral("Gold")),
                      fakeCustomerGroup(QStringLiteral("grp-2"), QStringLiteral("Silver"))};
        // Only grp-1 gets members, and the open dialog tests therefore work on that group.
        ops.members.insert(QStringLiteral("grp-1"),
                           {fakeGroupMember(QStringLiteral("c-1"), QStringLiteral("Ingrid Solberg")),
                            fakeGroupMember(QStringLiteral("c-2"), QStringLiteral("Lars Eriksen"))});
    }

    // Appends a copy of the whole state at each change from now on; earlier changes are not seen.
    // The list is held by reference and must outlive the cubit, which the fixture's lists do for
    // cubits local to a test.
    template <class C>
    void record(const std::shared_ptr<C>& cubit, QList<typename std::decay_t<decltype(cubit->state())>>& into)
    {
        // The cubit is also the context object, so the connection ends with it. The lambda holds a
        // raw pointer because a shared_ptr stored in the cubit's own connection would keep the
        // cubit alive forever.
        QObject::connect(cubit.get(), &CubitBase::changed, cubit.get(),
                         [&into, c = cubit.get()] { into.append(c->state()); });
    }

    // Recording starts after the load and calls is emptied, so a test sees only what its own
    // operations cause. The other records in ops are not cleared and still hold the requests of
    // the load.
    std::shared_ptr<CustomerGroupOpenCubit> loadedGroup()
    {
        auto cubit = std::make_shared<CustomerGroupOpenCubit>(ops.backend(), QStringLiteral("grp-1"));
        runTask(cubit->onInit());
        record(cubit, openStates);
        ops.calls.clear();
        return cubit;
    }

    // Counts recorded states, not transitions: a status that stays through three published states
    // counts three times. A count of 1 therefore proves that the outcome was published and that
    // the next state no longer carried it.
    int countOf(AsyncStatus status, AsyncState<> CustomerGroupOpenState::*field) const
    {
        int n = 0;
        for (const CustomerGroupOpenState& s : openStates)
            n += (s.*field).status == status ? 1 : 0;
        return n;
    }

    // Declared first, so the device context is built before the other members and destroyed after
    // them.
    CustomerEditDeviceContext deviceContext;
    FakeCustomerGroupOps ops;
    QList<CustomerGroupOpenState> openStates;
    QList<CustomerGroupCreateState> createStates;
};

TEST_F(CustomerGroupCubitsTest, TheCreateDialogLoadsOnePageOfAllGroupsAndCreatesTheNameAsTyped)
{
    auto cubit = std::make_shared<CustomerGroupCreateCubit>(ops.backend());
    runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().initState.isComplete());
    EXPECT_EQ(cubit->state().initState.data->size(), 2);
    ASSERT_EQ(ops.sentListOptions.size(), 1);
    // The dialog compares names against all groups, so it asks for one very large page and leaves
    // page number and sorting unset.
    EXPECT_EQ(ops.sentListOptions.first().pageSize, 9999);
    EXPECT_FALSE(ops.sentListOptions.first().pageNumber.has_value());
    EXPECT_FALSE(ops.sentListOptions.first().sortBy.has_value());
    EXPECT_EQ(ops.sentTenants.first(), "tenant-c");

    // Recording begins after the load, so createStates holds only the edit and the creation.
    record(cubit, createStates);
    cubit->onNameChanged(QStringLiteral(" Gold "));
    // The typed " Gold " matches the existing "Gold", yet the creation below is still sent: the
    // note informs and does not block.
    EXPECT_TRUE(cubit->state().hasExistingCustomerGroupWithSameName());
    runTask(cubit->onCreateCustomerGroup());
    ASSERT_EQ(ops.sentCreates.size(), 1);
    EXPECT_EQ(ops.sentCreates.first().name, QStringLiteral(" Gold ")) << "not trimmed";
    ASSERT_TRUE(cubit->state().createCustomerGroupState.isComplete());
    EXPECT_EQ(cubit->state().createCustomerGroupState.result->customerGroupUid, "grp-new");
    int completes = 0;
    for (const CustomerGroupCreateState& s : createStates)
        completes += s.createCustomerGroupState.isComplete() ? 1 : 0;
    // Exactly one recorded state is complete, so a listener reacting to completion runs once.
    EXPECT_EQ(completes, 1);
    // The next edit returns the finished creation to idle.
    cubit->onNameChanged(QStringLiteral("Gold 2"));
    EXPECT_TRUE(cubit->state().createCustomerGroupState.isIdle());
}

TEST_F(CustomerGroupCubitsTest, AFailedCreateKeepsTheNameAndAFailedLoadCanBeRetried)
{
    ops.failures.insert(QStringLiteral("list"), groupCubitFailure("ErrUnavailable"));
    auto cubit = std::make_shared<CustomerGroupCreateCubit>(ops.backend());
    runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().initState.isError());
    EXPECT_EQ(cubit->state().initState.error, QStringLiteral("Refused: ErrUnavailable"));
    // With the failure gone, the same cubit can load again through a second onInit(), with no need
    // for a new one.
    ops.failures.clear();
    runTask(cubit->onInit());
    ASSERT_TRUE(cubit->state().initState.isComplete());

    ops.failures.insert(QStringLiteral("create"), groupCubitFailure("ErrInvalidName"));
    cubit->onNameChanged(QStringLiteral("Bronze"));
    runTask(cubit->onCreateCustomerGroup());
    EXPECT_EQ(cubit->state().createCustomerGroupState.error, QStringLiteral("Refused: ErrInvalidName"));
    // The typed name must survive the refusal so that the user can correct it and try again.
    EXPECT_EQ(cubit->state().formData.name, "Bronze");
    EXPECT_EQ(cubit->state().initState.data->size(), 2) << "the loaded groups stay";
}

TEST_F(CustomerGroupCubitsTest, OpeningReadsTheGroupAllGroupsAndAllMembersInTurn)
{
    auto cubit = std::make_shared<CustomerGroupOpenCubit>(ops.backend(), QStringLiteral("grp-1"));
    runTask(cubit->onInit());
    // An exact comparison, so an extra, missing or reordered request fails the test.
    EXPECT_EQ(ops.calls, QStringList({"get", "list", "members"}));
    EXPECT_EQ(ops.sentListOptions.first().pageSize, 9999);
    EXPECT_EQ(ops.sentMemberPageSizes, QList<qint64>({9999}));
    EXPECT_FALSE(ops.sentMemberOptions.first().pageNumber.has_value());
    EXPECT_FALSE(ops.sentMemberOptions.first().sortBy.has_value());
    const CustomerGroupOpenState& s = cubit->state();
    ASSERT_TRUE(s.data.isComplete());
    EXPECT_EQ(s.data.data->customerGroup.name, "Gold");
    EXPECT_EQ(s.allCustomerUidsInGroup(), QStringList({"c-1", "c-2"}));
    EXPECT_TRUE(s.isCustomerAdded(QStringLiteral("c-2")));
    EXPECT_FALSE(s.isCustomerAdded(QStringLiteral("c-3")));

    // Only the last of the three reads fails, yet the whole load ends in error, even though an
    // earlier load had succeeded.
    ops.failures.insert(QStringLiteral("members"), groupCubitFailure("ErrTimeout"));
    runTask(cubit->onInit());
    EXPECT_EQ(cubit->state().data.error, QStringLiteral("Refused: ErrTimeout"));
}

TEST_F(CustomerGroupCubitsTest, RenameAddRemoveAndDeleteEachPublishTheirOutcomeOnce)
{
    // calls is empty at this point, which is why the list checked after the add begins with the
    // rename's "update".
    auto cubit = loadedGroup();
    runTask(cubit->onCustomerGroupNameChanged(QStringLiteral("Platinum")));
    EXPECT_EQ(ops.sentUpdates.first().name, QStringLiteral("Platinum"));
    // The new name and the finished rename come in one state.
    ASSERT_FALSE(openStates.isEmpty());
    EXPECT_TRUE(openStates.last().customerGroupNameSaveState.isComplete());
    EXPECT_EQ(openStates.last().data.data->customerGroup.name, "Platinum");
    // The rename replaces the group's name without losing the list of all groups loaded with it.
    EXPECT_EQ(openStates.last().data.data->allCustomerGroups.size(), 2);
    EXPECT_EQ(countOf(AsyncStatus::complete, &CustomerGroupOpenState::customerGroupNameSaveState), 1);

    runTask(cubit->onCustomersAdded({QStringLiteral("c-3"), QStringLiteral("c-4")}));
    ASSERT_EQ(ops.sentChanges.size(), 1);
    EXPECT_EQ(ops.sentChanges.first().addCustomerUids, QList<QString>({"c-3", "c-4"}));
    EXPECT_TRUE(ops.sentChanges.first().removeCustomerUids.isEmpty());
    // The rename needed one request and read nothing again. Adding sends the change and then reads
    // the members afresh, which is where c-3 and c-4 in the next check come from.
    EXPECT_EQ(ops.calls, QStringList({"update", "change", "members"}));
    EXPECT_EQ(cubit->state().allCustomerUidsInGroup(), QStringList({"c-1", "c-2", "c-3", "c-4"}));
    EXPECT_EQ(countOf(AsyncStatus::complete, &CustomerGroupOpenState::addCustomersState), 1);
    // Each operation has its own state field. Had the rename stayed complete, the states published
    // by the add would have repeated its outcome.
    EXPECT_TRUE(cubit->state().customerGroupNameSaveState.isIdle()) << "an older outcome went back to idle";

    runTask(cubit->onCustomersRemoved({QStringLiteral("c-1")}));
    EXPECT_EQ(ops.sentChanges.last().removeCustomerUids, QList<QString>({"c-1"}));
    EXPECT_TRUE(ops.sentChanges.last().addCustomerUids.isEmpty());
    EXPECT_EQ(cubit->state().allCustomerUidsInGroup(), QStringList({"c-2", "c-3", "c-4"}));
    EXPECT_EQ(countOf(AsyncStatus::complete, &CustomerGroupOpenState::removeCustomersState), 1);
    EXPECT_TRUE(cubit->state().addCustomersState.isIdle());

    runTask(cubit->onCustomerGroupDeleted());
    EXPECT_TRUE(cubit->state().deleteCustomerGroupState.isComplete());
    EXPECT_EQ(countOf(AsyncStatus::complete, &CustomerGroupOpenState::deleteCustomerGroupState), 1);
    // The deletion publishes one state in progress and one complete, with no repeats.
    EXPECT_EQ(countOf(AsyncStatus::inProgress, &CustomerGroupOpenState::deleteCustomerGroupState), 1);
}

// One way an operation can fail: failingCall names the fake operation that refuses, run starts the
// cubit's operation, and field points to the state member that must carry the error. The pointer
// to member lets one test body check four different fields.
struct GroupFailureCase {
    const char* name;
    const char* failingCall;
    AsyncState<> CustomerGroupOpenState::*field;
    std::function<QCoro::Task<void>(CustomerGroupOpenCubit&)> run;
};

// WithParamInterface adds the parameter to the existing fixture, so these tests get the same
// SetUp(), loadedGroup() and countOf().
class CustomerGroupOpenFailures : public CustomerGroupCubitsTest,
                                  public ::testing::WithParamInterface<GroupFailureCase> {};

TEST_P(CustomerGroupOpenFailures, AFailureIsReportedOnceAndKeepsTheLoadedContent)
{
    const GroupFailureCase& c = GetParam();
    auto cubit = loadedGroup();
    // A copy, because the state is expected to change while the operation runs and the content is
    // compared afterwards.
    const CustomerGroupOpenData before = *cubit->state().data.data;
    // Set only after loadedGroup(), since a failing "members" would otherwise already break the
    // load.
    ops.failures.insert(QString::fromUtf8(c.failingCall), groupCubitFailure("ErrForbidden"));
    runTask(c.run(*cubit));
    EXPECT_EQ((cubit->state().*c.field).error, QStringLiteral("Refused: ErrForbidden"));
    EXPECT_EQ(countOf(AsyncStatus::error, c.field), 1);
    ASSERT_TRUE(cubit->state().data.isComplete());
    EXPECT_EQ(*cubit->state().data.data, before);
}

// Adding and removing each appear twice, because they consist of two requests: "change" may be
// refused, or "change" succeeds and the following "members" fails. In both cases the loaded member
// list must stay as it was.
INSTANTIATE_TEST_SUITE_P(
    Operations, CustomerGroupOpenFailures,
    ::testing::Values(
        GroupFailureCase{"rename", "update", &CustomerGroupOpenState::customerGroupNameSaveState,
                         [](CustomerGroupOpenCubit& c) { return c.onCustomerGroupNameChanged(QStringLiteral("X")); }},
        GroupFailureCase{"delete", "delete", &CustomerGroupOpenState::deleteCustomerGroupState,
                         [](CustomerGroupOpenCubit& c) { return c.onCustomerGroupDeleted(); }},
        GroupFailureCase{"add", "change", &CustomerGroupOpenState::addCustomersState,
                         [](CustomerGroupOpenCubit& c) { return c.onCustomersAdded({QStringLiteral("c-9")}); }},
        // The change was made, but the members could not be read again: reported as failed.
        GroupFailureCase{"addThenReadFails", "members", &CustomerGroupOpenState::addCustomersState,
                         [](CustomerGroupOpenCubit& c) { return c.onCustomersAdded({QStringLiteral("c-9")}); }},
        GroupFailureCase{"remove", "change", &CustomerGroupOpenState::removeCustomersState,
                         [](CustomerGroupOpenCubit& c) { return c.onCustomersRemoved({QStringLiteral("c-1")}); }},
        GroupFailureCase{"removeThenReadFails", "members", &CustomerGroupOpenState::removeCustomersState,
                         [](CustomerGroupOpenCubit& c) { return c.onCustomersRemoved({QStringLiteral("c-1")}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerGroupCubitsTest, AClosedControllerPublishesNothingWhenTheAnswerComesLate)
{
    // The gate must exist before the cubit is created, so that its first read is held open.
    ops.gates.insert(QStringLiteral("get"), Completer<bool>());
    auto open = CustomerGroupOpenCubit::create(ops.backend(), QStringLiteral("grp-1"));
    record(open, openStates);
    pumpEvents(5);
    EXPECT_TRUE(open->state().data.isInProgress());
    // Added only now, while the open cubit is still waiting at "get"; it holds the create dialog's
    // load.
    ops.gates.insert(QStringLiteral("list"), Completer<bool>());
    auto create = CustomerGroupCreateCubit::create(ops.backend());
    record(create, createStates);
    open->close();
    create->close();
    // Emptied after closing, so anything published up to and including close() does not count.
    openStates.clear();
    createStates.clear();
    // value() returns a copy, so this relies on copies of a Completer sharing one completion.
    ops.gates.value(QStringLiteral("get")).complete(true);
    ops.gates.value(QStringLiteral("list")).complete(true);
    // Gives the released answers time to arrive; without it the lists would be empty simply
    // because nothing had run yet.
    pumpEvents(20);
    EXPECT_TRUE(openStates.isEmpty());
    EXPECT_TRUE(createStates.isEmpty());
    // The late answer must not change the stored state either, not merely stay unannounced.
    EXPECT_TRUE(open->state().data.isInProgress());
}

TEST_F(CustomerGroupCubitsTest, TheListsAskThirtyAPageTheGroupsByNameAndTheMembersUnsorted)
{
    auto groups = CustomerGroupInfinitePaginationCubit::create(ops.backend());
    // Page 2 is asked for directly, and the single recorded request shows that no page 1 was
    // fetched on the way.
    runTask(groups->onFetchPage(2));
    ASSERT_EQ(ops.sentListOptions.size(), 1);
    EXPECT_EQ(ops.sentListOptions.first().pageNumber, 2);
    EXPECT_EQ(ops.sentListOptions.first().pageSize, 30);
    EXPECT_EQ(ops.sentListOptions.first().sortBy, QStringLiteral("name"));
    EXPECT_EQ(ops.sentListOptions.first().sortDirection, SortDirectionENUM::asc);

    auto members = CustomerGroupCustomersInfinitePaginationCubit::create(ops.backend(), QStringLiteral("grp-1"));
    runTask(members->onFetchPage(1));
    EXPECT_EQ(ops.sentMemberPageSizes, QList<qint64>({30}));
    EXPECT_EQ(ops.sentMemberOptions.first().pageNumber, 1);
    EXPECT_FALSE(ops.sentMemberOptions.first().sortBy.has_value());
    // Both members of grp-1 from SetUp() fit on the first page.
    EXPECT_EQ(members->state().result.allItems.size(), 2);
}

} // namespace

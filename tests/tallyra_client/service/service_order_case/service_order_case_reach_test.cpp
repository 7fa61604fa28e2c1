/*
 * Runs ServiceOrderCaseReach::of over a table of case stores, workshops, states, user stores and
 * read-only flags, and compares the result with the expected standing and permissions. Each row
 * becomes a test of its own and builds its own order, so rows share no state. In the rows, a
 * closed case takes editing from both the case store and the workshop, while the case store can
 * still create a sales order.
 */
#include <gtest/gtest.h>

#include "data/models/service/service_order.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace service_order_case_reach_tests {

// The fields up to readOnly are the input; those from caseStore on are what the reach must answer.
struct ReachCase {
    const char* name;
    const char* caseStoreUid;
    const char* workshopStoreUid;
    ServiceStateENUM state;
    const char* userStoreUid;
    bool readOnly;
    ServiceOrderCaseStoreENUM caseStore;
    bool isClosed;
    bool isOwner;
    bool canEditOrder;
    bool canCreateSalesOrder;
};

using S = ServiceOrderCaseStoreENUM;
using St = ServiceStateENUM;

// For "workshopOpen" the user store "bryggen" is not the case store "storgata" but equals the
// workshop, so the result is workshop: it may edit, but not create a sales order. In
// "workshopClosed" the same store loses editing too. When one store is both, the case store role
// wins, and a read-only dialog counts as another store even at the case store.
const ReachCase kReachCases[] = {
    {"caseStoreOpen", "storgata", "bryggen", St::inProgress, "storgata", false, S::store, false, true, true, true},
    {"caseStoreClosed", "storgata", "bryggen", St::complete, "storgata", false, S::store, true, true, false, true},
    {"caseStoreCancelled", "storgata", "bryggen", St::cancelled, "storgata", false, S::store, true, true, false, true},
    {"readyIsOpen", "storgata", "bryggen", St::readyForPickup, "storgata", false, S::store, false, true, true, true},
    {"externalIsOpen", "storgata", "", St::atExternalWorkshop, "storgata", false, S::store, false, true, true, true},
    {"workshopOpen", "storgata", "bryggen", St::notStarted, "bryggen", false, S::workshop, false, true, true, false},
    {"workshopClosed", "storgata", "bryggen", St::complete, "bryggen", false, S::workshop, true, true, false, false},
    {"otherStore", "storgata", "bryggen", St::inProgress, "hamar", false, S::other, false, false, false, false},
    {"readOnlyAtCaseStore", "storgata", "bryggen", St::inProgress, "storgata", true, S::other, false, false, false,
     false},
    {"readOnlyAtWorkshop", "storgata", "bryggen", St::inProgress, "bryggen", true, S::other, false, false, false,
     false},
    {"workshopIsCaseStore", "storgata", "storgata", St::inProgress, "storgata", false, S::store, false, true, true,
     true},
    // Uids are exact: another case is another store.
    {"uidCaseMatters", "Storgata", "bryggen", St::inProgress, "storgata", false, S::other, false, false, false, false},
    // A case without a workshop never makes an empty store uid its workshop.
    {"noWorkshopEmptyUser", "storgata", "", St::inProgress, "", false, S::other, false, false, false, false},
};

class ServiceOrderCaseReachTable : public ::testing::TestWithParam<ReachCase> {};

TEST_P(ServiceOrderCaseReachTable, GivesWhereTheStoreStandsAndItsPermissions)
{
    const ReachCase& c = GetParam();
    ServiceOrder serviceOrder;
    serviceOrder.storeUid = QString::fromUtf8(c.caseStoreUid);
    serviceOrder.workshopStoreUid = QString::fromUtf8(c.workshopStoreUid);
    serviceOrder.serviceState = c.state;

    const auto reach = ServiceOrderCaseReach::of(serviceOrder, QString::fromUtf8(c.userStoreUid), c.readOnly);
    EXPECT_EQ(reach.caseStore, c.caseStore);
    EXPECT_EQ(reach.isClosed, c.isClosed);
    // isOwner is true for the workshop rows as well as the case store rows, so it does not tell
    // the two apart; caseStore does.
    EXPECT_EQ(reach.isOwner(), c.isOwner);
    EXPECT_EQ(reach.canEditOrder(), c.canEditOrder);
    EXPECT_EQ(reach.canCreateSalesOrder(), c.canCreateSalesOrder);
}

// The row name becomes part of the test name, so it must be unique and hold just letters, digits
// and underscores, as GoogleTest requires. A space in a new row's name would break the
// registration.
INSTANTIATE_TEST_SUITE_P(Cases, ServiceOrderCaseReachTable, ::testing::ValuesIn(kReachCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace service_order_case_reach_tests

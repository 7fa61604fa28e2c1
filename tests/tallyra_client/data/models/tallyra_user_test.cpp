/*
 * Checks how a user's permission questions are answered from three lists of grants, tenant-wide,
 * per store and per organisation, seen from the store a device stands in. Small builders make a
 * user out of such lists, and a table of cases runs hasPermission over the scopes. The other tests
 * cover access by role or grant, the questions that take no device, copying a user, and the name
 * shown for a tenant user. The tests share only a constant device, so none depends on another
 * having run.
 */
#include <gtest/gtest.h>

#include "data/models/tallyra_user.h"

using namespace tallyra;

namespace {

// The questions are asked from here. userWith puts its user in the same store-A, so a grant for
// store-A or org-1 is local and a grant for any other store or organisation is foreign.
const DeviceStoreScope kDevice{"store-A", "org-1"};

// The organisation defaults to the device's own, so a grant for store-B normally lies in org-1
// too. That makes the store-B cases stricter: sharing an organisation must not carry one store's
// grant to another.
StorePermission inStore(const QString& store, QStringList codes, const QString& org = "org-1")
{
    return StorePermission{BasicStore{"Store " + store, store, org, "Org"}, std::move(codes)};
}

OrganizationPermission inOrg(const QString& org, QStringList codes)
{
    return OrganizationPermission{BasicOrganization{"Org " + org, org}, std::move(codes)};
}

// The role defaults to access, so that a positive answer has to come from the lists. Pass admin to
// test what the role gives by itself.
TallyraUser userWith(TenantUserPermission permissions, TenantRoleENUM role = TenantRoleENUM::access)
{
    TenantUser tu;
    tu.displayName = "Kari";
    tu.tenantRole = role;
    tu.permissions = std::move(permissions);
    TallyraUser u;
    u.tenantUser = tu;
    u.tenantUid = "ten-1";
    // isStoreManager is tested against this store, so changing it also changes which storeAccess
    // entry counts in that test.
    u.storeUid = "store-A";
    u.username = "1001";
    return u;
}

// The cases fill this by position, so the order of the members matters. The organisation stands
// last with a default because few cases name one.
struct PermissionCase {
    const char* name;
    TenantUserPermission permissions;
    QString code;
    // Without a value the question is about the device's store: a PAYMENT grant for store-A then
    // answers true, while a PURCHASE_ORDER grant for store-B answers false.
    std::optional<QString> storeUid;
    bool expected;
    // The organisation of the store asked about, when the caller names it.
    std::optional<QString> storeOrganizationUid = std::nullopt;
};

class HasPermission : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(HasPermission, AnswersByScope)
{
    const auto& c = GetParam();
    EXPECT_EQ(userWith(c.permissions).hasPermission(c.code, kDevice, c.storeUid, c.storeOrganizationUid), c.expected);
}

// The inner braces hold tenant codes, store grants and organisation grants, in that order. Take
// the PURCHASE_ORDER grant of org-2: asked about store-Z with org-2 named it answers true, but
// asked about no store it answers false although org-2 is named, because the device's own org-1
// then counts. Each case name becomes part of a test name, so it must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, HasPermission,
    ::testing::Values(
        PermissionCase{"TenantWideCode", {{"PAYMENT"}, {}, {}}, PermissionCode::payment, std::nullopt, true},
        PermissionCase{
            "TenantAdminGrantsAll", {{"TENANT_ADMIN"}, {}, {}}, PermissionCode::purchaseOrder, "store-Z", true},
        PermissionCase{"OtherStoreNotAtDeviceStore",
                       {{}, {inStore("store-B", {"PURCHASE_ORDER"})}, {}},
                       PermissionCode::purchaseOrder,
                       std::nullopt,
                       false},
        PermissionCase{"OtherStoreWhenAskedForIt",
                       {{}, {inStore("store-B", {"PURCHASE_ORDER"})}, {}},
                       PermissionCode::purchaseOrder,
                       "store-B",
                       true},
        PermissionCase{
            "DeviceStore", {{}, {inStore("store-A", {"PAYMENT"})}, {}}, PermissionCode::payment, std::nullopt, true},
        PermissionCase{"DeviceOrganisation",
                       {{}, {}, {inOrg("org-1", {"SERVICE_ORDER"})}},
                       PermissionCode::serviceOrder,
                       std::nullopt,
                       true},
        PermissionCase{"DeviceOrganisationWhenAskedForTheDeviceStore",
                       {{}, {}, {inOrg("org-1", {"SERVICE_ORDER"})}},
                       PermissionCode::serviceOrder,
                       "store-A",
                       true},
        // Store Z may lie in another organisation: the device's grant does not reach it.
        PermissionCase{"DeviceOrganisationNotForAnotherStore",
                       {{}, {}, {inOrg("org-1", {"SERVICE_ORDER"})}},
                       PermissionCode::serviceOrder,
                       "store-Z",
                       false},
        PermissionCase{"OrganisationOfAnotherStoreWhenNamed",
                       {{}, {}, {inOrg("org-2", {"PURCHASE_ORDER"})}},
                       PermissionCode::purchaseOrder,
                       "store-Z",
                       true,
                       "org-2"},
        PermissionCase{"OrganisationNamedButNotGranted",
                       {{}, {}, {inOrg("org-1", {"PURCHASE_ORDER"})}},
                       PermissionCode::purchaseOrder,
                       "store-Z",
                       false,
                       "org-2"},
        PermissionCase{"NamedOrganisationIgnoredForTheDeviceStore",
                       {{}, {}, {inOrg("org-2", {"PURCHASE_ORDER"})}},
                       PermissionCode::purchaseOrder,
                       std::nullopt,
                       false,
                       "org-2"},
        PermissionCase{"OtherOrganisationNever",
                       {{}, {}, {inOrg("org-2", {"SERVICE_ORDER"})}},
                       PermissionCode::serviceOrder,
                       "store-A",
                       false},
        PermissionCase{"CodeNotListed",
                       {{"PAYMENT"}, {inStore("store-A", {"PAYMENT"})}, {}},
                       PermissionCode::customerDelete,
                       std::nullopt,
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TallyraUser, EmptyUserHoldsNothing)
{
    const TallyraUser u = TallyraUser::empty();
    EXPECT_EQ(u.languageCode, "nb");
    EXPECT_EQ(u.displayName(), "");
    // Leaving out the store and its organisation asks about the device's own store.
    EXPECT_FALSE(u.hasPermission(PermissionCode::payment, kDevice));
    EXPECT_FALSE(u.hasPermissionAnywhere());
    EXPECT_FALSE(u.hasPermissionAny());
    EXPECT_FALSE(u.isStoreManager());
    EXPECT_FALSE(u.canAccess(kDevice));
}

TEST(TallyraUser, CanAccessPaymentsOnlyByRoleOrGrant)
{
    // No permission records at all grant nothing.
    EXPECT_FALSE(userWith({}).hasPermissionAny());
    EXPECT_FALSE(userWith({}).canAccess(kDevice));
    // Records with empty code lists grant no more than missing records do.
    EXPECT_FALSE(userWith({{}, {inStore("store-B", {})}, {inOrg("org-9", {})}}).canAccess(kDevice));
    EXPECT_FALSE(userWith({{}, {inStore("store-B", {"CUSTOMER_DELETE"})}, {}}).canAccess(kDevice));
    // PAYMENT counts for access only where it reaches the device: at its store, in its
    // organisation or tenant-wide. Here it belongs to store-B while the device is in store-A.
    EXPECT_FALSE(userWith({{}, {inStore("store-B", {"PAYMENT"})}, {}}).canAccess(kDevice));
    EXPECT_TRUE(userWith({{}, {inStore("store-A", {"PAYMENT"})}, {}}).canAccess(kDevice));
    EXPECT_TRUE(userWith({{"PAYMENT"}, {}, {}}).canAccess(kDevice));
    EXPECT_TRUE(userWith({{}, {}, {inOrg("org-1", {"PAYMENT"})}}).canAccess(kDevice));
    EXPECT_TRUE(userWith({}, TenantRoleENUM::admin).canAccess(kDevice));
    // The admin role is enough by itself, even beside a grant that gives no access.
    EXPECT_TRUE(
        userWith({{}, {inStore("store-B", {"CUSTOMER_DELETE"})}, {}}, TenantRoleENUM::admin).canAccess(kDevice));
}

TEST(TallyraUser, ServicePermissionAnywhere)
{
    // This question takes no device, so SERVICE_ORDER in a foreign store of a foreign organisation
    // is enough. PAYMENT does not count, not even tenant-wide and in the user's own store
    // together.
    EXPECT_TRUE(userWith({{}, {inStore("store-Q", {"SERVICE_ORDER"}, "org-7")}, {}}).hasPermissionAnywhere());
    EXPECT_TRUE(userWith({{}, {}, {inOrg("org-7", {"SERVICE_ORDER"})}}).hasPermissionAnywhere());
    EXPECT_TRUE(userWith({{"TENANT_ADMIN"}, {}, {}}).hasPermissionAnywhere());
    EXPECT_FALSE(userWith({{"PAYMENT"}, {inStore("store-A", {"PAYMENT"})}, {}}).hasPermissionAnywhere());
}

TEST(TallyraUser, StoreManagerOnlyForTheUsersOwnStore)
{
    TallyraUser u = userWith({});
    // The user is admin in store-B but only regular in store-A, the store userWith gave. A check
    // that looked for an admin entry in just any store would wrongly answer true here.
    u.tenantUser->storeAccess = {TenantUserStoreAccess{{}, {}, "sa-1", "store-B", StoreRoleENUM::admin},
                                 TenantUserStoreAccess{{}, {}, "sa-2", "store-A", StoreRoleENUM::regular}};
    EXPECT_FALSE(u.isStoreManager());
    // Only the role in the entry for store-A changes, so the new answer must come from that entry.
    u.tenantUser->storeAccess[1].storeRole = StoreRoleENUM::admin;
    EXPECT_TRUE(u.isStoreManager());
}

TEST(TallyraUser, CopyWithChangesOnlyWhatItIsGiven)
{
    TallyraUser u = userWith({});
    u.password = "old";
    EXPECT_EQ(u.copyWith(), u);
    // An argument of std::nullopt keeps the old value. The second argument replaces the password
    // and the third the language code.
    const TallyraUser changed = u.copyWith(std::nullopt, QString("new"), QString("fi"));
    EXPECT_EQ(changed.password, "new");
    EXPECT_EQ(changed.languageCode, "fi");
    EXPECT_EQ(changed.tenantUser, u.tenantUser);
    EXPECT_EQ(changed.username, u.username);
    EXPECT_NE(changed, u);
}

TEST(TenantUser, NameDisplayable)
{
    // The name falls back from full name to display name to user code. First and last name are
    // joined by a blank that stays when the last name is empty, hence "Kari ". A first name of
    // only a blank counts as no name, so the last case falls through the empty display name to
    // 1001.
    const struct {
        QString first, last, display, code, expected;
    } cases[] = {
        {"Kari", "Nordmann", "KN", "1001", "Kari Nordmann"},
        {"Kari", "", "KN", "1001", "Kari "},
        {"", "", "KN", "1001", "KN"},
        {"", "", "", "1001", "1001"},
        {" ", "", "", "1001", "1001"},
    };
    for (const auto& c : cases) {
        TenantUser t;
        t.firstname = c.first;
        t.lastname = c.last;
        t.displayName = c.display;
        t.userCode = c.code;
        EXPECT_EQ(t.nameDisplayable(), c.expected);
    }
}

} // namespace

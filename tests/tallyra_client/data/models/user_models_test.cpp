/*
 * Checks that user data from the wire reaches the app's models complete, and that user changes go
 * out with the expected body. The user comes out of the fixture for a login answer, and the tests
 * convert it as it is or after changing single members. They also cover equality and hashing, the
 * PIN lock, a page of users, and the rule by which a device user's name is chosen.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "data/models/auth/device_user.h"
#include "data/models/auth/tenant_user_pin_lock.h"
#include "data/models/auth/tenant_user_update.h"
#include "data/models/tenant_user.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/AccountLoginResponse.h"
#include "tallyra_api/gen/TenantUserListResponse.h"
#include "tallyra_api/gen/TenantUserUpdateRequestSchema.h"

using namespace tallyra;

namespace {

// Loads the fixture anew on each call, so a test may change the user it gets without touching what
// another call returns.
api::TenantUserResponseSchema signedInUser()
{
    return api::AccountLoginResponse::fromJson(tallyra::test::loadWireFixture("tenant", "account_login.json"))
        .tenantUser;
}

} // namespace

TEST(TenantUserModel, TakesEveryFieldOfTheWireUser)
{
    const TenantUser u = TenantUser::fromTallyraCore(signedInUser());
    EXPECT_EQ(u.createdAt, api::DateTime::utc(2023, 11, 2, 8, 15));
    EXPECT_EQ(u.defaultStoreUid, "store-oslo");
    EXPECT_EQ(u.displayName, "Kari N.");
    EXPECT_EQ(u.email, "kari@example.no");
    EXPECT_EQ(u.firstname, "Kari");
    EXPECT_EQ(u.lastname, "Nordmann");
    EXPECT_EQ(u.lastAccessed, api::DateTime::utc(2024, 3, 7, 9, 5));
    // The fraction of the second has to survive the conversion.
    EXPECT_EQ(u.lastModifiedAt, api::DateTime::utc(2024, 2, 29, 16, 40, 12, 250000));
    EXPECT_EQ(u.mobile, "+4791234567");
    EXPECT_EQ(u.tenantUid, "tenant-1");
    EXPECT_EQ(u.tenantUserUid, "user-42");
    EXPECT_EQ(u.userCode, "1042");
    EXPECT_EQ(u.languageCode, "nb");
    EXPECT_EQ(u.tenantRole, TenantRoleENUM::access);
    EXPECT_EQ(u.status, TenantUserStatusENUM::active);
    EXPECT_EQ(u.accountType, TenantAccountTypeENUM::regular);
    ASSERT_EQ(u.storeAccess.size(), 1);
    EXPECT_EQ(u.storeAccess[0],
              (TenantUserStoreAccess{api::DateTime::utc(2023, 11, 2, 8, 15), api::DateTime::utc(2023, 11, 2, 8, 15),
                                     "access-1", "store-oslo", StoreRoleENUM::backoffice}));
    // The three scopes hold different codes in the fixture, so a conversion that mixed up tenant,
    // store and organisation would be noticed.
    EXPECT_EQ(u.permissions.tenant, QStringList{"PAYMENT"});
    ASSERT_EQ(u.permissions.stores.size(), 1);
    EXPECT_EQ(u.permissions.stores[0].store, (BasicStore{"Oslo City", "store-oslo", "org-1", "Fjord Sport Oslo AS"}));
    EXPECT_EQ(u.permissions.stores[0].permissions, (QStringList{"SERVICE_ORDER", "CUSTOMER_DELETE"}));
    ASSERT_EQ(u.permissions.organizations.size(), 1);
    EXPECT_EQ(u.permissions.organizations[0].organization, (BasicOrganization{"Fjord Sport Oslo AS", "org-1"}));
    EXPECT_EQ(u.permissions.organizations[0].permissions, QStringList{"PURCHASE_ORDER"});
    EXPECT_EQ(u.nameDisplayable(), "Kari Nordmann");
    // Two separate conversions of the same answer must be equal, which shows that users are
    // compared by content.
    EXPECT_EQ(TenantUser::fromTallyraCore(signedInUser()), u);
}

TEST(TenantUserModel, UnknownWireMembersBecomeUnknownAndTheHashFollowsEquality)
{
    api::Json json = tallyra::test::loadWireFixture("tenant", "account_login.json");
    // None of these four texts is a known member. Each must become unknown on its own, without an
    // exception that would lose the whole user.
    json["tenantUser"]["tenantRole"] = "OWNER";
    json["tenantUser"]["status"] = "SUSPENDED";
    json["tenantUser"]["accountType"] = "ROBOT";
    json["tenantUser"]["storeAccess"][0]["storeRole"] = "GUEST";
    const TenantUser u = TenantUser::fromTallyraCore(api::AccountLoginResponse::fromJson(json).tenantUser);
    EXPECT_EQ(u.tenantRole, TenantRoleENUM::unknown);
    EXPECT_EQ(u.status, TenantUserStatusENUM::unknown);
    EXPECT_EQ(u.accountType, TenantAccountTypeENUM::unknown);
    EXPECT_EQ(u.storeAccess[0].storeRole, StoreRoleENUM::unknown);

    const TenantUser known = TenantUser::fromTallyraCore(signedInUser());
    EXPECT_NE(u, known);
    // Three users go in and two remain: the two conversions of the unchanged answer fall together
    // and the altered one stays apart. If qHash used something that equality ignores, the equal
    // pair could land in different buckets and both be kept.
    EXPECT_EQ(QSet<TenantUser>({known, TenantUser::fromTallyraCore(signedInUser()), u}).size(), 2);
}

TEST(TenantUserModel, PinLockAndPageOfTenantUsers)
{
    api::TenantUserResponseSchema wire = signedInUser();
    // The user of the fixture is not locked, so there is no end time either.
    EXPECT_EQ(TenantUserPinLock::fromTallyraCore(wire), (TenantUserPinLock{false, std::nullopt}));
    wire.pinLocked = true;
    wire.pinLockedUntil = api::DateTime::utc(2024, 3, 7, 9, 20);
    EXPECT_EQ(TenantUserPinLock::fromTallyraCore(wire),
              (TenantUserPinLock{true, api::DateTime::utc(2024, 3, 7, 9, 20)}));

    api::Json page = tallyra::test::onePage(
        api::Json::array({tallyra::test::loadWireFixture("tenant", "account_login.json")["tenantUser"]}));
    // The total is set apart from the number of items on the page. itemCount must then give 41
    // from the paging and not 1 from the list.
    page["paging"]["totalCount"] = 41;
    const TenantUserListResponse users =
        TenantUserListResponse::fromTallyraCore(api::TenantUserListResponse::fromJson(page));
    ASSERT_EQ(users.items.size(), 1);
    EXPECT_EQ(users.items[0].userCode, "1042");
    EXPECT_EQ(users.itemCount(), 41);
    EXPECT_EQ(users.paging, (AppPaging{41, 50, 1}));
}

TEST(DeviceUserModel, NameFromTheDisplayNameElseTheTrimmedFullName)
{
    // The display name wins whenever it is not empty, so even a single blank is returned as it
    // stands. Only the joined full name is trimmed: "Kari" with no last name gives "Kari", where
    // TenantUser's nameDisplayable keeps the blank and gives "Kari ".
    const struct {
        QString display, first, last, expected;
    } cases[] = {
        {"Kari N.", "Kari", "Nordmann", "Kari N."},
        {"", "Kari", "Nordmann", "Kari Nordmann"},
        {"", "", "Nordmann", "Nordmann"},
        {"", "Kari", "", "Kari"},
        {"", "", "", ""},
        {" ", "Kari", "Nordmann", " "},
    };
    for (const auto& c : cases) {
        DeviceUser u;
        u.displayName = c.display;
        u.firstname = c.first;
        u.lastname = c.last;
        EXPECT_EQ(u.name(), c.expected) << c.display.toStdString() << "|" << c.first.toStdString() << "|"
                                        << c.last.toStdString();
    }
}

TEST(TenantUserUpdateModel, SendsOnlyThePasswordOrTheLanguage)
{
    // Each factory fills one field, and the whole body is compared with its fixture, so the field
    // that was not set must not slip in with a value.
    const auto password = TenantUserUpdate::newPassword("n3w-Secret!").toTallyraCore().toJson();
    tallyra::test::expectSameJson(password, tallyra::test::loadWireFixture("tenant", "account_update_password.json"));
    const auto language = TenantUserUpdate::newLanguageCode("nn").toTallyraCore().toJson();
    tallyra::test::expectSameJson(language, tallyra::test::loadWireFixture("tenant", "account_update_language.json"));
}

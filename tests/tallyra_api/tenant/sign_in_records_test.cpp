// Device link, token renewal, sign-in, device users, tenant users and organizations against
// hand-written JSON; the bodies the client sends against the written bodies.

#include "tenant_fixtures.h"

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/AccountLoginResponse.h"
#include "tallyra_api/gen/DeviceAuthorizationTokenResponse.h"
#include "tallyra_api/gen/DeviceLinkRequestSchema.h"
#include "tallyra_api/gen/DeviceLinkResponseSchema.h"
#include "tallyra_api/gen/DeviceTokenRequestSchema.h"
#include "tallyra_api/gen/DeviceUserListResponse.h"
#include "tallyra_api/gen/OrganizationListResponse.h"
#include "tallyra_api/gen/OrganizationNameResponseSchema.h"
#include "tallyra_api/gen/TenantUserUpdateRequestSchema.h"
#include "tallyra_api/wire/registry.h"
#include "tallyra_api/wire/secrets.h"

#include <QString>

using namespace tallyra::api;
using namespace tallyra::test;

namespace {

// Used by the link and the token request. Both written bodies in the fixtures have to contain this
// same text, so changing it here alone breaks kSignInBodies.
const QString kAppId = QStringLiteral("3f2b8c1e-7a4d-4e59-9b0a-6c1d2e3f4a5b");

// The login answer is checked in depth because it nests the most: user, store access and
// permissions in three scopes. The other answers get a round trip plus the members whose reading
// is less obvious.
TEST(SignInRecords, AnswersDecodeAndComeBackUnchanged)
{
    const Json login = loadTenantFixture("account_login.json");
    const AccountLoginResponse answer = AccountLoginResponse::fromJson(login);
    expectSameJson(answer.toJson(), login);
    // A reference into answer, not a copy; it stays valid because answer lives to the end of the
    // test.
    const TenantUserResponseSchema& user = answer.tenantUser;
    EXPECT_EQ(user.accountType, TenantAccountTypeENUM::regular);
    EXPECT_EQ(user.tenantRole, TenantRoleENUM::access);
    EXPECT_EQ(user.lastModifiedAt, DateTime::utc(2024, 2, 29, 16, 40, 12, 250000));
    EXPECT_FALSE(user.pinLockedUntil.has_value());
    // ASSERT stops the test here if the size is wrong. Calling front() on an empty QList is
    // undefined, so a mere EXPECT would let the next line run into it.
    ASSERT_EQ(user.storeAccess.size(), 1);
    EXPECT_EQ(user.storeAccess.front().storeRole, StoreRoleENUM::backoffice);
    EXPECT_EQ(user.permissions.tenant, QList<QString>{"PAYMENT"});
    ASSERT_EQ(user.permissions.stores.size(), 1);
    EXPECT_EQ(user.permissions.stores.front().store.organizationName, "Fjord Sport Oslo AS");
    EXPECT_EQ(user.permissions.organizations.front().organization.organizationUid, "org-1");
    // The same JSON is decoded a second time to get an independent object. Equality and hash must
    // depend on the content alone.
    EXPECT_EQ(AccountLoginResponse::fromJson(login), answer);
    EXPECT_EQ(AccountLoginResponse::fromJson(login).hash(), answer.hash());

    const Json token = loadTenantFixture("device_token.json");
    const DeviceAuthorizationTokenResponse renewed = DeviceAuthorizationTokenResponse::fromJson(token);
    expectSameJson(renewed.toJson(), token);
    // The member keeps the snake case of its wire key, unlike its neighbours in camel case.
    // kTokenFaults shows that "tokenType" is not accepted in its place.
    EXPECT_EQ(renewed.token_type, "Bearer");

    const Json link = loadTenantFixture("device_link.json");
    expectSameJson(DeviceLinkResponseSchema::fromJson(link).toJson(), link);

    const Json users = loadTenantFixture("device_users.json");
    const DeviceUserListResponse page = DeviceUserListResponse::fromJson(users);
    expectSameJson(page.toJson(), users);
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].pinLockedUntil, DateTime::utc(2024, 3, 7, 9, 20));
    EXPECT_EQ(page.items[1].accountType, TenantAccountTypeENUM::integration);

    const Json organizations = loadTenantFixture("organizations.json");
    const OrganizationListResponse orgs = OrganizationListResponse::fromJson(organizations);
    expectSameJson(orgs.toJson(), organizations);
    ASSERT_EQ(orgs.items.size(), 2);
    // Reading through an empty optional is undefined, so the test must stop here if the record is
    // missing.
    ASSERT_TRUE(orgs.items[0].fiscal.has_value());
    // null_ is a state inside an existing fiscal record. It is not the same as the second
    // organization, which has no fiscal record at all.
    EXPECT_EQ(orgs.items[0].fiscal->taxpayerState, FiscalRegisterStateENUM::null_);
    EXPECT_FALSE(orgs.items[1].fiscal.has_value());
}

// The two "expires" rows mark the border for numbers: the text "3600" is an error at that key,
// while 3600.0, a number without a real fraction, names no key.
const Fault kTokenFaults[] = {
    {"no token_type", [](Json& j) { j.erase("token_type"); }, "token_type"},
    {"token_type in camel case",
     [](Json& j) {
         j["tokenType"] = j["token_type"];
         j.erase("token_type");
     },
     "token_type"},
    {"no token", [](Json& j) { j.erase("token"); }, "token"},
    {"expires with a fraction", [](Json& j) { j["expires"] = 3600.0; }, nullptr},
    {"expires as a text", [](Json& j) { j["expires"] = "3600"; }, "expires"},
};

// The link answer has its own "expires" and is decoded by another class, so the 3600.0 case is
// repeated for it.
const Fault kLinkFaults[] = {
    {"no refresh token", [](Json& j) { j.erase("refreshToken"); }, "refreshToken"},
    {"expires 3600.0", [](Json& j) { j["expires"] = 3600.0; }, nullptr},
};

// The paths start at the root of the login answer and run through nested records and lists, so a
// fault deep in the permissions is still reported with its full position. The lock time row also
// expects the kind Format: the value has the right type, a text, but cannot be read as a time.
const Fault kLoginFaults[] = {
    {"tenant user null", [](Json& j) { j["tenantUser"] = nullptr; }, "tenantUser"},
    {"empty access token", [](Json& j) { j["accessToken"] = ""; }, nullptr},
    {"permissions null", [](Json& j) { j["tenantUser"]["permissions"] = nullptr; }, "tenantUser.permissions"},
    {"permissions empty", [](Json& j) { j["tenantUser"]["permissions"] = Json::object(); }, nullptr},
    {"a number among the tenant names",
     [](Json& j) {
         // Two values in braces make a JSON array with the number at index 1, which is where the
         // expected path tenant[1] points.
         j["tenantUser"]["permissions"]["tenant"] = {"PAYMENT", 7};
     },
     "tenantUser.permissions.tenant[1]"},
    {"a text among the store entries", [](Json& j) { j["tenantUser"]["permissions"]["stores"][0] = "store-oslo"; },
     "tenantUser.permissions.stores[0]"},
    {"a null store permission name",
     [](Json& j) { j["tenantUser"]["permissions"]["stores"][0]["permissions"][1] = nullptr; },
     "tenantUser.permissions.stores[0].permissions[1]"},
    {"a store without its organization name",
     [](Json& j) { j["tenantUser"]["permissions"]["stores"][0]["store"].erase("organizationName"); },
     "tenantUser.permissions.stores[0].store.organizationName"},
    {"an organization entry without organization",
     [](Json& j) { j["tenantUser"]["permissions"]["organizations"][0].erase("organization"); },
     "tenantUser.permissions.organizations[0].organization"},
    {"a store access without uid", [](Json& j) { j["tenantUser"]["storeAccess"][0].erase("storeAccessUid"); },
     "tenantUser.storeAccess[0].storeAccessUid"},
    {"a default store that is no text", [](Json& j) { j["tenantUser"]["defaultStoreUid"] = 5; },
     "tenantUser.defaultStoreUid"},
    {"a lock time that does not parse", [](Json& j) { j["tenantUser"]["pinLockedUntil"] = "07.03.2024"; },
     "tenantUser.pinLockedUntil", tallyra::api::DecodeError::Kind::Format},
    {"no e-mail", [](Json& j) { j["tenantUser"].erase("email"); }, "tenantUser.email"},
    {"the optional keys missing",
     [](Json& j) {
         // Erased together, these keys show that a user can do without them.
         // AbsentValuesAreWrittenBackAsNullOrEmpty decodes such a user too and looks at what is
         // written for the gaps.
         for (const char* k :
              {"accountType", "status", "tenantRole", "defaultStoreUid", "pinLockedUntil", "storeAccess"})
             j["tenantUser"].erase(k);
     },
     nullptr},
};

// The index in a path tells which organization is at fault: items[1].email is the second one. A
// missing "paging" names its key, a missing "items" does not.
const Fault kOrganizationFaults[] = {
    {"an e-mail null", [](Json& j) { j["items"][1]["email"] = nullptr; }, "items[1].email"},
    {"a bank without giro account", [](Json& j) { j["items"][0]["bankInfo"].erase("giroAccountNumber"); },
     "items[0].bankInfo.giroAccountNumber"},
    {"no paging", [](Json& j) { j.erase("paging"); }, "paging"},
    {"no items", [](Json& j) { j.erase("items"); }, nullptr},
    {"a fiscal record without unit", [](Json& j) { j["items"][0]["fiscal"].erase("unitId"); },
     "items[0].fiscal.unitId"},
};

TEST(SignInRecords, FaultsFailTheWholeAnswerAndNameTheKey)
{
    // Class, fixture and table belong together: the changes in a table address keys of that
    // fixture, and its paths are those the class reports from its own root.
    expectFaults<DeviceAuthorizationTokenResponse>("device_token.json", kTokenFaults);
    expectFaults<DeviceLinkResponseSchema>("device_link.json", kLinkFaults);
    expectFaults<AccountLoginResponse>("account_login.json", kLoginFaults);
    expectFaults<OrganizationListResponse>("organizations.json", kOrganizationFaults);
}

TEST(SignInRecords, AbsentValuesAreWrittenBackAsNullOrEmpty)
{
    Json in = loadTenantFixture("account_login.json");
    // A reference, so the edits below change the document in itself. A copy would leave the input
    // as it was and the test would check nothing.
    Json& user = in["tenantUser"];
    for (const char* k : {"accountType", "defaultStoreUid", "storeAccess"})
        user.erase(k);
    // A status the client does not know ends up like a missing one: it is written as null, and the
    // text GONE is lost.
    user["status"] = "GONE";
    // Two of the three scopes are left out. They decode as empty lists and are written as [],
    // which is why the expected permissions below have three keys.
    user["permissions"] = Json::parse(R"({"tenant":["TENANT_ADMIN"]})");
    // This has to be a copy. at() returns a reference into the temporary made by toJson(), and a
    // reference kept here would dangle after this statement.
    const Json out = AccountLoginResponse::fromJson(in).toJson().at("tenantUser");
    EXPECT_TRUE(out.at("accountType").is_null());
    EXPECT_TRUE(out.at("status").is_null());
    EXPECT_TRUE(out.at("defaultStoreUid").is_null());
    // A missing list becomes an empty list, whereas a missing single value becomes null.
    EXPECT_EQ(out.at("storeAccess"), Json::array());
    expectSameJson(out.at("permissions"), Json::parse(R"({"tenant":["TENANT_ADMIN"],"stores":[],"organizations":[]})"));
    // Three keys were erased from the input, but the encoder writes its full set regardless. The
    // number changes with the fields of the record.
    EXPECT_EQ(out.size(), 22u);
}

TEST(SignInRecords, PermissionsOfAnotherOrderOrScopeMakeUsersUnequal)
{
    const Json in = loadTenantFixture("account_login.json");
    const AccountLoginResponse a = AccountLoginResponse::fromJson(in);
    Json moved = in;
    // Lists are compared position by position, so the order of the names counts as part of the
    // value.
    moved["tenantUser"]["permissions"]["stores"][0]["permissions"] = {"CUSTOMER_DELETE", "SERVICE_ORDER"};
    EXPECT_NE(AccountLoginResponse::fromJson(moved), a);
    Json scoped = in;
    // PAYMENT leaves the tenant scope, where it was the one entry, and is put under an
    // organization. A comparison that pooled the names of the scopes could miss this.
    scoped["tenantUser"]["permissions"]["tenant"] = Json::array();
    scoped["tenantUser"]["permissions"]["organizations"][0]["permissions"] = Json::parse(R"(["PAYMENT"])");
    EXPECT_NE(AccountLoginResponse::fromJson(scoped), a);

    // Two references to one organization are records of two classes, each with its own key order.
    const Json org = in["tenantUser"]["permissions"]["organizations"][0]["organization"];
    // The first key tells the two classes apart, which works because Json keeps keys in the order
    // they were written. The iterator points into a temporary, so the chain must stay within one
    // expression.
    EXPECT_EQ(BasicOrganizationResponseSchema::fromJson(org).toJson().begin().key(), "name");
    EXPECT_EQ(OrganizationNameResponseSchema::fromJson(org).toJson().begin().key(), "organizationUid");
}

// Each case pairs a fixture with a function that builds the body. The building is put off until
// the function is called, so the table itself holds no finished JSON.
const TenantBodyCase kSignInBodies[] = {
    {"account_update_language.json",
     [] {
         TenantUserUpdateRequestSchema b;
         b.languageCode = "nn";
         return b.toJson();
     }},
    {"account_update_password.json",
     [] {
         TenantUserUpdateRequestSchema b;
         b.password = "n3w-Secret!";
         return b.toJson();
     }},
    {"device_link_request.json",
     [] {
         // The values are matched by position and are texts throughout, so two exchanged arguments
         // would compile. The written body is what exposes such a slip.
         return DeviceLinkRequestSchema{kAppId, "1042", "hemmelig", "Windows 11 Pro 23H2, 16 GB, 8 cores"}.toJson();
     }},
    {"device_token_request.json",
     [] {
         return DeviceTokenRequestSchema{kAppId, "rt-5f0c2a"}.toJson();
     }},
};

TEST(SignInRequestBodies, EqualTheWrittenBodies) { expectWrittenBodies(kSignInBodies); }

// After the nulls are removed, an update carries the one field that was set. A change of language
// thus says nothing about the password, not even null, and the reverse holds as well.
TEST(SignInRequestBodies, AnAccountUpdateTravelsWithItsOneKey)
{
    TenantUserUpdateRequestSchema language;
    language.languageCode = "nn";
    expectSameJson(omitNullValues(language.toJson()), Json::parse(R"({"languageCode":"nn"})"));
    TenantUserUpdateRequestSchema password;
    password.password = "pw";
    expectSameJson(omitNullValues(password.toJson()), Json::parse(R"({"password":"pw"})"));

    const DeviceLinkRequestSchema link{kAppId, "1042", "pw", "Windows"};
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas of the initializer would split the macro argument.
    EXPECT_EQ(link, (DeviceLinkRequestSchema{kAppId, "1042", "pw", "Windows"}));
    EXPECT_EQ(link.hash(), (DeviceLinkRequestSchema{kAppId, "1042", "pw", "Windows"}).hash());
    // The objects differ in the password alone, so secret fields take part in equality.
    EXPECT_NE(link, (DeviceLinkRequestSchema{kAppId, "1042", "pw2", "Windows"}));
}

TEST(SignInRecords, CredentialsAreSecretKeys)
{
    // The key is added to the message because a failure inside the loop would otherwise not tell
    // which of the names was wrong.
    for (const char* key : {"password", "token", "refreshToken", "accessToken"})
        EXPECT_TRUE(isSecretWireKey(key)) << key;
    // "token_type" is the telling case: it contains the word token but describes the token and
    // does not hold it, so a plain search for the word would mark too much.
    for (const char* key : {"userCode", "token_type", "expires", "appId", "languageCode"})
        EXPECT_FALSE(isSecretWireKey(key)) << key;
    // The record classes answer the same question for their own keys. Both answers have to agree
    // with isSecretWireKey above.
    EXPECT_TRUE(DeviceLinkRequestSchema::isSecretKey("password"));
    EXPECT_FALSE(DeviceLinkRequestSchema::isSecretKey("userCode"));
    EXPECT_TRUE(DeviceLinkResponseSchema::isSecretKey("refreshToken"));
    EXPECT_TRUE(DeviceTokenRequestSchema::isSecretKey("refreshToken"));
    EXPECT_TRUE(DeviceAuthorizationTokenResponse::isSecretKey("token"));
    EXPECT_TRUE(AccountLoginResponse::isSecretKey("accessToken"));
    EXPECT_TRUE(TenantUserUpdateRequestSchema::isSecretKey("password"));
    EXPECT_FALSE(TenantUserUpdateRequestSchema::isSecretKey("languageCode"));
}

TEST(SignInRecords, EveryCredentialKeyOfTheAreaIsMarked)
{
    // Keys that hold a password or a token, in any record of the tenant area, are secret.
    int seen = 0;
    // The loop walks the registry of schemas and not a fixed list, so a record added to the tenant
    // area later is covered without a change here.
    for (const wire::SchemaInfo& s : wire::schemas()) {
        if (s.area != "tenant")
            continue;
        for (const wire::FieldInfo& f : s.fields) {
            // The length is passed along with the pointer, so the key need not end in a null
            // character. Lower case lets one suffix match both "token" and "refreshToken".
            const QString key = QString::fromUtf8(f.key.data(), qsizetype(f.key.size())).toLower();
            // The end of the key decides: "accesstoken" matches, "token_type" does not.
            const bool credential = key.endsWith(u"password") || key.endsWith(u"token");
            // Equality works in both directions: a credential without the mark fails, and so does
            // a marked key that is no credential by this rule.
            EXPECT_EQ(f.secret, credential) << s.name << "." << f.key;
            seen += credential ? 1 : 0;
        }
    }
    // Without a lower bound the test would pass when the registry is empty or the area has another
    // name, since the loop would then check nothing. Seven is also the number of class and key
    // pairs that the two test files assert as secret through isSecretKey.
    EXPECT_GE(seen, 7);
}

} // namespace
